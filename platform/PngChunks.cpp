#include "platform/PngChunks.h"

#include <QtEndian>
#include <algorithm>
#include <array>
#include <climits>

namespace tessary {

namespace {

constexpr qint64 SignatureSize = 8;
constexpr qint64 ChunkOverhead = 12; // length, type, CRC
constexpr qint64 HeaderDataSize = 13;

// The chunks a decoder needs for the pixels and their colours, all of fixed, small sizes
// but the image data.
constexpr std::array<const char*, 8> PictureChunks = {"IHDR", "PLTE", "tRNS", "gAMA",
                                                      "cHRM", "sRGB", "IDAT", "IEND"};

constexpr qint64 MostDeflateMakesOfAByte = 1032;
// The zlib header, a block's code tables and the last bits of a stream.
constexpr qint64 DeflateOverhead = 4096;

int channels(int colourType) {
    switch (colourType) {
    case 2:
        return 3; // RGB
    case 4:
        return 2; // grey and alpha
    case 6:
        return 4; // RGBA
    default:
        return 1; // grey, palette
    }
}

bool isPictureChunk(QByteArrayView type) {
    for (const char* kept : PictureChunks)
        if (type == QByteArrayView(kept, 4)) return true;
    return false;
}

} // namespace

Result<PngPicture> pngPictureChunks(QByteArrayView bytes, qint64 maxStreamBytes) {
    if (!bytes.startsWith(QByteArrayView(PngSignature, SignatureSize)))
        return invalidPicture("not a PNG image");
    if (bytes.size() < SignatureSize + ChunkOverhead + HeaderDataSize ||
        bytes.sliced(12, 4) != QByteArrayView("IHDR") ||
        qFromBigEndian<quint32>(bytes.data() + 8) != HeaderDataSize)
        return invalidPicture("PNG image without a header");

    PngPicture out;
    out.size = QSize(int(std::min<quint32>(qFromBigEndian<quint32>(bytes.data() + 16), INT_MAX)),
                     int(std::min<quint32>(qFromBigEndian<quint32>(bytes.data() + 20), INT_MAX)));
    out.bitDepth = quint8(bytes[24]);
    out.colourType = quint8(bytes[25]);
    out.stream.append(bytes.first(SignatureSize));

    qint64 at = SignatureSize;
    while (at + ChunkOverhead <= bytes.size()) {
        const qint64 length = qFromBigEndian<quint32>(bytes.data() + at);
        const QByteArrayView type = bytes.sliced(at + 4, 4);
        if (length > bytes.size() - at - ChunkOverhead) break; // runs past the end
        const qint64 next = at + ChunkOverhead + length;
        if (next > maxStreamBytes) return invalidPicture("PNG image too large");
        if (isPictureChunk(type)) out.stream.append(bytes.sliced(at, next - at));
        if (type == QByteArrayView("IDAT")) out.imageDataBytes += length;
        at = next;
        if (type == QByteArrayView("IEND")) {
            out.sourceLength = at;
            out.stream.squeeze();
            return out;
        }
    }
    return invalidPicture("PNG image cut short");
}

int PngPicture::bitsPerPixel() const {
    return bitDepth * channels(colourType);
}

qint64 PngPicture::rawBytes() const {
    const qint64 rowBytes = (qint64(size.width()) * bitsPerPixel() + 7) / 8;
    return qint64(size.height()) * (1 + rowBytes);
}

bool PngPicture::imageDataCanFill() const {
    return rawBytes() <= imageDataBytes * MostDeflateMakesOfAByte + DeflateOverhead;
}

} // namespace tessary
