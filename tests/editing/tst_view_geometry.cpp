// The enlarged view's geometry: pointer positions to cells, and the one-pass enlargement
// checked against the plain way of drawing it (a stretched copy, then the grid lines).
#include "editing/ViewGeometry.h"
#include "platform/Surface.h"
#include "support/TestRegistry.h"

#include <QRandomGenerator>
#include <QTest>

using namespace tessary;

namespace {

QImage randomImage(quint32 seed) {
    QRandomGenerator rng(seed);
    QImage image = filledImage(QSize(32, 32), TransparentKey);
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x)
            if (rng.bounded(4) != 0) image.setPixel(x, y, 0xFF000000u | rng.generate());
    return image;
}

// The view as the enlargement is described step by step: the image stretched over the
// whole view by pixel replication, then horizontal and vertical grid lines every 10
// pixels, each line drawn from 0 to 321 with the end pixel left out.
QImage referenceView(const QImage& image, ColorRef grid) {
    Surface view(ViewSize, ViewSize, White);
    stretchCopy(view.image(), QRect(0, 0, ViewSize, ViewSize), image, image.rect());
    for (int y = 0; y <= ViewSize; y += CellSize)
        view.line(QPoint(0, y), QPoint(ViewSize, y), grid);
    for (int x = 0; x <= ViewSize; x += CellSize)
        view.line(QPoint(x, 0), QPoint(x, ViewSize), grid);
    return view.image();
}

} // namespace

class ViewGeometryTest : public QObject {
    Q_OBJECT

  private slots:
    void cellOf_data() {
        QTest::addColumn<double>("v");
        QTest::addColumn<int>("cell");
        QTest::newRow("0") << 0.0 << 0;
        QTest::newRow("5") << 5.0 << 0;
        QTest::newRow("9") << 9.0 << 0;
        QTest::newRow("9.4 rounds down to 9") << 9.4 << 0;
        QTest::newRow("9.5 rounds to even 10") << 9.5 << 1;
        QTest::newRow("10, the grid line") << 10.0 << 1;
        QTest::newRow("14.5 rounds to even 14") << 14.5 << 1;
        QTest::newRow("15") << 15.0 << 1;
        QTest::newRow("19.5 rounds to even 20") << 19.5 << 2;
        QTest::newRow("29.5 rounds to even 30") << 29.5 << 3;
        QTest::newRow("0.5 rounds to even 0") << 0.5 << 0;
        QTest::newRow("319.6") << 319.6 << 32;
        QTest::newRow("320, the last grid line") << 320.0 << 32;
        QTest::newRow("-0.5") << -0.5 << 0;
        QTest::newRow("-9 truncates toward zero") << -9.0 << 0;
        QTest::newRow("-9.5 rounds to even -10") << -9.5 << -1;
        QTest::newRow("-10") << -10.0 << -1;
    }
    void cellOf() {
        QFETCH(double, v);
        QFETCH(int, cell);
        QCOMPARE(CellOf(v), cell);
    }

    void paintEnlargedMatchesReference_data() {
        QTest::addColumn<QImage>("image");
        QTest::addColumn<ColorRef>("grid");
        QTest::newRow("empty image, standard grid")
            << filledImage(QSize(32, 32), TransparentKey) << StandardGrid;
        QTest::newRow("random image, standard grid") << randomImage(1) << StandardGrid;
        QTest::newRow("random image, light grid") << randomImage(2) << LightGrid;
        QImage argb = randomImage(3).convertToFormat(QImage::Format_ARGB32);
        QTest::newRow("image with an alpha channel") << argb << StandardGrid;
        QTest::newRow("image in 24-bit format")
            << randomImage(4).convertToFormat(QImage::Format_RGB888) << StandardGrid;
    }
    void paintEnlargedMatchesReference() {
        QFETCH(QImage, image);
        QFETCH(ColorRef, grid);
        QImage view = filledImage(QSize(ViewSize, ViewSize), White);
        paintEnlarged(view, image, grid);
        const QImage expected = referenceView(image, grid);
        for (int y = 0; y < ViewSize; ++y)
            for (int x = 0; x < ViewSize; ++x)
                if (view.pixel(x, y) != expected.pixel(x, y))
                    QFAIL(qPrintable(QString("view pixel %1,%2").arg(x).arg(y)));
    }

    // What the rest of the program relies on, stated directly: each cell's 9 x 9
    // interior shows its pixel, and the 33 grid lines each way are in the grid colour.
    void cellsAndGridLines() {
        const QImage image = randomImage(5);
        QImage view = filledImage(QSize(ViewSize, ViewSize), White);
        paintEnlarged(view, image, LightGrid);
        for (int v = 0; v < ViewSize; ++v)
            for (int line = 0; line <= 320; line += CellSize) {
                QCOMPARE(fromQRgb(view.pixel(line, v)), LightGrid);
                QCOMPARE(fromQRgb(view.pixel(v, line)), LightGrid);
            }
        for (int py = 0; py < 32; ++py)
            for (int px = 0; px < 32; ++px)
                for (int dy = 1; dy <= 9; ++dy)
                    for (int dx = 1; dx <= 9; ++dx)
                        QCOMPARE(view.pixel(10 * px + dx, 10 * py + dy),
                                 image.pixel(px, py) | 0xFF000000u);
    }

    // A view held in another pixel format is drawn into, not written past.
    void viewInAnotherFormat() {
        const QImage image = randomImage(6);
        QImage view(ViewSize, ViewSize, QImage::Format_RGB888);
        view.fill(Qt::white);
        paintEnlarged(view, image, StandardGrid);
        QCOMPARE(view.size(), QSize(ViewSize, ViewSize));
        QCOMPARE(view.convertToFormat(QImage::Format_RGB32), referenceView(image, StandardGrid));
    }

    void emptyImageOrViewDrawsNothing() {
        QImage view = filledImage(QSize(ViewSize, ViewSize), White);
        paintEnlarged(view, QImage(), StandardGrid);
        QCOMPARE(view, filledImage(QSize(ViewSize, ViewSize), White));
        QImage none;
        paintEnlarged(none, randomImage(7), StandardGrid);
        QVERIFY(none.isNull());
    }
};

TESSARY_TEST(ViewGeometryTest)
#include "tst_view_geometry.moc"
