#pragma once
// What reading one file may cost, whatever it holds: the entries of an icon, the frames
// of an animated cursor and their entries, a program's icon group all draw on one
// allowance. Work is counted, not timed, so that a file is refused or read the same way
// on every machine: decoding costs in proportion to the pixels made and the compressed
// bytes walked, and both are capped here.
#include "platform/Bytes.h"
#include <cstdint>

namespace tessary {

struct DecodeBudget {
    // Icons stop at 256 x 256 and an animated cursor of 4,095 frames of 32 x 32 holds
    // 4 megapixels; the cap leaves room for odd files while one file's pictures stay
    // within 64 MB.
    static constexpr std::int64_t MaxPixels = 16LL * 1024 * 1024;
    // PNG data walked for all entries together; real icons hold well under a megabyte.
    static constexpr std::int64_t MaxPngBytes = 64LL * 1024 * 1024;

    std::int64_t pixels = MaxPixels;
    std::int64_t pngBytes = MaxPngBytes;

    // Takes width x height pixels when they are left; false (and nothing taken) otherwise.
    bool takePixels(std::int64_t width, std::int64_t height) {
        if (width * height > pixels) return false;
        pixels -= width * height;
        return true;
    }
    // Counts bytes walked; false, and the allowance spent, when they are more than is left.
    bool takePngBytes(std::int64_t bytes) {
        if (bytes > pngBytes) {
            pngBytes = 0;
            return false;
        }
        pngBytes -= bytes;
        return true;
    }
    // An image costs what keeping it costs besides its pixels (its record, its buffer's
    // bookkeeping): a file of millions of 1 x 1 images is refused like a file of large ones.
    static constexpr std::int64_t ImageOverheadPixels = 256;
    bool takeImage(std::int64_t width, std::int64_t height) {
        return takePixels(1, width * height + ImageOverheadPixels);
    }
};

} // namespace tessary
