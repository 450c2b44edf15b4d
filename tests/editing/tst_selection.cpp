// The region tool, the commands on a selection, and the floating pasted block, on the
// editor model; the clipboard is a stand-in here (the real one is tested in the window).
#include "editing/Paste.h"
#include "editing/Selection.h"
#include "support/EditorHarness.h"
#include "support/Fixtures.h"
#include "support/TestRegistry.h"

#include <QtTest>

using namespace tessary;
using namespace tessary::test;

namespace {

// Drives the editor model with mouse events in view units, ten to a cell, and checks what each
// gesture leaves in the view, the image, the clipboard and the history. A drag with the region
// tool armed makes a selection; Cut, Copy or Delete uses it up and arms the tool again. Paste
// makes a block that floats in the view and is written to the image when a press on it is
// released. The editor tests build their own Selecting, so no state carries over between them.
constexpr QRgb Red = qRgb(255, 0, 0), Blue = qRgb(0, 0, 255);

struct Selecting : EditorHarness {
    Selecting() {
        // The expected images below are built from this same coordinateImage(32, 32), so both
        // sides have to change together.
        editor.setPicture(coordinateImage(32, 32));
        // Tests that compare the undo count with a fixed number (2 after a bare click, 3 after a
        // committed paste) count this snapshot.
        editor.RecordUndoState();
        editor.armRegion();
    }
    // Press, one move, release.
    void band(QPointF from, QPointF to) {
        // The move matters: a press and release without one brings up the hint instead of making a
        // selection.
        editor.MouseDown(1, 0, from.x(), from.y());
        editor.MouseMove(1, 0, to.x(), to.y());
        editor.MouseUp(1, 0, to.x(), to.y());
    }
    QRect selection() const {
        const RegionState& r = editor.region();
        // Both corners are cells inside the selection, as QRect's two-point constructor takes
        // them: SelLeft 3 and SelRight 7 give a width of 5.
        return QRect(QPoint(r.SelLeft, r.SelTop), QPoint(r.SelRight, r.SelBottom));
    }
};

} // namespace

class SelectionTest : public QObject {
    Q_OBJECT
  private slots:
    // Where the band goes, by the pointer's quadrant, clamped to the view.
    void rubberBand_data() {
        // rubberBand fetches these columns by name and type, so a change here has to be made there
        // as well.
        QTest::addColumn<QPointF>("from");
        QTest::addColumn<QPointF>("to");
        QTest::addColumn<QRect>("dragging"); // shRect while the band is dragged
        QTest::addColumn<QRect>("cells");    // the selection
        // The band covers whole cells at both ends: 35 and 75 lie in columns 3 and 7, so x runs
        // from 30 to 80 and the selection is 5 cells wide.
        QTest::newRow("down and right")
            << QPointF(35, 45) << QPointF(75, 85) << QRect(30, 40, 50, 50) << QRect(3, 4, 5, 5);
        // The pressed cell stays in the band when the pointer goes backwards: columns 5 and 2 give
        // 2 to 5, so x runs from 20 to 60.
        QTest::newRow("up and left")
            << QPointF(55, 55) << QPointF(25, 35) << QRect(20, 30, 40, 30) << QRect(2, 3, 4, 3);
        QTest::newRow("up and right")
            << QPointF(55, 55) << QPointF(85, 25) << QRect(50, 20, 40, 40) << QRect(5, 2, 4, 4);
        QTest::newRow("down and left")
            << QPointF(55, 55) << QPointF(25, 85) << QRect(20, 50, 40, 40) << QRect(2, 5, 4, 4);
        // The pointer is clamped to cell (31, 31), so columns 29 to 31 and rows 30 to 31 are
        // selected, and the band ends at 320, not 400 or 500.
        QTest::newRow("beyond the bottom right") << QPointF(295, 305) << QPointF(400, 500)
                                                 << QRect(290, 300, 30, 20) << QRect(29, 30, 3, 2);
        QTest::newRow("beyond the top left")
            << QPointF(15, 25) << QPointF(-40, -40) << QRect(0, 0, 20, 30) << QRect(0, 0, 2, 3);
    }
    void rubberBand() {
        QFETCH(QPointF, from);
        QFETCH(QPointF, to);
        QFETCH(QRect, dragging);
        QFETCH(QRect, cells);
        Selecting s;
        Editor& e = s.editor;
        e.MouseDown(1, 0, from.x(), from.y());
        QVERIFY(!e.view().shRect.visible); // hidden until the first move
        e.MouseMove(1, 0, to.x(), to.y());
        QVERIFY(e.view().shRect.visible);
        QCOMPARE(e.view().shRect.bounds, dragging);
        e.MouseUp(1, 0, to.x(), to.y());
        QCOMPARE(s.selection(), cells);
        // On release the frame grows by one view pixel on each side, so (30, 40, 50, 50) becomes
        // (29, 39, 52, 52). picMove keeps the corner of the band as it was dragged.
        QCOMPARE(e.view().shRect.bounds, dragging.adjusted(-1, -1, 1, 1));
        QVERIFY(e.view().picMove.visible);
        QCOMPARE(e.view().picMove.topLeft, dragging.topLeft());
        // The selection is held at two scales: picMove has the enlarged view, 50 x 50 in the first
        // row, and clipped has the image's own pixels, 5 x 5.
        QCOMPARE(e.view().picMove.picture, e.view().surface.image().copy(dragging));
        QCOMPARE(e.region().clipped, coordinateImage(32, 32).copy(cells));
        // A finished selection disarms the tool but stays in region mode, so both flags are needed
        // to tell "selected" from "ready to drag".
        QVERIFY(!e.tools().RegionArmed && e.tools().RegionMode);
        QVERIFY(s.listener.blinking);
        QVERIFY(s.dialogs.shown.isEmpty());
    }

    // With no move between press and release no selection is made: the hint is shown, the tool
    // stays armed for another try and no snapshot is added.
    void clickWithoutMovingShowsTheHint() {
        Selecting s;
        Editor& e = s.editor;
        e.MouseDown(1, 0, 35, 45);
        e.MouseUp(1, 0, 35, 45);
        QCOMPARE(s.dialogs.texts(),
                 QStringList{"Select Area using Click and Drag. After Area is selected, right "
                             "click in selection for clipboard functions or use Edit Menu."});
        QCOMPARE(s.dialogs.shown[0].title, QStringLiteral("Tessary"));
        QVERIFY(e.tools().RegionMode && e.tools().RegionArmed && !e.tools().RegionDragging);
        QVERIFY(!e.view().picMove.visible);
        QCOMPARE(e.history().undoCount(), 2);
    }

    // The selection covers 30 to 80 by 40 to 90 in the view, so (200, 200) is outside it and (50,
    // 60) inside. None of the presses may move the frame, and a left press inside only shows a
    // message.
    void pressesOnAndOffTheSelection() {
        Selecting s;
        Editor& e = s.editor;
        s.band({35, 45}, {75, 85});
        const QRect frame = e.view().shRect.bounds;
        const QImage image = e.doc().image.image();
        s.band({200, 200}, {250, 250}); // outside: nothing happens
        QCOMPARE(e.view().shRect.bounds, frame);
        QCOMPARE(e.doc().image.image(), image);
        e.MouseDown(2, 0, 50, 60); // right on the selection: the pop-up menu
        QCOMPARE(s.listener.menus, QList<QPointF>{QPointF(50, 60)});
        e.MouseDown(1, 0, 50, 60);
        QCOMPARE(s.dialogs.texts(),
                 QStringList{"Right click for PopUp menu or use Edit on Menubar."});
        QCOMPARE(e.view().shRect.bounds, frame);
    }

    // Cut, Copy and Delete: the clipboard, the image, the flag and the history.
    void commands() {
        for (const char* command : {"cut", "copy", "delete"}) {
            Selecting s;
            Editor& e = s.editor;
            // Clears the modified flag first, so that its value at the end comes from the command
            // alone.
            e.markSaved();
            s.band({35, 45}, {75, 85});
            // Counted after the band is drawn, so the difference of one below belongs to the
            // command and not to the selecting.
            const qsizetype snapshots = e.history().undoCount();
            const QString name = QString::fromLatin1(command);
            if (name == "cut") CutSelection(e);
            if (name == "copy") CopySelection(e);
            if (name == "delete") DeleteSelection(e);

            QImage expected = coordinateImage(32, 32);
            if (name != "copy") {
                // Rows 4 to 8 and columns 3 to 7 are the cells of the band above; Cut and Delete
                // leave them in the key colour.
                for (int y = 4; y <= 8; ++y)
                    for (int x = 3; x <= 7; ++x)
                        expected.setPixel(x, y, toQRgb(TransparentKey));
            }
            QCOMPARE(e.doc().image.image(), expected);
            QCOMPARE(e.view().surface.pixel(35, 45), fromQRgb(expected.pixel(3, 4)));
            // Delete must not touch the clipboard, which is still a null image in this fresh
            // fixture.
            QCOMPARE(s.clipboard.picture,
                     name == "delete" ? QImage() : coordinateImage(32, 32).copy(3, 4, 5, 5));
            QCOMPARE(e.history().undoCount(), snapshots + 1); // Copy too, with nothing changed
            QCOMPARE(e.doc().ImageModified, name != "copy");
            // Back to the armed region tool.
            QVERIFY(e.tools().RegionMode && e.tools().RegionArmed);
            QVERIFY(!e.view().shRect.visible && !e.view().picMove.visible);
        }
    }

    void editMenuRules() {
        Selecting s;
        Editor& e = s.editor;
        // Inside the class this slot's own name hides the free function, so the calls need the
        // tessary:: prefix.
        EditMenuRules rules = tessary::editMenuRules(e);
        QVERIFY(!rules.selection && !rules.clipboard);
        s.band({35, 45}, {75, 85});
        QVERIFY(tessary::editMenuRules(e).selection);
        CopySelection(e);
        rules = tessary::editMenuRules(e);
        // Copy ends the selection, so the selection rule is off again although the clipboard rule
        // is now on.
        QVERIFY(!rules.selection && rules.clipboard && rules.undo);
        EmptyClipboard(e);
        QVERIFY(!tessary::editMenuRules(e).clipboard);
    }

    // While a pasted block floats, the earlier selection is out of sight: Cut, Copy and
    // Delete do nothing to it (Deselect still drops the block).
    void floatingBlockHidesTheEarlierSelection() {
        Selecting s;
        Editor& e = s.editor;
        s.band({35, 45}, {75, 85});
        CopySelection(e);
        PasteSelection(e);
        QVERIFY(e.tools().FloatingSelection && e.view().shRect.visible);
        const EditMenuRules rules = tessary::editMenuRules(e);
        QVERIFY(!rules.selection && rules.frame);
        // Paste sets the modified flag itself, so it is cleared here, after the paste; otherwise
        // the last check could not show that the three commands left it alone.
        e.markSaved();
        const qsizetype snapshots = e.history().undoCount();
        CutSelection(e);
        DeleteSelection(e);
        CopySelection(e);
        // The block is still only in the view, so the image has to equal the starting picture.
        QCOMPARE(e.doc().image.image(), coordinateImage(32, 32));
        QCOMPARE(e.history().undoCount(), snapshots);
        QVERIFY(!e.doc().ImageModified && e.tools().FloatingSelection);
    }

    // Copy, then Paste: the block floats at the top left, its key pixels see-through.
    void copyPasteCommit() {
        Selecting s;
        Editor& e = s.editor;
        QImage block = filledImage(QSize(3, 2), fromQRgb(Blue));
        block.setPixel(1, 0, toQRgb(TransparentKey));
        s.clipboard.picture = block;
        e.markSaved();
        PasteSelection(e);
        QVERIFY(e.doc().ImageModified && e.tools().FloatingSelection);
        // The frame is four view pixels larger than the block's cells each way: 3 x 2 cells give
        // 10 * 3 + 4 = 34 by 10 * 2 + 4 = 24.
        QCOMPARE(e.view().shRect.bounds, QRect(0, 0, 34, 24));
        QVERIFY(e.view().shRect.visible && s.listener.blinking);
        // The view: blue squares (grid lines included), the key cell shows the image.
        QCOMPARE(e.view().surface.pixel(0, 0), fromQRgb(Blue));
        QCOMPARE(e.view().surface.pixel(25, 15), fromQRgb(Blue));
        // (15, 5) is the middle of cell (1, 0), the block's one key pixel.
        QCOMPARE(e.view().surface.pixel(15, 5), fromQRgb(coordinateImage(32, 32).pixel(1, 0)));
        QCOMPARE(e.doc().image.image(), coordinateImage(32, 32)); // nothing in the image yet

        // Press and release without moving: committed where it floats.
        e.MouseDown(1, 0, 12, 12);
        // The release commits the block: five of its six pixels are written, cell (1, 0) keeps the
        // image's colour, and one snapshot is added, from 2 to 3.
        e.MouseUp(1, 0, 12, 12);
        QImage expected = coordinateImage(32, 32);
        for (QPoint p : {QPoint(0, 0), QPoint(2, 0), QPoint(0, 1), QPoint(1, 1), QPoint(2, 1)})
            expected.setPixel(p, Blue);
        QCOMPARE(e.doc().image.image(), expected);
        QVERIFY(!e.tools().FloatingSelection && !e.tools().SelectionDragging);
        QVERIFY(e.tools().RegionMode && e.tools().RegionArmed);
        QCOMPARE(e.history().undoCount(), 3);
    }

    // Another program's picture with transparency: its see-through pixels stay
    // see-through, its half-transparent edge keeps its own colour.
    void pastedTransparencyIsTheKey() {
        Selecting s;
        Editor& e = s.editor;
        QImage block(3, 1, QImage::Format_ARGB32);
        block.setPixel(0, 0, qRgba(0, 0, 0, 0));
        block.setPixel(1, 0, qRgba(200, 10, 10, 160));
        block.setPixel(2, 0, qRgba(0, 0, 255, 255));
        s.clipboard.picture = block;
        PasteSelection(e);
        e.MouseDown(1, 0, 12, 12);
        e.MouseUp(1, 0, 12, 12);
        // Cell (0, 0) is left as it was, because alpha 0 counts as the key. Alpha 160 is written
        // as the plain colour (200, 10, 10), not blended with the picture.
        QImage expected = coordinateImage(32, 32);
        expected.setPixel(1, 0, qRgb(200, 10, 10));
        expected.setPixel(2, 0, qRgb(0, 0, 255));
        QCOMPARE(e.doc().image.image(), expected);
    }

    // Dragging by whole cells: where the block lands.
    void dragLandsOnWholeCells_data() {
        QTest::addColumn<QPointF>("from");
        QTest::addColumn<QPointF>("to");
        QTest::addColumn<QPoint>("cell");
        QTest::newRow("no move") << QPointF(25, 25) << QPointF(25, 25) << QPoint(0, 0);
        // The block starts at cell (0, 0), so the cell it lands on is the pointer's travel in
        // tens: 50 and 30 view units give (5, 3).
        QTest::newRow("(25,25) to (75,55)") << QPointF(25, 25) << QPointF(75, 55) << QPoint(5, 3);
        // The travel is rounded, not cut off or counted in cells crossed: 58 and 38 give (6, 4),
        // although the pointer goes only from cell 2 to cells 7 and 5.
        QTest::newRow("(21,21) to (79,59)") << QPointF(21, 21) << QPointF(79, 59) << QPoint(6, 4);
        QTest::newRow("partly outside") << QPointF(5, 5) << QPointF(315, 315) << QPoint(31, 31);
        QTest::newRow("partly past the top left")
            << QPointF(25, 25) << QPointF(10, 10) << QPoint(-1, -1);
    }
    void dragLandsOnWholeCells() {
        QFETCH(QPointF, from);
        QFETCH(QPointF, to);
        QFETCH(QPoint, cell);
        Selecting s;
        Editor& e = s.editor;
        s.clipboard.picture = filledImage(QSize(2, 2), fromQRgb(Red));
        PasteSelection(e);
        e.MouseDown(1, 0, from.x(), from.y());
        e.MouseMove(1, 0, to.x(), to.y());
        // Without a change of position there is no block under way to look at, and only the
        // landing is checked.
        if (from != to) {
            QVERIFY(!e.view().shRect.visible && !s.listener.blinking); // hidden once dragged
            // The block's first cell that lies in the view.
            const QPoint shown(std::max(cell.x(), 0), std::max(cell.y(), 0));
            // For a block at (-1, -1) the cell looked at is (0, 0), the only one of its four
            // inside the view. Cell (15, 15), checked next, is not covered in any row, so it must
            // still show the image.
            QCOMPARE(e.view().surface.pixel(10 * shown.x() + 5, 10 * shown.y() + 5), fromQRgb(Red));
            QCOMPARE(e.view().surface.pixel(155, 155),
                     fromQRgb(coordinateImage(32, 32).pixel(15, 15)));
            // The cell the block left shows the image again.
            if (cell.x() > 1 || cell.y() > 1)
                QCOMPARE(e.view().surface.pixel(5, 5),
                         fromQRgb(coordinateImage(32, 32).pixel(0, 0)));
        }
        e.MouseUp(1, 0, to.x(), to.y());
        QImage expected = coordinateImage(32, 32);
        // Clips the 2 x 2 block to the image: at (31, 31) and at (-1, -1) a single pixel is
        // written.
        for (int y = std::max(0, cell.y()); y < cell.y() + 2 && y < 32; ++y)
            for (int x = std::max(0, cell.x()); x < cell.x() + 2 && x < 32; ++x)
                expected.setPixel(x, y, Red);
        QCOMPARE(e.doc().image.image(), expected);
    }

    // A 40 x 20 picture goes to the import callback and the area it returns is what floats; 32 x
    // 32 still fits and floats directly, without a call.
    void largeBitmapGoesThroughTheImportWindow() {
        for (QSize size : {QSize(40, 20), QSize(32, 32)}) {
            Selecting s;
            Editor& e = s.editor;
            s.clipboard.picture = filledImage(size, fromQRgb(Red));
            QList<QSize> imports;
            // The callback returns a value, so it can't use QVERIFY, which leaves with a plain
            // return. It gathers results in these flags, which stay true when it is not called.
            bool waited = true, pressIgnored = true;
            e.setImportForPaste([&](const QImage& picture) {
                imports << picture.size();
                waited = waited && e.region().pasteWaitsForImport;
                e.MouseDown(1, 0, 100, 100); // presses wait meanwhile
                pressIgnored = pressIgnored && !e.tools().SelectionDragging;
                return std::optional(filledImage(QSize(20, 10), fromQRgb(Blue))); // the area
            });
            // The callback runs during this call, so its by-reference captures are still alive and
            // its results can be checked straight after.
            PasteSelection(e);
            QVERIFY(waited && pressIgnored);
            if (size == QSize(40, 20)) {
                QCOMPARE(imports, QList<QSize>{QSize(40, 20)});
                QCOMPARE(e.view().shRect.bounds, QRect(0, 0, 204, 104));
            } else {
                QVERIFY(imports.isEmpty());
                QCOMPARE(e.view().shRect.bounds, QRect(0, 0, 324, 324));
            }
            QVERIFY(e.tools().FloatingSelection);
        }
    }

    // Choosing another tool throws the floating block away without committing it: the view shows
    // the picture again and the image never had the block.
    void toolResetDropsTheBlock() {
        Selecting s;
        Editor& e = s.editor;
        s.clipboard.picture = filledImage(QSize(2, 2), fromQRgb(Red));
        PasteSelection(e);
        e.chooseTool(ToolButton::Paint);
        QVERIFY(!e.tools().FloatingSelection && !e.view().shRect.visible);
        QCOMPARE(e.view().surface.pixel(5, 5), fromQRgb(coordinateImage(32, 32).pixel(0, 0)));
        QCOMPARE(e.doc().image.image(), coordinateImage(32, 32));
    }

    // A key pixel gives white in the mask and black in the sprite; another pixel gives black in
    // the mask and its own colour in the sprite. ANDing the mask onto a background and then ORing
    // the sprite would keep the background under the key and show the block elsewhere.
    void blockPicturesTable() {
        QImage block(2, 1, QImage::Format_RGB32);
        block.setPixel(0, 0, toQRgb(TransparentKey));
        block.setPixel(1, 0, Red);
        const BlockPictures p = blockPictures(block);
        QCOMPARE(p.mask.pixel(0, 0), qRgb(255, 255, 255));
        QCOMPARE(p.sprite.pixel(0, 0), qRgb(0, 0, 0));
        QCOMPARE(p.mask.pixel(1, 0), qRgb(0, 0, 0));
        QCOMPARE(p.sprite.pixel(1, 0), Red);
    }
};

// The include below is needed because the Q_OBJECT class is defined in a .cpp file, so moc's
// output has to be compiled with it.
TESSARY_TEST(SelectionTest)
#include "tst_selection.moc"
