// Save As through the real main window and its dialogs: the options dialog keeping its
// choice, the hotspot dialog's clicks and test area, cancelling or closing each dialog.
#include "formats/FileIO.h"
#include "formats/IconFormat.h"
#include "platform/Settings.h"
#include "platform/UserPaths.h"
#include "platform/qt/ImageView.h"
#include "support/AniFixtures.h"
#include "support/Fixtures.h"
#include "support/MainWindowHarness.h"
#include "support/QImageAdapters.h"
#include "support/TestRegistry.h"
#include "windows/CursorHotspotDialog.h"
#include "windows/IconDepthDialog.h"

#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QSpinBox>
#include <QtTest>

using namespace tessary;
using namespace tessary::test;

namespace {

// A window with a small drawing: a red and an orange pixel, the rest transparent.
void drawSample(MainWindow& f) {
    // Pixels are written straight into the image, so the undo state and the modified flag are set
    // by hand afterwards. The cancelling tests depend on that flag: a save that did not finish
    // must leave it on.
    f.editor().mutableImage().setPixel(0, 0, RGB(255, 0, 0));
    f.editor().mutableImage().setPixel(1, 0, RGB(250, 130, 10));
    f.editor().RecordUndoState();
    f.editor().markModified();
}

// Sets up what happens in the next options dialog. It must be called before SaveAs, which does not
// return until the dialog is closed. Any depth other than 1, 4 or 8 picks 24 bits.
void chooseDepth(int depth) {
    whenModal<IconDepthDialog>([depth](IconDepthDialog& d) {
        QRadioButton* option = depth == 1   ? d.opt1Bit
                               : depth == 4 ? d.opt4Bit
                               : depth == 8 ? d.opt8Bit
                                            : d.opt24Bit;
        option->setChecked(true);
        QTest::mouseClick(d.cmdOK, Qt::LeftButton);
    });
}

// A click in the middle of a cell of the hotspot dialog's enlarged picture (10 view pixels
// a cell).
void clickCell(CursorHotspotDialog& d, QPoint cell) {
    // Cell (4, 9) is clicked at (45, 95), well away from the grid lines on either side.
    const int x = cell.x() * 10 + 5, y = cell.y() * 10 + 5;
    move(d.picIco, x, y);
    press(d.picIco, x, y);
    release(d.picIco, x, y);
}

QString boxes(const CursorHotspotDialog& d) {
    return QStringLiteral("%1,%2").arg(d.txtX->value()).arg(d.txtY->value());
}

// The hotspot's mark: the four corners of the cell's outline in the enlarged picture.
bool markedAt(const CursorHotspotDialog& d, QPoint cell) {
    // Cell (5, 7) has its corners at (50, 70), (60, 70), (50, 80) and (60, 80). Neighbouring cells
    // share corners, so a mark on (5, 7) also colours two corners of (6, 7), and only all four
    // together prove the place.
    const int left = cell.x() * 10, top = cell.y() * 10;
    for (QPoint corner : {QPoint(left, top), QPoint(left + 10, top), QPoint(left, top + 10),
                          QPoint(left + 10, top + 10)})
        if (d.picIcoSurface.pixel(corner.x(), corner.y()) != RGB(255, 0, 0)) return false;
    return true;
}

// The hotspot a cursor file's directory record holds.
QPoint hotspotOf(const QByteArray& cursor) {
    // The file header takes 6 bytes and the first directory record follows. Its hotspot sits at
    // offsets 4 and 6, so bytes 10 and 12 of the file, each two bytes with the low one first. The
    // casts keep bytes above 127 from turning negative. Only the first record is read, and the
    // file must have at least 14 bytes.
    return {quint8(cursor[10]) | quint8(cursor[11]) << 8, quint8(cursor[12]) | quint8(cursor[13])
                                                                                   << 8};
}

} // namespace

class SaveAsWindowTest : public QObject {
    Q_OBJECT
  private slots:
    // Qt Test runs this before every test function. It empties the remembered folder and file
    // type, so one test's save cannot decide what the next one finds; the cancelling test relies
    // on the folder being empty at its start.
    void init() {
        for (const char* key : {"cdSaveAsDirSetting", "cdSaveAsIndexSetting"})
            WriteDialogSetting(key, QString());
    }

    void optionsDialogKeepsItsChoiceUntilCancelled() {
        MainWindowHarness h;
        MainWindow& f = h.start();
        const QString folder = scratchFolder();
        // The number is the file type picked in the dialog: 1 saves an icon and leads to the
        // options dialog, while 3 in the tests below saves a cursor and leads to the hotspot
        // dialog.
        h.dialogs.chooseFile(folder + "/a.ico", 1);
        chooseDepth(4);
        f.SaveAs();
        int shownDepth = 0;
        h.dialogs.chooseFile(folder + "/b.ico", 1);
        // The lambda runs inside SaveAs, so it can fill shownDepth by reference and the value is
        // ready when SaveAs returns. It reads the depth before it touches anything, to see what
        // the dialog opened with.
        whenModal<IconDepthDialog>([&](IconDepthDialog& d) {
            shownDepth = d.depth();
            QTest::mouseClick(d.cmdCancel, Qt::LeftButton);
        });
        f.SaveAs();
        // The 4 bits chosen for a.ico are offered again for b.ico.
        QCOMPARE(shownDepth, 4);
        QVERIFY(!QFile::exists(folder + "/b.ico"));
        // A cancelled save leaves the window on the last file that was really saved.
        QCOMPARE(named<QLabel>(f, "lblPath")->text(), folder + "/a.ico");
        h.dialogs.chooseFile(folder + "/c.ico", 1);
        whenModal<IconDepthDialog>([&](IconDepthDialog& d) {
            shownDepth = d.depth();
            d.opt1Bit->setChecked(true);
            d.close(); // the close box: goes on, at 24 bits, and the choice is dropped
        });
        f.SaveAs();
        // The Cancel before this made the dialog forget the 4 bits, so it opened at 24 again.
        QCOMPARE(shownDepth, 24);
        // The size of a 32 x 32 icon at 24 bits: 22 bytes of headers, 40 of bitmap header, 32 * 32
        // * 3 = 3072 of colour and 32 * 4 = 128 of mask, 3262 in all. At the 1 bit picked just
        // before closing the file would be far smaller.
        QCOMPARE(fileContents(folder + "/c.ico").size(), 3262);
        QVERIFY(h.dialogs.unexpected.isEmpty());
    }

    void hotspotDialog() {
        MainWindowHarness h;
        MainWindow& f = h.start();
        drawSample(f);
        const QString path = scratchFolder() + "/pointer.cur";
        h.dialogs.chooseFile(path, 3);
        // Answers the question about saving in colour for an animated cursor. It has to be queued,
        // as every save of a cursor asks it.
        h.dialogs.answer(Answer::No);
        QStringList shown;
        whenModal<CursorHotspotDialog>([&](CursorHotspotDialog& d) {
            // A drawing that was never a cursor has no hotspot yet: OK is refused.
            QVERIFY(!d.hotspot());
            QTest::mouseClick(d.cmdOK, Qt::LeftButton);
            // The dialog staying open is how a refused OK shows. The message that comes with it is
            // counted after SaveAs.
            QVERIFY(d.isVisible());
            // The two opposite corners of a 32 x 32 picture, which catch an offset of one cell,
            // and then the cell that must end up in the file.
            for (QPoint cell : {QPoint(0, 0), QPoint(31, 31), QPoint(4, 9)}) {
                clickCell(d, cell);
                shown << boxes(d);
            }
            // Drawing needs the button held down: the two moves between press and release leave
            // blue pixels, and the move to (50, 50) after the release leaves the area white.
            press(d.picTestArea, 10, 10);
            move(d.picTestArea, 20, 30, 1);
            move(d.picTestArea, 21, 30, 1);
            release(d.picTestArea, 21, 30);
            move(d.picTestArea, 50, 50);
            QCOMPARE(d.picTestAreaSurface.pixel(20, 30), RGB(0, 0, 255));
            QCOMPARE(d.picTestAreaSurface.pixel(21, 30), RGB(0, 0, 255));
            QCOMPARE(d.picTestAreaSurface.pixel(50, 50), White);
            // Over the test area the pointer is made from a picture, so the user tries the drawing
            // itself.
            QCOMPARE(d.picTestArea->cursor().shape(), Qt::BitmapCursor);
            QTest::mouseClick(d.cmdOK, Qt::LeftButton);
        });
        f.SaveAs();
        QCOMPARE(shown, QStringList({"0,0", "31,31", "4,9"}));
        // Exactly one refusal, from the OK before any click. The OK at the end went through.
        QCOMPARE(h.dialogs.texts().filter("Hotspots not set.").size(), 1);
        QCOMPARE(hotspotOf(fileContents(path)), QPoint(4, 9)); // the last click wins
    }

    // Saving a cursor again: the dialog opens with its hotspot in the boxes and marked,
    // and OK keeps it; a click on a cell and a value typed in a box move it, the mark with
    // it, and OK writes where it is.
    void hotspotBoxesStartWithTheCursorsHotspot() {
        MainWindowHarness h;
        MainWindow& f = h.start();
        const QString folder = scratchFolder();
        // The hotspot is (5, 7), with x and y different so that swapping them would be noticed.
        const QString opened =
            writeScratchFile("pointer.cur", cursorFile(24, RGB(0, 128, 0), QPoint(5, 7)));
        h.dialogs.chooseFile(opened);
        named<QAction>(f, "mnuOpen")->trigger();
        QCOMPARE(named<QLabel>(f, "lblPath")->text(), opened);

        h.dialogs.chooseFile(folder + "/kept.cur", 3);
        h.dialogs.answer(Answer::Yes);
        QString atOpen;
        bool markedAtOpen = false;
        whenModal<CursorHotspotDialog>([&](CursorHotspotDialog& d) {
            atOpen = boxes(d);
            // Read before OK is clicked, while the dialog still shows the state it opened with.
            markedAtOpen = markedAt(d, {5, 7});
            QTest::mouseClick(d.cmdOK, Qt::LeftButton);
            if (d.isVisible()) d.close(); // OK refused: the checks below tell
        });
        f.SaveAs();
        QCOMPARE(atOpen, QStringLiteral("5,7"));
        QVERIFY(markedAtOpen);
        QCOMPARE(hotspotOf(fileContents(folder + "/kept.cur")), QPoint(5, 7));
        QVERIFY(h.dialogs.texts().filter("Hotspots not set.").isEmpty());

        h.dialogs.chooseFile(folder + "/moved.cur", 3);
        h.dialogs.answer(Answer::Yes);
        QStringList steps;
        QList<bool> marks; // at the new cell, at the one before
        ColorRef markedCellColour = White;
        whenModal<CursorHotspotDialog>([&](CursorHotspotDialog& d) {
            clickCell(d, {12, 3});
            steps << boxes(d);
            // Two entries for each step: the new cell must be marked and the old one no longer.
            // That is why the expected list alternates between true and false.
            marks << markedAt(d, {12, 3}) << markedAt(d, {5, 7});
            d.txtX->setFocus();
            // Selects the 12 in the box so that the typed 20 replaces it and is not added to it.
            QTest::keyClick(d.txtX, Qt::Key_A, Qt::ControlModifier);
            QTest::keyClicks(d.txtX, "20");
            steps << boxes(d);
            marks << markedAt(d, {20, 3}) << markedAt(d, {12, 3});
            // The middle of cell (20, 3): 20 * 10 + 5 = 205 and 3 * 10 + 5 = 35.
            markedCellColour = d.picIcoSurface.pixel(205, 35);
            QTest::mouseClick(d.cmdOK, Qt::LeftButton);
            if (d.isVisible()) d.close();
        });
        f.SaveAs();
        QCOMPARE(marks, QList<bool>({true, false, true, false}));
        QCOMPARE(markedCellColour, RGB(0, 128, 0)); // the middle keeps the cell's colour
        QCOMPARE(steps, QStringList({"12,3", "20,3"}));
        QCOMPARE(hotspotOf(fileContents(folder + "/moved.cur")), QPoint(20, 3));
    }

    void cancellingAtEachStep() {
        MainWindowHarness h;
        MainWindow& f = h.start();
        drawSample(f);
        const QString folder = scratchFolder();
        // The save dialog.
        h.dialogs.cancelFile();
        f.SaveAs();
        // A cancelled save dialog must not be remembered as the last folder used.
        QVERIFY(ReadDialogSetting("cdSaveAsDirSetting").isEmpty());
        // The hotspot dialog: Cancel after a click leaves the cursor written by the click.
        h.dialogs.chooseFile(folder + "/x.cur", 3);
        h.dialogs.answer(Answer::Yes);
        whenModal<CursorHotspotDialog>([](CursorHotspotDialog& d) {
            clickCell(d, {3, 3});
            QTest::mouseClick(d.cmdCancel, Qt::LeftButton);
        });
        f.SaveAs();
        // The file is there, yet the window below still says Untitled and the drawing still counts
        // as modified. A cancelled dialog does not make that file the current one.
        QVERIFY(QFile::exists(folder + "/x.cur"));
        QCOMPARE(named<QLabel>(f, "lblPath")->text(), QStringLiteral("Untitled"));
        QVERIFY(f.editor().doc().ImageModified);
        // Closing the hotspot dialog without a click goes on: the cursor is missing.
        h.dialogs.chooseFile(folder + "/y.cur", 3);
        h.dialogs.answer(Answer::No);
        // With no click and no OK nothing has written y.cur, so the save goes on to a file that
        // does not exist and ends in the error.
        whenModal<CursorHotspotDialog>([](CursorHotspotDialog& d) { d.close(); });
        f.SaveAs();
        QVERIFY(h.dialogs.shown.last().text.startsWith("Error # 53"));
        QVERIFY(!h.dialogs.shown.last().busy);
        QVERIFY(f.editor().doc().ImageModified);
        // The same over an existing file: that file is not this image and stays as it was.
        const QString old = writeScratchFile("old.cur", fileContents(folder + "/x.cur"));
        h.dialogs.chooseFile(old, 3);
        h.dialogs.answer(Answer::No);
        whenModal<CursorHotspotDialog>([](CursorHotspotDialog& d) { d.close(); });
        const QByteArray before = fileContents(old);
        // Makes the drawing differ from old.cur. If the failed save read that file in as its
        // result, this pixel would be lost, which is checked below.
        f.editor().mutableImage().setPixel(9, 9, RGB(0, 0, 255));
        f.SaveAs();
        QVERIFY(h.dialogs.shown.last().text.startsWith("Error # 53"));
        QCOMPARE(fileContents(old), before);
        QCOMPARE(f.editor().doc().image.pixel(9, 9), RGB(0, 0, 255));
        QVERIFY(f.editor().doc().ImageModified);
        QCOMPARE(named<QLabel>(f, "lblPath")->text(), QStringLiteral("Untitled"));
        QVERIFY(h.dialogs.unexpected.isEmpty());
        // The file type is remembered from the save dialog itself, even though none of the cursor
        // saves here was completed.
        QCOMPARE(ReadDialogSetting("cdSaveAsIndexSetting"), QStringLiteral("3"));
    }

    void escapeCancelsTheDialogs() {
        MainWindowHarness h;
        MainWindow& f = h.start();
        drawSample(f);
        const QString folder = scratchFolder();
        h.dialogs.chooseFile(folder + "/e.ico", 1);
        whenModal<IconDepthDialog>([](IconDepthDialog& d) { QTest::keyClick(&d, Qt::Key_Escape); });
        f.SaveAs();
        // In the options dialog Escape counts as Cancel and not as the close box, which would go
        // on and write the file at 24 bits.
        QVERIFY(!QFile::exists(folder + "/e.ico"));
        h.dialogs.chooseFile(folder + "/e.cur", 3);
        h.dialogs.answer(Answer::No);
        whenModal<CursorHotspotDialog>(
            [](CursorHotspotDialog& d) { QTest::keyClick(&d, Qt::Key_Escape); });
        f.SaveAs();
        // Nothing was clicked before Escape, so no cursor was written, unlike Cancel after a
        // click.
        QVERIFY(!QFile::exists(folder + "/e.cur"));
        QCOMPARE(named<QLabel>(f, "lblPath")->text(), QStringLiteral("Untitled"));
        QVERIFY(f.editor().doc().ImageModified);
        QVERIFY(h.dialogs.unexpected.isEmpty());
    }

    void dialogCaptions() {
        IconDepthDialog options(nullptr);
        QCOMPARE(options.windowTitle(), QStringLiteral("Save As Options"));
        QCOMPARE(options.frame->title(), QStringLiteral("Options"));
        QCOMPARE(QStringList({options.opt1Bit->text(), options.opt4Bit->text(),
                              options.opt8Bit->text(), options.opt24Bit->text()}),
                 QStringList({"1 Bit - B/W", "4 Bit - 16 Colors", "8 Bit - 256 Colors",
                              "24 Bit - True Color"}));
        QVERIFY(options.opt24Bit->isChecked());
        QCOMPARE(options.cmdOK->text(), QStringLiteral("OK"));
        QCOMPARE(options.cmdCancel->text(), QStringLiteral("Cancel"));

        ScriptedDialogs dialogs;
        // Neither path exists. Building the dialog must not need them, since the icon is read
        // separately by ReadTempIcon.
        CursorHotspotDialog hotspots(dialogs, "/nowhere/x.cur", "/nowhere/temp.ico", nullptr);
        QCOMPARE(hotspots.windowTitle(), QStringLiteral("Set Cursor Hotspots"));
        QStringList captions;
        // The labels are gathered by their text, so the check holds wherever they stand in the
        // dialog.
        for (QLabel* l : hotspots.findChildren<QLabel*>())
            captions << l->text();
        for (const char* text :
             {"X", "Y", "Click On Image To Set X,Y Hotspots", "Hotspot Test Area - Click & Drag"})
            QVERIFY2(captions.contains(text), text);
        QVERIFY(!hotspots.hotspot());
        QCOMPARE(hotspots.txtX->accessibleName(), QStringLiteral("Hotspot X"));
        QCOMPARE(hotspots.txtY->accessibleName(), QStringLiteral("Hotspot Y"));
        QVERIFY(!hotspots.picIco->accessibleName().isEmpty());
        QVERIFY(!hotspots.picTestArea->accessibleName().isEmpty());
        // A temporary icon that cannot be read: the dialog must not open.
        QVERIFY(!hotspots.ReadTempIcon());
    }

    void hotspotDialogShowsTheTemporaryIcon() {
        QImage picture = solidImage(32, 32, RGB(0, 0, 255));
        // One transparent pixel away from the edges. In the enlarged picture its middle is at (25,
        // 35), from 2 * 10 + 5 and 3 * 10 + 5.
        picture.setPixel(2, 3, toQRgb(TransparentKey));
        const QString temp = writeScratchFile("temp.ico", WriteIconFile(picture, 24));
        ScriptedDialogs dialogs;
        CursorHotspotDialog hotspots(dialogs, scratchFolder() + "/x.cur", temp, nullptr);
        QVERIFY(hotspots.ReadTempIcon());
        // Enlarged: cell (x, y) is view pixels 10x+1 .. 10x+9, the grid on the lines between.
        QCOMPARE(hotspots.picIco->size(), QSize(321, 321));
        // The middles of the first cell and the last, (0, 0) and (31, 31), show that the picture
        // fills the whole grid.
        QCOMPARE(hotspots.picIcoSurface.pixel(5, 5), RGB(0, 0, 255));
        QCOMPARE(hotspots.picIcoSurface.pixel(315, 315), RGB(0, 0, 255));
        QCOMPARE(hotspots.picIcoSurface.pixel(25, 35), White); // transparent shows white
        // The line between cells 0 and 1 on the top edge, so this is the colour of the grid and
        // not of the picture.
        QCOMPARE(hotspots.picIcoSurface.pixel(10, 0), RGB(64, 64, 0));
        // A temporary icon cut short.
        const QString cut = writeScratchFile("cut.ico", WriteIconFile(picture, 24).left(300));
        CursorHotspotDialog broken(dialogs, scratchFolder() + "/y.cur", cut, nullptr);
        // 300 bytes hold the headers but only part of the pixels. The failure comes back as a
        // result with a number, so the caller can decide not to open the dialog.
        QCOMPARE(broken.ReadTempIcon().error().number, 481);
    }

    // The note under the buttons shows whole, however many lines the desktop's font makes
    // of it, and no control covers another.
    void hotspotNoteShowsWhole() {
        ScriptedDialogs dialogs;
        CursorHotspotDialog hotspots(dialogs, scratchFolder() + "/n.cur",
                                     scratchFolder() + "/none.ico", nullptr);
        hotspots.show();
        // Sizes are final only once the window is on screen, so the geometry is read after this
        // wait.
        QVERIFY(QTest::qWaitForWindowExposed(&hotspots));
        const auto* note = hotspots.findChild<QLabel*>("lblNote");
        QVERIFY(note);
        // The note wraps, so the height it needs depends on its width. A fixed height that suits
        // one font could cut off its last line in another.
        QVERIFY(note->height() >= note->heightForWidth(note->width()));
        const QList<QWidget*> controls{hotspots.picIco,          hotspots.txtX,  hotspots.txtY,
                                       hotspots.picTestArea,     hotspots.cmdOK, hotspots.cmdCancel,
                                       const_cast<QLabel*>(note)};
        for (QWidget* w : controls) {
            // A control's geometry is relative to its parent, which is what lets it be compared
            // with the dialog's own rect.
            QVERIFY2(hotspots.rect().contains(w->geometry()), qPrintable(w->objectName()));
            // Every pair is tested, and a control is not compared with itself.
            for (QWidget* other : controls)
                QVERIFY(w == other || !w->geometry().intersects(other->geometry()));
        }
    }

    void cursorQuestionText() {
        MainWindowHarness h;
        MainWindow& f = h.start();
        h.dialogs.chooseFile(scratchFolder() + "/q.cur", 3);
        h.dialogs.answer(Answer::No);
        // Cancelled without trying OK, so no message about hotspots follows and the last thing
        // shown is still the question.
        whenModal<CursorHotspotDialog>(
            [](CursorHotspotDialog& d) { QTest::mouseClick(d.cmdCancel, Qt::LeftButton); });
        f.SaveAs();
        QCOMPARE(h.dialogs.shown.last().text,
                 QStringLiteral("Do you wish to save in Color to be used in creating an animated "
                                "(.ani) cursor file later?"));
        // Yes and No only: the question itself offers no way to cancel the save.
        QCOMPARE(h.dialogs.shown.last().buttons, Buttons::YesNo);
    }
};

TESSARY_TEST(SaveAsWindowTest)
#include "tst_save_as_window.moc"
