// Pages of other sizes than 32: the view's zoom for each, every tool drawing in the same
// view units on a page of any size, stepping between pages, and one history for them all.
#include "editing/Transform.h"
#include "editing/ViewGeometry.h"
#include "support/EditorHarness.h"
#include "support/TestRegistry.h"

#include <QtTest>

using namespace tessary;
using namespace tessary::test;

namespace {

QImage blankPage(int side) {
    QImage page(side, side, QImage::Format_RGB32);
    page.fill(toQRgb(TransparentKey));
    return page;
}

std::vector<DocumentPage> pagesOfSides(std::initializer_list<int> sides) {
    std::vector<DocumentPage> pages;
    for (int side : sides)
        pages.push_back({QSize(side, side), blankPage(side), QString::number(side)});
    return pages;
}

int pixelsOf(const QImage& image, ColorRef colour) {
    int count = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            count += image.pixel(x, y) == (toQRgb(colour) | 0xFF000000u);
    return count;
}

// The view units of the middle of a cell.
double middleOf(int cell) {
    return 10.0 * cell + 5;
}

} // namespace

class PagesTest : public QObject {
    Q_OBJECT
  private slots:
    // A page of N <= 64 pixels fills the 321-pixel area with cells of floor(320 / N)
    // pixels, the grid centred; a pixel inside a cell is a point inside that cell.
    void zoomForEachSize_data() {
        QTest::addColumn<int>("side");
        QTest::addColumn<int>("cell");
        QTest::addColumn<int>("origin");
        QTest::newRow("16") << 16 << 20 << 0;
        QTest::newRow("24") << 24 << 13 << 4; // 313 pixels
        QTest::newRow("32") << 32 << 10 << 0;
        QTest::newRow("48") << 48 << 6 << 16; // 289 pixels
        QTest::newRow("64") << 64 << 5 << 0;
        QTest::newRow("256") << 256 << 1 << 32; // 257 pixels, no grid lines
    }
    void zoomForEachSize() {
        QFETCH(int, side);
        QFETCH(int, cell);
        QFETCH(int, origin);
        const PageZoom zoom(QSize(10 * side + 1, 10 * side + 1));
        QCOMPARE(zoom.cell(), cell);
        QCOMPARE(zoom.origin(), QPoint(origin, origin));
        QCOMPARE(zoom.isIdentity(), side == 32);
        for (int c : {0, side / 2, side - 1}) {
            // The pixel in the middle of cell c.
            const int pixel = origin + cell * c + cell / 2;
            const QPointF units = zoom.unitsAt(QPointF(pixel + 0.5, pixel + 0.5));
            QCOMPARE(CellOf(units.x()), c);
            QVERIFY2(units.x() > 10 * c && units.x() < 10 * c + 10,
                     qPrintable(QString::number(units.x())));
        }
    }

    // The tools on a page of each size, in the same view units: a line corner to corner,
    // a fill of the triangle above it, a flip. Expected counts by hand: N pixels on the
    // diagonal, N (N - 1) / 2 above it.
    void toolsOnEachPageSize_data() {
        QTest::addColumn<int>("side");
        for (int side : {16, 24, 48, 64, 256})
            QTest::addRow("%d", side) << side;
    }
    void toolsOnEachPageSize() {
        QFETCH(int, side);
        EditorHarness h;
        Editor& e = h.editor;
        e.setPages(pagesOfSides({side}), 0);
        QCOMPARE(e.doc().image.size(), QSize(side, side));
        QCOMPARE(e.view().surface.size(), QSize(10 * side + 1, 10 * side + 1));

        e.chooseTool(ToolButton::Line);
        e.MouseDown(1, 0, middleOf(0), middleOf(0));
        e.MouseUp(1, 0, middleOf(side - 1), middleOf(side - 1));
        QCOMPARE(pixelsOf(e.doc().image.image(), e.LeftColor()), side);
        QCOMPARE(e.doc().image.pixel(side - 1, side - 1), e.LeftColor());

        e.chooseTool(ToolButton::Flood);
        e.MouseDown(2, 0, middleOf(side - 1), middleOf(0));
        QCOMPARE(pixelsOf(e.doc().image.image(), e.RightColor()), side * (side - 1) / 2);

        ApplyTransform(e, Transform::FlipHorizontal);
        QCOMPARE(e.doc().image.pixel(side - 1, 0), e.LeftColor());
        QCOMPARE(e.doc().image.pixel(0, 0), e.RightColor());

        // The pencil paints the one cell under it, the last one too.
        e.chooseTool(ToolButton::Paint);
        e.setLeftColor(RGB(1, 2, 3));
        h.click(side - 1, side - 1);
        QCOMPARE(e.doc().image.pixel(side - 1, side - 1), RGB(1, 2, 3));
        // Every edit is one step back.
        for (int steps = 0; steps < 4; ++steps)
            e.UndoStep();
        QCOMPARE(pixelsOf(e.doc().image.image(), TransparentKey), side * side);
        QVERIFY(!e.history().canUndo());
    }

    // Ctrl+Page Down and Up step by size whatever the file's order; switching is no edit;
    // Undo and Redo go back through the edits of every page in order, showing each page.
    void pagesAndOneHistory() {
        EditorHarness h;
        Editor& e = h.editor;
        e.setPages(pagesOfSides({256, 16, 48, 32}), 3);
        QCOMPARE(e.shownPage(), 3);
        QVERIFY(!e.history().canUndo());
        QCOMPARE(e.neighbourPage(1), 2);  // 48
        QCOMPARE(e.neighbourPage(-1), 1); // 16
        e.showPage(0);
        QCOMPARE(e.neighbourPage(1), 0); // nothing larger than 256
        QVERIFY(!e.history().canUndo());
        QVERIFY(!e.doc().ImageModified);

        e.showPage(3);
        h.click(1, 1); // 32 page
        e.showPage(2);
        h.click(40, 40); // 48 page
        e.showPage(1);   // 16 page shown
        QCOMPARE(e.pageImage(2).pixel(40, 40) | 0xFF000000u, toQRgb(e.LeftColor()) | 0xFF000000u);

        e.UndoStep(); // the 48 page's cell, and that page shown
        QCOMPARE(e.shownPage(), 2);
        QCOMPARE(pixelsOf(e.doc().image.image(), TransparentKey), 48 * 48);
        QCOMPARE(e.pageImage(3).pixel(1, 1) | 0xFF000000u, toQRgb(e.LeftColor()) | 0xFF000000u);
        e.UndoStep(); // the 32 page's
        QCOMPARE(e.shownPage(), 3);
        QCOMPARE(e.doc().image.pixel(1, 1), TransparentKey);
        QVERIFY(!e.history().canUndo());
        e.RedoStep();
        QCOMPARE(e.shownPage(), 3);
        QCOMPARE(e.doc().image.pixel(1, 1), e.LeftColor());
        e.RedoStep();
        QCOMPARE(e.shownPage(), 2);
        QCOMPARE(e.doc().image.pixel(40, 40), e.LeftColor());

        // New: the design's one 32 x 32 image again.
        e.clearToNewImage();
        QCOMPARE(e.pageCount(), 1);
        QCOMPARE(e.doc().image.size(), QSize(32, 32));
        QCOMPARE(e.view().surface.size(), QSize(321, 321));
    }
};

TESSARY_TEST(PagesTest)
#include "tst_pages.moc"
