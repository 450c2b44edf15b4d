#pragma once
// The icon a file manager shows for a file, as the program takes it into the image: an
// icon or cursor file is its own icon; anything else shows its file type's icon from the
// desktop.
#include "platform/Services.h"

#include <QImage>

namespace tessary {

// At most 32 x 32, with transparency; a null image when there is none.
QImage FileIcon(Desktop& desktop, const QString& path);

} // namespace tessary
