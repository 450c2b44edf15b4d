// The icon and cursor files we write, byte by byte: every header field per depth, the
// colour table, where each pixel and mask bit lands, and the cursor made from an icon.
#include "formats/IconFormat.h"
#include "platform/ByteStream.h"
#include "platform/QtConversions.h"
#include "platform/Surface.h"
#include "support/Palettes.h"
#include "support/QImageAdapters.h"
#include "support/TestRegistry.h"

#include <QTest>
#include <QtEndian>

using namespace tessary;
using namespace tessary::test;

namespace {

quint8 u8(const QByteArray& b, int at) {
    return ByteReader(b).u8(at);
}
quint16 u16(const QByteArray& b, int at) {
    return ByteReader(b).u16(at);
}
quint32 u32(const QByteArray& b, int at) {
    return ByteReader(b).u32(at);
}

// Every directory and bitmap header field of a written file, in file order.
QList<quint32> headerFields(const QByteArray& b) {
    // Covers the first 62 bytes: a 6-byte header, a 16-byte directory record and the 40-byte
    // bitmap header. Values are widened to 32 bits so that one list comparison checks the lot.
    return {u16(b, 0),  u16(b, 2),  u16(b, 4),  u8(b, 6),   u8(b, 7),   u8(b, 8),
            u8(b, 9),   u16(b, 10), u16(b, 12), u32(b, 14), u32(b, 18), u32(b, 22),
            u32(b, 26), u32(b, 30), u16(b, 34), u16(b, 36), u32(b, 38), u32(b, 42),
            u32(b, 46), u32(b, 50), u32(b, 54), u32(b, 58)};
}

// A picture with a bit of everything: key pixels, near-key, black, white, primaries.
QImage samplePicture() {
    QImage img = filledImage(QSize(32, 32), TransparentKey);
    // Every third diagonal gets a gradient and the rest stays the key colour. The pixels set below
    // override the pattern: (0, 0) would be coloured and becomes key, while (31, 31) would be key,
    // as 62 % 3 = 2, and becomes white.
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x)
            if ((x + y) % 3 == 0) img.setPixel(x, y, qRgb(8 * x, 8 * y, 255 - 8 * x));
    img.setPixel(0, 0, toQRgb(TransparentKey)); // top-left: last mask row, bit 7
    img.setPixel(1, 0, qRgb(197, 197, 196));    // near the key: opaque
    img.setPixel(2, 0, qRgb(0, 0, 0));          // black: opaque
    img.setPixel(0, 31, qRgb(255, 0, 0));       // bottom-left: first pixel in the file
    img.setPixel(31, 31, qRgb(255, 255, 255));
    return img;
}

// Mask rows are four bytes, bottom row first, with the leftmost pixel in bit 7. For (19, 9) that
// is byte 22 * 4 + 2 = 90 of the mask and bit 0x80 >> 3 = 0x10. True means transparent.
bool maskBit(const QByteArray& file, int maskOffset, int x, int y) {
    const int byte = maskOffset + (31 - y) * 4 + x / 8;
    return u8(file, byte) & (0x80 >> (x % 8));
}

} // namespace

// The offsets in these tests follow from one layout: directory up to 21, bitmap header from 22 to
// 61, then the colour table if there is one, the colour rows and a 128-byte mask. A change in the
// table size moves everything behind it.
class IconWriterTest : public QObject {
    Q_OBJECT
  private slots:
    void headerPerDepth_data();
    void headerPerDepth();
    void colourTablePerDepth_data();
    void colourTablePerDepth();
    void pixelsAndMaskAtEveryDepth_data();
    void pixelsAndMaskAtEveryDepth();
    void allKeyPictureIsAllTransparentAndBlack_data();
    void allKeyPictureIsAllTransparentAndBlack();
    void otherDepthsWriteNothing();
    void pictureOfAnotherSizeIsPaddedTransparent();
    void defaultHeaderRecord();
    void saveImageFileLayout();
    void saveImageFileBlanksPixelsUnderWhiteMask();
    void bitStringToByte_data();
    void bitStringToByte();
    void changePixelsReplacesOnlyTheKeyInTheArea();
    void changePixelsRefusesAnEmptyArea();
    void cursorFromIconChangesOnlyTypeAndHotspot_data();
    void cursorFromIconChangesOnlyTypeAndHotspot();
    void cursorFromDamagedIconIsEmpty();
};

// The block size is header + table + colour + mask: 40 + 8 + 128 + 128 = 304 at 1 bit, 40 + 64 +
// 512 + 128 = 744 at 4, 40 + 1024 + 1024 + 128 = 2216 at 8 and 40 + 4 + 3072 + 128 = 3244 at 24.
// The 22 bytes of directory make up the difference to the file size.
void IconWriterTest::headerPerDepth_data() {
    QTest::addColumn<int>("depth");
    QTest::addColumn<QList<quint32>>("fields");
    QTest::addColumn<int>("fileSize");
    // idReserved idType idCount bWidth bHeight bColorCount bReserved wPlanes wBitCount
    // dwBytesInRes dwImageOffset | biSize biWidth biHeight biPlanes biBitCount
    // biCompression biSizeImage biXPels biYPels biClrUsed biClrImportant
    QTest::newRow("1 bit") << 1 << QList<quint32>{0,  1,  1,  32, 32, 0, 0,   5, 7, 304, 22,
                                                  40, 32, 64, 1,  1,  0, 128, 0, 0, 0,   0}
                           << 326;
    QTest::newRow("4 bits") << 4 << QList<quint32>{0,  1,  1,  32, 32, 16, 0, 0, 0, 744, 22,
                                                   40, 32, 64, 1,  4,  0,  2, 0, 0, 0,   0}
                            << 766;
    QTest::newRow("8 bits") << 8 << QList<quint32>{0,  1,  1,  32, 32, 0, 0,    0, 0, 2216, 22,
                                                   40, 32, 64, 1,  8,  0, 1152, 0, 0, 256,  0}
                            << 2238;
    QTest::newRow("24 bits") << 24 << QList<quint32>{0,  1,  1,  32, 32, 0, 0,    0, 0, 3244, 22,
                                                     40, 32, 64, 1,  24, 0, 1153, 0, 0, 1,    0}
                             << 3266;
}

void IconWriterTest::headerPerDepth() {
    QFETCH(int, depth);
    QFETCH(QList<quint32>, fields);
    QFETCH(int, fileSize);
    const QByteArray file = WriteIconFile(samplePicture(), depth);
    QCOMPARE(file.size(), fileSize);
    QCOMPARE(headerFields(file), fields);
    // The one image block must reach exactly to the end of the file, with nothing behind it.
    QCOMPARE(qsizetype(u32(file, 14)) + 22, file.size());
}

void IconWriterTest::colourTablePerDepth_data() {
    QTest::addColumn<int>("depth");
    QTest::newRow("1 bit") << 1;
    QTest::newRow("4 bits") << 4;
    QTest::newRow("8 bits") << 8;
    QTest::newRow("24 bits") << 24;
}

void IconWriterTest::colourTablePerDepth() {
    QFETCH(int, depth);
    const QByteArray file = WriteIconFile(samplePicture(), depth);
    QByteArray expected;
    // At 24 bits the file still carries one table entry, four bytes of 0x20, in line with the 1 in
    // biClrUsed. The colour rows therefore start at 66, not 62.
    if (depth == 24) {
        expected = QByteArray(4, 0x20);
    } else {
        // Entries are stored blue, green, red and a zero byte, and their order must match the
        // palette exactly because the pixels refer to it by index.
        for (QRgb c : expectedPalette(depth)) {
            expected += char(qBlue(c));
            expected += char(qGreen(c));
            expected += char(qRed(c));
            expected += char(0);
        }
        QCOMPARE(expected.size(), 4 << depth);
    }
    QCOMPARE(file.mid(62, expected.size()), expected);
}

void IconWriterTest::pixelsAndMaskAtEveryDepth_data() {
    colourTablePerDepth_data();
}

// Recomputes where each pixel and mask bit should land and reads it back from the raw bytes,
// without using the decoder, so an error shared by writer and decoder cannot cancel out.
void IconWriterTest::pixelsAndMaskAtEveryDepth() {
    QFETCH(int, depth);
    const QImage picture = samplePicture();
    const QByteArray file = WriteIconFile(picture, depth);
    const int tableBytes = depth == 24 ? 4 : 4 << depth;
    const int colourOffset = 62 + tableBytes;
    const int maskOffset = file.size() - 128;
    // Finds the mask from the end of the file and from the start, and the two must agree. At 4
    // bits that is 766 - 128 = 638 and 126 + 512 = 638.
    QCOMPARE(maskOffset, colourOffset + 32 * 32 * depth / 8);
    const QVector<QRgb>& palette = expectedPalette(depth);

    for (int y = 0; y < 32; ++y) {
        for (int x = 0; x < 32; ++x) {
            const QRgb source = picture.pixel(x, y) & 0xFFFFFF;
            const bool key = source == (toQRgb(TransparentKey) & 0xFFFFFF);
            QCOMPARE(maskBit(file, maskOffset, x, y), key);
            // Under a transparent pixel the file has to hold black, not the key colour, so that is
            // what the stored value is compared with.
            const QRgb expected = key ? 0 : source;
            // Rows of 32 pixels take 4, 16, 32 or 96 bytes, already multiples of four, so no
            // padding enters the sum.
            const int rowStart = colourOffset + (31 - y) * (32 * depth / 8);
            QRgb stored;
            if (depth == 24) {
                const int at = rowStart + 3 * x;
                stored = qRgb(u8(file, at + 2), u8(file, at + 1), u8(file, at));
                QCOMPARE(stored & 0xFFFFFF, expected);
            } else {
                const int bitPos = x * depth;
                // Picks the pixel's bits out of a shared byte, leftmost pixel highest. At 4 bits x
                // = 5 gives bitPos 20, byte 2 and a shift of 8 - 4 - 4 = 0, so the low half. At 8
                // bits the shift is 0 and the mask is 255.
                const int index = (u8(file, rowStart + bitPos / 8) >> (8 - depth - bitPos % 8)) &
                                  ((1 << depth) - 1);
                QCOMPARE(index, nearestEntry(palette, expected));
            }
        }
    }
    // The first colour pixel in the file is the bottom-left one; the top-left pixel's mask
    // bit is bit 7 of the mask's last row.
    if (depth == 24) QCOMPARE(file.mid(colourOffset, 3), QByteArray("\x00\x00\xff", 3));
    QVERIFY(u8(file, 22 + u32(file, 14) - 4) & 0x80);
}

void IconWriterTest::allKeyPictureIsAllTransparentAndBlack_data() {
    colourTablePerDepth_data();
}

void IconWriterTest::allKeyPictureIsAllTransparentAndBlack() {
    QFETCH(int, depth);
    const QByteArray file = WriteIconFile(filledImage(QSize(32, 32), TransparentKey), depth);
    QCOMPARE(file.right(128), QByteArray(128, char(0xFF)));
    const int colourOffset = 62 + (depth == 24 ? 4 : 4 << depth);
    // Black is entry 0 of every fixed palette, so all colour bits are zero.
    QCOMPARE(file.mid(colourOffset, 32 * 32 * depth / 8), QByteArray(32 * 32 * depth / 8, '\0'));
}

// An unsupported depth yields an empty array and no other signal, so callers have to check for
// that. 16 and 32 are included although they are ordinary bitmap depths.
void IconWriterTest::otherDepthsWriteNothing() {
    for (int depth : {0, 2, 16, 32, -1})
        QVERIFY2(WriteIconFile(samplePicture(), depth).isEmpty(),
                 qPrintable(QString::number(depth)));
}

void IconWriterTest::pictureOfAnotherSizeIsPaddedTransparent() {
    const QByteArray file = WriteIconFile(filledImage(QSize(20, 10), qRgb(0, 0, 255)), 24);
    QCOMPARE(file.size(), 3266);
    const int maskOffset = file.size() - 128;
    // (19, 9) is the last pixel of the 20 x 10 picture. The next two checks step one column and
    // one row beyond it, into the padding.
    QVERIFY(!maskBit(file, maskOffset, 19, 9));
    QVERIFY(maskBit(file, maskOffset, 20, 9));
    QVERIFY(maskBit(file, maskOffset, 19, 10));
}

// These defaults describe a 24-bit icon without a colour table: 3072 colour bytes + 128 mask bytes
// = 3200, and 3240 with the header. WriteIconFile at 24 bits differs by its four-byte table entry.
void IconWriterTest::defaultHeaderRecord() {
    const IconHeader h = InitIconHeader();
    const QList<quint32> actual{h.idReserved,
                                h.idType,
                                h.idCount,
                                h.bWidth,
                                h.bHeight,
                                h.bColorCount,
                                h.bReserved,
                                h.wPlanes,
                                h.wBitCount,
                                h.dwBytesInRes,
                                h.dwImageOffset,
                                h.biSize,
                                quint32(h.biWidth),
                                quint32(h.biHeight),
                                h.biPlanes,
                                h.biBitCount,
                                h.biCompression,
                                h.biSizeImage,
                                quint32(h.biXPelsPerMeter),
                                quint32(h.biYPelsPerMeter),
                                h.biClrUsed,
                                h.biClrImportant};
    const QList<quint32> expected{0,  1,  1,  32, 32, 0, 0,    1, 24, 3240, 22,
                                  40, 32, 64, 1,  24, 0, 3200, 0, 0,  0,    0};
    QCOMPARE(actual, expected);
}

void IconWriterTest::saveImageFileLayout() {
    QImage colour = filledImage(QSize(32, 32), RGB(10, 20, 30));
    colour.setPixel(0, 31, qRgb(1, 2, 3));
    QImage mask = filledImage(QSize(32, 32), Black);
    mask.setPixel(0, 0, qRgb(255, 255, 255)); // top-left transparent
    const QByteArray file = SaveImageFile(colour, mask);
    // 22 + 3240 bytes. Without a colour table the pixels start at 62 and the mask at 62 + 3072 =
    // 3134, the offsets used below.
    QCOMPARE(file.size(), 3262);
    const QList<quint32> expected{0,  1,  1,  32, 32, 0, 0,    1, 24, 3240, 22,
                                  40, 32, 64, 1,  24, 0, 3200, 0, 0,  0,    0};
    QCOMPARE(headerFields(file), expected);
    // The bottom row comes first, so the file opens with (0, 31) as blue, green, red: 3, 2, 1. Its
    // right neighbour follows as 30, 20, 10.
    QCOMPARE(file.mid(62, 6), QByteArray("\x03\x02\x01\x1e\x14\x0a", 6));
    // The mask's last byte row is the top row: its first byte has only bit 7 set.
    QCOMPARE(u8(file, 3134 + 31 * 4), quint8(0x80));
    QCOMPARE(file.mid(3134, 31 * 4), QByteArray(31 * 4, '\0'));
    // ...and the top-left colour pixel under it is written black.
    QCOMPARE(file.mid(62 + 31 * 96, 3), QByteArray(3, '\0'));
}

// A white mask pixel makes the file's colour bytes zero, whatever the colour picture holds there.
// Zeroed colour under set mask bits is what makes such pixels leave the background alone when
// drawn.
void IconWriterTest::saveImageFileBlanksPixelsUnderWhiteMask() {
    const QImage colour = filledImage(QSize(32, 32), RGB(200, 100, 50));
    const QImage mask = filledImage(QSize(32, 32), White);
    const QByteArray file = SaveImageFile(colour, mask);
    QCOMPARE(file.mid(62, 3072), QByteArray(3072, '\0'));
    QCOMPARE(file.mid(3134), QByteArray(128, char(0xFF)));
    // A colour that is nearly white in the mask is not white: opaque.
    const QByteArray opaque = SaveImageFile(colour, filledImage(QSize(32, 32), RGB(255, 255, 254)));
    QCOMPARE(opaque.mid(3134), QByteArray(128, '\0'));
    QCOMPARE(opaque.mid(62, 3), QByteArray("\x32\x64\xc8", 3));
}

// The first character is the highest bit, like the leftmost pixel in a mask byte: 10100101 is 128
// + 32 + 4 + 1 = 165, or 0xA5.
void IconWriterTest::bitStringToByte_data() {
    QTest::addColumn<QString>("bits");
    QTest::addColumn<int>("value");
    QTest::newRow("first only") << "10000000" << 128;
    QTest::newRow("last only") << "00000001" << 1;
    QTest::newRow("none") << "00000000" << 0;
    QTest::newRow("all") << "11111111" << 255;
    QTest::newRow("mixed") << "10100101" << 0xA5;
}

void IconWriterTest::bitStringToByte() {
    QFETCH(QString, bits);
    QFETCH(int, value);
    QCOMPARE(int(BitStringToByte(bits.toStdString())), value);
}

// The area starts at (4, 4) and is 10 x 10, so it ends at (13, 13). Inside it key pixels become
// green and the others are copied from the source, including one that differs from the key by a
// single step.
void IconWriterTest::changePixelsReplacesOnlyTheKeyInTheArea() {
    QImage source = filledImage(QSize(32, 32), TransparentKey);
    source.setPixel(5, 5, qRgb(197, 197, 196));
    source.setPixel(6, 5, qRgb(12, 34, 56));
    QImage destination = filledImage(QSize(32, 32), RGB(1, 1, 1));
    QVERIFY(ChangePixels(source, 4, 4, 10, 10, TransparentKey, RGB(0, 255, 0), destination));
    QCOMPARE(destination.pixel(4, 4), qRgb(0, 255, 0));
    QCOMPARE(destination.pixel(5, 5), qRgb(197, 197, 196));
    QCOMPARE(destination.pixel(6, 5), qRgb(12, 34, 56));
    QCOMPARE(destination.pixel(13, 13), qRgb(0, 255, 0));
    // Outside the area the destination is untouched.
    QCOMPARE(destination.pixel(3, 4), qRgb(1, 1, 1));
    QCOMPARE(destination.pixel(14, 13), qRgb(1, 1, 1));
}

// A zero width or a negative height makes the call return false and leaves the destination as it
// was.
void IconWriterTest::changePixelsRefusesAnEmptyArea() {
    QImage destination = filledImage(QSize(32, 32), Black);
    const QImage source = filledImage(QSize(32, 32), TransparentKey);
    QVERIFY(!ChangePixels(source, 0, 0, 0, 32, TransparentKey, White, destination));
    QVERIFY(!ChangePixels(source, 0, 0, 32, -1, TransparentKey, White, destination));
    QCOMPARE(destination.pixel(0, 0), qRgb(0, 0, 0));
}

void IconWriterTest::cursorFromIconChangesOnlyTypeAndHotspot_data() {
    QTest::addColumn<int>("depth");
    QTest::addColumn<QPoint>("hotspot");
    QTest::addColumn<QByteArray>("words"); // bytes 10..13 of the cursor
    // The lengths are given explicitly because the words contain zero bytes.
    QTest::newRow("b/w at 0,0") << 1 << QPoint(0, 0) << QByteArray("\0\0\0\0", 4);
    QTest::newRow("b/w at 31,31") << 1 << QPoint(31, 31) << QByteArray("\x1f\0\x1f\0", 4);
    QTest::newRow("colour at 5,7") << 24 << QPoint(5, 7) << QByteArray("\5\0\7\0", 4);
    // The hotspot is not clamped to the picture. -3 is stored as the 16-bit pattern 0xFFFD, low
    // byte first, and 40 as 0x0028.
    QTest::newRow("dragged outside") << 24 << QPoint(-3, 40) << QByteArray("\xfd\xff\x28\0", 4);
}

// Builds the expected cursor by patching the icon and compares the whole file, so a change to any
// other byte fails. The 1-bit icon has 5 and 7 in the patched words, so the row at 0,0 proves that
// they are overwritten even by zeros.
void IconWriterTest::cursorFromIconChangesOnlyTypeAndHotspot() {
    QFETCH(int, depth);
    QFETCH(QPoint, hotspot);
    QFETCH(QByteArray, words);
    const QByteArray icon = WriteIconFile(samplePicture(), depth);
    const QByteArray cursor = toQByteArray(CursorFromIcon(icon, hotspot));
    QCOMPARE(cursor.size(), depth == 1 ? 326 : 3266);
    QByteArray expected = icon;
    expected[2] = 2;
    expected.replace(10, 4, words);
    QCOMPARE(cursor, expected);
}

// 21 bytes are one short of a complete directory, and 325 one short of the complete 1-bit icon.
// Both give an empty result instead of a partial cursor.
void IconWriterTest::cursorFromDamagedIconIsEmpty() {
    const QByteArray icon = WriteIconFile(samplePicture(), 1);
    QVERIFY(CursorFromIcon(icon.left(21), QPoint()).empty());
    QVERIFY(CursorFromIcon(icon.left(325), QPoint()).empty());
    // Bytes after the image block are not part of the icon.
    QCOMPARE(CursorFromIcon(icon + "junk", QPoint()).size(), std::size_t(326));
}

TESSARY_TEST(IconWriterTest)
#include "tst_icon_writer.moc"
