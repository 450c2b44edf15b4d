// The animated cursor the builder writes, and how it reads its interval text.
#include "formats/AniFormat.h"
#include "platform/ByteStream.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <string_view>
#include <system_error>

namespace tessary {

namespace {

// The same two texts in every file written.
constexpr std::string_view Title = "Created using a desktop editor with Orla Brenning's Tessary  ";
constexpr std::string_view Artist = " Tessary ";

void chunkId(ByteWriter& out, const char (&id)[5]) {
    out.raw(bytesOf(std::string_view(id, 4)));
}

// A text chunk: the text and one zero byte.
void textChunk(ByteWriter& out, const char (&id)[5], std::string_view text) {
    chunkId(out, id);
    out.u32(std::uint32_t(text.size() + 1));
    out.raw(text);
    out.u8(0);
}

} // namespace

namespace {

// The builder's layout; with rates (one a frame, not all the same) a "rate" chunk follows
// "anih", whose own rate is then the first frame's.
Bytes aniFile(const std::vector<Bytes>& frames, std::uint32_t rate,
              const std::vector<std::uint32_t>& rates) {
    if (frames.empty() || frames.size() > MaxAniFrames) return {};
    std::int64_t framBytes = 4; // "fram"
    for (const Bytes& f : frames)
        framBytes += 8 + std::int64_t(f.size()) + std::int64_t(f.size() % 2);
    const std::int64_t infoBytes =
        4 + 8 + std::int64_t(Title.size()) + 1 + 8 + std::int64_t(Artist.size()) + 1; // 92
    const std::int64_t rateBytes = rates.empty() ? 0 : 8 + 4 * std::int64_t(rates.size());
    const std::int64_t riffBytes = 4 + (8 + infoBytes) + (8 + 36) + rateBytes + (8 + framBytes);
    if (riffBytes > 0xFFFFFFFFLL) return {};

    ByteWriter out(std::size_t(8 + riffBytes));
    chunkId(out, "RIFF");
    out.u32(std::uint32_t(riffBytes));
    chunkId(out, "ACON");
    chunkId(out, "LIST");
    out.u32(std::uint32_t(infoBytes));
    chunkId(out, "INFO");
    textChunk(out, "INAM", Title);
    textChunk(out, "IART", Artist);
    chunkId(out, "anih");
    out.u32(36);
    out.u32(36);                           // header size
    out.u32(std::uint32_t(frames.size())); // frames
    out.u32(std::uint32_t(frames.size())); // steps
    out.zeros(16);                         // width, height, bits per pixel, planes: from the frames
    out.u32(rate);
    out.u32(1); // frames are icons; no sequence
    if (!rates.empty()) {
        chunkId(out, "rate");
        out.u32(std::uint32_t(4 * rates.size()));
        for (std::uint32_t r : rates)
            out.u32(r);
    }
    chunkId(out, "LIST");
    out.u32(std::uint32_t(framBytes));
    chunkId(out, "fram");
    for (const Bytes& f : frames) {
        // A frame of odd length carries one zero byte at its end, inside its own chunk:
        // Windows' loader steps from frame to frame by the chunk size and skips no pad
        // byte, and RIFF readers expect even chunks; with the byte inside, both find the
        // next chunk in the same place.
        const bool odd = f.size() % 2;
        chunkId(out, "icon");
        out.u32(std::uint32_t(f.size() + odd));
        out.raw(f);
        if (odd) out.u8(0);
    }
    return out.take();
}

} // namespace

Bytes writeAni(const std::vector<Bytes>& frames, std::uint32_t rate) {
    return aniFile(frames, rate, {});
}

Bytes writeAniWithRates(const std::vector<Bytes>& frames, const std::vector<std::uint32_t>& rates) {
    if (rates.size() != frames.size() || rates.empty()) return {};
    if (std::all_of(rates.cbegin(), rates.cend(),
                    [&](std::uint32_t r) { return r == rates.front(); }))
        return aniFile(frames, rates.front(), {});
    return aniFile(frames, rates.front(), rates);
}

namespace {
int digitOf(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    const char lower = lowerAscii(c);
    return lower >= 'a' && lower <= 'f' ? 10 + (lower - 'a') : -1;
}
bool isDigit(char c) {
    return c >= '0' && c <= '9';
}
} // namespace

double numberAtStart(const std::string& text) {
    std::string t;
    for (char c : text)
        if (c != ' ' && c != '\t' && c != '\n') t += c;
    if (t.size() >= 2 && t[0] == '&' && (upperAscii(t[1]) == 'H' || upperAscii(t[1]) == 'O')) {
        const int base = upperAscii(t[1]) == 'H' ? 16 : 8;
        std::uint64_t value = 0;
        for (std::size_t i = 2; i < t.size(); ++i) {
            const int digit = digitOf(t[i]);
            if (digit < 0 || digit >= base) break;
            value = value * base + std::uint64_t(digit);
            if (value > 0xFFFFFFFFu) return 0; // too large for a whole number
        }
        // Whole numbers of up to 16 bits are read as 16-bit, longer ones as 32-bit, both
        // signed, so &HFFFF is -1.
        if (value <= 0xFFFF) return double(std::int16_t(std::uint16_t(value)));
        return double(std::int32_t(std::uint32_t(value)));
    }
    std::size_t i = 0;
    std::string number;
    if (i < t.size() && (t[i] == '+' || t[i] == '-')) number += t[i++];
    bool digits = false;
    while (i < t.size() && isDigit(t[i])) {
        number += t[i++];
        digits = true;
    }
    if (i < t.size() && t[i] == '.') {
        number += t[i++];
        while (i < t.size() && isDigit(t[i])) {
            number += t[i++];
            digits = true;
        }
    }
    if (!digits) return 0;
    if (i < t.size() && (upperAscii(t[i]) == 'E' || upperAscii(t[i]) == 'D')) {
        std::string exponent = "e";
        std::size_t j = i + 1;
        if (j < t.size() && (t[j] == '+' || t[j] == '-')) exponent += t[j++];
        bool expDigits = false;
        while (j < t.size() && isDigit(t[j])) {
            exponent += t[j++];
            expDigits = true;
        }
        if (expDigits) number += exponent;
    }
    // Read in the C locale whatever the user's is; from_chars takes no plus sign. A number
    // too large or too small for a double is 0, as is one that is not finite.
    const char* first = number.data();
    const char* last = first + number.size();
    if (*first == '+') ++first;
    double value = 0;
    const auto [end, error] = std::from_chars(first, last, value);
    return error == std::errc() && end == last && std::isfinite(value) ? value : 0;
}

} // namespace tessary
