// Drawing on the enlarged view with real mouse events at exact view coordinates.
#include "editing/ViewGeometry.h"
#include "support/MainWindowHarness.h"
#include "support/TestRegistry.h"
#include "windows/Artwork.h"

#include <QMenu>
#include <QtTest>

using namespace tessary;
using namespace tessary::test;

namespace {

// The tests expect the left button to paint Red and the right one Yellow without ever setting
// them, so these two must match the colours the window holds after start().
constexpr ColorRef Red = RGB(255, 0, 0), Yellow = RGB(255, 255, 0);

// The image pixels of one colour, as a set of points.
QSet<QPoint> pixelsOf(const Surface& s, ColorRef c) {
    // Comparing whole sets catches stray pixels as well as missing ones, whatever order they were
    // painted in. The match is exact, so a blended or slightly different shade is not counted.
    QSet<QPoint> points;
    for (int y = 0; y < s.height(); ++y)
        for (int x = 0; x < s.width(); ++x)
            if (s.pixel(x, y) == c) points.insert({x, y});
    return points;
}

// All four bounds are inclusive cell numbers. For 1, 3, 9, 8 the filled form has 9 * 6 = 54 points
// and the outline 26: two rows of 9 and two sides of 4 more.
QSet<QPoint> rectPoints(int left, int top, int right, int bottom, bool outlineOnly) {
    QSet<QPoint> points;
    for (int y = top; y <= bottom; ++y)
        for (int x = left; x <= right; ++x)
            if (!outlineOnly || x == left || x == right || y == top || y == bottom)
                points.insert({x, y});
    return points;
}

} // namespace

// Each test starts a window of its own, so none depends on what another drew. The tests rely on
// start() giving a 32 x 32 picture filled with TransparentKey and an undo list that already holds
// one snapshot; the expected undo counts include that one. A cell is 10 view units wide, with grid
// lines at the multiples of 10, so cell (x, y) has its centre at (10x + 5, 10y + 5).
class DrawingTest : public QObject {
    Q_OBJECT
  private slots:
    // Only a point strictly inside a cell paints it, the press as each move: not points
    // on grid lines (those at x 30 and y 40 lie over cells (3,2) and (4,4),
    // which no other point touches) or past the last cell.
    void pixelPaintStroke() {
        MainWindowHarness h;
        MainWindow& f = h.start();
        ExpandedView* v = named<ExpandedView>(f, "picContainer");
        press(v, 15, 27);
        for (QPointF p : {QPointF(10, 27), QPointF(15, 20), QPointF(30, 27), QPointF(45, 40),
                          QPointF(320, 5), QPointF(15, 27)})
            move(v, p.x(), p.y(), 1);
        release(v, 15, 27);
        QCOMPARE(pixelsOf(f.editor().doc().image, Red), QSet<QPoint>({{1, 2}}));
        // 1023 is the 32 * 32 = 1024 pixels less the painted one, so no pixel may have taken some
        // third colour either.
        QCOMPARE(pixelsOf(f.editor().doc().image, TransparentKey).size(), 1023);
        // The view is checked apart from the image: (35,25) and (45,45) are the centres of cells
        // (3,2) and (4,4).
        QCOMPARE(f.editor().view().surface.pixel(35, 25), TransparentKey);
        QCOMPARE(f.editor().view().surface.pixel(45, 45), TransparentKey);
        // Cell (1,2) fills view pixels 11 to 19 across and 21 to 29 down. Pixel 10 belongs to the
        // grid line, which has to survive the painting.
        for (int y = 21; y <= 29; ++y)
            for (int x = 11; x <= 19; ++x)
                QCOMPARE(f.editor().view().surface.pixel(x, y), Red);
        QCOMPARE(f.editor().view().surface.pixel(10, 25), StandardGrid);
        QCOMPARE(f.editor().history().undoCount(), 2); // one snapshot for the whole stroke
        QVERIFY(f.editor().doc().ImageModified);
        QVERIFY(named<QPushButton>(f, "cmdUndo")->isVisible());
    }

    // A press without a move paints its cell and is one step of the history; a click that
    // changes nothing (on a grid line, or a cell in the colour it has) adds no step.
    void pressWithoutMovePaints() {
        MainWindowHarness h;
        MainWindow& f = h.start();
        ExpandedView* v = named<ExpandedView>(f, "picContainer");
        press(v, 75, 35);
        QCOMPARE(pixelsOf(f.editor().doc().image, Red), QSet<QPoint>({{7, 3}}));
        QCOMPARE(f.editor().view().surface.pixel(75, 35), Red);
        QCOMPARE(f.editor().history().undoCount(), 1); // the snapshot comes at the release
        release(v, 75, 35);
        QCOMPARE(f.editor().history().undoCount(), 2);
        QVERIFY(named<QPushButton>(f, "cmdUndo")->isVisible());
        // x 80 is the grid line between cells (7,3) and (8,3), and (75,35) is the cell that is
        // already Red. Neither click changes a pixel, so the count stays at 2.
        for (QPointF p : {QPointF(80, 35), QPointF(75, 35)}) {
            press(v, p.x(), p.y());
            release(v, p.x(), p.y());
        }
        QCOMPARE(f.editor().history().undoCount(), 2);
        QCOMPARE(pixelsOf(f.editor().doc().image, Red).size(), 1);
        // The right button paints its own colour.
        press(v, 5, 5, 2);
        release(v, 5, 5, 2);
        QCOMPARE(f.editor().doc().image.pixel(0, 0), Yellow);
        QCOMPARE(f.editor().history().undoCount(), 3);
        // The undo list is start, left click, right click. One step back removes the Yellow cell
        // alone and leaves the Red one.
        f.editor().UndoStep();
        QCOMPARE(f.editor().doc().image.pixel(0, 0), TransparentKey);
        QCOMPARE(f.editor().doc().image.pixel(7, 3), Red);
    }

    // "held" is a mask of buttons: 1 left, 2 right, 4 middle, so 3 is left and right together. The
    // rows expect Red for the left button alone and Yellow for the other masks.
    void colourRule_data() {
        QTest::addColumn<int>("held");
        QTest::addColumn<bool>("eraser");
        QTest::addColumn<ColorRef>("expected");
        QTest::newRow("left") << 1 << false << Red;
        QTest::newRow("right") << 2 << false << Yellow;
        QTest::newRow("middle") << 4 << false << Yellow;
        QTest::newRow("left and right") << 3 << false << Yellow;
        QTest::newRow("eraser") << 1 << true << TransparentKey;
    }
    // The colour a move paints with; moves onto the left and top grid lines of cells (6,5)
    // and (5,6) leave them alone.
    void colourRule() {
        // Cell (5,5) starts Black as well, because on a blank picture the eraser row would pass
        // even if nothing were painted. The other two are the neighbours that a point on x 60 or y
        // 60 would hit if grid lines counted as part of a cell.
        QFETCH(int, held);
        QFETCH(bool, eraser);
        QFETCH(ColorRef, expected);
        MainWindowHarness h;
        MainWindow& f = h.start();
        for (QPoint cell : {QPoint(5, 5), QPoint(6, 5), QPoint(5, 6)})
            f.editor().mutableImage().setPixel(cell.x(), cell.y(), Black);
        if (eraser) named<QPushButton>(f, "cmdErase")->click();
        // A press comes from one button, while the moves carry the whole mask. For 3 the press is
        // the left button, 1, and paints Red; the last move, back inside the cell with 3, must
        // turn it Yellow. That move has to stay last in the list, as the two before it paint
        // nothing.
        press(named<ExpandedView>(f, "picContainer"), 55, 55, held & 1 ? 1 : held);
        for (QPointF p : {QPointF(60, 55), QPointF(55, 60), QPointF(55, 55)})
            move(named<ExpandedView>(f, "picContainer"), p.x(), p.y(), held);
        release(named<ExpandedView>(f, "picContainer"), 55, 55, held & 1 ? 1 : held);
        QCOMPARE(f.editor().doc().image.pixel(5, 5), expected);
        QCOMPARE(f.editor().doc().image.pixel(6, 5), Black);
        QCOMPARE(f.editor().doc().image.pixel(5, 6), Black);
    }

    void lines() {
        MainWindowHarness h;
        MainWindow& f = h.start();
        named<QPushButton>(f, "cmdLine")->click();
        // Both ends lie in cell (4,4), so the line shrinks to a single pixel instead of vanishing.
        drag(named<ExpandedView>(f, "picContainer"), {45, 45}, {48, 47});
        QCOMPARE(pixelsOf(f.editor().doc().image, Red), QSet<QPoint>({{4, 4}}));
        named<QPushButton>(f, "cmdLine")->click();
        drag(named<ExpandedView>(f, "picContainer"), {5, 5}, {315, 315}, 2);
        QVERIFY(pixelsOf(f.editor().doc().image, Yellow).contains({0, 0}));
        QVERIFY(pixelsOf(f.editor().doc().image, Yellow).contains({31, 31}));
        // The diagonal from cell (0,0) to (31,31) has exactly one pixel in each of the 32 columns.
        QCOMPARE(pixelsOf(f.editor().doc().image, Yellow).size(), 32);
        // Released outside the view: only the part inside the image is drawn.
        drag(named<ExpandedView>(f, "picContainer"), {5, 205}, {-100, 205});
        QVERIFY(pixelsOf(f.editor().doc().image, Red).contains({0, 20}));
        QVERIFY(!f.editor().view().Line2.visible);
        // The starting snapshot and one for each of the three lines, the one released outside the
        // view included.
        QCOMPARE(f.editor().history().undoCount(), 4);
    }

    void rectangles() {
        MainWindowHarness h;
        MainWindow& f = h.start();
        f.editor().mutableImage().setPixel(5, 5, Black);
        named<QPushButton>(f, "cmdRect")->click();
        // The drag runs leftwards and down, from cell (9,3) to cell (1,8), so the corners must be
        // put in order before drawing: columns 1 to 9, rows 3 to 8.
        drag(named<ExpandedView>(f, "picContainer"), {95, 35}, {12, 88});
        QCOMPARE(pixelsOf(f.editor().doc().image, Red), rectPoints(1, 3, 9, 8, true));
        // (5,5) lies inside the outline, so the unfilled rectangle must leave it Black. The filled
        // one below covers it, along with the Red outline.
        QCOMPARE(f.editor().doc().image.pixel(5, 5), Black);
        named<QPushButton>(f, "cmdFillBox")->click();
        drag(named<ExpandedView>(f, "picContainer"), {95, 35}, {12, 88}, 2);
        QCOMPARE(pixelsOf(f.editor().doc().image, Yellow), rectPoints(1, 3, 9, 8, false));
        QCOMPARE(pixelsOf(f.editor().doc().image, Yellow).size(), 54);
    }

    // The press is the centre, and each radius is half the dragged distance in cells: 215 - 155 =
    // 60 units is 6 cells, so rx is 3. A distance shorter than a cell counts as zero, as in the
    // flat row, where 158 - 155 = 3 gives ry 0.
    void ellipses_data() {
        QTest::addColumn<bool>("filled");
        QTest::addColumn<QPointF>("to");
        QTest::addColumn<double>("rx");
        QTest::addColumn<double>("ry");
        QTest::newRow("60 right 30 down") << false << QPointF(215, 185) << 3.0 << 1.5;
        QTest::newRow("30 right 60 down") << false << QPointF(185, 215) << 1.5 << 3.0;
        QTest::newRow("filled, up and left") << true << QPointF(95, 125) << 3.0 << 1.5;
        QTest::newRow("flat") << false << QPointF(215, 158) << 3.0 << 0.0;
    }
    void ellipses() {
        QFETCH(bool, filled);
        QFETCH(QPointF, to);
        QFETCH(double, rx);
        QFETCH(double, ry);
        MainWindowHarness h;
        MainWindow& f = h.start();
        (filled ? named<QPushButton>(f, "cmdFillCircleDraw")
                : named<QPushButton>(f, "cmdCircleDraw"))
            ->click();
        drag(named<ExpandedView>(f, "picContainer"), {155, 155}, to);
        // The expected picture is drawn by the same Surface::ellipse, so this checks the centre,
        // radii, colour and fill handed to it, not the exact pixels it chooses.
        Surface expected(32, 32, TransparentKey);
        expected.ellipse(QPointF(15, 15), rx, ry, Red, filled ? std::optional(Red) : std::nullopt);
        QCOMPARE(pixelsOf(f.editor().doc().image, Red), pixelsOf(expected, Red));
        // An outline leaves its centre blank, except when ry is 0: the ellipse is then a flat line
        // that runs through the centre.
        QVERIFY(f.editor().doc().image.pixel(15, 15) == (filled || ry == 0 ? Red : TransparentKey));
        QCOMPARE(f.editor().history().undoCount(), 2);
        QVERIFY(!f.editor().view().Shape1.visible);
    }

    void narrowEllipseDrawsNothing() {
        MainWindowHarness h;
        MainWindow& f = h.start();
        named<QPushButton>(f, "cmdCircleDraw")->click();
        // 164 - 155 = 9 units is less than a cell, so the width is zero although the pointer ends
        // in the next column. Zero width draws nothing, unlike the zero height of the flat ellipse
        // above.
        drag(named<ExpandedView>(f, "picContainer"), {155, 155}, {164, 300});
        QCOMPARE(pixelsOf(f.editor().doc().image, TransparentKey).size(), 1024);
        // No snapshot is taken, yet the document still counts as modified, and the drag must have
        // ended with its band hidden.
        QCOMPARE(f.editor().history().undoCount(), 1);
        QVERIFY(f.editor().doc().ImageModified);
        QVERIFY(!f.editor().view().Shape1.visible && !f.editor().drag().EllipseDragging);
    }

    // The rectangle band is drawn with square corners inside its bounds.
    void rectangleBandHasSquareCorners() {
        MainWindowHarness h;
        MainWindow& f = h.start();
        named<QPushButton>(f, "cmdRect")->click();
        press(named<ExpandedView>(f, "picContainer"), 50, 50, 2);
        move(named<ExpandedView>(f, "picContainer"), 120, 90, 2);
        // The grab has to come before the release, which ends the band. RGB32 pixels read back
        // with full alpha, so they compare directly with qRgb values.
        const QImage shown = named<ExpandedView>(f, "picContainer")
                                 ->grab()
                                 .toImage()
                                 .convertToFormat(QImage::Format_RGB32);
        const QRgb yellow = qRgb(255, 255, 0);
        // A band from (50,50) to (120,90) is 70 x 40, so its last column is 119 and its last row
        // 89. Rounded corners would leave these four pixels in another colour.
        for (QPoint corner : {QPoint(50, 50), QPoint(119, 50), QPoint(50, 89), QPoint(119, 89)})
            QCOMPARE(shown.pixel(corner), yellow);
        QVERIFY(shown.pixel(49, 49) != yellow);
        QVERIFY(shown.pixel(85, 70) != yellow); // the outline only
        release(named<ExpandedView>(f, "picContainer"), 120, 90, 2);
    }

    void rubberBandsLeaveTheViewAlone() {
        MainWindowHarness h;
        MainWindow& f = h.start();
        const QImage before = f.editor().view().surface.image();
        named<QPushButton>(f, "cmdFillBox")->click();
        press(named<ExpandedView>(f, "picContainer"), 50, 50);
        move(named<ExpandedView>(f, "picContainer"), 120, 90,
             2); // both buttons as the right one: RightColor
        QVERIFY(f.editor().view().Shape1.visible);
        QCOMPARE(f.editor().view().Shape1.bounds, QRectF(50, 50, 70, 40));
        QCOMPARE(f.editor().view().Shape1.colour, QColor(255, 255, 0));
        // The pointer is now above and left of the press at (50,50). The bounds are turned round
        // to keep a positive size: from (10,20), 40 wide and 30 high.
        move(named<ExpandedView>(f, "picContainer"), 10, 20, 1);
        QCOMPARE(f.editor().view().Shape1.bounds, QRectF(10, 20, 40, 30));
        QCOMPARE(f.editor().view().surface.image(), before);
        release(named<ExpandedView>(f, "picContainer"), 10, 20);
        named<QPushButton>(f, "cmdCircleDraw")->click();
        press(named<ExpandedView>(f, "picContainer"), 100, 100);
        move(named<ExpandedView>(f, "picContainer"), 160, 130, 1);
        // The ellipse band is centred on the press: 60 x 30 around (100,100) starts at (100 - 30,
        // 100 - 15) = (70,85).
        QCOMPARE(f.editor().view().Shape1.bounds, QRectF(70, 85, 60, 30));
        release(named<ExpandedView>(f, "picContainer"), 160, 130);
        named<QPushButton>(f, "cmdLine")->click();
        // The two releases above have drawn real shapes, so the line needs a fresh picture to
        // compare with.
        const QImage beforeLine = f.editor().view().surface.image();
        press(named<ExpandedView>(f, "picContainer"), 10, 10);
        move(named<ExpandedView>(f, "picContainer"), 400, -30, 1);
        // The band's end follows the pointer beyond the view and is not clipped to it.
        QCOMPARE(f.editor().view().Line2.to, QPointF(400, -30));
        QCOMPARE(f.editor().view().surface.image(), beforeLine);
        release(named<ExpandedView>(f, "picContainer"), 400, -30);
    }

    void floodFill() {
        MainWindowHarness h;
        MainWindow& f = h.start();
        // A diagonal wall: the fill must not leak through the corners.
        for (int i = 0; i < 32; ++i)
            f.editor().mutableImage().setPixel(i, i, Black);
        // Makes the wall a step of its own, so the undo list holds two snapshots before the first
        // fill.
        f.editor().RecordUndoState();
        named<QPushButton>(f, "cmdFlood")->click();
        press(named<ExpandedView>(f, "picContainer"), 205, 55); // cell (20, 5), above the diagonal
        release(named<ExpandedView>(f, "picContainer"), 205, 55);
        // Above the diagonal lie 31 + 30 + ... + 1 = 496 pixels. Cells that touch only at a corner
        // do not connect; otherwise the fill would reach (5,20) on the other side.
        QCOMPARE(pixelsOf(f.editor().doc().image, Red).size(), 31 * 32 / 2);
        QCOMPARE(f.editor().doc().image.pixel(5, 20), TransparentKey);
        QCOMPARE(f.editor().history().undoCount(), 3);
        // No release follows this press or the next, so the counts show that a fill records its
        // snapshot at the press, even when no pixel changes. Pixel painting differs: it records at
        // the release, and only after a change.
        press(named<ExpandedView>(f, "picContainer"), 205,
              55); // the same colour again: no change, one snapshot
        QCOMPARE(pixelsOf(f.editor().doc().image, Red).size(), 31 * 32 / 2);
        QCOMPARE(f.editor().history().undoCount(), 4);
        // 320 / 10 = 32 is one past the last column, 31. The image stays as it is, but a snapshot
        // is still added.
        press(named<ExpandedView>(f, "picContainer"), 320,
              55); // the last grid line: outside the image
        QCOMPARE(pixelsOf(f.editor().doc().image, Red).size(), 31 * 32 / 2);
        QCOMPARE(f.editor().history().undoCount(), 5);
    }

    void colourPick() {
        MainWindowHarness h;
        MainWindow& f = h.start();
        // With the eraser on beforehand, the check below can show that picking a colour also
        // switches it off and returns to pixel painting.
        named<QPushButton>(f, "cmdErase")->click();
        named<QPushButton>(f, "cmdPicker")->click();
        // The colour comes from the enlarged view, not from the image, which has no grid lines to
        // pick.
        press(named<ExpandedView>(f, "picContainer"), 30, 45); // a grid line
        QCOMPARE(f.editor().LeftColor(), StandardGrid);
        QVERIFY(!f.editor().tools().PickColorMode && !f.editor().tools().EraserMode &&
                f.editor().tools().PixelPaintMode);
        // Pixmaps have equal cache keys only when they share the same contents, so this relies on
        // art::pointer handing out the same pixmap for each call.
        QCOMPARE(named<ExpandedView>(f, "picContainer")->cursor().pixmap().cacheKey(),
                 art::pointer(art::Pointer::Pencil).pixmap().cacheKey());
        release(named<ExpandedView>(f, "picContainer"), 30, 45);
        drag(named<ExpandedView>(f, "picContainer"), {55, 55}, {55, 55});
        QCOMPARE(f.editor().doc().image.pixel(5, 5), StandardGrid); // paints the picked colour
        // Picking with the rectangle tool draws nothing on the release.
        named<QPushButton>(f, "cmdRect")->click();
        named<QPushButton>(f, "cmdPicker")->click();
        const int snapshots = int(f.editor().history().undoCount());
        drag(named<ExpandedView>(f, "picContainer"), {155, 155}, {200, 200}, 2);
        QCOMPARE(f.editor().RightColor(), TransparentKey);
        // The picked colour is TransparentKey, so a rectangle drawn by mistake on this blank area
        // would not show in the image. The unchanged snapshot count is what rules it out.
        QCOMPARE(f.editor().history().undoCount(), snapshots);
        QCOMPARE(pixelsOf(f.editor().doc().image, StandardGrid).size(), 1);
    }

    void undoRedoSequence() {
        MainWindowHarness h;
        MainWindow& f = h.start();
        ExpandedView* v = named<ExpandedView>(f, "picContainer");
        // A drag that ends where it began is a click. x 5, 15 and 25 are the centres of cells
        // (0,0), (1,0) and (2,0).
        auto paint = [&](double x) { drag(v, {x, 5}, {x, 5}); };
        paint(5);  // A
        paint(15); // B
        QCOMPARE(f.editor().history().undoCount(), 3);
        QVERIFY(named<QPushButton>(f, "cmdUndo")->isVisible() &&
                named<QPushButton>(f, "cmdRedo")->isHidden());
        QTest::mouseClick(named<QPushButton>(f, "cmdUndo"), Qt::LeftButton);
        QCOMPARE(pixelsOf(f.editor().doc().image, Red), QSet<QPoint>({{0, 0}}));
        QCOMPARE(f.editor().view().surface.pixel(15, 5), TransparentKey);
        QVERIFY(named<QPushButton>(f, "cmdUndo")->isVisible() &&
                named<QPushButton>(f, "cmdRedo")->isVisible());
        emit named<QMenu>(f, "MnuEdit")
            ->aboutToShow(); // the menu works out its entries as it opens
        QVERIFY(editEntry(f, 0)->isEnabled() && editEntry(f, 1)->isEnabled());
        // B is still on the redo list after C is painted, so the redo below has something to show.
        paint(25); // C: recording keeps the redo list
        QVERIFY(named<QPushButton>(f, "cmdRedo")->isVisible());
        QTest::mouseClick(named<QPushButton>(f, "cmdRedo"), Qt::LeftButton);
        QCOMPARE(f.editor().history().undoCount(), 4);
        // Redo shows B on top of C: the undo list is start, A, C, B.
        QCOMPARE(pixelsOf(f.editor().doc().image, Red), QSet<QPoint>({{0, 0}, {1, 0}}));
        // Index 2 counts from 0: start, A, C, B. C's pixel lives on in its own snapshot though the
        // current image, B's, lacks it. The alpha bits are added because the stored image reads
        // back as opaque.
        QCOMPARE(f.editor().history().undoAt(2).pixel(2, 0), toQRgb(Red) | 0xFF000000u);
        QVERIFY(named<QPushButton>(f, "cmdRedo")->isHidden());
        QVERIFY(f.editor().doc().ImageModified);
        // Undo all the way: the start image, undo hidden; stepping further does nothing.
        // The start image is the one the document began as, so it counts as unchanged.
        for (int i = 0; i < 5; ++i)
            f.editor().UndoStep();
        // With four snapshots, three steps reach the start image; the other two of the five must
        // leave it alone.
        QCOMPARE(pixelsOf(f.editor().doc().image, TransparentKey).size(), 1024);
        QVERIFY(named<QPushButton>(f, "cmdUndo")->isHidden());
        QVERIFY(!f.editor().doc().ImageModified);
        QVERIFY(f.editor().tools().PixelPaintMode);
    }

    void ctrlZRightAfterStartChangesNothing() {
        MainWindowHarness h;
        MainWindow& f = h.start();
        f.activateWindow();
        // Qt delivers a window's shortcuts only while that window is active, so without this wait
        // Ctrl+Z could be lost and the first checks would pass for the wrong reason.
        QVERIFY(QTest::qWaitForWindowActive(&f));
        QTest::keyClick(named<ExpandedView>(f, "picContainer"), Qt::Key_Z, Qt::ControlModifier);
        // The starting snapshot is the current image, not a step to take back, so it must neither
        // leave the undo list nor appear on the redo list.
        QCOMPARE(f.editor().history().undoCount(), 1);
        QCOMPARE(f.editor().history().redoCount(), 0);
        drag(named<ExpandedView>(f, "picContainer"), {5, 5}, {5, 5});
        QTest::keyClick(named<ExpandedView>(f, "picContainer"), Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(f.editor().doc().image.pixel(0, 0), TransparentKey);
        QCOMPARE(f.editor().history().redoCount(), 1);
    }
};

TESSARY_TEST(DrawingTest)
#include "tst_drawing.moc"
