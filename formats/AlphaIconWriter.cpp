// Writes 32-bit icons and cursors of any size. The directory entry's width and height are
// bytes, 0 meaning 256; its planes and bit count are 1 and 32 for icons and the hotspot
// for cursors. A bitmap entry's header counts the colour rows and the mask rows together,
// so its height is twice the image's.
#include "formats/AlphaIconFormat.h"

#include "platform/ByteStream.h"
#include "platform/Color.h"
#include "platform/PixelOps.h"
#include "platform/PngCodec.h"

namespace tessary {

namespace {

constexpr int DirectoryHeaderSize = 6;
constexpr int DirectoryEntrySize = 16;
constexpr int BitmapHeaderSize = 40;
constexpr int MaxSide = 1024;

bool writable(const AlphaIconEntry& e, int type) {
    const Pixels& p = e.image;
    if (p.isNull() || p.width() > MaxSide || p.height() > MaxSide) return false;
    return type != 2 || (e.hotspot.x() >= 0 && e.hotspot.y() >= 0 && e.hotspot.x() < p.width() &&
                         e.hotspot.y() < p.height());
}

// BITMAPINFOHEADER, the BGRA rows and the AND mask, both bottom-up.
QByteArray bitmapOf(const Pixels& picture) {
    const int width = picture.width(), height = picture.height();
    const int maskStride = ((width + 31) / 32) * 4;
    ByteWriter out(BitmapHeaderSize + 4 * width * height + maskStride * height);
    out.u32(BitmapHeaderSize);
    out.u32(quint32(width));
    out.u32(quint32(2 * height));
    out.u16(1);  // planes
    out.u16(32); // bits per pixel
    out.u32(0);  // BI_RGB
    out.u32(quint32(4 * width * height + maskStride * height));
    out.zeros(16); // resolution, colours used, colours important
    for (int y = height - 1; y >= 0; --y) {
        const auto* line = picture.constScanLine(y);
        for (int x = 0; x < width; ++x) {
            const Argb p = argbAlpha(line[x]) == 0 ? 0 : line[x];
            out.u8(quint8(argbBlue(p)));
            out.u8(quint8(argbGreen(p)));
            out.u8(quint8(argbRed(p)));
            out.u8(quint8(argbAlpha(p)));
        }
    }
    for (int y = height - 1; y >= 0; --y) {
        const auto* line = picture.constScanLine(y);
        QByteArray row(maskStride, '\0');
        for (int x = 0; x < width; ++x)
            if (argbAlpha(line[x]) < 128) row[x / 8] = char(quint8(row[x / 8]) | (0x80 >> (x % 8)));
        out.raw(row);
    }
    return out.take();
}

} // namespace

QByteArray writeAlphaIcon(const QList<AlphaIconEntry>& entries, int type) {
    if (entries.isEmpty() || entries.size() > 0xFFFF || (type != 1 && type != 2)) return {};
    QList<QByteArray> data;
    for (const AlphaIconEntry& e : entries) {
        if (!writable(e, type)) return {};
        const Pixels picture = e.image.withAlpha();
        const bool png =
            picture.width() >= AlphaIconPngSide || picture.height() >= AlphaIconPngSide;
        data << (png ? encodePng(picture) : bitmapOf(picture));
    }
    ByteWriter out;
    out.u16(0);
    out.u16(quint16(type));
    out.u16(quint16(entries.size()));
    quint32 offset = quint32(DirectoryHeaderSize + DirectoryEntrySize * entries.size());
    for (int i = 0; i < entries.size(); ++i) {
        const Pixels& p = entries[i].image;
        out.u8(quint8(p.width() >= 256 ? 0 : p.width()));
        out.u8(quint8(p.height() >= 256 ? 0 : p.height()));
        out.u8(0); // no colour table
        out.u8(0);
        if (type == 2) {
            out.u16(quint16(entries[i].hotspot.x()));
            out.u16(quint16(entries[i].hotspot.y()));
        } else {
            out.u16(1);
            out.u16(32);
        }
        out.u32(quint32(data[i].size()));
        out.u32(offset);
        offset += quint32(data[i].size());
    }
    for (const QByteArray& d : data)
        out.raw(d);
    return out.take();
}

qint64 alphaIconBytes(const QList<QSize>& entries) {
    qint64 bytes = DirectoryHeaderSize;
    for (QSize e : entries)
        bytes += DirectoryEntrySize + BitmapHeaderSize + 4LL * e.width() * e.height() +
                 (e.width() + 31) / 32 * 4LL * e.height();
    return bytes;
}

Pixels alphaFromKey(const Pixels& documentImage) {
    Pixels out = documentImage.withAlpha();
    const Argb key = toQRgb(TransparentKey) & 0x00FFFFFF;
    for (int y = 0; y < out.height(); ++y) {
        auto* line = out.scanLine(y);
        for (int x = 0; x < out.width(); ++x)
            line[x] = (line[x] & 0x00FFFFFF) == key ? 0u : (line[x] | 0xFF000000u);
    }
    return out;
}

} // namespace tessary
