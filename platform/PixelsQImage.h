#pragma once
// Where the windows meet the codecs: a QImage as plain pixels and back, and the codec
// calls a window makes with its own pictures. Only code that links Qt GUI includes this.
#include "platform/Pixels.h"

#include <QByteArray>
#include <QImage>

namespace tessary {

// ARGB32 pictures (and every format with alpha) become pixels with alpha; the others
// opaque pixels. A null picture gives null pixels.
Pixels toPixels(const QImage& image);
// Format_ARGB32 for pixels with alpha, Format_RGB32 otherwise.
QImage toQImage(const Pixels& pixels);

} // namespace tessary
