#pragma once
// Bringing a whole picture down to the 32 x 32 image the way the import window does when
// its whole picture is the selected area: the picture becomes a plain bitmap (transparent
// parts the key colour), then the "Aspect Ratio" or "Fill" preview is the result.
#include "platform/Geometry.h"
#include "platform/Pixels.h"

#include <optional>

namespace tessary {

enum class FitMode { AspectRatio, Fill };

// What the import window's picture layer shows, as plain pixels: parts of icons, PNGs and
// metafiles less than half opaque show the layer's background, the transparent colour, so
// they import as transparent; the others keep their own colour, unblended. Converted in
// place: a caller that hands its picture over (moves it in) keeps one copy of a large
// picture in memory, not two.
Pixels plainBitmap(Pixels picture);

// 32 x 32: the whole picture letterboxed (AspectRatio) or stretched (Fill).
Pixels fitWholePicture(const Pixels& picture, FitMode mode);

// Where a point of a picture of size `from` lands when the whole picture is scaled into the
// rectangle `to`: the centre of its pixel goes with the picture, floor((p + 1/2) * to /
// from) on each axis, and the point stays inside the rectangle. Hotspots move this way
// wherever a picture is brought to another size.
Point placedInRect(Point point, Size from, const Rect& to);

// Where a point of a picture of size lands in the 32 x 32 image made of it: where it is (a
// picture of at most 32 x 32, or one not fitted, sits at the top left), else where the fit
// puts it; inside the 32 x 32 image.
Point placedPoint(Point point, Size size, std::optional<FitMode> fit);

} // namespace tessary
