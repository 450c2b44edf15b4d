#pragma once
// The import window's arithmetic, free of widgets: where the scroll bars go and what they
// range over, where the picture sits, the rubber band and the area it selects, and the
// two 32 x 32 previews with the pictures an import produces.
#include "platform/Pixels.h"

namespace tessary::importing {

// One scroll bar as the window sets it. The bar runs from min (0) to max, which is
// negative when the picture is larger than the viewport: the picture's left (or top) is
// value * unit. All of min, max and the steps fit 16 bits; unit is 1 unless the picture
// is so large that the range would not fit, in which case one step covers unit pixels.
struct BarRange {
    int min = 0;
    int max = 0;
    int largeStep = 0;
    int smallStep = 0;
    int unit = 1;
    bool operator==(const BarRange&) const = default;
};

struct ScrollLayout {
    Rect viewport; // in the scrolling view
    bool horizontal = false;
    bool vertical = false;
    Rect horizontalBar; // empty when the bar is hidden
    Rect verticalBar;
    BarRange hRange;
    BarRange vRange;
};

// The layout rule of the scrolling view: which bars the picture needs inside the view's
// inner size, the viewport that is left, the bars' places and ranges. borderAllowance is
// the viewport's outer size minus its inner size.
ScrollLayout layoutScroll(Size available, Size picture, Size borderAllowance, int barHeight,
                          int barWidth);

// Where the picture layer goes in the viewport when the window opens: centred when the
// picture is smaller in both directions, otherwise at the top left.
Point placePicture(Size viewport, Size picture);

// A pointer position held to the picture layer: 0 ... width and 0 ... height.
PointF clampToLayer(PointF p, Size layer);
// The rubber band between the press point and the current point.
RectF bandRect(PointF press, PointF current);
// The area a finished band selects: left, top, width and height each rounded to a whole
// number, halves to even.
Rect clipRect(const RectF& band);
// A selection needs at least 2 x 2 pixels.
bool isSelection(const Rect& clip);

// Where the "Aspect Ratio" preview puts an area in file mode: its longer side becomes 32
// pixels, the shorter n = floor(32 * short / long), centred across.
Rect letterbox(Size area);

// The previews, 32 x 32 in the surface format. source is the whole picture (the clip
// source) and area the selected part of it; only the pixels the preview needs are read.
Pixels ratioPreviewFileMode(const Pixels& source, const Rect& area);
Pixels ratioPreviewPasteMode(const Pixels& source, const Rect& area);
Pixels fillPreview(const Pixels& source, const Rect& area);

// Paste mode, "Aspect Ratio": the picture made of the preview's pixels that are not the
// transparent colour, row by row, each row's pixels moved to the left. Its width is the
// count in the topmost row that has any, its height the count in the leftmost such column.
Pixels pastePicture(const Pixels& ratioPreview);

} // namespace tessary::importing
