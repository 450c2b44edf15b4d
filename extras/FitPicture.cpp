#include "extras/FitPicture.h"

#include "extras/ImportPreview.h"
#include "platform/Surface.h"

#include <QPainter>

namespace tessary {

QImage plainBitmap(QImage picture) {
    if (picture.hasAlphaChannel()) {
        if (picture.format() != QImage::Format_ARGB32_Premultiplied &&
            picture.format() != QImage::Format_ARGB32)
            picture.convertTo(QImage::Format_ARGB32);
        // The key colour goes behind the picture, as if the picture were drawn over it.
        QPainter painter(&picture);
        painter.setCompositionMode(QPainter::CompositionMode_DestinationOver);
        painter.fillRect(picture.rect(), QColor(toQRgb(TransparentKey)));
    }
    picture.convertTo(QImage::Format_RGB32);
    return picture;
}

QImage fitWholePicture(const QImage& picture, FitMode mode) {
    const QImage source = plainBitmap(picture);
    return mode == FitMode::AspectRatio ? importing::ratioPreviewFileMode(source, source.rect())
                                        : importing::fillPreview(source, source.rect());
}

} // namespace tessary
