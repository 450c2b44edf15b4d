#pragma once
// A pointer theme has two names: the one the user typed, shown by the desktop's settings
// (index.theme's Name=), and its folder, which is what every program is handed: gsettings
// and xfconf values, plasma-apply-cursortheme's argument, XCURSOR_THEME and Inherits=.
// libXcursor splits Inherits= at spaces and ';' and a shell splits at spaces, so the
// folder is kept to lower-case ASCII letters, digits and '-'.
#include "platform/Text.h"
#include <cstdint>
#include <string>
#include <string_view>

namespace tessary {

// Whether the text can be a theme's display name: something besides spaces, and no line
// break or other control character (it is one line of index.theme).
bool isPointerThemeName(const std::string& name);

// The folder made from a display name: accents dropped ("Mon Thème" -> mon-theme), every
// other character besides ASCII letters and digits a '-', runs of '-' made one and none at
// either end, at most MaxThemeFolderChars characters. A name with nothing left (all CJK,
// all punctuation) gets "pointers-" and eight hexadecimal digits of its SHA-256, the same
// every time. "default" is the theme libXcursor falls back to, so a theme never takes it.
std::string pointerThemeFolderName(const std::string& name);
constexpr std::int64_t MaxThemeFolderChars = 64;

// Whether the text is such a folder name: lower-case ASCII letters, digits and '-', not
// starting or ending with '-', at most MaxThemeFolderChars characters.
bool isSafeThemeFolderName(const std::string& folder);

// Whether the text names a folder inside another: not empty, no '/', no control
// character, not "." or "..". Installed themes we did not write (Adwaita, DMZ-White) need
// not be safe names to be used.
bool isThemeFolderComponent(const std::string& folder);

// The text in ASCII, as theme folders and cursor packs are named: each character's
// compatibility decomposition ("ﬁ" -> "fi", "①" -> "1", "è" -> "e" and an accent) without
// its accents and other combining marks, and each run of characters that have no ASCII form
// one outside character.
std::string asciiForm(std::string_view text, char outside);

} // namespace tessary
