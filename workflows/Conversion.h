#pragma once
// Pictures to the program's files, as plain functions over bytes: the file a save of the
// 32 x 32 document image writes for a kind and depth, and the whole conversion of a picture
// file (an icon, cursor, animated cursor, bitmap, JPEG, GIF, PNG, metafile or Xcursor file)
// to an icon, cursor, bitmap or animated cursor that tessary-cli's convert does. The main
// window's Save and Save As write through the first, so both make the same files.
#include "platform/Bytes.h"
#include "platform/ErrorInfo.h"
#include "platform/Geometry.h"
#include "platform/Pixels.h"
#include "workflows/FitPicture.h"

#include <optional>

namespace tessary {

enum class FileKind { Icon, Cursor, Bitmap, AnimatedCursor };

// The bytes a save of the document image writes: an icon at depth 1, 4, 8 or 24 (the
// 326-, 766-, 2238- and 3262-byte layouts of iconFileAsSaved) or 32 (one 32-bit entry with
// alpha, the transparent colour transparent); a cursor at 1 or 24 (the hotspot dialog's
// file) or 32 (with alpha), with the hotspot; a 24-bit bitmap (depth not looked at). An
// invalid argument error for another depth, or for an animated cursor.
Result<Bytes> documentFileBytes(const Pixels& image, FileKind kind, int depth, Point hotspot = {});

// What a conversion makes, and how.
struct Conversion {
    FileKind kind = FileKind::Icon;
    std::optional<int> depth;     // the kind's default (24) when not given
    std::optional<Point> hotspot; // a cursor's; else the picture's own, else 0,0
    std::optional<FitMode> fit;   // needed for a picture larger than 32 x 32
    std::optional<int> frame;     // of an animated cursor, from 1
};

// The file the conversion makes of a picture file's bytes. A picture of at most 32 x 32 is
// placed at the top left of the document image; a larger one is brought down by the fit
// (refused without one). An animated cursor gives the frame asked for; a cursor made of a
// frame, or of an Xcursor file's picture, keeps its hotspot, moved with the picture by the
// fit, unless one is given. An Xcursor file becomes a cursor of 32-bit entries at all its
// sizes (an animated cursor when it is animated) unless a depth of 1 or 24 or a fit asks
// for the document image of it. The options are taken as given: the command line checks
// them against the kind.
Result<Bytes> convertPicture(ByteView input, const Conversion& conversion);

} // namespace tessary
