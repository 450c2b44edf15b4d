#pragma once
// Windows cursors to Xcursor files. A cursor becomes one image at each nominal size (24 to
// 96 by default, for HiDPI screens), each made from the cursor's own entry of that size
// when it has one (PointerPictures.h says how the others are made); an animated cursor
// keeps its steps, each with its rate as a delay in milliseconds. The way back to Windows
// is WindowsCursor.h.
#include "formats/XcursorFormat.h"
#include "workflows/PointerPictures.h"

#include "platform/Bytes.h"
#include "platform/Text.h"
#include <cstdint>
#include <optional>
#include <vector>

namespace tessary {

// The nominal sizes written when none are asked for.
const std::vector<int>& defaultXcursorSizes();

// The most nominal sizes one file is made at.
constexpr int MaxXcursorSizes = 16;

// "24,32,48": at most MaxXcursorSizes sizes from 8 to 256, each once; nothing when the
// text is not such a list.
std::optional<std::vector<int>> parseXcursorSizes(const std::string& text);

// The largest pointer theme the program makes (each of its files at most
// MaxXcursorFileBytes). A realistic animated pointer of a few hundred frames fits one file
// at the five default sizes (300 frames of 32 x 32 make 20 MB); 4,095 frames at those
// sizes would make 270 MB.
constexpr std::int64_t MaxPointerThemeBytes = 256LL << 20;

// What an Xcursor file made of a cursor would hold, counted before anything is made: the
// frames (the pictures shown in turn), the nominal sizes and the file's bytes.
struct XcursorPlan {
    std::int64_t frames = 0;
    std::int64_t sizes = 0;
    std::int64_t bytes = 0;
    // The Windows cursor of the same pictures (WindowsCursor.h): a 32-bit entry of each.
    std::int64_t cursorBytes = 0;
};
// The plan for the cursor file (.cur, .ico or .ani) at the sizes; an Overflow error, with
// the frames and sizes it would take, when the file would be larger than
// MaxXcursorFileBytes.
// With sides, the pictures of sizes[i] are sides[i] pixels (a theme whose size 24 is drawn
// at 32 pixels); without, each size's pictures are that many pixels.
Result<XcursorPlan> xcursorPlanOf(ByteView cursorFile, const std::vector<int>& sizes,
                                  const std::vector<int>& sides = {});
// Whether a theme of these cursors stays within MaxPointerThemeBytes; an Overflow error with
// the cursors, frames and sizes otherwise.
Status pointerThemeFits(const std::vector<XcursorPlan>& cursors);

// The Xcursor images of a .cur or .ico (an icon is held by its centre) or an .ani (every
// step that has a rate, in the file's sequence, the delay rounded from the rate in
// sixtieths of a second; a file without rates is one still image) at each of the sizes
// (its pictures sides[i] pixels, as for xcursorPlanOf), each from the entry that serves
// it, screen-inverting pixels made visible; refused as xcursorPlanOf refuses it before any
// image is made.
Result<std::vector<XcursorImage>> xcursorImagesOf(ByteView cursorFile,
                                                  const std::vector<int>& sizes,
                                                  const std::vector<int>& sides = {});

// The Xcursor images at other nominal sizes: for each size, the frames of the file's own
// images of that size, else of the smallest larger size brought down, else of the largest
// brought up (each picture scaled by the ratio of the sizes, its hotspot with it). The
// frames and delays are those of the size nearest 32; a size with another number of frames
// serves no other. Refused as xcursorPlanOf refuses a file that would be too large.
Result<std::vector<XcursorImage>> xcursorAtSizes(const std::vector<XcursorImage>& images,
                                                 const std::vector<int>& sizes);
// What xcursorAtSizes would make, counted first; the Windows cursor's entries counted at
// most cursorSide pixels a side.
Result<XcursorPlan> xcursorPlanAtSizes(const std::vector<XcursorImage>& images,
                                       const std::vector<int>& sizes,
                                       int cursorSide = MaxXcursorSide);

// The Xcursor images as a Windows cursor's entries of the sides given, whatever the
// nominal sizes the file gives its pictures: for each side, the frames of the file's own
// pictures of that many pixels (by their longer side), else of the smallest larger ones
// brought down by area averaging, else of the largest enlarged as pixel art; each on a
// square of that side, at its top left, the hotspot moved with the centre of its pixel.
// Each image's nominal size is its side. Frames and delays as xcursorAtSizes takes them.
Result<std::vector<XcursorImage>> xcursorAtPixelSizes(const std::vector<XcursorImage>& images,
                                                      const std::vector<int>& sides);
// What xcursorAtPixelSizes would make, counted first.
Result<XcursorPlan> xcursorPlanAtPixelSizes(const std::vector<XcursorImage>& images,
                                            const std::vector<int>& sides);

} // namespace tessary
