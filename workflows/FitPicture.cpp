#include "workflows/FitPicture.h"

#include "platform/PixelOps.h"
#include "workflows/ImportPreview.h"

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
