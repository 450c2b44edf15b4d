#include "workflows/FileIcon.h"

#include "formats/ExecutableIcon.h"
#include "formats/FileIO.h"
#include "platform/PixelsQImage.h"

#include <QFile>
#include <QFileInfo>

namespace tessary {

namespace {

constexpr int LargeIconSize = 32;

QImage iconFileImage(ByteView bytes) {
    DecodeBudget budget;
    const Result<IconFile> icon = decodeIcon(bytes, budget, IconPlanes::PictureOnly);
    return icon ? LargeIconImage(*icon) : QImage();
}

// A Windows program's icon, told by its content whatever its name. The file is read into
// memory within the program's file-size limit rather than mapped: a mapped file that
// shrinks underneath while it is read ends the program with SIGBUS.
QImage programIcon(const QString& path) {
    const Result<Bytes> bytes = readWholeFile(path.toStdString());
    if (!bytes || !IsWindowsExecutable(*bytes)) return {};
    const Result<Bytes> icon = IconFileFromExecutable(*bytes);
    return icon && !icon->empty() ? iconFileImage(*icon) : QImage();
}

} // namespace

QImage LargeIconImage(const IconFile& icon) {
    if (icon.images.empty()) return {};
    const QImage image = toQImage(NearestIconImage(icon, LargeIconSize).image);
    if (image.size() == QSize(LargeIconSize, LargeIconSize)) return image;
    return image.scaled(LargeIconSize, LargeIconSize, Qt::IgnoreAspectRatio,
                        Qt::SmoothTransformation);
}

QString DesktopEntryIcon(const QString& entryText) {
    bool inEntry = false;
    for (const QString& raw : entryText.split('\n')) {
        const QString line = raw.trimmed();
        if (line.startsWith('[')) {
            inEntry = line == QLatin1String("[Desktop Entry]");
            continue;
        }
        if (!inEntry || line.startsWith('#')) continue;
        const qsizetype equals = line.indexOf('=');
        if (equals > 0 && line.left(equals).trimmed() == QLatin1String("Icon"))
            return line.mid(equals + 1).trimmed();
    }
    return {};
}

QImage FileIcon(Desktop& desktop, const QString& path) {
    QFile file(path);
    if (QFileInfo(path).isFile() && file.open(QIODevice::ReadOnly)) {
        const QString suffix = QFileInfo(path).suffix().toLower();
        QImage icon;
        if (suffix == QLatin1String("ico") || suffix == QLatin1String("cur")) {
            // Read within the program's file-size limit: a huge file of that name is no icon.
            if (const Result<Bytes> bytes = readWholeFile(path.toStdString()))
                icon = iconFileImage(*bytes);
        } else if (file.peek(2) == "MZ") {
            icon = programIcon(path);
        } else if (suffix == QLatin1String("desktop")) {
            // Launchers are small text files; a large file of that name is something else.
            const QString name = file.size() < (1 << 20)
                                     ? DesktopEntryIcon(QString::fromUtf8(file.readAll()))
                                     : QString();
            if (!name.isEmpty()) icon = desktop.themeIcon(name);
        }
        if (!icon.isNull()) return icon;
    }
    return desktop.fileTypeIcon(path);
}

} // namespace tessary
