#include "platform/qt/QtClipboard.h"

#include "platform/MessageLog.h"
#include "platform/PngChunks.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

namespace tessary {

namespace {

// As large as a picture file the program opens.
constexpr qint64 MaxClipboardBytes = 512LL * 1024 * 1024;

} // namespace

void QtClipboard::clear() {
    QGuiApplication::clipboard()->clear();
}

void QtClipboard::setBitmap(const QImage& picture) {
    // Opaque: another program must see the key colour, not a transparent hole.
    QGuiApplication::clipboard()->setImage(picture.convertToFormat(QImage::Format_RGB32));
}

bool QtClipboard::hasBitmap() {
    const QMimeData* data = QGuiApplication::clipboard()->mimeData();
    return data && data->hasImage();
}

QImage QtClipboard::bitmap() {
    QClipboard* clipboard = QGuiApplication::clipboard();
    const QMimeData* data = clipboard->mimeData();
    if (!data) return {};
    // Another program's PNG is read as a picture file is: its text chunks, which can
    // inflate to gigabytes, never reach the decoder. Qt would read them all.
    const QString png = QStringLiteral("image/png");
    if (!clipboard->ownsClipboard() && data->hasFormat(png)) {
        const QByteArray bytes = data->data(png);
        const Result<PngPicture> picture = pngPictureChunks(bytes, MaxClipboardBytes);
        if (!picture) return {};
        const StandardErrorCatcher readerTalk;
        return QImage::fromData(picture->stream, "PNG");
    }
    return clipboard->image();
}

} // namespace tessary
