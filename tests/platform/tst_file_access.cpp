// Files and folders as the program changes them in place: what counts as read-only, what
// is there, removing without ever following a link, and moving a finished folder into
// place without writing over anything that is there.
#include "platform/FileAccess.h"
#include "support/Fixtures.h"
#include "support/TestRegistry.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTest>
#include <fcntl.h>
#include <stdio.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

using namespace tessary;

namespace {

std::string local(const QString& path) {
    return path.toStdString();
}

void writeFile(const QString& path, const QByteArray& bytes, mode_t mode = 0644) {
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    QCOMPARE(file.write(bytes), bytes.size());
    file.close();
    QCOMPARE(chmod(QFile::encodeName(path).constData(), mode), 0);
}

QByteArray contents(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(none)");
}

bool isLink(const QString& path) {
    struct stat st {};
    return lstat(QFile::encodeName(path).constData(), &st) == 0 && S_ISLNK(st.st_mode);
}

mode_t modeOf(const QString& path) {
    struct stat st {};
    return lstat(QFile::encodeName(path).constData(), &st) == 0 ? st.st_mode & 07777 : 0;
}

Status acceptAny(const std::string&) {
    return success();
}

} // namespace

class FileAccessTest : public QObject {
    Q_OBJECT

    QString folder;

  private slots:
    void init() { folder = test::scratchFolder(); }

    // The write bits decide, even for a user who could write anyway; a link is asked
    // about its file; what is not there is not read-only.
    void readOnlyFiles_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("readOnly");
        QTest::newRow("writable file") << "writable" << false;
        QTest::newRow("0444 file") << "locked" << true;
        QTest::newRow("0400 file") << "owner-read" << true;
        QTest::newRow("writable by the group only") << "group-write" << true;
        QTest::newRow("link to a 0444 file") << "link-to-locked" << true;
        QTest::newRow("link to a writable file") << "link-to-writable" << false;
        QTest::newRow("link to nothing") << "dangling" << false;
        QTest::newRow("no file") << "missing" << false;
    }
    void readOnlyFiles() {
        QFETCH(QString, name);
        QFETCH(bool, readOnly);
        writeFile(folder + "/writable", "w");
        writeFile(folder + "/locked", "l", 0444);
        writeFile(folder + "/owner-read", "o", 0400);
        writeFile(folder + "/group-write", "g", 0464);
        QVERIFY(QFile::link(folder + "/locked", folder + "/link-to-locked"));
        QVERIFY(QFile::link(folder + "/writable", folder + "/link-to-writable"));
        QVERIFY(QFile::link(folder + "/missing", folder + "/dangling"));
        // The group bit alone leaves the owner without write access: read-only to them
        // unless they are root, whom the bits stop only when none is set.
        if (name == "group-write" && geteuid() == 0) readOnly = false;
        QCOMPARE(isReadOnlyFile(local(folder + '/' + name)), readOnly);
    }

    void entriesExistAsThemselves() {
        writeFile(folder + "/file", "f");
        QVERIFY(QFile::link(folder + "/missing", folder + "/dangling"));
        QVERIFY(entryExists(local(folder + "/file")));
        QVERIFY(entryExists(local(folder)));
        QVERIFY(entryExists(local(folder + "/dangling")));
        QVERIFY(!entryExists(local(folder + "/missing")));
        QVERIFY(!entryExists(""));
        QVERIFY(!isReadOnlyFile(""));
    }

    // Links inside, and the link named itself, go; what they lead to stays.
    void removalNeverFollowsLinks() {
        const QString outside = folder + "/outside";
        QVERIFY(QDir().mkpath(outside + "/inner"));
        writeFile(outside + "/keep", "keep");
        writeFile(outside + "/inner/keep", "keep too");

        const QString doomed = folder + "/doomed";
        QVERIFY(QDir().mkpath(doomed + "/a/b"));
        writeFile(doomed + "/a/b/file", "x");
        writeFile(doomed + "/top", "y", 0444);
        QVERIFY(QFile::link(outside, doomed + "/a/folder-link"));
        QVERIFY(QFile::link(outside + "/keep", doomed + "/file-link"));
        QVERIFY(QFile::link(folder + "/missing", doomed + "/a/b/dangling"));
        QVERIFY(removeWithoutFollowingLinks(local(doomed)));
        QVERIFY(!entryExists(local(doomed)));

        const QString named = folder + "/named-link";
        QVERIFY(QFile::link(outside, named));
        QVERIFY(removeWithoutFollowingLinks(local(named)));
        QVERIFY(!entryExists(local(named)));

        QCOMPARE(contents(outside + "/keep"), QByteArray("keep"));
        QCOMPARE(contents(outside + "/inner/keep"), QByteArray("keep too"));
        QVERIFY(!removeWithoutFollowingLinks(local(folder + "/missing")));
        QVERIFY(!removeWithoutFollowingLinks(""));
    }

    // The look before opening a folder does not follow links, and the open refuses one:
    // a folder swapped for a link between the two (by another program racing the removal)
    // is not entered, whether it is the folder named or one inside it.
    void removalRaceNeverEntersALink_data() {
        QTest::addColumn<QString>("swapped");
        QTest::newRow("the folder named") << "doomed";
        QTest::newRow("a folder inside") << "b";
    }
    void removalRaceNeverEntersALink() {
        QFETCH(QString, swapped);
        const QString outside = folder + "/outside";
        QVERIFY(QDir().mkpath(outside + "/inner"));
        writeFile(outside + "/keep", "keep");
        writeFile(outside + "/inner/keep", "keep too");
        const QString doomed = folder + "/doomed";
        QVERIFY(QDir().mkpath(doomed + "/a/b"));
        writeFile(doomed + "/a/b/file", "x");

        int swaps = 0;
        betweenLookAndOpen = [&](int parentFd, const std::string& name) {
            const std::string last = name.substr(name.rfind('/') + 1);
            if (last != local(swapped)) return;
            ++swaps;
            const std::string aside = local(folder + "/aside");
            QCOMPARE(renameat(parentFd, name.c_str(), AT_FDCWD, aside.c_str()), 0);
            QCOMPARE(symlinkat(local(outside).c_str(), parentFd, name.c_str()), 0);
        };
        const bool removed = removeWithoutFollowingLinks(local(doomed));
        betweenLookAndOpen = nullptr;

        QCOMPARE(swaps, 1);
        QVERIFY(!removed); // the link stands where a folder was expected
        QCOMPARE(contents(outside + "/keep"), QByteArray("keep"));
        QCOMPARE(contents(outside + "/inner/keep"), QByteArray("keep too"));
        QVERIFY(QFileInfo(outside + "/inner").isDir());
    }

    // A new folder takes a free place and is made readable by all.
    void movesIntoAFreePlace() {
        const QString made = folder + "/made", target = folder + "/theme";
        QVERIFY(QDir().mkpath(made));
        QCOMPARE(chmod(QFile::encodeName(made).constData(), 0700), 0);
        writeFile(made + "/index.theme", "new");
        QVERIFY(moveFolderIntoPlace(local(made), local(target), false, acceptAny, "theme"));
        QCOMPARE(contents(target + "/index.theme"), QByteArray("new"));
        QVERIFY(!entryExists(local(made)));
        QCOMPARE(modeOf(target), mode_t(0755));
    }

    // Without replacing, anything at the place stops the move, even an empty folder or
    // a link to nothing that a plain rename would take; both stay as they were.
    void neverWritesOverWhatIsThere_data() {
        QTest::addColumn<QString>("what");
        QTest::newRow("empty folder") << "folder";
        QTest::newRow("file") << "file";
        QTest::newRow("link to nothing") << "dangling";
    }
    void neverWritesOverWhatIsThere() {
        QFETCH(QString, what);
        const QString made = folder + "/made", target = folder + "/theme";
        QVERIFY(QDir().mkpath(made));
        writeFile(made + "/index.theme", "new");
        if (what == "folder") QVERIFY(QDir().mkpath(target));
        if (what == "file") writeFile(target, "someone's file");
        if (what == "dangling") QVERIFY(QFile::link(folder + "/missing", target));
        const Status moved =
            moveFolderIntoPlace(local(made), local(target), false, acceptAny, "theme");
        QVERIFY(!moved);
        QCOMPARE(moved.error().number, ErrorNumber::PathFileAccess);
        QCOMPARE(moved.error().description, local(target) + " cannot be written");
        QCOMPARE(contents(made + "/index.theme"), QByteArray("new"));
        if (what == "folder") QVERIFY(QDir(target).isEmpty());
        if (what == "file") QCOMPARE(contents(target), QByteArray("someone's file"));
        if (what == "dangling") QVERIFY(isLink(target));
    }

    // Replacing: the old folder is asked about where it was moved aside, and goes back
    // untouched when it is not ours; when it is, the new one takes its place and the old
    // one is gone, links in it removed as links.
    void replacesOnlyWhatIsOurs() {
        const QString made = folder + "/made", target = folder + "/theme";
        QVERIFY(QDir().mkpath(made));
        writeFile(made + "/index.theme", "new");
        QVERIFY(QDir().mkpath(target));
        writeFile(target + "/index.theme", "old");
        writeFile(folder + "/elsewhere", "elsewhere");
        QVERIFY(QFile::link(folder + "/elsewhere", target + "/link"));

        std::string asked;
        const Status refused = moveFolderIntoPlace(
            local(made), local(target), true,
            [&](const std::string& old) {
                asked = old;
                return Status(AppError{ErrorNumber::PathFileAccess, "not ours"});
            },
            "pack");
        QVERIFY(!refused);
        QCOMPARE(refused.error().description,
                 local(target) + " changed while the pack was made; it is left as it is");
        QCOMPARE(asked, local(made) + ".old");
        QCOMPARE(contents(target + "/index.theme"), QByteArray("old"));
        QVERIFY(!entryExists(local(made) + ".old"));
        QCOMPARE(contents(made + "/index.theme"), QByteArray("new"));

        QVERIFY(moveFolderIntoPlace(local(made), local(target), true, acceptAny, "pack"));
        QCOMPARE(contents(target + "/index.theme"), QByteArray("new"));
        QVERIFY(!entryExists(local(made) + ".old"));
        QVERIFY(!entryExists(local(made)));
        QCOMPARE(contents(folder + "/elsewhere"), QByteArray("elsewhere"));
    }

    void replacingNothingIsRefused() {
        const QString made = folder + "/made";
        QVERIFY(QDir().mkpath(made));
        const QString target = folder + "/theme";
        const Status moved =
            moveFolderIntoPlace(local(made), local(target), true, acceptAny, "theme");
        QVERIFY(!moved);
        QCOMPARE(moved.error().description, local(target) + " cannot be replaced");
        QVERIFY(entryExists(local(made)));
    }
};

TESSARY_TEST(FileAccessTest)
#include "tst_file_access.moc"
