#pragma once
// The device-independent bitmap inside both a .bmp file and an icon or cursor entry: the
// info header (the 12-byte OS/2 one, or Windows' 40 to 124 bytes), its bit fields, the
// colour table and the rows of pixels, uncompressed or RLE. The .bmp reader and the icon
// decoder each add only what their container says around it (the file header, the icon's
// doubled height and AND mask).
//
// A channel narrower than 8 bits widens by repeating its top bits below it, as Windows'
// GDI, ImageMagick and gdk-pixbuf all do: 5-bit 31 is 255, 15 is 123, 16 is 132, so full
// scale stays full scale and the steps stay even.
#include "platform/ErrorInfo.h"
#include "platform/Pixels.h"

#include "platform/Bytes.h"
#include <cstdint>
#include <vector>

namespace tessary::dib {

constexpr std::uint32_t BI_RGB = 0, BI_RLE8 = 1, BI_RLE4 = 2, BI_BITFIELDS = 3;
constexpr std::int64_t CoreHeaderSize = 12, InfoHeaderSize = 40, MaxHeaderSize = 124;

// One colour channel described by a bit mask: where it sits and how wide it is.
struct Channel {
    std::uint32_t mask = 0;
    int shift = 0;
    int bits = 0;

    static Channel of(std::uint32_t mask);
    // The channel of a pixel, widened or narrowed to 0..255.
    int value(std::uint32_t pixel) const;
};

// A channel value of `bits` bits (1 to 8) widened to 8 by bit replication.
int widened(std::uint32_t value, int bits);

struct Header {
    std::int64_t size = 0; // the header's own bytes
    std::int64_t width = 0;
    std::int64_t height = 0; // as stored: an icon's counts its AND mask too
    bool topDown = false;
    int bits = 0;
    std::uint32_t compression = BI_RGB;
    std::uint32_t colours = 0; // entries the table holds; 0: all that the depth indexes
    std::int64_t tableAt = 0;  // from the start of the header
    int tableEntrySize = 4;
    // The pixel's colour for 16 and 32 bits (the masks of bit fields, or the depth's own
    // layout); alpha only when something names it.
    Channel red, green, blue, alpha;
};

// Reads the info header at the start of dib, with the bit fields that follow a 40-byte
// one. Any depth of 1, 4, 8, 16, 24 or 32 bits; RLE8 at 8 bits, RLE4 at 4, bit fields at
// 16 and 32. Width and height must be positive and the header present in full.
Result<Header> readHeader(ByteView dib);

// The colour table at header.tableAt: as many entries as the header says (capped at what
// the depth indexes) and black for the indices past a short one; empty above 8 bits.
Result<std::vector<Argb>> readColourTable(ByteView dib, const Header& header);

// Bytes in one stored row of uncompressed pixels (rows are padded to 4 bytes).
std::int64_t rowStride(const Header& header);

// One uncompressed row into width pixels: opaque colours, or with the alpha channel where
// the header names one.
void decodeRow(const std::uint8_t* row, const Header& header, const std::vector<Argb>& table,
               Argb* out);

// The run-length coded pixels of an RLE8 or RLE4 bitmap, starting at pixels, into picture
// (already the header's size). Pixels no run reaches stay as they are. Row 0 of the file
// is the picture's bottom row unless the header is top-down.
Status decodeRle(ByteView pixels, const Header& header, const std::vector<Argb>& table,
                 Pixels& picture);

} // namespace tessary::dib
