#pragma once
// Icons and cursors as Windows has drawn them since XP: 32 bits with 8-bit alpha, any
// size, several sizes in one file. Codecs are pure functions over bytes, like the classic
// 32 x 32 writer beside them (IconFormat.h), whose byte-exact layouts they leave alone.
#include "platform/Bytes.h"
#include "platform/Pixels.h"
#include <cstdint>
#include <vector>

namespace tessary {

// One image of the file: its picture (any size from 1 to 1024, with alpha), in a cursor
// its hotspot, and the bits per pixel it is stored at: 32 with 8-bit alpha, or 4 or 8
// with a colour table of 16 or 256 of its own colours (median cut, then error diffusion:
// ColourReduction.h), for systems and remote desktops of few colours. An entry written
// back as it was read may also be 24 bits (colour and mask) or 1 bit, and may keep its
// colour table: each pixel then takes the table's nearest colour.
struct AlphaIconEntry {
    Pixels image;
    Point hotspot;
    int bits = 32;
    std::vector<Argb> palette = {}; // 1, 4 and 8 bits: the table to keep; empty: made
};

// Which 32-bit images are stored as PNG, as Windows Vista and later read them; the others
// are bitmaps (BGRA rows bottom-up with an AND mask that masks alpha below half), which
// Windows XP and every icon viewer read, GTK's gdk-pixbuf among them, which passes over
// PNG entries. Large: those of AlphaIconPngSide and more, where a bitmap is largest.
// 4- and 8-bit images are always bitmaps.
enum class PngEntries { Large, Never, Always };
constexpr int AlphaIconPngSide = 256;

// The .ico (type 1) or .cur (type 2) file of the entries, in the order given; empty when
// there are none, or one is null or larger than 1024 pixels, or at a depth other than 1,
// 4, 8, 24 or 32, or a hotspot lies outside its image. A fully transparent pixel is written black,
// so that a reader that knows only the AND mask shows what is behind it.
Bytes writeAlphaIcon(const std::vector<AlphaIconEntry>& entries, int type = 1,
                     PngEntries png = PngEntries::Large);

// The bytes writeAlphaIcon takes for entries of these sizes: exact for bitmap entries, at
// most that for PNG ones (a PNG of a picture no smaller than 256 x 256 is never larger than
// its pixels and the AND mask a bitmap would have).
std::int64_t alphaIconBytes(const std::vector<Size>& entries);

// The editor's 32 x 32 image as a 32-bit picture: alpha 0 for the transparent colour, 255
// for every other pixel.
Pixels alphaFromKey(const Pixels& documentImage);

} // namespace tessary
