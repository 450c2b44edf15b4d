// Start-up, New and closing through the real main window: the notice, the display checks,
// the menus and the questions as the window asks them.
#include "editing/ViewGeometry.h"
#include "formats/IconFormat.h"
#include "platform/Settings.h"
#include "platform/UserPaths.h"
#include "support/Fixtures.h"
#include "support/MainWindowHarness.h"
#include "support/QImageAdapters.h"
#include "support/TestRegistry.h"
#include "windows/ImportWindow.h"

#include <QFile>
#include <QMenu>
#include <QtTest>

using namespace tessary;
using namespace tessary::test;

// Runs the real main window against a harness whose dialogs and desktop record what they are shown
// and opened. Each slot builds its own MainWindowHarness. Most take a running window from start(),
// while the slots that watch start-up itself use create() and call Load, so that its result can be
// checked. Settings, screen values and dialog answers must be in place before the call that uses
// them, because the dialogs are answered while that call is still running.
class StartupTest : public QObject {
    Q_OBJECT
  private slots:
    void emptyStartShowsGridAndKeyImage() {
        MainWindowHarness h;
        MainWindow& f = h.start();
        QCOMPARE(f.windowTitle(), QStringLiteral("Untitled[*] - Tessary Version 1.1"));
        // The notice is the first dialog of every start, so the other slots here count it as one
        // entry in shown.
        QCOMPARE(h.dialogs.shown.first().text, QStringLiteral("软件由Quillmere赞助支持"));
        QCOMPARE(h.dialogs.shown.first().title, QStringLiteral("软件支持"));
        QCOMPARE(h.dialogs.shown.first().buttons, Buttons::OK);
        QVERIFY(h.desktop.openedUrls.isEmpty()); // the support page setting is empty

        QVERIFY(allPixels(f.editor().doc().image, QRect(0, 0, 32, 32), TransparentKey));
        const Surface& view = f.editor().view().surface;
        // 32 cells of 10 pixels need 33 grid lines, at 0, 10 and so on up to 320. Sampling at 5,
        // the middle of the first cell, makes sure that the pixel belongs to the line being
        // checked and not to one crossing it.
        for (int i = 0; i <= 320; i += 10) {
            QCOMPARE(view.pixel(i, 5), StandardGrid);
            QCOMPARE(view.pixel(5, i), StandardGrid);
        }
        // A grid line takes one pixel of each 10, which leaves 9 x 9 for the cell. The first cell
        // covers 1 to 9 and the last starts at 31 * 10 + 1 = 311.
        QVERIFY(allPixels(view, QRect(1, 1, 9, 9), TransparentKey));
        QVERIFY(allPixels(view, QRect(311, 311, 9, 9), TransparentKey));
        QCOMPARE(f.editor().frameColour(), Black);

        // The blank image is itself the first undo entry, so a count of 1 means there is nothing
        // to go back to and both buttons stay hidden.
        QCOMPARE(f.editor().history().undoCount(), 1);
        QVERIFY(named<QPushButton>(f, "cmdUndo")->isHidden() &&
                named<QPushButton>(f, "cmdRedo")->isHidden());
        QVERIFY(f.editor().tools().PixelPaintMode);
        QVERIFY(!f.editor().tools().EraserMode && !f.editor().tools().LineMode &&
                !f.editor().tools().RegionMode);
        QCOMPARE(named<QWidget>(f, "shSel")->pos(), QPoint(1, 58));
        QCOMPARE(named<QLabel>(f, "lblPath")->text(), QStringLiteral("Untitled"));
        QVERIFY(!f.editor().doc().ImageModified);
        QVERIFY(h.dialogs.unexpected.isEmpty());
    }

    void supportPageIsASetting() {
        // Written before start() because start-up opens the page too. The three expected entries
        // come from start-up, the About entry and the left click.
        WriteSetting(AppName, SupportSection, SupportPageSetting, "https://example.org/help");
        MainWindowHarness h;
        MainWindow& f = h.start();
        named<QAction>(f, "mnuAbout")->trigger();
        QTest::mouseClick(named<QLabel>(f, "Label6"), Qt::LeftButton);
        QTest::mouseClick(named<QLabel>(f, "Label6"),
                          Qt::RightButton); // only a left click opens it
        // A failing QCOMPARE leaves the slot at once, so the setting is emptied before the
        // comparison and not after it.
        WriteSetting(AppName, SupportSection, SupportPageSetting, QString());
        QCOMPARE(h.desktop.openedUrls,
                 QStringList({"https://example.org/help", "https://example.org/help",
                              "https://example.org/help"}));
    }

    // The rows sit on both sides of each limit: 639 and 479 miss by one pixel, and 640 x 480 at 16
    // bits just passes. An empty text marks the row that must start.
    void displayChecksEndTheProgram_data() {
        QTest::addColumn<QSize>("screen");
        QTest::addColumn<int>("depth");
        QTest::addColumn<QString>("text");
        const QString resolution = "Tessary requires a screen resolution of at least 640 x 480 "
                                   "pixels.\n\nPlease adjust your screen resolution and try again.";
        const QString colour = "Tessary requires at least high color mode.\n\nPlease adjust your "
                               "color mode and try again.";
        QTest::newRow("too narrow") << QSize(639, 480) << 24 << resolution;
        QTest::newRow("too low") << QSize(640, 479) << 24 << resolution;
        QTest::newRow("256 colours") << QSize(640, 480) << 8 << colour;
        QTest::newRow("just enough") << QSize(640, 480) << 16 << QString();
    }
    void displayChecksEndTheProgram() {
        QFETCH(QSize, screen);
        QFETCH(int, depth);
        QFETCH(QString, text);
        MainWindowHarness h;
        h.desktop.screen = screen;
        h.desktop.depth = depth;
        const bool started = h.create().Load(QString());
        QCOMPARE(started, text.isEmpty());
        if (!text.isEmpty()) {
            // The notice comes before the display checks, so a refused start shows two dialogs and
            // the error is the last.
            QCOMPARE(h.dialogs.shown.size(), 2);
            QCOMPARE(h.dialogs.shown.last().text, text);
            QCOMPARE(h.dialogs.shown.last().title, QStringLiteral("Tessary - Error"));
            QCOMPARE(h.dialogs.shown.last().icon, MsgIcon::Critical);
        }
    }

    void closingDuringTheStartupImportEndsTheProgram() {
        const QString path = writeBmp("big.bmp", solidImage(40, 40, White));
        MainWindowHarness h;
        MainWindow& f = h.create();
        // The import window opens during start-up; the main window is closed meanwhile.
        auto poll = std::make_shared<std::function<void()>>();
        *poll = [&, poll] {
            // The closure holds a shared pointer to the function that contains it. Emptying *poll
            // breaks that cycle, and is possible here because the timer runs its own copy of the
            // closure.
            if (auto* w = f.findChild<ImportWindow*>(); w && w->isVisible()) {
                f.close();
                *poll = nullptr;
                return;
            }
            QTimer::singleShot(5, *poll);
        };
        // Queued before Load, which does not return while the import window is open. The timer
        // fires from the event loop that runs inside Load.
        QTimer::singleShot(0, *poll);
        QVERIFY(!h.form->Load(path));
        QVERIFY(h.form->closedByUser());
        QVERIFY(!h.form->isVisible());
    }

    void newAsksToSaveAndStartsOver() {
        MainWindowHarness h;
        MainWindow& f = h.start();
        // Image, undo history, modified mark and tool are all moved away from their starting
        // values, so that each check after New proves a reset.
        f.editor().mutableImage().setPixel(4, 4, Black);
        f.editor().RecordUndoState();
        f.editor().markModified();
        named<QPushButton>(f, "cmdErase")->click();
        // The answer is queued first because trigger() asks the question before it returns. No
        // drops the edits and lets New go on.
        h.dialogs.answer(Answer::No);
        named<QAction>(f, "mnuNew")->trigger();
        QCOMPARE(h.dialogs.shown.last().text, QStringLiteral("Save Current Edited Icon?"));
        QCOMPARE(h.dialogs.shown.last().title, QStringLiteral("Save As"));
        QCOMPARE(h.dialogs.shown.last().buttons, Buttons::YesNoCancel);
        QCOMPARE(f.editor().doc().image.pixel(4, 4), TransparentKey);
        // Image pixel 4 is drawn around 4 * 10 + 5 = 45 in the enlarged view, so this shows that
        // the view was redrawn along with the image.
        QCOMPARE(f.editor().view().surface.pixel(45, 45), TransparentKey);
        QCOMPARE(named<QLabel>(f, "lblPath")->text(), QStringLiteral("Untitled"));
        QCOMPARE(f.editor().history().undoCount(), 1);
        QVERIFY(named<QPushButton>(f, "cmdUndo")->isHidden() &&
                named<QPushButton>(f, "cmdRedo")->isHidden());
        QVERIFY(f.editor().tools().PixelPaintMode && !f.editor().tools().EraserMode);
        QVERIFY(!f.editor().doc().ImageModified);
        // Emitting the signal stands in for opening the menu, so the entries are checked in the
        // state a user would find.
        emit named<QMenu>(f, "MnuEdit")->aboutToShow();
        QVERIFY(!editEntry(f, 0)->isEnabled() && !editEntry(f, 1)->isEnabled());
        QVERIFY(h.dialogs.unexpected.isEmpty());
    }

    void closingAsksOnlyWhenModified() {
        MainWindowHarness h;
        MainWindow& f = h.start();
        QFile tempIcon(TempIconPath());
        QVERIFY(tempIcon.open(QIODevice::WriteOnly));
        // Closed before the window removes it, since Windows does not delete a file that is still
        // open.
        tempIcon.close();
        QVERIFY(f.close());
        // Only the start-up notice was shown, so an unmodified image closes without a question.
        QCOMPARE(h.dialogs.shown.size(), 1);
        QVERIFY(!QFile::exists(TempIconPath()));
    }

    void cancelInTheClosingQuestionKeepsRunning() {
        MainWindowHarness h;
        MainWindow& f = h.start();
        f.editor().mutableImage().setPixel(1, 1, Black);
        f.editor().markModified();
        h.dialogs.answer(Answer::Cancel);
        // close() returns false when the window refuses the close event, which is how Cancel shows
        // here.
        QVERIFY(!f.close());
        QCOMPARE(h.dialogs.shown.last().text, QStringLiteral("Do you wish to save current image?"));
        QCOMPARE(h.dialogs.shown.last().title, QStringLiteral("File Not Saved"));
        QCOMPARE(h.dialogs.shown.last().buttons, Buttons::YesNoCancel);
        QVERIFY(f.isVisible());
        QCOMPARE(f.editor().doc().image.pixel(1, 1), Black);
        QVERIFY(f.editor().doc().ImageModified);
        // Exit with Cancel as well.
        h.dialogs.answer(Answer::Cancel);
        named<QAction>(f, "mnuExit")->trigger();
        QVERIFY(f.isVisible());
        // The image still counts as modified after two cancels, so the question comes a third time
        // and needs its own answer.
        h.dialogs.answer(Answer::No);
        QVERIFY(f.close());
        QVERIFY(h.dialogs.unexpected.isEmpty());
    }
};

TESSARY_TEST(StartupTest)
#include "tst_startup.moc"
