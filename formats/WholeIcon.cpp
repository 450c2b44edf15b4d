#include "formats/WholeIcon.h"

#include "formats/AlphaIconFormat.h"
#include "formats/IconFormat.h"
#include "platform/ByteStream.h"
#include "platform/PixelOps.h"

namespace tessary {

namespace {

constexpr std::int64_t HeaderSize = 6;
constexpr std::int64_t EntrySize = 16;

void putU16(Bytes& out, std::size_t at, std::uint32_t value) {
    out[at] = std::uint8_t(value & 0xFF);
    out[at + 1] = std::uint8_t((value >> 8) & 0xFF);
}

void putU32(std::array<std::uint8_t, 16>& record, std::size_t at, std::uint32_t value) {
    for (int i = 0; i < 4; ++i)
        record[at + i] = std::uint8_t((value >> (8 * i)) & 0xFF);
}

// The one entry of a file our writers made, or nothing when they made none.
std::optional<StoredIconEntry> onlyEntryOf(const Bytes& file) {
    if (file.empty()) return std::nullopt;
    const Result<std::vector<StoredIconEntry>> entries = storedIconEntries(file);
    if (!entries || entries->size() != 1) return std::nullopt;
    return entries->front();
}

// The shown entry's new pixels: unchanged pixels as the file had them, changed ones opaque
// in the editor's colour, or transparent where it is the transparent colour.
Pixels editedPixels(const WholeIcon& icon, const Pixels& documentImage) {
    Pixels out = icon.shownImage.withAlpha();
    const Argb key = toQRgb(TransparentKey) & 0x00FFFFFF;
    for (int y = 0; y < out.height(); ++y)
        for (int x = 0; x < out.width(); ++x) {
            const Argb now = documentImage.pixel(x, y) & 0x00FFFFFF;
            if (now == (icon.shownAsDocument.pixel(x, y) & 0x00FFFFFF)) continue;
            out.setPixel(x, y, now == key ? 0u : now | 0xFF000000u);
        }
    return out;
}

} // namespace

Result<std::vector<StoredIconEntry>> storedIconEntries(ByteView file) {
    ByteReader in(file);
    const std::uint16_t reserved = in.u16(0), type = in.u16(2), count = in.u16(4);
    if (!in.ok() || reserved != 0 || (type != 1 && type != 2) || count == 0)
        return invalidPicture("not an icon or cursor file");
    const std::int64_t directoryEnd = HeaderSize + std::int64_t(count) * EntrySize;
    if (!in.has(0, directoryEnd)) return invalidPicture("icon directory cut short");
    std::vector<StoredIconEntry> entries(count);
    for (int i = 0; i < count; ++i) {
        const std::int64_t at = HeaderSize + std::int64_t(i) * EntrySize;
        StoredIconEntry& entry = entries[std::size_t(i)];
        for (int b = 0; b < 16; ++b)
            entry.directory[std::size_t(b)] = in.u8(at + b);
        const std::int64_t size = in.u32(at + 8), offset = in.u32(at + 12);
        if (offset < directoryEnd || !in.has(offset, size) || size == 0)
            return invalidPicture("an image lies outside the file");
        const ByteView data = file.sliced(std::size_t(offset), std::size_t(size));
        entry.data.assign(data.begin(), data.end());
    }
    return entries;
}

Bytes assembleIconFile(int type, const std::vector<StoredIconEntry>& entries) {
    std::int64_t total = HeaderSize + std::int64_t(entries.size()) * EntrySize;
    for (const StoredIconEntry& e : entries)
        total += std::int64_t(e.data.size());
    Bytes out(std::size_t(HeaderSize), 0);
    out.reserve(std::size_t(total));
    putU16(out, 2, std::uint32_t(type));
    putU16(out, 4, std::uint32_t(entries.size()));
    std::uint32_t offset = std::uint32_t(HeaderSize + std::int64_t(entries.size()) * EntrySize);
    for (const StoredIconEntry& e : entries) {
        std::array<std::uint8_t, 16> record = e.directory;
        putU32(record, 8, std::uint32_t(e.data.size()));
        putU32(record, 12, offset);
        out.insert(out.end(), record.begin(), record.end());
        offset += std::uint32_t(e.data.size());
    }
    for (const StoredIconEntry& e : entries)
        out.insert(out.end(), e.data.begin(), e.data.end());
    return out;
}

bool WholeIcon::hasSoftAlpha() const {
    for (Argb p : shownImage.data())
        if (argbAlpha(p) != 0 && argbAlpha(p) != 255) return true;
    return false;
}

std::optional<WholeIcon> holdWholeIcon(ByteView file) {
    Result<std::vector<StoredIconEntry>> entries = storedIconEntries(file);
    if (!entries) return std::nullopt;
    const Result<IconFile> decoded = decodeIcon(file);
    // Every entry must have been read for the shown one to be known by its place.
    if (!decoded || decoded->images.size() != entries->size()) return std::nullopt;
    const int shown = decoded->preferredIndex();
    const IconImage& image = decoded->images[std::size_t(shown)];
    if (image.image.size() != Size(32, 32)) return std::nullopt;
    WholeIcon icon;
    icon.original.assign(file.begin(), file.end());
    icon.type = decoded->type;
    icon.entries = std::move(*entries);
    icon.shown = shown;
    icon.bitCount = image.bitCount;
    icon.png = image.png;
    icon.shownImage = image.image.withAlpha();
    icon.shownAsDocument = documentPixelsFrom(icon.shownImage);
    return icon;
}

Result<Bytes> wholeIconBytes(const WholeIcon& icon, const Pixels& documentImage) {
    if (documentImage.size() != Size(32, 32)) return invalidPicture("the image is not 32 x 32");
    if (documentImage.opaque() == icon.shownAsDocument.opaque()) return icon.original;
    const StoredIconEntry& before = icon.entries.at(std::size_t(icon.shown));
    std::vector<StoredIconEntry> entries = icon.entries;
    {
        const Pixels pixels = editedPixels(icon, documentImage);
        std::optional<StoredIconEntry> made;
        if (icon.png || icon.bitCount == 32 || icon.bitCount == 4 || icon.bitCount == 8) {
            const int bits = icon.png ? 32 : icon.bitCount;
            made = onlyEntryOf(writeAlphaIcon({{pixels, Point(), bits}}, 1,
                                              icon.png ? PngEntries::Always : PngEntries::Never));
        } else {
            // The classic layouts, from the image over the transparent colour.
            made =
                onlyEntryOf(WriteIconFile(documentPixelsFrom(pixels), icon.bitCount == 1 ? 1 : 24));
        }
        if (!made) return invalidPicture("the changed image could not be written");
        // A cursor keeps its hotspot in the planes and bit-count words.
        if (icon.type == 2)
            for (std::size_t b = 4; b < 8; ++b)
                made->directory[b] = before.directory[b];
        entries[std::size_t(icon.shown)] = std::move(*made);
    }
    return assembleIconFile(icon.type, entries);
}

} // namespace tessary
