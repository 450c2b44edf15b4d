#pragma once
// How Save writes a document back in place: the kind, depth and hotspot of its last save,
// or of the file it was opened from when that file is one our writers make.
#include "platform/Bytes.h"

#include <QPoint>
#include <optional>

namespace tessary {

struct SaveFormat {
    enum class Kind { Icon, Bitmap, Cursor };
    Kind kind = Kind::Icon;
    int depth = 24; // icons 1, 4, 8 or 24; cursors 1 or 24
    QPoint hotspot; // cursors only

    bool operator==(const SaveFormat&) const = default;
};

// The format of a file's bytes when writing the document over it in that format keeps
// everything the file held: one 32 x 32 icon entry at 1, 4, 8 or 24 bits, one 32 x 32
// cursor entry at 1 or 24 bits, or a 32 x 32 bitmap. Nothing for every other file (a PNG
// or JPEG, an icon with several sizes or 32-bit entries, a picture of another size), which
// Save then hands to Save As rather than lose what it holds.
std::optional<SaveFormat> saveFormatOf(ByteView file);

} // namespace tessary
