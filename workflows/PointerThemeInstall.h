#pragma once
// Installing a pointer theme where every reader finds it: in $XDG_DATA_HOME/icons/DIR,
// where desktops and toolkits look, and as ~/.icons/DIR, a link to it, because Debian 12's
// libXcursor (which every X program loads its pointer with) searches only ~/.icons,
// /usr/share/icons and /usr/share/pixmaps.
#include "platform/ErrorInfo.h"
#include "platform/Text.h"
#include "workflows/PointerTheme.h"
#include "workflows/UserDesktop.h"

namespace tessary {

struct InstalledTheme {
    std::string folderName; // DIR, what the desktop is handed
    std::string path;       // iconsFolder/DIR
    Strings notes;          // what could not be done, for the user (~/.icons/DIR kept as it was)
};

// Where the theme of that display name goes; refused, with the reason, when it may not go
// there: DIR is an icon theme installed elsewhere (hicolor in /usr/share/icons: ours would
// hide it from the user), or something that is not a pointer theme Tessary wrote is at
// iconsFolder/DIR (an icon theme, a link, a file). A pointer theme Tessary wrote is no
// refusal: whether to replace it is the caller's question.
Result<std::string> pointerThemeInstallPath(const UserDesktop& desktop, const std::string& name);

// Writes the theme into the desktop's icons folder (writePointerTheme, the same rules for
// replacing) and links ~/.icons/DIR to it when nothing else is there; a ~/.icons/DIR that
// is anything but that link, or a ~/.icons that is a link elsewhere, is left as it is and
// said in the notes.
Result<InstalledTheme> installPointerTheme(const UserDesktop& desktop,
                                           const PointerThemeRequest& request);

// The folder of the installed theme DIR (a folder with a cursors/ folder) in the folders
// desktops look in: iconsFolder, ~/.icons, then each data folder's icons; an error that
// says so when there is none.
Result<std::string> installedPointerTheme(const UserDesktop& desktop, const std::string& dir);

} // namespace tessary
