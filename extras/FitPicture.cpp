#include "extras/FitPicture.h"

#include "extras/ImportPreview.h"
#include "platform/Surface.h"

#include <QPainter>

namespace tessary {

QImage plainBitmap(const QImage& picture) {
    if (!picture.hasAlphaChannel()) return picture.convertToFormat(QImage::Format_RGB32);
    QImage plain = filledImage(picture.size(), TransparentKey);
    QPainter painter(&plain);
    painter.drawImage(0, 0, picture);
    return plain;
}

QImage fitWholePicture(const QImage& picture, FitMode mode) {
    const QImage source = plainBitmap(picture);
    return mode == FitMode::AspectRatio ? importing::ratioPreviewFileMode(source, source.rect())
                                        : importing::fillPreview(source, source.rect());
}

} // namespace tessary
