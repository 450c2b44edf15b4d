#pragma once
// Xcursor files, the pointers of Linux desktops (libXcursor's format): a header, a table of
// contents, and image chunks, each with its nominal size, width, height, hotspot, delay in
// milliseconds and premultiplied ARGB pixels, rows top to bottom. Several images of one
// nominal size, in file order, are the frames of an animation. Codecs are pure functions
// over bytes, like the icon ones.
#include "formats/DecodeBudget.h"
#include "platform/ErrorInfo.h"

#include "platform/Bytes.h"
#include "platform/Pixels.h"
#include <cstdint>
#include <vector>

namespace tessary {

struct XcursorImage {
    std::uint32_t nominalSize = 0;
    Pixels image;  // ARGB32, not premultiplied
    Point hotspot; // within the image
    std::uint32_t delayMs = 0;
};

// The largest side libXcursor takes.
constexpr int MaxXcursorSide = 0x7FFF;
// The most table of contents entries libXcursor reads; real files hold a few hundred.
constexpr std::uint32_t MaxXcursorTocEntries = 0x10000;
// A file's bytes besides its images' pixels: the header, and for each image its table
// entry and its chunk header.
constexpr std::int64_t XcursorFileHeaderBytes = 16;
constexpr std::int64_t XcursorImageOverheadBytes = 12 + 36;
// The largest Xcursor file the program writes (MB are 2^20 bytes here and in messages).
constexpr std::int64_t MaxXcursorFileBytes = 32LL << 20;

// The file for the images, in the order given (frames of one size in their order).
// Images that are null, larger than MaxXcursorSide or whose hotspot lies outside them, or
// a file that would be larger than MaxXcursorFileBytes, give an empty array.
Bytes writeXcursor(const std::vector<XcursorImage>& images);

// Whether the bytes start like an Xcursor file.
bool isXcursor(ByteView bytes);

// Reads an Xcursor file: every image chunk of the table of contents, in file order; other
// chunks (comments) are skipped. Every count, size and offset is checked against the
// bytes, each image against the chunk's own header, and the whole table (at most
// MaxXcursorTocEntries entries) before any image is made; the images of the file share one
// budget, each paying for its pixels and for being an image. Damage is an InvalidPicture
// error.
Result<std::vector<XcursorImage>> decodeXcursor(ByteView data, DecodeBudget& budget);

// The nominal sizes of the images, each once, in file order.
std::vector<std::uint32_t> xcursorSizes(const std::vector<XcursorImage>& images);
// How many images (frames) there are of one nominal size.
std::int64_t xcursorFrameCountAt(const std::vector<XcursorImage>& images,
                                 std::uint32_t nominalSize);
// The images of one nominal size (the frames at that size), in file order.
std::vector<XcursorImage> xcursorFramesAt(const std::vector<XcursorImage>& images,
                                          std::uint32_t nominalSize);
// The nominal size nearest to want (the larger of two equally near); 0 when there is none.
std::uint32_t nearestXcursorSize(const std::vector<XcursorImage>& images, std::uint32_t want);
// The first frame at the nominal size nearest to want: what a program that shows one
// picture of the file (the editor's Open) takes. The images must not be empty.
const XcursorImage& xcursorImageNear(const std::vector<XcursorImage>& images, std::uint32_t want);

} // namespace tessary
