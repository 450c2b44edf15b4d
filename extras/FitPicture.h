#pragma once
// Bringing a whole picture down to the 32 x 32 image the way the import window does when
// its whole picture is the selected area: the picture becomes a plain bitmap (transparent
// parts the key colour), then the "Aspect Ratio" or "Fill" preview is the result.
#include <QImage>

namespace tessary {

enum class FitMode { AspectRatio, Fill };

// The picture as the import window's clip source: opaque pixels, transparent parts shown
// as TransparentKey so they stay transparent in the icon.
QImage plainBitmap(const QImage& picture);

// 32 x 32: the whole picture letterboxed (AspectRatio) or stretched (Fill).
QImage fitWholePicture(const QImage& picture, FitMode mode);

} // namespace tessary
