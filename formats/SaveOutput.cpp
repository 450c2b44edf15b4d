#include "formats/SaveOutput.h"

#include "formats/IconFormat.h"
#include "platform/Color.h"
#include "platform/PixelOps.h"

namespace tessary {

Pixels documentImageFrom(const Pixels& picture) {
    return documentPixelsFrom(picture);
}

QByteArray iconFileAsSaved(const Pixels& image, int depth) {
    const QByteArray written = WriteIconFile(image, depth);
    if (depth != 24 || written.isEmpty()) return written;
    // Our own file always decodes; should it ever not, the first write is what stays on
    // disk, as when the rewrite fails.
    const auto decoded = decodeIcon(written);
    if (!decoded.ok()) return written;
    const IconImage& icon = decoded->preferred();
    return SaveImageFile(icon.colour, icon.mask);
}

QByteArray cursorTempIcon(const Pixels& image, int depth) {
    if (depth != 1 && depth != 24) return {};
    return WriteIconFile(image, depth);
}

Result<QByteArray> cursorFileFromTempIcon(QByteArrayView tempIcon, QPoint hotspot) {
    QByteArray cursor = CursorFromIcon(tempIcon, hotspot);
    if (cursor.isEmpty())
        return AppError{ErrorNumber::InvalidPicture,
                        QStringLiteral("Invalid picture (temporary icon cut short)")};
    return cursor;
}

Result<Pixels> reloadedImage(QByteArrayView savedFile) {
    const auto decoded = decodeIcon(savedFile);
    if (!decoded.ok()) return decoded.error();
    return documentImageFrom(decoded->preferred().image);
}

} // namespace tessary
