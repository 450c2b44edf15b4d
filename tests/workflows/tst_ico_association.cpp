// The .ico association on a real freedesktop.org setup: the user's data and config
// folders point at a temporary folder, xdg-mime reads back the default application, gio
// starts the program through the entry (under X, the real program, whose window then shows
// the icon), the thumbnailer entry is written only where the desktop's sandbox can run it
// and hides no working thumbnailer (GNOME's own factory still draws icons and cursors),
// and its command turns an icon into a PNG.
#include "formats/IconFormat.h"
#include "platform/QtConversions.h"
#include "platform/qt/XdgFileTypeRegistry.h"
#include "support/AniFixtures.h"
#include "support/Fixtures.h"
#include "support/QImageAdapters.h"
#include "support/TestRegistry.h"
#include "workflows/IcoAssociation.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QProcess>
#include <QScreen>
#include <QTemporaryDir>
#include <QtTest>
#include <atomic>
#include <fcntl.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

using namespace tessary;
using namespace tessary::test;

namespace {

// The variable as it is now, put back when the guard goes: unset again when it was unset (an
// empty XDG_DATA_DIRS is not the default one: the readers that follow would find no MIME
// database at all).
auto keptEnvironment(const char* name) {
    const bool wasSet = qEnvironmentVariableIsSet(name);
    const QByteArray old = qgetenv(name);
    return qScopeGuard([=] {
        if (wasSet)
            qputenv(name, old);
        else
            qunsetenv(name);
    });
}

// Runs a program with the temporary user folders; its standard output, trimmed.
QString output(const QString& program, const QStringList& args, const QProcessEnvironment& env) {
    QProcess p;
    p.setProcessEnvironment(env);
    p.start(program, args);
    if (!p.waitForFinished(30000)) return QStringLiteral("<timed out>");
    return QString::fromUtf8(p.readAllStandardOutput()).trimmed();
}

// The whole files under a folder, by path.
QMap<QString, QByteArray> filesUnder(const QString& folder) {
    QMap<QString, QByteArray> files;
    QDirIterator it(folder, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        files.insert(path, fileContents(path));
    }
    return files;
}

// xdotool's answer (a window id, a pid), or empty when it gave none within 20 s.
QString xdotool(const QStringList& args) {
    QProcess p;
    p.start("timeout", QStringList{"20", "xdotool"} + args);
    if (!p.waitForFinished(25000) || p.exitCode() != 0) return {};
    return QString::fromUtf8(p.readAllStandardOutput()).split('\n').first().trimmed();
}

// Whether picture appears pixel for pixel somewhere in shot.
bool shows(const QImage& shot, const QImage& picture) {
    const QImage s = shot.convertToFormat(QImage::Format_RGB32);
    for (int y = 0; y + picture.height() <= s.height(); ++y)
        for (int x = 0; x + picture.width() <= s.width(); ++x) {
            bool same = true;
            for (int py = 0; same && py < picture.height(); ++py)
                for (int px = 0; same && px < picture.width(); ++px)
                    same = s.pixel(x + px, y + py) == picture.pixel(px, py);
            if (same) return true;
        }
    return false;
}

// Points the user's data and config folders at a fresh folder while it lives, and back.
struct OtherHome {
    QTemporaryDir home;
    QByteArray oldData = qgetenv("XDG_DATA_HOME"), oldConfig = qgetenv("XDG_CONFIG_HOME");
    OtherHome() {
        qputenv("XDG_DATA_HOME", (home.path() + "/data").toUtf8());
        qputenv("XDG_CONFIG_HOME", (home.path() + "/config").toUtf8());
        QDir().mkpath(home.path() + "/config");
    }
    ~OtherHome() {
        qputenv("XDG_DATA_HOME", oldData);
        qputenv("XDG_CONFIG_HOME", oldConfig);
    }
    QString list() const { return home.path() + "/config/mimeapps.list"; }
};

// What is at a path, looked at without following a link.
void writeText(const QString& path, const QString& text, bool executable = false) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(text.toUtf8());
    file.close();
    if (executable) file.setPermissions(file.permissions() | QFileDevice::ExeOwner);
}

QString describeEntry(const QString& path) {
    struct stat st {};
    if (lstat(QFile::encodeName(path).constData(), &st) != 0) return "nothing";
    if (S_ISLNK(st.st_mode)) return "link to " + QFileInfo(path).symLinkTarget();
    if (S_ISFIFO(st.st_mode)) return "pipe";
    if (S_ISREG(st.st_mode)) return QStringLiteral("file of %1 bytes").arg(st.st_size);
    return "other";
}

} // namespace

class IcoAssociationTest : public QObject {
    Q_OBJECT
    QTemporaryDir home_;
    QProcessEnvironment env_ = QProcessEnvironment::systemEnvironment();
    QByteArray oldData_, oldConfig_;
    QString binaryDir_;

  private slots:
    void initTestCase() {
        binaryDir_ = qEnvironmentVariable("TESSARY_BINARY_DIR");
        QVERIFY2(!binaryDir_.isEmpty(), "TESSARY_BINARY_DIR names no build folder");
        oldData_ = qgetenv("XDG_DATA_HOME");
        oldConfig_ = qgetenv("XDG_CONFIG_HOME");
        qputenv("XDG_DATA_HOME", (home_.path() + "/data").toUtf8());
        qputenv("XDG_CONFIG_HOME", (home_.path() + "/config").toUtf8());
        env_.insert("XDG_DATA_HOME", home_.path() + "/data");
        env_.insert("XDG_CONFIG_HOME", home_.path() + "/config");
        XdgFileTypeRegistry registry;
        AssociateIcoFiles(registry, binaryDir_);
    }
    void cleanupTestCase() {
        qputenv("XDG_DATA_HOME", oldData_);
        qputenv("XDG_CONFIG_HOME", oldConfig_);
    }

    void twiceLeavesTheSameFiles() {
        const auto first = filesUnder(home_.path());
        // The entry and mimeapps.list; no thumbnailer for a program in the build folder.
        QCOMPARE(first.size(), 2);
        XdgFileTypeRegistry registry;
        AssociateIcoFiles(registry, binaryDir_ + '/');
        QCOMPARE(filesUnder(home_.path()), first);
    }

    void xdgMimeNamesTheEntry() {
        if (!QFileInfo("/usr/bin/xdg-mime").isExecutable()) QSKIP("xdg-utils is absent");
        QCOMPARE(
            output("/usr/bin/xdg-mime", {"query", "default", "image/vnd.microsoft.icon"}, env_),
            QStringLiteral("tessary-ico.desktop"));
    }

    // gio starts the entry's command: the program with /open and the file's path.
    void openingAnIconStartsTheProgram() {
        if (!QFileInfo("/usr/bin/gio").isExecutable()) QSKIP("gio (libglib2.0-bin) is absent");
        // The entry's program is a stand-in here that writes down its arguments; that the
        // real program opens what /open names is the start-up tests' and the black-box
        // test's concern.
        const QString folder = scratchFolder();
        const QString log = folder + "/arguments";
        QFile stand(folder + "/tessary");
        QVERIFY(stand.open(QIODevice::WriteOnly));
        stand.write(QStringLiteral("#!/bin/sh\nprintf '%s\\n' \"$@\" > '%1'\n").arg(log).toUtf8());
        stand.close();
        stand.setPermissions(stand.permissions() | QFileDevice::ExeOwner);
        XdgFileTypeRegistry registry;
        QVERIFY(registry.registerOpener(IcoFileOpener(folder)).ok());

        const QString icon =
            writeScratchFile("my icon.ico", WriteIconFile(solidImage(32, 32, Black), 24));
        const QString entry = home_.path() + "/data/applications/tessary-ico.desktop";
        QProcess gio;
        gio.setProcessEnvironment(env_);
        gio.start("/usr/bin/gio", {"launch", entry, icon});
        QVERIFY(gio.waitForFinished(30000));
        QTRY_VERIFY_WITH_TIMEOUT(QFileInfo::exists(log) && !fileContents(log).isEmpty(), 10000);
        QCOMPARE(QString::fromUtf8(fileContents(log)), "/open\n" + icon + '\n');
        // Back to the real program for the other tests.
        AssociateIcoFiles(registry, binaryDir_);
    }

    // Opening an icon through the entry, as a file manager does, starts the real program
    // with /open and the path, and its window shows the icon pixel for pixel (in the
    // actual-size view).
    void openingAnIconShowsItInTheWindow() {
        if (QGuiApplication::platformName() != "xcb")
            QSKIP("needs the X server of the window tests");
        if (!QFileInfo("/usr/bin/gio").isExecutable() ||
            !QFileInfo("/usr/bin/xdotool").isExecutable())
            QSKIP("gio or xdotool is absent");
        // Every pixel of its own colour: no other window shows this by chance.
        const QImage picture = coordinateImage(32, 32);
        const QString icon = writeScratchFile("shown icon.ico", WriteIconFile(picture, 24));
        QProcessEnvironment env = env_;
        env.insert("TESSARY_TEMP_DIR", home_.path() + "/temp");
        QProcess gio;
        gio.setProcessEnvironment(env);
        // The program outlives gio and inherits its output: not a pipe that closes with it.
        gio.setStandardOutputFile(QProcess::nullDevice());
        gio.setStandardErrorFile(QProcess::nullDevice());
        gio.start("/usr/bin/gio",
                  {"launch", home_.path() + "/data/applications/tessary-ico.desktop", icon});
        QVERIFY(gio.waitForFinished(30000));
        // The start-up notice first; there is no window manager to give it the focus.
        const QString notice =
            xdotool({"search", "--sync", "--onlyvisible", "--name", "^软件支持$"});
        QVERIFY2(!notice.isEmpty(), "the program did not start");
        const QString pid = xdotool({"getwindowpid", notice});
        auto stop = qScopeGuard([&] {
            if (!pid.isEmpty()) QProcess::execute("kill", {pid});
        });
        xdotool({"windowfocus", "--sync", notice});
        xdotool({"key", "Return"});
        const QString window = xdotool(
            {"search", "--sync", "--onlyvisible", "--pid", pid, "--name", "^Tessary Version 1.1$"});
        QVERIFY(!window.isEmpty());
        QScreen* screen = QGuiApplication::primaryScreen();
        QTRY_VERIFY_WITH_TIMEOUT(shows(screen->grabWindow(window.toULongLong()).toImage(), picture),
                                 10000);
    }

    // A list that is a pipe, a link to a device or far too large is no list to edit: the
    // registration ends at once with the reason, and the list stays as it was (a pipe is
    // never opened for reading in a way that waits for a writer), and no entry is written.
    void oddListsAreLeftAlone_data() {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<int>("error");
        QTest::addColumn<QString>("why");
        const QString odd = "Path/File access error (%1 is no regular file: a folder, pipe or "
                            "device is neither read nor changed)";
        QTest::newRow("a pipe") << "pipe" << int(ErrorNumber::PathFileAccess) << odd;
        QTest::newRow("a link to /dev/zero")
            << "zero" << int(ErrorNumber::PathFileAccess) << odd.arg("/dev/zero");
        QTest::newRow("2 MB") << "large" << int(ErrorNumber::OutOfMemory)
                              << "Out of memory (%1 is larger than 1048576 bytes; it is left as "
                                 "it is)";
    }
    void oddListsAreLeftAlone() {
        QFETCH(QString, kind);
        QFETCH(int, error);
        QFETCH(QString, why);
        OtherHome other;
        const QString list = other.list();
        if (kind == "pipe") {
            QCOMPARE(mkfifo(QFile::encodeName(list).constData(), 0600), 0);
        } else if (kind == "zero") {
            QVERIFY(QFile::link("/dev/zero", list));
        } else {
            QFile file(list);
            QVERIFY(file.open(QIODevice::WriteOnly));
            const QByteArray line = "[Added Associations]\nimage/png=viewer.desktop;\n";
            for (qsizetype written = 0; written < 2 * 1024 * 1024; written += line.size())
                file.write(line);
        }
        const QString before = describeEntry(list);

        // Should a reader wait on the pipe after all, a writer comes after 20 s and closes
        // it at once: the test then fails rather than hangs.
        std::atomic<bool> finished = false;
        std::thread unblock([&] {
            for (int i = 0; i < 200 && !finished; ++i)
                std::this_thread::sleep_for(std::chrono::milliseconds(100));
            if (kind == "pipe" && !finished) {
                const int fd = ::open(QFile::encodeName(list).constData(), O_WRONLY | O_NONBLOCK);
                if (fd >= 0) ::close(fd);
            }
        });
        const Status done = XdgFileTypeRegistry().registerOpener(IcoFileOpener(binaryDir_));
        finished = true;
        unblock.join();

        QVERIFY(!done);
        QCOMPARE(toQString(done.error().message()), QStringLiteral("Error # %1 - ").arg(error) +
                                                        (why.contains("%1") ? why.arg(list) : why));
        QCOMPARE(describeEntry(list), before);
        QCOMPARE(describeEntry(other.home.path() + "/data/applications/tessary-ico.desktop"),
                 QStringLiteral("nothing"));
    }

    // A list kept elsewhere (a dotfile repository) and linked into place is edited where it
    // lives: the link stays the same link, the file behind it gets the line, nothing else
    // is left beside it.
    void linkedListIsEditedWhereItLives() {
        OtherHome other;
        const QString dotfiles = other.home.path() + "/dotfiles";
        QVERIFY(QDir().mkpath(dotfiles));
        const QByteArray kept = "[Default Applications]\r\ntext/plain=editor.desktop\r\n";
        QFile file(dotfiles + "/mimeapps.list");
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(kept);
        file.close();
        // Through two links, the first relative.
        QVERIFY(QFile::link(dotfiles + "/mimeapps.list", dotfiles + "/current.list"));
        QCOMPARE(symlink("../dotfiles/current.list", QFile::encodeName(other.list()).constData()),
                 0);

        const Status done = XdgFileTypeRegistry().registerOpener(IcoFileOpener(binaryDir_));
        QVERIFY2(done, done ? "" : done.error().message().c_str());
        QCOMPARE(describeEntry(other.list()), "link to " + dotfiles + "/current.list");
        QCOMPARE(describeEntry(dotfiles + "/current.list"),
                 "link to " + dotfiles + "/mimeapps.list");
        QCOMPARE(fileContents(dotfiles + "/mimeapps.list"),
                 kept.left(24) + "image/vnd.microsoft.icon=tessary-ico.desktop\r\n" + kept.mid(24));
        QCOMPARE(QDir(dotfiles).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                 QStringList({"current.list", "mimeapps.list"}));
    }

    // The user's thumbnailer never hides one that works: none for a program outside the
    // sandbox (and one an earlier association wrote is taken away), and inside it only the
    // types no working system thumbnailer draws. A scratch folder stands for /usr.
    void thumbnailerHidesNoWorkingOne() {
        OtherHome other;
        auto putBack = keptEnvironment("XDG_DATA_DIRS");
        const QString system = other.home.path() + "/system", usr = other.home.path() + "/usr";
        qputenv("XDG_DATA_DIRS", system.toUtf8());
        const QString entry = other.home.path() + "/data/thumbnailers/tessary.thumbnailer";
        QVERIFY(QDir().mkpath(QFileInfo(entry).absolutePath()));
        const QString earlier = "[Thumbnailer Entry]\nExec=" + binaryDir_ +
                                "/tessary-cli thumbnail %i %o %s\nMimeType=image/x-win-bitmap;\n";
        writeText(entry, earlier);

        XdgFileTypeRegistry registry(usr);
        const QStringList outside = AssociateIcoFiles(registry, binaryDir_).split('\n');
        QCOMPARE(outside.value(1),
                 QStringLiteral("No thumbnailer was written for you: the desktop's thumbnail "
                                "factory runs thumbnailers in a sandbox that sees only %1, and "
                                "%2/tessary-cli is outside it (installed from the package, or "
                                "with make install PREFIX=/usr/local, Tessary's own thumbnailer "
                                "is there for everyone). The one an earlier association wrote, "
                                "%3, is removed.")
                     .arg(usr, binaryDir_, entry));
        QVERIFY(!QFileInfo::exists(entry));

        // Inside: a system thumbnailer whose program is there draws icons and cursors; one
        // whose program is missing draws nothing.
        writeText(usr + "/bin/tessary-cli", "#!/bin/sh\n", true);
        writeText(usr + "/bin/pixbuf-thumbnailer", "#!/bin/sh\n", true);
        writeText(system + "/thumbnailers/pixbuf.thumbnailer",
                  "[Thumbnailer Entry]\nTryExec=" + usr + "/bin/pixbuf-thumbnailer\nExec=" + usr +
                      "/bin/pixbuf-thumbnailer %i %o\nMimeType=image/png;image/"
                      "vnd.microsoft.icon;image/x-win-bitmap;\n");
        writeText(system + "/thumbnailers/gone.thumbnailer",
                  "[Thumbnailer Entry]\nExec=" + usr +
                      "/bin/gone %i %o\nMimeType=image/x-xcursor;\n");
        const QStringList inside = AssociateIcoFiles(registry, usr + "/bin").split('\n');
        QCOMPARE(inside.value(1), entry +
                                      " now draws application/x-navi-animation, image/x-xcursor. "
                                      "image/vnd.microsoft.icon, image/x-win-bitmap are left to "
                                      "pixbuf-thumbnailer, which draw them already.");
        QVERIFY(fileContents(entry).contains(
            "\nMimeType=application/x-navi-animation;image/x-xcursor;\n"));
    }

    // GNOME's own factory, which runs thumbnailers in its sandbox, still draws .ico and .cur
    // files after the association (gdk-pixbuf's thumbnailer, not hidden by ours).
    void gnomeStillDrawsIconsAndCursors() {
        const QString script =
            qEnvironmentVariable("TESSARY_SOURCE_DIR") + "/tests/support/gnome_thumbnail.py";
        QProcess probe;
        probe.start("/usr/bin/python3", {"-c", "import gi; gi.require_version('GnomeDesktop', "
                                               "'3.0'); import shutil; "
                                               "assert shutil.which('bwrap')"});
        QVERIFY(probe.waitForFinished(30000));
        if (probe.exitCode() != 0)
            QFAIL("GNOME's thumbnail factory is missing: set-up installs gir1.2-gnomedesktop-3.0 "
                  "and bubblewrap");
        QProcessEnvironment env = env_;
        const QString home = scratchFolder();
        env.insert("HOME", home);
        env.insert("XDG_CACHE_HOME", home + "/cache");
        const QString ico =
            writeScratchFile("red.ico", WriteIconFile(solidImage(32, 32, RGB(255, 0, 0)), 24));
        const QString cur = writeScratchFile("green.cur", cursorFile(24, RGB(0, 200, 0), {3, 4}));
        for (const auto& [file, colour] :
             QList<std::pair<QString, QRgb>>{{ico, qRgb(255, 0, 0)}, {cur, qRgb(0, 200, 0)}}) {
            const QString png = home + "/thumb.png";
            QFile::remove(png);
            const QString said = output("/usr/bin/python3", {script, file, png}, env);
            QVERIFY2(QFileInfo::exists(png), qPrintable(said));
            const QImage thumb(png);
            QCOMPARE(thumb.pixel(thumb.width() / 2, thumb.height() / 2), colour);
        }
    }

    // The thumbnailer entry's command, with its field codes filled in as a file manager
    // does, writes a PNG of the icon's own pixels. (The build folder stands for the
    // sandbox here, and no system thumbnailer draws anything.)
    void thumbnailerDrawsTheIcon() {
        OtherHome other;
        auto putBack = keptEnvironment("XDG_DATA_DIRS");
        qputenv("XDG_DATA_DIRS", (other.home.path() + "/system").toUtf8());
        XdgFileTypeRegistry registry(binaryDir_);
        AssociateIcoFiles(registry, binaryDir_);
        const QByteArray entry =
            fileContents(other.home.path() + "/data/thumbnailers/tessary.thumbnailer");
        QVERIFY2(entry.contains("MimeType=image/vnd.microsoft.icon;image/x-win-bitmap;"
                                "application/x-navi-animation;image/x-xcursor;"),
                 entry.constData());
        QString exec;
        for (const QByteArray& line : entry.split('\n'))
            if (line.startsWith("Exec=")) exec = QString::fromUtf8(line.mid(5));
        QStringList command = QProcess::splitCommand(exec);
        QCOMPARE(command.first(), binaryDir_ + "/tessary-cli");

        QImage picture = coordinateImage(32, 32);
        picture.setPixel(4, 6, toQRgb(TransparentKey));
        const QString icon = writeScratchFile("thumb.ico", WriteIconFile(picture, 24));
        const QString png = scratchFolder() + "/thumb.png";
        command.replaceInStrings("%i", icon)
            .replaceInStrings("%o", png)
            .replaceInStrings("%s", "128");
        QProcess p;
        p.start(command.takeFirst(), command);
        QVERIFY(p.waitForFinished(30000));
        QCOMPARE(p.exitCode(), 0);
        const QImage thumb = QImage(png).convertToFormat(QImage::Format_ARGB32);
        QCOMPARE(thumb.size(), QSize(32, 32)); // never enlarged
        for (int y = 0; y < 32; ++y)
            for (int x = 0; x < 32; ++x)
                if (x == 4 && y == 6)
                    QCOMPARE(qAlpha(thumb.pixel(x, y)), 0);
                else
                    QCOMPARE(thumb.pixel(x, y), picture.pixel(x, y));
    }
};

TESSARY_TEST(IcoAssociationTest)
#include "tst_ico_association.moc"
