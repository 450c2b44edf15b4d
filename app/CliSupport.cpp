/*
 * Holds the small tools that commands build on: messages that return the exit status to pass on,
 * functions that take arguments out of a list, and readers of numbers, hotspots and names. The
 * take functions change the caller's list, so later code sees it without what was taken. The text
 * functions share one UTF-8 decoder, codePointAt, which reports a broken sequence as length 0;
 * trimming stops there, while case folding copies the byte and goes on.
 */
#include "app/CliSupport.h"

#include "platform/Utf8.h"

#include <charconv>
#include <cstdio>
#include <locale.h>
#include <wctype.h>

namespace tessary::cli {

int usageError(const std::string& why) {
    std::fprintf(stderr, "tessary-cli: %s (try --help)\n", why.c_str());
    return ExitUsage;
}

int failed(const std::string& subject, const AppError& error) {
    std::fprintf(stderr, "tessary-cli: %s: %s\n", subject.c_str(), error.message().c_str());
    return ExitFailed;
}

std::int64_t indexOf(const Strings& args, std::string_view text) {
    for (std::size_t i = 0; i < args.size(); ++i)
        if (args[i] == text) return std::int64_t(i);
    return -1;
}

std::string takeFirst(Strings& args) {
    std::string first = std::move(args.front());
    args.erase(args.begin());
    return first;
}

std::optional<std::string> takeValue(Strings& args, std::string_view flag) {
    const std::int64_t at = indexOf(args, flag);
    if (at < 0 || std::size_t(at) + 1 >= args.size()) return std::nullopt;
    std::string value = std::move(args[std::size_t(at) + 1]);
    // Flag and value go together: taking --name from {--name, A, OUT} leaves {OUT}. A second call
    // finds the next --name, if there is one.
    args.erase(args.begin() + at, args.begin() + at + 2);
    return value;
}

bool takeFlag(Strings& args, std::string_view flag) {
    const auto before = args.size();
    std::erase(args, flag);
    return args.size() < before;
}

namespace {

// The code point of the UTF-8 sequence at the start of text, and its length; 0 bytes when
// it is no whole sequence.
char32_t codePointAt(std::string_view text, std::size_t& length) {
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char lead = byte(0);
    // Bytes 0x80 to 0xC1 and 0xF5 upward cannot start a sequence, so they get length 0. text must
    // hold at least one byte.
    length = lead < 0x80                   ? 1
             : lead >= 0xC2 && lead < 0xE0 ? 2
             : lead >= 0xE0 && lead < 0xF0 ? 3
             : lead >= 0xF0 && lead < 0xF5 ? 4
                                           : 0;
    if (length == 0 || length > text.size()) return length = 0, 0;
    // The mask keeps the lead byte's payload: 0x1F, 0x0F or 0x07 for two, three or four bytes. For
    // C3 84 that is 3, and (3 << 6) | 4 gives U+00C4.
    char32_t c = length == 1 ? lead : lead & (0x7F >> length);
    for (std::size_t i = 1; i < length; ++i) {
        if ((byte(i) & 0xC0) != 0x80) return length = 0, 0;
        c = (c << 6) | (byte(i) & 0x3F);
    }
    return c;
}

// The length of the white space character that ends text; 0 when there is none.
std::size_t blankAtEnd(std::string_view text) {
    // Tries longer and longer tails until one is exactly one character. For C2 A0, the tail A0
    // cannot start a character; then C2 A0 decodes with length 2.
    for (std::size_t length = 1; length <= 4 && length <= text.size(); ++length) {
        std::size_t got = 0;
        const char32_t c = codePointAt(text.substr(text.size() - length), got);
        if (got == length) return isUnicodeSpace(c) ? length : 0;
    }
    return 0;
}

} // namespace

bool readInt(std::string_view text, int& value) {
    text = trimmed(text);
    const bool negative = !text.empty() && text.front() == '-';
    if (!text.empty() && (text.front() == '+' || negative)) text.remove_prefix(1);
    // from_chars accepts a minus of its own, so a digit is required here; otherwise "--5" or "+-5"
    // would pass.
    if (text.empty() || text.front() < '0' || text.front() > '9') return false;
    long long number = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), number);
    if (error != std::errc() || end != text.data() + text.size()) return false;
    // Negated as long long, so that 2147483648 can still become INT32_MIN before the range check.
    // value is written on success alone.
    if (negative) number = -number;
    if (number < INT32_MIN || number > INT32_MAX) return false;
    value = int(number);
    return true;
}

std::string_view trimmedBlanks(std::string_view text) {
    for (std::size_t length = 0; !text.empty();) {
        const char32_t c = codePointAt(text, length);
        if (length == 0 || !isUnicodeSpace(c)) break;
        text.remove_prefix(length);
    }
    while (const std::size_t length = blankAtEnd(text))
        text.remove_suffix(length);
    return text;
}

std::optional<Point> parseHotspot(std::string_view text, Size inside) {
    const Strings parts = split(text, ',');
    if (parts.size() != 2) return std::nullopt;
    int x = 0, y = 0;
    const bool okX = readInt(trimmedBlanks(parts[0]), x);
    const bool okY = readInt(trimmedBlanks(parts[1]), y);
    if (!okX || !okY || !Rect(Point(0, 0), inside).contains(Point(x, y))) return std::nullopt;
    return Point(x, y);
}

std::string caseFolded(std::string_view text) {
    // The C library's Unicode tables; ASCII alone when the C.UTF-8 locale is missing.
    static const locale_t unicode = newlocale(LC_CTYPE_MASK, "C.UTF-8", locale_t(0));
    std::string folded;
    folded.reserve(text.size());
    for (std::size_t at = 0; at < text.size();) {
        std::size_t length = 0;
        char32_t c = codePointAt(text.substr(at), length);
        if (length == 0) {
            // One byte is copied and decoding tries again at the next, so a stray byte does not
            // swallow what follows it.
            folded += text[at++];
            continue;
        }
        at += length;
        if (c < 0x80) {
            c = char32_t(lowerAscii(char(c)));
        } else if (unicode && c != 0x130 && c != 0x131) {
            // Lower case of the upper case: the one letter for ſ and s, ς and σ, µ and μ.
            // The Turkish dotted capital and dotless small i fold to themselves alone.
            c = char32_t(towlower_l(towupper_l(wint_t(c), unicode), unicode));
        }
        appendUtf8(folded, c);
    }
    return folded;
}

} // namespace tessary::cli
