/*
 * Decodes a device-independent bitmap in steps that share one Header. readHeader comes first and
 * rejects unsupported depths and compressions; the other functions take its fields as given.
 * readColourTable and rowStride derive the palette and row length from it, then decodeRow handles
 * uncompressed pixels and decodeRle run-length coded ones. decodeRow checks no bounds, so its
 * caller must first make sure that the whole row is present, while decodeRle checks its input as
 * it goes.
 */
#include "formats/DibReader.h"

#include "platform/ByteStream.h"

#include <algorithm>
#include <bit>
#include <cstdint>

namespace tessary::dib {

// bits must be at least 1, or the loop would not advance; Channel::value returns early for an
// empty mask, whose width is 0.
int widened(std::uint32_t value, int bits) {
    // The value's bits at the top of the byte, then again below them until it is full.
    int out = 0;
    for (int filled = 0; filled < 8; filled += bits) {
        // A negative shift keeps only the top bits of the last copy: for 5-bit 15, 15 << 3 is 120,
        // then 15 >> 2 adds 3, giving 123.
        const int shift = 8 - filled - bits;
        out |= int(shift >= 0 ? value << shift : value >> -shift);
    }
    return out & 0xFF;
}

Channel Channel::of(std::uint32_t mask) {
    Channel c;
    c.mask = mask;
    // An empty mask keeps shift and bits at 0: countr_zero would give 32, and shifting a 32-bit
    // value that far is undefined.
    if (mask) {
        c.shift = std::countr_zero(mask);
        // The span up to the highest bit, so that a value never exceeds its maximum even
        // when a hostile mask has holes.
        c.bits = std::bit_width(mask >> c.shift);
    }
    return c;
}

int Channel::value(std::uint32_t pixel) const {
    if (!mask) return 0;
    const std::uint32_t v = (pixel & mask) >> shift;
    // A channel wider than 8 bits keeps its top eight, so a 10-bit one drops its lowest two.
    return bits >= 8 ? int(v >> (bits - 8)) : widened(v, bits);
}

Result<Header> readHeader(ByteView dib) {
    ByteReader in(dib);
    Header h;
    h.size = in.u32(0);
    if (!in.ok()) return invalidPicture("bitmap header cut short");
    // These sizes are unsigned 16-bit, so the picture is never top-down; compression and colours
    // keep their defaults, BI_RGB and a full table.
    if (h.size == CoreHeaderSize) {
        h.width = in.u16(4);
        h.height = in.u16(6);
        h.bits = in.u16(10);
        h.tableEntrySize = 3;
    } else if (h.size >= InfoHeaderSize && h.size <= MaxHeaderSize && in.has(0, h.size)) {
        h.width = in.i32(4);
        const std::int32_t height = in.i32(8);
        h.topDown = height < 0;
        // Widened before negating, because -2147483648 has no positive counterpart in 32 bits.
        h.height = height < 0 ? -std::int64_t(height) : height;
        h.bits = in.u16(14);
        h.compression = in.u32(16);
        h.colours = in.u32(32);
    } else {
        return invalidPicture("bad bitmap header size");
    }
    // Needed for the 12-byte header, whose fields are read above without a check that they are
    // present.
    if (!in.ok()) return invalidPicture("bitmap header cut short");
    if (h.width <= 0 || h.height <= 0) return invalidPicture("bad bitmap size");
    if (h.bits != 1 && h.bits != 4 && h.bits != 8 && h.bits != 16 && h.bits != 24 && h.bits != 32)
        return invalidPicture("unsupported bit count");
    h.tableAt = h.size;

    if (h.bits == 16) {
        h.red = Channel::of(0x7C00), h.green = Channel::of(0x03E0), h.blue = Channel::of(0x001F);
    } else if (h.bits == 24 || h.bits == 32) {
        h.red = Channel::of(0xFF0000), h.green = Channel::of(0xFF00), h.blue = Channel::of(0xFF);
    }
    if (h.compression == BI_BITFIELDS) {
        if (h.bits != 16 && h.bits != 32) return invalidPicture("unsupported compression");
        // The masks follow a 40-byte header, or are its own fields in the longer ones.
        if (!in.has(InfoHeaderSize, 12)) return invalidPicture("bit fields cut short");
        h.red = Channel::of(in.u32(40));
        h.green = Channel::of(in.u32(44));
        h.blue = Channel::of(in.u32(48));
        // A 52-byte header ends after the blue mask, so alpha needs at least 56.
        if (h.size >= 56) h.alpha = Channel::of(in.u32(52));
        // The three masks stand between a 40-byte header and the colour table, which then starts
        // at 52.
        if (h.size == InfoHeaderSize) h.tableAt += 12;
    } else if (h.compression == BI_RLE8   ? h.bits != 8
               : h.compression == BI_RLE4 ? h.bits != 4
                                          : h.compression != BI_RGB) {
        return invalidPicture("unsupported compression");
    }
    return h;
}

Result<std::vector<Argb>> readColourTable(ByteView dib, const Header& h) {
    std::vector<Argb> table;
    if (h.bits > 8) return table;
    const std::int64_t indexed = std::int64_t(1) << h.bits;
    const std::int64_t entries = h.colours ? std::min<std::int64_t>(h.colours, indexed) : indexed;
    if (!ByteReader(dib).has(h.tableAt, entries * h.tableEntrySize))
        return invalidPicture("colour table cut short");
    const Byte* data = dib.data();
    // The table always ends up with one entry for each index the depth can express, so decodeRow
    // and decodeRle look colours up without a range check.
    table.reserve(std::size_t(indexed));
    for (std::int64_t i = 0; i < entries; ++i) {
        const Byte* e = data + h.tableAt + i * h.tableEntrySize;
        // Entries are stored blue, green, red; a fourth byte, where there is one, is ignored.
        table.push_back(makeArgb(e[2], e[1], e[0]));
    }
    // Indices past a short table show black.
    table.resize(std::size_t(indexed), makeArgb(0, 0, 0));
    return table;
}

std::int64_t rowStride(const Header& h) {
    // Rounds up to whole 32-bit units: 5 pixels of 24 bits are 120 bits, which takes 4 units or 16
    // bytes.
    return (h.width * h.bits + 31) / 32 * 4;
}

void decodeRow(const std::uint8_t* row, const Header& h, const std::vector<Argb>& table,
               Argb* out) {
    const bool alpha = h.alpha.mask != 0;
    for (std::int64_t x = 0; x < h.width; ++x) {
        switch (h.bits) {
        case 1:
        case 4:
        case 8: {
            const std::int64_t bit = x * h.bits;
            // The leftmost pixel sits in the highest bits: at 4 bits, x = 3 starts at bit 12, so
            // it is the low half of byte 1.
            const int index = (row[bit / 8] >> (8 - h.bits - bit % 8)) & ((1 << h.bits) - 1);
            out[x] = table[std::size_t(index)];
            break;
        }
        case 16:
        case 32: {
            const std::uint8_t* q = row + (h.bits == 16 ? 2 : 4) * x;
            const std::uint32_t p = h.bits == 16
                                        ? std::uint32_t(q[0] | q[1] << 8)
                                        : std::uint32_t(q[0]) | std::uint32_t(q[1]) << 8 |
                                              std::uint32_t(q[2]) << 16 | std::uint32_t(q[3]) << 24;
            out[x] = makeArgb(h.red.value(p), h.green.value(p), h.blue.value(p),
                              alpha ? h.alpha.value(p) : 255);
            break;
        }
        case 24:
            out[x] = makeArgb(row[3 * x + 2], row[3 * x + 1], row[3 * x]);
            break;
        }
    }
}

Status decodeRle(ByteView pixels, const Header& h, const std::vector<Argb>& table,
                 Pixels& picture) {
    ByteReader in(pixels);
    const Byte* data = pixels.data();
    std::int64_t at = 0, x = 0, row = 0;
    auto put = [&](int index) {
        // Pixels outside the picture are dropped while x still advances, so an overlong run is cut
        // at the right edge and does not wrap into the next row.
        if (x < h.width && row < h.height)
            picture.setPixel(int(x), int(h.topDown ? row : h.height - 1 - row),
                             table[std::size_t(index)]);
        ++x;
    };
    const bool four = h.compression == BI_RLE4;
    // Data may stop without an end marker once the last row is ended; until then each pass needs
    // two more bytes, so the loop cannot outlast the input.
    while (row < h.height) {
        if (!in.has(at, 2)) return invalidPicture("RLE data cut short");
        const int count = data[at], value = data[at + 1];
        at += 2;
        if (count > 0) {
            // An RLE4 run alternates the two halves of its byte, high half first: count 5 with
            // value 0x12 gives 1, 2, 1, 2, 1.
            for (int i = 0; i < count; ++i)
                put(four ? (i % 2 ? value & 0xF : value >> 4) : value);
        } else if (value == 0) { // end of the row
            x = 0;
            ++row;
        } else if (value == 1) { // end of the picture
            break;
        } else if (value == 2) { // a jump ahead
            if (!in.has(at, 2)) return invalidPicture("RLE data cut short");
            // Both distances are relative to the current position and x is not reset; a jump below
            // the last row ends the loop.
            x += data[at];
            row += data[at + 1];
            at += 2;
        } else { // that many pixels as they are, padded to a whole word
            const std::int64_t bytesUsed = four ? (value + 1) / 2 : value;
            if (!in.has(at, bytesUsed)) return invalidPicture("RLE data cut short");
            for (int i = 0; i < value; ++i)
                put(four ? (i % 2 ? data[at + i / 2] & 0xF : data[at + i / 2] >> 4) : data[at + i]);
            // Skips the padding too: 5 literal pixels take 3 bytes in RLE4 and advance by 4, or 5
            // bytes in RLE8 and advance by 6.
            at += (bytesUsed + 1) / 2 * 2;
        }
    }
    return success();
}

} // namespace tessary::dib
