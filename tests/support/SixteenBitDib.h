#pragma once
// 16-bit bitmaps in both layouts Windows knows: 5-5-5 (the default, BI_RGB) and 5-6-5
// (BI_BITFIELDS), as a .bmp file and as an icon entry, 32 x 32 pixels whose channels walk
// through every value their bits hold. Outside decoders are the referees of how the
// narrow channels widen to 8 bits.
#include <QByteArray>
#include <QtEndian>

namespace tessary::test {

constexpr int SixteenBitWidth = 32, SixteenBitHeight = 32;

// The channel values (in their own bits) of pixel x, y, top row first.
struct SixteenBitPixel {
    int red, green, blue;
};
inline SixteenBitPixel sixteenBitPixel(int x, int y, bool fiveSixFive) {
    const int greenMax = fiveSixFive ? 63 : 31;
    return {x, (2 * x + y * 17) & greenMax, (31 - x + 9 * y) & 31};
}

namespace sixteen_bit_detail {
inline void put16(QByteArray& b, quint16 v) {
    b.append(char(v & 0xFF)).append(char(v >> 8));
}
inline void put32(QByteArray& b, quint32 v) {
    put16(b, quint16(v & 0xFFFF));
    put16(b, quint16(v >> 16));
}
} // namespace sixteen_bit_detail

// The info header, bit fields for 5-6-5 and the rows (bottom-up); an icon entry's header
// counts the AND mask in its height and an all-opaque mask follows the rows.
inline QByteArray sixteenBitDib(bool fiveSixFive, bool iconEntry) {
    using namespace sixteen_bit_detail;
    QByteArray b;
    put32(b, 40);
    put32(b, SixteenBitWidth);
    put32(b, SixteenBitHeight * (iconEntry ? 2 : 1));
    put16(b, 1);
    put16(b, 16);
    put32(b, fiveSixFive ? 3 : 0); // BI_BITFIELDS : BI_RGB
    put32(b, 0);
    put32(b, 2835);
    put32(b, 2835);
    put32(b, 0);
    put32(b, 0);
    if (fiveSixFive) {
        put32(b, 0xF800);
        put32(b, 0x07E0);
        put32(b, 0x001F);
    }
    for (int y = SixteenBitHeight - 1; y >= 0; --y)
        for (int x = 0; x < SixteenBitWidth; ++x) {
            const SixteenBitPixel p = sixteenBitPixel(x, y, fiveSixFive);
            put16(b, fiveSixFive ? quint16(p.red << 11 | p.green << 5 | p.blue)
                                 : quint16(p.red << 10 | p.green << 5 | p.blue));
        }
    if (iconEntry) b.append(QByteArray(4 * SixteenBitHeight, '\0')); // 32 pixels a row
    return b;
}

inline QByteArray sixteenBitBmp(bool fiveSixFive) {
    using namespace sixteen_bit_detail;
    const QByteArray dib = sixteenBitDib(fiveSixFive, false);
    QByteArray b("BM");
    put32(b, quint32(14 + dib.size()));
    put32(b, 0);
    put32(b, 14 + 40 + (fiveSixFive ? 12 : 0));
    return b + dib;
}

inline QByteArray sixteenBitIcon(bool fiveSixFive) {
    using namespace sixteen_bit_detail;
    const QByteArray dib = sixteenBitDib(fiveSixFive, true);
    QByteArray b;
    put16(b, 0);
    put16(b, 1);
    put16(b, 1);
    b.append(char(SixteenBitWidth)).append(char(SixteenBitHeight)).append('\0').append('\0');
    put16(b, 1);
    put16(b, 16);
    put32(b, quint32(dib.size()));
    put32(b, 22);
    return b + dib;
}

} // namespace tessary::test
