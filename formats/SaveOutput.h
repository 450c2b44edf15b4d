#pragma once
// The bytes Save As leaves on disk and the picture the editor shows afterwards, as plain
// functions over pictures and bytes. The main window's Save As and tessary-cli both call
// these, so a file saved from the window and one converted on the command line are the
// same file.
#include "platform/ErrorInfo.h"

#include "platform/Bytes.h"
#include "platform/Pixels.h"

namespace tessary {

// A picture as the document holds it: 32 x 32 of TransparentKey with the picture drawn at
// the top left at its own size (its transparent parts keep the key, parts beyond 32 x 32
// are cut off). This is how an opened or reloaded picture becomes the image.
Pixels documentImageFrom(const Pixels& picture);

// What an icon save at depth 1, 4 or 8 leaves on disk: the WriteIconFile layout (326,
// 766 or 2238 bytes). At 24 bits the save writes, decodes the file again and rewrites it
// from the decoded colour image and mask with SaveImageFile: the 3262-byte layout.
// Empty for any other depth.
Bytes iconFileAsSaved(const Pixels& image, int depth);

// The temporary icon a cursor save starts from: WriteIconFile at 1 bit (black and
// white) or 24 bits (colour). Empty for any other depth.
Bytes cursorTempIcon(const Pixels& image, int depth);

// The cursor file the hotspot dialog writes from the temporary icon's bytes: the icon
// with idType 2 and the hotspot (326 bytes at 1 bit, 3266 at 24). Invalid picture when
// the temporary icon is too short for its own directory entry.
Result<Bytes> cursorFileFromTempIcon(ByteView tempIcon, Point hotspot);

// What the editor shows after a save: the saved icon or cursor decoded and drawn over
// TransparentKey as documentImageFrom does. The decoder's error when it cannot be read.
Result<Pixels> reloadedImage(ByteView savedFile);

} // namespace tessary
