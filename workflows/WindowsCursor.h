#pragma once
// Linux pointers back to Windows cursors as Windows draws them today: 32-bit entries with
// alpha, one for each size, each with its own hotspot; an animated pointer becomes an .ani
// whose every frame is such a cursor of all the sizes.
#include "formats/XcursorFormat.h"

#include "platform/Bytes.h"
#include "platform/Geometry.h"
#include <cstdint>
#include <optional>
#include <vector>

namespace tessary {

// The largest .cur or .ani made of a pointer, as large as an Xcursor file may be.
constexpr std::int64_t MaxWindowsCursorBytes = MaxXcursorFileBytes;
// The largest side an entry keeps (Windows' own cursors stop at 256); a larger picture is
// brought down to it.
constexpr int MaxWindowsCursorSide = 256;

struct WindowsCursor {
    bool animated = false;
    Bytes bytes;
};

// The bytes of the cursor windowsCursorOf makes of frames of these sizes (each the bytes of
// one frame's .cur): the .cur itself, or at most that of an .ani of them.
std::int64_t windowsCursorBytes(const std::vector<std::int64_t>& frames);

// The Windows cursor of an Xcursor file's images: the frames and delays (as rates) of the
// size nearest 32, each frame a cursor of one 32-bit entry for every nominal size of the
// file (at most MaxXcursorSizes), made as xcursorAtSizes makes them. One frame makes a
// .cur, several an .ani. A hotspot given is in the pixels of the first picture of the size
// nearest 32 and takes the place of every frame's own at every size. More than
// MaxAniFrames frames, more sizes or more than MaxWindowsCursorBytes are refused before
// anything is made.
Result<WindowsCursor> windowsCursorOf(const std::vector<XcursorImage>& images,
                                      std::optional<Point> hotspot = std::nullopt);

} // namespace tessary
