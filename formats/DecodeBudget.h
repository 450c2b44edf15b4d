#pragma once
// What reading one file may cost, whatever it holds: the entries of an icon, the frames
// of an animated cursor and their entries, a program's icon group all draw on one
// allowance. Work is counted, not timed, so that a file is refused or read the same way
// on every machine: decoding costs in proportion to the pixels made and the compressed
// bytes walked, and both are capped here.
#include <QtGlobal>

namespace tessary {

struct DecodeBudget {
    // Icons stop at 256 x 256 and an animated cursor of 4,095 frames of 32 x 32 holds
    // 4 megapixels; the cap leaves room for odd files while one file's pictures stay
    // within 64 MB.
    static constexpr qint64 MaxPixels = 16LL * 1024 * 1024;
    // PNG data walked for all entries together; real icons hold well under a megabyte.
    static constexpr qint64 MaxPngBytes = 64LL * 1024 * 1024;

    qint64 pixels = MaxPixels;
    qint64 pngBytes = MaxPngBytes;

    // Takes width x height pixels when they are left; false (and nothing taken) otherwise.
    bool takePixels(qint64 width, qint64 height) {
        if (width * height > pixels) return false;
        pixels -= width * height;
        return true;
    }
    // Counts bytes walked; false, and the allowance spent, when they are more than is left.
    bool takePngBytes(qint64 bytes) {
        if (bytes > pngBytes) {
            pngBytes = 0;
            return false;
        }
        pngBytes -= bytes;
        return true;
    }
    // An image costs what keeping it costs besides its pixels (its record, its buffer's
    // bookkeeping): a file of millions of 1 x 1 images is refused like a file of large ones.
    static constexpr qint64 ImageOverheadPixels = 256;
    bool takeImage(qint64 width, qint64 height) {
        return takePixels(1, width * height + ImageOverheadPixels);
    }
};

} // namespace tessary
