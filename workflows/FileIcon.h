#pragma once
// The icon a file manager shows for a file, as the program takes it into the image: an
// icon or cursor file is its own icon, a Windows program or library shows the icon in its
// resources, a desktop entry the icon its Icon= key names; anything else shows its file
// type's icon from the desktop.
#include "formats/IconFormat.h"
#include "platform/Services.h"
#include "workflows/IconChoice.h"

#include <QImage>

namespace tessary {

// At most 32 x 32, with transparency; a null image when there is none.
QImage FileIcon(Desktop& desktop, const QString& path);

// The image shown at the large icon size, 32 x 32: the nearest, scaled when it is not.
QImage LargeIconImage(const IconFile& icon);

// The Icon= value of a desktop entry's [Desktop Entry] group; empty when there is none.
QString DesktopEntryIcon(const QString& entryText);

} // namespace tessary
