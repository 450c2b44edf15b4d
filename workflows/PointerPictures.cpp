/*
 * Chooses which picture of an icon suits a wanted size and makes the pixels to show for it.
 * entryServing reduces the entries to sides and depths, and sideServing ranks those and returns an
 * index, or -1 for an empty list. pointerPictureAt scales the entry's picture through
 * scaledPointerPicture and then repaints the inverting pixels of masked entries. The overloads
 * taking a side get their size from scaledPixelArtSize, which keeps the proportions.
 */
#include "workflows/PointerPictures.h"

#include "platform/AreaScale.h"
#include "workflows/FitPicture.h"

#include <algorithm>
#include <cstdint>
#include <vector>

namespace tessary {

namespace {

constexpr Argb OpaqueBlack = 0xFF000000u, OpaqueWhite = 0xFFFFFFFFu;

int longerSide(Size size) {
    return std::max(size.width(), size.height());
}

} // namespace

// Plain ARGB cannot invert what lies beneath, so inverting pixels become opaque black and the
// see-through pixels around them white, which keeps the shape visible on dark and light grounds.
// The outline stays within the picture's bounds.
Pixels pointerPictureAt(const IconImage& entry, Size to) {
    const Pixels& picture = entry.image;
    Pixels out = scaledPointerPicture(picture, to);
    if (!entry.masked) return out;
    const int width = picture.width(), height = picture.height();
    // A masked entry keeps the colour of its see-through pixels: not black inverts.
    std::vector<bool> inverting(std::size_t(width) * std::size_t(height), false);
    bool any = false;
    for (int y = 0; y < height; ++y) {
        const Argb* line = picture.constScanLine(y);
        for (int x = 0; x < width; ++x)
            if (argbAlpha(line[x]) == 0 && (line[x] & 0x00FFFFFFu) != 0) {
                inverting[std::size_t(y) * width + x] = true;
                any = true;
            }
    }
    if (!any) return out;

    // The source pixels under result pixel d: its centre's when enlarging, every one it
    // covers when bringing down.
    auto span = [](int d, int from, int toSide) -> std::pair<int, int> {
        // Each axis is judged by itself. Enlarging 2 to 4 maps pixels 0 to 3 onto 0, 0, 1, 1.
        // Bringing 5 down to 2 gives the ranges 0 to 2 and 2 to 4: a pixel on the boundary counts
        // for both.
        if (toSide >= from) {
            const int s = int((2 * std::int64_t(d) + 1) * from / (2 * std::int64_t(toSide)));
            return {s, s};
        }
        return {int(std::int64_t(d) * from / toSide),
                int(((std::int64_t(d) + 1) * from + toSide - 1) / toSide) - 1};
    };
    const int tw = out.width(), th = out.height();
    std::vector<bool> black(std::size_t(tw) * std::size_t(th), false);
    for (int y = 0; y < th; ++y) {
        const auto [y0, y1] = span(y, height, th);
        for (int x = 0; x < tw; ++x) {
            const auto [x0, x1] = span(x, width, tw);
            bool hit = false;
            // One inverting pixel in the range is enough, so a line one pixel wide survives being
            // scaled down.
            for (int sy = y0; sy <= y1 && !hit; ++sy)
                for (int sx = x0; sx <= x1 && !hit; ++sx)
                    hit = inverting[std::size_t(sy) * width + sx];
            black[std::size_t(y) * tw + x] = hit;
        }
    }
    auto blackAt = [&](int x, int y) {
        return x >= 0 && y >= 0 && x < tw && y < th && black[std::size_t(y) * tw + x];
    };
    // Neighbours are looked up in black, not in the picture being painted, so the white outline
    // stays one pixel wide.
    for (int y = 0; y < th; ++y) {
        Argb* line = out.scanLine(y);
        for (int x = 0; x < tw; ++x) {
            if (blackAt(x, y)) {
                line[x] = OpaqueBlack;
                continue;
            }
            if (argbAlpha(line[x]) != 0) continue;
            // Clears any colour left under zero alpha; the zero also tells the outer loop that no
            // black neighbour has been found yet.
            line[x] = 0;
            for (int dy = -1; dy <= 1 && line[x] == 0; ++dy)
                for (int dx = -1; dx <= 1; ++dx)
                    if (blackAt(x + dx, y + dy)) {
                        line[x] = OpaqueWhite;
                        break;
                    }
        }
    }
    return out;
}

Pixels visiblePointerPicture(const IconImage& entry) {
    return pointerPictureAt(entry, entry.image.size());
}

Point entryHotspot(const IconImage& entry, int fileType) {
    return fileType == 2 ? entry.hotspot
                         : Point(entry.image.width() / 2, entry.image.height() / 2);
}

// For size 32, sides 16, 24, 48 and 64 serve in the order 48, 64, 24, 16. The bit at 32 puts every
// smaller side behind all larger ones. At equal rank the greater depth wins, and at equal depth
// the earlier entry stays; a missing depth counts as 0.
std::int64_t sideServing(const std::vector<int>& sides, int size,
                         const std::vector<int>& depths) {
    // Ranked by how well a side serves: the size itself, then larger ones from the
    // smallest up, then smaller ones from the largest down.
    auto rank = [size](int side) {
        if (side == size) return std::int64_t(0);
        if (side > size) return std::int64_t(side - size);
        return std::int64_t(1) << 32 | std::int64_t(size - side);
    };
    auto depth = [&](std::size_t i) { return i < depths.size() ? depths[i] : 0; };
    std::int64_t best = -1;
    for (std::size_t i = 0; i < sides.size(); ++i) {
        if (best >= 0) {
            const std::int64_t r = rank(sides[i]), b = rank(sides[std::size_t(best)]);
            if (r > b || (r == b && depth(i) <= depth(std::size_t(best)))) continue;
        }
        best = std::int64_t(i);
    }
    return best;
}

std::int64_t entryServing(const std::vector<IconImage>& entries, int size) {
    std::vector<int> sides, depths;
    for (const IconImage& entry : entries) {
        sides.push_back(longerSide(entry.image.size()));
        depths.push_back(entry.bitCount);
    }
    return sideServing(sides, size, depths);
}

// The picture must not be empty, as its longer side is the divisor. For side 32, 48 x 32 becomes
// 32 x 21, and 100 x 2 becomes 32 x 1 because of the lower limit.
Size scaledPixelArtSize(Size picture, int side) {
    const int from = longerSide(picture);
    return {std::max(1, int(std::int64_t(picture.width()) * side / from)),
            std::max(1, int(std::int64_t(picture.height()) * side / from))};
}

Pixels scaledPixelArt(const Pixels& picture, int side) {
    const Size to = scaledPixelArtSize(picture.size(), side);
    return nearestScaled(picture, to.width(), to.height());
}

Pixels scaledPointerPicture(const Pixels& picture, int side) {
    return scaledPointerPicture(picture, scaledPixelArtSize(picture.size(), side));
}

Pixels scaledPointerPicture(const Pixels& picture, Size to) {
    if (to == picture.size()) return picture;
    // Nearest scaling would skip source pixels on a side that shrinks, so one shrinking side is
    // enough to choose area scaling, even if the other grows.
    if (to.width() >= picture.width() && to.height() >= picture.height())
        return nearestScaled(picture, to.width(), to.height());
    return areaScaled(picture, to.width(), to.height());
}

Point scaledHotspot(Point hotspot, Size from, Size to) {
    return placedInRect(hotspot, from, Rect(0, 0, to.width(), to.height()));
}

} // namespace tessary
