// Icon sets from one picture: the filter against values worked out by hand from sRGB's
// curve, the pixel-art rule, proportions and centring, the hotspot, the presets and their
// limits, sizes drawn by hand, the classic 4- and 8-bit entries, and the files read back by
// icoutils, ImageMagick and gdk-pixbuf entry by entry.
#include "formats/AlphaIconFormat.h"
#include "platform/AreaScale.h"
#include "platform/QtConversions.h"
#include "support/CliRunner.h"
#include "support/Fixtures.h"
#include "support/QImageAdapters.h"
#include "support/TestRegistry.h"
#include "workflows/IconSet.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QSet>
#include <QTest>
#include <QTransform>
#include <QtEndian>

using namespace tessary;
using namespace tessary::test;

namespace {

// A column is on where x is a multiple of the period: with period 4, columns 0, 4, 8 and so on, a
// quarter of the picture. Period 1 turns on the whole picture and leaves the off colour unused.
QImage stripes(int side, int period, QRgb on, QRgb off) {
    QImage picture(side, side, QImage::Format_ARGB32);
    for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; ++x)
            picture.setPixel(x, y, x % period == 0 ? on : off);
    return picture;
}

// A quarter turn takes column x to row x, so rows 0, 4, 8 and so on are on for period 4. The
// picture is square, so its size stays the same.
QImage rowStripes(int side, int period, QRgb on, QRgb off) {
    return stripes(side, period, on, off).transformed(QTransform().rotate(90));
}

// A block of 2 x 2 pixels holds two black and two white ones wherever it starts, so a reduction by
// an even factor averages exactly half white.
QImage checker(int side) {
    QImage picture(side, side, QImage::Format_ARGB32);
    for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; ++x)
            picture.setPixel(x, y, (x + y) % 2 ? qRgb(255, 255, 255) : qRgb(0, 0, 0));
    return picture;
}

// Odd columns are opaque red, even ones blue with alpha 0. The hidden blue is there on purpose: a
// filter that averages colours without weighting them by alpha would let it tint the result.
QImage halfTransparentRed(int side) {
    QImage picture(side, side, QImage::Format_ARGB32);
    for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; ++x)
            picture.setPixel(x, y, x % 2 ? qRgba(255, 0, 0, 255) : qRgba(0, 0, 255, 0));
    return picture;
}

// When nothing was read, the size is QSize's invalid default and the image is null, so a caller's
// check of the size fails and can show the error text.
struct GdkRead {
    QSize size;
    QImage image;  // ARGB32
    QString error; // what went wrong when nothing was read
};

// The picture gdk-pixbuf (GTK's loader) makes of a file: one entry of an icon.
GdkRead readWithGdk(const QString& path) {
    QProcess python;
    // The script prints three words: width, height and the pixels in base64. It adds an alpha
    // channel where there is none and cuts each row to 4 * w bytes, dropping the padding of the
    // row stride, so that pixel i starts at byte 4 * i.
    python.start("/usr/bin/python3", {"-c",
                                      "import gi,sys,base64; gi.require_version('GdkPixbuf','2.0');"
                                      "from gi.repository import GdkPixbuf;"
                                      "p=GdkPixbuf.Pixbuf.new_from_file(sys.argv[1]);"
                                      "p=p if p.get_has_alpha() else p.add_alpha(False,0,0,0);"
                                      "w,h,s=p.get_width(),p.get_height(),p.get_rowstride();"
                                      "d=p.get_pixels();"
                                      "print(w,h,base64.b64encode(b''.join(d[y*s:y*s+4*w]"
                                      " for y in range(h))).decode())",
                                      path});
    // False as well when python3 cannot be started, so that case ends here with the same message.
    if (!python.waitForFinished(30000)) return {{}, {}, QStringLiteral("python3 did not finish")};
    const QList<QByteArray> words = python.readAllStandardOutput().trimmed().split(' ');
    // A Python exception leaves standard output empty, which splits into one empty word. The end
    // of the error output is kept because a traceback puts the exception's message last.
    if (words.size() != 3)
        return {{}, {}, QString::fromUtf8(python.readAllStandardError()).right(2000)};
    GdkRead read{QSize(words[0].toInt(), words[1].toInt()), {}};
    const QByteArray rgba = QByteArray::fromBase64(words[2]);
    read.image = QImage(read.size, QImage::Format_ARGB32);
    // Pixels come row by row as red, green, blue, alpha. In a picture 64 wide, i = 70 is the pixel
    // at 6,1.
    for (int i = 0; i < read.size.width() * read.size.height(); ++i) {
        const auto* p = reinterpret_cast<const uchar*>(rgba.constData()) + 4 * i;
        read.image.setPixel(i % read.size.width(), i / read.size.width(),
                            qRgba(p[0], p[1], p[2], p[3]));
    }
    return read;
}

// The entries icotool extracts from a file, in order: icoutils as the reader.
QList<QImage> readWithIcotool(const QString& path) {
    // Every .png in this folder is counted as an entry below, so it has to be one that holds no
    // other pictures.
    const QString out = scratchFolder();
    // An empty list stands for failure, so callers check the number of entries or use value(0)
    // before they compare pixels.
    if (QProcess::execute("icotool", {"-x", "-o", out, path}) != 0) return {};
    QList<QImage> images;
    QStringList names = QDir(out).entryList({"*.png"}, QDir::Files);
    // icotool names them NAME_INDEX_WxHxBITS.png, INDEX from 1.
    std::sort(names.begin(), names.end(), [](const QString& a, const QString& b) {
        // Compared as numbers, since by name entry 10 would come before entry 2. Counted from the
        // end, the index is the second last part even when the icon's own name has underscores in
        // it.
        return a.section('_', -2, -2).toInt() < b.section('_', -2, -2).toInt();
    });
    for (const QString& name : names)
        images << QImage(out + '/' + name).convertToFormat(QImage::Format_ARGB32);
    return images;
}

// Each pixel the same, or both fully transparent.
QString differences(const QImage& expected, const QImage& read) {
    // Sizes come first, because the loop below reads both pictures at the same coordinates and
    // would otherwise leave the smaller one.
    if (expected.size() != read.size())
        return QStringLiteral("%1 x %2 read as %3 x %4")
            .arg(expected.width())
            .arg(expected.height())
            .arg(read.width())
            .arg(read.height());
    for (int y = 0; y < expected.height(); ++y)
        for (int x = 0; x < expected.width(); ++x) {
            const QRgb e = expected.pixel(x, y), r = read.pixel(x, y);
            if (e != r && !(qAlpha(e) == 0 && qAlpha(r) == 0))
                return QStringLiteral("pixel %1,%2: %3 read %4")
                    .arg(x)
                    .arg(y)
                    .arg(e, 8, 16)
                    .arg(r, 8, 16);
        }
    // Empty means no difference. Callers compare the result with QString(), so a failing test
    // prints the first pixel that differs.
    return {};
}

// Red grows across and green grows down, so a flipped or shifted entry shows. Tiles of 50 pixels
// are transparent where their column and row numbers add up to a multiple of 3. At 256 a result
// pixel spans about 2.34 source pixels, so some tile edges come out partly transparent. The 3:2
// shape also needs centring in every square size.
QImage logoPicture() {
    QImage logo(600, 400, QImage::Format_ARGB32);
    for (int y = 0; y < logo.height(); ++y)
        for (int x = 0; x < logo.width(); ++x)
            logo.setPixel(
                x, y, qRgba(x * 255 / 600, y * 255 / 400, 120, (x / 50 + y / 50) % 3 ? 255 : 0));
    return logo;
}

} // namespace

// A slot ending in _data fills the table for the slot of the same name, which then runs once per
// row. The first slots call the scaling and parsing functions directly; the later ones run the
// command line and compare the files with what iconAtSize gives. Those need icotool, ImageMagick's
// convert and python3 with gdk-pixbuf installed: without them they fail and are not skipped.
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
        // Each result pixel covers 2 x 2 source pixels here and 4 x 4 in the next row, half of
        // them white both times. Averaging the sRGB values directly would give about 128 instead
        // of 188.
        QTest::newRow("checker, 64 to 32") << checker(64) << 32 << qRgb(188, 188, 188);
        QTest::newRow("checker, 64 to 16") << checker(64) << 16 << qRgb(188, 188, 188);
        // 64 / 16 = 4 columns to a result pixel, one of them white: a mean of 0.25.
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
        // One expected value serves for the whole picture, edges included, because each pattern
        // repeats within the source pixels that one result pixel covers.
        for (int y = 0; y < side; ++y)
            for (int x = 0; x < side; ++x)
                QCOMPARE(scaled.pixel(x, y), expected);
        // The same bytes on every run.
        QCOMPARE(areaScaled(source, side, side), scaled);
    }

    // Pixel art grows by whole multiples pixel for pixel (2x and 8x here); at any other
    // size, larger or smaller, every pixel is still one of the source's colours, where
    // averaging would mix new ones.
    void pixelArtByNearestNeighbour() {
        const QImage art = coordinateImage(32, 32).convertToFormat(QImage::Format_ARGB32);
        // The rule is asked with the size alone. The calls below don't depend on its answer: their
        // last argument chooses between nearest neighbour (true) and averaging (false).
        QVERIFY(looksLikePixelArt(art.size()));
        for (int factor : {2, 8}) {
            const QImage big = iconAtSize(art, 32 * factor, true);
            // At 8x, pixels 8 to 15 of a row all come from source pixel 1.
            for (int y = 0; y < big.height(); ++y)
                for (int x = 0; x < big.width(); ++x)
                    QCOMPARE(big.pixel(x, y), art.pixel(x / factor, y / factor));
        }
        QSet<QRgb> colours;
        for (int y = 0; y < 32; ++y)
            for (int x = 0; x < 32; ++x)
                colours << art.pixel(x, y);
        // These are 1.5, 1.25, 0.75 and 0.625 times the source, so which source pixel is nearest
        // can depend on rounding. Only the colours are checked, not the places they come from.
        for (int side : {48, 40, 24, 20}) {
            const QImage scaled = iconAtSize(art, side, true);
            for (int y = 0; y < side; ++y)
                for (int x = 0; x < side; ++x)
                    QVERIFY2(colours.contains(scaled.pixel(x, y)),
                             qPrintable(QStringLiteral("%1: pixel %2,%3").arg(side).arg(x).arg(y)));
        }
        // Unticked, 1.5 times averages: the pixel at 1,0 covers half of source pixels 0 and 1
        // of black and white columns, 188 in linear light.
        const QImage columns = stripes(32, 2, qRgb(255, 255, 255), qRgb(0, 0, 0));
        // At 48 a result pixel spans 2/3 of a source pixel, so pixel 1 runs from 0.67 to 1.33: a
        // third of white column 0 and a third of black column 1, in equal parts.
        QCOMPARE(iconAtSize(columns, 48, false).pixel(1, 0), qRgb(188, 188, 188));
        QVERIFY(iconAtSize(columns, 48, true).pixel(1, 0) != qRgb(188, 188, 188));
    }

    // Proportions kept, centred on transparency; the hotspot goes where its pixel goes.
    void fitAndHotspot() {
        QImage wide(40, 20, QImage::Format_ARGB32);
        wide.fill(qRgb(0, 0, 255));
        const QImage at16 = iconAtSize(wide, 16, false);
        // 40 x 20 shrinks by 0.4 to 16 x 8, which leaves 4 transparent rows above and 4 below.
        // Rows 4 to 11 are opaque.
        for (int y = 0; y < 16; ++y)
            QCOMPARE(qAlpha(at16.pixel(5, y)), y >= 4 && y < 12 ? 255 : 0);
        QCOMPARE(hotspotAtSize({0, 0}, wide.size(), 16), QPoint(0, 4));
        // 39 * 0.4 = 15.6 and 19 * 0.4 = 7.6 fall in pixels 15 and 7, and the 4 rows above make
        // the second 11. The last source pixel so stays inside the picture.
        QCOMPARE(hotspotAtSize({39, 19}, wide.size(), 16), QPoint(15, 11));
        // At 32 the picture is 32 x 16 with 8 rows above: 20 * 0.8 = 16 and 10 * 0.8 + 8 = 16.
        QCOMPARE(hotspotAtSize({20, 10}, wide.size(), 32), QPoint(16, 16));
    }

    void presetsAndLists_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("sizes"); // side@bits, or the problem told
        QTest::newRow("windows") << "windows"
                                 << "256@32 64@32 48@32 40@32 32@32 24@32 20@32 16@32";
        // The capital letter is meant: preset names are matched whatever their case.
        QTest::newRow("favicon") << "Favicon"
                                 << "48@32 32@32 16@32";
        // Each size gives its 32-, 8- and 4-bit entries in turn. classicEntries picks entries by
        // this order.
        QTest::newRow("classic") << "classic"
                                 << "48@32 48@8 48@4 32@32 32@8 32@4 16@32 16@8 16@4";
        // A space after the comma is accepted, numbers get 32 bits, and the order typed is kept.
        QTest::newRow("list") << "128, 16"
                              << "128@32 16@32";
        QTest::newRow("256 is the largest") << "256,1"
                                            << "256@32 1@32";
        QTest::newRow("512") << "512"
                             << "512 is larger than an .ico or .cur can hold: its sizes go up "
                                "to 256 pixels";
        QTest::newRow("twice") << "16,16"
                               << "16 is listed twice";
        // The seventeen numbers all differ and are in range, so only their count can be refused.
        QTest::newRow("seventeen") << "1,2,3,4,5,6,7,8,9,10,11,12,13,14,15,16,17"
                                   << "17 sizes are listed; a set has at most 16";
        // Nothing at all, a number below the range, a word that is no preset and an empty item
        // between commas share one general message, while a number that is too large has its own
        // above.
        for (const char* bad : {"", "0", "big", "16,,32"})
            QTest::newRow(bad) << bad
                               << "the sizes are windows, favicon, classic or numbers from 1 "
                                  "to 256 separated by commas";
    }
    void presetsAndLists() {
        QFETCH(QString, text);
        QFETCH(QString, sizes);
        const Result<std::vector<SetSize>> parsed = iconSetSizes(text.toStdString());
        // The parsed list and the error text go into the same string, so one column of the table
        // can expect either. Joining in list order checks the order too.
        QString got = parsed ? QString() : toQString(parsed.error().description);
        if (parsed) {
            QStringList each;
            for (const SetSize& s : parsed.value())
                each << QStringLiteral("%1@%2").arg(s.side).arg(s.bits);
            got = each.join(' ');
        }
        QCOMPARE(got, sizes);
    }

    void hicolorSizesAndNames() {
        // Only the last size of each list is checked: 256 for a picture of 300, and 512 for one of
        // 1024 x 600.
        QCOMPARE(hicolorSizes({300, 300}).back(), 256);
        QCOMPARE(hicolorSizes({1024, 600}).back(), 512);
        QCOMPARE(toQString(hicolorIconName("My App.png")), QStringLiteral("My App"));
        QCOMPARE(toQString(hicolorIconName("logo.PNG")), QStringLiteral("logo"));
        // Only .png is dropped, in either case; other text after a dot belongs to the name. A name
        // that is nothing but .png is kept, as dropping it would leave an empty one.
        QCOMPARE(toQString(hicolorIconName("org.example.App")), QStringLiteral("org.example.App"));
        QCOMPARE(toQString(hicolorIconName(".png")), QStringLiteral(".png"));
    }

    // A Windows set from a large picture, through the command line, read back entry by
    // entry by icoutils and ImageMagick, and by gdk-pixbuf (its largest entry): each the
    // pixels we made.
    void outsideReadersSeeEverySize() {
        const QImage logo = logoPicture();
        const QString in = scratchFolder() + "/logo.png";
        QVERIFY(logo.save(in));
        const QString ico = scratchFolder() + "/logo.ico";
        const Run made = runCli({"convert", in, ico, "--sizes", "windows"});
        QCOMPARE(made.err, QByteArray());
        QCOMPARE(made.exitCode, 0);

        // The order of the windows preset, which is also the order of entries in the file. icotool
        // counts them from 1 and ImageMagick from 0, hence i + 1 and i below.
        const QList<int> sides{256, 64, 48, 40, 32, 24, 20, 16};
        const QString out = scratchFolder() + "/entries";
        QDir().mkpath(out);
        QCOMPARE(QProcess::execute("icotool", {"-x", "-o", out, ico}), 0);
        for (int i = 0; i < sides.size(); ++i) {
            // Worked out by the same scaling the command line is expected to use, so this checks
            // how entries are written and read. The filter itself is held to hand values in
            // filterAgainstHandValues.
            const QImage expected = iconAtSize(logo, sides[i], false);
            // The first entry is logo_1_256x256x32.png. An entry with another size or depth has
            // another name, so the picture loads as null and the check below fails.
            const QString extracted =
                QStringLiteral("%1/logo_%2_%3x%3x32.png").arg(out).arg(i + 1).arg(sides[i]);
            const QImage fromIcotool = QImage(extracted).convertToFormat(QImage::Format_ARGB32);
            QVERIFY2(!fromIcotool.isNull(), qPrintable(extracted));
            const QString magickPng = QStringLiteral("%1/magick-%2.png").arg(out).arg(i);
            // PNG32: makes ImageMagick write 8-bit red, green, blue and alpha, where it might
            // otherwise pick a palette or grey for the picture.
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
        GdkRead gdk = readWithGdk(ico);
        // Getting 64 also shows the default choice of formats: the 256 entry is a PNG and the 64
        // one a bitmap.
        QVERIFY2(gdk.size == QSize(64, 64), qPrintable(gdk.error));
        QCOMPARE(differences(iconAtSize(logo, 64, false), gdk.image), QString());

        // With no PNG entry, GTK reads the 256 one; with PNG everywhere, every entry is one.
        const QString never = scratchFolder() + "/never.ico";
        QCOMPARE(runCli({"convert", in, never, "--sizes", "windows", "--png", "never"}).exitCode,
                 0);
        gdk = readWithGdk(never);
        QCOMPARE(gdk.size, QSize(256, 256));
        QCOMPARE(differences(iconAtSize(logo, 256, false), gdk.image), QString());
        const QString always = scratchFolder() + "/always.ico";
        QCOMPARE(runCli({"convert", in, always, "--sizes", "48,16", "--png", "always"}).exitCode,
                 0);
        const QByteArray bytes = fileContents(always);
        for (int i = 0; i < 2; ++i) {
            // An .ico starts with a 6-byte header, then 16 bytes per entry with the data's offset
            // in the last four. For the second entry that is byte 6 + 16 + 12 = 34.
            const quint32 offset = qFromLittleEndian<quint32>(bytes.constData() + 6 + 16 * i + 12);
            QVERIFY(bytes.mid(offset, 8) == QByteArray("\x89PNG\r\n\x1a\n"));
        }
        // An unknown word for --png is a usage error, exit code 2, as against 1 for a picture that
        // doesn't fit.
        QCOMPARE(runCli({"convert", in, always, "--sizes", "16", "--png", "some"}).exitCode, 2);
    }

    // A size drawn by hand goes in as it is, in every reader; a picture of the wrong size or
    // for a size not in the set is refused and nothing is written.
    void sizeFilesTakenAsTheyAre() {
        // x * 17 takes red from 0 to 255 in 16 steps and green falls the same way down, so
        // scaling, flipping or a loss of colours would show. The first two columns are
        // transparent.
        QImage drawn(16, 16, QImage::Format_ARGB32);
        for (int y = 0; y < 16; ++y)
            for (int x = 0; x < 16; ++x)
                drawn.setPixel(x, y, qRgba(x * 17, 255 - y * 17, (x * y) % 256, x < 2 ? 0 : 255));
        const QString f = scratchFolder() + "/f.png";
        QVERIFY(drawn.save(f));
        const QImage logo = logoPicture();
        const QString in = scratchFolder() + "/logo.png";
        QVERIFY(logo.save(in));
        const QString ico = scratchFolder() + "/drawn.ico";
        const Run made = runCli({"convert", in, ico, "--sizes", "32,16", "--size-file", "16=" + f});
        QCOMPARE(made.err, QByteArray());
        const QList<QImage> read = readWithIcotool(ico);
        // Entries follow the order of --sizes: 32, scaled from the logo, then the drawn 16.
        QCOMPARE(read.size(), 2);
        QCOMPARE(differences(drawn, read[1]), QString());
        QCOMPARE(differences(iconAtSize(logo, 32, false), read[0]), QString());

        // The 16 entry of that icon serves as a drawn size too.
        const QString again = scratchFolder() + "/again.ico";
        // The option is written here with an equals sign, above as two arguments; both forms have
        // to work.
        QCOMPARE(runCli({"convert", in, again, "--sizes", "16", "--size-file=16=" + ico}).exitCode,
                 0);
        // value(0) gives a null picture when nothing was extracted, so the sizes differ and the
        // test fails with a message.
        QCOMPARE(differences(drawn, readWithIcotool(again).value(0)), QString());

        const QString refused = scratchFolder() + "/refused.ico";
        Run r = runCli({"convert", in, refused, "--sizes", "32", "--size-file", "32=" + f});
        QCOMPARE(r.exitCode, 1);
        QCOMPARE(r.err, "tessary-cli: " + f.toUtf8() +
                            ": Error # 481 - Invalid picture (16 x 16 where 32 x 32 is needed)\n");
        r = runCli({"convert", in, refused, "--sizes", "32", "--size-file", "16=" + f});
        QCOMPARE(r.exitCode, 2);
        QCOMPARE(r.err, QByteArray("tessary-cli: --size-file 16: 16 is not one of the sizes (try "
                                   "--help)\n"));
        r = runCli({"convert", in, refused, "--sizes", "512"});
        QCOMPARE(r.exitCode, 2);
        QVERIFY2(r.err.contains("512 is larger than an .ico or .cur can hold"), r.err.constData());
        // One check covers the three refused runs, since all of them were given this path.
        QVERIFY(!QFileInfo::exists(refused));
    }

    // The classic entries at 4 and 8 bits, as icotool reads them: a picture of few colours
    // exactly, a gradient in at most 16 or 256 colours whose average stays the picture's,
    // and transparency as the mask says.
    void classicEntries() {
        // A disc of radius 20 (20 * 20 = 400) in three colours, on full transparency. The colours
        // fit even a 16-colour table, so no pixel may change.
        QImage few(48, 48, QImage::Format_ARGB32);
        const QRgb colours[] = {qRgb(200, 40, 40), qRgb(30, 160, 90), qRgb(250, 250, 210)};
        for (int y = 0; y < 48; ++y)
            for (int x = 0; x < 48; ++x)
                few.setPixel(x, y,
                             (x - 24) * (x - 24) + (y - 24) * (y - 24) > 400
                                 ? qRgba(0, 0, 0, 0)
                                 : colours[(x / 6 + y / 6) % 3]);
        // Red and green together differ for each pixel, which makes 2304 colours, far more than
        // 256. Channels stay between 15 and 250, so nothing is clipped.
        QImage gradient(48, 48, QImage::Format_ARGB32);
        for (int y = 0; y < 48; ++y)
            for (int x = 0; x < 48; ++x)
                gradient.setPixel(x, y, qRgb(250 - x * 5, 100 + y * 3, 40 + (x + y) * 2));
        for (const QImage* picture : {&few, &gradient}) {
            const QString in = scratchFolder() + "/classic.png";
            QVERIFY(picture->save(in));
            const QString ico = scratchFolder() + "/classic.ico";
            QCOMPARE(runCli({"convert", in, ico, "--sizes", "classic"}).exitCode, 0);
            const QList<QImage> read = readWithIcotool(ico);
            // Three sizes at three depths. The pictures are 48 x 48 themselves, so the 48 entries
            // aren't scaled and can be compared with the source pixel by pixel.
            QCOMPARE(read.size(), 9);
            for (int depth : {1, 2}) { // the 8- and 4-bit entries at 48
                const QImage& entry = read[depth];
                if (picture == &few) {
                    QCOMPARE(differences(few, entry), QString());
                    continue;
                }
                QSet<QRgb> used;
                double sum[2][3] = {};
                for (int y = 0; y < 48; ++y)
                    for (int x = 0; x < 48; ++x) {
                        used << entry.pixel(x, y);
                        for (int c = 0; c < 3; ++c) {
                            // 16, 8 and 0 for c = 0, 1 and 2: red, green and blue in a QRgb.
                            const int shift = 16 - 8 * c;
                            sum[0][c] += (gradient.pixel(x, y) >> shift) & 0xFF;
                            sum[1][c] += (entry.pixel(x, y) >> shift) & 0xFF;
                        }
                    }
                QVERIFY(used.size() <= (depth == 1 ? 256 : 16));
                // A lower limit too, so that a gradient flattened to a few colours with the right
                // average doesn't pass.
                QVERIFY(used.size() > 8);
                // Single pixels may be well off with so few colours, so only the mean of each
                // channel is held, to within 2 levels of 255.
                for (int c = 0; c < 3; ++c)
                    QVERIFY2(std::abs(sum[0][c] - sum[1][c]) / (48 * 48) < 2.0,
                             qPrintable(QStringLiteral("channel %1 at %2 bits: %3 against %4")
                                            .arg(c)
                                            .arg(depth == 1 ? 8 : 4)
                                            .arg(sum[1][c] / (48 * 48))
                                            .arg(sum[0][c] / (48 * 48))));
            }
        }
    }
};

// The .moc file is included below because a class with Q_OBJECT is defined in this .cpp and not in
// a header; without it the class's meta-object code would be missing at link time.
TESSARY_TEST(IconSetTest)
#include "tst_icon_set.moc"
