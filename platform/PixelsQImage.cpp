/*
 * Copies pictures between QImage and Pixels row by row, once the QImage is in a 32-bit format
 * whose words match Argb.
 */
#include "platform/PixelsQImage.h"

#include <algorithm>

namespace tessary {

Pixels toPixels(const QImage& image) {
    if (image.isNull()) return {};
    const bool alpha = image.hasAlphaChannel();
    // The cast of each row below relies on 32-bit words, so palette and other formats are
    // converted first; premultiplied colours come out straight.
    const QImage source =
        image.convertToFormat(alpha ? QImage::Format_ARGB32 : QImage::Format_RGB32);
    Pixels out(source.width(), source.height(),
               alpha ? Pixels::Alpha::Straight : Pixels::Alpha::None);
    for (int y = 0; y < source.height(); ++y)
        std::copy_n(reinterpret_cast<const Argb*>(source.constScanLine(y)), source.width(),
                    out.scanLine(y));
    return out;
}

QImage toQImage(const Pixels& pixels) {
    if (pixels.isNull()) return {};
    QImage out(pixels.width(), pixels.height(),
               pixels.hasAlphaChannel() ? QImage::Format_ARGB32 : QImage::Format_RGB32);
    for (int y = 0; y < pixels.height(); ++y) {
        auto* to = reinterpret_cast<Argb*>(out.scanLine(y));
        const Argb* from = pixels.constScanLine(y);
        // Format_RGB32 expects 0xFF in the top byte, which the memory of an opaque picture does
        // not promise, so its rows are not copied as they are.
        if (pixels.hasAlphaChannel())
            std::copy_n(from, pixels.width(), to);
        else
            for (int x = 0; x < pixels.width(); ++x)
                to[x] = from[x] | 0xFF000000u;
    }
    return out;
}

} // namespace tessary
