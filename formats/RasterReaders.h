#pragma once
// Our readers of the everyday picture files the program opens besides icons: JPEG through
// libjpeg-turbo, GIF (its first frame) through giflib, BMP by our own code. Each is a pure
// function over bytes, refuses a picture of more than maxPixels before allocating it, and
// gives an InvalidPicture error for a damaged file: the libraries' errors come back as
// return values, never as an abort. Pictures come back 32-bit, transparent where a GIF is.
#include "platform/Bytes.h"
#include "platform/ErrorInfo.h"
#include "platform/Pixels.h"
#include <cstdint>

namespace tessary {

// The size the file's header gives, without decoding its pixels.
Result<Size> jpegSize(ByteView bytes);
Result<Size> gifSize(ByteView bytes);
Result<Size> bmpSize(ByteView bytes);

Result<Pixels> decodeJpeg(ByteView bytes, std::int64_t maxPixels);
Result<Pixels> decodeGif(ByteView bytes, std::int64_t maxPixels);
Result<Pixels> decodeBmp(ByteView bytes, std::int64_t maxPixels);

} // namespace tessary
