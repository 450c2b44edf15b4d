// Writes and reads Xcursor files. All fields are little-endian 32-bit words. The reader
// takes nothing on trust: the table of contents is bounded by the file, every chunk's own
// header must agree with its entry, and the pixels must be there before they are read.
#include "formats/XcursorFormat.h"
#include "platform/ByteStream.h"

#include <QSysInfo>

#include <algorithm>
#include <cstdlib>
#include <set>
#include <vector>

namespace tessary {

namespace {

constexpr quint32 FileHeaderSize = 16;
constexpr quint32 FileVersion = 0x00010000;
constexpr quint32 TocEntrySize = 12;
constexpr quint32 ImageType = 0xFFFD0002;
constexpr quint32 ImageHeaderSize = 36;
constexpr quint32 ImageVersion = 1;
constexpr char Magic[] = "Xcur";

bool writable(const XcursorImage& i) {
    const Pixels& p = i.image;
    return !p.isNull() && p.width() <= MaxXcursorSide && p.height() <= MaxXcursorSide &&
           i.hotspot.x() >= 0 && i.hotspot.y() >= 0 && i.hotspot.x() < p.width() &&
           i.hotspot.y() < p.height();
}

} // namespace

QByteArray writeXcursor(const QList<XcursorImage>& images) {
    if (images.isEmpty()) return {};
    qint64 total = XcursorFileHeaderBytes;
    for (const XcursorImage& i : images) {
        if (!writable(i)) return {};
        total += XcursorImageOverheadBytes + 4LL * i.image.width() * i.image.height();
    }
    if (total > MaxXcursorFileBytes) return {};

    ByteWriter out{qsizetype(total)};
    out.raw(QByteArrayView(Magic, 4));
    out.u32(FileHeaderSize);
    out.u32(FileVersion);
    out.u32(quint32(images.size()));
    quint32 position = quint32(FileHeaderSize + images.size() * TocEntrySize);
    for (const XcursorImage& i : images) {
        out.u32(ImageType);
        out.u32(i.nominalSize);
        out.u32(position);
        position += ImageHeaderSize + 4 * quint32(i.image.width() * i.image.height());
    }
    for (const XcursorImage& i : images) {
        out.u32(ImageHeaderSize);
        out.u32(ImageType);
        out.u32(i.nominalSize);
        out.u32(ImageVersion);
        out.u32(quint32(i.image.width()));
        out.u32(quint32(i.image.height()));
        out.u32(quint32(i.hotspot.x()));
        out.u32(quint32(i.hotspot.y()));
        out.u32(i.delayMs);
        // The X server blends premultiplied colours. A row of 32-bit ARGB words in memory
        // is the file's little-endian words on a little-endian machine.
        // The X server blends premultiplied colours.
        const Pixels straight = i.image.withAlpha();
        for (int y = 0; y < straight.height(); ++y) {
            const Argb* line = straight.constScanLine(y);
            for (int x = 0; x < straight.width(); ++x)
                out.u32(premultiplied(line[x]));
        }
    }
    return out.take();
}

bool isXcursor(QByteArrayView bytes) {
    return bytes.size() >= 4 && bytes.first(4) == QByteArrayView(Magic, 4);
}

Result<QList<XcursorImage>> decodeXcursor(QByteArrayView data, DecodeBudget& budget) {
    ByteReader in(data);
    if (!isXcursor(data)) return invalidPicture("not an Xcursor file");
    const quint32 headerSize = in.u32(4);
    const quint32 count = in.u32(12);
    if (!in.ok() || headerSize < FileHeaderSize || headerSize > quint64(data.size()))
        return invalidPicture("bad Xcursor header");
    if (qint64(count) > (data.size() - qint64(headerSize)) / TocEntrySize)
        return invalidPicture("Xcursor table of contents past the end");
    if (count > MaxXcursorTocEntries)
        return invalidPicture("Xcursor table of contents of more than 65536 entries");

    // Every entry and chunk header is checked, and every image paid for, before the first
    // image is made: entries that all name one small chunk cost what their images cost.
    struct Chunk {
        quint32 nominal, width, height, xhot, yhot, delay;
        qint64 pixels;
    };
    std::vector<Chunk> chunks;
    for (quint32 n = 0; n < count; ++n) {
        const qint64 entry = qint64(headerSize) + qint64(n) * TocEntrySize;
        if (in.u32(entry) != ImageType) continue; // a comment, or a chunk of a later kind
        const quint32 nominal = in.u32(entry + 4);
        const quint32 at = in.u32(entry + 8);
        if (!in.has(at, ImageHeaderSize)) return invalidPicture("Xcursor image past the end");
        if (in.u32(at) != ImageHeaderSize || in.u32(at + 4) != ImageType ||
            in.u32(at + 8) != nominal || in.u32(at + 12) != ImageVersion)
            return invalidPicture("Xcursor image header does not match its entry");
        const quint32 width = in.u32(at + 16), height = in.u32(at + 20);
        const quint32 xhot = in.u32(at + 24), yhot = in.u32(at + 28);
        const quint32 delay = in.u32(at + 32);
        if (width == 0 || height == 0 || width > MaxXcursorSide || height > MaxXcursorSide)
            return invalidPicture("bad Xcursor image size");
        if (xhot >= width || yhot >= height) return invalidPicture("Xcursor hotspot outside");
        const qint64 pixels = qint64(at) + ImageHeaderSize;
        if (!in.has(pixels, 4LL * width * height))
            return invalidPicture("Xcursor pixels cut short");
        if (!budget.takeImage(width, height)) return invalidPicture("images too large in total");
        chunks.push_back({nominal, width, height, xhot, yhot, delay, pixels});
    }
    if (chunks.empty()) return invalidPicture("no images in the Xcursor file");

    QList<XcursorImage> images;
    images.reserve(qsizetype(chunks.size()));
    for (const Chunk& c : chunks) {
        Pixels image(int(c.width), int(c.height), Pixels::Alpha::Straight);
        for (int y = 0; y < int(c.height); ++y) {
            Argb* line = image.scanLine(y);
            for (int x = 0; x < int(c.width); ++x) {
                Argb p = in.u32(c.pixels + 4 * (qint64(y) * c.width + x));
                // A colour brighter than its alpha allows is damage; clamp it so that the
                // image stays a valid premultiplied one.
                const int a = argbAlpha(p);
                p = makeArgb(std::min(argbRed(p), a), std::min(argbGreen(p), a),
                             std::min(argbBlue(p), a), a);
                line[x] = unpremultiplied(p);
            }
        }
        images.append({c.nominal, std::move(image), QPoint(int(c.xhot), int(c.yhot)), c.delay});
    }
    return images;
}

QList<quint32> xcursorSizes(const QList<XcursorImage>& images) {
    QList<quint32> sizes;
    std::set<quint32> seen;
    for (const XcursorImage& i : images)
        if (seen.insert(i.nominalSize).second) sizes << i.nominalSize;
    return sizes;
}

qsizetype xcursorFrameCountAt(const QList<XcursorImage>& images, quint32 nominalSize) {
    return std::count_if(images.cbegin(), images.cend(),
                         [&](const XcursorImage& i) { return i.nominalSize == nominalSize; });
}

QList<XcursorImage> xcursorFramesAt(const QList<XcursorImage>& images, quint32 nominalSize) {
    QList<XcursorImage> frames;
    for (const XcursorImage& i : images)
        if (i.nominalSize == nominalSize) frames << i;
    return frames;
}

quint32 nearestXcursorSize(const QList<XcursorImage>& images, quint32 want) {
    quint32 best = 0;
    qint64 bestDistance = -1;
    for (const XcursorImage& i : images) {
        const quint32 size = i.nominalSize;
        const qint64 distance = std::llabs(qint64(size) - qint64(want));
        if (bestDistance < 0 || distance < bestDistance ||
            (distance == bestDistance && size > best)) {
            best = size;
            bestDistance = distance;
        }
    }
    return best;
}

const XcursorImage& xcursorImageNear(const QList<XcursorImage>& images, quint32 want) {
    const quint32 size = nearestXcursorSize(images, want);
    for (const XcursorImage& i : images)
        if (i.nominalSize == size) return i;
    return images.first();
}

} // namespace tessary
