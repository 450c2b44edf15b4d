#pragma once
// Facts about characters beyond ASCII that the program needs and the C library does not
// give the same way everywhere: the ASCII form a character decomposes to (theme folders and
// cursor packs are named in ASCII), and the lower case and case folding Windows' file names
// are compared by (an .inf names its cursors ignoring case). The tables are in
// AsciiForms.cpp and UnicodeFolding.cpp, made from the Unicode 14 character database.
#include <string>

namespace tessary {

// In an ASCII form: a character that has none.
constexpr char NoAsciiForm = '\177';

// The ASCII form of a character beyond ASCII: its compatibility decomposition (NFKD) with
// its combining marks dropped, each character of that with no ASCII form a NoAsciiForm.
// Empty for a mark (it leaves nothing); one NoAsciiForm for a character with no ASCII form
// at all. Marks beyond U+FFFF are not dropped but count as characters with no ASCII form,
// so that every theme name keeps the folder it has always been given.
std::string asciiFormOf(char32_t c);

// Unicode's simple lower case of a character (the character itself when it has none).
char32_t lowerCase(char32_t c);

// The same for two characters exactly when they are the same ignoring case (simple case
// folding: the lower case, and of two lower-case forms of a letter, such as final sigma
// and sigma, the first).
char32_t foldedCase(char32_t c);

} // namespace tessary
