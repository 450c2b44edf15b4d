#include "workflows/FitPicture.h"

#include "platform/Surface.h"
#include "workflows/ImportPreview.h"

namespace tessary {

QImage plainBitmap(QImage picture) {
    return keyedBitmap(std::move(picture), TransparentKey);
}

QImage fitWholePicture(const QImage& picture, FitMode mode) {
    const QImage source = plainBitmap(picture);
    return mode == FitMode::AspectRatio ? importing::ratioPreviewFileMode(source, source.rect())
                                        : importing::fillPreview(source, source.rect());
}

} // namespace tessary
