// The animated-cursor viewer: its open dialog and the two settings it remembers, the
// file played as the grabbed pointer in its sequence and at its rates until a click,
// and a file that cannot be played. Opened from the main window's menu.
#include "platform/Settings.h"
#include "support/AniFixtures.h"
#include "support/HostileFiles.h"
#include "support/MainWindowHarness.h"
#include "support/ScriptedServices.h"
#include "support/TestRegistry.h"
#include "windows/AniViewerWindow.h"

#include <QLabel>
#include <QPushButton>
#include <QtTest>

using namespace tessary;
using namespace tessary::test;

namespace {

struct Viewer {
    ScriptedDialogs dialogs;
    RecordingPointer pointer;
    AniViewerWindow* window = new AniViewerWindow(dialogs, pointer);
    ~Viewer() { delete window; }
};

} // namespace

class AniViewerTest : public QObject {
    Q_OBJECT
  private slots:
    void init() {
        for (const char* key : {"cdViewAniDirSetting", "cdViewAniIndexSetting"})
            WriteDialogSetting(key, QString());
    }

    // Steps in the file's sequence, each for its own rate (sixtieths of a second), every
    // frame with its hotspot; the first click ends it.
    void playsTheSequenceAtItsRates() {
        const QByteArray red = cursorFile(24, RGB(255, 0, 0), {1, 2}),
                         blue = cursorFile(1, Black, {30, 31});
        const QString path = writeScratchFile(
            "steps.ani", riff(anih(2, 4, 6, 3) + chunk("rate", u32s({6, 12, 3, 60})) +
                              chunk("seq ", u32s({1, 0, 1, 1})) + framList({red, blue})));
        Viewer v;
        QCOMPARE(v.window->windowTitle(), QStringLiteral("View .ani Files"));
        v.dialogs.chooseFile(path);
        v.window->cmdOpen->click();

        const CommonDialog& shown = v.dialogs.fileDialogs.last();
        QVERIFY(shown.fileMustExist);
        QCOMPARE(shown.fileName, QString());
        QCOMPARE(shown.filter, QStringLiteral("Animated Cursors (*.ani)|*.ani"));
        QCOMPARE(shown.filterIndex, 1);
        QCOMPARE(shown.initDir, QString()); // first use: the platform's folder

        QVERIFY(v.window->testRunning());
        QVERIFY(v.pointer.grabbed);
        const QList<int> durations{100, 200, 50, 1000};
        const QList<QPoint> hotspots{{30, 31}, {1, 2}, {30, 31}, {30, 31}};
        const QList<QColor> colours{Qt::black, Qt::red, Qt::black, Qt::black};
        QCOMPARE(v.pointer.frames.size(), 4);
        for (int i = 0; i < 4; ++i) {
            QCOMPARE(v.pointer.frames[i].durationMs, durations[i]);
            QCOMPARE(v.pointer.frames[i].hotspot, hotspots[i]);
            QCOMPARE(QColor(v.pointer.frames[i].picture.pixel(20, 20)), colours[i]);
        }
        QVERIFY(v.window->lblProblem->text().isEmpty());

        QTest::mouseClick(v.window, Qt::LeftButton);
        QVERIFY(!v.window->testRunning());
        QVERIFY(!v.pointer.grabbed);
        QVERIFY(v.pointer.frames.isEmpty());
        QTest::mouseClick(v.window, Qt::LeftButton); // nothing runs: nothing happens
        QVERIFY(v.dialogs.shown.isEmpty());
    }

    // Both settings are read before the dialog (only when both are set) and written
    // after it; a cancelled dialog writes neither.
    void remembersFolderAndFilter() {
        const QString path = writeScratchFile(
            "one.ani", riff(anih(1, 1, 1, 1) + framList({cursorFile(24, White, {})})));
        WriteDialogSetting("cdViewAniDirSetting", QStringLiteral("/srv/cursors/"));
        Viewer v;
        v.dialogs.cancelFile();
        v.window->cmdOpen->click();
        QCOMPARE(v.dialogs.fileDialogs.last().initDir, QString()); // the index was not set
        QCOMPARE(ReadDialogSetting("cdViewAniDirSetting"), QStringLiteral("/srv/cursors/"));
        QCOMPARE(ReadDialogSetting("cdViewAniIndexSetting"), QString());
        QVERIFY(!v.window->testRunning());

        WriteDialogSetting("cdViewAniIndexSetting", QStringLiteral("1"));
        v.dialogs.chooseFile(path, 1);
        v.window->cmdOpen->click();
        QCOMPARE(v.dialogs.fileDialogs.last().initDir, QStringLiteral("/srv/cursors/"));
        QCOMPARE(ReadDialogSetting("cdViewAniDirSetting"), folderOf(path));
        QCOMPARE(ReadDialogSetting("cdViewAniIndexSetting"), QStringLiteral("1"));
        QVERIFY(v.window->testRunning());
    }

    // A step of rate 0 is never shown: the frame before it stays until a step with a rate;
    // without any rate the first step stays still. No frame switches faster than a jiffy.
    void stepsOfRateZeroAreHeld_data() {
        QTest::addColumn<quint32>("headerRate");
        QTest::addColumn<QByteArray>("rates"); // a "rate" chunk's data, or none
        QTest::addColumn<QList<int>>("durations");
        QTest::addColumn<QList<QColor>>("colours");
        const QColor red = Qt::red, blue = Qt::blue, green = Qt::green;
        QTest::newRow("header rate 0, no rate chunk")
            << 0u << QByteArray() << QList<int>{0} << QList<QColor>{red};
        QTest::newRow("every step 0")
            << 5u << u32s({0, 0, 0}) << QList<int>{0} << QList<QColor>{red};
        QTest::newRow("middle step 0")
            << 0u << u32s({6, 0, 3}) << QList<int>{100, 50} << QList<QColor>{red, green};
        QTest::newRow("first step 0")
            << 0u << u32s({0, 12, 1}) << QList<int>{200, 17} << QList<QColor>{blue, green};
    }
    void stepsOfRateZeroAreHeld() {
        QFETCH(quint32, headerRate);
        QFETCH(QByteArray, rates);
        QFETCH(QList<int>, durations);
        QFETCH(QList<QColor>, colours);
        const QByteArray frames =
            framList({cursorFile(24, RGB(255, 0, 0), {}), cursorFile(24, RGB(0, 0, 255), {}),
                      cursorFile(24, RGB(0, 255, 0), {})});
        const QByteArray rateChunk = rates.isEmpty() ? QByteArray() : chunk("rate", rates);
        Viewer v;
        v.dialogs.chooseFile(
            writeScratchFile("zero.ani", riff(anih(3, 3, headerRate, 1) + rateChunk + frames)));
        v.window->cmdOpen->click();
        QVERIFY(v.window->testRunning());
        QCOMPARE(v.pointer.frames.size(), durations.size());
        for (int i = 0; i < durations.size(); ++i) {
            QCOMPARE(v.pointer.frames[i].durationMs, durations[i]);
            QCOMPARE(QColor(v.pointer.frames[i].picture.pixel(20, 20)), colours[i]);
        }
    }

    // A file that is no animation, or a damaged one, plays nothing: no pointer at all
    // until the click, and the window says why.
    void unplayableFileShowsNoPointer_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("not an animation") << QByteArray("GIF89a and so on");
        QTest::newRow("two headers")
            << riff(anih(1, 1, 1, 1) + anih(1, 1, 1, 1) + framList({cursorFile(1, Black, {})}));
        QTest::newRow("sequence past the frames") << riff(
            anih(1, 2, 1, 3) + chunk("seq ", u32s({0, 5})) + framList({cursorFile(1, Black, {})}));
        // 60 frames naming one megapixel 16 times each: over the file's budget.
        QTest::newRow("frames of shared large entries")
            << hostile::aniOfSharedLargeEntries(60, 16, 1024);
    }
    void unplayableFileShowsNoPointer() {
        QFETCH(QByteArray, bytes);
        Viewer v;
        v.dialogs.chooseFile(writeScratchFile("bad.ani", bytes));
        v.window->cmdOpen->click();
        QVERIFY(v.dialogs.shown.isEmpty());
        QVERIFY(v.window->testRunning());
        QVERIFY(v.pointer.grabbed);
        QCOMPARE(v.pointer.frames.size(), 1);
        const QImage& shown = v.pointer.frames.first().picture;
        for (int y = 0; y < shown.height(); ++y)
            for (int x = 0; x < shown.width(); ++x)
                QCOMPARE(qAlpha(shown.pixel(x, y)), 0);
        QVERIFY(v.window->lblProblem->text().contains("Error # 481 - Invalid picture"));
        QTest::mouseClick(v.window, Qt::LeftButton);
        QVERIFY(!v.window->testRunning());
        QVERIFY(v.pointer.frames.isEmpty());
    }

    // The menu hides the main window while the viewer shows; Exit or the close box
    // brings it back.
    void menuShowsTheViewerInPlaceOfTheMainWindow() {
        MainWindowHarness h;
        RecordingPointer pointer;
        h.pointer = &pointer;
        MainWindow& f = h.start();
        f.show();
        for (bool exitButton : {true, false}) {
            named<QAction>(f, "nmuAni")->trigger();
            auto* viewer = f.findChild<AniViewerWindow*>();
            QVERIFY(viewer);
            QVERIFY(viewer->isVisible());
            QVERIFY(!f.isVisible());
            if (exitButton)
                viewer->cmdExit->click();
            else
                viewer->close();
            QTRY_VERIFY(!f.findChild<AniViewerWindow*>());
            QVERIFY(f.isVisible());
        }
    }
};

TESSARY_TEST(AniViewerTest)
#include "tst_ani_viewer.moc"
