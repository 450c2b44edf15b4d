/*
 * Picks one image of an icon for a wanted side, an exact size first and otherwise by comparing
 * longer sides. Both functions return a reference into the icon's own list, so the icon must
 * outlive the result.
 */
#include "workflows/IconChoice.h"

#include <algorithm>
#include <cstddef>
#include <cstdlib>

namespace tessary {

const IconImage& NearestIconImage(const IconFile& icon, int side) {
    if (const int exact = deepestImageOfSize(icon.images, Size(side, side)); exact >= 0)
        return icon.images[std::size_t(exact)];
    auto distance = [side](const IconImage& i) {
        return std::abs(std::max(i.image.width(), i.image.height()) - side);
    };
    // The first image is the starting choice, so the list must not be empty. For side 32, images
    // of 16 and 48 are both 16 away and the 48 wins; on a full tie the earlier one stays.
    std::size_t best = 0;
    for (std::size_t i = 1; i < icon.images.size(); ++i) {
        const IconImage& candidate = icon.images[i];
        const IconImage& chosen = icon.images[best];
        const int d = distance(candidate), bestD = distance(chosen);
        const int size = candidate.image.width(), bestSize = chosen.image.width();
        if (d < bestD || (d == bestD && size > bestSize) ||
            (d == bestD && size == bestSize && candidate.bitCount > chosen.bitCount))
            best = i;
    }
    return icon.images[best];
}

const IconImage& LargerIconImage(const IconFile& icon, int side) {
    if (deepestImageOfSize(icon.images, Size(side, side)) >= 0) return NearestIconImage(icon, side);
    auto longer = [](const IconImage& i) { return std::max(i.image.width(), i.image.height()); };
    const IconImage* best = nullptr;
    for (const IconImage& candidate : icon.images) {
        if (longer(candidate) <= side) continue;
        if (!best || longer(candidate) < longer(*best) ||
            (longer(candidate) == longer(*best) && candidate.bitCount > best->bitCount))
            best = &candidate;
    }
    // With only 16 and 24 for side 32, this gives the 24.
    return best ? *best : NearestIconImage(icon, side);
}

} // namespace tessary
