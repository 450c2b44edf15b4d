// Reads icons and cursors: our own files with their odd header values and everyone
// else's (1 to 32 bits, bit fields, PNG entries, several sizes). Nothing in the file is
// taken on trust: every count, size and offset is checked against the bytes present
// before it is used, so a damaged file is an error and never a read past the end.
#include "formats/IconFormat.h"
#include "platform/ByteStream.h"
#include "platform/MessageLog.h"
#include "platform/PngChunks.h"
#include "platform/PngCodec.h"

#include <QtEndian>
#include <algorithm>
#include <bit>
#include <optional>

namespace tessary {

namespace {

constexpr int DirectoryHeaderSize = 6;
constexpr int DirectoryEntrySize = 16;
constexpr quint32 MinBitmapHeaderSize = 40;
// Icons stop at 256 x 256; the cap leaves room for odd files while keeping a hostile
// header from asking for gigabytes.
constexpr int MaxSide = 1024;
constexpr quint32 MaxColourTable = 256;
constexpr quint32 BI_RGB = 0, BI_BITFIELDS = 3;

// One colour channel described by a bit mask: where it sits and how to widen it to 8 bits.
struct Channel {
    quint32 mask = 0;
    int shift = 0;
    int width = 0;

    static Channel of(quint32 mask) {
        Channel c;
        c.mask = mask;
        if (mask) {
            c.shift = std::countr_zero(mask);
            // The span up to the highest bit, so that a value never exceeds its maximum
            // even when a hostile mask has holes.
            c.width = std::bit_width(mask >> c.shift);
        }
        return c;
    }
    int value(quint32 pixel) const {
        if (!mask) return 0;
        const quint32 v = (pixel & mask) >> shift;
        if (width >= 8) return int(v >> (width - 8));
        // Spread a narrow value over 0..255 so that full scale stays full scale.
        const quint32 max = (1u << width) - 1;
        return int((v * 255 + max / 2) / max);
    }
};

struct Bitfields {
    Channel red, green, blue, alpha;
};

IconImage fromMaskedColour(Pixels colour, Pixels mask, int bitCount) {
    IconImage out;
    out.bitCount = bitCount;
    out.masked = true;
    out.image = Pixels(colour.size(), Pixels::Alpha::Straight);
    for (int y = 0; y < colour.height(); ++y) {
        const auto* c = colour.constScanLine(y);
        const auto* m = mask.constScanLine(y);
        auto* o = out.image.scanLine(y);
        for (int x = 0; x < colour.width(); ++x)
            o[x] = (m[x] & 0x00FFFFFF) ? (c[x] & 0x00FFFFFF) : (c[x] | 0xFF000000);
    }
    out.colour = std::move(colour);
    out.mask = std::move(mask);
    return out;
}

// The image with its colour and mask planes, or without them when only its picture is used.
IconImage withPlanes(IconImage image, IconPlanes planes) {
    if (planes == IconPlanes::PictureOnly) {
        image.colour = Pixels();
        image.mask = Pixels();
    }
    return image;
}

Result<IconImage> decodePng(QByteArrayView block, DecodeBudget& budget, IconPlanes planes) {
    // The size comes from the IHDR chunk, checked before anything is allocated.
    if (block.size() < 33 || block.sliced(12, 4) != QByteArrayView("IHDR"))
        return invalidPicture("PNG image without a header");
    const quint32 width = qFromBigEndian<quint32>(block.data() + 16);
    const quint32 height = qFromBigEndian<quint32>(block.data() + 20);
    if (width == 0 || height == 0 || width > MaxSide || height > MaxSide)
        return invalidPicture("PNG image too large");
    if (!budget.takePixels(width, height)) return invalidPicture("images too large in total");
    // Many entries may point into the same PNG data: each walk of it is paid for.
    const Result<PngPicture> png = pngPictureChunks(block, budget.pngBytes);
    if (!png) {
        // The walk went as far as the block or the allowance, whichever ended first.
        budget.takePngBytes(std::min<qint64>(block.size(), budget.pngBytes));
        return png.error();
    }
    budget.takePngBytes(png->sourceLength);
    if (!png->imageDataCanFill()) return invalidPicture("more pixels than its data can hold");

    const Result<Pixels> decoded = decodePngStream(png->stream, QSize(int(width), int(height)));
    if (!decoded.ok()) return decoded.error();
    IconImage out;
    out.png = true;
    out.bitCount = png->bitsPerPixel();
    out.image = decoded->withAlpha();
    if (planes == IconPlanes::PictureOnly) return out;
    out.colour = out.image.opaque();
    out.mask = Pixels(out.image.size());
    for (int y = 0; y < out.image.height(); ++y) {
        const auto* a = out.image.constScanLine(y);
        auto* m = out.mask.scanLine(y);
        for (int x = 0; x < out.image.width(); ++x)
            m[x] = argbAlpha(a[x]) == 0 ? 0xFFFFFFFF : 0xFF000000;
    }
    return out;
}

Result<IconImage> decodeBitmap(QByteArrayView block, DecodeBudget& budget, IconPlanes planes) {
    ByteReader in(block);
    const quint32 biSize = in.u32(0);
    const qint32 biWidth = in.i32(4);
    const qint32 biHeight = in.i32(8);
    const int bitCount = in.u16(14);
    const quint32 compression = in.u32(16);
    const quint32 clrUsed = in.u32(32);
    if (!in.ok()) return invalidPicture("bitmap header cut short");
    if (biSize < MinBitmapHeaderSize || biSize > quint32(block.size()))
        return invalidPicture("bad bitmap header size");

    // The height counts the colour image and the mask together.
    if (biWidth <= 0 || biWidth > MaxSide) return invalidPicture("bad width");
    if (biHeight <= 0 || biHeight % 2 != 0 || biHeight / 2 > MaxSide)
        return invalidPicture("bad height");
    const int width = biWidth, height = biHeight / 2;
    if (bitCount != 1 && bitCount != 4 && bitCount != 8 && bitCount != 16 && bitCount != 24 &&
        bitCount != 32)
        return invalidPicture("unsupported bit count");
    if (compression != BI_RGB && !(compression == BI_BITFIELDS && bitCount >= 16))
        return invalidPicture("unsupported compression");
    if (clrUsed > MaxColourTable) return invalidPicture("colour table too large");

    qint64 offset = biSize;
    Bitfields fields;
    if (bitCount == 16) {
        fields = {Channel::of(0x7C00), Channel::of(0x03E0), Channel::of(0x001F), Channel{}};
    } else if (bitCount == 32) {
        fields = {Channel::of(0x00FF0000), Channel::of(0x0000FF00), Channel::of(0x000000FF),
                  Channel::of(0xFF000000)};
    }
    if (compression == BI_BITFIELDS) {
        // The three masks follow a 40-byte header, or are part of a longer one.
        if (offset + 12 > block.size()) return invalidPicture("bit fields cut short");
        const qint64 at = MinBitmapHeaderSize;
        const quint32 r = in.u32(at), g = in.u32(at + 4), b = in.u32(at + 8);
        quint32 a = 0;
        if (biSize >= 56)
            a = in.u32(at + 12);
        else if (bitCount == 32 && ((r | g | b) & 0xFF000000) == 0)
            a = 0xFF000000;
        fields = {Channel::of(r), Channel::of(g), Channel::of(b), Channel::of(a)};
        if (biSize == MinBitmapHeaderSize) offset += 12;
    }

    // Depths up to 8 bits index a table of 2^bits entries unless the header says fewer;
    // deeper pixels carry their colour, and any table announced before them is skipped.
    quint32 tableEntries = clrUsed;
    if (bitCount <= 8 && tableEntries == 0) tableEntries = 1u << bitCount;
    if (offset + qint64(tableEntries) * 4 > block.size())
        return invalidPicture("colour table cut short");
    QList<Argb> table;
    if (bitCount <= 8) {
        table.reserve(1 << bitCount);
        for (quint32 i = 0; i < tableEntries; ++i) {
            const auto* e = reinterpret_cast<const uchar*>(block.data() + offset + 4 * i);
            table.append(makeArgb(e[2], e[1], e[0]));
        }
        // Indices past a short table show black.
        while (table.size() < (1 << bitCount))
            table.append(makeArgb(0, 0, 0));
    }
    offset += qint64(tableEntries) * 4;

    const qint64 colourStride = ((qint64(width) * bitCount + 31) / 32) * 4;
    const qint64 maskStride = ((qint64(width) + 31) / 32) * 4;
    const qint64 colourOffset = offset, maskOffset = offset + colourStride * height;
    if (maskOffset > block.size()) return invalidPicture("colour bits cut short");
    // Some converters leave the AND mask out of 32-bit images, whose alpha says it all.
    const bool hasMask = maskOffset + maskStride * height <= block.size();
    if (!hasMask && bitCount != 32) return invalidPicture("mask bits cut short");
    if (!budget.takePixels(width, height)) return invalidPicture("images too large in total");

    const auto* bytes = reinterpret_cast<const uchar*>(block.data());
    Pixels colour(width, height);
    Pixels mask(width, height);
    if (colour.isNull() || mask.isNull())
        return AppError{ErrorNumber::OutOfMemory, QStringLiteral("Out of memory")};
    std::vector<uchar> alpha; // 32 bits only: one byte a pixel
    bool anyAlpha = false;
    if (bitCount == 32) alpha.assign(std::size_t(width) * std::size_t(height), 0);

    for (int y = 0; y < height; ++y) {
        // Rows are stored bottom-up.
        const uchar* row = bytes + colourOffset + (height - 1 - y) * colourStride;
        auto* out = colour.scanLine(y);
        uchar* a = bitCount == 32 ? alpha.data() + std::size_t(y) * width : nullptr;
        for (int x = 0; x < width; ++x) {
            switch (bitCount) {
            case 1:
            case 4:
            case 8: {
                const int bitPos = x * bitCount;
                const int shift = 8 - bitCount - bitPos % 8;
                const int index = (row[bitPos / 8] >> shift) & ((1 << bitCount) - 1);
                out[x] = table[index] | 0xFF000000;
                break;
            }
            case 16: {
                const quint32 p = quint32(row[2 * x]) | quint32(row[2 * x + 1]) << 8;
                out[x] = makeArgb(fields.red.value(p), fields.green.value(p), fields.blue.value(p));
                break;
            }
            case 24:
                out[x] = makeArgb(row[3 * x + 2], row[3 * x + 1], row[3 * x]);
                break;
            case 32: {
                const quint32 p = qFromLittleEndian<quint32>(row + 4 * x);
                out[x] = makeArgb(fields.red.value(p), fields.green.value(p), fields.blue.value(p));
                a[x] = uchar(fields.alpha.mask ? fields.alpha.value(p) : 255);
                anyAlpha = anyAlpha || a[x] != 0;
                break;
            }
            }
        }
        auto* m = mask.scanLine(y);
        if (hasMask) {
            const uchar* mrow = bytes + maskOffset + (height - 1 - y) * maskStride;
            for (int x = 0; x < width; ++x)
                m[x] = (mrow[x / 8] & (0x80 >> (x % 8))) ? 0xFFFFFFFF : 0xFF000000;
        } else {
            for (int x = 0; x < width; ++x)
                m[x] = alpha[std::size_t(y) * width + x] == 0 ? 0xFFFFFFFF : 0xFF000000;
        }
    }

    if (bitCount != 32 || !anyAlpha) {
        // Old-style transparency: the AND mask alone (an all-zero alpha channel is
        // what 24-bit-era writers leave in 32-bit images).
        if (bitCount == 32 && !hasMask) return invalidPicture("mask bits cut short");
        return withPlanes(fromMaskedColour(std::move(colour), std::move(mask), bitCount), planes);
    }
    IconImage out;
    out.bitCount = bitCount;
    out.image = Pixels(width, height, Pixels::Alpha::Straight);
    for (int y = 0; y < height; ++y) {
        const auto* c = colour.constScanLine(y);
        const uchar* a = alpha.data() + std::size_t(y) * width;
        auto* o = out.image.scanLine(y);
        for (int x = 0; x < width; ++x)
            o[x] = (c[x] & 0x00FFFFFF) | (Argb(a[x]) << 24);
    }
    out.colour = std::move(colour);
    out.mask = std::move(mask);
    return withPlanes(std::move(out), planes);
}

} // namespace

int IconFile::preferredIndex() const {
    int best = -1;
    for (int i = 0; i < images.size(); ++i) {
        const IconImage& candidate = images.at(i);
        if (candidate.image.size() != QSize(32, 32)) continue;
        if (best < 0 || candidate.bitCount > images.at(best).bitCount) best = i;
    }
    if (best >= 0) return best;
    return images.isEmpty() ? -1 : 0;
}

Result<IconFile> decodeIcon(QByteArrayView data) {
    DecodeBudget budget;
    return decodeIcon(data, budget, IconPlanes::All);
}

Result<IconFile> decodeIcon(QByteArrayView data, DecodeBudget& budget, IconPlanes planes) {
    ByteReader in(data);
    const quint16 reserved = in.u16(0), type = in.u16(2), count = in.u16(4);
    if (!in.ok()) return invalidPicture("file too short for an icon directory");
    if (reserved != 0 || (type != 1 && type != 2))
        return invalidPicture("not an icon or cursor file");
    if (count == 0) return invalidPicture("no images in the file");
    const qint64 directoryEnd = DirectoryHeaderSize + qint64(count) * DirectoryEntrySize;
    if (directoryEnd > data.size()) return invalidPicture("icon directory cut short");

    IconFile file;
    file.type = type;
    std::optional<AppError> firstError;
    for (int i = 0; i < count; ++i) {
        const qint64 entry = DirectoryHeaderSize + qint64(i) * DirectoryEntrySize;
        // The entry's colour count, planes and bit count are often wrong in the wild; the
        // bitmap header is what counts. Only the offset and, for cursors, the hotspot are
        // taken from here. dwBytesInRes is not trusted either: the bitmap's own header
        // says how many bytes it needs, and those must be present.
        const quint16 hotspotX = in.u16(entry + 4);
        const quint16 hotspotY = in.u16(entry + 6);
        const quint32 offset = in.u32(entry + 12);
        Result<IconImage> decoded = invalidPicture("image offset past the end of the file");
        if (offset >= directoryEnd && offset < quint64(data.size())) {
            const QByteArrayView block = data.sliced(offset);
            if (block.startsWith(QByteArrayView(PngSignature, 8)))
                decoded = decodePng(block, budget, planes);
            else
                decoded = decodeBitmap(block, budget, planes);
        } else if (offset < directoryEnd && offset < quint64(data.size())) {
            decoded = invalidPicture("image offset inside the icon directory");
        }
        if (!decoded.ok()) {
            if (!firstError) firstError = decoded.error();
            continue;
        }
        IconImage image = std::move(decoded.value());
        if (type == 2) image.hotspot = QPoint(hotspotX, hotspotY);
        file.images.append(std::move(image));
    }
    // One broken entry among good ones does not spoil the file; the program uses one image.
    if (file.images.isEmpty()) return *firstError;
    return file;
}

} // namespace tessary
