#pragma once
// The picture operations below the windows, on plain pixels (Pixels.h): copying with a
// raster operation and stretching, the transparent colour, the fixed palettes and the
// read-out of device-independent bits, and the BMP file. The drawing surface of the
// windows (Surface.h) runs the same code on its own pictures.
#include "platform/Bytes.h"
#include "platform/Color.h"
#include "platform/Pixels.h"
#include <cstdint>
#include <vector>

namespace tessary {

enum class RasterOp { Copy, And, Or };

// Copies src's srcRect into dstRect of dst with a raster operation, on 32-bit rows
// (stride in pixels). A destination of another size stretches (enlarging replicates
// pixels); a negative width or height of either rectangle mirrors: Rect(x, y, -w, h)
// runs from column x leftwards to x - w + 1. Parts falling outside dst are dropped; parts
// of srcRect outside src read as black. Every pixel written is opaque.
void stretchCopyRows(Argb* dst, Size dstSize, std::int64_t dstStride, Rect dstRect, const Argb* src,
                     Size srcSize, std::int64_t srcStride, Rect srcRect, RasterOp op);
// The same on pictures; dst loses any alpha channel it had.
void stretchCopy(Pixels& dst, Rect dstRect, const Pixels& src, Rect srcRect,
                 RasterOp op = RasterOp::Copy);
inline void copyPixels(Pixels& dst, Point at, const Pixels& src, RasterOp op = RasterOp::Copy) {
    stretchCopy(dst, Rect(at, src.size()), src, src.rect(), op);
}

// An opaque picture of a given size filled with one colour.
Pixels filledPixels(Size size, ColorRef colour);

// A picture with transparency as the plain bitmap the editor keeps: a pixel with alpha
// below half becomes the key colour, any other keeps its own colour, unblended, so that
// no halo of near-grey pixels appears around an icon's edges. A picture without alpha is
// returned as it is. Converted in place: a caller that moves a large picture in keeps one
// copy of it, not two.
Pixels keyedPixels(Pixels picture, ColorRef key);

// A picture as the document holds it: 32 x 32 of TransparentKey with the picture at the
// top left at its own size (its parts less than half opaque keep the key, parts beyond
// 32 x 32 are cut off).
Pixels documentPixelsFrom(const Pixels& picture);
// The same at the picture's own size: a page of any size over the transparent colour.
Pixels pagePixelsFrom(const Pixels& picture);

// The fixed palette used when a picture is read out at 1, 4 or 8 bits per pixel.
// Each contains black at index 0; white is the last entry.
const std::vector<Argb>& fixedPalette(int depth);
// Index of the palette entry nearest to the colour (smallest RGB distance, first wins).
int nearestPaletteIndex(const std::vector<Argb>& palette, Argb colour);

struct ReadOut {
    std::vector<Argb> palette; // empty at 24 bits
    Bytes bits;                // rows bottom-up, each padded to a multiple of 4 bytes
};
// Reads a picture out as device-independent bits at 1, 4, 8 or 24 bits per pixel; alpha
// is ignored.
ReadOut readOut(const Pixels& src, int depth);

// An uncompressed 24-bit BMP file holding the picture's colours exactly, at 96 dpi.
Bytes encodeBmp(const Pixels& src);

} // namespace tessary
