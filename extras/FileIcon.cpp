/*
 * Picks the source of the icon by file suffix, ignoring case; an icon or cursor that fails to load
 * falls through to the desktop's answer.
 */
#include "extras/FileIcon.h"

#include "formats/PictureLoader.h"

#include <QFileInfo>

namespace tessary {

QImage FileIcon(Desktop& desktop, const QString& path) {
    const QString suffix = QFileInfo(path).suffix().toLower();
    if (suffix == QLatin1String("ico") || suffix == QLatin1String("cur")) {
        if (auto picture = LoadPicture(path)) return picture->copy(0, 0, 32, 32);
    }
    return desktop.fileTypeIcon(path);
}

} // namespace tessary
