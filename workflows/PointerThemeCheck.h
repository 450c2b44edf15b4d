#pragma once
// What is wrong with a pointer theme folder, as a desktop would meet it: names toolkits
// ask for that are not there, links that lead nowhere or out of the theme, cursors whose
// sizes, hotspots, delays or frames do not agree, the theme files missing, a folder name
// desktops cannot be handed.
#include "platform/Bytes.h"
#include "platform/ErrorInfo.h"
#include "platform/Text.h"
#include <cstdint>

namespace tessary {

// The CSS cursor names GTK and Qt ask a theme for (the shapes of a Windows scheme).
const Strings& commonPointerNames();

// The most entries of a theme's cursors/ folder that are looked at; Adwaita holds about 140.
constexpr std::int64_t MaxCheckedThemeEntries = 4096;

// One line per finding, "cursors/NAME: what is wrong" or "index.theme is missing"; none
// when the theme is sound. What is looked for:
// - a common name with no entry in cursors/;
// - a link whose target is missing, or that leads out of cursors/ (it is not followed);
// - a file that is no Xcursor file, or that cannot be read (a hotspot outside its image
//   among the reasons);
// - a cursor whose nominal sizes differ from those most of the theme's cursors hold;
// - a nominal size that is a whole multiple of no smaller size of its cursor and has no
//   double there either: 36 beside 24 is, 32 beside 24 and 64 is not (a desktop scaled by
//   a whole factor finds a picture of its own size only when sizes come in multiples);
// - a delay of 0 in an animation, frame counts that differ between sizes;
// - index.theme or cursor.theme missing; a folder name that is not lower-case ASCII
//   letters, digits and '-'.
// Each file is read as one file of the theme would be (at most MaxXcursorFileBytes, one
// DecodeBudget), the theme's files together at most MaxPointerThemeBytes, and no link is
// read through. An error when the folder is none.
Result<Strings> checkPointerTheme(const std::string& themeDir);

} // namespace tessary
