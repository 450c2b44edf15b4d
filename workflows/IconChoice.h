#pragma once
// Which image of an icon or cursor file to show at a given size.
#include "formats/IconFormat.h"

namespace tessary {

// The image to show at side x side pixels: the deepest of exactly that size
// (deepestImageOfSize), otherwise the one whose longer side is nearest, the larger of two
// equally near, then the deeper. The icon has at least one image.
const IconImage& NearestIconImage(const IconFile& icon, int side);

// The image to bring down to side x side, as a thumbnail is made: the deepest of exactly
// that size, otherwise the smallest whose longer side is larger (then the deeper), so that
// it is scaled down rather than shown smaller than asked; when none is larger, the nearest.
const IconImage& LargerIconImage(const IconFile& icon, int side);

} // namespace tessary
