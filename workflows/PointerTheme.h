#pragma once
// A Linux pointer theme made from Windows cursors: NAME/index.theme and NAME/cursors/ with
// one Xcursor file for each of the fifteen roles of a Windows cursor scheme and, as
// symbolic links to it, every name a desktop asks for that role by: the CSS names
// (default, pointer, text, ...), the X core names (left_ptr, xterm, watch, ...) and the
// hash names GTK and Qt still look up.
#include "platform/ErrorInfo.h"
#include "platform/Text.h"
#include "workflows/InstallInf.h"
#include "workflows/PointerRoles.h"
#include "workflows/PointerThemeName.h"
#include <map>
#include <vector>

namespace tessary {

struct PointerThemeRequest {
    std::string name;       // as the user typed it: Name=; the folder is made from it
    std::vector<int> sizes; // nominal sizes of every cursor
    std::map<std::string, std::string> files; // role key -> .cur, .ico or .ani file
    bool replace = false;                     // a theme folder of that name may be replaced
    std::vector<int> sides; // the pictures' pixels at each of sizes; empty: the sizes themselves
};

// Writes the theme as folder/DIR, DIR being pointerThemeFolderName(request.name). Its
// index.theme gives the name as typed and inherits Adwaita for the shapes it lacks; its
// cursor.theme inherits DIR, as a theme's own does on Debian (it is what a default theme
// names to make this one the default). It is made in a new folder beside it and moved into
// place whole, so a failure leaves whatever was there before. Its index.theme carries the
// mark X-Tessary-Pointer-Theme=true in [Icon Theme]. Whatever is at folder/name already is
// replaced only when the request says so, and only when replaceablePointerTheme allows it;
// the old folder is then removed without following any symbolic link in it.
Status writePointerTheme(const std::string& folder, const PointerThemeRequest& request);

// Success when the folder is a pointer theme Tessary wrote and may replace: a folder itself
// (not a symbolic link to one) whose index.theme, a file of its own, carries the mark.
// Otherwise the error that says why it is kept (someone's icon theme, a link).
Status replaceablePointerTheme(const std::string& theme);

} // namespace tessary
