// Writes 32-bit icons and cursors of any size, and 4- and 8-bit entries beside them. The
// directory entry's width and height are bytes, 0 meaning 256; its planes and bit count
// are 1 and the depth for icons and the hotspot for cursors; its colour count is 16 at 4
// bits and 0 otherwise (256 does not fit the byte). A bitmap entry's header counts the
// colour rows and the mask rows together, so its height is twice the image's.
#include "formats/AlphaIconFormat.h"

#include "platform/ByteStream.h"
#include "platform/Color.h"
#include "platform/ColourReduction.h"
#include "platform/PixelOps.h"
#include "platform/PngCodec.h"

#include <cstdint>
#include <vector>

namespace tessary {

namespace {

constexpr int DirectoryHeaderSize = 6;
constexpr int DirectoryEntrySize = 16;
constexpr int BitmapHeaderSize = 40;
constexpr int MaxSide = 1024;

// Run on an entry before anything is encoded, so the functions below rely on it: sides of at most
// 1024 keep their int sizes from overflowing, and the hotspot of a cursor fits its directory
// fields. The hotspot is ignored for icons.
bool writable(const AlphaIconEntry& e, int type) {
    const Pixels& p = e.image;
    if (p.isNull() || p.width() > MaxSide || p.height() > MaxSide) return false;
    if (e.bits != 1 && e.bits != 4 && e.bits != 8 && e.bits != 24 && e.bits != 32) return false;
    // A kept table may be shorter than the depth allows but not longer, so that its indices fit in
    // the pixel's bits. At 24 and 32 bits the limit is 0, so a table there refuses the entry.
    if (e.palette.size() > (e.bits <= 8 ? std::size_t(1) << e.bits : 0)) return false;
    return type != 2 || (e.hotspot.x() >= 0 && e.hotspot.y() >= 0 && e.hotspot.x() < p.width() &&
                         e.hotspot.y() < p.height());
}

// One bit per pixel, set where the pixel is transparent, the leftmost pixel in the highest bit.
// Rows are padded with zero bits to 4 bytes: a width of 48 gives (48 + 31) / 32 * 4 = 8 bytes.
// Pixel 10 sets 0x80 >> 2 = 0x20 in byte 1.
void writeMask(ByteWriter& out, const Pixels& picture) {
    const int maskStride = ((picture.width() + 31) / 32) * 4;
    for (int y = picture.height() - 1; y >= 0; --y) {
        const auto* line = picture.constScanLine(y);
        Bytes row(maskStride, 0);
        for (int x = 0; x < picture.width(); ++x)
            if (argbAlpha(line[x]) < MaskAlphaBelow) row[x / 8] |= std::uint8_t(0x80 >> (x % 8));
        out.raw(row);
    }
}

// The image size passed in covers the colour rows and the mask but not the colour table. The
// colour count is 0 for the depths that have no table.
void writeBitmapHeader(ByteWriter& out, int width, int height, int bits, std::uint32_t imageBytes,
                       int colours) {
    out.u32(BitmapHeaderSize);
    out.u32(std::uint32_t(width));
    out.u32(std::uint32_t(2 * height));
    out.u16(1); // planes
    out.u16(std::uint16_t(bits));
    out.u32(0); // BI_RGB
    out.u32(imageBytes);
    out.zeros(8); // resolution
    out.u32(std::uint32_t(colours));
    out.u32(0); // colours important: all
}

// BITMAPINFOHEADER, the colour table (the picture's own, by median cut, filled up with
// black to the depth's 16 or 256 entries, as old readers expect a full table), the palette
// indices and the AND mask, rows bottom-up. Transparent pixels take index 0, black.
// A kept table's nearest colour for each pixel (transparent ones index 0): what the editor
// showed is what is stored, with no dithering over pixels nobody touched.
std::vector<std::uint8_t> nearestIndices(const Pixels& picture, const std::vector<Argb>& palette) {
    // Starts as all zeros, so the transparent pixels skipped below keep index 0.
    std::vector<std::uint8_t> indices(std::size_t(picture.width()) * std::size_t(picture.height()));
    for (int y = 0; y < picture.height(); ++y) {
        const Argb* line = picture.constScanLine(y);
        for (int x = 0; x < picture.width(); ++x) {
            if (argbAlpha(line[x]) < MaskAlphaBelow) continue;
            int best = 0, bestDistance = -1;
            for (std::size_t i = 0; i < palette.size(); ++i) {
                const int r = argbRed(line[x]) - argbRed(palette[i]);
                const int g = argbGreen(line[x]) - argbGreen(palette[i]);
                const int b = argbBlue(line[x]) - argbBlue(palette[i]);
                const int distance = r * r + g * g + b * b;
                // The strict comparison keeps the first of equally near colours, so duplicates in
                // the table resolve to the lowest index. Grey 100 is 30000 from black and 72075
                // from white, so it takes black.
                if (bestDistance < 0 || distance < bestDistance) {
                    best = int(i);
                    bestDistance = distance;
                }
            }
            indices[std::size_t(y) * std::size_t(picture.width()) + std::size_t(x)] =
                std::uint8_t(best);
        }
    }
    return indices;
}

Bytes palettedBitmapOf(const Pixels& picture, int bits, const std::vector<Argb>& kept) {
    const int width = picture.width(), height = picture.height();
    std::vector<Argb> palette = !kept.empty() ? kept
                                : bits == 1
                                    ? std::vector<Argb>{makeArgb(0, 0, 0), makeArgb(255, 255, 255)}
                                    : medianCutPalette(picture, 1 << bits);
    // The shift binds tighter than the comparison: the table grows to exactly 2, 16 or 256
    // entries, the number of colours the header then announces.
    while (palette.size() < std::size_t(1) << bits)
        palette.push_back(makeArgb(0, 0, 0));
    // Bits rounded up to whole 4-byte units: 33 pixels at 4 bits are 132 bits, hence 20 bytes.
    const int stride = (width * bits + 31) / 32 * 4;
    // Must match the row length writeMask produces, because the header's image size is written
    // before the mask is.
    const int maskStride = ((width + 31) / 32) * 4;
    // Only a table made for this picture is dithered. A kept table and the fixed black and white
    // one take the nearest colour.
    const std::vector<std::uint8_t> indices = kept.empty() && bits != 1
                                                  ? diffusedIndices(picture, palette, 0)
                                                  : nearestIndices(picture, palette);
    const std::uint32_t imageBytes = std::uint32_t((stride + maskStride) * height);
    ByteWriter out(BitmapHeaderSize + 4 * palette.size() + imageBytes);
    writeBitmapHeader(out, width, height, bits, imageBytes, int(palette.size()));
    for (Argb c : palette) {
        out.u8(std::uint8_t(argbBlue(c)));
        out.u8(std::uint8_t(argbGreen(c)));
        out.u8(std::uint8_t(argbRed(c)));
        out.u8(0);
    }
    for (int y = height - 1; y >= 0; --y) {
        Bytes row(stride, 0);
        for (int x = 0; x < width; ++x) {
            const int index = indices[std::size_t(y) * std::size_t(width) + std::size_t(x)];
            // The leftmost pixel goes in the high bits of the byte. At 4 bits, pixel 0 shifts by 4
            // and pixel 1 by 0; at 1 bit, pixel 10 lands in byte 1 with a shift of 5; at 8 bits
            // the shift is 0 throughout.
            const int shift = 8 - bits - (x * bits) % 8;
            row[x * bits / 8] |= std::uint8_t(index << shift);
        }
        out.raw(row);
    }
    writeMask(out, picture);
    return out.take();
}

// BITMAPINFOHEADER, the BGR rows (each a whole number of 4 bytes) and the AND mask, both
// bottom-up; transparent pixels black.
Bytes bitmap24Of(const Pixels& picture) {
    const int width = picture.width(), height = picture.height();
    // A width of 17 needs 51 bytes and is padded to 52.
    const int stride = (width * 3 + 3) / 4 * 4;
    const int maskStride = ((width + 31) / 32) * 4;
    ByteWriter out(BitmapHeaderSize + (stride + maskStride) * height);
    writeBitmapHeader(out, width, height, 24, std::uint32_t((stride + maskStride) * height), 0);
    for (int y = height - 1; y >= 0; --y) {
        const auto* line = picture.constScanLine(y);
        Bytes row(std::size_t(stride), 0);
        for (int x = 0; x < width; ++x) {
            // The row was zeroed, so skipping the pixel leaves it black, and a reader that
            // combines it with the mask shows the background unchanged.
            if (argbAlpha(line[x]) < MaskAlphaBelow) continue;
            row[std::size_t(3 * x)] = std::uint8_t(argbBlue(line[x]));
            row[std::size_t(3 * x + 1)] = std::uint8_t(argbGreen(line[x]));
            row[std::size_t(3 * x + 2)] = std::uint8_t(argbRed(line[x]));
        }
        out.raw(row);
    }
    writeMask(out, picture);
    return out.take();
}

// BITMAPINFOHEADER, the BGRA rows and the AND mask, both bottom-up.
Bytes bitmapOf(const Pixels& picture) {
    // Four bytes per pixel always fill whole 4-byte units, so only the mask rows need padding.
    const int width = picture.width(), height = picture.height();
    const int maskStride = ((width + 31) / 32) * 4;
    ByteWriter out(BitmapHeaderSize + 4 * width * height + maskStride * height);
    writeBitmapHeader(out, width, height, 32,
                      std::uint32_t(4 * width * height + maskStride * height), 0);
    for (int y = height - 1; y >= 0; --y) {
        const auto* line = picture.constScanLine(y);
        for (int x = 0; x < width; ++x) {
            // Only alpha 0 loses its colour. A faint pixel keeps its colour and alpha for readers
            // that blend, even where the mask marks it transparent.
            const Argb p = argbAlpha(line[x]) == 0 ? 0 : line[x];
            out.u8(std::uint8_t(argbBlue(p)));
            out.u8(std::uint8_t(argbGreen(p)));
            out.u8(std::uint8_t(argbRed(p)));
            out.u8(std::uint8_t(argbAlpha(p)));
        }
    }
    writeMask(out, picture);
    return out.take();
}

// The depth is tested before the policy, so Always does not affect the other depths. Under Large
// one long side is enough: 256 x 16 becomes a PNG, 255 x 255 stays a bitmap.
bool storedAsPng(const AlphaIconEntry& e, PngEntries png) {
    if (e.bits != 32) return false;
    switch (png) {
    case PngEntries::Never:
        return false;
    case PngEntries::Always:
        return true;
    case PngEntries::Large:
        break;
    }
    return e.image.width() >= AlphaIconPngSide || e.image.height() >= AlphaIconPngSide;
}

} // namespace

// Works in two passes, because the directory stands before the images yet holds their sizes and
// offsets: every image is encoded first, then the directory and the data are written. One
// unwritable entry gives an empty result rather than a partial file. The count is limited to
// 0xFFFF because its field has 16 bits.
Bytes writeAlphaIcon(const std::vector<AlphaIconEntry>& entries, int type, PngEntries png) {
    if (entries.empty() || entries.size() > 0xFFFF || (type != 1 && type != 2)) return {};
    std::vector<Bytes> data;
    data.reserve(entries.size());
    for (const AlphaIconEntry& e : entries) {
        if (!writable(e, type)) return {};
        const Pixels picture = e.image.withAlpha();
        data.push_back(storedAsPng(e, png) ? encodePng(picture)
                       : e.bits == 32      ? bitmapOf(picture)
                       : e.bits == 24      ? bitmap24Of(picture)
                                           : palettedBitmapOf(picture, e.bits, e.palette));
    }
    ByteWriter out;
    out.u16(0);
    out.u16(std::uint16_t(type));
    out.u16(std::uint16_t(entries.size()));
    // The first image follows the whole directory. With two entries it starts at 6 + 2 * 16 = 38;
    // if it is a 32 x 32 bitmap at 32 bits, it takes 40 + 4096 + 128 = 4264 bytes and the second
    // starts at 4302.
    std::uint32_t offset = std::uint32_t(DirectoryHeaderSize + DirectoryEntrySize * entries.size());
    for (std::size_t i = 0; i < entries.size(); ++i) {
        const Pixels& p = entries[i].image;
        // Every side from 256 to 1024 is stored as 0, so the exact size of a larger image is found
        // only in the image's own header.
        out.u8(std::uint8_t(p.width() >= 256 ? 0 : p.width()));
        out.u8(std::uint8_t(p.height() >= 256 ? 0 : p.height()));
        out.u8(entries[i].bits == 4 ? 16 : entries[i].bits == 1 ? 2 : 0);
        out.u8(0);
        if (type == 2) {
            out.u16(std::uint16_t(entries[i].hotspot.x()));
            out.u16(std::uint16_t(entries[i].hotspot.y()));
        } else {
            out.u16(1);
            out.u16(std::uint16_t(entries[i].bits));
        }
        out.u32(std::uint32_t(data[i].size()));
        out.u32(offset);
        offset += std::uint32_t(data[i].size());
    }
    // Must keep the order of the directory loop, with nothing in between, or the offsets already
    // written would point to the wrong bytes.
    for (const Bytes& d : data)
        out.raw(d);
    return out.take();
}

// Sizes carry no depth, so each entry is counted as a 32-bit bitmap. One of 32 x 32 gives 6 + 16 +
// 40 + 4096 + 128 = 4286. The sum is kept in 64 bits.
std::int64_t alphaIconBytes(const std::vector<Size>& entries) {
    std::int64_t bytes = DirectoryHeaderSize;
    for (Size e : entries)
        bytes += DirectoryEntrySize + BitmapHeaderSize + 4LL * e.width() * e.height() +
                 (e.width() + 31) / 32 * 4LL * e.height();
    return bytes;
}

Pixels alphaFromKey(const Pixels& documentImage) {
    Pixels out = documentImage.withAlpha();
    // Alpha is masked off here and in the comparison below, so a pixel of the key colour becomes 0
    // whatever its alpha was, and any other becomes fully opaque.
    const Argb key = toQRgb(TransparentKey) & 0x00FFFFFF;
    for (int y = 0; y < out.height(); ++y) {
        auto* line = out.scanLine(y);
        for (int x = 0; x < out.width(); ++x)
            line[x] = (line[x] & 0x00FFFFFF) == key ? 0u : (line[x] | 0xFF000000u);
    }
    return out;
}

} // namespace tessary
