#pragma once
// The picture loader: any file the program opens as a picture, at its own size.
// .ico and .cur by our own decoder, .bmp .jpg .gif .png by Qt, .wmf rendered in a
// helper process. The format is found from the content, not the extension.
#include "platform/ErrorInfo.h"

#include <QByteArrayView>
#include <QImage>
#include <QString>

namespace tessary {

// ARGB32 picture, transparent where an icon or cursor is transparent.
Result<QImage> LoadPicture(const QString& path);
// The same from bytes already read (what the fuzzer drives).
Result<QImage> decodePicture(QByteArrayView bytes);

} // namespace tessary
