/*
 * Supplies tests with files, pictures and pixel checks. Everything written to disk lies in one
 * temporary folder, made on first use and shared by the settings, the temporary icon and the
 * numbered scratch folders. The PNG helpers assemble a file by hand, since an encoder could not be
 * made to claim a size its picture does not have.
 */
#include "support/Fixtures.h"

#include "formats/CodecsQImage.h"
#include "platform/QtConversions.h"
#include "platform/Settings.h"
#include "platform/Surface.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <memory>

namespace tessary::test {

namespace {
// The static object is destroyed at normal program end and removes the folder with all its
// contents, so paths from these helpers must not be used after that.
QTemporaryDir& runFolder() {
    static QTemporaryDir dir;
    return dir;
}
// Highest byte first, as PNG stores numbers: 258 is appended as 00 00 01 02.
void putBE32(QByteArray& b, quint32 v) {
    for (int shift : {24, 16, 8, 0})
        b += char((v >> shift) & 0xFF);
}

// Bit by bit, without a table. 0 - (crc & 1) is all ones when the lowest bit is set and zero
// otherwise, so the polynomial is applied only for a set bit.
quint32 crc32Of(const QByteArray& data) {
    quint32 crc = 0xFFFFFFFF;
    for (char c : data) {
        crc ^= quint8(c);
        for (int k = 0; k < 8; ++k)
            crc = (crc >> 1) ^ (0xEDB88320 & (0 - (crc & 1)));
    }
    return ~crc;
}

QByteArray pngChunk(const char* type, const QByteArray& data) {
    QByteArray chunk;
    putBE32(chunk, quint32(data.size()));
    // The CRC covers the type and the data but not the length, hence the separate body.
    QByteArray body = QByteArray(type) + data;
    chunk += body;
    putBE32(chunk, crc32Of(body));
    return chunk;
}
} // namespace

QByteArray pngClaiming(quint32 width, quint32 height) {
    QByteArray ihdr;
    putBE32(ihdr, width);
    putBE32(ihdr, height);
    // The explicit length keeps the zero bytes, at which a plain C string would end.
    ihdr += QByteArray("\x08\x02\x00\x00\x00", 5); // 8-bit RGB
    return QByteArray("\x89PNG\r\n\x1A\n", 8) + pngChunk("IHDR", ihdr) +
           pngChunk("IDAT", QByteArray("\x78\x9C\x03\x00\x00\x00\x00\x01", 8)) +
           pngChunk("IEND", {});
}

// The temporary folder is passed through the environment, so programs started afterwards inherit
// it.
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

// Coordinates wrap at 256: x = 300 gives red 44, so in larger pictures pixels 256 apart look
// alike.
QImage coordinateImage(int width, int height) {
    QImage image(width, height, QImage::Format_RGB32);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            image.setPixel(x, y, qRgb(x & 0xFF, y & 0xFF, 7));
    return image;
}

// The mask drops alpha, so a pixel counts by its colour alone.
int keyPixels(const QImage& image) {
    int n = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            n += (image.pixel(x, y) & 0x00FFFFFF) == (toQRgb(TransparentKey) & 0x00FFFFFF);
    return n;
}

// Each call makes its own scratch folder, so the same name can be used again without overwriting
// an earlier file.
QString writeScratchFile(const QString& name, const QByteArray& bytes) {
    const QString path = scratchFolder() + '/' + name;
    QFile f(path);
    if (f.open(QIODevice::WriteOnly)) f.write(bytes);
    return path;
}

QString writeScratchFile(const QString& name, ByteView bytes) {
    return writeScratchFile(name, toQByteArray(bytes));
}

QString writeBmp(const QString& name, const QImage& picture) {
    return writeScratchFile(name, encodeBmp(picture));
}

// bottom() and right() are the last row and column inside the rectangle, hence <=. An empty
// rectangle gives true.
bool allPixels(const Surface& surface, QRect area, ColorRef colour) {
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            if (surface.pixel(x, y) != colour) return false;
    return true;
}

QByteArray fileContents(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace tessary::test
