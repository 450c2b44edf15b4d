#pragma once
// Bringing a picture down to another size the way a photo or a logo wants it: every pixel
// of the result is the average of the source area it covers, weighted by how much of each
// source pixel lies inside, taken in linear light (sRGB undone, then done again) and
// weighted by alpha, so that dark and light edges and transparent parts blend as light
// does. No blur beyond the area itself. The same input gives the same bytes every time.
#include "platform/Pixels.h"

namespace tessary {

// The picture scaled to width x height (each at least 1) by area averaging; ARGB32, not
// premultiplied. Enlarging gives each result pixel the colour of the source pixel under
// it, blended only where a source pixel edge crosses it.
Pixels areaScaled(const Pixels& picture, int width, int height);

// The picture scaled to width x height by nearest neighbour, as pixel art wants it: every
// result pixel takes the source pixel under its centre, so that a pixel enlarged by any
// ratio covers the place its own centre maps to. At whole multiples every source pixel
// becomes a block of equal ones. ARGB32.
Pixels nearestScaled(const Pixels& picture, int width, int height);

} // namespace tessary
