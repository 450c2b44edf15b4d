// Whole-file reads and writes: the numbered errors a user sees, and that a failed write
// leaves the old file as it was.
#include "formats/FileIO.h"
#include "platform/QtConversions.h"
#include "support/Fixtures.h"
#include "support/TestRegistry.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTest>
#include <csignal>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace tessary;
using namespace tessary::test;

// Runs whole-file reads and writes against real files, folders, links, pipes and devices, and
// checks both the numbered error that comes back and what is on the disk afterwards. Each slot
// builds its own scratch files, so the slots need no order among themselves. Failures are provoked
// through the system itself, by permission bits or a lowered file-size limit. Such a limit and its
// signal handling belong to the whole process, so they are put back before the results are
// checked: a failing check returns from the slot at once.
class FileIOTest : public QObject {
    Q_OBJECT
  private slots:
    void readsWholeFile();
    void readErrors();
    void readRefusesPipesWithoutHanging();
    void readUnreadableFile();
    void writeReplacesWholeFile();
    void writeErrorsKeepTheOldFile();
    void writeKeepsReadOnlyFile_data();
    void writeKeepsReadOnlyFile();
    void writeRefusesProtectedFolder();
    void writePastFileSizeLimitIsDiskFull();
    void failedWriteThroughLinkRemovesOnlyItsOwn();
};

void FileIOTest::readsWholeFile() {
    // The length is given because the data starts with a zero byte, at which a plain C string
    // would end; three control bytes and four letters make 7.
    const QByteArray bytes("\x00\x01\x02icon", 7);
    const auto read = readWholeFile(writeScratchFile("a.ico", bytes).toStdString());
    QVERIFY(read.ok());
    QCOMPARE(toQByteArray(read.value()), bytes);
    // An empty file is a success with no bytes, not an error.
    const auto empty = readWholeFile(writeScratchFile("empty.ico", QByteArray()).toStdString());
    QVERIFY(empty.ok());
    QVERIFY(empty.value().empty());
    // A file larger than its measured size (as /proc's, which measure 0) is read whole,
    // and still refused past the limit.
    const auto grown = readWholeFile("/proc/self/status");
    QVERIFY(grown.ok());
    const QByteArray status = toQByteArray(*grown);
    // The contents change from run to run, so only the first field and one on a later line are
    // looked for.
    QVERIFY(status.startsWith("Name:") && status.contains("\nPid:"));
    // The limit has to hold for the bytes really read: a measured size of 0 would pass a limit of
    // 10.
    QCOMPARE(readWholeFile("/proc/self/status", 10).error().number, ErrorNumber::OutOfMemory);
}

void FileIOTest::readErrors() {
    const QString folder = scratchFolder();
    const QString big = writeScratchFile("big.bin", QByteArray(100, 'x'));
    // The limit matters only in the last row, where 100 bytes meet a limit of 99. An empty path
    // counts as a file not found.
    const struct {
        QString path;
        qint64 limit;
        int number;
    } cases[] = {
        {folder + "/missing.ico", 1000, ErrorNumber::FileNotFound},
        {folder + "/no such folder/a.ico", 1000, ErrorNumber::PathNotFound},
        {folder, 1000, ErrorNumber::PathFileAccess},
        {QString(), 1000, ErrorNumber::FileNotFound},
        {big, 99, ErrorNumber::OutOfMemory},
    };
    for (const auto& c : cases) {
        const auto read = readWholeFile(c.path.toStdString(), c.limit);
        QVERIFY2(!read.ok(), qPrintable(c.path));
        QCOMPARE(read.error().number, c.number);
    }
    QCOMPARE(toQString(readWholeFile((folder + "/missing.ico").toStdString()).error().message()),
             QString("Error # 53 - File not found"));
    // The limit is inclusive: the same 100 bytes that fail at 99 are read at 100.
    QVERIFY(readWholeFile(big.toStdString(), 100).ok());
}

void FileIOTest::readRefusesPipesWithoutHanging() {
    const QString fifo = scratchFolder() + "/pipe.ico";
    // Nobody opens the other end of this pipe, so an ordinary blocking open for reading would wait
    // for ever and hang the test run.
    QCOMPARE(mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    const auto read = readWholeFile(fifo.toStdString());
    QVERIFY(!read.ok());
    QCOMPARE(read.error().number, ErrorNumber::PathFileAccess);
    // This device never reports an end, so reading until the end would not finish. Any error will
    // do here; its number is left open.
    const auto device = readWholeFile("/dev/zero");
    QVERIFY(!device.ok());
}

void FileIOTest::readUnreadableFile() {
    if (geteuid() == 0) QSKIP("root reads every file");
    const QString path = writeScratchFile("secret.ico", "x");
    // The file exists but its owner may only write it, which must give error 70 and not "File not
    // found".
    QFile::setPermissions(path, QFileDevice::WriteOwner);
    const auto read = readWholeFile(path.toStdString());
    QVERIFY(!read.ok());
    QCOMPARE(read.error().number, ErrorNumber::PermissionDenied);
}

void FileIOTest::writeReplacesWholeFile() {
    // The old content is longer than the new: written over without truncation, 3 new bytes would
    // be followed by 4997 old ones.
    const QString path = writeScratchFile("old.ico", QByteArray(5000, 'o'));
    QVERIFY(writeWholeFile(path.toStdString(), toBytes("new")).ok());
    QCOMPARE(fileContents(path), QByteArray("new"));
    // No temporary file is left beside it.
    QCOMPARE(QDir(QFileInfo(path).absolutePath()).entryList(QDir::Files), QStringList{"old.ico"});
    const QString fresh = scratchFolder() + "/fresh.cur";
    QVERIFY(writeWholeFile(fresh.toStdString(), toBytes(QByteArray(326, 'c'))).ok());
    QCOMPARE(fileContents(fresh).size(), 326);
}

void FileIOTest::writeErrorsKeepTheOldFile() {
    const QString folder = scratchFolder();
    const auto missingFolder = writeWholeFile((folder + "/nope/a.ico").toStdString(), toBytes("x"));
    QVERIFY(!missingFolder.ok());
    QCOMPARE(missingFolder.error().number, ErrorNumber::PathNotFound);
    // The missing folder must not be created on the way to the error.
    QVERIFY(!QFileInfo::exists(folder + "/nope"));

    const auto onFolder = writeWholeFile(folder.toStdString(), toBytes("x"));
    QVERIFY(!onFolder.ok());
    QCOMPARE(onFolder.error().number, ErrorNumber::PathFileAccess);
    QVERIFY(QFileInfo(folder).isDir());

    QVERIFY(!writeWholeFile(std::string(), toBytes("x")).ok());
}

// Decided by the write bits, so root is refused as everybody else is.
void FileIOTest::writeKeepsReadOnlyFile_data() {
    QTest::addColumn<int>("mode");
    QTest::newRow("0444") << 0444;
    QTest::newRow("0400") << 0400;
    QTest::newRow("0555") << 0555;
}

void FileIOTest::writeKeepsReadOnlyFile() {
    QFETCH(int, mode);
    const QString path = writeScratchFile("locked.ico", "old");
    // Set with chmod so that the file has exactly the mode of the row, whatever the umask is.
    QVERIFY(::chmod(QFile::encodeName(path).constData(), mode_t(mode)) == 0);
    const auto write = writeWholeFile(path.toStdString(), toBytes("new"));
    QVERIFY(!write.ok());
    QCOMPARE(toQString(write.error().message()), QString("Error # 70 - Permission denied"));
    QCOMPARE(fileContents(path), QByteArray("old"));
    struct stat after {};
    QVERIFY(::stat(QFile::encodeName(path).constData(), &after) == 0);
    // The mask drops the file-type bits and keeps the permissions, so a file swapped for one with
    // another mode would show up here.
    QCOMPARE(int(after.st_mode & 07777), mode);
}

void FileIOTest::writeRefusesProtectedFolder() {
    if (geteuid() == 0) QSKIP("root writes into every folder");
    // A folder nobody may write into: no temporary file can be made there.
    const QString folder = scratchFolder();
    const QString inside = folder + "/a.ico";
    // This first write shows that the path works, so the later refusal comes from the folder's
    // permissions alone.
    QVERIFY(writeWholeFile(inside.toStdString(), toBytes("old")).ok());
    // Read and search rights stay, so the file can still be reached; only making new names in the
    // folder is forbidden.
    QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::ExeOwner);
    const auto blocked = writeWholeFile(inside.toStdString(), toBytes("new"));
    // Given back before any check, since a failed check would return and leave a folder that
    // cannot be emptied.
    QFile::setPermissions(folder,
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    QVERIFY(!blocked.ok());
    QCOMPARE(blocked.error().number, ErrorNumber::PermissionDenied);
    QCOMPARE(fileContents(inside), QByteArray("old"));
}

// A write stopped by the file-size limit is a full disk, and the old file stays.
void FileIOTest::writePastFileSizeLimitIsDiskFull() {
    const QString path = writeScratchFile("limited.ico", "old");
    rlimit saved{};
    QVERIFY(getrlimit(RLIMIT_FSIZE, &saved) == 0);
    // By default this signal ends the process; ignored, it lets the write past the limit fail with
    // an error code instead.
    const auto previousHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit small = saved;
    // Only the soft limit is lowered, because an unprivileged process could not raise the hard one
    // again. Of the 3262 bytes written below, at most 1024 fit.
    small.rlim_cur = 1024;
    QVERIFY(setrlimit(RLIMIT_FSIZE, &small) == 0);
    const auto write = writeWholeFile(path.toStdString(), toBytes(QByteArray(3262, 'n')));
    // A new file is written in place; a failed one is not left behind.
    const QString fresh = scratchFolder() + "/fresh.ico";
    const auto writeFresh = writeWholeFile(fresh.toStdString(), toBytes(QByteArray(3262, 'n')));
    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, previousHandler);
    QVERIFY(!write.ok());
    QCOMPARE(toQString(write.error().message()), QString("Error # 61 - Disk full"));
    QCOMPARE(fileContents(path), QByteArray("old"));
    QVERIFY(!writeFresh.ok());
    QCOMPARE(toQString(writeFresh.error().message()), QString("Error # 61 - Disk full"));
    QVERIFY(!QFileInfo::exists(fresh));
}

// A name that is a link to a file elsewhere: the write goes to the linked file through a
// temporary file beside it, and when it fails, the temporary is removed and nothing else:
// the link stays a link to the same file, which keeps its bytes.
void FileIOTest::failedWriteThroughLinkRemovesOnlyItsOwn() {
    // The target gets a folder of its own, so that the listing at the end shows any leftover
    // beside it.
    const QString elsewhere = scratchFolder() + "/elsewhere";
    QVERIFY(QDir().mkpath(elsewhere));
    const QString target = elsewhere + "/kept.ico";
    QFile file(target);
    QVERIFY(file.open(QIODevice::WriteOnly) && file.write("old") == 3);
    file.close();
    const QString link = scratchFolder() + "/link.ico";
    QVERIFY(QFile::link(target, link));

    rlimit saved{};
    QVERIFY(getrlimit(RLIMIT_FSIZE, &saved) == 0);
    const auto previousHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit small = saved;
    small.rlim_cur = 1024;
    QVERIFY(setrlimit(RLIMIT_FSIZE, &small) == 0);
    const auto write = writeWholeFile(link.toStdString(), toBytes(QByteArray(3262, 'n')));
    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, previousHandler);

    QVERIFY(!write.ok());
    QVERIFY(QFileInfo(link).isSymLink());
    QCOMPARE(QFileInfo(link).symLinkTarget(), target);
    QCOMPARE(fileContents(target), QByteArray("old"));
    // Hidden entries are listed too, so a temporary file with a leading dot would not go
    // unnoticed.
    QCOMPARE(QDir(elsewhere).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
             QStringList{"kept.ico"});
}

TESSARY_TEST(FileIOTest)
#include "tst_file_io.moc"
