#include "support/Fixtures.h"

#include "platform/Settings.h"
#include "platform/Surface.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <memory>

namespace tessary::test {

namespace {
QTemporaryDir& runFolder() {
    static QTemporaryDir dir;
    return dir;
}
} // namespace

void isolateUserFiles() {
    setSettingsFolder(runFolder().filePath("settings"));
    qputenv("TESSARY_TEMP_DIR", runFolder().filePath("temp").toUtf8());
}

QString scratchFolder() {
    static int n = 0;
    const QString path = runFolder().filePath(QString("scratch%1").arg(++n));
    QDir().mkpath(path);
    return path;
}

QImage solidImage(int width, int height, ColorRef colour) {
    return filledImage(QSize(width, height), colour);
}

QImage coordinateImage(int width, int height) {
    QImage image(width, height, QImage::Format_RGB32);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            image.setPixel(x, y, qRgb(x & 0xFF, y & 0xFF, 7));
    return image;
}

int keyPixels(const QImage& image) {
    int n = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            n += (image.pixel(x, y) & 0x00FFFFFF) == (toQRgb(TransparentKey) & 0x00FFFFFF);
    return n;
}

QString writeScratchFile(const QString& name, const QByteArray& bytes) {
    const QString path = scratchFolder() + '/' + name;
    QFile f(path);
    if (f.open(QIODevice::WriteOnly)) f.write(bytes);
    return path;
}

} // namespace tessary::test
