#pragma once
// A Linux pointer theme made from Windows cursors: NAME/index.theme and NAME/cursors/ with
// one Xcursor file for each of the fifteen roles of a Windows cursor scheme and, as
// symbolic links to it, every name a desktop asks for that role by: the CSS names
// (default, pointer, text, ...), the X core names (left_ptr, xterm, watch, ...) and the
// hash names GTK and Qt still look up.
#include "platform/ErrorInfo.h"
#include "workflows/InstallInf.h"
#include "workflows/PointerRoles.h"

#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

namespace tessary {

struct PointerThemeRequest {
    QString name;                 // the theme's folder and Name=
    QList<int> sizes;             // nominal sizes of every cursor
    QMap<QString, QString> files; // role key -> .cur, .ico or .ani file
    bool replace = false;         // a theme folder of that name may be replaced
};

// Writes the theme as folder/name. It is made in a new folder beside it and moved into
// place whole, so a failure leaves whatever was there before. Its index.theme carries the
// mark X-Tessary-Pointer-Theme=true in [Icon Theme]. Whatever is at folder/name already is
// replaced only when the request says so, and only when replaceablePointerTheme allows it;
// the old folder is then removed without following any symbolic link in it.
Status writePointerTheme(const QString& folder, const PointerThemeRequest& request);

// Success when the folder is a pointer theme Tessary wrote and may replace: a folder itself
// (not a symbolic link to one) whose index.theme, a file of its own, carries the mark.
// Otherwise the error that says why it is kept (someone's icon theme, a link).
Status replaceablePointerTheme(const QString& theme);

// Where the user's own themes go: $XDG_DATA_HOME/icons (~/.local/share/icons).
QString userIconsFolder();

// Makes the theme the user's pointer: GNOME's org.gnome.desktop.interface cursor-theme
// through the gsettings program when one is given (an empty path: none), otherwise the
// fallback theme every Xcursor program reads, home/.icons/default/index.theme. Says which
// was done, in a sentence for the user.
Result<QString> useAsPointerTheme(const QString& name, const QString& home,
                                  const QString& gsettings);

// Whether the text is a theme name a desktop can use: not empty, no slash, no line break,
// not "." or "..".
bool isPointerThemeName(const QString& name);

} // namespace tessary
