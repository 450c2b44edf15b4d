/*
 * Walks the chunks of a PNG stream from its signature to IEND, copying the wanted ones whole into
 * a new stream and noting what the header claims. Nothing is decompressed and no CRC is checked
 * here. The size, depth and IDAT total gathered on the way let imageDataCanFill weigh the promised
 * rows against the compressed bytes without inflating anything.
 */
#include "platform/PngChunks.h"

#include <algorithm>
#include <array>
#include <climits>
#include <cstdint>

namespace tessary {

namespace {

constexpr std::int64_t SignatureSize = 8;
constexpr std::int64_t ChunkOverhead = 12; // length, type, CRC
constexpr std::int64_t HeaderDataSize = 13;

// The chunks a decoder needs for the pixels and their colours, all of fixed, small sizes
// but the image data.
constexpr std::array<const char*, 8> PictureChunks = {"IHDR", "PLTE", "tRNS", "gAMA",
                                                      "cHRM", "sRGB", "IDAT", "IEND"};

constexpr std::int64_t MostDeflateMakesOfAByte = 1032;
// The zlib header, a block's code tables and the last bits of a stream.
constexpr std::int64_t DeflateOverhead = 4096;

// A palette pixel is a single index and so counts as one channel; an unknown colour type does too.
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

bool isPictureChunk(ByteView type) {
    for (const char* kept : PictureChunks)
        if (type == bytesOf(kept)) return true;
    return false;
}

// PNG's fields are big-endian.
std::uint32_t bigEndian32(const Byte* p) {
    return std::uint32_t(p[0]) << 24 | std::uint32_t(p[1]) << 16 | std::uint32_t(p[2]) << 8 |
           std::uint32_t(p[3]);
}

} // namespace

Result<PngPicture> pngPictureChunks(ByteView bytes, std::int64_t maxStreamBytes) {
    const std::int64_t size = std::int64_t(bytes.size());
    if (!bytes.startsWith(ByteView(reinterpret_cast<const Byte*>(PngSignature), SignatureSize)))
        return invalidPicture("not a PNG image");
    // A whole header chunk ends at byte 33 (8 + 12 + 13), so the fixed offsets read below, up to
    // 25, lie inside the input.
    if (size < SignatureSize + ChunkOverhead + HeaderDataSize ||
        bytes.sliced(12, 4) != bytesOf("IHDR") || bigEndian32(bytes.data() + 8) != HeaderDataSize)
        return invalidPicture("PNG image without a header");

    PngPicture out;
    // The fields are unsigned; without the cap, 0xFFFFFFFF would turn into a width of -1.
    out.size = Size(int(std::min<std::uint32_t>(bigEndian32(bytes.data() + 16), INT_MAX)),
                    int(std::min<std::uint32_t>(bigEndian32(bytes.data() + 20), INT_MAX)));
    out.bitDepth = bytes[24];
    out.colourType = bytes[25];
    append(out.stream, bytes.first(SignatureSize));

    std::int64_t at = SignatureSize;
    while (at + ChunkOverhead <= size) {
        const std::int64_t length = bigEndian32(bytes.data() + at);
        const ByteView type = bytes.sliced(std::size_t(at) + 4, 4);
        if (length > size - at - ChunkOverhead) break; // runs past the end
        const std::int64_t next = at + ChunkOverhead + length;
        // next counts the dropped chunks as well, so long runs of text use up the limit too.
        if (next > maxStreamBytes) return invalidPicture("PNG image too large");
        if (isPictureChunk(type))
            append(out.stream, bytes.sliced(std::size_t(at), std::size_t(next - at)));
        if (type == bytesOf("IDAT")) out.imageDataBytes += length;
        at = next;
        if (type == bytesOf("IEND")) {
            out.sourceLength = at;
            out.stream.shrink_to_fit();
            return out;
        }
    }
    return invalidPicture("PNG image cut short");
}

int PngPicture::bitsPerPixel() const {
    return bitDepth * channels(colourType);
}

std::int64_t PngPicture::rawBytes() const {
    // Rows fill whole bytes: 10 pixels at 1 bit take (10 + 7) / 8 = 2 bytes, 3 with the filter
    // byte.
    const std::int64_t rowBytes = (std::int64_t(size.width()) * bitsPerPixel() + 7) / 8;
    return std::int64_t(size.height()) * (1 + rowBytes);
}

bool PngPicture::imageDataCanFill() const {
    // 100 bytes of image data allow for at most 100 * 1032 + 4096 = 107296 bytes of rows.
    return rawBytes() <= imageDataBytes * MostDeflateMakesOfAByte + DeflateOverhead;
}

} // namespace tessary
