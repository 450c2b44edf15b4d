#pragma once
// Bringing a whole picture down to the 32 x 32 image the way the import window does when
// its whole picture is the selected area: the picture becomes a plain bitmap (transparent
// parts the key colour), then the "Aspect Ratio" or "Fill" preview is the result.
#include "platform/Pixels.h"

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

} // namespace tessary
