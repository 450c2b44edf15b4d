// The icon decoder: our own files read back exactly, other people's layouts built here
// byte by byte (32-bit alpha, bit fields, PNG entries, several sizes), and damaged files
// refused with an error.
#include "formats/IconFormat.h"
#include "platform/QtConversions.h"
#include "platform/Surface.h"
#include "support/Palettes.h"
#include "support/QImageAdapters.h"
#include "support/TestRegistry.h"

#include <QBuffer>
#include <QTest>
#include <QtEndian>
#include <functional>

using namespace tessary;

namespace {

// Takes ints so that call sites can list plain byte values. A value is cut to its low eight bits,
// so 200 becomes the byte 0xC8 whether char is signed or not.
QByteArray bytesOf(std::initializer_list<int> values) {
    QByteArray b;
    for (int v : values)
        b += char(v);
    return b;
}
// Low byte first, the order icon and bitmap fields use: 0x07E0 is appended as E0 07. putU32 is
// built from two of these calls, low half first, so both widths share the order.
void putU16(QByteArray& b, quint16 v) {
    b += bytesOf({v & 0xFF, v >> 8});
}
void putU32(QByteArray& b, quint32 v) {
    putU16(b, quint16(v));
    putU16(b, quint16(v >> 16));
}
// Overwrites in place, where putU32 appends. The write goes through the raw data pointer, so the
// caller must keep at + 4 within the array.
void setU32(QByteArray& b, int at, quint32 v) {
    qToLittleEndian<quint32>(v, b.data() + at);
}
// Same precondition as setU32, for two bytes: at + 2 must lie within the array.
void setU16(QByteArray& b, int at, quint16 v) {
    qToLittleEndian<quint16>(v, b.data() + at);
}

// One image block plus what the directory claims about it. The claims are independent of the
// block, so a test can make them disagree. Members are filled in order by braces: {block, 32, 32,
// 1, 8} sets the bit count to 8, while {block} alone keeps 32 x 32, 1 and 32.
struct Entry {
    QByteArray block;
    // One byte per side, so 256 does not fit and has to be passed as 0.
    quint8 width = 32, height = 32;
    quint16 planes = 1, bitCount = 32; // a cursor's hotspot
};

// An icon or cursor file from image blocks, laid out one after the other.
QByteArray iconFile(const QList<Entry>& entries, quint16 type = 1) {
    QByteArray out;
    putU16(out, 0);
    putU16(out, type);
    putU16(out, quint16(entries.size()));
    // The first block follows the 6-byte header and one 16-byte record per entry: 6 + 32 = 38 for
    // two entries. The offset then grows by the size of each block, so the loop that appends the
    // blocks must keep the order of the loop that writes the records.
    quint32 offset = 6 + 16 * entries.size();
    for (const Entry& e : entries) {
        out += char(e.width);
        out += char(e.height);
        out += char(0);
        out += char(0);
        putU16(out, e.planes);
        putU16(out, e.bitCount);
        putU32(out, quint32(e.block.size()));
        putU32(out, offset);
        offset += e.block.size();
    }
    for (const Entry& e : entries)
        out += e.block;
    return out;
}

// A bitmap image block: header, whatever follows it (bit fields, colour table), colour
// bits produced by pixelBits row by row (bottom row first), then the AND mask from
// maskBit (true = transparent) unless it is left out.
QByteArray bitmapBlock(int width, int height, int bitCount, const QByteArray& afterHeader,
                       const std::function<QByteArray(int x, int y)>& pixelBits,
                       const std::function<bool(int x, int y)>& maskBit, quint32 compression = 0,
                       quint32 clrUsed = 0, bool withMask = true) {
    QByteArray b;
    putU32(b, 40);
    putU32(b, quint32(width));
    // The height field counts colour rows and mask rows together, so 32 rows are stored as 64. It
    // is doubled even when withMask is false.
    putU32(b, quint32(2 * height));
    putU16(b, 1);
    putU16(b, quint16(bitCount));
    putU32(b, compression);
    // The image size stays 0, so a reader has to work out the length of the colour bits from
    // width, height and depth.
    putU32(b, 0);
    putU32(b, 0);
    putU32(b, 0);
    putU32(b, clrUsed);
    putU32(b, 0);
    b += afterHeader;
    // Rows are padded to whole 32-bit words. 32 pixels at 4 bits are 128 bits: (128 + 31) / 32 = 4
    // words, or 16 bytes.
    const int stride = ((width * bitCount + 31) / 32) * 4;
    for (int y = height - 1; y >= 0; --y) {
        QByteArray row;
        // Below 8 bits several pixels share a byte, so the row starts out zeroed at full length
        // and the pixels are ORed into it.
        if (bitCount < 8) {
            row = QByteArray(stride, '\0');
            for (int x = 0; x < width; ++x) {
                const int bit = x * bitCount;
                // The leftmost pixel takes the highest bits. At 4 bits, x = 0 shifts by 4 and x =
                // 1 by 8 - 4 - 4 = 0, so the two fill byte 0. pixelBits must return a value below
                // 1 << bitCount, or it could spill into the pixel to the left.
                row[bit / 8] =
                    char(row[bit / 8] | (pixelBits(x, y)[0] << (8 - bitCount - bit % 8)));
            }
        } else {
            // Here pixelBits has to return exactly bitCount / 8 bytes. The resize afterwards adds
            // zero padding up to the stride, but it would also silently cut a row that came out
            // too long.
            for (int x = 0; x < width; ++x)
                row += pixelBits(x, y);
            row.resize(stride, '\0');
        }
        b += row;
    }
    if (withMask) {
        // The mask has one bit per pixel and its own padding: 16 pixels give (16 + 31) / 32 = 1
        // word, so two of the four bytes are filler.
        const int maskStride = ((width + 31) / 32) * 4;
        for (int y = height - 1; y >= 0; --y) {
            QByteArray row(maskStride, '\0');
            for (int x = 0; x < width; ++x)
                if (maskBit(x, y)) row[x / 8] = char(row[x / 8] | (0x80 >> (x % 8)));
            b += row;
        }
    }
    return b;
}

// Blue comes first and alpha last, as in the file. Colour table entries have the same layout, so
// the tests build those with it too, passing 0 for the fourth byte.
QByteArray bgra(int r, int g, int b, int a) {
    return bytesOf({b, g, r, a});
}

// QBuffer writes straight into the array it was given, so bytes is complete once save returns,
// without closing the buffer first.
QByteArray pngBytes(const QImage& image) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// Pixels where 7x + 3y is a multiple of 5, such as (5, 0) and (4, 4), keep the key colour and the
// rest get a gradient. Transparent and opaque pixels therefore alternate within the rows, which
// would expose a shifted or mirrored mask.
QImage samplePicture() {
    QImage img = filledImage(QSize(32, 32), TransparentKey);
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x)
            if ((x * 7 + y * 3) % 5 != 0)
                img.setPixel(x, y, qRgb(8 * x, 255 - 8 * y, (x * y) % 256));
    // By the pattern (0, 0) would be a key pixel. It is made black so that real, opaque black can
    // be told apart from the black stored under transparent pixels. Its neighbour comes close to
    // the key and still has to stay opaque.
    img.setPixel(0, 0, qRgb(0, 0, 0));
    img.setPixel(1, 0, qRgb(197, 197, 196));
    return img;
}

// The alpha byte is masked off on both sides, because the key is a plain colour and the two values
// may carry different alpha.
bool isKey(QRgb c) {
    return (c & 0xFFFFFF) == (toQRgb(TransparentKey) & 0xFFFFFF);
}

// QVERIFY returns without a value and so cannot be used in this helper. A failure is logged and
// turned into an empty IconFile instead, which the caller notices through its own comparisons.
IconFile decodeOk(ByteView bytes) {
    auto result = decodeIcon(bytes);
    if (!result.ok()) qWarning() << toQString(result.error().message());
    return result.ok() ? result.value() : IconFile{};
}

} // namespace

// Qt Test runs the private slots; where a slot has a partner ending in _data, that one fills a
// table and the test runs once per row. The class has no data members, so a test can be added or
// moved without affecting the others.
class IconDecoderTest : public QObject {
    Q_OBJECT
  private slots:
    void ownIconsRoundTrip_data();
    void ownIconsRoundTrip();
    void ownCursorsKeepHotspot_data();
    void ownCursorsKeepHotspot();
    void rewrittenIconDecodesLikeTheFirstWrite();
    void thirtyTwoBitUsesAlpha();
    void thirtyTwoBitWithoutAlphaUsesMask();
    void thirtyTwoBitWithoutMask();
    void sixteenBit_data();
    void sixteenBit();
    void colourTableSkippedAtEveryDepth_data();
    void colourTableSkippedAtEveryDepth();
    void shortColourTable();
    void pngEntry();
    void severalEntriesPreferDeepest32();
    void severalEntriesWithout32TakeFirst();
    void directoryValuesAreNotTrusted();
    void size256BitmapEntry();
    void brokenEntryAmongGoodOnesIsSkipped();
    void damagedFiles_data();
    void damagedFiles();
    void everyTruncationIsAnError_data();
    void everyTruncationIsAnError();
    void manyEntriesOnOneHugeBitmapAreCapped();
    void manyEntriesOnOneLongPngAreCapped();
};

void IconDecoderTest::ownIconsRoundTrip_data() {
    QTest::addColumn<int>("depth");
    QTest::newRow("1 bit") << 1;
    QTest::newRow("4 bits") << 4;
    QTest::newRow("8 bits") << 8;
    QTest::newRow("24 bits") << 24;
}

// Checks all three views the decoder gives of one image: combined picture, mask and colour plane.
// Depths below 24 lose colour, so the expected value there is the nearest palette entry; at 24
// bits the source colour must come back unchanged.
void IconDecoderTest::ownIconsRoundTrip() {
    QFETCH(int, depth);
    const QImage picture = samplePicture();
    const IconFile file = decodeOk(WriteIconFile(picture, depth));
    QCOMPARE(file.type, 1);
    QCOMPARE(file.images.size(), 1);
    const IconImage& img = file.preferred();
    QCOMPARE(img.bitCount, depth);
    QCOMPARE(img.image.size(), QSize(32, 32));
    QVERIFY(!img.png);
    for (int y = 0; y < 32; ++y) {
        for (int x = 0; x < 32; ++x) {
            const QRgb source = picture.pixel(x, y);
            const QRgb expected = depth == 24 ? source : test::nearestColour(depth, source);
            // Transparent means alpha 0, a white mask pixel and black in the colour plane. Opaque
            // means a black mask pixel and the colour with full alpha in both pictures.
            if (isKey(source)) {
                QCOMPARE(qAlpha(img.image.pixel(x, y)), 0);
                QCOMPARE(img.mask.pixel(x, y), qRgb(255, 255, 255));
                QCOMPARE(img.colour.pixel(x, y), qRgb(0, 0, 0));
            } else {
                QCOMPARE(img.image.pixel(x, y), expected | 0xFF000000);
                QCOMPARE(img.mask.pixel(x, y), qRgb(0, 0, 0));
                QCOMPARE(img.colour.pixel(x, y), expected | 0xFF000000);
            }
        }
    }
}

void IconDecoderTest::ownCursorsKeepHotspot_data() {
    QTest::addColumn<int>("depth");
    QTest::addColumn<QPoint>("hotspot");
    QTest::newRow("b/w") << 1 << QPoint(31, 0);
    QTest::newRow("colour") << 24 << QPoint(5, 17);
}

// A cursor keeps its hotspot in the two directory words where an icon has planes and bit count, so
// a depth that still matches must come from the bitmap header. Both hotspots have different x and
// y, so swapped coordinates would show.
void IconDecoderTest::ownCursorsKeepHotspot() {
    QFETCH(int, depth);
    QFETCH(QPoint, hotspot);
    const QByteArray icon = WriteIconFile(samplePicture(), depth);
    const IconFile cursor = decodeOk(CursorFromIcon(icon, hotspot));
    QCOMPARE(cursor.type, 2);
    QCOMPARE(cursor.images.size(), 1);
    QCOMPARE(cursor.preferred().hotspot, hotspot);
    QCOMPARE(cursor.preferred().bitCount, depth);
    QCOMPARE(cursor.preferred().image, decodeOk(icon).preferred().image);
}

// SaveImageFile takes colour and mask as separate pictures, so this shows that the two planes from
// the decoder are enough to rebuild the same image. The first write uses 24 bits to keep palette
// rounding out of the comparison.
void IconDecoderTest::rewrittenIconDecodesLikeTheFirstWrite() {
    const IconImage first = decodeOk(WriteIconFile(samplePicture(), 24)).preferred();
    const Bytes rewritten = SaveImageFile(first.colour, first.mask);
    const IconImage second = decodeOk(rewritten).preferred();
    QCOMPARE(second.image, first.image);
    QCOMPARE(second.mask, first.mask);
}

void IconDecoderTest::thirtyTwoBitUsesAlpha() {
    // Left half opaque red, right half fully transparent, one half-transparent pixel;
    // the mask says everything is opaque and must not win over the alpha channel.
    const QByteArray block = bitmapBlock(
        32, 32, 32, {},
        [](int x, int y) {
            if (x == 3 && y == 4) return bgra(0, 0, 255, 128);
            return x < 16 ? bgra(255, 0, 0, 255) : bgra(0, 255, 0, 0);
        },
        [](int, int) { return false; });
    // The image is copied out by value, because the IconFile returned by decodeOk is a temporary
    // that is gone after this statement. Keep it a copy, not a reference.
    const IconImage img = decodeOk(iconFile({{block}})).preferred();
    QCOMPARE(img.bitCount, 32);
    QCOMPARE(img.image.pixel(0, 0), qRgba(255, 0, 0, 255));
    QCOMPARE(qAlpha(img.image.pixel(20, 7)), 0);
    QCOMPARE(img.image.pixel(3, 4), qRgba(0, 0, 255, 128));
    // The colour plane still holds the green that alpha 0 hides in the combined picture.
    QCOMPARE(img.colour.pixel(20, 7), qRgb(0, 255, 0));
}

// When alpha is 0 in every pixel, the channel counts as unused and the mask decides; otherwise the
// whole picture would vanish. The mask hides x >= 16, so (0, 0) is opaque and (16, 0) is the first
// transparent column.
void IconDecoderTest::thirtyTwoBitWithoutAlphaUsesMask() {
    const QByteArray block = bitmapBlock(
        32, 32, 32, {}, [](int, int) { return bgra(10, 20, 30, 0); },
        [](int x, int) { return x >= 16; });
    const IconImage img = decodeOk(iconFile({{block}})).preferred();
    QCOMPARE(img.image.pixel(0, 0), qRgba(10, 20, 30, 255));
    QCOMPARE(qAlpha(img.image.pixel(16, 0)), 0);
    QCOMPARE(img.mask.pixel(16, 0), qRgb(255, 255, 255));
}

// The block ends after its colour bits, at 40 + 16 * 16 * 4 = 1064 bytes. Alpha supplies the
// transparency, and the mask picture must be made from it: white at x = 8, where alpha is 0.
void IconDecoderTest::thirtyTwoBitWithoutMask() {
    const QByteArray block = bitmapBlock(
        16, 16, 32, {}, [](int x, int) { return bgra(1, 2, 3, x < 8 ? 255 : 0); },
        [](int, int) { return false; }, 0, 0, false);
    const IconImage img = decodeOk(iconFile({{block, 16, 16}})).preferred();
    QCOMPARE(img.image.pixel(0, 0), qRgba(1, 2, 3, 255));
    QCOMPARE(qAlpha(img.image.pixel(8, 0)), 0);
    QCOMPARE(img.mask.pixel(8, 0), qRgb(255, 255, 255));
}

void IconDecoderTest::sixteenBit_data() {
    QTest::addColumn<quint32>("compression");
    QTest::addColumn<QByteArray>("masks");
    QTest::addColumn<quint16>("pixel");
    QTest::addColumn<QRgb>("expected");
    QByteArray m565;
    // The red, green and blue masks, four bytes each, follow the header when compression is 3.
    // They mark 5, 6 and 5 bits of the pixel.
    putU32(m565, 0xF800);
    putU32(m565, 0x07E0);
    putU32(m565, 0x001F);
    // 5-5-5: red 31, green 0, blue 16 -> 255, 0, 132
    QTest::newRow("5-5-5") << 0u << QByteArray() << quint16((31 << 10) | 16) << qRgb(255, 0, 132);
    // 5-6-5: red 0, green 63, blue 31 -> 0, 255, 255
    QTest::newRow("5-6-5 bit fields") << 3u << m565 << quint16((63 << 5) | 31) << qRgb(0, 255, 255);
}

// Column 0 holds the pixel value 0 and the mask hides (0, 0) alone, so (0, 1) proves that a zero
// pixel with a clear mask bit is opaque black. Pixel (5, 5) checks the scaling to eight bits: a
// 5-bit 16 is 16 * 255 / 31 = 131.6, so 132.
void IconDecoderTest::sixteenBit() {
    QFETCH(quint32, compression);
    QFETCH(QByteArray, masks);
    QFETCH(quint16, pixel);
    QFETCH(QRgb, expected);
    const QByteArray block = bitmapBlock(
        32, 32, 16, masks,
        [&](int x, int) {
            const quint16 p = x == 0 ? 0 : pixel;
            return bytesOf({p & 0xFF, p >> 8});
        },
        [](int x, int y) { return x == 0 && y == 0; }, compression);
    const IconImage img = decodeOk(iconFile({{block}})).preferred();
    QCOMPARE(img.bitCount, 16);
    QCOMPARE(img.image.pixel(5, 5), expected | 0xFF000000);
    QCOMPARE(img.image.pixel(0, 1), qRgba(0, 0, 0, 255));
    QCOMPARE(qAlpha(img.image.pixel(0, 0)), 0);
}

void IconDecoderTest::colourTableSkippedAtEveryDepth_data() {
    QTest::addColumn<int>("bitCount");
    QTest::newRow("16 bits") << 16;
    QTest::newRow("24 bits") << 24;
    QTest::newRow("32 bits") << 32;
}

void IconDecoderTest::colourTableSkippedAtEveryDepth() {
    // Three table entries of junk announced by biClrUsed come before the pixels.
    QFETCH(int, bitCount);
    // Three entries of four bytes. Pixels at these depths do not index the table, but it still
    // moves the start of the colour bits, here to 40 + 12 = 52 bytes into the block.
    const QByteArray table(12, char(0x55));
    const QByteArray block = bitmapBlock(
        32, 32, bitCount, table,
        [&](int, int) {
            // The explicit lengths are needed because a zero byte would otherwise end the literal.
            if (bitCount == 16) return QByteArray("\x1f\x00", 2); // blue
            if (bitCount == 24) return QByteArray("\xff\x00\x00", 3);
            return bgra(0, 0, 255, 255);
        },
        [](int, int) { return false; }, 0, 3);
    const IconImage img = decodeOk(iconFile({{block}})).preferred();
    QCOMPARE(img.image.pixel(31, 31), qRgb(0, 0, 255));
    QCOMPARE(img.image.pixel(0, 0), qRgb(0, 0, 255));
}

void IconDecoderTest::shortColourTable() {
    // An 8-bit image with a two-entry table: index 1 is green, indices past the table black.
    QByteArray table = bgra(255, 0, 0, 0) + bgra(0, 255, 0, 0);
    // The table ends after 2 * 4 = 8 bytes, with pixel data right behind it. Index 200 must
    // therefore be checked against the declared count, not looked up in the bytes that follow.
    const QByteArray block = bitmapBlock(
        32, 32, 8, table, [](int x, int) { return QByteArray(1, char(x < 16 ? 1 : 200)); },
        [](int, int) { return false; }, 0, 2);
    const IconImage img = decodeOk(iconFile({{block, 32, 32, 1, 8}})).preferred();
    QCOMPARE(img.image.pixel(0, 0), qRgb(0, 255, 0));
    QCOMPARE(img.image.pixel(20, 0), qRgb(0, 0, 0));
}

// The PNG bytes are the whole block, with no bitmap header before them. ARGB32 is not
// premultiplied, so the pixel with alpha 77 can be compared exactly, and the mask picture has to
// be derived from alpha.
void IconDecoderTest::pngEntry() {
    QImage png(32, 32, QImage::Format_ARGB32);
    png.fill(qRgba(0, 0, 0, 0));
    png.setPixel(3, 4, qRgba(200, 100, 50, 255));
    png.setPixel(5, 4, qRgba(10, 20, 30, 77));
    const IconFile file = decodeOk(iconFile({{pngBytes(png), 32, 32}}));
    QCOMPARE(file.images.size(), 1);
    const IconImage& img = file.preferred();
    QVERIFY(img.png);
    QCOMPARE(img.bitCount, 32);
    QCOMPARE(img.image.pixel(3, 4), qRgba(200, 100, 50, 255));
    QCOMPARE(img.image.pixel(5, 4), qRgba(10, 20, 30, 77));
    QCOMPARE(qAlpha(img.image.pixel(0, 0)), 0);
    QCOMPARE(img.mask.pixel(0, 0), qRgb(255, 255, 255));
    QCOMPARE(img.mask.pixel(3, 4), qRgb(0, 0, 0));
}

// Entry 3 wins as the deepest of the 32 x 32 ones: 24 bits against 4 in entries 1 and 4. The PNG
// in entry 2 has more bits but is 48 x 48, so size is settled before depth.
void IconDecoderTest::severalEntriesPreferDeepest32() {
    const auto fill = [](int) { return [](int, int) { return QByteArray(1, char(1)); }; };
    const auto opaque = [](int, int) { return false; };
    QImage big(48, 48, QImage::Format_ARGB32);
    big.fill(qRgba(1, 2, 3, 255));
    // clrUsed stays 0, which stands for the full table: 16 entries of four bytes make these 64
    // bytes.
    const QByteArray e16 = bitmapBlock(16, 16, 4, QByteArray(64, '\0'), fill(4), opaque);
    const QByteArray e32x4 = bitmapBlock(32, 32, 4, QByteArray(64, '\0'), fill(4), opaque);
    const QByteArray e32x24 = bitmapBlock(
        32, 32, 24, {}, [](int, int) { return QByteArray("\x01\x02\x03", 3); }, opaque);
    const IconFile file =
        decodeOk(iconFile({{e16, 16, 16}, {e32x4}, {pngBytes(big), 48, 48}, {e32x24}, {e32x4}}));
    QCOMPARE(file.images.size(), 5);
    QCOMPARE(file.preferredIndex(), 3);
    QCOMPARE(file.images.at(0).image.size(), QSize(16, 16));
    QCOMPARE(file.images.at(2).image.size(), QSize(48, 48));
    QCOMPARE(file.preferred().image.pixel(0, 0), qRgb(3, 2, 1));
}

// With no 32 x 32 entry to prefer, index 0 is used. An IconFile without images answers -1, so
// callers must rule that out before using the index.
void IconDecoderTest::severalEntriesWithout32TakeFirst() {
    const auto opaque = [](int, int) { return false; };
    const QByteArray e16 = bitmapBlock(
        16, 16, 24, {}, [](int, int) { return QByteArray(3, char(9)); }, opaque);
    const QByteArray e48 = bitmapBlock(
        48, 48, 24, {}, [](int, int) { return QByteArray(3, char(7)); }, opaque);
    const IconFile file = decodeOk(iconFile({{e48, 48, 48}, {e16, 16, 16}}));
    QCOMPARE(file.preferredIndex(), 0);
    QCOMPARE(file.preferred().image.size(), QSize(48, 48));
    QCOMPARE(IconFile{}.preferredIndex(), -1);
}

void IconDecoderTest::directoryValuesAreNotTrusted() {
    // Directory says 16 x 16, 8 bits, 1 byte; the bitmap says 32 x 32 at 24 bits.
    QByteArray file = WriteIconFile(samplePicture(), 24);
    // The false values cover the record up to its size field at 14. The offset at 18 stays intact,
    // since without it the bitmap could not be found at all.
    file[6] = 16;
    file[7] = 16;
    file[8] = 99;
    setU16(file, 10, 3);
    setU16(file, 12, 8);
    setU32(file, 14, 1);
    // biSizeImage is nonsense too.
    setU32(file, 22 + 20, 0xFFFFFFFF);
    const IconImage img = decodeOk(file).preferred();
    QCOMPARE(img.image.size(), QSize(32, 32));
    QCOMPARE(img.bitCount, 24);
    QCOMPARE(img.image, decodeOk(WriteIconFile(samplePicture(), 24)).preferred().image);
}

void IconDecoderTest::size256BitmapEntry() {
    // Width and height 0 in the directory stand for 256.
    const QByteArray block = bitmapBlock(
        256, 256, 1, bgra(0, 0, 0, 0) + bgra(255, 255, 255, 0),
        [](int x, int) { return QByteArray(1, char(x % 2)); }, [](int, int y) { return y == 255; });
    // Odd columns use table entry 1, white, and even ones entry 0, black. The mask hides y = 255,
    // the row stored first, so reading the mask top down would make (0, 0) transparent and fail
    // below.
    const IconImage img = decodeOk(iconFile({{block, 0, 0, 1, 1}})).preferred();
    QCOMPARE(img.image.size(), QSize(256, 256));
    QCOMPARE(img.image.pixel(1, 0), qRgb(255, 255, 255));
    QCOMPARE(img.image.pixel(0, 0), qRgb(0, 0, 0));
    QCOMPARE(qAlpha(img.image.pixel(0, 255)), 0);
}

void IconDecoderTest::brokenEntryAmongGoodOnesIsSkipped() {
    // Dropping the 6-byte header and the 16-byte record leaves the bare image block, where the
    // width field sits at offset 4.
    const QByteArray good = WriteIconFile(samplePicture(), 4).mid(22);
    QByteArray broken = good;
    setU32(broken, 4, 5000); // width far beyond the cap
    const IconFile file = decodeOk(iconFile({{broken}, {good}}));
    QCOMPARE(file.images.size(), 1);
    QCOMPARE(file.preferred().bitCount, 4);
}

// The patched rows change one field of a valid icon, so that field is the reason for the refusal.
// The icon has a single entry: one that would be skipped beside a good one leaves nothing here,
// and the whole file becomes an error.
void IconDecoderTest::damagedFiles_data() {
    QTest::addColumn<QByteArray>("bytes");
    const QByteArray icon = WriteIconFile(samplePicture(), 8);
    const auto patched32 = [&](int at, quint32 v) {
        QByteArray b = icon;
        setU32(b, at, v);
        return b;
    };
    const auto patched16 = [&](int at, quint16 v) {
        QByteArray b = icon;
        setU16(b, at, v);
        return b;
    };
    QTest::newRow("empty") << QByteArray();
    QTest::newRow("five bytes") << QByteArray(5, '\0');
    QTest::newRow("reserved not 0") << patched16(0, 1);
    QTest::newRow("type 3") << patched16(2, 3);
    QTest::newRow("no images") << patched16(4, 0);
    QTest::newRow("huge count, few bytes") << patched16(4, 0xFFFF);
    QTest::newRow("offset past the end") << patched32(18, 1u << 31);
    QTest::newRow("offset at the end") << patched32(18, quint32(icon.size()));
    QTest::newRow("offset inside the directory") << patched32(18, 6);
    QTest::newRow("header size huge") << patched32(22, 0x7FFFFFFF);
    QTest::newRow("header size small") << patched32(22, 12);
    QTest::newRow("width 0") << patched32(26, 0);
    // As an unsigned field -32 is 0xFFFFFFE0, so it must be refused either as negative or as far
    // too large.
    QTest::newRow("width negative") << patched32(26, quint32(-32));
    QTest::newRow("width 100000") << patched32(26, 100000);
    // The field holds twice the picture height, so an odd value cannot be split into colour and
    // mask rows.
    QTest::newRow("height odd") << patched32(30, 63);
    QTest::newRow("height negative") << patched32(30, quint32(-64));
    QTest::newRow("height 0") << patched32(30, 0);
    QTest::newRow("height huge") << patched32(30, 0x7FFFFFFE);
    QTest::newRow("bit count 3") << patched16(36, 3);
    QTest::newRow("bit count 0") << patched16(36, 0);
    QTest::newRow("RLE compression") << patched32(38, 1);
    QTest::newRow("bit fields at 8 bits") << patched32(38, 3);
    QTest::newRow("colour table of a million") << patched32(54, 1000000);
    QTest::newRow("colour table of 257") << patched32(54, 257);
    // 8 bits with the full 256-entry table declared as 1024 pixels wide: rows run out.
    QTest::newRow("bits past the end") << patched32(26, 1024);

    QImage png(300, 300, QImage::Format_ARGB32);
    png.fill(0);
    QByteArray pngData = pngBytes(png);
    QTest::newRow("PNG cut short") << iconFile({{pngData.left(pngData.size() / 2)}});
    QByteArray hugePng = pngData;
    // PNG numbers are big-endian, and the width follows the 8-byte signature, the 4-byte chunk
    // length and the 4-byte chunk type.
    qToBigEndian<quint32>(60000, hugePng.data() + 16);
    QTest::newRow("PNG header of 60000 x 300") << iconFile({{hugePng}});
    QTest::newRow("PNG signature only") << iconFile({{pngData.left(8)}});
    // The colour bits need 32 * 32 * 4 = 4096 bytes and 4000 are left. A missing mask is accepted
    // at 32 bits, but missing colour is not.
    QTest::newRow("bits count 32 cut in the colour bits")
        << iconFile({{bitmapBlock(
                          32, 32, 32, {}, [](int, int) { return bgra(1, 1, 1, 1); },
                          [](int, int) { return false; })
                          .left(40 + 4000)}});
}

// Directory, bitmap and PNG damage must all end in the same error number and message prefix, so
// callers can treat them alike.
void IconDecoderTest::damagedFiles() {
    QFETCH(QByteArray, bytes);
    const auto result = decodeIcon(bytes);
    QVERIFY(!result.ok());
    QCOMPARE(result.error().number, ErrorNumber::InvalidPicture);
    QVERIFY(startsWith(result.error().description, "Invalid picture"));
}

// Qt Test adds columns and rows to the table of the test being prepared, so another test's data
// function can be called directly.
void IconDecoderTest::everyTruncationIsAnError_data() {
    ownIconsRoundTrip_data();
}

void IconDecoderTest::everyTruncationIsAnError() {
    QFETCH(int, depth);
    const QByteArray icon = WriteIconFile(samplePicture(), depth);
    // Covers lengths from 0 to one byte short. At these depths even the last mask byte is
    // required. The check after the loop confirms that the uncut file decodes, without which the
    // refusals would prove nothing.
    for (int size = 0; size < icon.size(); ++size)
        QVERIFY2(!decodeIcon(icon.left(size)).ok(), qPrintable(QString::number(size)));
    QVERIFY(decodeIcon(icon).ok());
}

void IconDecoderTest::manyEntriesOnOneHugeBitmapAreCapped() {
    // Thousands of entries all pointing at one 1024 x 1024 bitmap: only as many are decoded
    // as the pixel cap allows, the rest are refused without being decoded.
    const QByteArray block = bitmapBlock(
        1024, 1024, 1, QByteArray(8, '\0'), [](int, int) { return QByteArray(1, '\0'); },
        [](int, int) { return false; });
    QByteArray file = iconFile({{block, 0, 0}});
    const int count = 20000;
    QByteArray directory;
    putU16(directory, 0);
    putU16(directory, 1);
    putU16(directory, count);
    const quint32 offset = 6 + 16 * count;
    // Copies the first 12 bytes of the one-entry file's record and leaves four zero bytes for the
    // offset. The next loop fills those in: with 20000 records the shared block starts at 6 + 16 *
    // 20000 = 320006.
    for (int i = 0; i < count; ++i)
        directory += file.mid(6, 12) + QByteArray(4, '\0');
    for (int i = 0; i < count; ++i)
        setU32(directory, 6 + 16 * i + 12, offset);
    const IconFile decoded = decodeOk(directory + block);
    // 16 images of 1024 x 1024 make 16,777,216 pixels together.
    QCOMPARE(decoded.images.size(), 16);
}

void IconDecoderTest::manyEntriesOnOneLongPngAreCapped() {
    // A 1 x 1 PNG carrying a 3 MB private chunk, and a hundred entries pointing at it:
    // the PNG bytes, not the pixels, are what each entry costs here.
    QImage pixel(1, 1, QImage::Format_ARGB32);
    pixel.fill(qRgba(1, 2, 3, 255));
    const QByteArray plain = pngBytes(pixel);
    QByteArray chunk;
    // The lower-case first letter marks the chunk as optional, so a PNG reader that does not know
    // it can pass over it.
    const QByteArray body = QByteArray("zzZz") + QByteArray(3 * 1024 * 1024, 'p');
    chunk.resize(4);
    // The length counts the data without the 4-byte type, hence the - 4.
    qToBigEndian<quint32>(quint32(body.size() - 4), chunk.data());
    chunk += body;
    // The checksum, a CRC-32, runs over type and data but not the length. In the inner loop 0u -
    // (crc & 1) is all ones when the low bit is set and zero otherwise, which applies the
    // polynomial without a branch. The result is stored inverted.
    quint32 crc = 0xFFFFFFFF;
    for (char c : body) {
        crc ^= quint8(c);
        for (int k = 0; k < 8; ++k)
            crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1)));
    }
    chunk.resize(chunk.size() + 4);
    qToBigEndian<quint32>(~crc, chunk.data() + chunk.size() - 4);
    // The signature (8 bytes) and the header chunk (4 + 4 + 13 + 4 = 25) end at 33. The new chunk
    // goes in there, because the header chunk has to come first.
    const QByteArray longPng = plain.left(33) + chunk + plain.mid(33);
    // Qt must be able to read the spliced PNG itself, so a mistake in building it shows up here
    // and not as a decoder failure.
    QCOMPARE(QImage::fromData(longPng, "PNG").pixel(0, 0), qRgba(1, 2, 3, 255));

    const int count = 100;
    QByteArray file;
    putU16(file, 0);
    putU16(file, 1);
    putU16(file, count);
    for (int i = 0; i < count; ++i) {
        // Width 1, height 1, no colour count, reserved 0, then planes 1 and bit count 32 as
        // little-endian words.
        file += bytesOf({1, 1, 0, 0, 1, 0, 32, 0});
        putU32(file, quint32(longPng.size()));
        putU32(file, 6 + 16 * count);
    }
    file += longPng;
    const IconFile decoded = decodeOk(file);
    // A range, so that the exact cost charged per entry can change. At 3 MB each, 16 to 32 images
    // are 48 to 96 MB of PNG data, while all hundred entries would come to just 100 pixels.
    QVERIFY2(decoded.images.size() >= 16 && decoded.images.size() <= 32,
             qPrintable(QString::number(decoded.images.size())));
    QCOMPARE(decoded.preferred().image.pixel(0, 0), qRgba(1, 2, 3, 255));
}

TESSARY_TEST(IconDecoderTest)
#include "tst_icon_decoder.moc"
