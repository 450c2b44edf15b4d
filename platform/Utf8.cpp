/*
 * Reads and writes UTF-8 and UTF-16 by way of code points. The functions that take UTF-8 bytes
 * rest on sequenceAt, which judges the one sequence at the front of what it is given; they differ
 * in what they put out for a bad sequence and how far they then step. The conversions between
 * encodings go through codePoints and the append functions. Nothing is kept between calls: a
 * sequence split over two pieces of text survives only through the pending string that the caller
 * of decodeUtf8 holds.
 */
#include "platform/Utf8.h"

#include <algorithm>

namespace tessary {

namespace {

// The sequence at the start of bytes, read strictly: its length and character, or, when it
// is none, how many of its bytes went right before it went wrong (good), and whether it was
// cut off by the end of the bytes.
struct Sequence {
    // length is what the lead byte promises, 0 when it can start no sequence. code holds only the
    // bits gathered so far, so it is a character only once whole is set.
    std::size_t length = 0, good = 0;
    char32_t code = 0;
    bool whole = false, cutOff = false;
};

// Reads bytes[0] unchecked, so bytes must not be empty; the callers' loops see to that by stopping
// at the end of the text.
Sequence sequenceAt(std::string_view bytes) {
    Sequence s;
    const auto lead = static_cast<unsigned char>(bytes[0]);
    unsigned char low = 0x80, high = 0xBF; // the range of the byte after the lead
    if (lead < 0x80) {
        s.length = 1;
        s.code = lead;
    } else if (lead >= 0xC2 && lead <= 0xDF) {
        s.length = 2;
        s.code = lead & 0x1F;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        s.length = 3;
        s.code = lead & 0x0F;
        if (lead == 0xE0) low = 0xA0;  // no overlong forms
        if (lead == 0xED) high = 0x9F; // no surrogates
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        s.length = 4;
        s.code = lead & 0x07;
        // F0 followed by less than 90 would spell a value below U+10000, which has a shorter form.
        if (lead == 0xF0) low = 0x90;
        if (lead == 0xF4) high = 0x8F; // nothing above U+10FFFF
    }
    s.good = s.length == 0 ? 0 : 1;
    // An impossible lead has good 0 and skips the loop. For E2 82 AC the code grows from 2 to 0x82
    // to 0x20AC, six bits for each byte.
    while (s.good > 0 && s.good < s.length && s.good < bytes.size()) {
        const auto next = static_cast<unsigned char>(bytes[s.good]);
        // Only the second byte has a narrowed range; the later ones take the full 80 to BF.
        if (next < (s.good == 1 ? low : 0x80) || next > (s.good == 1 ? high : 0xBF)) break;
        s.code = (s.code << 6) | (next & 0x3F);
        ++s.good;
    }
    s.whole = s.length > 0 && s.good == s.length;
    // E2 82 at the very end is cut off, since more bytes could complete it. E2 followed by 41 is
    // not: the byte that breaks it is already there.
    s.cutOff = s.length > 0 && !s.whole && s.good == bytes.size();
    return s;
}

bool isSurrogate(char32_t c) {
    return c >= 0xD800 && c <= 0xDFFF;
}

} // namespace

std::u32string codePoints(std::string_view utf8) {
    std::u32string out;
    out.reserve(utf8.size());
    std::size_t at = 0;
    while (at < utf8.size()) {
        // A whole sequence by the strict ranges is exactly one whose bytes all continue it
        // and whose value is neither overlong, a surrogate nor beyond U+10FFFF.
        const Sequence s = sequenceAt(utf8.substr(at));
        if (s.whole) {
            out += s.code;
            at += s.length;
        } else {
            out += ReplacementCharacter;
            // Steps one byte whatever good says, so E2 82 41 gives two U+FFFD and an A, where
            // decodeUtf8 gives one U+FFFD and the A.
            ++at;
        }
    }
    return out;
}

std::u32string codePoints(std::u16string_view text) {
    std::u32string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char16_t unit = text[i];
        if (unit >= 0xD800 && unit <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 &&
            text[i + 1] <= 0xDFFF) {
            // Each half carries ten bits: D83D DE00 gives 0x10000 + 0xF400 + 0x200, which is
            // U+1F600.
            out += char32_t(0x10000 + ((unit - 0xD800) << 10) + (text[i + 1] - 0xDC00));
            // The low half is used up here; otherwise the next round would add it again as a lone
            // half.
            ++i;
        } else {
            out += unit;
        }
    }
    return out;
}

void appendUtf8(std::string& to, char32_t c) {
    if (c < 0x80) {
        to += char(c);
    } else if (c < 0x800) {
        // U+00E9 becomes C3 A9: the top bits go into the lead and the low six into the byte after
        // it.
        to += char(0xC0 | (c >> 6));
        to += char(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        to += char(0xE0 | (c >> 12));
        to += char(0x80 | ((c >> 6) & 0x3F));
        to += char(0x80 | (c & 0x3F));
    } else {
        to += char(0xF0 | (c >> 18));
        to += char(0x80 | ((c >> 12) & 0x3F));
        to += char(0x80 | ((c >> 6) & 0x3F));
        to += char(0x80 | (c & 0x3F));
    }
}

void appendUtf16(std::u16string& to, char32_t c) {
    if (c > 0xFFFF) {
        // The reverse of the pairing in codePoints: U+1F600 less 0x10000 is 0xF600, whose upper
        // bits 0x3D give D83D and lower ten bits 0x200 give DE00.
        to += char16_t(0xD800 + ((c - 0x10000) >> 10));
        to += char16_t(0xDC00 + ((c - 0x10000) & 0x3FF));
    } else {
        to += char16_t(c);
    }
}

std::string utf8Of(std::u32string_view text) {
    std::string out;
    out.reserve(text.size());
    for (const char32_t c : text)
        appendUtf8(out, isSurrogate(c) ? ReplacementCharacter : c);
    return out;
}

std::string utf8Of(std::u16string_view text) {
    // Lone halves pass through codePoints unchanged and are replaced by the overload called here.
    return utf8Of(codePoints(text));
}

std::u16string utf16Of(std::string_view utf8) {
    std::u16string out;
    for (const char32_t c : codePoints(utf8))
        appendUtf16(out, c);
    return out;
}

void decodeUtf8(std::string_view bytes, std::u16string& text, std::string* pending) {
    std::size_t i = 0;
    while (i < bytes.size()) {
        const Sequence s = sequenceAt(bytes.substr(i));
        // The tail overwrites pending and is never read back from it, and pending is left alone
        // when nothing is cut off. The caller therefore empties it between calls and puts its
        // bytes before the next piece. Without pending, the tail becomes U+FFFD below.
        if (pending && s.cutOff) {
            pending->assign(bytes.substr(i));
            return;
        }
        if (!s.whole) {
            text += char16_t(ReplacementCharacter);
            // good is 0 for a byte that can start nothing; without the minimum of 1 the loop would
            // never move on.
            i += std::max<std::size_t>(s.good, 1);
            continue;
        }
        appendUtf16(text, s.code);
        i += s.length;
    }
}

std::string validUtf8(std::string_view bytes) {
    static constexpr char Replacement[] = "\xEF\xBF\xBD";
    std::string text;
    text.reserve(bytes.size());
    std::size_t i = 0;
    while (i < bytes.size()) {
        const Sequence s = sequenceAt(bytes.substr(i));
        if (s.whole) {
            text.append(bytes.substr(i, s.length));
            i += s.length;
        } else {
            text += Replacement;
            i += std::max<std::size_t>(s.good, 1);
        }
    }
    return text;
}

std::string escapedForTerminal(std::string_view bytes) {
    static constexpr char Hex[] = "0123456789abcdef";
    auto escape = [](std::string& to, char32_t c, int digits) {
        to += digits == 2 ? "\\x" : "\\u";
        // Highest digit first: 0x202E with four digits is shifted by 12, 8, 4 and 0, giving 202e.
        for (int shift = 4 * (digits - 1); shift >= 0; shift -= 4)
            to += Hex[(c >> shift) & 0xF];
    };
    std::string out;
    out.reserve(bytes.size());
    std::size_t at = 0;
    while (at < bytes.size()) {
        const Sequence s = sequenceAt(bytes.substr(at));
        if (!s.whole) {
            escape(out, static_cast<unsigned char>(bytes[at]), 2);
            ++at;
            continue;
        }
        const char32_t c = s.code;
        // Doubling the backslash keeps text that already contains a backslash and an n apart from
        // an escaped line break.
        if (c == '\\')
            out += "\\\\";
        else if (c == '\n')
            out += "\\n";
        else if (c == '\t')
            out += "\\t";
        else if (c == '\r')
            out += "\\r";
        else if (c < 0x20 || c == 0x7F)
            escape(out, c, 2);
        else if ((c >= 0x80 && c <= 0x9F) || c == 0x200E || c == 0x200F ||
                 (c >= 0x202A && c <= 0x202E) || (c >= 0x2066 && c <= 0x2069) || c == 0x061C)
            escape(out, c, 4); // the C1 controls, and the marks that set the text's direction
        else
            out.append(bytes.substr(at, s.length));
        at += s.length;
    }
    return out;
}

// The range from U+2000 stops at U+200A, so the zero width space U+200B does not count.
bool isUnicodeSpace(char32_t c) {
    return c == ' ' || (c >= '\t' && c <= '\r') || c == 0x85 || c == 0xA0 || c == 0x1680 ||
           (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 || c == 0x202F ||
           c == 0x205F || c == 0x3000;
}

} // namespace tessary
