// The drawing surface: the pixels each operation touches, checked on small surfaces drawn
// as text pictures, and against slow references where a fast algorithm is used.
#include "platform/ByteStream.h"
#include "platform/QtConversions.h"
#include "platform/Surface.h"
#include "support/Palettes.h"
#include "support/QImageAdapters.h"
#include "support/TestRegistry.h"

#include <QRandomGenerator>
#include <QTest>
#include <algorithm>
#include <cmath>
#include <deque>

using namespace tessary;

namespace {

// Checks every drawing operation pixel by pixel on surfaces small enough to write out as text,
// where each character stands for one exact colour. Most tests follow one path: build a surface,
// run a single operation, turn the result back into text and compare it with the expected picture.
// Fast code for fills and palette matching is compared with a slow, plain search on random
// pictures from fixed seeds, so a failure repeats. Lines and ellipses are also tested by rules
// that must hold for every size in a range. The helpers rely on Surface's own setPixel and pixel,
// so a fault there shows up in many tests at once.
constexpr ColorRef Red = RGB(255, 0, 0);
constexpr ColorRef Green = RGB(0, 255, 0);
constexpr ColorRef Blue = RGB(0, 0, 255);

// Text pictures: one string per row, one character per pixel.
const QHash<QChar, ColorRef>& artColours() {
    // The table is read both ways, character to colour when building and colour to character when
    // printing, so each colour may appear only once. The key colour and its near neighbour differ
    // by one in each channel (197 and 196), which makes them a test of exact matching.
    static const QHash<QChar, ColorRef> colours = {
        {'.', TransparentKey}, {'#', Red},   {'o', Blue}, {'n', NearTransparentKey},
        {'g', Green},          {'k', Black}, {'w', White}};
    return colours;
}

// The first row sets the width, so rows should be equally long: a shorter one leaves key-coloured
// pixels at its end, and what sticks out of a longer one is dropped by setPixel. A character
// missing from the table silently becomes the default colour value.
Surface fromArt(const QStringList& art) {
    Surface s(art.isEmpty() ? 0 : int(art.first().size()), int(art.size()), TransparentKey);
    for (int y = 0; y < art.size(); ++y)
        for (int x = 0; x < art[y].size(); ++x)
            s.setPixel(x, y, artColours().value(art[y][x]));
    return s;
}

// A colour outside the table prints as a question mark, so a blended or slightly wrong pixel
// cannot pass for a listed one. Rows are joined by line breaks, in the same form that joined()
// gives the expected picture.
QString toArt(const Surface& s) {
    QStringList rows;
    for (int y = 0; y < s.height(); ++y) {
        QString row;
        for (int x = 0; x < s.width(); ++x)
            row += artColours().key(s.pixel(x, y), '?');
        rows << row;
    }
    return rows.join('\n');
}

QString joined(const QStringList& art) {
    return art.join('\n');
}

QStringList blankArt(int width, int height) {
    return QStringList(height, QString(width, '.'));
}

// Points come out row by row from the top left. That fixed order lets two results be compared
// directly as lists.
QList<QPoint> pixelsOf(const Surface& s, ColorRef colour) {
    QList<QPoint> out;
    for (int y = 0; y < s.height(); ++y)
        for (int x = 0; x < s.width(); ++x)
            if (s.pixel(x, y) == colour) out << QPoint(x, y);
    return out;
}

// Each point counts as a 1 x 1 rectangle, so a single pixel has width 1. Uniting with the null
// starting rectangle gives the other operand, and an empty list returns the null rectangle.
QRect boundsOf(const QList<QPoint>& points) {
    QRect r;
    for (const QPoint& p : points)
        r |= QRect(p, QSize(1, 1));
    return r;
}

// One random number is drawn per pixel in row order, so the same seed, size and colour list give
// the same picture. The list must not be empty, since bounded() needs a range to draw from.
QImage randomImage(QRandomGenerator& rng, QSize size, const QList<ColorRef>& colours) {
    QImage image = filledImage(size, Black);
    for (int y = 0; y < size.height(); ++y)
        for (int x = 0; x < size.width(); ++x)
            image.setPixel(x, y, toQRgb(colours[int(rng.bounded(int(colours.size())))]));
    return image;
}

// Flood fill as the definition says it: a breadth-first walk over 4-neighbours.
QImage referenceFill(QImage image, QPoint start, ColorRef fill) {
    if (!image.valid(start)) return image;
    const QRgb target = image.pixel(start), with = toQRgb(fill);
    // Needed for termination as well as speed: if old and new colour were equal, recoloured pixels
    // would still match the target and be queued again without end.
    if (target == with) return image;
    std::deque<QPoint> queue{start};
    image.setPixel(start, with);
    while (!queue.empty()) {
        const QPoint p = queue.front();
        queue.pop_front();
        for (QPoint d : {QPoint(1, 0), QPoint(-1, 0), QPoint(0, 1), QPoint(0, -1)}) {
            const QPoint q = p + d;
            if (image.valid(q) && image.pixel(q) == target) {
                // A pixel is recoloured when it is queued, not when it is taken out. It then no
                // longer matches the target, so it enters the queue once at most.
                image.setPixel(q, with);
                queue.push_back(q);
            }
        }
    }
    return image;
}

// Reads one palette index from bottom-up rows with the leftmost pixel in the highest bits. At
// depth 4, x = 1 starts at bit 4 of byte 0, is shifted by 8 - 4 - 4 = 0 and masked with 15, giving
// the low half. At depth 1, x = 9 is byte 1 shifted by 6. It works for depths 1, 4 and 8, where a
// pixel lies within one byte.
int paletteIndexAt(const ReadOut& out, int stride, int height, int depth, int x, int y) {
    const std::uint8_t* row = out.bits.data() + (height - 1 - y) * stride;
    const int bitPos = x * depth;
    return (row[bitPos / 8] >> (8 - depth - bitPos % 8)) & ((1 << depth) - 1);
}

// Where the colour is in the palette; -1 when it is not.
int paletteIndexOf(const std::vector<Argb>& palette, QRgb colour) {
    const auto at = std::ranges::find(palette, colour);
    return at == palette.end() ? -1 : int(at - palette.begin());
}

quint32 le32(const QByteArray& b, int at) {
    return ByteReader(b).u32(at);
}

} // namespace

class SurfaceTest : public QObject {
    Q_OBJECT

  private slots:
    // A picture with alpha becomes plain pixels: below half opaque the key colour, from
    // half up its own colour, never blended with what lies behind.
    void keyedBitmapThresholdsAlpha_data() {
        QTest::addColumn<QRgb>("pixel"); // ARGB, unpremultiplied
        QTest::addColumn<QRgb>("expected");
        // QImage reports pixels of a 32-bit RGB picture with the alpha byte set to FF, so the key
        // needs that byte too before it can be compared.
        const QRgb key = toQRgb(TransparentKey) | 0xFF000000;
        QTest::newRow("transparent black") << qRgba(0, 0, 0, 0) << key;
        QTest::newRow("transparent red") << qRgba(255, 0, 0, 0) << key;
        // 127 and 128 sit on either side of the threshold, so moving it by one step in either
        // direction breaks one of these two rows.
        QTest::newRow("alpha 127") << qRgba(10, 200, 30, 127) << key;
        QTest::newRow("alpha 128") << qRgba(10, 200, 30, 128) << qRgb(10, 200, 30);
        QTest::newRow("alpha 200") << qRgba(250, 2, 90, 200) << qRgb(250, 2, 90);
        QTest::newRow("opaque") << qRgb(1, 2, 3) << qRgb(1, 2, 3);
    }
    void keyedBitmapThresholdsAlpha() {
        QFETCH(QRgb, pixel);
        QFETCH(QRgb, expected);
        QImage picture(2, 1, QImage::Format_ARGB32);
        picture.setPixel(0, 0, pixel);
        // The second pixel is opaque and must come through exactly in both formats, which shows
        // that handling the first one does not spill over to its neighbour.
        picture.setPixel(1, 0, qRgb(7, 7, 7));
        for (QImage::Format format : {QImage::Format_ARGB32, QImage::Format_ARGB32_Premultiplied}) {
            const QImage keyed = keyedBitmap(picture.convertToFormat(format), TransparentKey);
            QCOMPARE(keyed.format(), QImage::Format_RGB32);
            // Premultiplied storage rounds a half-transparent colour by a step or two.
            const QRgb got = keyed.pixel(0, 0);
            // With alpha 128 a green of 200 is stored premultiplied as 100 and comes back as about
            // 199. The tolerance of 2 covers this rounding, yet it is far too small to let a
            // colour blended with the background pass.
            QVERIFY2(qAbs(qRed(got) - qRed(expected)) <= 2 &&
                         qAbs(qGreen(got) - qGreen(expected)) <= 2 &&
                         qAbs(qBlue(got) - qBlue(expected)) <= 2,
                     qPrintable(QString::number(got, 16)));
            QCOMPARE(keyed.pixel(1, 0), qRgb(7, 7, 7));
        }
        // A surface shows such a picture the same way over its own background.
        Surface surface(2, 1, RGB(0, 0, 255));
        surface.setPicture(picture);
        // Pixels below the threshold must show the surface's blue and not the key colour, so the
        // expected value is swapped in that case. The picture is passed here in its
        // unpremultiplied format, so the match is exact.
        QCOMPARE(toQRgb(surface.pixel(0, 0)) | 0xFF000000,
                 expected == (toQRgb(TransparentKey) | 0xFF000000) ? qRgb(0, 0, 255) : expected);
    }

    // The end point is left out: (1,1) to (5,1) draws columns 1 to 4. The same line drawn
    // backwards therefore covers columns 5 to 2, and swapping the ends changes the picture.
    void line_data() {
        QTest::addColumn<QPoint>("from");
        QTest::addColumn<QPoint>("to");
        QTest::addColumn<QStringList>("expected");
        QStringList none = blankArt(6, 5);
        QTest::newRow("horizontal")
            << QPoint(1, 1) << QPoint(5, 1)
            << QStringList{"......", ".####.", "......", "......", "......"};
        QTest::newRow("horizontal backwards")
            << QPoint(5, 1) << QPoint(1, 1)
            << QStringList{"......", "..####", "......", "......", "......"};
        QTest::newRow("vertical") << QPoint(2, 0) << QPoint(2, 4)
                                  << QStringList{"..#...", "..#...", "..#...", "..#...", "......"};
        QTest::newRow("diagonal") << QPoint(0, 0) << QPoint(4, 4)
                                  << QStringList{"#.....", ".#....", "..#...", "...#..", "......"};
        QTest::newRow("diagonal up and left")
            << QPoint(5, 4) << QPoint(1, 0)
            << QStringList{"......", "..#...", "...#..", "....#.", ".....#"};
        // Six steps along x with y growing by a third each time: the ideal heights 0, 0.33, 0.67,
        // 1, 1.33 and 1.67 round to 0, 0, 1, 1, 1 and 2.
        QTest::newRow("shallow") << QPoint(0, 0) << QPoint(6, 2)
                                 << QStringList{"##....", "..###.", ".....#", "......", "......"};
        QTest::newRow("steep") << QPoint(0, 0) << QPoint(2, 5)
                               << QStringList{"#.....", "#.....", ".#....", ".#....", "..#..."};
        QTest::newRow("same point draws nothing") << QPoint(3, 2) << QPoint(3, 2) << none;
        // The line runs over columns -3 to 2, and the three that fall on the surface are drawn.
        // Clipping drops pixels but must not move the others.
        QTest::newRow("clipped at the left edge")
            << QPoint(-3, 2) << QPoint(3, 2)
            << QStringList{"......", "......", "###...", "......", "......"};
        QTest::newRow("entirely outside") << QPoint(-5, -1) << QPoint(9, -1) << none;
    }
    void line() {
        QFETCH(QPoint, from);
        QFETCH(QPoint, to);
        QFETCH(QStringList, expected);
        Surface s(6, 5, TransparentKey);
        s.line(from, to, Red);
        QCOMPARE(toArt(s), joined(expected));
    }

    // Every line, whatever its slope or direction: one pixel per step along the longer
    // axis, the start drawn and the end left out, each pixel at most half a pixel from
    // the ideal line.
    void lineFollowsTheIdealLine() {
        // The four loops cover every pair of points on a 7 x 7 grid, 2401 lines in all, with a new
        // surface for each.
        for (int x1 = 0; x1 < 7; ++x1)
            for (int y1 = 0; y1 < 7; ++y1)
                for (int x2 = 0; x2 < 7; ++x2)
                    for (int y2 = 0; y2 < 7; ++y2) {
                        const QPoint a(x1, y1), b(x2, y2);
                        Surface s(7, 7, TransparentKey);
                        s.line(a, b, Red);
                        const QList<QPoint> drawn = pixelsOf(s, Red);
                        const int dx = x2 - x1, dy = y2 - y1;
                        const int steps = std::max(std::abs(dx), std::abs(dy));
                        const auto where =
                            QStringLiteral("line (%1,%2)-(%3,%4)").arg(x1).arg(y1).arg(x2).arg(y2);
                        QVERIFY2(drawn.size() == steps, qPrintable(where));
                        // Equal end points have no direction, and the distance formula below would
                        // divide by zero.
                        if (steps == 0) continue;
                        QVERIFY2(drawn.contains(a), qPrintable(where));
                        QVERIFY2(!drawn.contains(b), qPrintable(where));
                        for (const QPoint& p : drawn) {
                            // Distance along the minor axis from the ideal line.
                            const double off =
                                std::abs(dx) >= std::abs(dy)
                                    ? std::abs(y1 + double(dy) * (p.x() - x1) / dx - p.y())
                                    : std::abs(x1 + double(dx) * (p.y() - y1) / dy - p.x());
                            QVERIFY2(off <= 0.5 + 1e-9, qPrintable(where));
                        }
                    }
    }

    void box_data() {
        QTest::addColumn<QPoint>("a");
        QTest::addColumn<QPoint>("b");
        QTest::addColumn<bool>("filled");
        QTest::addColumn<QStringList>("expected");
        const QStringList outline{"......", ".####.", ".#..#.", ".####.", "......"};
        const QStringList filled{"......", ".####.", ".####.", ".####.", "......"};
        // The same box is given by each of its four corners as the starting point, so box and
        // filledBox have to sort the coordinates themselves. Unlike a line, a box includes both of
        // its corners: (1,1) to (4,3) is four wide and three high.
        const QList<std::pair<QPoint, QPoint>> orders = {{QPoint(1, 1), QPoint(4, 3)},
                                                         {QPoint(4, 3), QPoint(1, 1)},
                                                         {QPoint(4, 1), QPoint(1, 3)},
                                                         {QPoint(1, 3), QPoint(4, 1)}};
        for (const auto& [a, b] : orders) {
            const QByteArray name = QStringLiteral("(%1,%2)-(%3,%4)")
                                        .arg(a.x())
                                        .arg(a.y())
                                        .arg(b.x())
                                        .arg(b.y())
                                        .toLatin1();
            QTest::newRow("outline " + name) << a << b << false << outline;
            QTest::newRow("filled " + name) << a << b << true << filled;
        }
        const QStringList dot{"......", "......", "..#...", "......", "......"};
        QTest::newRow("outline of one point") << QPoint(2, 2) << QPoint(2, 2) << false << dot;
        QTest::newRow("filled one point") << QPoint(2, 2) << QPoint(2, 2) << true << dot;
        QTest::newRow("outline one row high")
            << QPoint(1, 2) << QPoint(4, 2) << false
            << QStringList{"......", "......", ".####.", "......", "......"};
        // The top and left sides lie off the surface, so only the right and bottom sides show.
        // Clipping the rectangle before drawing the outline would wrongly add lines along the
        // surface's edge.
        QTest::newRow("outline clipped")
            << QPoint(-2, -2) << QPoint(3, 2) << false
            << QStringList{"...#..", "...#..", "####..", "......", "......"};
        QTest::newRow("filled clipped")
            << QPoint(4, 3) << QPoint(9, 9) << true
            << QStringList{"......", "......", "......", "....##", "....##"};
    }
    void box() {
        QFETCH(QPoint, a);
        QFETCH(QPoint, b);
        QFETCH(bool, filled);
        QFETCH(QStringList, expected);
        Surface s(6, 5, TransparentKey);
        if (filled)
            s.filledBox(a, b, Red);
        else
            s.box(a, b, Red);
        QCOMPARE(toArt(s), joined(expected));
    }

    // A box at one point with a wide pen: the palette swatches are drawn this way.
    void boxAtPoint_data() {
        // The square starts half the pen width, rounded down, before the point. For width 3 at
        // (5,7) that is 5 - 1 = 4 and 7 - 1 = 6, and for width 16 at (16,16) it is 8, covering 8
        // to 23. At (0,0) the square starts at -8, and only the 8 x 8 quarter on the surface is
        // left.
        QTest::addColumn<QPoint>("point");
        QTest::addColumn<int>("penWidth");
        QTest::addColumn<QRect>("expected");
        QTest::newRow("16 at (16,16)") << QPoint(16, 16) << 16 << QRect(8, 8, 16, 16);
        QTest::newRow("16 at the first swatch centre")
            << QPoint(10, 10) << 16 << QRect(2, 2, 16, 16);
        QTest::newRow("width 1") << QPoint(5, 7) << 1 << QRect(5, 7, 1, 1);
        QTest::newRow("width 3") << QPoint(5, 7) << 3 << QRect(4, 6, 3, 3);
        QTest::newRow("16 at the corner, clipped") << QPoint(0, 0) << 16 << QRect(0, 0, 8, 8);
    }
    void boxAtPoint() {
        QFETCH(QPoint, point);
        QFETCH(int, penWidth);
        QFETCH(QRect, expected);
        Surface s(32, 32, TransparentKey);
        s.boxAtPoint(point, penWidth, Red);
        const QList<QPoint> drawn = pixelsOf(s, Red);
        // The bounds fix position and size, and the pixel count then proves that the square is
        // solid. Either check alone would let some wrong shapes through.
        QCOMPARE(boundsOf(drawn), expected);
        QCOMPARE(drawn.size(), expected.width() * expected.height());
    }

    // The centre is the middle of a cell, so a semi-axis of 2.5 reaches two whole cells to each
    // side and gives five across, while 3 reaches into a third cell and gives seven. An axis of
    // zero collapses the shape to a line one pixel thick.
    void ellipse_data() {
        QTest::addColumn<double>("rx");
        QTest::addColumn<double>("ry");
        QTest::addColumn<QStringList>("expected"); // '#' outline, 'o' inside
        // 9 x 7 surface, centre (4,3).
        QTest::newRow("zero axes: one pixel")
            << 0.0 << 0.0 << QStringList{".........", ".........", ".........", "....#....",
                                         ".........", ".........", "........."};
        QTest::newRow("2.5 x 0: a line five wide")
            << 2.5 << 0.0 << QStringList{".........", ".........", ".........", "..#####..",
                                         ".........", ".........", "........."};
        QTest::newRow("0 x 1.5: a line three high")
            << 0.0 << 1.5 << QStringList{".........", ".........", "....#....", "....#....",
                                         "....#....", ".........", "........."};
        // Corners are left out, as pixel-art editors draw small ellipses.
        QTest::newRow("2.5 x 1.5: five by three")
            << 2.5 << 1.5 << QStringList{".........", ".........", "...###...", "..#ooo#..",
                                         "...###...", ".........", "........."};
        QTest::newRow("3 x 1.5: seven by three")
            << 3.0 << 1.5 << QStringList{".........", ".........", "..#####..", ".#ooooo#.",
                                         "..#####..", ".........", "........."};
        QTest::newRow("1.5 x 3: three by seven")
            << 1.5 << 3.0 << QStringList{"....#....", "...#o#...", "...#o#...", "...#o#...",
                                         "...#o#...", "...#o#...", "....#...."};
        QTest::newRow("1 x 1: a ring of four")
            << 1.0 << 1.0 << QStringList{".........", ".........", "....#....", "...#o#...",
                                         "....#....", ".........", "........."};
        QTest::newRow("2 x 2: a circle five wide")
            << 2.0 << 2.0 << QStringList{".........", "...###...", "..#ooo#..", "..#ooo#..",
                                         "..#ooo#..", "...###...", "........."};
        QTest::newRow("3 x 3: a circle seven wide")
            << 3.0 << 3.0 << QStringList{"...###...", "..#ooo#..", ".#ooooo#.", ".#ooooo#.",
                                         ".#ooooo#.", "..#ooo#..", "...###..."};
    }
    void ellipse() {
        QFETCH(double, rx);
        QFETCH(double, ry);
        QFETCH(QStringList, expected);
        Surface filled(9, 7, TransparentKey);
        filled.ellipse(QPointF(4, 3), rx, ry, Red, Blue);
        QCOMPARE(toArt(filled), joined(expected));

        // Drawn again without a fill colour: the outline must be the same and the inside must keep
        // the background, so the expected picture has its inside characters blanked.
        Surface outline(9, 7, TransparentKey);
        outline.ellipse(QPointF(4, 3), rx, ry, Red);
        QCOMPARE(toArt(outline), joined(expected).replace('o', '.'));
    }

    // For every size the tools can ask for: the ellipse covers the cells its preview
    // covered (semi-axis r reaches r cells from the middle of the centre cell), it is
    // mirror-symmetric, its outline closes it against a 4-connected fill, and filling
    // inside the outline gives the filled ellipse.
    void ellipseProperties_data() {
        QTest::addColumn<double>("rx");
        QTest::addColumn<double>("ry");
        const QList<double> radii = {0, 0.5, 1, 1.5, 2, 2.5, 3, 4.5, 7, 15.5};
        // Ten radii on each axis give 100 rows, including flat, single-point and very elongated
        // shapes.
        for (double rx : radii)
            for (double ry : radii)
                QTest::addRow("%g x %g", rx, ry) << rx << ry;
    }
    void ellipseProperties() {
        QFETCH(double, rx);
        QFETCH(double, ry);
        const QPoint c(20, 20);
        // With the centre at 20 on a 41-wide surface there are 20 cells on each side. The largest
        // radius reaches 15, so no shape here is clipped and (0,0) stays outside every one.
        Surface outline(41, 41, TransparentKey);
        outline.ellipse(c, rx, ry, Red);
        Surface filled(41, 41, TransparentKey);
        filled.ellipse(c, rx, ry, Red, Blue);

        // The number of cells covered on each side of the centre cell: 0.5 gives 0, 1 gives 1, 2.5
        // gives 2 and 15.5 gives 15. The full extent is twice that plus the centre cell.
        auto reach = [](double r) { return r < 0.5 ? 0 : int(std::ceil(r - 0.5)); };
        const QRect expectedBounds(c.x() - reach(rx), c.y() - reach(ry), 2 * reach(rx) + 1,
                                   2 * reach(ry) + 1);
        QCOMPARE(boundsOf(pixelsOf(outline, Red)), expectedBounds);

        for (int y = 0; y < 41; ++y)
            for (int x = 0; x < 41; ++x) {
                // The mirror of column x about the centre column 20 is 40 - x, and rows work the
                // same way.
                QCOMPARE(filled.pixel(x, y), filled.pixel(40 - x, y));
                QCOMPARE(filled.pixel(x, y), filled.pixel(x, 40 - y));
            }
        // The outline pixels are the same with and without the fill.
        QCOMPARE(pixelsOf(filled, Red), pixelsOf(outline, Red));

        Surface inside = outline;
        // Very thin ellipses have outline on the centre itself and no inside to fill. Starting the
        // fill there would recolour the outline and spoil the comparison.
        if (inside.pixel(c.x(), c.y()) == TransparentKey) inside.floodFill(c, Blue);
        QCOMPARE(toArt(inside), toArt(filled));
        // Filling from outside does not leak in.
        Surface outside = outline;
        outside.floodFill(QPoint(0, 0), Green);
        // Whatever is still key-coloured after filling from the corner was shielded by the
        // outline. It must be exactly the set of pixels the filled ellipse paints blue.
        QCOMPARE(pixelsOf(outside, TransparentKey), pixelsOf(filled, Blue));
    }

    // Every size the tools can ask for (1 to 32 cells each way): the outline is one pixel
    // thin and closed (each pixel touches exactly two others), leaves the bounding box's
    // corners out, has a pixel in every row and column it spans, and keeps within a pixel
    // of the ideal curve through the extreme pixels' centres.
    void ellipseIsPixelArt() {
        const QPoint c(20, 20);
        for (int w = 1; w <= 32; ++w) {
            for (int h = 1; h <= 32; ++h) {
                // Sizes are counted in cells, so the semi-axes go up in halves. The largest, 16,
                // reaches 16 cells from the centre and still fits on the surface.
                const double rx = w / 2.0, ry = h / 2.0;
                Surface outline(41, 41, TransparentKey);
                outline.ellipse(c, rx, ry, Red);
                const QList<QPoint> found = pixelsOf(outline, Red);
                const QSet<QPoint> pixels(found.cbegin(), found.cend());
                const QRect bounds = boundsOf(found);
                const QString size = QStringLiteral("%1 x %2 cells").arg(w).arg(h);
                if (bounds.width() >= 3 && bounds.height() >= 3) {
                    for (QPoint corner : {bounds.topLeft(), bounds.topRight(), bounds.bottomLeft(),
                                          bounds.bottomRight()})
                        QVERIFY2(!pixels.contains(corner), qPrintable(size));
                }
                // Three pixels across leave no room for a thin ring at the tips.
                if (bounds.width() >= 5 && bounds.height() >= 5) {
                    for (QPoint p : pixels) {
                        int neighbours = 0;
                        // All eight surrounding pixels are counted, diagonals included. Exactly
                        // two neighbours means a single thin ring: one would be a loose end, and
                        // three would be a thick spot or a branch.
                        for (int dy = -1; dy <= 1; ++dy)
                            for (int dx = -1; dx <= 1; ++dx)
                                neighbours += (dx || dy) && pixels.contains(p + QPoint(dx, dy));
                        QVERIFY2(
                            neighbours == 2,
                            qPrintable(
                                size +
                                QStringLiteral(" at %1,%2").arg(p.x() - c.x()).arg(p.y() - c.y())));
                        const double x = p.x() - c.x(), y = p.y() - c.y();
                        // The axes are rounded down to the centres of the outermost pixels, so 2.5
                        // becomes 2 and 3 stays 3.
                        const double a = std::floor(rx), b = std::floor(ry);
                        const double f = (x / a) * (x / a) + (y / b) * (y / b) - 1;
                        const double grad = 2 * std::hypot(x / (a * a), y / (b * b));
                        // The ellipse equation's value divided by the length of its gradient
                        // approximates the distance to the curve. With both axes 2, the pixel at
                        // (1,2) gives 0.25 / 1.118, about 0.22 of a pixel. An exact distance would
                        // need a root search.
                        QVERIFY2(std::abs(f) / grad < 1.0, qPrintable(size));
                    }
                }
                // A column without a pixel would be a gap in the curve. This check and the one for
                // rows also apply to sizes too small for the neighbour count.
                for (int x = bounds.left(); x <= bounds.right(); ++x) {
                    bool any = false;
                    for (int y = bounds.top(); y <= bounds.bottom(); ++y)
                        any |= pixels.contains({x, y});
                    QVERIFY2(any, qPrintable(size));
                }
                for (int y = bounds.top(); y <= bounds.bottom(); ++y) {
                    bool any = false;
                    for (int x = bounds.left(); x <= bounds.right(); ++x)
                        any |= pixels.contains({x, y});
                    QVERIFY2(any, qPrintable(size));
                }
            }
        }
    }

    void floodFill_data() {
        QTest::addColumn<QStringList>("before");
        QTest::addColumn<QPoint>("start");
        QTest::addColumn<QChar>("with");
        QTest::addColumn<QStringList>("expected");
        // The fill moves only sideways, up and down. The wall's pixels touch just at their
        // corners, so an 8-way fill would slip between them.
        QTest::newRow("a diagonal wall does not leak through its corners")
            << QStringList{"..#..", ".#...", "#....", "....."} << QPoint(0, 0) << QChar('o')
            << QStringList{"oo#..", "o#...", "#....", "....."};
        // The wall is the near colour, one step from the key in each channel. Any tolerance in the
        // colour comparison would let the fill run through it.
        QTest::newRow("only the exact start colour, not the near colour")
            << QStringList{"..n..", "..n..", "nnn..", "....."} << QPoint(4, 0) << QChar('o')
            << QStringList{"..noo", "..noo", "nnnoo", "ooooo"};
        // From the start at the top the fill must go down the channels, along the bottom and back
        // up into the others. A scan that works in one vertical direction only would miss some of
        // them.
        QTest::newRow("around bends, back up and down")
            << QStringList{".......", ".#.#.#.", ".#.#.#.", ".###.#.", "#....#."} << QPoint(2, 0)
            << QChar('o') << QStringList{"ooooooo", "o#o#o#o", "o#o#o#o", "o###o#o", "#oooo#o"};
        QTest::newRow("a walled notch stays separate")
            << QStringList{".#####.", ".#.#.#.", ".#.#.#.", ".#####.", "......."} << QPoint(2, 1)
            << QChar('o') << QStringList{".#####.", ".#o#.#.", ".#o#.#.", ".#####.", "......."};
        // The drawn shape itself is the area here. The separate pixel of the same colour at the
        // bottom left is not connected and keeps its colour.
        QTest::newRow("fills a wall colour when started on it")
            << QStringList{"..#..", ".###.", "..#..", "#...."} << QPoint(2, 1) << QChar('g')
            << QStringList{"..g..", ".ggg.", "..g..", "#...."};
        QTest::newRow("filling with the same colour changes nothing")
            << QStringList{"..#..", ".....", "....."} << QPoint(0, 0) << QChar('.')
            << QStringList{"..#..", ".....", "....."};
        QTest::newRow("start left of the surface does nothing")
            << QStringList{".....", "....."} << QPoint(-1, 0) << QChar('o')
            << QStringList{".....", "....."};
        // With a width of 5 the last column is 4, so x = 5 is the first one outside, where an
        // off-by-one bounds check would fail.
        QTest::newRow("start on the far edge does nothing")
            << QStringList{".....", "....."} << QPoint(5, 1) << QChar('o')
            << QStringList{".....", "....."};
        QTest::newRow("start below does nothing") << QStringList{".....", "....."} << QPoint(0, 2)
                                                  << QChar('o') << QStringList{".....", "....."};
    }
    void floodFill() {
        QFETCH(QStringList, before);
        QFETCH(QPoint, start);
        QFETCH(QChar, with);
        QFETCH(QStringList, expected);
        Surface s = fromArt(before);
        s.floodFill(start, artColours().value(with));
        QCOMPARE(toArt(s), joined(expected));
    }

    // The scan-line fill against a plain breadth-first walk on random pictures.
    void floodFillMatchesReference() {
        QRandomGenerator rng(1234);
        for (int round = 0; round < 300; ++round) {
            const QSize size(1 + rng.bounded(24), 1 + rng.bounded(24));
            // Odd rounds use two colours, which tends to give larger, winding areas, and even
            // rounds use three, which breaks them up. White, the fill colour, is in neither list,
            // so each fill has something to change.
            const QList<ColorRef> colours =
                round % 2 ? QList<ColorRef>{Red, Blue} : QList<ColorRef>{Red, Blue, Green};
            Surface s(size.width(), size.height(), Black);
            s.setPicture(randomImage(rng, size, colours));
            const QPoint start(rng.bounded(size.width()), rng.bounded(size.height()));
            // The reference has to be taken before the surface is filled. It works on its own copy
            // of the image, so the surface is still untouched for the call that follows.
            const QImage expected = referenceFill(s.image(), start, White);
            s.floodFill(start, White);
            QVERIFY2(s.image() == expected, qPrintable(QString("round %1").arg(round)));
        }
    }

    void copyRasterOps_data() {
        QTest::addColumn<int>("op");
        QTest::addColumn<ColorRef>("dst");
        QTest::addColumn<ColorRef>("src");
        QTest::addColumn<ColorRef>("expected");
        const ColorRef d = RGB(0xF0, 0x0F, 0xAA), s = RGB(0x3C, 0xFF, 0x55);
        QTest::newRow("copy") << int(RasterOp::Copy) << d << s << s;
        // Channel by channel: F0 and 3C give 30, 0F and FF give 0F, AA and 55 give 00. The Or row
        // below uses the same operands and gives FC, FF and FF.
        QTest::newRow("and") << int(RasterOp::And) << d << s << RGB(0x30, 0x0F, 0x00);
        QTest::newRow("or") << int(RasterOp::Or) << d << s << RGB(0xFC, 0xFF, 0xFF);
        // The neutral values matter for drawing with a mask: under And white leaves the target
        // alone and black clears it, and under Or black leaves it alone and a cleared target takes
        // the source as it is.
        QTest::newRow("and with white keeps") << int(RasterOp::And) << d << White << d;
        QTest::newRow("and with black clears") << int(RasterOp::And) << d << Black << Black;
        QTest::newRow("or with black keeps") << int(RasterOp::Or) << d << Black << d;
        QTest::newRow("or over black gives the source")
            << int(RasterOp::Or) << Black << TransparentKey << TransparentKey;
    }
    void copyRasterOps() {
        QFETCH(int, op);
        QFETCH(ColorRef, dst);
        QFETCH(ColorRef, src);
        QFETCH(ColorRef, expected);
        Surface target(4, 4, dst);
        copyImage(target.image(), QPoint(1, 1), filledImage(QSize(2, 2), src), RasterOp(op));
        // The 2 x 2 source changes four pixels of the 4 x 4 target. In the rows where the
        // operation leaves the colour as it was, all 16 pixels match the expected value instead.
        QCOMPARE(pixelsOf(target, expected).size(), expected == dst ? 16 : 4);
        QCOMPARE(target.pixel(1, 1), expected);
        QCOMPARE(target.pixel(2, 2), expected);
        QCOMPARE(target.pixel(0, 0), dst);
        QCOMPARE(target.pixel(3, 3), dst);
    }

    void stretchCopy_data() {
        QTest::addColumn<QRect>("dstRect");
        QTest::addColumn<QRect>("srcRect");
        QTest::addColumn<QStringList>("expected");
        // Source: 2 x 2, "#o" over "gk".
        QTest::newRow("plain copy")
            << QRect(1, 1, 2, 2) << QRect(0, 0, 2, 2)
            << QStringList{"......", ".#o...", ".gk...", "......", "......", "......"};
        QTest::newRow("enlarged three times: replicated pixels")
            << QRect(0, 0, 6, 6) << QRect(0, 0, 2, 2)
            << QStringList{"###ooo", "###ooo", "###ooo", "gggkkk", "gggkkk", "gggkkk"};
        QTest::newRow("stretched wide only")
            << QRect(1, 2, 4, 2) << QRect(0, 0, 2, 2)
            << QStringList{"......", "......", ".##oo.", ".ggkk.", "......", "......"};
        // A negative extent starts at the given corner, includes it and runs backwards: x = 2 with
        // width -2 covers columns 2 and 1, so the first source column lands on 2. Normalising the
        // rectangle first would lose the mirroring.
        QTest::newRow("mirrored left to right")
            << QRect(2, 0, -2, 2) << QRect(0, 0, 2, 2)
            << QStringList{".o#...", ".kg...", "......", "......", "......", "......"};
        QTest::newRow("mirrored top to bottom")
            << QRect(0, 1, 2, -2) << QRect(0, 0, 2, 2)
            << QStringList{"gk....", "#o....", "......", "......", "......", "......"};
        QTest::newRow("negative source extent mirrors too")
            << QRect(0, 0, 2, 2) << QRect(1, 0, -2, 2)
            << QStringList{"o#....", "kg....", "......", "......", "......", "......"};
        // The two reversals cancel. Destination columns 1 and 0 take source columns 1 and 0, so
        // the picture comes out the right way round.
        QTest::newRow("both negative: no mirror")
            << QRect(1, 0, -2, 2) << QRect(1, 0, -2, 2)
            << QStringList{"#o....", "gk....", "......", "......", "......", "......"};
        QTest::newRow("mirrored and enlarged")
            << QRect(3, 0, -4, 2) << QRect(0, 0, 2, 1)
            << QStringList{"oo##..", "oo##..", "......", "......", "......", "......"};
        QTest::newRow("clipped at the top left")
            << QRect(-1, -1, 2, 2) << QRect(0, 0, 2, 2)
            << QStringList{"k.....", "......", "......", "......", "......", "......"};
        QTest::newRow("clipped at the bottom right")
            << QRect(5, 5, 2, 2) << QRect(0, 0, 2, 2)
            << QStringList{"......", "......", "......", "......", "......", ".....#"};
        // The scale follows the full rectangle, not the visible part. Column 0 is the fourth of
        // six destination columns and so belongs to the second source column. Scaling what is left
        // after clipping would show all four colours.
        QTest::newRow("clipped enlargement keeps its mapping")
            << QRect(-3, -3, 6, 6) << QRect(0, 0, 2, 2)
            << QStringList{"kkk...", "kkk...", "kkk...", "......", "......", "......"};
        // The visible corner begins at offset 1000000 of 2000000, exactly where the second source
        // pixel starts, so only the last colour shows. Looping over the whole destination would
        // take trillions of steps.
        QTest::newRow("huge enlargement: only the visible part is visited")
            << QRect(-1000000, -1000000, 2000000, 2000000) << QRect(0, 0, 2, 2)
            << QStringList(6, "kkkkkk");
        QTest::newRow("entirely outside")
            << QRect(-9, 0, 4, 4) << QRect(0, 0, 2, 2) << blankArt(6, 6);
        // A width of zero must be caught before the scale is worked out, since the destination
        // extent is the divisor.
        QTest::newRow("empty destination")
            << QRect(2, 2, 0, 3) << QRect(0, 0, 2, 2) << blankArt(6, 6);
    }
    void stretchCopy() {
        QFETCH(QRect, dstRect);
        QFETCH(QRect, srcRect);
        QFETCH(QStringList, expected);
        const Surface source = fromArt({"#o", "gk"});
        Surface target(6, 6, TransparentKey);
        // The namespace is needed because the test slot has the same name and hides the free
        // function inside the class. The same holds for maskByColour and cutOut.
        tessary::stretchCopy(target.image(), dstRect, source.image(), srcRect);
        QCOMPARE(toArt(target), joined(expected));
    }

    // A destination in another pixel format gets the same pixels, not a scrambled buffer.
    void stretchCopyIntoAnotherFormat() {
        const Surface source = fromArt({"#o", "gk"});
        // This format has three bytes per pixel, and QImage pads its 18-byte rows to 20. Code that
        // wrote four bytes per pixel would shift the colours and run past the row.
        QImage packed(6, 3, QImage::Format_RGB888);
        packed.fill(toQRgb(TransparentKey));
        tessary::stretchCopy(packed, QRect(1, 0, 4, 2), source.image(), QRect(0, 0, 2, 2));
        Surface shown(6, 3, White);
        shown.setPicture(packed);
        QCOMPARE(toArt(shown), joined({".##oo.", ".ggkk.", "......"}));
    }

    // The whole-image flip is one mirrored copy: column x lands in column 31 - x.
    void mirroredCopyOfTheWholeImage() {
        QRandomGenerator rng(7);
        const QImage image = randomImage(rng, QSize(32, 32), {Red, Blue, Green, TransparentKey});
        // White is not among the random colours, so any pixel the copy fails to write is noticed.
        QImage flipped = filledImage(QSize(32, 32), White);
        // The start is 31, the last column, and not 32, because the starting pixel itself belongs
        // to the rectangle. One more would shift the whole picture by a column.
        tessary::stretchCopy(flipped, QRect(31, 0, -32, 32), image, image.rect());
        QImage upsideDown = filledImage(QSize(32, 32), White);
        tessary::stretchCopy(upsideDown, QRect(0, 31, 32, -32), image, image.rect());
        for (int y = 0; y < 32; ++y)
            for (int x = 0; x < 32; ++x) {
                QCOMPARE(flipped.pixel(31 - x, y), image.pixel(x, y));
                QCOMPARE(upsideDown.pixel(x, 31 - y), image.pixel(x, y));
            }
    }

    void invert_data() {
        QTest::addColumn<QRect>("rect");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("inner rectangle")
            << QRect(1, 1, 2, 2) << QStringList{"kwkw", "wwkk", "kkww", "wkwk"};
        // The rectangle covers rows -3 to 1 and columns 2 to 10, which leaves the 2 x 2 block at
        // the top right.
        QTest::newRow("reaching past the edge is clipped")
            << QRect(2, -3, 9, 5) << QStringList{"kwwk", "wkkw", "kwkw", "wkwk"};
        QTest::newRow("outside changes nothing")
            << QRect(5, 5, 3, 3) << QStringList{"kwkw", "wkwk", "kwkw", "wkwk"};
    }
    void invert() {
        QFETCH(QRect, rect);
        QFETCH(QStringList, expected);
        const QStringList checker{"kwkw", "wkwk", "kwkw", "wkwk"};
        Surface s = fromArt(checker);
        s.invert(rect);
        QCOMPARE(toArt(s), joined(expected));
        // Inverting the same area a second time must restore the picture exactly, for the clipped
        // rectangle as well.
        s.invert(rect);
        QCOMPARE(toArt(s), joined(checker));
    }

    void invertGivesTheComplementColour() {
        // Black and white alone cannot tell a true complement from a simple swap. Here each
        // channel must become 255 minus itself: 245, 55 and 58.
        Surface s(1, 1, RGB(10, 200, 197));
        s.invert(QRect(0, 0, 1, 1));
        QCOMPARE(s.pixel(0, 0), RGB(245, 55, 58));
    }

    void maskByColour() {
        const Surface s = fromArt({".n#", "k.w"});
        const QImage mask = tessary::maskByColour(s.image(), TransparentKey);
        QCOMPARE(mask.format(), QImage::Format_Mono);
        QCOMPARE(mask.size(), QSize(3, 2));
        // The bit is 1 where the pixel has exactly the asked colour. The near colour at the second
        // position gives 0, although it differs by only one in each channel.
        const QList<int> expected = {1, 0, 0, 0, 1, 0};
        for (int i = 0; i < 6; ++i)
            QCOMPARE(mask.pixelIndex(i % 3, i / 3), expected[i]);
        QCOMPARE(mask.color(1), qRgb(255, 255, 255));
        QCOMPARE(mask.color(0), qRgb(0, 0, 0));
        const QImage blackMask = tessary::maskByColour(s.image(), Black);
        QCOMPARE(blackMask.pixelIndex(0, 1), 1);
        QCOMPARE(blackMask.pixelIndex(0, 0), 0);
    }

    void readOutLayout_data() {
        QTest::addColumn<int>("depth");
        QTest::addColumn<int>("stride");
        QTest::addColumn<int>("paletteSize");
        // The row lengths are for five pixels: 5 bits, 20 bits, 5 bytes and 15 bytes, each rounded
        // up to a multiple of 4. At 24 bits the pixels hold their colours directly, so there is no
        // palette.
        QTest::newRow("1 bit") << 1 << 4 << 2;
        QTest::newRow("4 bits") << 4 << 4 << 16;
        QTest::newRow("8 bits") << 8 << 8 << 256;
        QTest::newRow("24 bits") << 24 << 16 << 0;
    }
    // Rows are stored bottom-up and padded to 4 bytes; the palettes hold black and white.
    void readOutLayout() {
        QFETCH(int, depth);
        QFETCH(int, stride);
        QFETCH(int, paletteSize);
        // Five wide, three high: top row white, middle black, bottom row white but the
        // first pixel.
        const Surface s = fromArt({"wwwww", "kkkkk", "kwwww"});
        const ReadOut out = readOut(s.image(), depth);
        QCOMPARE(out.bits.size(), stride * 3);
        QCOMPARE(out.palette.size(), paletteSize);
        if (depth == 24) {
            const QByteArray bits = toQByteArray(out.bits);
            // The first stored row is the bottom one: three zero bytes for the black pixel, twelve
            // FF bytes for the four white ones, then one padding byte.
            const QByteArray bottom = QByteArray(3, '\0') + QByteArray(12, '\xFF') + '\0';
            QCOMPARE(bits.mid(0, stride), bottom);
            QCOMPARE(bits.mid(stride, stride), QByteArray(15, '\0') + '\0');
            QCOMPARE(bits.mid(2 * stride, stride), QByteArray(15, '\xFF') + '\0');
            return;
        }
        QVERIFY(std::ranges::count(out.palette, qRgb(0, 0, 0)) > 0);
        QVERIFY(std::ranges::count(out.palette, qRgb(255, 255, 255)) > 0);
        QCOMPARE(out.palette.front(), qRgb(0, 0, 0));
        for (int y = 0; y < 3; ++y)
            for (int x = 0; x < 5; ++x)
                QCOMPARE(out.palette[paletteIndexAt(out, stride, 3, depth, x, y)],
                         toQRgb(s.pixel(x, y)));
        // The padding after the last pixel of each row stays zero.
        const int usedBytes = (5 * depth + 7) / 8;
        for (int row = 0; row < 3; ++row)
            for (int i = usedBytes; i < stride; ++i)
                QCOMPARE(out.bits[row * stride + i], std::uint8_t(0));
    }

    void readOutPacksHighBitsFirst() {
        const Surface s = fromArt({"kwkwkwkwkw"});
        const ReadOut one = readOut(s.image(), 1);
        // Black is index 0 and white is 1, so the first eight pixels read 01010101, or 55 in hex.
        // The last two fill the top bits of the next byte and give 40. Packing from the low end
        // would give AA and 02.
        QCOMPARE(uchar(one.bits[0]), uchar(0x55));
        QCOMPARE(uchar(one.bits[1]), uchar(0x40));
        const Surface rg = fromArt({"#g"});
        const ReadOut four = readOut(rg.image(), 4);
        const int red = paletteIndexOf(four.palette, qRgb(255, 0, 0));
        const int green = paletteIndexOf(four.palette, qRgb(0, 255, 0));
        // An index of -1 would make the shift below meaningless, so both colours must be found
        // first.
        QVERIFY(red >= 0 && green >= 0);
        QCOMPARE(uchar(four.bits[0]), uchar(red << 4 | green));
    }

    // The palette is the fixed one, and a colour that is in it comes back as itself.
    void readOutKeepsPaletteColours_data() {
        QTest::addColumn<int>("depth");
        QTest::newRow("1 bit") << 1;
        QTest::newRow("4 bits") << 4;
        QTest::newRow("8 bits") << 8;
    }
    void readOutKeepsPaletteColours() {
        QFETCH(int, depth);
        const QVector<QRgb>& palette = test::expectedPalette(depth);
        // One pixel for each palette entry, all in a single row, so the size of the bit data is
        // also the row length used below.
        QImage row = filledImage(QSize(int(palette.size()), 1), Black);
        for (int i = 0; i < palette.size(); ++i)
            row.setPixel(i, 0, palette[i]);
        const ReadOut out = readOut(row, depth);
        QCOMPARE(QList<QRgb>(out.palette.begin(), out.palette.end()), palette);
        const int stride = int(out.bits.size());
        // Colours are compared, not index numbers, so palette entries with equal colours may stand
        // in for each other.
        for (int i = 0; i < palette.size(); ++i)
            QCOMPARE(out.palette[paletteIndexAt(out, stride, 1, depth, i, 0)],
                     palette[i] | 0xFF000000u);
    }

    void readOutNearestColour_data() {
        QTest::addColumn<int>("depth");
        QTest::addColumn<ColorRef>("colour");
        QTest::addColumn<ColorRef>("expected");
        // A grey of 100 is 100 away from black and 155 from white in each channel. The key, at
        // 197, is 58 from white, which explains the next row.
        QTest::newRow("dark grey to black at 1 bit") << 1 << RGB(100, 100, 100) << Black;
        QTest::newRow("the key to white at 1 bit") << 1 << TransparentKey << White;
        QTest::newRow("dark red to red at 4 bits") << 4 << RGB(250, 10, 10) << RGB(255, 0, 0);
        QTest::newRow("olive at 4 bits") << 4 << RGB(130, 120, 5) << RGB(128, 128, 0);
        QTest::newRow("the key to silver at 4 bits") << 4 << TransparentKey << RGB(192, 192, 192);
        QTest::newRow("a colour-cube colour at 8 bits")
            << 8 << RGB(52, 100, 150) << RGB(51, 102, 153);
    }
    void readOutNearestColour() {
        QFETCH(int, depth);
        QFETCH(ColorRef, colour);
        QFETCH(ColorRef, expected);
        const ReadOut out = readOut(filledImage(QSize(1, 1), colour), depth);
        QCOMPARE(fromQRgb(out.palette[paletteIndexAt(out, 4, 1, depth, 0, 0)]), expected);
    }

    void readOutAt8BitsIsTheNearestEntry() {
        // Each channel through all 256 values with the other two on a grid, and random
        // colours: the index read out is the one a search of all 256 entries finds.
        const QVector<QRgb>& palette = test::expectedPalette(8);
        QVector<QRgb> colours;
        for (int dense = 0; dense < 3; ++dense)
            for (int v = 0; v < 256; ++v)
                for (int u = 0; u < 256; u += 15)
                    for (int w = 0; w < 256; w += 15)
                        colours.append(dense == 0   ? qRgb(v, u, w)
                                       : dense == 1 ? qRgb(u, v, w)
                                                    : qRgb(u, w, v));
        QRandomGenerator random(42);
        for (int i = 0; i < 100000; ++i)
            colours.append(random.generate() | 0xFF000000u);
        // The height is rounded up so that the last, partly filled row fits. At 8 bits a width of
        // 1024 needs no padding, so the lookup below can use 1024 as the row length.
        QImage picture(1024, int((colours.size() + 1023) / 1024), QImage::Format_RGB32);
        picture.fill(Qt::black);
        for (qsizetype i = 0; i < colours.size(); ++i)
            picture.setPixel(int(i % 1024), int(i / 1024), colours[i]);
        const ReadOut out = readOut(picture, 8);
        QCOMPARE(QList<QRgb>(out.palette.begin(), out.palette.end()), palette);
        const int h = picture.height();
        for (qsizetype i = 0; i < colours.size(); ++i) {
            const int x = int(i % 1024), y = int(i / 1024);
            const int index = uchar(out.bits[(h - 1 - y) * 1024 + x]);
            // Index numbers are compared here, so where two entries are equally near, both
            // searches have to pick the same one.
            if (const int nearest = test::nearestEntry(palette, colours[i]); index != nearest)
                QFAIL(qPrintable(QStringLiteral("colour %1: index %2, nearest %3")
                                     .arg(colours[i], 6, 16)
                                     .arg(index)
                                     .arg(nearest)));
        }
    }

    void readOutOfAnUnknownDepthIsEmpty() {
        const ReadOut out = readOut(filledImage(QSize(4, 4), Red), 16);
        QVERIFY(out.bits.empty());
        QVERIFY(out.palette.empty());
    }

    void cutOut_data() {
        QTest::addColumn<QRect>("rect");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("inside") << QRect(1, 1, 2, 2) << QStringList{"og", "w."};
        QTest::newRow("one pixel") << QRect(3, 2, 1, 1) << QStringList{"#"};
        // The result keeps the full size asked for. Column 4 and row 3 do not exist in the 4 x 3
        // source, so the last column and row of the piece come back black.
        QTest::newRow("past the edge reads black")
            << QRect(2, 1, 3, 3) << QStringList{"g#k", ".#k", "kkk"};
    }
    void cutOut() {
        QFETCH(QRect, rect);
        QFETCH(QStringList, expected);
        const Surface s = fromArt({"....", ".og#", ".w.#"});
        Surface piece(0, 0, TransparentKey);
        // With auto-size on, the empty surface takes the size of the cut piece, so the text
        // picture shows all of it and nothing more.
        piece.setAutoSize(true);
        const QImage cut = tessary::cutOut(s.image(), rect);
        QCOMPARE(cut.size(), rect.size());
        piece.setPicture(cut);
        QCOMPARE(toArt(piece), joined(expected));
    }

    void text_data() {
        QTest::addColumn<FontSpec>("font");
        const QString family = QStringLiteral("DejaVu Sans");
        QTest::newRow("plain") << FontSpec{family, 10};
        QTest::newRow("bold") << FontSpec{family, 10, true};
        QTest::newRow("italic") << FontSpec{family, 10, false, true};
        QTest::newRow("underline") << FontSpec{family, 10, false, false, true};
        QTest::newRow("strikethrough") << FontSpec{family, 10, false, false, false, true};
        QTest::newRow("large") << FontSpec{family, 20};
    }
    // Text adds pixels of exactly its colour and leaves every other pixel as it was.
    void text() {
        QFETCH(FontSpec, font);
        Surface s(60, 40, White);
        for (int y = 0; y < 40; ++y)
            for (int x = 0; x < 60; ++x)
                s.setPixel(x, y, RGB(x * 4, y * 6, 100)); // no pixel is pure red
        const QImage before = s.image().copy();
        s.text(QPoint(3, 2), QStringLiteral("Hi"), font, Red);
        int drawn = 0;
        for (int y = 0; y < 40; ++y)
            for (int x = 0; x < 60; ++x) {
                if (s.image().pixel(x, y) == before.pixel(x, y)) continue;
                // A changed pixel must have exactly the text colour. Smoothed glyph edges would
                // mix it with the background and fail here.
                QCOMPARE(s.pixel(x, y), Red);
                QVERIFY2(y >= 2, "text drawn above its top edge");
                ++drawn;
            }
        // Without this count the test would also pass if no text were drawn at all.
        QVERIFY(drawn > 10);
    }

    void textEffectsChangeThePixels() {
        auto draw = [](const FontSpec& font) {
            Surface s(40, 24, White);
            s.text(QPoint(1, 1), QStringLiteral("ab"), font, Black);
            return s.image();
        };
        const QString family = QStringLiteral("DejaVu Sans");
        const QImage plain = draw({family, 10});
        QVERIFY(draw({family, 10, true}) != plain);
        QVERIFY(draw({family, 10, false, false, true}) != plain);
        QVERIFY(draw({family, 10, false, false, false, true}) != plain);
        // Drawing the plain text again must give the same image. Otherwise the differences found
        // above could come from unsteady rendering and not from the effects.
        QCOMPARE(draw({family, 10}), plain);
    }

    void emptyTextDrawsNothing() {
        Surface s(20, 20, White);
        s.text(QPoint(0, 0), QString(), FontSpec{QStringLiteral("DejaVu Sans"), 12}, Black);
        QCOMPARE(pixelsOf(s, White).size(), 400);
    }

    // The palette swatch frame: (2,2) to (18,18), right and bottom edges exclusive.
    void sunkenEdge() {
        Surface s(20, 20, White);
        s.sunkenEdge(QRect(2, 2, 16, 16), Black, Red);
        for (int y = 0; y < 20; ++y)
            for (int x = 0; x < 20; ++x) {
                const bool onFrame = (x == 2 || x == 17 || y == 2 || y == 17) && x >= 2 &&
                                     x <= 17 && y >= 2 && y <= 17;
                // The shadow covers the left and top edges, including the bottom left corner at
                // (2,17). The top right corner at (17,2) belongs to the light edge, so the order
                // in which the edges are drawn matters.
                const bool shadow = onFrame && (x == 2 || y == 2) && !(x == 17 && y == 2);
                const ColorRef expected = !onFrame ? White : shadow ? Black : Red;
                QVERIFY2(s.pixel(x, y) == expected, qPrintable(QString("at %1,%2").arg(x).arg(y)));
            }
    }

    void encodeBmpHoldsTheColours() {
        const Surface s = fromArt({".#ogk", "nkw.#", "..#kw"}); // rows of 15 bytes get padding
        const QByteArray bmp = encodeBmp(s.image());
        QCOMPARE(bmp.left(2), QByteArray("BM"));
        // The header fields read here are the file size at byte 2, the bits per pixel at byte 28
        // and the compression at byte 30.
        QCOMPARE(le32(bmp, 2), quint32(bmp.size()));
        QCOMPARE(quint16(uchar(bmp[28]) | uchar(bmp[29]) << 8), quint16(24));
        QCOMPARE(le32(bmp, 30), 0u); // uncompressed
        // The two headers take 14 + 40 = 54 bytes, and each row of 15 bytes is padded to 16.
        QCOMPARE(bmp.size(), 54 + 16 * 3);
        Surface back(0, 0, White);
        back.setAutoSize(true);
        // Qt's own BMP reader decodes the result, so a mistake in row order or channel order is
        // not hidden by a matching mistake in the encoder.
        back.setPicture(QImage::fromData(bmp, "BMP"));
        QCOMPARE(toArt(back), toArt(s));
        QCOMPARE(back.pixel(0, 0), RGB(197, 197, 197));
        QCOMPARE(back.pixel(0, 1), RGB(196, 196, 196));
    }

    void pixelOutsideIsNoColour_data() {
        QTest::addColumn<QPoint>("point");
        QTest::newRow("left") << QPoint(-1, 0);
        QTest::newRow("above") << QPoint(0, -1);
        // For a surface of 4 x 3 the first column outside is 4 and the first row outside is 3,
        // just past the last valid pixel.
        QTest::newRow("right") << QPoint(4, 0);
        QTest::newRow("below") << QPoint(3, 3);
        QTest::newRow("far away") << QPoint(100000, -100000);
    }
    void pixelOutsideIsNoColour() {
        QFETCH(QPoint, point);
        Surface s(4, 3, Red);
        // Reading outside gives -1, which is no colour, and writing outside is ignored, so all 12
        // pixels stay red. A surface with no size at all gives the same answer even at (0,0).
        QCOMPARE(s.pixel(point.x(), point.y()), -1);
        s.setPixel(point.x(), point.y(), Blue);
        QCOMPARE(pixelsOf(s, Red).size(), 12);
        QCOMPARE(Surface().pixel(0, 0), -1);
    }

    void setBackgroundKeepsThePicture() {
        Surface s(4, 3, White);
        s.setPicture(filledImage(QSize(2, 2), Red));
        s.setPixel(3, 2, Green); // uncommitted drawing
        // Changing the background redraws the surface from its picture. The green pixel had not
        // been committed and is lost, so drawing that must survive has to be committed first.
        s.setBackground(Blue);
        QCOMPARE(toArt(s), joined({"##oo", "##oo", "oooo"}));
        QCOMPARE(s.background(), Blue);
    }

    void pictureCommitAndClear() {
        Surface s(4, 2, TransparentKey);
        s.setPicture(filledImage(QSize(5, 1), Red)); // wider than the surface: clipped
        QCOMPARE(toArt(s), joined({"####", "...."}));
        s.setPixel(0, 1, Blue);
        // Clear goes back to the last committed state, not to a blank surface: the blue pixel goes
        // and the picture's red row stays.
        s.clear();
        QCOMPARE(toArt(s), joined({"####", "...."}));
        s.setPixel(0, 1, Blue);
        // Commit makes the blue pixel part of the picture, so the next clear removes only the
        // green one drawn after it.
        s.commit();
        s.setPixel(1, 1, Green);
        s.clear();
        QCOMPARE(toArt(s), joined({"####", "o..."}));
        s.setEmptyPicture();
        QCOMPARE(toArt(s), joined({"....", "...."}));
    }

    void transparentPictureShowsTheBackground() {
        QImage picture(3, 1, QImage::Format_ARGB32);
        picture.setPixel(0, 0, qRgba(0, 0, 0, 0));
        picture.setPixel(1, 0, qRgba(255, 0, 0, 255));
        // This pixel is white but fully transparent, so its stored colour must not show. The
        // fourth column lies beyond the picture and shows the background in the same way.
        picture.setPixel(2, 0, qRgba(255, 255, 255, 0));
        Surface s(4, 1, White);
        s.setBackground(TransparentKey);
        s.setPicture(picture);
        QCOMPARE(toArt(s), QStringLiteral(".#.."));
    }

    void autoSize() {
        Surface fixed(4, 4, White);
        fixed.setPicture(filledImage(QSize(7, 2), Red));
        // Without auto-size the surface keeps its own size, and a wider picture is cut off.
        QCOMPARE(fixed.size(), QSize(4, 4));

        Surface sizing(4, 4, White);
        sizing.setAutoSize(true);
        sizing.setPicture(filledImage(QSize(7, 2), Red));
        QCOMPARE(sizing.size(), QSize(7, 2));
        QCOMPARE(pixelsOf(sizing, Red).size(), 14);
        sizing.setEmptyPicture(); // nothing to take a size from
        QCOMPARE(sizing.size(), QSize(7, 2));
        QCOMPARE(pixelsOf(sizing, White).size(), 14);
    }
};

TESSARY_TEST(SurfaceTest)
#include "tst_surface.moc"
