#pragma once
// The codec calls the windows (and their tests) make with their own pictures: each
// converts at the edge and calls the codec on plain pixels. Only code that links Qt GUI
// includes this.
#include "formats/AlphaIconFormat.h"
#include "formats/IconFormat.h"
#include "formats/SaveOutput.h"
#include "platform/PixelOps.h"
#include "platform/PixelsQImage.h"
#include "platform/PngCodec.h"

namespace tessary {

inline QByteArray WriteIconFile(const QImage& source, int depth) {
    return WriteIconFile(toPixels(source), depth);
}
inline QByteArray iconFileAsSaved(const QImage& image, int depth) {
    return iconFileAsSaved(toPixels(image), depth);
}
inline QByteArray cursorTempIcon(const QImage& image, int depth) {
    return cursorTempIcon(toPixels(image), depth);
}
inline QByteArray encodeBmp(const QImage& image) {
    return encodeBmp(toPixels(image));
}
inline QByteArray encodePng(const QImage& image) {
    return encodePng(toPixels(image));
}
inline QImage alphaFromKey(const QImage& documentImage) {
    return toQImage(alphaFromKey(toPixels(documentImage)));
}

} // namespace tessary
