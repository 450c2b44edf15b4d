#pragma once
// The transparent-colour change: the user clicks a pixel of the enlarged view, and every
// pixel of the image with exactly that colour becomes TransparentKey.
#include "platform/Color.h"

#include <QImage>

namespace tessary {

class Editor;

// Every pixel of exactly colour `from` becomes `to`; the number of pixels changed.
int replaceColour(QImage& image, ColorRef from, ColorRef to);

// The command: asks, waits for the press in the enlarged view while the window stays
// usable, replaces the colour and selects the pixel paint tool. No snapshot is recorded:
// the change becomes part of the next edit's. Cancel, or closing the window during the
// wait, leaves the image as it was.
void ChangeTransparentColour(Editor& editor);

} // namespace tessary
