#pragma once
// The picture loader: any file the program opens as a picture, at its own size.
// .ico and .cur by our own decoder, .bmp by our own reader, .jpg .gif .png through
// libjpeg-turbo, giflib and libpng (a PNG without its text and other ancillary chunks),
// .wmf rendered in a helper process, a Linux pointer (Xcursor) as its 32 x 32 picture.
// The format is found from the content, not the extension.
#include "platform/ErrorInfo.h"

#include "platform/Bytes.h"
#include "platform/Pixels.h"
#include "platform/Text.h"

namespace tessary {

// ARGB32 picture, transparent where an icon or cursor is transparent.
Result<Pixels> LoadPicture(const std::string& path);
// The same from bytes already read (what the fuzzer drives). A metafile is drawn at
// metafileSize when one is given, instead of at its own size: a picture that is to become
// 32 x 32 pixels need not be drawn at 9,000 x 9,000 first. Other formats ignore it.
Result<Pixels> decodePicture(ByteView bytes, Size metafileSize = {});

// The picture's size from its header, without decoding its pixels (an icon or cursor,
// which is small, is decoded), with the errors decodePicture gives for a file it refuses
// before decoding: too large, unknown, or promising more than it holds.
Result<Size> pictureSize(ByteView bytes);

// A file's bytes, when the file is no larger than a picture the program opens.
Result<Bytes> readPictureFile(const std::string& path);

} // namespace tessary
