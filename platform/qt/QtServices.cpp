#include "platform/qt/QtServices.h"

#include <QApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFileIconProvider>
#include <QFileInfo>
#include <QGuiApplication>
#include <QIcon>
#include <QMimeDatabase>
#include <QPainter>
#include <QScreen>
#include <QStyle>
#include <QUrl>

namespace tessary {

void QtDesktop::openUrl(const QString& address) {
    if (!address.isEmpty()) QDesktopServices::openUrl(QUrl::fromUserInput(address));
}

namespace {

QImage paintedAt32(const QIcon& icon) {
    if (icon.isNull()) return {};
    QImage image(32, 32, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    icon.paint(&painter, QRect(0, 0, 32, 32));
    return image;
}

} // namespace

QImage QtDesktop::themeIcon(const QString& nameOrPath) {
    if (QDir::isAbsolutePath(nameOrPath))
        return QFileInfo(nameOrPath).isFile() ? paintedAt32(QIcon(nameOrPath)) : QImage();
    return paintedAt32(QIcon::fromTheme(nameOrPath));
}

QImage QtDesktop::fileTypeIcon(const QString& path) {
    // The icon of the file's type from the icon theme, as file managers show it.
    const QMimeType type = QMimeDatabase().mimeTypeForFile(path);
    QIcon icon = QIcon::fromTheme(type.iconName());
    if (icon.isNull()) icon = QIcon::fromTheme(type.genericIconName());
    if (icon.isNull()) icon = QIcon::fromTheme(QStringLiteral("text-x-generic"));
    // Without an icon theme: the icon the widget style gives files of that kind, at least
    // a generic file icon.
    if (icon.isNull()) icon = QFileIconProvider().icon(QFileInfo(path));
    if (icon.isNull()) icon = QApplication::style()->standardIcon(QStyle::SP_FileIcon);
    return paintedAt32(icon);
}

QSize QtDesktop::screenSize() {
    const QScreen* screen = QGuiApplication::primaryScreen();
    return screen ? screen->size() : QSize();
}

int QtDesktop::screenDepth() {
    const QScreen* screen = QGuiApplication::primaryScreen();
    return screen ? screen->depth() : 0;
}

} // namespace tessary
