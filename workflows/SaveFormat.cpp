/*
 * Accepts a file only if its kind, size and depth fit a format Save can write back. Bytes starting
 * with "BM" are judged as a bitmap alone; all others must decode as an icon file.
 */
#include "workflows/SaveFormat.h"
#include "formats/IconFormat.h"
#include "formats/PictureLoader.h"

namespace tessary {

std::optional<SaveFormat> saveFormatOf(ByteView file) {
    if (file.startsWith(bytesOf("BM"))) {
        const Result<Pixels> picture = decodePicture(file);
        if (picture && picture->width() == 32 && picture->height() == 32)
            return SaveFormat{SaveFormat::Kind::Bitmap, 24, {}};
        return std::nullopt;
    }
    const Result<IconFile> icon = decodeIcon(file);
    if (!icon || icon->images.size() != 1) return std::nullopt;
    const IconImage& entry = icon->images.front();
    if (entry.png || entry.image.width() != 32 || entry.image.height() != 32) return std::nullopt;
    const int depth = entry.bitCount;
    // Type 2 marks a cursor in the icon file's header; 4 and 8 bits pass for icons but not here.
    if (icon->type == 2) {
        if (depth != 1 && depth != 24) return std::nullopt;
        return SaveFormat{SaveFormat::Kind::Cursor, depth, entry.hotspot};
    }
    if (depth != 1 && depth != 4 && depth != 8 && depth != 24) return std::nullopt;
    return SaveFormat{SaveFormat::Kind::Icon, depth, {}};
}

} // namespace tessary
