// Icon sets from one picture: the filter against values worked out by hand from sRGB's
// curve, the pixel-art rule, proportions and centring, the hotspot, the presets, and the
// files read back by icoutils, ImageMagick and gdk-pixbuf entry by entry.
#include "formats/AlphaIconFormat.h"
#include "platform/AreaScale.h"
#include "support/CliRunner.h"
#include "support/Fixtures.h"
#include "support/QImageAdapters.h"
#include "support/TestRegistry.h"
#include "workflows/IconSet.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QTest>
#include <QTransform>

using namespace tessary;
using namespace tessary::test;

namespace {

QImage stripes(int side, int period, QRgb on, QRgb off) {
    QImage picture(side, side, QImage::Format_ARGB32);
    for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; ++x)
            picture.setPixel(x, y, x % period == 0 ? on : off);
    return picture;
}

QImage rowStripes(int side, int period, QRgb on, QRgb off) {
    return stripes(side, period, on, off).transformed(QTransform().rotate(90));
}

QImage checker(int side) {
    QImage picture(side, side, QImage::Format_ARGB32);
    for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; ++x)
            picture.setPixel(x, y, (x + y) % 2 ? qRgb(255, 255, 255) : qRgb(0, 0, 0));
    return picture;
}

QImage halfTransparentRed(int side) {
    QImage picture(side, side, QImage::Format_ARGB32);
    for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; ++x)
            picture.setPixel(x, y, x % 2 ? qRgba(255, 0, 0, 255) : qRgba(0, 0, 255, 0));
    return picture;
}

} // namespace

class IconSetTest : public QObject {
    Q_OBJECT
  private slots:
    // Expected values from sRGB's curve by hand: a mean of 0.5 in linear light is sRGB
    // 187.5 (188), a mean of 0.25 is 136.96 (137); a half-transparent mix keeps the
    // opaque colour and takes alpha 127.5 (128).
    void filterAgainstHandValues_data() {
        QTest::addColumn<QImage>("source");
        QTest::addColumn<int>("side");
        QTest::addColumn<QRgb>("expected");
        QTest::newRow("one colour, 64 to 32")
            << stripes(64, 1, qRgb(10, 200, 90), 0) << 32 << qRgb(10, 200, 90);
        QTest::newRow("checker, 64 to 32") << checker(64) << 32 << qRgb(188, 188, 188);
        QTest::newRow("checker, 64 to 16") << checker(64) << 16 << qRgb(188, 188, 188);
        QTest::newRow("one white column in four, 64 to 16")
            << stripes(64, 4, qRgb(255, 255, 255), qRgb(0, 0, 0)) << 16 << qRgb(137, 137, 137);
        // Each result row averages 64 source rows down, and 64 columns across.
        QTest::newRow("one white row in four, 1024 to 16")
            << rowStripes(1024, 4, qRgb(255, 255, 255), qRgb(0, 0, 0)) << 16 << qRgb(137, 137, 137);
        QTest::newRow("half transparent, 64 to 32")
            << halfTransparentRed(64) << 32 << qRgba(255, 0, 0, 128);
    }
    void filterAgainstHandValues() {
        QFETCH(QImage, source);
        QFETCH(int, side);
        QFETCH(QRgb, expected);
        const QImage scaled = areaScaled(source, side, side);
        QCOMPARE(scaled.size(), QSize(side, side));
        for (int y = 0; y < side; ++y)
            for (int x = 0; x < side; ++x)
                QCOMPARE(scaled.pixel(x, y), expected);
        // The same bytes on every run.
        QCOMPARE(areaScaled(source, side, side), scaled);
    }

    // Pixel art grows by whole multiples pixel for pixel (2x and 8x here); a size that is
    // no multiple is averaged.
    void pixelArtByWholeMultiples() {
        const QImage art = coordinateImage(32, 32).convertToFormat(QImage::Format_ARGB32);
        QVERIFY(looksLikePixelArt(art.size()));
        for (int factor : {2, 8}) {
            const QImage big = iconAtSize(art, 32 * factor, true);
            for (int y = 0; y < big.height(); ++y)
                for (int x = 0; x < big.width(); ++x)
                    QCOMPARE(big.pixel(x, y), art.pixel(x / factor, y / factor));
        }
        // 48 is 1.5 times: the pixel at 1,0 covers half of source pixels 0 and 1.
        const QImage odd = iconAtSize(stripes(32, 2, qRgb(255, 255, 255), qRgb(0, 0, 0)), 48, true);
        QCOMPARE(odd.pixel(1, 0), qRgb(188, 188, 188));
    }

    // Proportions kept, centred on transparency; the hotspot goes where its pixel goes.
    void fitAndHotspot() {
        QImage wide(40, 20, QImage::Format_ARGB32);
        wide.fill(qRgb(0, 0, 255));
        const QImage at16 = iconAtSize(wide, 16, false);
        for (int y = 0; y < 16; ++y)
            QCOMPARE(qAlpha(at16.pixel(5, y)), y >= 4 && y < 12 ? 255 : 0);
        QCOMPARE(hotspotAtSize({0, 0}, wide.size(), 16), QPoint(0, 4));
        QCOMPARE(hotspotAtSize({39, 19}, wide.size(), 16), QPoint(15, 11));
        QCOMPARE(hotspotAtSize({20, 10}, wide.size(), 32), QPoint(16, 16));
    }

    void presetsAndLists() {
        QCOMPARE(iconSetSizes("windows").value(), (QList<int>{256, 64, 48, 40, 32, 24, 20, 16}));
        QCOMPARE(iconSetSizes("Favicon").value(), (QList<int>{48, 32, 16}));
        QCOMPARE(iconSetSizes("classic").value(), (QList<int>{48, 32, 16}));
        QCOMPARE(iconSetSizes("128, 16").value(), (QList<int>{128, 16}));
        for (const char* bad : {"", "16,16", "0", "2000", "big"})
            QVERIFY2(!iconSetSizes(bad), bad);
        QCOMPARE(hicolorSizes({300, 300}).last(), 256);
        QCOMPARE(hicolorSizes({1024, 600}).last(), 512);
    }

    // A Windows set from a large picture, through the command line, read back entry by
    // entry by icoutils and ImageMagick, and by gdk-pixbuf (its largest entry): each the
    // pixels we made.
    void outsideReadersSeeEverySize() {
        QImage logo(600, 400, QImage::Format_ARGB32);
        for (int y = 0; y < logo.height(); ++y)
            for (int x = 0; x < logo.width(); ++x)
                logo.setPixel(
                    x, y,
                    qRgba(x * 255 / 600, y * 255 / 400, 120, (x / 50 + y / 50) % 3 ? 255 : 0));
        const QString in = scratchFolder() + "/logo.png";
        QVERIFY(logo.save(in));
        const QString ico = scratchFolder() + "/logo.ico";
        const Run made = runCli({"convert", in, ico, "--sizes", "windows"});
        QCOMPARE(made.err, QByteArray());
        QCOMPARE(made.exitCode, 0);

        const QList<int> sides = iconSetSizes("windows").value();
        const QString out = scratchFolder() + "/entries";
        QDir().mkpath(out);
        QCOMPARE(QProcess::execute("icotool", {"-x", "-o", out, ico}), 0);
        for (int i = 0; i < sides.size(); ++i) {
            const QImage expected = iconAtSize(logo, sides[i], false);
            const QString extracted =
                QStringLiteral("%1/logo_%2_%3x%3x32.png").arg(out).arg(i + 1).arg(sides[i]);
            const QImage fromIcotool = QImage(extracted).convertToFormat(QImage::Format_ARGB32);
            QVERIFY2(!fromIcotool.isNull(), qPrintable(extracted));
            const QString magickPng = QStringLiteral("%1/magick-%2.png").arg(out).arg(i);
            QCOMPARE(QProcess::execute("convert", {QStringLiteral("%1[%2]").arg(ico).arg(i),
                                                   "PNG32:" + magickPng}),
                     0);
            const QImage fromMagick = QImage(magickPng).convertToFormat(QImage::Format_ARGB32);
            for (const QImage* read : {&fromIcotool, &fromMagick}) {
                QCOMPARE(read->size(), expected.size());
                for (int y = 0; y < expected.height(); ++y)
                    for (int x = 0; x < expected.width(); ++x) {
                        const QRgb e = expected.pixel(x, y), r = read->pixel(x, y);
                        if (qAlpha(e) == 0 && qAlpha(r) == 0) continue;
                        QVERIFY2(e == r,
                                 qPrintable(QStringLiteral("size %1 pixel %2,%3: %4 read %5")
                                                .arg(sides[i])
                                                .arg(x)
                                                .arg(y)
                                                .arg(e, 8, 16)
                                                .arg(r, 8, 16)));
                    }
            }
        }
        // gdk-pixbuf shows one entry: the largest bitmap one (it passes over PNG entries).
        QProcess python;
        python.start("/usr/bin/python3",
                     {"-c",
                      "import gi,sys,base64; gi.require_version('GdkPixbuf','2.0');"
                      "from gi.repository import GdkPixbuf;"
                      "p=GdkPixbuf.Pixbuf.new_from_file(sys.argv[1]);"
                      "w,h,s=p.get_width(),p.get_height(),p.get_rowstride();"
                      "d=p.get_pixels();"
                      "print(w,h,p.get_has_alpha(),base64.b64encode(b''.join(d[y*s:y*s+4*w]"
                      " for y in range(h))).decode())",
                      ico});
        QVERIFY(python.waitForFinished(30000));
        const QList<QByteArray> gdk = python.readAllStandardOutput().trimmed().split(' ');
        QCOMPARE(gdk.size(), 4);
        QCOMPARE(gdk[0] + ' ' + gdk[1] + ' ' + gdk[2], QByteArray("64 64 True"));
        const QByteArray rgba = QByteArray::fromBase64(gdk[3]);
        const QImage expected = iconAtSize(logo, 64, false);
        for (int i = 0; i < 64 * 64; ++i) {
            const auto* p = reinterpret_cast<const uchar*>(rgba.constData()) + 4 * i;
            const QRgb e = expected.pixel(i % 64, i / 64);
            if (qAlpha(e) == 0 && p[3] == 0) continue;
            QCOMPARE(qRgba(p[0], p[1], p[2], p[3]), e);
        }
    }
};

TESSARY_TEST(IconSetTest)
#include "tst_icon_set.moc"
