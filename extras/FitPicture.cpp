/*
 * Flattens the picture onto the key colour first, then passes the result, with its whole rectangle
 * as the selected area, to the preview routine the mode picks.
 */
#include "extras/FitPicture.h"

#include "extras/ImportPreview.h"
#include "platform/PixelOps.h"

namespace tessary {

Pixels plainBitmap(Pixels picture) {
    return keyedPixels(std::move(picture), TransparentKey);
}

Pixels fitWholePicture(const Pixels& picture, FitMode mode) {
    const Pixels source = plainBitmap(picture);
    return mode == FitMode::AspectRatio ? importing::ratioPreviewFileMode(source, source.rect())
                                        : importing::fillPreview(source, source.rect());
}

} // namespace tessary
