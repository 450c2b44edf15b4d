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

// The most nominal sizes one file is made at.
constexpr int MaxXcursorSizes = 16;

// "24,32,48": at most MaxXcursorSizes sizes from 8 to 256, each once; nothing when the
// text is not such a list.
std::optional<QList<int>> parseXcursorSizes(const QString& text);

// The largest pointer theme the program makes (each of its files at most
// MaxXcursorFileBytes). A realistic animated pointer of a few hundred frames fits one file
// at the five default sizes (300 frames of 32 x 32 make 20 MB); 4,095 frames at those
// sizes would make 270 MB.
constexpr qint64 MaxPointerThemeBytes = 256LL << 20;

// What an Xcursor file made of a cursor would hold, counted before anything is made: the
// frames (the pictures shown in turn), the nominal sizes and the file's bytes.
struct XcursorPlan {
    qsizetype frames = 0;
    qsizetype sizes = 0;
    qint64 bytes = 0;
};
// The plan for the cursor file (.cur, .ico or .ani) at the sizes; an Overflow error, with
// the frames and sizes it would take, when the file would be larger than
// MaxXcursorFileBytes.
Result<XcursorPlan> xcursorPlanOf(QByteArrayView cursorFile, const QList<int>& sizes);
// Whether a theme of these cursors stays within MaxPointerThemeBytes; an Overflow error with
// the cursors, frames and sizes otherwise.
Status pointerThemeFits(const QList<XcursorPlan>& cursors);

// The size scaledPixelArt gives a picture of that size.
QSize scaledPixelArtSize(QSize picture, int side);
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
// the sizes; refused as xcursorPlanOf refuses it before any image is made.
Result<QList<XcursorImage>> xcursorImagesOf(QByteArrayView cursorFile, const QList<int>& sizes);

// What a Windows program gets back from an Xcursor file's images: the frames at the 32
// size, or the nearest size brought to 32 as pixel art. One frame makes a 24-bit colour
// .cur with its hotspot; several make an .ani of such cursors with each frame's delay as
// its rate (in sixtieths of a second, at least 1). More than MaxAniFrames frames are
// refused before any is made.
struct WindowsCursor {
    bool animated = false;
    QByteArray bytes;
};
Result<WindowsCursor> windowsCursorOf(const QList<XcursorImage>& images);

} // namespace tessary
