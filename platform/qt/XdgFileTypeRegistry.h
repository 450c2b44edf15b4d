#pragma once
// File-type registration as freedesktop.org desktops keep it, for the current user only:
// a desktop entry in $XDG_DATA_HOME/applications and the default application for the
// type in $XDG_CONFIG_HOME/mimeapps.list; a thumbnailer entry in
// $XDG_DATA_HOME/thumbnailers. No root rights are needed.
//
// GNOME's thumbnail factory runs every thumbnailer in a sandbox (bubblewrap) that sees
// only /usr, and a user's thumbnailer for a type hides the system's. So a user thumbnailer
// is written only for a program inside /usr, and only for the types no working system
// thumbnailer (one whose program is there, inside /usr) draws already; otherwise none is,
// and one that an earlier association wrote is taken away again.
#include "platform/FileTypeRegistry.h"

namespace tessary {

class XdgFileTypeRegistry : public FileTypeRegistry {
  public:
    // sandboxRoot: the folder the desktop's thumbnailer sandbox sees, /usr.
    explicit XdgFileTypeRegistry(QString sandboxRoot = QStringLiteral("/usr"))
        : sandboxRoot_(std::move(sandboxRoot)) {}

    // mimeapps.list is read only when it is a regular file of at most 1 MB; a pipe, a
    // device, a folder or a larger file is an error, and then nothing is written. A list
    // that is a symbolic link is edited in the file the link leads to, and stays a link.
    Status registerOpener(const FileTypeOpener& opener) override;
    Result<QString> registerThumbnailer(const FileThumbnailer& thumbnailer) override;

  private:
    QString sandboxRoot_;
};

// The Exec= value of a desktop entry for the command: each argument quoted where the
// desktop entry rules require it, so a path with spaces, quotes or a dollar sign stays
// one argument and runs nothing else; a field code ("%f", "%i", "%o", "%s") stays. A
// program whose path holds a per cent sign is started through /bin/sh, since GLib
// looks for the program before it expands %%.
QString desktopEntryExec(const QStringList& command);

// mimeapps.list with `mimeType=entry` as the default application: every line for the type
// in [Default Applications] replaced (or one added to the section, or the section added at
// the end); every other byte kept, whatever its encoding and line ends.
QByteArray withDefaultApplication(const QByteArray& mimeappsList, const QString& mimeType,
                                  const QString& entryName);

} // namespace tessary
