// Every icon and cursor layout we write, read by two independent decoders: icoutils'
// icotool and ImageMagick. Each must see the pixels we meant and the same transparency,
// despite the odd header values of our files. And the other way round: what we read of
// 16-bit bitmaps and icon entries is what ImageMagick and gdk-pixbuf read.
#include "formats/IconFormat.h"
#include "formats/PictureLoader.h"
#include "formats/SaveOutput.h"
#include "platform/QtConversions.h"
#include "platform/Surface.h"
#include "support/Fixtures.h"
#include "support/Palettes.h"
#include "support/QImageAdapters.h"
#include "support/SixteenBitDib.h"
#include "support/TestRegistry.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QTest>

using namespace tessary;
using namespace tessary::test;

namespace {

// Debian's ImageMagick, never a stand-in earlier on the PATH.
QString imageMagick() {
    for (const char* path : {"/usr/bin/convert-im6.q16", "/usr/bin/convert"})
        if (QFileInfo(path).isExecutable()) return path;
    return {};
}

QString icotool() {
    return QFileInfo("/usr/bin/icotool").isExecutable() ? "/usr/bin/icotool" : "";
}

bool run(const QString& program, const QStringList& args, QByteArray* out = nullptr) {
    QProcess p;
    p.start(program, args);
    if (!p.waitForFinished(30000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
        qWarning() << program << args << p.readAllStandardError();
        return false;
    }
    if (out) *out = p.readAllStandardOutput();
    return true;
}

QImage samplePicture() {
    QImage img = filledImage(QSize(32, 32), TransparentKey);
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x)
            if ((x / 3 + y / 5) % 3 != 0)
                img.setPixel(x, y, qRgb(8 * x, 255 - 8 * y, (5 * x + 3 * y) % 256));
    img.setPixel(0, 0, toQRgb(TransparentKey));
    img.setPixel(31, 0, qRgb(0, 0, 0));
    img.setPixel(31, 31, qRgb(197, 197, 196));
    img.setPixel(0, 31, qRgb(255, 255, 255));
    return img;
}

// What a decoder should show: transparent where the key was, otherwise the colour the
// file holds (the nearest fixed-palette colour below 24 bits).
QImage expectedPicture(int depth) {
    const QImage picture = samplePicture();
    QImage out(32, 32, QImage::Format_ARGB32);
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x) {
            const QRgb c = picture.pixel(x, y);
            if ((c & 0xFFFFFF) == (toQRgb(TransparentKey) & 0xFFFFFF)) {
                out.setPixel(x, y, 0);
                continue;
            }
            const QRgb stored = depth == 24 ? c : nearestColour(depth, c);
            out.setPixel(x, y, stored | 0xFF000000);
        }
    return out;
}

// Compares what a decoder made of our file with what we wrote, pixel by pixel; fully
// transparent pixels compare by alpha only.
QString differences(const QImage& actual, const QImage& expected) {
    if (actual.size() != expected.size())
        return QString("size %1 x %2").arg(actual.width()).arg(actual.height());
    const QImage a = actual.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x) {
            const QRgb got = a.pixel(x, y), want = expected.pixel(x, y);
            const bool same = qAlpha(want) == 0 ? qAlpha(got) == 0 : got == want;
            if (!same)
                return QString("pixel %1,%2 is %3, expected %4")
                    .arg(x)
                    .arg(y)
                    .arg(got, 8, 16, QChar('0'))
                    .arg(want, 8, 16, QChar('0'));
        }
    return {};
}

} // namespace

class ExternalDecodersTest : public QObject {
    Q_OBJECT
  private slots:
    void initTestCase();
    void decodedAsWritten_data();
    void decodedAsWritten();
    void icotoolSeesOurHeaders_data();
    void icotoolSeesOurHeaders();
    void sixteenBitChannelsWiden_data();
    void sixteenBitChannelsWiden();
};

void ExternalDecodersTest::initTestCase() {
    QVERIFY2(!icotool().isEmpty(), "icotool (icoutils) is not installed");
    QVERIFY2(!imageMagick().isEmpty(), "ImageMagick (/usr/bin/convert) is not installed");
}

void ExternalDecodersTest::decodedAsWritten_data() {
    QTest::addColumn<QString>("tool");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<int>("depth");
    const QImage picture = samplePicture();
    const struct {
        const char* label;
        const char* name;
        QByteArray file;
        int depth;
    } files[] = {
        {"icon 1 bit", "a.ico", iconFileAsSaved(picture, 1), 1},
        {"icon 4 bits", "a.ico", iconFileAsSaved(picture, 4), 4},
        {"icon 8 bits", "a.ico", iconFileAsSaved(picture, 8), 8},
        {"icon 24 bits as saved", "a.ico", iconFileAsSaved(picture, 24), 24},
        {"icon 24 bits first write", "a.ico", WriteIconFile(picture, 24), 24},
        {"b/w cursor", "a.cur",
         toQByteArray(cursorFileFromTempIcon(cursorTempIcon(picture, 1), {3, 4}).value()), 1},
        {"colour cursor", "a.cur",
         toQByteArray(cursorFileFromTempIcon(cursorTempIcon(picture, 24), {31, 0}).value()), 24},
    };
    for (const char* tool : {"icotool", "ImageMagick"})
        for (const auto& f : files)
            QTest::addRow("%s, %s", tool, f.label) << tool << f.name << f.file << f.depth;
}

void ExternalDecodersTest::decodedAsWritten() {
    QFETCH(QString, tool);
    QFETCH(QString, name);
    QFETCH(QByteArray, file);
    QFETCH(int, depth);
    const QString path = writeScratchFile(name, file);
    const QString folder = QFileInfo(path).absolutePath() + "/out";
    QVERIFY(QDir().mkpath(folder));
    QString png;
    if (tool == "icotool") {
        QVERIFY(run(icotool(), {"-x", "-o", folder, path}));
        const QStringList made = QDir(folder).entryList({"*.png"}, QDir::Files);
        QCOMPARE(made.size(), 1);
        png = folder + '/' + made.first();
    } else {
        png = folder + "/decoded.png";
        QVERIFY(run(imageMagick(), {path, "PNG32:" + png}));
    }
    const QImage decoded(png);
    QVERIFY(!decoded.isNull());
    const QString diff = differences(decoded, expectedPicture(depth));
    QVERIFY2(diff.isEmpty(), qPrintable(diff));
}

void ExternalDecodersTest::icotoolSeesOurHeaders_data() {
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QString>("listing");
    const QImage picture = samplePicture();
    QTest::newRow("icon 1 bit") << iconFileAsSaved(picture, 1)
                                << "--icon --index=1 --width=32 --height=32 --bit-depth=1 "
                                   "--palette-size=2";
    QTest::newRow("icon 24 bits") << iconFileAsSaved(picture, 24)
                                  << "--icon --index=1 --width=32 --height=32 --bit-depth=24 "
                                     "--palette-size=0";
    QTest::newRow("b/w cursor")
        << toQByteArray(cursorFileFromTempIcon(cursorTempIcon(picture, 1), {3, 4}).value())
        << "--cursor --index=1 --width=32 --height=32 --bit-depth=1 "
           "--palette-size=2 --hotspot-x=3 --hotspot-y=4";
    QTest::newRow("colour cursor")
        << toQByteArray(cursorFileFromTempIcon(cursorTempIcon(picture, 24), {31, 17}).value())
        << "--cursor --index=1 --width=32 --height=32 --bit-depth=24 --palette-size=1 "
           "--hotspot-x=31 --hotspot-y=17";
}

void ExternalDecodersTest::icotoolSeesOurHeaders() {
    QFETCH(QByteArray, file);
    QFETCH(QString, listing);
    QByteArray out;
    QVERIFY(run(icotool(), {"-l", writeScratchFile("listed.ico", file)}, &out));
    QCOMPARE(QString::fromUtf8(out).trimmed(), listing);
}

void ExternalDecodersTest::sixteenBitChannelsWiden_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<bool>("fiveSixFive");
    QTest::newRow("bmp 5-5-5") << "a.bmp" << sixteenBitBmp(false) << false;
    QTest::newRow("bmp 5-6-5") << "a.bmp" << sixteenBitBmp(true) << true;
    QTest::newRow("icon 5-5-5") << "a.ico" << sixteenBitIcon(false) << false;
    // gdk-pixbuf refuses icon entries with bit fields ("Compressed icons are not
    // supported"): Wine is the referee of those (the Windows loader test).
}

// A narrow channel widens by repeating its top bits: the same pixels as ImageMagick and
// gdk-pixbuf, and the figures of Windows' own conversion for a few values by hand.
void ExternalDecodersTest::sixteenBitChannelsWiden() {
    QFETCH(QString, name);
    QFETCH(QByteArray, file);
    QFETCH(bool, fiveSixFive);
    const Result<Pixels> ours = name.endsWith(".bmp")
                                    ? decodePicture(file)
                                    : Result<Pixels>(decodeIcon(file).value().images[0].image);
    QVERIFY(ours.ok());
    const QImage mine = toQImage(*ours).convertToFormat(QImage::Format_ARGB32);
    QCOMPARE(mine.size(), QSize(SixteenBitWidth, SixteenBitHeight));

    // Red walks 0..31 along every row.
    const QList<QPair<int, int>> byHand{{0, 0}, {1, 8}, {15, 123}, {16, 132}, {30, 247}, {31, 255}};
    for (const auto& [value, eight] : byHand)
        QCOMPARE(qRed(mine.pixel(value, 0)), eight);
    if (fiveSixFive) {
        // Green (6 bits) is 2x + 17y: 63 at 23,1; 32 at 16,0; 31 at 7,1.
        QCOMPARE(qGreen(mine.pixel(23, 1)), 255);
        QCOMPARE(qGreen(mine.pixel(16, 0)), 130);
        QCOMPARE(qGreen(mine.pixel(7, 1)), 125);
    }

    const QString path = writeScratchFile(name, file);
    QString diff;
    // ImageMagick 6 reads no 16-bit icon entries at all ("insufficient image data"); Wine
    // reads them in the Windows loader test.
    if (name.endsWith(".bmp")) {
        const QString png = QFileInfo(path).absolutePath() + "/magick.png";
        QVERIFY(run(imageMagick(), {path, "PNG32:" + png}));
        diff = differences(QImage(png), mine);
        QVERIFY2(diff.isEmpty(), qPrintable("ImageMagick: " + diff));
    }

    QByteArray out;
    QVERIFY(run("/usr/bin/python3",
                {qEnvironmentVariable("TESSARY_SOURCE_DIR") + "/tests/formats/read_pixels_gdk.py",
                 path},
                &out));
    const QList<QByteArray> lines = out.split('\n');
    QVERIFY(lines.size() >= 2);
    QCOMPARE(lines[0], QByteArray("32 32"));
    const QByteArray rgba = QByteArray::fromHex(lines[1]);
    QCOMPARE(rgba.size(), SixteenBitWidth * SixteenBitHeight * 4);
    QImage gdk(SixteenBitWidth, SixteenBitHeight, QImage::Format_ARGB32);
    for (int i = 0; i < SixteenBitWidth * SixteenBitHeight; ++i) {
        const auto* p = reinterpret_cast<const uchar*>(rgba.constData()) + 4 * i;
        gdk.setPixel(i % SixteenBitWidth, i / SixteenBitWidth, qRgba(p[0], p[1], p[2], p[3]));
    }
    diff = differences(gdk, mine);
    QVERIFY2(diff.isEmpty(), qPrintable("gdk-pixbuf: " + diff));
}

TESSARY_TEST(ExternalDecodersTest)
#include "tst_external_decoders.moc"
