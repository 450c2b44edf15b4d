#pragma once
// What is wrong with a pointer theme folder, as a desktop would meet it: links that lead
// nowhere, cursors that cannot be read or whose frames and delays do not agree, the theme's
// index.theme missing. Besides these defects, notes on what a user may want to know: names
// the theme leaves to the themes it inherits, sizes libXcursor would pick badly, a folder
// name desktops cannot be handed.
#include "platform/Bytes.h"
#include "platform/ErrorInfo.h"
#include "platform/Text.h"
#include "workflows/UserDesktop.h"
#include <cstdint>
#include <vector>

namespace tessary {

// The CSS cursor names GTK and Qt ask a theme for (the shapes of a Windows scheme).
const Strings& commonPointerNames();

// The most entries of a theme's cursors/ folder that are looked at; Adwaita holds about 140.
constexpr std::int64_t MaxCheckedThemeEntries = 4096;

// The pointer sizes desktops ask libXcursor for: GNOME's choices (24, 32, 48, 64, 96) and
// those KDE adds at its scale factors (36, 72).
const std::vector<std::uint32_t>& desktopPointerSizes();

struct PointerThemeFindings {
    // Defects, one line each ("cursors/NAME: what is wrong", "index.theme is missing"):
    // - a link whose target is missing or is no file;
    // - an entry of cursors/ that is no file, cannot be read, is no Xcursor file or is
    //   damaged (a hotspot outside its image among the reasons);
    // - frame counts that differ between the sizes of a cursor, a delay of 0 in an
    //   animation, or frames whose delays differ between sizes;
    // - index.theme missing or no file, or cursors/ missing in a theme that inherits
    //   nothing.
    Strings problems;
    // Worth knowing, no defect: names GTK and Qt ask for that come from an inherited theme
    // (one line) or from none, links that lead out of cursors/ (not followed), sizes for
    // which libXcursor would take a wrong picture, entries or bytes past what is read, a
    // folder name with spaces, '/', ',' ';', controls or non-ASCII characters.
    Strings notes;
};

// The folders themes are looked for in, in libXcursor's order: the user's (the desktop's
// icons folder and ~/.icons), each data folder's icons, /usr/share/pixmaps.
Strings pointerThemeFolders(const UserDesktop& desktop);

// Checks the theme folder. Names are looked for in the themes index.theme inherits, each in
// the first of themeFolders that holds it (libXcursor's search). Sizes: for each of
// desktopPointerSizes() libXcursor takes the nominal size nearest to it, the first in the
// file's table of two equally near; a note says when a larger desktop size gets a smaller
// picture, or when a cursor gets another nominal size than most of the theme's cursors get.
// Each file is read as one file of the theme would be (at most MaxXcursorFileBytes, one
// DecodeBudget) and looked at in time proportional to its size, the theme's files together
// at most MaxPointerThemeBytes; no link is read through, and at most a few lines are said of
// one file. Names in the lines are escaped for a terminal (escapedForTerminal). An error
// when the folder is none.
Result<PointerThemeFindings> checkPointerTheme(const std::string& themeDir,
                                               const Strings& themeFolders);

} // namespace tessary
