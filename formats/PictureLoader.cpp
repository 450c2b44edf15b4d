#include "formats/PictureLoader.h"

#include "formats/FileAllowance.h"
#include "formats/FileIO.h"
#include "formats/IconFormat.h"
#include "formats/RasterReaders.h"
#include "formats/XcursorFormat.h"
#include "platform/ByteStream.h"
#include "platform/MessageLog.h"
#include "platform/PngChunks.h"
#include "platform/PngCodec.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <algorithm>
#include <climits>
#include <mutex>
#include <optional>

namespace tessary {

namespace {

// A photo from a good camera is 50 megapixels; this leaves room for panoramas while
// keeping one decoded picture (4 bytes a pixel) under half a gigabyte.
constexpr qint64 MaxPixels = 100'000'000;
// Decoded pixels may take 4 bytes each; Qt's readers count in megabytes.
// A file larger than this is not a picture the program can use.
constexpr qint64 MaxFileBytes = 512LL * 1024 * 1024;
// A metafile's helper gets this long to turn it into pixels.
constexpr int MetafileTimeoutMs = 8000;
constexpr int PngMaxSide = 1'000'000;

AppError tooLarge(QSize size) {
    return {ErrorNumber::InvalidPicture,
            QStringLiteral("The picture is %1 x %2 pixels; the largest picture Tessary opens "
                           "is 100 megapixels")
                .arg(size.width())
                .arg(size.height())};
}

bool fitsLimit(QSize size) {
    return size.width() > 0 && size.height() > 0 &&
           qint64(size.width()) * qint64(size.height()) <= MaxPixels;
}

// The most pixels the file may decode to: the size cap, or less for a small file.
qint64 pixelsAllowed(QByteArrayView bytes) {
    return std::min(MaxPixels, allowance::picturePixelsFor(bytes.size()));
}

// Checked before a decoder takes any pixel memory: the picture within what its file may
// cost (the header's size alone is still told by pictureSize).
std::optional<AppError> beyondAllowance(QSize size, QByteArrayView bytes) {
    const qint64 pixels = qint64(size.width()) * size.height();
    if (pixels <= pixelsAllowed(bytes)) return std::nullopt;
    return AppError{ErrorNumber::InvalidPicture,
                    QStringLiteral("Invalid picture (%1 x %2 pixels is more than a file of "
                                   "%3 bytes may make: at most %4 megapixels)")
                        .arg(size.width())
                        .arg(size.height())
                        .arg(bytes.size())
                        .arg(pixelsAllowed(bytes) / 1'000'000)};
}

enum class Kind { Unknown, Icon, Bmp, Jpeg, Gif, Png, Metafile, Xcursor };

bool startsWith(QByteArrayView bytes, QByteArrayView prefix) {
    return bytes.size() >= prefix.size() && bytes.first(prefix.size()) == prefix;
}

// The format is found from the first bytes: a file named .jpg that holds a PNG is read
// as the PNG it is.
Kind detect(QByteArrayView b) {
    using namespace Qt::Literals::StringLiterals;
    if (b.size() >= 6 && b[0] == 0 && b[1] == 0 && (b[2] == 1 || b[2] == 2) && b[3] == 0)
        return Kind::Icon;
    if (startsWith(b, "BM")) return Kind::Bmp;
    if (startsWith(b, "\xFF\xD8\xFF")) return Kind::Jpeg;
    if (startsWith(b, "GIF87a") || startsWith(b, "GIF89a")) return Kind::Gif;
    if (startsWith(b, "\x89PNG\r\n\x1A\n")) return Kind::Png;
    if (isXcursor(b)) return Kind::Xcursor;
    // Placeable metafile key, or the plain header (type 1 or 2, 9 words, version 1 or 3).
    if (startsWith(b, "\xD7\xCD\xC6\x9A")) return Kind::Metafile;
    if (b.size() >= 6 && (b[0] == 1 || b[0] == 2) && b[1] == 0 && b[2] == 9 && b[3] == 0 &&
        b[4] == 0 && (b[5] == 1 || b[5] == 3))
        return Kind::Metafile;
    return Kind::Unknown;
}

struct Promise {
    QSize size;            // invalid when the header does not tell
    bool cutShort = false; // the file ends before what the header promises
};

Promise bitmapPromise(QByteArrayView b) {
    Promise p;
    if (b.size() < 26) {
        p.cutShort = true;
        return p;
    }
    ByteReader in(b);
    const quint32 offset = in.u32(10);
    const quint32 headerSize = in.u32(14);
    qint64 width = 0, height = 0, bits = 0, compression = 0;
    if (headerSize == 12) {
        width = in.u16(18);
        height = in.u16(20);
        bits = in.u16(24);
    } else if (headerSize >= 40 && b.size() >= 34) {
        width = in.i32(18);
        height = qAbs(qint64(in.i32(22)));
        bits = in.u16(28);
        compression = in.u32(30);
    } else {
        return p; // Qt judges headers it knows
    }
    if (width > 0 && height > 0 && width <= INT_MAX && height <= INT_MAX)
        p.size = QSize(int(width), int(height));
    // Compressed rows have no fixed length; the others do.
    if (compression == 0 || compression == 3) {
        const qint64 rowBytes = (width * bits + 31) / 32 * 4;
        p.cutShort = double(offset) + double(rowBytes) * double(height) > double(b.size());
    }
    return p;
}

// A JPEG ends with its end-of-image marker after the scan; a thumbnail's end marker comes
// before the first scan and does not count.
Promise jpegPromise(QByteArrayView b) {
    Promise p;
    const qsizetype scan = b.indexOf(QByteArrayView("\xFF\xDA", 2));
    p.cutShort = scan < 0 || b.lastIndexOf(QByteArrayView("\xFF\xD9", 2)) < scan;
    return p;
}

// Walks a GIF's blocks up to the end of its first image.
Promise gifPromise(QByteArrayView b) {
    Promise p;
    p.cutShort = true;
    if (b.size() < 13) return p;
    ByteReader in(b);
    p.size = QSize(in.u16(6), in.u16(8));
    qsizetype at = 13;
    if (quint8(b[10]) & 0x80) at += 3 * (2 << (quint8(b[10]) & 7));
    auto skipSubBlocks = [&]() {
        while (at < b.size()) {
            const int length = quint8(b[at]);
            ++at;
            if (length == 0) return true;
            at += length;
        }
        return false;
    };
    while (at < b.size()) {
        const quint8 block = quint8(b[at]);
        if (block == 0x21) { // extension: label, then sub-blocks
            at += 2;
            if (!skipSubBlocks()) return p;
        } else if (block == 0x2C) { // image: descriptor, colour table, code size, data
            if (at + 10 > b.size()) return p;
            const quint8 flags = quint8(b[at + 9]);
            at += 10;
            if (flags & 0x80) at += 3 * (2 << (flags & 7));
            at += 1;
            p.cutShort = !skipSubBlocks();
            return p;
        } else {
            return p; // the trailer, or noise, before any image
        }
    }
    return p;
}

// A Qt image reader over bytes that answers from the header first: nothing is decoded
// before the size and the file's promise have been checked.
// The size a reader finds, judged with what the header promised.
Result<QSize> checkedSize(const Result<QSize>& found, Promise promise) {
    if (promise.size.isValid() && !fitsLimit(promise.size)) return tooLarge(promise.size);
    if (!found || found->isEmpty()) return invalidPicture();
    if (!fitsLimit(*found)) return tooLarge(*found);
    if (promise.cutShort) return invalidPicture();
    return *found;
}

// Decoding costs in proportion to the pixels made, and a compressed stream can only hold so
// many of them: a long run of one colour costs a JPEG a few bits per 8 x 8 block and a GIF
// at best one 12-bit code per 4,096 pixels. A header that claims far more than its bytes
// can fill is refused before the decoder allocates and fills it.
constexpr qint64 MaxPixelsPerByte = 4096;
constexpr qint64 PixelsAnyFileMayClaim = 1 << 20;

Result<Pixels> decodeChecked(const Result<QSize>& found, Promise promise,
                             Result<Pixels> (*decode)(QByteArrayView, qint64),
                             QByteArrayView bytes) {
    const Result<QSize> size = checkedSize(found, promise);
    if (!size) return size.error();
    const qint64 claimed = qint64(size->width()) * size->height();
    if (claimed > std::max(PixelsAnyFileMayClaim, qint64(bytes.size()) * MaxPixelsPerByte))
        return invalidPicture("more pixels than its data can hold");
    if (auto refused = beyondAllowance(*size, bytes)) return *refused;
    return decode(bytes, pixelsAllowed(bytes));
}

Result<PngPicture> pngWithinLimit(QByteArrayView bytes) {
    Result<PngPicture> png = pngPictureChunks(bytes, MaxFileBytes);
    if (!png) return png.error();
    // libpng takes at most a million pixels a side.
    if (png->size.isEmpty() || png->size.width() > PngMaxSide || png->size.height() > PngMaxSide)
        return invalidPicture();
    if (!fitsLimit(png->size)) return tooLarge(png->size);
    return png;
}

Result<Pixels> decodePng(QByteArrayView bytes) {
    const Result<PngPicture> png = pngWithinLimit(bytes);
    if (!png) return png.error();
    if (!png->imageDataCanFill()) return invalidPicture("more pixels than its data can hold");
    if (auto refused = beyondAllowance(png->size, bytes)) return *refused;
    return decodePngStream(png->stream, png->size);
}

Result<QSize> pngSize(QByteArrayView bytes) {
    const Result<PngPicture> png = pngWithinLimit(bytes);
    if (!png) return png.error();
    return png->size;
}

Result<Pixels> decodeIconFile(QByteArrayView bytes) {
    DecodeBudget budget;
    auto icon = decodeIcon(bytes, budget, IconPlanes::PictureOnly);
    if (!icon.ok()) return icon.error();
    if (icon->images.isEmpty()) return invalidPicture();
    const Pixels& image = icon->preferred().image;
    if (image.isNull()) return invalidPicture();
    return image.withAlpha();
}

// A Linux pointer is opened as a cursor is: its first frame at the 32 size, or the
// nearest size there is.
Result<Pixels> decodeXcursorPicture(QByteArrayView bytes) {
    DecodeBudget budget;
    const Result<QList<XcursorImage>> images = decodeXcursor(bytes, budget);
    if (!images) return images.error();
    return xcursorImageNear(*images, 32).image;
}

Result<QSize> xcursorSize(QByteArrayView bytes) {
    const Result<Pixels> picture = decodeXcursorPicture(bytes);
    if (!picture) return picture.error();
    return picture->size();
}

// The metafile's size in pixels from its placeable header, at 96 dots per inch.
QSize placeableSize(QByteArrayView b) {
    if (b.size() < 22 || !startsWith(b, "\xD7\xCD\xC6\x9A")) return {};
    auto word = [&](int at) { return qint16(quint8(b[at]) | (quint8(b[at + 1]) << 8)); };
    const int left = word(6), top = word(8), right = word(10), bottom = word(12);
    const int inch = quint16(word(14));
    if (inch == 0) return {};
    const qint64 w = qAbs(qint64(right) - left), h = qAbs(qint64(bottom) - top);
    return QSize(int((w * 96 + inch / 2) / inch), int((h * 96 + inch / 2) / inch));
}

// Where the installed helper is, from the programs' folder (set by the install rules).
#ifndef TESSARY_HELPER_FROM_PROGRAMS
#define TESSARY_HELPER_FROM_PROGRAMS "../libexec/tessary"
#endif

QString metafileHelperPath() {
    const QString fromEnv = qEnvironmentVariable("TESSARY_WMF_HELPER");
    if (!fromEnv.isEmpty()) return fromEnv;
    const QString name = QStringLiteral("tessary-wmf");
    if (QCoreApplication::instance()) {
        // Beside the program in the build folder; in libexec/tessary once installed.
        const QDir programs(QCoreApplication::applicationDirPath());
        for (const QString& candidate :
             {programs.filePath(name),
              programs.filePath(QStringLiteral(TESSARY_HELPER_FROM_PROGRAMS "/") + name)})
            if (QFileInfo(candidate).isExecutable()) return QDir::cleanPath(candidate);
    }
    return QStandardPaths::findExecutable(name);
}

// Reads exactly size bytes of the helper's output into to, by the deadline.
bool readExactly(QProcess& process, char* to, qint64 size, const QDeadlineTimer& deadline) {
    qint64 got = 0;
    while (got < size) {
        if (process.bytesAvailable() == 0 &&
            !process.waitForReadyRead(int(std::max<qint64>(1, deadline.remainingTime()))))
            return false;
        const qint64 n = process.read(to + got, size - got);
        if (n < 0 || deadline.hasExpired()) return false;
        got += n;
    }
    return true;
}

// libwmf has a long record of memory-safety faults, so metafiles are rendered in a
// separate, resource-limited process; whatever goes wrong there is just an invalid
// picture here. The helper draws at the size asked for (the picture's own, or the few
// pixels an icon needs) and sends the pixels raw: an 8-byte size, then the rows,
// premultiplied.
Result<Pixels> decodeMetafile(QByteArrayView bytes, QSize renderSize) {
    const QSize own = placeableSize(bytes);
    if (own.isValid() && !own.isEmpty() && !fitsLimit(own)) return tooLarge(own);
    const QSize size = renderSize.isEmpty() ? own : renderSize;
    if (!fitsLimit(size)) return invalidPicture();
    if (auto refused = beyondAllowance(size, bytes)) return *refused;
    const QString helper = metafileHelperPath();
    if (helper.isEmpty() || !QFileInfo(helper).isExecutable()) return invalidPicture();
    const QDeadlineTimer deadline(MetafileTimeoutMs);
    QProcess process;
    process.setProgram(helper);
    process.setArguments(
        {QStringLiteral("--size"), QStringLiteral("%1x%2").arg(size.width()).arg(size.height())});
    process.setStandardErrorFile(QProcess::nullDevice());
    process.start(QIODevice::ReadWrite | QIODevice::Unbuffered);
    auto fail = [&process]() -> Result<Pixels> {
        process.kill();
        process.waitForFinished(1000);
        return invalidPicture();
    };
    if (!process.waitForStarted(MetafileTimeoutMs)) return fail();
    process.write(bytes.data(), bytes.size());
    process.closeWriteChannel();

    char header[8];
    if (!readExactly(process, header, 8, deadline)) return fail();
    ByteReader head(QByteArrayView(header, 8));
    if (QSize(int(head.u32(0)), int(head.u32(4))) != size) return fail();
    // The helper sends premultiplied ARGB words in this machine's byte order.
    Pixels image(size, Pixels::Alpha::Straight);
    for (int y = 0; y < size.height(); ++y)
        if (!readExactly(process, reinterpret_cast<char*>(image.scanLine(y)),
                         qint64(size.width()) * 4, deadline))
            return fail();
    if (!process.waitForFinished(int(std::max<qint64>(1, deadline.remainingTime())))) return fail();
    if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)
        return invalidPicture();
    // In place: no second copy of a large picture.
    for (int y = 0; y < image.height(); ++y) {
        Argb* line = image.scanLine(y);
        for (int x = 0; x < image.width(); ++x)
            line[x] = unpremultiplied(line[x]);
    }
    return image;
}

Result<QSize> iconSize(QByteArrayView bytes) {
    DecodeBudget budget;
    auto icon = decodeIcon(bytes, budget, IconPlanes::PictureOnly);
    if (!icon.ok()) return icon.error();
    if (icon->images.isEmpty() || icon->preferred().image.isNull()) return invalidPicture();
    return icon->preferred().image.size();
}

Result<QSize> metafileSize(QByteArrayView bytes) {
    const QSize size = placeableSize(bytes);
    if (!size.isValid() || size.isEmpty()) return invalidPicture();
    if (!fitsLimit(size)) return tooLarge(size);
    return size;
}

} // namespace

Result<Pixels> decodePicture(QByteArrayView bytes, QSize metafileSize) {
    switch (detect(bytes)) {
    case Kind::Icon:
        return decodeIconFile(bytes);
    case Kind::Bmp:
        return decodeChecked(bmpSize(bytes), bitmapPromise(bytes), decodeBmp, bytes);
    case Kind::Jpeg:
        return decodeChecked(jpegSize(bytes), jpegPromise(bytes), decodeJpeg, bytes);
    case Kind::Gif:
        return decodeChecked(gifSize(bytes), gifPromise(bytes), decodeGif, bytes);
    case Kind::Png:
        return decodePng(bytes);
    case Kind::Metafile:
        return decodeMetafile(bytes, metafileSize);
    case Kind::Xcursor:
        return decodeXcursorPicture(bytes);
    case Kind::Unknown:
        break;
    }
    return invalidPicture();
}

Result<QSize> pictureSize(QByteArrayView bytes) {
    switch (detect(bytes)) {
    case Kind::Icon:
        return iconSize(bytes);
    case Kind::Bmp:
        return checkedSize(bmpSize(bytes), bitmapPromise(bytes));
    case Kind::Jpeg:
        return checkedSize(jpegSize(bytes), jpegPromise(bytes));
    case Kind::Gif:
        return checkedSize(gifSize(bytes), gifPromise(bytes));
    case Kind::Png:
        return pngSize(bytes);
    case Kind::Metafile:
        return metafileSize(bytes);
    case Kind::Xcursor:
        return xcursorSize(bytes);
    case Kind::Unknown:
        break;
    }
    return invalidPicture();
}

Result<QByteArray> readPictureFile(const QString& path) {
    return readWholeFile(path, MaxFileBytes);
}

Result<Pixels> LoadPicture(const QString& path) {
    auto bytes = readPictureFile(path);
    if (!bytes.ok()) return bytes.error();
    return decodePicture(bytes.value());
}

} // namespace tessary
