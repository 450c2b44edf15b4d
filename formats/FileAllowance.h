#pragma once
// What one picture file may make, in proportion to what it holds. A file of S bytes may
// cost 300 MB plus 40 x S of memory: a download of a few kilobytes gets the fixed part,
// a 30 MB photo room for its 100 megapixels. The memory a picture costs is counted, not
// the size its header claims, so every reader asks here before it takes pixel memory.
#include "platform/Bytes.h"
#include <algorithm>
#include <cstdint>

namespace tessary::allowance {

constexpr std::int64_t FixedMemoryBytes = 300LL * 1024 * 1024;
constexpr std::int64_t MemoryPerFileByte = 40;

constexpr std::int64_t memoryFor(std::int64_t fileBytes) {
    return FixedMemoryBytes + MemoryPerFileByte * std::max<std::int64_t>(0, fileBytes);
}

// A decoded pixel costs its 4 bytes, the copy the window shows (4 more) and the decoders'
// and scalers' working rows; 10 bytes a pixel keeps a 48-megapixel photo of a few
// megabytes readable and a 25 KB file to 30 megapixels.
constexpr std::int64_t BytesPerPicturePixel = 10;

constexpr std::int64_t picturePixelsFor(std::int64_t fileBytes) {
    return memoryFor(fileBytes) / BytesPerPicturePixel;
}

// A progressive JPEG passes over the whole picture once per scan; real ones have about
// ten. Scans times pixels is the work, and this is what any file may ask for: 20 scans
// of 100 megapixels, 250 of 8 megapixels (about half a second).
constexpr std::int64_t ScanPixels = 2'000'000'000LL;

} // namespace tessary::allowance
