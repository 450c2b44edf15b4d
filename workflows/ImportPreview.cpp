/*
 * Turns sizes, pointer positions and a source picture into scroll bar settings, selection
 * rectangles and small pictures, keeping no state between calls. layoutScroll settles the bars
 * first, then hands the viewport that is left to barRange for each axis. For a drag, clampToLayer,
 * bandRect, clipRect and isSelection fit together in that order, each taking what the one before
 * returns. The preview functions paint onto blankPreview's square of the transparent colour, which
 * pastePicture later reads as gaps.
 */
#include "workflows/ImportPreview.h"

#include "platform/Color.h"
#include "platform/PixelOps.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace tessary::importing {

namespace {

constexpr int PreviewSize = 32;
constexpr int Max16 = 32767;

// Halves go to the even neighbour, as the default floating-point rounding does.
int roundHalfEven(double v) {
    return int(std::lrint(v));
}

// Unit and step count both round up, so the picture's far edge stays reachable: a span of 40000
// gives unit 2 and max -20000. A picture smaller than the viewport has a negative span, hence unit
// 1 and a positive max.
BarRange barRange(int viewport, int picture) {
    BarRange r;
    const std::int64_t span = std::int64_t(picture) - viewport; // how far the picture can move
    if (span > Max16) r.unit = int((span + Max16 - 1) / Max16);
    r.max = int(-((span + (span > 0 ? r.unit - 1 : 0)) / r.unit));
    r.max = std::clamp(r.max, -Max16 - 1, Max16);
    r.largeStep = std::clamp(viewport / r.unit, 0, Max16);
    r.smallStep = std::clamp(roundHalfEven(double(viewport) / 5 / r.unit), 0, Max16);
    return r;
}

Pixels blankPreview() {
    return filledPixels(Size(PreviewSize, PreviewSize), TransparentKey);
}

} // namespace

ScrollLayout layoutScroll(Size available, Size picture, Size borderAllowance, int barHeight,
                          int barWidth) {
    const int neededWidth = borderAllowance.width() + picture.width();
    const int neededHeight = borderAllowance.height() + picture.height();
    int width = available.width();
    int height = available.height();
    ScrollLayout l;
    if (neededWidth > width) {
        l.horizontal = true;
        height -= barHeight;
    }
    if (neededHeight > height) {
        l.vertical = true;
        width -= barWidth;
        // The vertical bar's width may now make the picture too wide as well.
        if (!l.horizontal && neededWidth > width) {
            // No third check is needed, as the vertical bar is already on. With 100 x 100
            // available, bars of 10, no border and a 95 x 105 picture, the vertical bar leaves 90
            // across, so both bars show.
            l.horizontal = true;
            height -= barHeight;
        }
    }
    width = std::max(width, 0);
    height = std::max(height, 0);
    l.viewport = Rect(0, 0, width, height);
    if (l.horizontal) l.horizontalBar = Rect(0, height, width, barHeight);
    if (l.vertical) l.verticalBar = Rect(width, 0, barWidth, height);
    l.hRange = barRange(width, picture.width());
    l.vRange = barRange(height, picture.height());
    return l;
}

Point placePicture(Size viewport, Size picture) {
    if (picture.width() < viewport.width() && picture.height() < viewport.height())
        return {(viewport.width() - picture.width()) / 2,
                (viewport.height() - picture.height()) / 2};
    return {0, 0};
}

PointF clampToLayer(PointF p, Size layer) {
    return {std::clamp(p.x(), 0.0, double(layer.width())),
            std::clamp(p.y(), 0.0, double(layer.height()))};
}

RectF bandRect(PointF press, PointF current) {
    return RectF(std::min(press.x(), current.x()), std::min(press.y(), current.y()),
                  std::abs(current.x() - press.x()), std::abs(current.y() - press.y()));
}

Rect clipRect(const RectF& band) {
    return Rect(roundHalfEven(band.left()), roundHalfEven(band.top()), roundHalfEven(band.width()),
                 roundHalfEven(band.height()));
}

bool isSelection(const Rect& clip) {
    return clip.width() >= 2 && clip.height() >= 2;
}

// An area of 100 x 50 gives n = 16 and the rectangle 0, 8, 32, 16. One of 1000 x 10 gives n = 0,
// an empty rectangle, and its preview stays blank.
Rect letterbox(Size area) {
    const std::int64_t w = area.width(), h = area.height();
    if (w <= 0 || h <= 0) return {};
    if (h > w) {
        const int n = int(PreviewSize * w / h);
        return Rect((PreviewSize - n) / 2, 0, n, PreviewSize);
    }
    const int n = int(PreviewSize * h / w);
    return Rect(0, (PreviewSize - n) / 2, PreviewSize, n);
}

Pixels ratioPreviewFileMode(const Pixels& source, const Rect& area) {
    Pixels preview = blankPreview();
    const Rect target = letterbox(area.size());
    if (!target.isEmpty()) stretchCopy(preview, target, source, area);
    return preview;
}

// The target has the area's own size, so nothing is scaled: the preview shows at most the area's
// top left 32 x 32 pixels.
Pixels ratioPreviewPasteMode(const Pixels& source, const Rect& area) {
    Pixels preview = blankPreview();
    if (!area.isEmpty()) stretchCopy(preview, Rect(Point(0, 0), area.size()), source, area);
    return preview;
}

Pixels fillPreview(const Pixels& source, const Rect& area) {
    Pixels preview = blankPreview();
    if (!area.isEmpty()) stretchCopy(preview, preview.rect(), source, area);
    return preview;
}

Pixels pastePicture(const Pixels& ratioPreview) {
    const Pixels preview = ratioPreview.opaque();
    const int rows = std::min(preview.height(), PreviewSize);
    const int columns = std::min(preview.width(), PreviewSize);
    const Argb key = toQRgb(TransparentKey);
    auto opaque = [&](int x, int y) { return (preview.pixel(x, y) | 0xFF000000) != key; };

    int width = 0, height = 0;
    // The outer condition ends the scan after the first row that counts anything, so width is that
    // row's total, not the widest row's.
    for (int y = 0; y < rows && width == 0; ++y)
        for (int x = 0; x < columns; ++x)
            width += opaque(x, y);
    for (int x = 0; x < columns && height == 0; ++x)
        for (int y = 0; y < rows; ++y)
            height += opaque(x, y);
    if (width == 0 || height == 0) return Pixels();

    Pixels out = filledPixels(Size(width, height), White);
    // Rows keep their y and only gaps within a row close up: key, A, key, B becomes A, B. Pixels
    // past width are dropped, and a shorter row ends in the white fill.
    for (int y = 0; y < std::min(rows, height); ++y) {
        int to = 0;
        for (int x = 0; x < columns && to < width; ++x) {
            if (opaque(x, y)) out.setPixel(to++, y, preview.pixel(x, y) | 0xFF000000);
        }
    }
    return out;
}

} // namespace tessary::importing
