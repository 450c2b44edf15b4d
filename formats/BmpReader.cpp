// BMP pictures by our own code: the OS/2 and Windows headers (12, 40, 52, 56, 108 and 124
// bytes), 1, 4 and 8 bits through a colour table, 16, 24 and 32 bits, bit fields, RLE8 and
// RLE4, rows bottom-up or (a negative height) top-down. Every offset, count and row is
// checked against the bytes present. A narrow channel widens as value x 2^(8 - bits), so
// 5-bit white is 248; 32-bit pixels carry alpha only when a bit field names it.
#include "formats/RasterReaders.h"
#include "platform/ByteStream.h"

#include <bit>
#include <vector>

namespace tessary {

namespace {

constexpr quint32 BI_RGB = 0, BI_RLE8 = 1, BI_RLE4 = 2, BI_BITFIELDS = 3;

struct Channel {
    quint32 mask = 0;
    int shift = 0, bits = 0;
    static Channel of(quint32 mask) {
        Channel c;
        c.mask = mask;
        if (mask) {
            c.shift = std::countr_zero(mask);
            c.bits = std::bit_width(mask >> c.shift);
        }
        return c;
    }
    int value(quint32 p) const {
        if (!mask) return 0;
        const quint32 v = (p & mask) >> shift;
        return int(bits >= 8 ? v >> (bits - 8) : v << (8 - bits));
    }
};

struct Header {
    qint64 width = 0, height = 0;
    bool topDown = false;
    int bits = 0;
    quint32 compression = BI_RGB;
    quint32 colours = 0;
    qint64 tableAt = 0, tableEntrySize = 4;
    qint64 pixelsAt = 0;
    Channel red, green, blue, alpha;
};

Result<Header> readHeader(QByteArrayView b) {
    ByteReader in(b);
    if (b.size() < 26 || b[0] != 'B' || b[1] != 'M') return invalidPicture();
    Header h;
    h.pixelsAt = in.u32(10);
    const quint32 size = in.u32(14);
    if (size == 12) {
        h.width = in.u16(18);
        h.height = in.u16(20);
        h.bits = in.u16(24);
        h.tableEntrySize = 3;
    } else if (size >= 40 && size <= 124 && in.has(14, size)) {
        h.width = in.i32(18);
        const qint32 height = in.i32(22);
        h.topDown = height < 0;
        h.height = height < 0 ? -qint64(height) : height;
        h.bits = in.u16(28);
        h.compression = in.u32(30);
        h.colours = in.u32(46);
    } else {
        return invalidPicture();
    }
    if (!in.ok() || h.width <= 0 || h.height <= 0 || h.width > 0x7FFFFFFF || h.height > 0x7FFFFFFF)
        return invalidPicture();
    h.tableAt = 14 + size;
    if (h.bits == 16) {
        h.red = Channel::of(0x7C00), h.green = Channel::of(0x3E0), h.blue = Channel::of(0x1F);
    } else if (h.bits == 24 || h.bits == 32) {
        h.red = Channel::of(0xFF0000), h.green = Channel::of(0xFF00), h.blue = Channel::of(0xFF);
    }
    if (h.compression == BI_BITFIELDS) {
        if (h.bits != 16 && h.bits != 32) return invalidPicture();
        // The masks follow a 40-byte header, or are its own fields in the longer ones.
        if (!in.has(54, 12)) return invalidPicture();
        h.red = Channel::of(in.u32(54));
        h.green = Channel::of(in.u32(58));
        h.blue = Channel::of(in.u32(62));
        if (size >= 56) h.alpha = Channel::of(in.u32(66));
        if (size == 40) h.tableAt += 12;
    } else if (h.compression == BI_RLE8   ? h.bits != 8
               : h.compression == BI_RLE4 ? h.bits != 4
                                          : h.compression != BI_RGB) {
        return invalidPicture();
    }
    if (h.bits != 1 && h.bits != 4 && h.bits != 8 && h.bits != 16 && h.bits != 24 && h.bits != 32)
        return invalidPicture();
    return h;
}

} // namespace

Result<QSize> bmpSize(QByteArrayView bytes) {
    const Result<Header> h = readHeader(bytes);
    if (!h) return h.error();
    return QSize(int(h->width), int(h->height));
}

Result<Pixels> decodeBmp(QByteArrayView bytes, qint64 maxPixels) {
    const Result<Header> header = readHeader(bytes);
    if (!header) return header.error();
    const Header& h = *header;
    if (h.width * h.height > maxPixels) return invalidPicture();
    ByteReader in(bytes);
    const auto* data = reinterpret_cast<const uchar*>(bytes.data());

    std::vector<Argb> table;
    if (h.bits <= 8) {
        const qint64 entries = h.colours ? std::min<qint64>(h.colours, 1 << h.bits) : 1 << h.bits;
        if (!in.has(h.tableAt, entries * h.tableEntrySize)) return invalidPicture();
        for (qint64 i = 0; i < entries; ++i) {
            const uchar* e = data + h.tableAt + i * h.tableEntrySize;
            table.push_back(makeArgb(e[2], e[1], e[0]));
        }
        // Indices past a short table show black.
        table.resize(std::size_t(1) << h.bits, 0xFF000000u);
    }

    const bool alpha = h.bits == 32 && h.alpha.mask;
    Pixels picture(int(h.width), int(h.height),
                   alpha ? Pixels::Alpha::Straight : Pixels::Alpha::None);
    auto rowOf = [&](qint64 fileRow) { return int(h.topDown ? fileRow : h.height - 1 - fileRow); };

    if (h.compression == BI_RLE8 || h.compression == BI_RLE4) {
        // Pixels a run does not reach stay as the first colour of the table.
        picture.fill(table[0]);
        qint64 at = h.pixelsAt, x = 0, row = 0;
        auto put = [&](int index) {
            if (x < h.width && row < h.height)
                picture.setPixel(int(x), rowOf(row), table[std::size_t(index)]);
            ++x;
        };
        const bool four = h.compression == BI_RLE4;
        while (row < h.height) {
            if (!in.has(at, 2)) return invalidPicture();
            const int count = data[at], value = data[at + 1];
            at += 2;
            if (count > 0) {
                for (int i = 0; i < count; ++i)
                    put(four ? (i % 2 ? value & 0xF : value >> 4) : value);
            } else if (value == 0) {
                x = 0;
                ++row;
            } else if (value == 1) {
                break;
            } else if (value == 2) {
                if (!in.has(at, 2)) return invalidPicture();
                x += data[at];
                row += data[at + 1];
                at += 2;
            } else {
                const qint64 bytesUsed = four ? (value + 1) / 2 : value;
                if (!in.has(at, bytesUsed)) return invalidPicture();
                for (int i = 0; i < value; ++i)
                    put(four ? (i % 2 ? data[at + i / 2] & 0xF : data[at + i / 2] >> 4)
                             : data[at + i]);
                at += (bytesUsed + 1) / 2 * 2;
            }
        }
        return picture;
    }

    const qint64 stride = (h.width * h.bits + 31) / 32 * 4;
    if (!in.has(h.pixelsAt, stride * h.height)) return invalidPicture();
    for (qint64 fileRow = 0; fileRow < h.height; ++fileRow) {
        const uchar* row = data + h.pixelsAt + fileRow * stride;
        Argb* out = picture.scanLine(rowOf(fileRow));
        for (qint64 x = 0; x < h.width; ++x) {
            switch (h.bits) {
            case 1:
            case 4:
            case 8: {
                const qint64 bit = x * h.bits;
                const int index = (row[bit / 8] >> (8 - h.bits - bit % 8)) & ((1 << h.bits) - 1);
                out[x] = table[std::size_t(index)];
                break;
            }
            case 16:
            case 32: {
                const quint32 p = h.bits == 16
                                      ? quint32(row[2 * x] | row[2 * x + 1] << 8)
                                      : quint32(row[4 * x]) | quint32(row[4 * x + 1]) << 8 |
                                            quint32(row[4 * x + 2]) << 16 |
                                            quint32(row[4 * x + 3]) << 24;
                out[x] = makeArgb(h.red.value(p), h.green.value(p), h.blue.value(p),
                                  alpha ? h.alpha.value(p) : 255);
                break;
            }
            case 24:
                out[x] = makeArgb(row[3 * x + 2], row[3 * x + 1], row[3 * x]);
                break;
            }
        }
    }
    return picture;
}

} // namespace tessary
