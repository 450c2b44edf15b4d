/*
 * Lets tests call the picture functions with QImage arguments by overloading them on the image
 * type. A wrapper turns its images into Pixels, calls the function of the same name, and turns a
 * picture result back into a QImage. The conversion also selects the overload: a wrapper that
 * passed its QImage straight on would call itself without end.
 */
#pragma once
// The tests build and check their pictures as QImage, as the windows do; these calls
// convert at the edge and run the code under test on plain pixels.
#include "formats/CodecsQImage.h"
#include "formats/PictureLoader.h"
#include "platform/AreaScale.h"
#include "platform/QtConversions.h"
#include "workflows/IconSet.h"
#include "workflows/ImportPreview.h"
#include "workflows/XcursorConversion.h"

namespace tessary {

// Only the input is converted; the ReadOut comes back as the code under test made it.
inline ReadOut readOut(const QImage& image, int depth) {
    return readOut(toPixels(image), depth);
}
inline QImage areaScaled(const QImage& image, int width, int height) {
    return toQImage(areaScaled(toPixels(image), width, height));
}
inline QImage iconAtSize(const QImage& image, int side, bool pixelArt) {
    return toQImage(iconAtSize(toPixels(image), side, pixelArt));
}
inline QImage scaledPixelArt(const QImage& image, int side) {
    return toQImage(scaledPixelArt(toPixels(image), side));
}
inline QImage documentImageFrom(const QImage& image) {
    return toQImage(documentImageFrom(toPixels(image)));
}
inline QByteArray SaveImageFile(const QImage& picImage, const QImage& picMask) {
    return toQByteArray(SaveImageFile(toPixels(picImage), toPixels(picMask)));
}
inline bool ChangePixels(const QImage& source, int x, int y, int width, int height,
                         ColorRef keyColor, ColorRef newColor, QImage& destination) {
    // The destination goes in as well as out, so pixels that the call leaves alone keep their
    // colours.
    Pixels to = toPixels(destination);
    const bool changed =
        ChangePixels(toPixels(source), x, y, width, height, keyColor, newColor, to);
    // Written back even when the result is false; the caller's image is replaced as a whole.
    destination = toQImage(to);
    return changed;
}
// A picture the loader gives, as a window holds it.
inline Result<QImage> decodePictureAsQImage(ByteView bytes, QSize metafileSize = {}) {
    const Result<Pixels> picture = decodePicture(bytes, metafileSize);
    // A failed load hands on its error; the picture may be dereferenced only past this check.
    if (!picture) return picture.error();
    return toQImage(*picture);
}

namespace importing {
inline QImage ratioPreviewFileMode(const QImage& source, const QRect& area) {
    return toQImage(ratioPreviewFileMode(toPixels(source), area));
}
inline QImage ratioPreviewPasteMode(const QImage& source, const QRect& area) {
    return toQImage(ratioPreviewPasteMode(toPixels(source), area));
}
inline QImage fillPreview(const QImage& source, const QRect& area) {
    return toQImage(fillPreview(toPixels(source), area));
}
inline QImage pastePicture(const QImage& preview) {
    return toQImage(pastePicture(toPixels(preview)));
}
} // namespace importing

} // namespace tessary
