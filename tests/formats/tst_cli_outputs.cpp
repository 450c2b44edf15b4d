// Outputs that never damage: every command that writes refuses a pipe, a device, a socket
// or a folder at its output and leaves it as it was (one table, each command against each
// kind), and a hicolor export writes its whole set or nothing.
#include "platform/QtConversions.h"
#include "support/AniFixtures.h"
#include "support/CliRunner.h"
#include "support/Fixtures.h"
#include "support/TestRegistry.h"

#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QTest>
#include <cstring>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <unistd.h>

using namespace tessary;
using namespace tessary::test;

namespace {

// Makes the kind of entry at path: "fifo", "device", "socket" or "folder". Its lstat type,
// to compare afterwards; 0 when it cannot be made.
mode_t makeEntry(const QString& kind, const QString& path) {
    const QByteArray name = QFile::encodeName(path);
    QDir().mkpath(QFileInfo(path).absolutePath());
    if (kind == "fifo") ::mkfifo(name.constData(), 0644);
    // Root could replace /dev/null through a link should the check ever fail: it gets a
    // device node of its own in the scratch folder instead. Anybody else may not replace
    // anything in /dev, so a link there is safe.
    if (kind == "device" && ::geteuid() == 0)
        ::mknod(name.constData(), S_IFCHR | 0666, makedev(1, 3));
    else if (kind == "device")
        ::symlink("/dev/null", name.constData());
    if (kind == "folder") QDir().mkdir(path);
    if (kind == "socket") {
        const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        if (std::size_t(name.size()) < sizeof address.sun_path)
            std::memcpy(address.sun_path, name.constData(), std::size_t(name.size()));
        ::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address);
        ::close(fd);
    }
    struct stat st {};
    return ::lstat(name.constData(), &st) == 0 ? st.st_mode & S_IFMT : 0;
}

// Every entry under folder, relative to it, sorted.
QStringList everything(const QString& folder) {
    QStringList entries;
    QDirIterator it(folder, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext())
        entries << QDir(folder).relativeFilePath(it.next());
    entries.sort();
    return entries;
}

// A picture of noise, which PNG cannot make small: its 256-pixel icon is past 150 kB.
QString noisePicture(const QString& folder) {
    QImage image(256, 256, QImage::Format_ARGB32);
    QRandomGenerator random(36);
    for (int y = 0; y < 256; ++y)
        for (int x = 0; x < 256; ++x)
            image.setPixel(x, y, random.generate() | 0xFF000000u);
    const QString path = folder + "/noise.png";
    image.save(path);
    return path;
}

QByteArray sha(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return {};
    return QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha256);
}

} // namespace

class CliOutputsTest : public QObject {
    Q_OBJECT
  private slots:
    void outputsRefuseWhatIsNoFile_data() {
        QTest::addColumn<QStringList>("args"); // @IN@ a picture, @CUR@ a cursor, @DIR@ the folder
        QTest::addColumn<QString>("entry");    // what is at the output, inside @DIR@
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("says"); // a part of the one line on standard error
        const struct {
            const char* name;
            QStringList args;
            QString entry;
            bool folderToo; // a folder at the output is refused too (not a batch's target)
            QString says;   // "": a write's refusal
        } commands[] = {
            {"convert", {"convert", "@IN@", "@DIR@/out.ico"}, "out.ico", false, ""},
            {"convert --size",
             {"convert", "@ICO@", "@DIR@/out.png", "--size", "32"},
             "out.png",
             true,
             ""},
            {"thumbnail", {"thumbnail", "@ICO@", "@DIR@/out", "64"}, "out", true, ""},
            {"xcursor", {"xcursor", "@CUR@", "@DIR@/out"}, "out", true, ""},
            {"ani", {"ani", "@DIR@/out.ani", "--interval", "50", "@CUR@"}, "out.ani", true, ""},
            {"hicolor",
             {"convert", "@IN@", "@DIR@", "--to", "hicolor", "--name", "app"},
             "hicolor/32x32/apps/app.png",
             true,
             "nothing of the set was written"},
            {"theme",
             {"theme", "@DIR@", "--name", "T", "--replace", "Arrow=@CUR@"},
             "t",
             false,
             "left as "},
            {"pack",
             {"pack", "@DIR@", "--name", "P", "--replace", "Arrow=@CUR@"},
             "P",
             false,
             "left as "},
        };
        for (const auto& c : commands)
            for (const char* kind : {"fifo", "device", "socket", "folder"}) {
                if (QString(kind) == "folder" && !c.folderToo) continue;
                const QString says = !c.says.isEmpty() ? c.says
                                     : QString(kind) == "fifo"
                                         ? "a named pipe (FIFO) is there, not a file; it is "
                                           "left as it is"
                                     : QString(kind) == "device" ? "a device is there, not a file"
                                     : QString(kind) == "socket" ? "a socket is there, not a file"
                                                                 : "a folder is there, not a file";
                QTest::addRow("%s over a %s", c.name, kind) << c.args << c.entry << kind << says;
            }
    }
    void outputsRefuseWhatIsNoFile() {
        QFETCH(QStringList, args);
        QFETCH(QString, entry);
        QFETCH(QString, kind);
        QFETCH(QString, says);
        const QString inputs = scratchFolder();
        const QString picture = writeBmp("in.bmp", solidImage(32, 32, RGB(200, 40, 40)));
        const QString cursor = writeScratchFile("in.cur", cursorFile(24, RGB(0, 0, 200), {2, 2}));
        const QString icon = inputs + "/in.ico";
        QCOMPARE(runCli({"convert", picture, icon}).exitCode, 0);
        const QString dir = scratchFolder();
        const mode_t type = makeEntry(kind, dir + '/' + entry);
        if (type == 0 && kind == "device") QSKIP("no device node can be made here");
        QVERIFY(type != 0);
        const QStringList before = everything(dir);

        args.replaceInStrings("@IN@", picture).replaceInStrings("@ICO@", icon);
        args.replaceInStrings("@CUR@", cursor).replaceInStrings("@DIR@", dir);
        const Run r = runCli(args);
        QCOMPARE(r.exitCode, 1);
        QCOMPARE(r.err.count('\n'), 1);
        QVERIFY2(r.err.contains(says.toUtf8()), r.err.constData());

        // Left as it was, and nothing else made beside it.
        struct stat st {};
        QCOMPARE(::lstat(QFile::encodeName(dir + '/' + entry).constData(), &st), 0);
        QCOMPARE(st.st_mode & S_IFMT, type);
        if (S_ISLNK(type)) QCOMPARE(QFile::symLinkTarget(dir + '/' + entry), "/dev/null");
        QCOMPARE(everything(dir), before);
    }

    // An earlier set stays whole when a file of the new one cannot be made (the file-size
    // limit stops the 256-pixel one, as a full disk would), and the message names what it
    // kept; with no earlier set, nothing is left behind. Without the limit, all is replaced.
    void hicolorSetIsWholeOrNothing() {
        const QString inputs = scratchFolder();
        const QString plain = writeBmp("plain.bmp", solidImage(256, 256, RGB(20, 120, 200)));
        const QString noise = noisePicture(inputs);
        const QStringList wrapper{"prlimit", "--fsize=150000"};

        const QString empty = scratchFolder();
        Run r = runCli({"convert", noise, empty, "--to", "hicolor", "--name", "app"}, wrapper);
        QCOMPARE(r.exitCode, 1);
        QCOMPARE(r.err, ("tessary-cli: " + empty +
                         "/hicolor: Error # 61 - Disk full; nothing of the set was written\n")
                            .toUtf8());
        QCOMPARE(everything(empty), QStringList());

        const QString dir = scratchFolder();
        QCOMPARE(runCli({"convert", plain, dir, "--to", "hicolor", "--name", "app"}).exitCode, 0);
        const QStringList set = everything(dir);
        QStringList files;
        std::map<QString, QByteArray> earlier;
        for (const QString& entry : set)
            if (entry.endsWith("app.png")) {
                files << entry;
                earlier[entry] = sha(dir + '/' + entry);
            }
        QCOMPARE(files.size(), 8); // 16, 22, 24, 32, 48, 64, 128 and 256

        r = runCli({"convert", noise, dir, "--to", "hicolor", "--name", "app"}, wrapper);
        QCOMPARE(r.exitCode, 1);
        QVERIFY2(r.err.startsWith(("tessary-cli: " + dir +
                                   "/hicolor: Error # 61 - Disk full; nothing of the set was "
                                   "written, and the earlier files hicolor/16x16/apps/app.png, ")
                                      .toUtf8()),
                 r.err.constData());
        for (const QString& file : files) {
            QVERIFY(r.err.contains(file.toUtf8()));
            QCOMPARE(sha(dir + '/' + file), earlier[file]);
        }
        QCOMPARE(everything(dir), set);

        QCOMPARE(runCli({"convert", noise, dir, "--to", "hicolor", "--name", "app"}).exitCode, 0);
        for (const QString& file : files)
            QVERIFY(sha(dir + '/' + file) != earlier[file]);
        QCOMPARE(everything(dir), set);
    }
};

TESSARY_TEST(CliOutputsTest)
#include "tst_cli_outputs.moc"
