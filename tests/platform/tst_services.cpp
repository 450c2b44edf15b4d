// The real clipboard, pointer and file-type registry behind their seams.
#include "platform/Surface.h"
#include "platform/qt/QtClipboard.h"
#include "platform/qt/QtPointer.h"
#include "platform/qt/XdgFileTypeRegistry.h"
#include "support/Fixtures.h"
#include "support/TestRegistry.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTimer>
#include <QWidget>
#include <QtTest>

using namespace tessary;

namespace {

// Drives the real clipboard, mouse pointer and desktop file-type registry, which are global to the
// session or the user, so the tests clear or restore what they touch. Pictures come from this
// helper: a plain 32 x 32 field with one odd pixel at (3,4), so a shifted, mirrored or blank copy
// differs from the original. The registry code is checked in two layers. Table-driven tests cover
// the pure text functions for the command line and the defaults list, then whole registrations run
// with the XDG folders pointed at a temporary home and the written files are read back.
QImage marked(ColorRef colour) {
    QImage image = filledImage(QSize(32, 32), colour);
    image.setPixel(3, 4, qRgb(1, 2, 3));
    return image;
}

// A file that cannot be opened reads as an empty string. The expected texts below are not empty,
// so a missing file fails the comparison without a separate existence check.
QString readText(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

} // namespace

// QtTest runs the private slots as tests. A slot whose name ends in _data only supplies rows, and
// the slot with the matching name then runs once per row.
class ServicesTest : public QObject {
    Q_OBJECT
  private slots:
    void clipboardRoundTrip() {
        QtClipboard clipboard;
        // The clipboard is shared with the rest of the session and may already hold a picture, so
        // it is emptied before the first check.
        clipboard.clear();
        QVERIFY(!clipboard.hasBitmap());
        const QImage picture = marked(TransparentKey);
        clipboard.setBitmap(picture);
        QVERIFY(clipboard.hasBitmap());
        // The clipboard may hand the picture back in another pixel format, and QImage equality
        // compares formats as well as pixels, hence the conversion.
        const QImage back = clipboard.bitmap().convertToFormat(QImage::Format_RGB32);
        QCOMPARE(back, picture);
        clipboard.clear();
        QVERIFY(!clipboard.hasBitmap());
    }

    void pointerPicturesAndAnimation() {
        QtPointer pointer;
        pointer.setPointer(marked(Black), QPoint(5, 6));
        QVERIFY(QApplication::overrideCursor());
        QCOMPARE(QApplication::overrideCursor()->hotSpot(), QPoint(5, 6));

        // The frame timer is fired by hand: the test does not depend on the machine's load.
        pointer.setAnimatedPointer({{marked(RGB(255, 0, 0)), QPoint(1, 1), 20},
                                    {marked(RGB(0, 0, 255)), QPoint(2, 2), 300},
                                    {marked(RGB(0, 255, 0)), QPoint(3, 3), 1}});
        auto* timer = pointer.findChild<QTimer*>("frameTimer");
        QVERIFY(timer);
        // Hot spots identify the frames, as each frame has its own. The third frame asks for 1 ms
        // and must get 17, and the fourth entry is the first frame again, so the animation has to
        // wrap round.
        const QList<std::pair<QPoint, int>> shown{
            {{1, 1}, 20}, {{2, 2}, 300}, {{3, 3}, 17}, {{1, 1}, 20}}; // a jiffy at least
        for (auto [hotspot, interval] : shown) {
            QCOMPARE(QApplication::overrideCursor()->hotSpot(), hotspot);
            QVERIFY(timer->isActive());
            QCOMPARE(timer->interval(), interval);
            // The timer is stopped before its signal is sent by hand, so no real tick can advance
            // the frame as well. The next pass then finds it active only if the tick handler
            // started it again.
            timer->stop();
            QMetaObject::invokeMethod(timer, "timeout");
        }

        // Qt keeps override cursors on a stack. After one still pointer, an animation and four
        // ticks, a single restore has to leave that stack empty.
        pointer.restorePointer();
        QVERIFY(!QApplication::overrideCursor()); // one override only, whatever was set
    }

    void pointerGrabsTheMouse() {
        QWidget window;
        window.show();
        // A widget must be visible before it can grab the mouse, so the test waits for the window
        // to be exposed.
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QtPointer pointer(&window);
        pointer.setPointer(marked(Black), QPoint(0, 0));
        pointer.grabMouse();
        QCOMPARE(QWidget::mouseGrabber(), &window);
        pointer.releaseMouse();
        QVERIFY(!QWidget::mouseGrabber());
        // The override cursor belongs to the application, not to the window, and would carry over
        // into later tests.
        pointer.restorePointer();
    }

    // Arguments stay whole: spaces, quotes, a dollar sign and a backslash cannot split
    // the command or run anything else.
    void desktopEntryExecQuoting_data() {
        QTest::addColumn<QStringList>("command");
        QTest::addColumn<QString>("exec");
        QTest::newRow("plain") << QStringList{"/opt/tessary/tessary", "/open", "%f"}
                               << "/opt/tessary/tessary /open %f";
        QTest::newRow("space") << QStringList{"/home/a b/tessary", "/open", "%f"}
                               << "\"/home/a b/tessary\" /open %f";
        // Two escapes apply in turn: a quote or dollar sign gets a backslash inside the quoted
        // argument, then the desktop file's string rule doubles that backslash. Each such
        // character therefore ends up behind two backslashes.
        QTest::newRow("quote and dollar")
            << QStringList{"/x/\"$(rm)\"/t", "%f"} << "\"/x/\\\\\"\\\\$(rm)\\\\\"/t\" %f";
        // The same two steps turn one backslash into two and then four.
        QTest::newRow("backslash") << QStringList{"/x\\y/t"} << "\"/x\\\\\\\\y/t\"";
        // A percent sign in the program path makes the command go through sh: the path is passed
        // as $0 and the other arguments as $@, so the shell does not split them. The percent sign
        // itself is doubled.
        QTest::newRow("percent: started by the shell")
            << QStringList{"/x%y/t", "%f"}
            << "/bin/sh -c \"exec \\\\\"\\\\$0\\\\\" \\\\\"\\\\$@\\\\\"\" /x%%y/t %f";
        QTest::newRow("percent in an argument only") << QStringList{"/x/t", "50%"} << "/x/t 50%%";
    }
    void desktopEntryExecQuoting() {
        QFETCH(QStringList, command);
        QFETCH(QString, exec);
        QCOMPARE(desktopEntryExec(command), exec);
    }

    void defaultApplicationLine_data() {
        QTest::addColumn<QByteArray>("before");
        QTest::addColumn<QByteArray>("after");
        const QByteArray m = "image/vnd.microsoft.icon";
        QTest::newRow("no file") << QByteArray() << "[Default Applications]\n" + m + "=t.desktop\n";
        QTest::newRow("other sections kept")
            << QByteArray("[Added Associations]\ntext/plain=a.desktop\n")
            << "[Added Associations]\ntext/plain=a.desktop\n\n[Default Applications]\n" + m +
                   "=t.desktop\n";
        // Only the line inside the defaults section changes. The same type under [X] keeps its
        // value.
        QTest::newRow("replaces the old default")
            << "[Default Applications]\ntext/plain=a.desktop\n" + m + "=gimp.desktop\n[X]\n" + m +
                   "=y\n"
            << "[Default Applications]\ntext/plain=a.desktop\n" + m + "=t.desktop\n[X]\n" + m +
                   "=y\n";
        QTest::newRow("adds to the section")
            << QByteArray("[Default Applications]\ntext/plain=a.desktop\n")
            << "[Default Applications]\n" + m + "=t.desktop\ntext/plain=a.desktop\n";
        // Both lines for the type are rewritten, and the spaces around the second one's name and
        // equals sign go.
        QTest::newRow("every line for the type")
            << "[Default Applications]\n" + m + "=gimp.desktop\nx/y=z\n " + m + " = eog.desktop\n"
            << "[Default Applications]\n" + m + "=t.desktop\nx/y=z\n" + m + "=t.desktop\n";
        QTest::newRow("CRLF line ends kept, no second section")
            << "# mine\r\n[Default Applications]\r\n" + m + "=gimp.desktop\r\nx/y=z\r\n"
            << "# mine\r\n[Default Applications]\r\n" + m + "=t.desktop\r\nx/y=z\r\n";
        QTest::newRow("CRLF, type added")
            << QByteArray("[Default Applications]\r\nx/y=z\r\n")
            << "[Default Applications]\r\n" + m + "=t.desktop\r\nx/y=z\r\n";
        // The bytes E9 and A9 are not valid UTF-8 here, so decoding and encoding the file as UTF-8
        // would damage the comment. The last line also stays without a line end.
        QTest::newRow("Latin-1 comment and no final line end")
            << QByteArray("# caf\xe9 \xa9\n[Default Applications]\nx/y=z")
            << "# caf\xe9 \xa9\n[Default Applications]\n" + m + "=t.desktop\nx/y=z";
        QTest::newRow("a commented line stays")
            << "[Default Applications]\n#" + m + "=old.desktop\n"
            << "[Default Applications]\n" + m + "=t.desktop\n#" + m + "=old.desktop\n";
    }
    void defaultApplicationLine() {
        QFETCH(QByteArray, before);
        QFETCH(QByteArray, after);
        QCOMPARE(withDefaultApplication(before, "image/vnd.microsoft.icon", "t.desktop"), after);
    }

    // A list that cannot be read (here a folder) is an error, and stays as it was.
    void unreadableListIsLeftAlone() {
        QTemporaryDir home;
        const QByteArray oldData = qgetenv("XDG_DATA_HOME"), oldConfig = qgetenv("XDG_CONFIG_HOME");
        qputenv("XDG_DATA_HOME", (home.path() + "/data").toUtf8());
        qputenv("XDG_CONFIG_HOME", (home.path() + "/config").toUtf8());
        // mkpath creates a folder under the list's own file name, so opening it as a file fails.
        QVERIFY(QDir().mkpath(home.path() + "/config/mimeapps.list"));
        const Status done = XdgFileTypeRegistry().registerOpener(
            {"image/vnd.microsoft.icon", "tessary-ico.desktop", "Tessary", {"/t", "%f"}, {}});
        // The environment is put back before the checks, because a failing check returns from the
        // function at once and would skip the restore.
        qputenv("XDG_DATA_HOME", oldData);
        qputenv("XDG_CONFIG_HOME", oldConfig);
        QVERIFY(!done);
        QCOMPARE(done.error().number, ErrorNumber::PathFileAccess);
        QVERIFY(QFileInfo(home.path() + "/config/mimeapps.list").isDir());
    }

    void registryWritesTheUsersFiles() {
        // The temporary home starts empty, so registration has to create the data and config
        // folders itself. The space in the program path also takes the quoting through to the
        // written Exec line.
        QTemporaryDir home;
        const QByteArray oldData = qgetenv("XDG_DATA_HOME"), oldConfig = qgetenv("XDG_CONFIG_HOME");
        qputenv("XDG_DATA_HOME", (home.path() + "/data").toUtf8());
        qputenv("XDG_CONFIG_HOME", (home.path() + "/config").toUtf8());
        const Status done =
            XdgFileTypeRegistry().registerOpener({"image/vnd.microsoft.icon",
                                                  "tessary-ico.desktop",
                                                  "Tessary",
                                                  {"/opt/my apps/tessary", "/open", "%f"},
                                                  QString()});
        qputenv("XDG_DATA_HOME", oldData);
        qputenv("XDG_CONFIG_HOME", oldConfig);
        QVERIFY(done);
        QCOMPARE(readText(home.path() + "/data/applications/tessary-ico.desktop"),
                 QStringLiteral("[Desktop Entry]\nType=Application\nName=Tessary\n"
                                "Exec=\"/opt/my apps/tessary\" /open %f\n"
                                "MimeType=image/vnd.microsoft.icon;\nNoDisplay=true\n"
                                "Terminal=false\n"));
        QCOMPARE(readText(home.path() + "/config/mimeapps.list"),
                 QStringLiteral("[Default Applications]\n"
                                "image/vnd.microsoft.icon=tessary-ico.desktop\n"));
    }
};

TESSARY_TEST(ServicesTest)
#include "tst_services.moc"
