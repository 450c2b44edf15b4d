/*
 * Splits an icon or cursor file into its stored entries, pairs each with its decoded pixels, and
 * puts a file together again after editing. holdWholeIcon builds the WholeIcon the rest work on;
 * putEntry and removeEntry change its entries and held lists in step, since one position indexes
 * both. wholeIconBytes sends just the changed pages through rewrittenEntry, which merges pixels
 * with editedPixels and encodes them. New entries are made by writing a one-image file and lifting
 * its entry out with onlyEntryOf.
 */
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

// Stores value low byte first: 3262 is 0x0CBE, so the four bytes are BE 0C 00 00.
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

} // namespace

Pixels editedPixels(const HeldEntry& entry, const Pixels& documentImage) {
    Pixels out = entry.image.withAlpha();
    const Argb key = toQRgb(TransparentKey) & 0x00FFFFFF;
    for (int y = 0; y < out.height(); ++y)
        for (int x = 0; x < out.width(); ++x) {
            const Argb now = documentImage.pixel(x, y) & 0x00FFFFFF;
            // The top byte is masked off on both sides, so colour alone decides, and a
            // half-transparent pixel whose shown colour is unchanged keeps its alpha.
            // documentImage must have the entry's size, which wholeIconBytes checks beforehand.
            if (now == (entry.asDocument.pixel(x, y) & 0x00FFFFFF)) continue;
            out.setPixel(x, y, now == key ? 0u : now | 0xFF000000u);
        }
    return out;
}

namespace {} // namespace

Result<std::vector<StoredIconEntry>> storedIconEntries(ByteView file) {
    ByteReader in(file);
    const std::uint16_t reserved = in.u16(0), type = in.u16(2), count = in.u16(4);
    if (!in.ok() || reserved != 0 || (type != 1 && type != 2) || count == 0)
        return invalidPicture("not an icon or cursor file");
    // With two entries the directory ends at 6 + 2 * 16 = 38, the lowest offset an image may then
    // have.
    const std::int64_t directoryEnd = HeaderSize + std::int64_t(count) * EntrySize;
    if (!in.has(0, directoryEnd)) return invalidPicture("icon directory cut short");
    std::vector<StoredIconEntry> entries(count);
    for (int i = 0; i < count; ++i) {
        const std::int64_t at = HeaderSize + std::int64_t(i) * EntrySize;
        StoredIconEntry& entry = entries[std::size_t(i)];
        for (int b = 0; b < 16; ++b)
            entry.directory[std::size_t(b)] = in.u8(at + b);
        const std::int64_t size = in.u32(at + 8), offset = in.u32(at + 12);
        // The range must be checked before the slice below is taken. Size and offset are unsigned
        // 32-bit values held in 64 bits, so a large one cannot turn negative and slip past the
        // comparison.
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
    // Images follow the directory without gaps: two entries of 100 and 200 bytes start at 38 and
    // 138 in a file of 338.
    std::uint32_t offset = std::uint32_t(HeaderSize + std::int64_t(entries.size()) * EntrySize);
    for (const StoredIconEntry& e : entries) {
        // Bytes 0 to 7, with the dimensions and a cursor's hotspot, pass through as held; only
        // size and offset are replaced.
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
    // Every entry must have been read for each to be known by its place.
    if (!decoded || decoded->images.size() != entries->size()) return std::nullopt;
    WholeIcon icon;
    icon.original.assign(file.begin(), file.end());
    icon.type = decoded->type;
    icon.entries = std::move(*entries);
    for (const IconImage& image : decoded->images) {
        HeldEntry held;
        held.bitCount = image.bitCount;
        held.png = image.png;
        held.image = image.image.withAlpha();
        held.asDocument = pagePixelsFrom(held.image);
        icon.held.push_back(std::move(held));
    }
    icon.shown = decoded->preferredIndex();
    const HeldEntry& shown = icon.held[std::size_t(icon.shown)];
    icon.bitCount = shown.bitCount;
    icon.png = shown.png;
    icon.shownImage = shown.image;
    icon.shownAsDocument = shown.asDocument;
    return icon;
}

std::vector<Argb> storedColourTable(const StoredIconEntry& entry, int bitCount) {
    if (bitCount < 1 || bitCount > 8) return {};
    ByteReader in(entry.data);
    const std::int64_t headerSize = in.u32(0);
    const std::int64_t used = in.u32(32);
    // A stored count of 0, or one at or above the depth's maximum, means the full table. At 4
    // bits, 0 or 300 gives 16 colours and 10 gives 10.
    const std::int64_t colours = used > 0 && used < (1 << bitCount) ? used : (1 << bitCount);
    if (!in.ok() || headerSize < 40 || !in.has(headerSize, 4 * colours)) return {};
    std::vector<Argb> table;
    for (std::int64_t i = 0; i < colours; ++i) {
        const std::int64_t at = headerSize + 4 * i;
        // A table entry is stored blue, green, red and one further byte, hence the reversed reads
        // and the step of 4.
        table.push_back(makeArgb(in.u8(at + 2), in.u8(at + 1), in.u8(at)));
    }
    return table;
}

namespace {

// An entry whose pixels changed, written again in its own kind and depth.
Result<StoredIconEntry> rewrittenEntry(const WholeIcon& icon, std::size_t index,
                                       const Pixels& documentImage) {
    const HeldEntry& held = icon.held[index];
    const StoredIconEntry& before = icon.entries[index];
    const Pixels pixels = editedPixels(held, documentImage);
    std::optional<StoredIconEntry> made;
    // Bitmaps of 32 x 32 at 1, 16 or 24 bits go through WriteIconFile; 4 and 8 bits take the other
    // branch, which can pass on the stored colour table.
    const bool classic32 = pixels.size() == Size(32, 32) && !held.png &&
                           (held.bitCount == 1 || held.bitCount == 24 || held.bitCount == 16);
    if (classic32) {
        // The design's own layouts, from the image over the transparent colour.
        made = onlyEntryOf(WriteIconFile(pagePixelsFrom(pixels), held.bitCount == 1 ? 1 : 24));
    } else {
        // A PNG entry is passed as 32 bits whatever depth was decoded for it. The hotspot stays at
        // its default here and is put back from the old record below.
        AlphaIconEntry entry{pixels, Point(), held.png ? 32 : held.bitCount};
        if (entry.bits == 16) entry.bits = 24;
        if (entry.bits <= 8) entry.palette = storedColourTable(before, entry.bits);
        made = onlyEntryOf(
            writeAlphaIcon({entry}, 1, held.png ? PngEntries::Always : PngEntries::Never));
    }
    if (!made) return invalidPicture("the changed image could not be written");
    // A cursor keeps its hotspot in the planes and bit-count words.
    if (icon.type == 2)
        for (std::size_t b = 4; b < 8; ++b)
            made->directory[b] = before.directory[b];
    return *made;
}

} // namespace

Result<Bytes> wholeIconBytes(const WholeIcon& icon, const std::vector<Pixels>& documentImages) {
    if (documentImages.size() != icon.held.size())
        return invalidPicture("the document's pages are not the file's images");
    std::vector<StoredIconEntry> entries = icon.entries;
    bool changed = false;
    for (std::size_t i = 0; i < entries.size(); ++i) {
        const HeldEntry& held = icon.held[i];
        if (documentImages[i].size() != held.asDocument.size())
            return invalidPicture("a page is not the size of its image");
        // An unedited page leaves its stored bytes alone, so a 16-bit entry, which a rewrite would
        // turn into 24 bits, stays 16-bit until that page is edited.
        if (documentImages[i].opaque() == held.asDocument.opaque()) continue;
        Result<StoredIconEntry> made = rewrittenEntry(icon, i, documentImages[i]);
        if (!made) return made.error();
        entries[i] = std::move(*made);
        changed = true;
    }
    // After an insert, replacement or removal the original bytes no longer match entries, even if
    // every page equals its held image.
    if (!changed && !icon.reshaped) return icon.original;
    return assembleIconFile(icon.type, entries);
}

bool putEntry(WholeIcon& icon, std::size_t index, bool insert, const Pixels& picture, int bits,
              bool png, Point hotspot) {
    // An index equal to the count is accepted for an insert, which then appends; a replacement
    // needs an entry already there.
    if (index > icon.entries.size() || (!insert && index == icon.entries.size())) return false;
    const Bytes file = writeAlphaIcon({{picture.withAlpha(), hotspot, png ? 32 : bits}}, icon.type,
                                      png ? PngEntries::Always : PngEntries::Never);
    std::optional<StoredIconEntry> made = onlyEntryOf(file);
    const Result<IconFile> decoded = decodeIcon(file);
    // Every refusal is settled before icon is touched, so a false result leaves both lists as they
    // were.
    if (!made || !decoded || decoded->images.size() != 1) return false;
    HeldEntry held;
    held.bitCount = decoded->images.front().bitCount;
    held.png = decoded->images.front().png;
    held.image = decoded->images.front().image.withAlpha();
    held.asDocument = pagePixelsFrom(held.image);
    const auto at = std::ptrdiff_t(index);
    if (insert) {
        icon.entries.insert(icon.entries.begin() + at, std::move(*made));
        icon.held.insert(icon.held.begin() + at, std::move(held));
        // Keeps shown on the same picture: with shown at 1, an insert at 0 or 1 moves it to 2, and
        // one at 2 leaves it.
        if (icon.shown >= int(index)) ++icon.shown;
    } else {
        icon.entries[index] = std::move(*made);
        icon.held[index] = std::move(held);
    }
    icon.reshaped = true;
    return true;
}

bool removeEntry(WholeIcon& icon, std::size_t index) {
    if (index >= icon.entries.size() || icon.entries.size() < 2) return false;
    icon.entries.erase(icon.entries.begin() + std::ptrdiff_t(index));
    icon.held.erase(icon.held.begin() + std::ptrdiff_t(index));
    // With three entries and shown at 2, removing any of them gives 1. Removing entry 0 while
    // shown is 0 leaves it at 0, now the entry that followed.
    if (icon.shown >= int(icon.held.size()) || icon.shown > int(index)) --icon.shown;
    icon.shown = std::max(0, icon.shown);
    icon.reshaped = true;
    return true;
}

Result<Bytes> wholeIconBytes(const WholeIcon& icon, const Pixels& documentImage) {
    if (documentImage.size() != icon.shownAsDocument.size())
        return invalidPicture("the image is not the size of the one shown");
    std::vector<Pixels> images;
    // The other pages are passed exactly as held, so the comparison in the overload called below
    // finds them unchanged and their stored bytes stay.
    for (const HeldEntry& held : icon.held)
        images.push_back(held.asDocument);
    images[std::size_t(icon.shown)] = documentImage;
    return wholeIconBytes(icon, images);
}

} // namespace tessary
