// The picture loader: every format by its content, whatever the file is called; damaged,
// empty and oversized files refused with the program's errors; metafiles drawn by the
// helper process, filled shapes included.
#include "formats/IconFormat.h"
#include "formats/PictureLoader.h"
#include "platform/ByteStream.h"
#include "platform/Color.h"
#include "platform/QtConversions.h"
#include "platform/Surface.h"
#include "support/Fixtures.h"
#include "support/QImageAdapters.h"
#include "support/TestRegistry.h"

#include <QBuffer>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QImageWriter>
#include <QTest>
#include <QtEndian>
#include <unistd.h>

using namespace tessary;
using test::pngClaiming;

namespace {

QByteArray encoded(const QImage& image, const char* format, int quality = -1) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, format);
    writer.setQuality(quality);
    if (!writer.write(image))
        qFatal("cannot write %s: %s", format, qPrintable(writer.errorString()));
    return bytes;
}

void putU16(QByteArray& b, quint16 v) {
    ByteWriter w;
    w.u16(v);
    b += w.bytes();
}
void putU32(QByteArray& b, quint32 v) {
    ByteWriter w;
    w.u32(v);
    b += w.bytes();
}

// A GIF with a 256-colour table, its pixels stored as 9-bit codes with a clear code often
// enough that the code width never grows: valid, if not small.
QByteArray gifFile(const QImage& indexed, const QVector<QRgb>& palette) {
    QByteArray b("GIF89a");
    putU16(b, quint16(indexed.width()));
    putU16(b, quint16(indexed.height()));
    b += char(0xF7);
    b += char(0);
    b += char(0);
    for (int i = 0; i < 256; ++i) {
        const QRgb c = palette.value(i, qRgb(0, 0, 0));
        b += char(qRed(c));
        b += char(qGreen(c));
        b += char(qBlue(c));
    }
    b += char(0x2C);
    putU16(b, 0);
    putU16(b, 0);
    putU16(b, quint16(indexed.width()));
    putU16(b, quint16(indexed.height()));
    b += char(0);
    b += char(8); // minimum code size

    QByteArray data;
    quint32 bitBuffer = 0;
    int bits = 0;
    auto putCode = [&](int code) {
        bitBuffer |= quint32(code) << bits;
        bits += 9;
        while (bits >= 8) {
            data += char(bitBuffer & 0xFF);
            bitBuffer >>= 8;
            bits -= 8;
        }
    };
    constexpr int Clear = 256, End = 257;
    int sinceClear = 0;
    putCode(Clear);
    for (int y = 0; y < indexed.height(); ++y) {
        for (int x = 0; x < indexed.width(); ++x) {
            if (sinceClear == 250) {
                putCode(Clear);
                sinceClear = 0;
            }
            putCode(indexed.pixelIndex(x, y));
            ++sinceClear;
        }
    }
    putCode(End);
    if (bits > 0) data += char(bitBuffer & 0xFF);
    for (qsizetype at = 0; at < data.size(); at += 255) {
        const QByteArray block = data.mid(at, 255);
        b += char(block.size());
        b += block;
    }
    b += char(0);
    b += char(0x3B);
    return b;
}

// A 40 x 30 GIF: left half red, right half blue.
QByteArray twoColourGif() {
    QImage indexed(40, 30, QImage::Format_Indexed8);
    indexed.setColorTable({qRgb(255, 0, 0), qRgb(0, 0, 255)});
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 40; ++x)
            indexed.setPixel(x, y, x < 20 ? 0 : 1);
    return gifFile(indexed, {qRgb(255, 0, 0), qRgb(0, 0, 255)});
}

QImage twoColourImage(int w = 40, int h = 30) {
    QImage image(w, h, QImage::Format_RGB32);
    image.fill(qRgb(255, 0, 0));
    for (int y = 0; y < h; ++y)
        for (int x = w / 2; x < w; ++x)
            image.setPixel(x, y, qRgb(0, 0, 255));
    return image;
}

QByteArray bmpClaiming(qint32 width, qint32 height) {
    QByteArray b("BM");
    putU32(b, 54);
    putU32(b, 0);
    putU32(b, 54);
    putU32(b, 40);
    putU32(b, quint32(width));
    putU32(b, quint32(height));
    putU16(b, 1);
    putU16(b, 24);
    b += QByteArray(24, '\0');
    return b;
}

QByteArray gifClaiming(quint16 width, quint16 height) {
    QByteArray gif = twoColourGif();
    qToLittleEndian<quint16>(width, gif.data() + 6);
    qToLittleEndian<quint16>(height, gif.data() + 8);
    // The image descriptor after the 256-entry table claims the same size.
    qToLittleEndian<quint16>(width, gif.data() + 13 + 768 + 5);
    qToLittleEndian<quint16>(height, gif.data() + 13 + 768 + 7);
    return gif;
}

QByteArray jpegClaiming(quint16 width, quint16 height) {
    QByteArray jpeg = encoded(twoColourImage(16, 16), "jpeg", 90);
    // The frame header: FF C0, length, precision, height, width.
    const qsizetype sof = jpeg.indexOf(QByteArray("\xFF\xC0", 2));
    if (sof < 0) qFatal("no baseline frame header");
    qToBigEndian<quint16>(height, jpeg.data() + sof + 5);
    qToBigEndian<quint16>(width, jpeg.data() + sof + 7);
    return jpeg;
}

// A placeable metafile put together record by record.
class Metafile {
  public:
    void record(quint16 function, std::initializer_list<int> params) {
        putU32(records_, quint32(3 + params.size()));
        putU16(records_, function);
        for (int p : params)
            putU16(records_, quint16(p));
        maxRecord_ = std::max<quint32>(maxRecord_, quint32(3 + params.size()));
    }
    void windowOrg(int x, int y) { record(0x020B, {y, x}); }
    void windowExt(int x, int y) { record(0x020C, {y, x}); }
    int brush(ColorRef c) { return create(0x02FC, {0, int(c & 0xFFFF), int(c >> 16), 0}); }
    int pen(int style, int width, ColorRef c) {
        return create(0x02FA, {style, width, 0, int(c & 0xFFFF), int(c >> 16)});
    }
    void select(int object) { record(0x012D, {object}); }
    // Rectangles and ellipses take their corners bottom-right first.
    void rectangle(int l, int t, int r, int b) { record(0x041B, {b, r, t, l}); }
    void ellipse(int l, int t, int r, int b) { record(0x0418, {b, r, t, l}); }
    void polygon(const QList<QPoint>& points) {
        std::vector<int> params{int(points.size())};
        for (QPoint p : points) {
            params.push_back(p.x());
            params.push_back(p.y());
        }
        putU32(records_, quint32(3 + params.size()));
        maxRecord_ = std::max<quint32>(maxRecord_, quint32(3 + params.size()));
        putU16(records_, 0x0324);
        for (int v : params)
            putU16(records_, quint16(v));
    }

    // Pie in the box l, t, r, b from the ray through (x1, y1) counter-clockwise to the
    // ray through (x2, y2); the record lists the second ray first.
    void pie(int l, int t, int r, int b, QPoint first, QPoint second) {
        record(0x081A, {second.y(), second.x(), first.y(), first.x(), b, r, t, l});
    }
    // A bitmap stretched over the rectangle at (x, y) of w x h units.
    void stretchDib(int x, int y, int w, int h, const QByteArray& dib, int dibWidth,
                    int dibHeight) {
        const int words = 3 + 11 + int(dib.size() + 1) / 2;
        putU32(records_, quint32(words));
        maxRecord_ = std::max<quint32>(maxRecord_, quint32(words));
        putU16(records_, 0x0F43);
        for (int v : {0x0020, 0x00CC, 0, dibHeight, dibWidth, 0, 0, h, w, y, x})
            putU16(records_, quint16(v));
        records_ += dib;
        if (dib.size() % 2) records_ += char(0);
    }

    QByteArray bytes(QRect bounds, int inch) const {
        QByteArray body = records_;
        putU32(body, 3);
        putU16(body, 0); // end of file
        QByteArray out;
        putU32(out, 0x9AC6CDD7);
        putU16(out, 0);
        putU16(out, quint16(bounds.left()));
        putU16(out, quint16(bounds.top()));
        putU16(out, quint16(bounds.left() + bounds.width()));
        putU16(out, quint16(bounds.top() + bounds.height()));
        putU16(out, quint16(inch));
        putU32(out, 0);
        quint16 checksum = 0;
        for (int i = 0; i < 10; ++i)
            checksum ^= qFromLittleEndian<quint16>(out.constData() + 2 * i);
        putU16(out, checksum);
        putU16(out, 1);
        putU16(out, 9);
        putU16(out, 0x0300);
        putU32(out, quint32(9 + body.size() / 2));
        putU16(out, quint16(objects_));
        putU32(out, maxRecord_);
        putU16(out, 0);
        return out + body;
    }

  private:
    int create(quint16 function, std::initializer_list<int> params) {
        record(function, params);
        return objects_++;
    }
    QByteArray records_;
    int objects_ = 0;
    quint32 maxRecord_ = 3;
};

constexpr ColorRef Red = RGB(255, 0, 0), Blue = RGB(0, 0, 255), Green = RGB(0, 160, 0),
                   Ink = RGB(0, 0, 0);

// 96 x 48 pixels: the window is 1440 x 720 twips, 15 units to the pixel. A red square at
// pixels 4..19, a blue ellipse with a black outline in pixels 30..59 x 4..33, a green
// triangle with its tip at (79, 10) and its base from 64 to 94 on row 40.
// The shapes metafile with a placeable header that claims width x height pixels.
QByteArray shapesMetafileOfSize(int width, int height);

QByteArray shapesMetafile() {
    return shapesMetafileOfSize(96, 48);
}

QByteArray shapesMetafileOfSize(int width, int height) {
    Metafile m;
    m.windowOrg(0, 0);
    m.windowExt(1440, 720);
    const int noPen = m.pen(5, 0, 0);
    const int outline = m.pen(0, 1, Ink);
    const int red = m.brush(Red), blue = m.brush(Blue), green = m.brush(Green);
    m.select(noPen);
    m.select(red);
    m.rectangle(4 * 15, 4 * 15, 20 * 15, 20 * 15);
    m.select(outline);
    m.select(blue);
    m.ellipse(30 * 15, 4 * 15, 60 * 15, 34 * 15);
    m.select(noPen);
    m.select(green);
    m.polygon({{64 * 15, 40 * 15}, {94 * 15, 40 * 15}, {79 * 15, 10 * 15}});
    // The window's 1440 x 720 units fill whatever size the placeable header gives.
    return m.bytes(QRect(0, 0, width, height), 96);
}

QString helperPath() {
    return QDir(qEnvironmentVariable("TESSARY_BINARY_DIR",
                                     QCoreApplication::applicationDirPath() + "/.."))
        .filePath("tessary-wmf");
}

ColorRef at(const QImage& image, int x, int y) {
    return fromQRgb(image.pixel(x, y));
}
bool transparentAt(const QImage& image, int x, int y) {
    return qAlpha(image.pixel(x, y)) == 0;
}

} // namespace

class PictureLoaderTest : public QObject {
    Q_OBJECT

  private slots:
    void initTestCase() {
        qputenv("TESSARY_WMF_HELPER", helperPath().toUtf8());
        QVERIFY2(QFileInfo(helperPath()).isExecutable(), qPrintable(helperPath()));
    }

    void eachFormat_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QSize>("size");
        QTest::addColumn<bool>("lossy");
        const QImage image = twoColourImage();
        QTest::newRow("PNG") << encoded(image, "png") << QSize(40, 30) << false;
        QTest::newRow("BMP 24-bit") << encoded(image, "bmp") << QSize(40, 30) << false;
        QTest::newRow("BMP 8-bit") << encoded(image.convertToFormat(QImage::Format_Indexed8), "bmp")
                                   << QSize(40, 30) << false;
        QTest::newRow("JPEG") << encoded(image, "jpeg", 95) << QSize(40, 30) << true;
        QTest::newRow("GIF") << twoColourGif() << QSize(40, 30) << false;
    }
    void eachFormat() {
        QFETCH(QByteArray, bytes);
        QFETCH(QSize, size);
        QFETCH(bool, lossy);
        const auto picture = decodePicture(bytes);
        QVERIFY2(picture.ok(), picture.ok() ? "" : picture.error().message().c_str());
        QCOMPARE(picture->size(), size);
        // Away from the seam, where JPEG smears the colours.
        const QRgb left = picture->pixel(5, 15), right = picture->pixel(35, 15);
        if (lossy) {
            QVERIFY(qRed(left) > 230 && qBlue(left) < 25);
            QVERIFY(qBlue(right) > 230 && qRed(right) < 25);
        } else {
            QCOMPARE(left | 0xFF000000, qRgb(255, 0, 0));
            QCOMPARE(right | 0xFF000000, qRgb(0, 0, 255));
        }
    }

    // Icons and cursors by our own decoder, with their transparency.
    void iconsAndCursors() {
        QImage source = filledImage(QSize(32, 32), RGB(10, 120, 200));
        source.setPixel(3, 4, toQRgb(TransparentKey));
        const QByteArray icon = WriteIconFile(source, 24);
        QVERIFY(!icon.isEmpty());
        for (const QByteArray& bytes : {icon, toQByteArray(CursorFromIcon(icon, QPoint(5, 6)))}) {
            const auto picture = decodePictureAsQImage(bytes);
            QVERIFY2(picture.ok(), picture.ok() ? "" : picture.error().message().c_str());
            QCOMPARE(picture->size(), QSize(32, 32));
            QCOMPARE(picture->format(), QImage::Format_ARGB32);
            QVERIFY(transparentAt(*picture, 3, 4));
            QCOMPARE(at(*picture, 0, 0), RGB(10, 120, 200));
            QCOMPARE(qAlpha(picture->pixel(0, 0)), 255);
        }
    }

    // The content decides: a PNG called .jpg, a GIF called .ico, a BMP called .gif.
    void contentNotExtension_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("PNG named .jpg") << "photo.jpg" << encoded(twoColourImage(), "png");
        QTest::newRow("GIF named .ico") << "icon.ico" << twoColourGif();
        QTest::newRow("BMP named .gif") << "anim.gif" << encoded(twoColourImage(), "bmp");
        QTest::newRow("no extension") << "picture" << encoded(twoColourImage(), "png");
    }
    void contentNotExtension() {
        QFETCH(QString, name);
        QFETCH(QByteArray, bytes);
        const auto picture = LoadPicture(test::writeScratchFile(name, bytes).toStdString());
        QVERIFY2(picture.ok(), picture.ok() ? "" : picture.error().message().c_str());
        QCOMPARE(picture->size(), QSize(40, 30));
        QCOMPARE(picture->pixel(35, 15) | 0xFF000000, qRgb(0, 0, 255));
    }

    void damagedIsInvalidPicture_data() {
        QTest::addColumn<QByteArray>("bytes");
        const QByteArray png = encoded(twoColourImage(), "png");
        const QByteArray jpeg = encoded(twoColourImage(200, 150), "jpeg", 90);
        const QByteArray bmp = encoded(twoColourImage(), "bmp");
        const QByteArray gif = twoColourGif();
        QTest::newRow("empty") << QByteArray();
        QTest::newRow("text") << QByteArray("just some text, not a picture\n");
        QTest::newRow("one byte") << QByteArray("B");
        QTest::newRow("PNG signature only") << png.left(8);
        QTest::newRow("PNG cut in its pixels") << png.left(png.size() / 2);
        QByteArray badCrc = png;
        badCrc[29] = char(badCrc[29] ^ 0x55); // the header chunk's checksum
        QTest::newRow("PNG header checksum wrong") << badCrc;
        QTest::newRow("JPEG cut in its pixels") << jpeg.left(jpeg.size() / 2);
        QTest::newRow("JPEG start marker then noise")
            << QByteArray("\xFF\xD8\xFF") + QByteArray(200, '\x11');
        QTest::newRow("BMP cut in its pixels") << bmp.left(bmp.size() - 100);
        QTest::newRow("BMP header only") << bmp.left(54);
        QTest::newRow("GIF without its image") << gif.left(13 + 768);
        QTest::newRow("GIF cut in its pixels") << gif.left(gif.size() - 200);
        QTest::newRow("icon signature then noise")
            << QByteArray("\0\0\1\0", 4) + QByteArray(100, '\x7F');
        QTest::newRow("metafile without placeable header")
            << QByteArray("\1\0\x09\0\0\3", 6) + QByteArray(30, '\0');
    }
    void damagedIsInvalidPicture() {
        QFETCH(QByteArray, bytes);
        const auto picture = decodePicture(bytes);
        QVERIFY(!picture.ok());
        QCOMPARE(picture.error().number, ErrorNumber::InvalidPicture);
        // Our icon decoder may add what it found wrong in brackets.
        QVERIFY2(startsWith(picture.error().message(), "Error # 481 - Invalid picture"),
                 picture.error().message().c_str());
    }

    // Whatever the header claims is checked before any pixel memory is taken.
    void hugeClaimedSize_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("size");
        QTest::newRow("PNG") << pngClaiming(30000, 30000) << "30000 x 30000";
        QTest::newRow("PNG just over") << pngClaiming(10001, 10000) << "10001 x 10000";
        QTest::newRow("BMP") << bmpClaiming(20000, -20000) << "20000 x 20000";
        QTest::newRow("GIF") << gifClaiming(65535, 65535) << "65535 x 65535";
        QTest::newRow("JPEG") << jpegClaiming(60000, 60000) << "60000 x 60000";
        Metafile m;
        QTest::newRow("metafile") << m.bytes(QRect(0, 0, 30000, 30000), 96) << "30000 x 30000";
    }
    void hugeClaimedSize() {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, size);
        const auto picture = decodePicture(bytes);
        QVERIFY(!picture.ok());
        QCOMPARE(picture.error().number, ErrorNumber::InvalidPicture);
        QVERIFY2(toQString(picture.error().description).contains(size),
                 picture.error().description.c_str());
        QVERIFY(contains(picture.error().description, "100 megapixels"));
        // The size alone is refused the same way.
        const auto fromHeader = pictureSize(bytes);
        QVERIFY(!fromHeader.ok());
        QCOMPARE(toQString(fromHeader.error().message()), toQString(picture.error().message()));
    }

    // Under the cap, but far more pixels than a file of a few hundred bytes can fill: the
    // decoder is never started (it would take the memory and fill it with grey). The
    // header alone still tells the size.
    void claimsMoreThanItsDataHolds_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("JPEG") << jpegClaiming(9000, 9000);
        QTest::newRow("GIF") << gifClaiming(9000, 9000);
    }
    void claimsMoreThanItsDataHolds() {
        QFETCH(QByteArray, bytes);
        QVERIFY(bytes.size() * 4096 < 9000 * 9000);
        const auto picture = decodePicture(bytes);
        QVERIFY(!picture.ok());
        QCOMPARE(picture.error().number, ErrorNumber::InvalidPicture);
        QVERIFY2(contains(picture.error().description, "more pixels than its data can hold"),
                 picture.error().description.c_str());
        QCOMPARE(pictureSize(bytes).value(), QSize(9000, 9000));
    }

    // Legal pictures under the cap, sized without a decode: the files claim sizes their few
    // bytes of pixel data could never fill, so a decode would fail where the header answers.
    void sizeFromHeader_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QSize>("size");
        QTest::newRow("9000 x 9000 PNG") << pngClaiming(9000, 9000) << QSize(9000, 9000);
        QTest::newRow("10000 x 10000 GIF") << gifClaiming(10000, 10000) << QSize(10000, 10000);
        QTest::newRow("9000 x 9000 metafile")
            << shapesMetafileOfSize(9000, 9000) << QSize(9000, 9000);
        QTest::newRow("2 x 2 BMP") << encoded(twoColourImage(2, 2), "bmp") << QSize(2, 2);
        QTest::newRow("icon") << WriteIconFile(twoColourImage(32, 32), 8) << QSize(32, 32);
    }
    void sizeFromHeader() {
        QFETCH(QByteArray, bytes);
        QFETCH(QSize, size);
        const auto fromHeader = pictureSize(bytes);
        QVERIFY2(fromHeader.ok(), fromHeader.ok() ? "" : fromHeader.error().message().c_str());
        QCOMPARE(fromHeader.value(), size);
    }
    void sizeOfDamagedIsInvalidPicture() {
        for (const QByteArray& bytes :
             {QByteArray("not a picture"), pngClaiming(0, 0), pngClaiming(0x80000000u, 1),
              encoded(twoColourImage(), "bmp").left(200)}) {
            const auto size = pictureSize(bytes);
            QVERIFY(!size.ok());
            QCOMPARE(size.error().number, ErrorNumber::InvalidPicture);
        }
    }

    // A metafile drawn at a size asked for is the whole picture scaled to it.
    void metafileAtAskedSize() {
        const auto picture = decodePictureAsQImage(shapesMetafile(), QSize(48, 24));
        QVERIFY2(picture.ok(), picture.ok() ? "" : picture.error().message().c_str());
        const QImage& image = *picture;
        QCOMPARE(image.size(), QSize(48, 24));
        QCOMPARE(image.format(), QImage::Format_ARGB32);
        // Half of every place metafileShapes checks at the picture's own size.
        QCOMPARE(at(image, 6, 6), Red);
        QVERIFY(transparentAt(image, 1, 1));
        QCOMPARE(at(image, 22, 9), Blue);
        QCOMPARE(at(image, 39, 12), Green);
        QVERIFY(transparentAt(image, 46, 6));
    }

    // Qt alone refuses pictures above about 32 megapixels; ours go to 100.
    void largePictureOpens() {
        QImage grey(8000, 5000, QImage::Format_Grayscale8);
        grey.fill(90);
        QByteArray png;
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        QImageWriter writer(&buffer, "png");
        writer.setCompression(1);
        QVERIFY(writer.write(grey));
        const auto picture = decodePicture(png);
        QVERIFY2(picture.ok(), picture.ok() ? "" : picture.error().message().c_str());
        QCOMPARE(picture->size(), QSize(8000, 5000));
        QCOMPARE(picture->pixel(7999, 4999) | 0xFF000000, qRgb(90, 90, 90));
    }

    void fileErrors() {
        const QString folder = test::scratchFolder();
        const auto missing = LoadPicture((folder + "/missing.bmp").toStdString());
        QVERIFY(!missing.ok());
        QCOMPARE(toQString(missing.error().message()),
                 QStringLiteral("Error # 53 - File not found"));

        const auto dir = LoadPicture(folder.toStdString());
        QVERIFY(!dir.ok());
        QCOMPARE(toQString(dir.error().message()),
                 QStringLiteral("Error # 75 - Path/File access error"));

        const auto empty =
            LoadPicture(test::writeScratchFile("empty.jpg", QByteArray()).toStdString());
        QVERIFY(!empty.ok());
        QCOMPARE(toQString(empty.error().message()),
                 QStringLiteral("Error # 481 - Invalid picture"));
    }

    void unreadableFile() {
        if (geteuid() == 0) QSKIP("root reads every file");
        const QString path = test::writeScratchFile("locked.png", encoded(twoColourImage(), "png"));
        QFile::setPermissions(path, QFileDevice::WriteOwner);
        const auto picture = LoadPicture(path.toStdString());
        QVERIFY(!picture.ok());
        QCOMPARE(toQString(picture.error().message()),
                 QStringLiteral("Error # 70 - Permission denied"));
    }

    // The placeable header gives the size at 96 dots per inch; the window maps onto it.
    void metafileShapes() {
        const auto picture =
            LoadPicture(test::writeScratchFile("shapes.wmf", shapesMetafile()).toStdString());
        QVERIFY2(picture.ok(), picture.ok() ? "" : picture.error().message().c_str());
        const QImage image = toQImage(*picture);
        QCOMPARE(image.size(), QSize(96, 48));

        // Red square without outline.
        for (QPoint p : {QPoint(4, 4), QPoint(12, 12), QPoint(18, 18), QPoint(4, 18)})
            QCOMPARE(at(image, p.x(), p.y()), Red);
        for (QPoint p : {QPoint(2, 2), QPoint(22, 12), QPoint(12, 22)})
            QVERIFY(transparentAt(image, p.x(), p.y()));

        // The ellipse is filled everywhere inside its outline, not just outlined.
        for (int x = 33; x <= 56; ++x)
            QCOMPARE(at(image, x, 19), Blue);
        for (int y = 7; y <= 30; ++y)
            QCOMPARE(at(image, 45, y), Blue);
        QCOMPARE(at(image, 30, 19), Ink);
        QCOMPARE(at(image, 45, 4), Ink);
        // Its bounding box's corners are outside it.
        QVERIFY(transparentAt(image, 31, 5));
        QVERIFY(transparentAt(image, 58, 32));

        // Triangle: filled along its axis, empty beside its tip.
        for (int y = 12; y <= 38; ++y)
            QCOMPARE(at(image, 79, y), Green);
        QCOMPARE(at(image, 66, 39), Green);
        QVERIFY(transparentAt(image, 66, 12));
        QVERIFY(transparentAt(image, 92, 12));
        QVERIFY(transparentAt(image, 79, 44));
    }

    // Arcs go counter-clockwise from the first ray to the second, as on Windows; a
    // bottom-up bitmap comes out upright.
    void metafilePieAndBitmap() {
        Metafile m;
        m.windowOrg(0, 0);
        m.windowExt(64, 32);
        m.select(m.pen(5, 0, 0));
        m.select(m.brush(Red));
        // A slice of 2 x 35 degrees around "3 o'clock" of the circle in 0..30.
        m.pie(0, 0, 30, 30, {60, 36}, {60, -6});
        // 2 x 2 pixels, 24 bits, bottom row green, top row blue.
        QByteArray dib;
        for (int v : {40, 2, 2})
            putU32(dib, quint32(v));
        putU16(dib, 1);
        putU16(dib, 24);
        dib += QByteArray(24, '\0');
        dib += QByteArray("\x00\xA0\x00\x00\xA0\x00\x00\x00", 8); // BGR BGR, padding
        dib += QByteArray("\xFF\x00\x00\xFF\x00\x00\x00\x00", 8);
        m.stretchDib(40, 4, 20, 20, dib, 2, 2);
        const auto picture = decodePictureAsQImage(m.bytes(QRect(0, 0, 64, 32), 96));
        QVERIFY2(picture.ok(), picture.ok() ? "" : picture.error().message().c_str());
        const QImage& image = *picture;
        QCOMPARE(image.size(), QSize(64, 32));
        QCOMPARE(at(image, 25, 15), Red);
        QCOMPARE(at(image, 18, 15), Red);
        QVERIFY(transparentAt(image, 5, 15));  // the other side of the circle
        QVERIFY(transparentAt(image, 15, 3));  // above the slice
        QVERIFY(transparentAt(image, 15, 27)); // below it
        QCOMPARE(at(image, 45, 8), Blue);
        QCOMPARE(at(image, 55, 9), Blue);
        QCOMPARE(at(image, 45, 19), Green);
        QCOMPARE(at(image, 55, 20), Green);
        QVERIFY(transparentAt(image, 45, 26));
    }

    // Records whose sizes run past the end, or loop back, must not hang or crash the
    // program: the helper fails or is stopped, and the loader says "Invalid picture".
    void metafileDamaged_data() {
        QTest::addColumn<QByteArray>("bytes");
        const QByteArray good = shapesMetafile();
        const int firstRecord = 22 + 18;
        QByteArray hugeRecord = good;
        qToLittleEndian<quint32>(0x7FFFFFFF, hugeRecord.data() + firstRecord);
        QTest::newRow("record size past the end") << hugeRecord;
        QByteArray zeroRecord = good;
        qToLittleEndian<quint32>(0, zeroRecord.data() + firstRecord);
        QTest::newRow("record size zero") << zeroRecord;
        QByteArray everyRecord = good;
        for (int at = firstRecord; at + 4 <= everyRecord.size(); at += 14)
            qToLittleEndian<quint32>(0xFFFF0000u + quint32(at), everyRecord.data() + at);
        QTest::newRow("sizes all over the place") << everyRecord;
        QTest::newRow("header only") << good.left(firstRecord);
        QTest::newRow("cut in a record") << good.left(firstRecord + 9);
        QByteArray noInch = good;
        qToLittleEndian<quint16>(0, noInch.data() + 14);
        QTest::newRow("zero units per inch") << noInch;
        QByteArray badObject = good;
        // The first SelectObject names an object that does not exist.
        const qsizetype select = badObject.indexOf(QByteArray("\x2D\x01", 2));
        qToLittleEndian<quint16>(999, badObject.data() + select + 2);
        QTest::newRow("selects a missing object") << badObject;
    }
    void metafileDamaged() {
        QFETCH(QByteArray, bytes);
        const auto picture = decodePicture(bytes);
        QVERIFY(!picture.ok());
        QCOMPARE(picture.error().number, ErrorNumber::InvalidPicture);
    }

    void metafileWithoutHelper() {
        const QByteArray saved = qgetenv("TESSARY_WMF_HELPER");
        qputenv("TESSARY_WMF_HELPER", "/nonexistent/tessary-wmf");
        const auto picture = decodePicture(shapesMetafile());
        qputenv("TESSARY_WMF_HELPER", saved);
        QVERIFY(!picture.ok());
        QCOMPARE(picture.error().number, ErrorNumber::InvalidPicture);
    }
};

TESSARY_TEST(PictureLoaderTest)
#include "tst_picture_loader.moc"
