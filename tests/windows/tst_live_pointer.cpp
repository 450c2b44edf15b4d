// The animated pointer as the X server shows it: while the builder's or the viewer's test
// runs, the server's cursor image (read through XFixes) steps through the frames of the
// file, in the file's order and with their hotspots; a real click anywhere on the screen
// ends the test and the frames are gone, and between two frames the desktop's arrow never
// shows. Runs only on an X server (the window tests under
// Xvfb).
#include "platform/qt/QtPointer.h"
#include "support/AniFixtures.h"
#include "support/ScriptedDialogs.h"
#include "support/ServerCursor.h"
#include "support/TestRegistry.h"
#include "windows/AniBuilderWindow.h"
#include "windows/AniViewerWindow.h"
#include "workflows/PointerTheme.h"

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QLineEdit>
#include <QListWidget>
#include <QProcess>
#include <QPushButton>
#include <QtTest>

using namespace tessary;
using namespace tessary::test;

namespace {

struct Frame {
    ColorRef colour;
    QPoint hotspot;
};

// Which of the frames the server shows: by the colour of the middle pixel, the
// transparent corner and the hotspot; -1 for anything else.
int shownFrame(const QList<Frame>& frames) {
    const std::optional<ServerCursor> cursor = serverCursor();
    if (!cursor || cursor->image.size() != QSize(32, 32)) return -1;
    const QRgb middle = cursor->image.pixel(16, 16), corner = cursor->image.pixel(0, 0);
    for (int i = 0; i < frames.size(); ++i)
        if (middle == (toQRgb(frames[i].colour) | 0xFF000000u) && qAlpha(corner) == 0 &&
            cursor->hotspot == frames[i].hotspot)
            return i;
    return -1;
}

// The frames the server showed over a while, each run of samples counted once. Sampled
// every few milliseconds, so that a pointer that falls back to the default arrow between
// two frames, even briefly, shows up as a -1 between them.
QList<int> watchPointer(const QList<Frame>& frames, int milliseconds) {
    QList<int> seen;
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < milliseconds) {
        QTest::qWait(2);
        const int now = shownFrame(frames);
        if (seen.isEmpty() || seen.last() != now) seen << now;
    }
    return seen;
}

// The real mouse of the X server, outside the window (which sits at the top left of the
// screen without a window manager): moved there, or clicked there.
void moveAway() {
    QProcess::execute(QStringLiteral("xdotool"), {"mousemove", "1200", "1000"});
}
void clickOnTheScreen() {
    QProcess::execute(QStringLiteral("xdotool"), {"mousemove", "1200", "1000", "click", "1"});
}

// While frames play outside the window, the server switches cursor once per frame, and
// never back to the one from before the test (the desktop's arrow) in between.
bool noFallbackBetweenFrames(CursorChanges& changes, int framesSeen) {
    const QList<unsigned long> serials = changes.serials();
    const bool once = serials.size() >= framesSeen - 1 && serials.size() <= framesSeen + 1;
    bool fresh = true;
    for (int i = 0; i < serials.size(); ++i)
        fresh =
            fresh && serials[i] != changes.startSerial() && !serials.first(i).contains(serials[i]);
    if (once && fresh) return true;
    qWarning() << "frames seen" << framesSeen << "cursor switches" << serials << "from"
               << changes.startSerial();
    return false;
}

} // namespace

class LivePointerTest : public QObject {
    Q_OBJECT
  private slots:
    void init() {
        if (!serverCursor()) QSKIP("needs an X server with XFixes (run under Xvfb)");
    }

    // Three cursors of their own colour and hotspot, 200 ms apart (R = 12: 200 ms each).
    void builderTestPlaysTheFramesUntilAClick() {
        const QList<Frame> frames{
            {RGB(255, 0, 0), {1, 2}}, {RGB(0, 160, 0), {16, 16}}, {RGB(0, 0, 255), {30, 5}}};
        QStringList paths;
        for (int i = 0; i < frames.size(); ++i)
            paths << writeScratchFile(QStringLiteral("f%1.cur").arg(i),
                                      cursorFile(24, frames[i].colour, frames[i].hotspot));
        ScriptedDialogs dialogs;
        QtPointer pointer;
        AniBuilderWindow window(dialogs, pointer);
        pointer.setGrabber(&window);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        window.lstFiles->addItems(paths);
        window.txtInterval->setText(QStringLiteral("200"));
        moveAway();
        QTest::qWait(50);
        const std::optional<ServerCursor> before = serverCursor();
        CursorChanges changes;
        dialogs.chooseFile(scratchFolder() + "/live.ani");
        window.cmdCreate->click();
        QVERIFY(window.testRunning());

        const QList<int> seen = watchPointer(frames, 2300);
        QVERIFY2(seen.size() >= 6, qPrintable(QDebug::toString(seen)));
        for (int i = 0; i < seen.size(); ++i)
            QVERIFY2(seen[i] == i % 3, qPrintable(QDebug::toString(seen)));
        QVERIFY(noFallbackBetweenFrames(changes, seen.size()));

        clickOnTheScreen();
        QTRY_VERIFY(!window.testRunning());
        QVERIFY(!QGuiApplication::overrideCursor());
        QTest::qWait(50);
        const std::optional<ServerCursor> after = serverCursor();
        QCOMPARE(after->hotspot, before->hotspot);
        QCOMPARE(after->image, before->image);
    }

    // The viewer follows the file's sequence: frame 2, then 0, then 1, and again.
    void viewerFollowsTheSequence() {
        const QList<Frame> frames{
            {RGB(255, 255, 0), {0, 31}}, {RGB(0, 255, 255), {31, 0}}, {RGB(255, 0, 255), {8, 8}}};
        QList<QByteArray> files;
        for (const Frame& f : frames)
            files << cursorFile(24, f.colour, f.hotspot);
        const QString path = writeScratchFile(
            "sequence.ani", riff(anih(3, 3, 15, 3) + chunk("rate", u32s({12, 24, 18})) +
                                 chunk("seq ", u32s({2, 0, 1})) + framList(files)));
        ScriptedDialogs dialogs;
        QtPointer pointer;
        AniViewerWindow window(dialogs, pointer);
        pointer.setGrabber(&window);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        moveAway();
        QTest::qWait(50);
        CursorChanges changes;
        dialogs.chooseFile(path);
        window.cmdOpen->click();

        const QList<int> seen = watchPointer(frames, 2200);
        const QList<int> order{2, 0, 1};
        QVERIFY2(seen.size() >= 5, qPrintable(QDebug::toString(seen)));
        for (int i = 0; i < seen.size(); ++i)
            QVERIFY2(seen[i] == order[i % 3], qPrintable(QDebug::toString(seen)));
        QVERIFY(noFallbackBetweenFrames(changes, seen.size()));

        clickOnTheScreen();
        QTRY_VERIFY(!window.testRunning());
    }

    // A program we did not write shows our pointer theme: xsetroot asks libXcursor for
    // the theme's left_ptr at size 48 and sets it on the screen's root, and the server
    // shows our 48 x 48 image with the scaled hotspot; watch plays its frames in order.
    void anotherProgramShowsOurTheme() {
        const QList<Frame> frames{
            {RGB(255, 0, 0), {1, 2}}, {RGB(0, 160, 0), {16, 16}}, {RGB(0, 0, 255), {30, 5}}};
        QList<QByteArray> files;
        for (const Frame& f : frames)
            files << cursorFile(24, f.colour, f.hotspot);
        PointerThemeRequest request{"Live", {24, 32, 48}, {}, false};
        request.files["Arrow"] =
            writeScratchFile("arrow.cur", cursorFile(24, RGB(200, 100, 0), {30, 5})).toStdString();
        request.files["Wait"] =
            writeScratchFile("wait.ani", riff(anih(3, 3, 12, 1) + framList(files))).toStdString();
        const QString icons = scratchFolder() + "/icons";
        QVERIFY(writePointerTheme(icons.toStdString(), request).ok());

        auto setRootCursor = [&](const char* name) {
            QProcess xsetroot;
            QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
            env.insert("XCURSOR_PATH", icons);
            env.insert("XCURSOR_THEME", "live"); // the folder made of the name
            env.insert("XCURSOR_SIZE", "48");
            xsetroot.setProcessEnvironment(env);
            xsetroot.start("xsetroot", {"-cursor_name", name});
            return xsetroot.waitForFinished(10000) && xsetroot.exitCode() == 0;
        };
        moveAway();
        QVERIFY(setRootCursor("left_ptr"));
        QTest::qWait(100);
        std::optional<ServerCursor> shown = serverCursor();
        QVERIFY(shown);
        QCOMPARE(shown->image.size(), QSize(48, 48));
        QCOMPARE(shown->hotspot, QPoint(45, 8)); // the centre of pixel 30,5 scaled by 1.5
        QCOMPARE(shown->image.pixel(20, 20), qRgb(200, 100, 0));
        // The transparent corner pixel: each pixel of the 48 takes the source pixel under
        // its centre, so the corner stays one pixel and its neighbour is the colour's.
        QCOMPARE(qAlpha(shown->image.pixel(0, 0)), 0);
        QCOMPARE(shown->image.pixel(1, 1), qRgb(200, 100, 0));

        QVERIFY(setRootCursor("watch"));
        QList<int> seen;
        QElapsedTimer clock;
        clock.start();
        while (clock.elapsed() < 1500) {
            QTest::qWait(10);
            const std::optional<ServerCursor> now = serverCursor();
            int frame = -1;
            for (int i = 0; now && now->image.size() == QSize(48, 48) && i < frames.size(); ++i)
                if (now->image.pixel(24, 24) == (toQRgb(frames[i].colour) | 0xFF000000u)) frame = i;
            if (seen.isEmpty() || seen.last() != frame) seen << frame;
        }
        QProcess::execute("xsetroot", {"-def"});
        // Before the first frame the arrow may still show.
        while (!seen.isEmpty() && seen.first() == -1)
            seen.removeFirst();
        QVERIFY2(seen.size() >= 5, qPrintable(QDebug::toString(seen)));
        const int start = seen.first();
        for (int i = 0; i < seen.size(); ++i)
            QVERIFY2(seen[i] == (start + i) % 3, qPrintable(QDebug::toString(seen)));
    }
};

TESSARY_TEST(LivePointerTest)
#include "tst_live_pointer.moc"
