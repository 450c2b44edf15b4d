#pragma once
// Between UTF-8, UTF-16 and code points. The program holds text as UTF-8, but some of what
// it reads counts in other units: an .inf's lengths and a settings file's escapes are
// UTF-16, a theme folder is named character by character. Two ways of reading bytes that
// are no UTF-8 are kept, as the files that use them have always read them: one U+FFFD for
// each byte that starts no character (codePoints), or one for each longest start of a
// sequence that went wrong, as text decoders show it (decodeUtf8, validUtf8).
#include <string>
#include <string_view>

namespace tessary {

constexpr char32_t ReplacementCharacter = 0xFFFD;

// The characters of UTF-8 text; a byte that starts no character (a stray byte, an overlong
// form, a surrogate, a sequence cut off) is one U+FFFD.
std::u32string codePoints(std::string_view utf8);
// The characters of UTF-16 text; a lone half of a pair stands for itself.
std::u32string codePoints(std::u16string_view utf16);

// One character onto UTF-8 or UTF-16 text; the caller gives a character (no half of a
// pair, nothing beyond U+10FFFF).
void appendUtf8(std::string& to, char32_t c);
void appendUtf16(std::u16string& to, char32_t c);

// The characters as UTF-8; a half of a surrogate pair becomes U+FFFD.
std::string utf8Of(std::u32string_view text);
// UTF-16 as UTF-8; a lone half of a pair becomes U+FFFD.
std::string utf8Of(std::u16string_view text);
// UTF-8 as UTF-16, each byte that starts no character one U+FFFD (as codePoints).
std::u16string utf16Of(std::string_view utf8);

// UTF-8 onto UTF-16 text, as a text decoder reads it: the longest start of a sequence that
// went wrong is one U+FFFD. With pending, a sequence cut off at the end is kept there for
// the next piece of the same text instead.
void decodeUtf8(std::string_view bytes, std::u16string& text, std::string* pending = nullptr);
// The bytes made valid UTF-8 the same way: what is no UTF-8 sequence becomes U+FFFD.
std::string validUtf8(std::string_view bytes);

// The text as it may be shown on a terminal or in one line of a message: a backslash, and
// what would act instead of showing (controls, the line break among them, the escape that
// starts a terminal's sequences, the marks that turn text around) and bytes that are no
// UTF-8, become escapes: "\\", "\n", "\t", "\r", "\x1b" for a byte, "\u202e" for a
// character.
std::string escapedForTerminal(std::string_view bytes);

// White space as Unicode counts it: the ASCII controls \t to \r, the next line character
// and the space, line and paragraph separators.
bool isUnicodeSpace(char32_t c);

} // namespace tessary
