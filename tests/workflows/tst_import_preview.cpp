// The import window's arithmetic: letterbox examples, what each preview holds, the paste
// picture built from the non-transparent pixels, the scroll-bar rules and the band.
#include "platform/Color.h"
#include "platform/Surface.h"
#include "support/Fixtures.h"
#include "support/QImageAdapters.h"
#include "support/TestRegistry.h"
#include "workflows/ImportPreview.h"

#include <QTest>

using namespace tessary;
using tessary::test::coordinateImage;
using tessary::test::keyPixels;
using namespace tessary::importing;

namespace {

// Compared with what px returns, so it has to carry full alpha as well: a key with any other alpha
// would match no pixel.
const QRgb Key = toQRgb(TransparentKey);

// Forces alpha to opaque, so that images with and without an alpha channel compare by colour
// alone. A difference in alpha only therefore goes unnoticed here.
QRgb px(const QImage& image, int x, int y) {
    return image.pixel(x, y) | 0xFF000000;
}

} // namespace

// Qt Test runs a slot once for each row of the slot with the same name plus _data, so a new case
// is a new row. Columns are fetched by name and type, and both must match the _data slot.
class ImportPreviewTest : public QObject {
    Q_OBJECT

  private slots:
    // The longer side becomes 32 and the shorter is cut to whole pixels, then centred with the odd
    // pixel after it. 100 x 10 gives 32 * 10 / 100 = 3.2, so 3 high, at (32 - 3) / 2 = 14.
    void letterboxExamples_data() {
        QTest::addColumn<QSize>("area");
        QTest::addColumn<QRect>("target");
        QTest::newRow("300 x 100") << QSize(300, 100) << QRect(0, 11, 32, 10);
        QTest::newRow("100 x 300") << QSize(100, 300) << QRect(11, 0, 10, 32);
        QTest::newRow("100 x 10") << QSize(100, 10) << QRect(0, 14, 32, 3);
        QTest::newRow("20 x 10") << QSize(20, 10) << QRect(0, 8, 32, 16);
        QTest::newRow("10 x 20") << QSize(10, 20) << QRect(8, 0, 16, 32);
        QTest::newRow("square") << QSize(77, 77) << QRect(0, 0, 32, 32);
        QTest::newRow("small square enlarged") << QSize(2, 2) << QRect(0, 0, 32, 32);
        // 32 * 2 / 100 is 0.64, cut to 0: a box may have no width at all, and code that divides by
        // its size must expect that.
        QTest::newRow("sliver") << QSize(2, 100) << QRect(16, 0, 0, 32);
    }
    void letterboxExamples() {
        QFETCH(QSize, area);
        QFETCH(QRect, target);
        QCOMPARE(letterbox(area), target);
    }

    // The file-mode preview: the area scaled into its letterbox, the rest transparent.
    void ratioPreviewInFileMode_data() {
        QTest::addColumn<QRect>("area");
        QTest::newRow("300 x 100, reduced") << QRect(5, 9, 300, 100);
        QTest::newRow("10 x 20, enlarged") << QRect(40, 30, 10, 20);
        QTest::newRow("100 x 300, reduced") << QRect(0, 0, 100, 300);
    }
    // The expected box comes from letterbox() itself, so this checks the scaling and the border;
    // letterboxExamples holds the box to numbers worked out by hand.
    void ratioPreviewInFileMode() {
        QFETCH(QRect, area);
        const QImage source = coordinateImage(400, 400);
        const QImage preview = ratioPreviewFileMode(source, area);
        QCOMPARE(preview.size(), QSize(32, 32));
        const QRect box = letterbox(area.size());
        for (int y = 0; y < 32; ++y) {
            for (int x = 0; x < 32; ++x) {
                if (!box.contains(x, y)) {
                    QCOMPARE(px(preview, x, y), Key);
                    continue;
                }
                // Nearest pixel: the box's pixel i samples the area's pixel i * size / n.
                const int sx = area.x() + (x - box.x()) * area.width() / box.width();
                // Multiplying before dividing keeps the fraction: for 300 rows in 32, row 31
                // samples 31 * 300 / 32 = 290, where 31 * (300 / 32) would stop at 279.
                const int sy = area.y() + (y - box.y()) * area.height() / box.height();
                QCOMPARE(px(preview, x, y), px(source, sx, sy));
            }
        }
    }

    void ratioPreview300x100RowsByRow() {
        QImage source = filledImage(QSize(600, 200), RGB(200, 10, 10));
        const QImage preview = ratioPreviewFileMode(source, QRect(100, 50, 300, 100));
        for (int y = 0; y < 32; ++y) {
            // Written out rather than taken from letterbox(): 10 rows from 11 on end at row 20, so
            // an error in the box cannot hide in the expectation too.
            const bool shown = y >= 11 && y <= 20;
            for (int x = 0; x < 32; ++x)
                QCOMPARE(px(preview, x, y), shown ? toQRgb(RGB(200, 10, 10)) : Key);
        }
    }

    void fillHasNoTransparentBorder_data() {
        QTest::addColumn<QRect>("area");
        QTest::newRow("wide") << QRect(0, 0, 300, 100);
        QTest::newRow("tall") << QRect(10, 10, 5, 90);
        QTest::newRow("tiny") << QRect(3, 3, 2, 2);
        QTest::newRow("large") << QRect(0, 0, 400, 400);
    }
    // Unlike the letterbox, both axes are stretched to 32 on their own, whatever the area's shape.
    // For the 300 x 100 area the last pixel samples column 31 * 300 / 32 = 290 and row 31 * 100 /
    // 32 = 96.
    void fillHasNoTransparentBorder() {
        QFETCH(QRect, area);
        const QImage source = coordinateImage(400, 400);
        const QImage fill = fillPreview(source, area);
        QCOMPARE(fill.size(), QSize(32, 32));
        QCOMPARE(keyPixels(fill), 0);
        QCOMPARE(px(fill, 0, 0), px(source, area.x(), area.y()));
        QCOMPARE(px(fill, 31, 31),
                 px(source, area.x() + 31 * area.width() / 32, area.y() + 31 * area.height() / 32));
    }

    // Paste mode shows the area at its own size, and the pasted picture is that area.
    void pasteKeepsSmallAreaUpright() {
        const QImage source = coordinateImage(100, 80);
        const QRect area(30, 20, 20, 12);
        const QImage preview = ratioPreviewPasteMode(source, area);
        // The area covers 240 of the 1,024 pixels, which leaves 784 in the key colour.
        QCOMPARE(keyPixels(preview), 32 * 32 - 20 * 12);
        const QImage pasted = pastePicture(preview);
        QCOMPARE(pasted.size(), QSize(20, 12));
        // QImage finds images of different formats unequal, so both sides are brought to one
        // format first.
        QCOMPARE(pasted.convertToFormat(QImage::Format_RGB32),
                 source.copy(area).convertToFormat(QImage::Format_RGB32));
    }

    // The area is cut, not scaled: pixel 31, 31 is the source's 50 + 31, 60 + 31. Scaling 90 x 70
    // down to 32 x 32 would have sampled 137, 127 there.
    void pasteCutsLargeAreaToTopLeft() {
        const QImage source = coordinateImage(200, 200);
        const QImage pasted = pastePicture(ratioPreviewPasteMode(source, QRect(50, 60, 90, 70)));
        QCOMPARE(pasted.size(), QSize(32, 32));
        QCOMPARE(px(pasted, 0, 0), px(source, 50, 60));
        QCOMPARE(px(pasted, 31, 31), px(source, 81, 91));
    }

    // A transparent pixel in the area is dropped: the rest of its row moves one place left
    // and the row's last place keeps picCB's white.
    void pasteDropsKeyPixel() {
        QImage source = coordinateImage(60, 60);
        // In the area this is column 4 of row 3, away from the top row and the leftmost column
        // that set the size, so the picture stays 8 x 5.
        source.setPixel(14, 13, Key);
        const QRect area(10, 10, 8, 5);
        const QImage pasted = pastePicture(ratioPreviewPasteMode(source, area));
        QCOMPARE(pasted.size(), QSize(8, 5));
        for (int x = 0; x < 4; ++x)
            QCOMPARE(px(pasted, x, 3), px(source, 10 + x, 13));
        // From the gap on, the source column is one further right: x = 4 takes column 15, and x =
        // 6 takes 17, the area's last.
        for (int x = 4; x < 7; ++x)
            QCOMPARE(px(pasted, x, 3), px(source, 11 + x, 13));
        QCOMPARE(px(pasted, 7, 3), qRgb(255, 255, 255));
        QCOMPARE(px(pasted, 7, 2), px(source, 17, 12)); // other rows untouched
    }

    // Width from the topmost row with any colour, height from the leftmost such column.
    void pasteSizeFromFirstRowAndColumn() {
        QImage preview = filledImage(QSize(32, 32), TransparentKey);
        for (int x = 5; x < 12; ++x) // row 3: 7 pixels
            preview.setPixel(x, 3, qRgb(1, 2, 3));
        // Writes rows 4 to 30. This column is further left than row 3's pixels, so it sets the
        // height, while row 3, being higher up, still sets the width.
        for (int y = 3; y < 30; ++y) // column 2: 27 pixels, starting below row 3
            preview.setPixel(2, y + 1, qRgb(4, 5, 6));
        const QImage pasted = pastePicture(preview);
        QCOMPARE(pasted.size(), QSize(7, 27));
        // Pixels close up to the left but keep their row: row 3's first pixel goes from column 5
        // to 0 and stays at y = 3.
        QCOMPARE(px(pasted, 0, 3), qRgb(1, 2, 3));
        QCOMPARE(px(pasted, 0, 4), qRgb(4, 5, 6));
        QCOMPARE(px(pasted, 1, 4), qRgb(255, 255, 255));
        // With no coloured pixel there is no size to take, and the result is a null image, which
        // callers have to check for.
        QVERIFY(pastePicture(filledImage(QSize(32, 32), TransparentKey)).isNull());
    }

    void scrollBars_data() {
        QTest::addColumn<QSize>("picture");
        QTest::addColumn<bool>("horizontal");
        QTest::addColumn<bool>("vertical");
        QTest::addColumn<QRect>("viewport");
        // The view's inner size is 560 x 380; bars are 16 pixels thick.
        QTest::newRow("64 x 64: none") << QSize(64, 64) << false << false << QRect(0, 0, 560, 380);
        QTest::newRow("exactly the view: none")
            << QSize(560, 380) << false << false << QRect(0, 0, 560, 380);
        QTest::newRow("wide, short: horizontal only")
            << QSize(1000, 300) << true << false << QRect(0, 0, 560, 364);
        // The horizontal bar leaves 380 - 16 = 364 rows, fewer than 370, so one bar brings on the
        // other. Testing both axes against the full view only would miss this.
        QTest::newRow("wide, short until the bar: both")
            << QSize(1000, 370) << true << true << QRect(0, 0, 544, 364);
        QTest::newRow("tall, narrow: vertical only")
            << QSize(300, 1000) << false << true << QRect(0, 0, 544, 380);
        QTest::newRow("tall, narrow until the bar: both")
            << QSize(550, 1000) << true << true << QRect(0, 0, 544, 364);
        QTest::newRow("large: both") << QSize(6000, 4000) << true << true << QRect(0, 0, 544, 364);
    }
    void scrollBars() {
        QFETCH(QSize, picture);
        QFETCH(bool, horizontal);
        QFETCH(bool, vertical);
        QFETCH(QRect, viewport);
        const ScrollLayout l = layoutScroll(QSize(560, 380), picture, QSize(0, 0), 16, 16);
        QCOMPARE(l.horizontal, horizontal);
        QCOMPARE(l.vertical, vertical);
        QCOMPARE(l.viewport, viewport);
        // Bars lie just outside the viewport and end with it, so with both shown the 16 x 16
        // corner at 544, 364 belongs to neither.
        QCOMPARE(l.horizontalBar,
                 horizontal ? QRect(0, viewport.height(), viewport.width(), 16) : QRect());
        QCOMPARE(l.verticalBar,
                 vertical ? QRect(viewport.width(), 0, 16, viewport.height()) : QRect());
        // The range runs from 0 down to a negative end: 560 - 1000 = -440 for the 1000 x 300
        // picture. It is filled in even without a bar, where the end is zero or positive.
        QCOMPARE(l.hRange.max, viewport.width() - picture.width());
        QCOMPARE(l.vRange.max, viewport.height() - picture.height());
        QCOMPARE(l.hRange.min, 0);
        QCOMPARE(l.hRange.largeStep, viewport.width());
    }

    // A border around the viewport counts towards what the picture needs.
    void borderCounts() {
        // 556 alone would fit, but 556 + 6 = 562 exceeds 560. Downwards 306 still fits in the 364
        // rows left.
        const ScrollLayout l = layoutScroll(QSize(560, 380), QSize(556, 300), QSize(6, 6), 16, 16);
        QVERIFY(l.horizontal);
        QVERIFY(!l.vertical);
    }

    void smallStepIsAFifthRounded_data() {
        QTest::addColumn<int>("viewport");
        QTest::addColumn<int>("step");
        QTest::newRow("562 -> 112.4") << 562 << 112;
        QTest::newRow("563 -> 112.6") << 563 << 113;
        QTest::newRow("565 -> 113") << 565 << 113;
        QTest::newRow("3 -> 0.6") << 3 << 1;
        // The step has no lower limit of 1: a viewport of 2 gives a step of 0.
        QTest::newRow("2 -> 0.4") << 2 << 0;
    }
    void smallStepIsAFifthRounded() {
        QFETCH(int, viewport);
        QFETCH(int, step);
        // A height of 10 needs no vertical bar, so the viewport keeps the full width given and the
        // step depends on that alone.
        const ScrollLayout l = layoutScroll(QSize(viewport, 100), QSize(5000, 10), {}, 16, 16);
        QCOMPARE(l.hRange.smallStep, step);
    }

    // Beyond 16 bits one step covers several pixels, and the far end is still reachable.
    void hugePictureStaysIn16Bits() {
        const ScrollLayout l = layoutScroll(QSize(560, 380), QSize(100000, 900), {}, 16, 16);
        const BarRange& h = l.hRange;
        QVERIFY(h.unit > 1);
        QVERIFY(h.max >= -32768);
        // The end lies at 544 - 100000 = -99456, so a unit of at least 4 is needed to stay above
        // -32768. Overshooting the end is allowed, stopping short is not; the product is taken in
        // 64 bits.
        QVERIFY(qint64(h.max) * h.unit <= 544 - 100000);
        QVERIFY(h.largeStep <= 32767 && h.smallStep <= 32767);
        QCOMPARE(l.vRange.unit, 1);
    }

    void placing() {
        QCOMPARE(placePicture(QSize(560, 380), QSize(64, 64)), QPoint(248, 158));
        // An odd remainder is cut: (560 - 65) / 2 = 247.5 gives 247.
        QCOMPARE(placePicture(QSize(560, 380), QSize(65, 65)), QPoint(247, 157));
        QCOMPARE(placePicture(QSize(560, 380), QSize(600, 64)), QPoint(0, 0));
        // As soon as one side fills the view the picture goes to the top left on both axes, so the
        // 64 rows are not centred at 158.
        QCOMPARE(placePicture(QSize(560, 380), QSize(560, 64)), QPoint(0, 0));
    }

    void band() {
        // Either direction selects the same area.
        QCOMPARE(QRectF(bandRect({50, 40}, {10, 5})), QRectF(10, 5, 40, 35));
        QCOMPARE(QRectF(bandRect({10, 5}, {50, 40})), QRectF(10, 5, 40, 35));
        // The far limit is the size itself, not size - 1, so that a band can take in the last
        // column and row.
        QCOMPARE(QPointF(clampToLayer({-5, 300}, QSize(200, 100))), QPointF(0, 100));
        QCOMPARE(QPointF(clampToLayer({200, 0}, QSize(200, 100))), QPointF(200, 0));
        // Halves to even.
        QCOMPARE(clipRect(QRectF(0.5, 1.5, 2.5, 3.5)), QRect(0, 2, 2, 4));
        // Position and size are rounded separately, not the far edges: 9.5 and 10.5 both become
        // 10.
        QCOMPARE(clipRect(QRectF(2.4, 2.6, 9.5, 10.5)), QRect(2, 3, 10, 10));
        QVERIFY(isSelection(QRect(0, 0, 2, 2)));
        // Both sides must exceed 1 pixel, so a band one pixel wide is no selection however tall it
        // is.
        QVERIFY(!isSelection(QRect(0, 0, 1, 50)));
        QVERIFY(!isSelection(QRect(0, 0, 50, 0)));
    }
};

TESSARY_TEST(ImportPreviewTest)
#include "tst_import_preview.moc"
