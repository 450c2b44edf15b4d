#pragma once
// The pictures of a pointer at the sizes a desktop asks for: which entry of a cursor serves
// a size, how a classic cursor's screen-inverting pixels are shown where nothing inverts
// (an Xcursor has alpha only), and how a picture and its hotspot are brought to a size.
#include "formats/IconFormat.h"
#include "platform/Pixels.h"
#include <cstdint>
#include <vector>

namespace tessary {

// The picture of a cursor entry as a pointer with alpha shows it, at a size. A classic entry
// (its transparency from the AND mask) inverts the screen where the mask is 1 over colour
// that is not black; nothing inverts under an Xcursor, so those pixels become opaque black
// with a one-pixel white edge on the see-through pixels around them, as the desktops' own
// text pointers are drawn, visible on light and dark alike. They are placed at the size
// itself, so that the edge stays one pixel and a one-pixel line stays one crisp line: a
// pixel of the result is black where any inverting pixel lies under it. The rest of the
// picture is scaled as scaledPointerPicture scales it.
Pixels pointerPictureAt(const IconImage& entry, Size to);
// The same at the entry's own size.
Pixels visiblePointerPicture(const IconImage& entry);

// Where a pointer's hotspot is in an entry: a cursor's own, an icon's centre.
Point entryHotspot(const IconImage& entry, int fileType);

// Which of a pointer's pictures, by their sides (and depths in bits, where they differ),
// serves a nominal size: the one of that side, else the smallest larger one (brought
// down), else the largest (brought up); of pictures of one side, the deepest, then the
// first. -1 when there are none.
std::int64_t sideServing(const std::vector<int>& sides, int size,
                         const std::vector<int>& depths = {});
// The same for a cursor's entries, by their longer sides.
std::int64_t entryServing(const std::vector<IconImage>& entries, int size);

// The size a picture is brought to for a nominal size: its longer side becomes side, the
// other in proportion (rounded down, at least 1).
Size scaledPixelArtSize(Size picture, int side);
// The picture at scaledPixelArtSize by nearest neighbour (each pixel takes the source pixel
// under its centre), as pixel art wants it when it is enlarged.
Pixels scaledPixelArt(const Pixels& picture, int side);
// The picture at scaledPixelArtSize: enlarged as pixel art, brought down by area averaging
// (a one-pixel line of a 32 pixel cursor stays visible at 24, where nearest neighbour
// would drop every fourth one).
Pixels scaledPointerPicture(const Pixels& picture, int side);
// The same to any size.
Pixels scaledPointerPicture(const Pixels& picture, Size to);
// Where a hotspot lands when a picture of size from becomes to: the pixel that holds the
// centre of the hotspot pixel, floor((h + 1/2) * to / from) on each axis, inside the
// picture. Enlarged by scaledPixelArt that is always a pixel of the hotspot pixel's block.
Point scaledHotspot(Point hotspot, Size from, Size to);

} // namespace tessary
