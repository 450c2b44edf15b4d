/*
 * Turns a picture into the bytes a save writes, and saved bytes back into the editor's picture.
 * iconFileAsSaved and cursorTempIcon start from the editor's image, cursorFileFromTempIcon carries
 * the temporary icon's bytes on to a cursor, and reloadedImage decodes a finished file for
 * display. No state is kept between calls.
 */
#include "formats/SaveOutput.h"

#include "formats/IconFormat.h"
#include "platform/Color.h"
#include "platform/PixelOps.h"

namespace tessary {

Pixels documentImageFrom(const Pixels& picture) {
    return documentPixelsFrom(picture);
}

Bytes iconFileAsSaved(const Pixels& image, int depth) {
    const Bytes written = WriteIconFile(image, depth);
    // Depths other than 24 stop after one write, and an empty result has nothing to decode.
    if (depth != 24 || written.empty()) return written;
    // Our own file always decodes; should it ever not, the first write is what stays on
    // disk, as when the rewrite fails.
    const auto decoded = decodeIcon(written);
    if (!decoded.ok()) return written;
    const IconImage& icon = decoded->preferred();
    return SaveImageFile(icon.colour, icon.mask);
}

Bytes cursorTempIcon(const Pixels& image, int depth) {
    if (depth != 1 && depth != 24) return {};
    return WriteIconFile(image, depth);
}

Result<Bytes> cursorFileFromTempIcon(ByteView tempIcon, Point hotspot) {
    Bytes cursor = CursorFromIcon(tempIcon, hotspot);
    if (cursor.empty())
        return AppError{ErrorNumber::InvalidPicture,
                        "Invalid picture (temporary icon cut short)"};
    return cursor;
}

Result<Pixels> reloadedImage(ByteView savedFile) {
    const auto decoded = decodeIcon(savedFile);
    if (!decoded.ok()) return decoded.error();
    return documentImageFrom(decoded->preferred().image);
}

} // namespace tessary
