#pragma once
// Windows cursors to Xcursor files and back. A cursor becomes one image at each nominal
// size (24 to 96 by default, for HiDPI screens), scaled as pixel art; an animated cursor
// keeps its steps, each with its rate as a delay in milliseconds. Back, the 32 size (or
// the nearest) becomes a .cur, or an .ani when it has several frames.
#include "formats/XcursorFormat.h"

#include <QList>
#include <optional>

namespace tessary {

// The nominal sizes written when none are asked for.
const QList<int>& defaultXcursorSizes();

// "24,32,48": sizes from 8 to 256, each once; nothing when the text is not such a list.
std::optional<QList<int>> parseXcursorSizes(const QString& text);

// A picture scaled to side x side (the longer side of a picture that is not square) by
// nearest neighbour: every pixel of the result takes the colour of the source pixel under
// its top-left corner.
Pixels scaledPixelArt(const Pixels& picture, int side);
// Where a hotspot lands when a picture whose longer side is from becomes side: the pixel
// that holds the top-left corner of the original hotspot pixel.
QPoint scaledHotspot(QPoint hotspot, int from, int side);

// The Xcursor images of a .cur or .ico (its cursor image; an icon is held by its centre)
// or an .ani (every step that has a rate, in the file's sequence, the delay rounded from
// the rate in sixtieths of a second; a file without rates is one still image) at each of
// the sizes.
Result<QList<XcursorImage>> xcursorImagesOf(QByteArrayView cursorFile, const QList<int>& sizes);

// What a Windows program gets back from an Xcursor file's images: the frames at the 32
// size, or the nearest size brought to 32 as pixel art. One frame makes a 24-bit colour
// .cur with its hotspot; several make an .ani of such cursors with each frame's delay as
// its rate (in sixtieths of a second, at least 1).
struct WindowsCursor {
    bool animated = false;
    QByteArray bytes;
};
Result<WindowsCursor> windowsCursorOf(const QList<XcursorImage>& images);

} // namespace tessary
