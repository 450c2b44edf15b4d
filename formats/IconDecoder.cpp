// Reads icons and cursors: our own files with their odd header values and everyone
// else's (1 to 32 bits, bit fields, PNG entries, several sizes). Nothing in the file is
// taken on trust: every count, size and offset is checked against the bytes present
// before it is used, so a damaged file is an error and never a read past the end.
#include "formats/DibReader.h"
#include "formats/IconFormat.h"
#include "platform/ByteStream.h"
#include "platform/MessageLog.h"
#include "platform/PngChunks.h"
#include "platform/PngCodec.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <optional>

namespace tessary {

namespace {

constexpr int DirectoryHeaderSize = 6;
constexpr int DirectoryEntrySize = 16;
// Icons stop at 256 x 256; the cap leaves room for odd files while keeping a hostile
// header from asking for gigabytes.
constexpr int MaxSide = 1024;
constexpr std::uint32_t MaxColourTable = 256;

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

Result<IconImage> decodePng(ByteView block, DecodeBudget& budget, IconPlanes planes) {
    // The size comes from the IHDR chunk, checked before anything is allocated.
    if (block.size() < 33 || block.sliced(12, 4) != bytesOf("IHDR"))
        return invalidPicture("PNG image without a header");
    const std::uint32_t width = bigEndianU32(block.data() + 16);
    const std::uint32_t height = bigEndianU32(block.data() + 20);
    if (width == 0 || height == 0 || width > MaxSide || height > MaxSide)
        return invalidPicture("PNG image too large");
    if (!budget.takePixels(width, height)) return invalidPicture("images too large in total");
    // Many entries may point into the same PNG data: each walk of it is paid for.
    const Result<PngPicture> png = pngPictureChunks(block, budget.pngBytes);
    if (!png) {
        // The walk went as far as the block or the allowance, whichever ended first.
        budget.takePngBytes(std::min<std::int64_t>(std::int64_t(block.size()), budget.pngBytes));
        return png.error();
    }
    budget.takePngBytes(png->sourceLength);
    if (!png->imageDataCanFill()) return invalidPicture("more pixels than its data can hold");

    const Result<Pixels> decoded = decodePngStream(png->stream, Size(int(width), int(height)));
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

// An entry stored as a bitmap: a device-independent bitmap whose height counts the colour
// image and the AND mask below it, and whose 32-bit pixels carry alpha.
Result<IconImage> decodeBitmap(ByteView block, DecodeBudget& budget, IconPlanes planes) {
    ByteReader in(block);
    const std::uint32_t biSize = in.u32(0);
    if (!in.ok()) return invalidPicture("bitmap header cut short");
    // Icons use Windows' headers, never the OS/2 one.
    if (biSize < dib::InfoHeaderSize || biSize > block.size())
        return invalidPicture("bad bitmap header size");
    Result<dib::Header> read = dib::readHeader(block);
    if (!read) return read.error();
    dib::Header h = *read;
    if (h.width > MaxSide) return invalidPicture("bad width");
    if (h.topDown || h.height % 2 != 0 || h.height / 2 > MaxSide)
        return invalidPicture("bad height");
    if (h.compression != dib::BI_RGB && h.compression != dib::BI_BITFIELDS)
        return invalidPicture("unsupported compression");
    if (h.colours > MaxColourTable) return invalidPicture("colour table too large");
    const int width = int(h.width), height = int(h.height / 2);
    h.height = height;
    // A 32-bit entry's fourth byte is its alpha, also when three bit fields leave it out.
    if (h.bits == 32 && !h.alpha.mask &&
        (h.compression == dib::BI_RGB ||
         (h.size < 56 && ((h.red.mask | h.green.mask | h.blue.mask) & 0xFF000000) == 0)))
        h.alpha = dib::Channel::of(0xFF000000);

    // A table announced before pixels that carry their colour is skipped.
    const std::int64_t blockSize = std::int64_t(block.size());
    const std::int64_t tableEntries = h.bits <= 8 && h.colours == 0 ? (1 << h.bits) : h.colours;
    const std::int64_t colourOffset = h.tableAt + tableEntries * h.tableEntrySize;
    if (colourOffset > blockSize) return invalidPicture("colour table cut short");
    const Result<std::vector<Argb>> table = dib::readColourTable(block, h);
    if (!table) return table.error();

    const std::int64_t colourStride = dib::rowStride(h);
    const std::int64_t maskStride = ((std::int64_t(width) + 31) / 32) * 4;
    const std::int64_t maskOffset = colourOffset + colourStride * height;
    if (maskOffset > blockSize) return invalidPicture("colour bits cut short");
    // Some converters leave the AND mask out of 32-bit images, whose alpha says it all.
    const bool hasMask = maskOffset + maskStride * height <= blockSize;
    if (!hasMask && h.bits != 32) return invalidPicture("mask bits cut short");
    if (!budget.takePixels(width, height)) return invalidPicture("images too large in total");

    const Byte* bytes = block.data();
    Pixels colour(width, height);
    Pixels mask(width, height);
    Pixels withAlpha; // 32 bits only: the colours and their alpha as stored
    if (h.bits == 32) withAlpha = Pixels(width, height, Pixels::Alpha::Straight);
    if (colour.isNull() || mask.isNull() || (h.bits == 32 && withAlpha.isNull()))
        return AppError{ErrorNumber::OutOfMemory, "Out of memory"};
    bool anyAlpha = false;

    for (int y = 0; y < height; ++y) {
        // Rows are stored bottom-up.
        const Byte* row = bytes + colourOffset + (height - 1 - y) * colourStride;
        auto* out = colour.scanLine(y);
        if (h.bits == 32) {
            auto* stored = withAlpha.scanLine(y);
            dib::decodeRow(row, h, *table, stored);
            for (int x = 0; x < width; ++x) {
                out[x] = stored[x] | 0xFF000000;
                anyAlpha = anyAlpha || argbAlpha(stored[x]) != 0;
            }
        } else {
            dib::decodeRow(row, h, *table, out);
        }
        auto* m = mask.scanLine(y);
        if (hasMask) {
            const Byte* mrow = bytes + maskOffset + (height - 1 - y) * maskStride;
            for (int x = 0; x < width; ++x)
                m[x] = (mrow[x / 8] & (0x80 >> (x % 8))) ? 0xFFFFFFFF : 0xFF000000;
        } else {
            const auto* stored = withAlpha.constScanLine(y);
            for (int x = 0; x < width; ++x)
                m[x] = argbAlpha(stored[x]) == 0 ? 0xFFFFFFFF : 0xFF000000;
        }
    }

    if (h.bits != 32 || !anyAlpha) {
        // Old-style transparency: the AND mask alone (an all-zero alpha channel is
        // what 24-bit-era writers leave in 32-bit images).
        if (h.bits == 32 && !hasMask) return invalidPicture("mask bits cut short");
        return withPlanes(fromMaskedColour(std::move(colour), std::move(mask), h.bits), planes);
    }
    IconImage out;
    out.bitCount = h.bits;
    out.image = std::move(withAlpha);
    out.colour = std::move(colour);
    out.mask = std::move(mask);
    return withPlanes(std::move(out), planes);
}

} // namespace

int deepestImageOfSize(const std::vector<IconImage>& images, Size size) {
    int best = -1;
    for (int i = 0; i < int(images.size()); ++i) {
        const IconImage& candidate = images.at(std::size_t(i));
        if (candidate.image.size() != size) continue;
        if (best < 0 || candidate.bitCount > images.at(std::size_t(best)).bitCount) best = i;
    }
    return best;
}

int IconFile::preferredIndex() const {
    const int best = deepestImageOfSize(images, Size(32, 32));
    if (best >= 0) return best;
    return images.empty() ? -1 : 0;
}

Result<IconFile> decodeIcon(ByteView data) {
    DecodeBudget budget;
    return decodeIcon(data, budget, IconPlanes::All);
}

Result<IconFile> decodeIcon(ByteView data, DecodeBudget& budget, IconPlanes planes) {
    ByteReader in(data);
    const std::uint16_t reserved = in.u16(0), type = in.u16(2), count = in.u16(4);
    if (!in.ok()) return invalidPicture("file too short for an icon directory");
    if (reserved != 0 || (type != 1 && type != 2))
        return invalidPicture("not an icon or cursor file");
    if (count == 0) return invalidPicture("no images in the file");
    const std::int64_t directoryEnd =
        DirectoryHeaderSize + std::int64_t(count) * DirectoryEntrySize;
    if (directoryEnd > std::int64_t(data.size())) return invalidPicture("icon directory cut short");

    IconFile file;
    file.type = type;
    std::optional<AppError> firstError;
    for (int i = 0; i < count; ++i) {
        const std::int64_t entry = DirectoryHeaderSize + std::int64_t(i) * DirectoryEntrySize;
        // The entry's colour count, planes and bit count are often wrong in the wild; the
        // bitmap header is what counts. Only the offset and, for cursors, the hotspot are
        // taken from here. dwBytesInRes is not trusted either: the bitmap's own header
        // says how many bytes it needs, and those must be present.
        const std::uint16_t hotspotX = in.u16(entry + 4);
        const std::uint16_t hotspotY = in.u16(entry + 6);
        const std::uint32_t offset = in.u32(entry + 12);
        Result<IconImage> decoded = invalidPicture("image offset past the end of the file");
        if (offset >= directoryEnd && offset < std::uint64_t(data.size())) {
            const ByteView block = data.sliced(offset);
            if (block.startsWith(bytesOf(std::string_view(PngSignature, 8))))
                decoded = decodePng(block, budget, planes);
            else
                decoded = decodeBitmap(block, budget, planes);
        } else if (offset < directoryEnd && offset < std::uint64_t(data.size())) {
            decoded = invalidPicture("image offset inside the icon directory");
        }
        if (!decoded.ok()) {
            if (!firstError) firstError = decoded.error();
            continue;
        }
        IconImage image = std::move(decoded.value());
        if (type == 2) image.hotspot = Point(hotspotX, hotspotY);
        file.images.push_back(std::move(image));
    }
    // One broken entry among good ones does not spoil the file; the program uses one image.
    if (file.images.empty()) return *firstError;
    return file;
}

} // namespace tessary
