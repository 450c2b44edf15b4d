/*
 * Makes a plain 32 x 32 picture out of a whole one, and works out where a point of that picture
 * ends up under the same fit. Picture and point go through separate functions, so a caller must
 * give both the same mode.
 */
#include "workflows/FitPicture.h"

#include "platform/PixelOps.h"
#include "workflows/ImportPreview.h"

#include <algorithm>
#include <cstdint>

namespace tessary {

Pixels plainBitmap(Pixels picture) {
    return keyedPixels(std::move(picture), TransparentKey);
}

Pixels fitWholePicture(const Pixels& picture, FitMode mode) {
    const Pixels source = plainBitmap(picture);
    return mode == FitMode::AspectRatio ? importing::ratioPreviewFileMode(source, source.rect())
                                        : importing::fillPreview(source, source.rect());
}

// On one axis, p = 10 going from 64 to 32 gives 21 * 32 / 128 = 5.
Point placedInRect(Point point, Size from, const Rect& to) {
    auto scaled = [](int p, int f, int t) {
        // floor((p + 1/2) * t / f) in whole numbers (p is never negative here).
        const std::int64_t v = (2 * std::int64_t(std::max(0, p)) + 1) * std::max(0, t) /
                               (2 * std::int64_t(std::max(1, f)));
        return int(std::clamp<std::int64_t>(v, 0, std::max(1, t) - 1));
    };
    return {to.x() + scaled(point.x(), from.width(), to.width()),
            to.y() + scaled(point.y(), from.height(), to.height())};
}

Point placedPoint(Point point, Size size, std::optional<FitMode> fit) {
    if ((size.width() <= 32 && size.height() <= 32) || !fit)
        return {std::clamp(point.x(), 0, 31), std::clamp(point.y(), 0, 31)};
    // With Fill, (50, 25) in a 100 x 50 picture lands at (16, 16).
    const Rect to = *fit == FitMode::Fill ? Rect(0, 0, 32, 32) : importing::letterbox(size);
    return placedInRect(point, size, to);
}

} // namespace tessary
