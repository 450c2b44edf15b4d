#pragma once
// The codec calls the windows (and their tests) make with their own pictures: each
// converts at the edge, calls the codec on plain pixels and gives the bytes back as a
// QByteArray. Only code that links Qt GUI includes this.
#include "formats/AlphaIconFormat.h"
#include "formats/IconFormat.h"
#include "formats/SaveOutput.h"
#include "platform/PixelOps.h"
#include "platform/PixelsQImage.h"
#include "platform/PngCodec.h"
#include "platform/QtConversions.h"

namespace tessary {

inline QByteArray WriteIconFile(const QImage& source, int depth) {
    return toQByteArray(WriteIconFile(toPixels(source), depth));
}
inline QByteArray iconFileAsSaved(const QImage& image, int depth) {
    return toQByteArray(iconFileAsSaved(toPixels(image), depth));
}
inline QByteArray cursorTempIcon(const QImage& image, int depth) {
    return toQByteArray(cursorTempIcon(toPixels(image), depth));
}
inline QByteArray encodeBmp(const QImage& image) {
    return toQByteArray(encodeBmp(toPixels(image)));
}
inline QByteArray encodePng(const QImage& image) {
    return toQByteArray(encodePng(toPixels(image)));
}
inline QImage alphaFromKey(const QImage& documentImage) {
    return toQImage(alphaFromKey(toPixels(documentImage)));
}

} // namespace tessary
