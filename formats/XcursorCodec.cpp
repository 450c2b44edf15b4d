// Writes and reads Xcursor files. All fields are little-endian 32-bit words. The reader
// takes nothing on trust: the table of contents is bounded by the file, every chunk's own
// header must agree with its entry, and the pixels must be there before they are read.
#include "formats/XcursorFormat.h"
#include "platform/ByteStream.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <set>
#include <string_view>
#include <vector>

namespace tessary {

namespace {

constexpr std::uint32_t FileHeaderSize = 16;
constexpr std::uint32_t FileVersion = 0x00010000;
constexpr std::uint32_t TocEntrySize = 12;
constexpr std::uint32_t ImageType = 0xFFFD0002;
constexpr std::uint32_t ImageHeaderSize = 36;
constexpr std::uint32_t ImageVersion = 1;
constexpr char Magic[] = "Xcur";

// An image that passes here also meets the hotspot rule decodeXcursor checks, so what the writer
// emits is not refused for its hotspot. isNull is asked first; the hotspot's upper bounds then
// keep it on a real pixel, for a 32 by 32 image at most (31, 31).
bool writable(const XcursorImage& i) {
    const Pixels& p = i.image;
    return !p.isNull() && p.width() <= MaxXcursorSide && p.height() <= MaxXcursorSide &&
           i.hotspot.x() >= 0 && i.hotspot.y() >= 0 && i.hotspot.x() < p.width() &&
           i.hotspot.y() < p.height();
}

} // namespace

Bytes writeXcursor(const std::vector<XcursorImage>& images) {
    if (images.empty()) return {};
    // The sum is kept in 64 bits because one image of the largest side alone needs about 4 GiB of
    // pixels, more than 32 bits hold.
    std::int64_t total = XcursorFileHeaderBytes;
    for (const XcursorImage& i : images) {
        if (!writable(i)) return {};
        // 4LL comes first so that the whole product is worked out in 64 bits; width times height
        // times 4 would overflow an int for large sides.
        total += XcursorImageOverheadBytes + 4LL * i.image.width() * i.image.height();
    }
    // Past this check the whole file is at most 32 MiB, which is what lets the offsets and the int
    // products below be narrowed to 32 bits without loss.
    if (total > MaxXcursorFileBytes) return {};

    ByteWriter out{std::size_t(total)};
    out.raw(bytesOf(std::string_view(Magic, 4)));
    out.u32(FileHeaderSize);
    out.u32(FileVersion);
    out.u32(std::uint32_t(images.size()));
    // The first chunk starts right behind the table. With two images that is 16 + 2 * 12 = 40; if
    // the first is 32 by 32, its chunk takes 36 + 4096 bytes and the second starts at 4172.
    std::uint32_t position = std::uint32_t(FileHeaderSize + images.size() * TocEntrySize);
    for (const XcursorImage& i : images) {
        out.u32(ImageType);
        out.u32(i.nominalSize);
        out.u32(position);
        position += ImageHeaderSize + 4 * std::uint32_t(i.image.width() * i.image.height());
    }
    // The chunks must follow in the same order and with the same sizes as in the loop above, since
    // the table already holds their positions.
    for (const XcursorImage& i : images) {
        out.u32(ImageHeaderSize);
        out.u32(ImageType);
        out.u32(i.nominalSize);
        out.u32(ImageVersion);
        out.u32(std::uint32_t(i.image.width()));
        out.u32(std::uint32_t(i.image.height()));
        out.u32(std::uint32_t(i.hotspot.x()));
        out.u32(std::uint32_t(i.hotspot.y()));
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

// The length is tested first, so input shorter than four bytes is answered with false and first(4)
// is not asked of it.
bool isXcursor(ByteView bytes) {
    return bytes.size() >= 4 && bytes.first(4) == bytesOf(std::string_view(Magic, 4));
}

Result<std::vector<XcursorImage>> decodeXcursor(ByteView data, DecodeBudget& budget) {
    ByteReader in(data);
    if (!isXcursor(data)) return invalidPicture("not an Xcursor file");
    const std::uint32_t headerSize = in.u32(4);
    const std::uint32_t count = in.u32(12);
    // ok() is asked once after both reads, before either value is used. A header longer than 16
    // bytes is accepted, and the table is then looked for behind it.
    if (!in.ok() || headerSize < FileHeaderSize || headerSize > std::uint64_t(data.size()))
        return invalidPicture("bad Xcursor header");
    // The header fits the data by now, so the difference is not negative. A file of 100 bytes with
    // a 16-byte header has room for (100 - 16) / 12 = 7 entries; a count of 8 is refused.
    if (std::int64_t(count) > (std::int64_t(data.size()) - std::int64_t(headerSize)) / TocEntrySize)
        return invalidPicture("Xcursor table of contents past the end");
    if (count > MaxXcursorTocEntries)
        return invalidPicture("Xcursor table of contents of more than 65536 entries");

    // Every entry and chunk header is checked, and every image paid for, before the first
    // image is made: entries that all name one small chunk cost what their images cost.
    struct Chunk {
        std::uint32_t nominal, width, height, xhot, yhot, delay;
        std::int64_t pixels;
    };
    // This holds only checked numbers and offsets; the second loop relies on them and tests
    // nothing again.
    std::vector<Chunk> chunks;
    for (std::uint32_t n = 0; n < count; ++n) {
        const std::int64_t entry = std::int64_t(headerSize) + std::int64_t(n) * TocEntrySize;
        if (in.u32(entry) != ImageType) continue; // a comment, or a chunk of a later kind
        const std::uint32_t nominal = in.u32(entry + 4);
        const std::uint32_t at = in.u32(entry + 8);
        // The whole 36-byte header must lie in the data before its fields are read; the last of
        // them, the delay, is at offset 32.
        if (!in.has(at, ImageHeaderSize)) return invalidPicture("Xcursor image past the end");
        // The header size must be exactly 36, so the pixels can be taken to start at at + 36
        // further down. The nominal size is compared too, as it stands both in the entry and in
        // the chunk.
        if (in.u32(at) != ImageHeaderSize || in.u32(at + 4) != ImageType ||
            in.u32(at + 8) != nominal || in.u32(at + 12) != ImageVersion)
            return invalidPicture("Xcursor image header does not match its entry");
        const std::uint32_t width = in.u32(at + 16), height = in.u32(at + 20);
        const std::uint32_t xhot = in.u32(at + 24), yhot = in.u32(at + 28);
        const std::uint32_t delay = in.u32(at + 32);
        // The side limit also makes the later casts to int and the 64-bit pixel product hold for
        // whatever the file says.
        if (width == 0 || height == 0 || width > MaxXcursorSide || height > MaxXcursorSide)
            return invalidPicture("bad Xcursor image size");
        // The values are unsigned, so a negative hotspot in the file reads as a huge number and
        // fails here as well.
        if (xhot >= width || yhot >= height) return invalidPicture("Xcursor hotspot outside");
        const std::int64_t pixels = std::int64_t(at) + ImageHeaderSize;
        if (!in.has(pixels, 4LL * width * height))
            return invalidPicture("Xcursor pixels cut short");
        // Payment comes after the pixels are known to be present. Two entries that name the same
        // chunk are charged twice, because two images will be made from it.
        if (!budget.takeImage(width, height)) return invalidPicture("images too large in total");
        chunks.push_back({nominal, width, height, xhot, yhot, delay, pixels});
    }
    if (chunks.empty()) return invalidPicture("no images in the Xcursor file");

    std::vector<XcursorImage> images;
    images.reserve(chunks.size());
    for (const Chunk& c : chunks) {
        Pixels image(int(c.width), int(c.height), Pixels::Alpha::Straight);
        for (int y = 0; y < int(c.height); ++y) {
            Argb* line = image.scanLine(y);
            for (int x = 0; x < int(c.width); ++x) {
                // The offset is counted in 64 bits from the start of the chunk's pixels: at x = 3,
                // y = 2 in an image 10 wide it is 4 * 23 = 92 bytes.
                Argb p = in.u32(c.pixels + 4 * (std::int64_t(y) * c.width + x));
                // A colour brighter than its alpha allows is damage; clamp it so that the
                // image stays a valid premultiplied one.
                const int a = argbAlpha(p);
                // With alpha 128 a red of 200 becomes 128. This has to happen before
                // unpremultiplied, which would otherwise be handed a colour above its alpha.
                p = makeArgb(std::min(argbRed(p), a), std::min(argbGreen(p), a),
                             std::min(argbBlue(p), a), a);
                line[x] = unpremultiplied(p);
            }
        }
        images.push_back({c.nominal, std::move(image), Point(int(c.xhot), int(c.yhot)), c.delay});
    }
    return images;
}

std::vector<std::uint32_t> xcursorSizes(const std::vector<XcursorImage>& images) {
    std::vector<std::uint32_t> sizes;
    // The set only answers whether a size was met before; the order comes from the vector. Images
    // of sizes 24, 48, 24 give 24, 48.
    std::set<std::uint32_t> seen;
    for (const XcursorImage& i : images)
        if (seen.insert(i.nominalSize).second) sizes.push_back(i.nominalSize);
    return sizes;
}

std::int64_t xcursorFrameCountAt(const std::vector<XcursorImage>& images,
                                 std::uint32_t nominalSize) {
    return std::count_if(images.cbegin(), images.cend(),
                         [&](const XcursorImage& i) { return i.nominalSize == nominalSize; });
}

// The frames are copies in file order, and the list is empty when no image has exactly this size;
// nothing nearby is substituted.
std::vector<XcursorImage> xcursorFramesAt(const std::vector<XcursorImage>& images,
                                          std::uint32_t nominalSize) {
    std::vector<XcursorImage> frames;
    for (const XcursorImage& i : images)
        if (i.nominalSize == nominalSize) frames.push_back(i);
    return frames;
}

std::uint32_t nearestXcursorSize(const std::vector<XcursorImage>& images, std::uint32_t want) {
    std::uint32_t best = 0;
    // A negative distance means that nothing has been chosen yet, so the first image is taken
    // whatever its size.
    std::int64_t bestDistance = -1;
    for (const XcursorImage& i : images) {
        const std::uint32_t size = i.nominalSize;
        // Both sides are widened first, because an unsigned 24 - 32 would wrap to a huge distance
        // instead of 8. With sizes 24 and 48 and a wish for 36, both are 12 away and 48 wins.
        const std::int64_t distance = std::llabs(std::int64_t(size) - std::int64_t(want));
        if (bestDistance < 0 || distance < bestDistance ||
            (distance == bestDistance && size > best)) {
            best = size;
            bestDistance = distance;
        }
    }
    return best;
}

// The result refers into the given vector and lasts only as long as that element does. For a
// non-empty vector the loop finds a match, since the size came from one of its images.
const XcursorImage& xcursorImageNear(const std::vector<XcursorImage>& images, std::uint32_t want) {
    const std::uint32_t size = nearestXcursorSize(images, want);
    for (const XcursorImage& i : images)
        if (i.nominalSize == size) return i;
    return images.front();
}

} // namespace tessary
