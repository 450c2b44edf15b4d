#pragma once
// PNG pictures through libpng, on plain pixels. The decoder is given only a stream that
// pngPictureChunks (PngChunks.h) has cut down to the chunks that make the picture; a
// damaged stream is an error, never an abort. The encoder writes the same bytes for the
// same picture on every run and every machine.
#include "platform/Bytes.h"
#include "platform/ErrorInfo.h"
#include "platform/Pixels.h"

namespace tessary {

// The picture of a PNG stream as 8-bit ARGB, not premultiplied: palettes, grey levels and
// tRNS expanded, 16-bit channels rounded to 8 bits, no gamma applied. A picture without
// alpha (no alpha channel and no tRNS) comes back opaque. The caller has already
// checked the size against its budget; a stream whose IHDR says another size than
// expected is refused.
Result<Pixels> decodePngStream(ByteView stream, Size expected);

// A PNG file of the picture: 8-bit RGBA when it has an alpha channel, RGB otherwise, with
// a pHYs of 3937 pixels a metre (100 dpi) and libpng's default compression and filters.
// Empty for a null picture.
Bytes encodePng(const Pixels& picture);

} // namespace tessary
