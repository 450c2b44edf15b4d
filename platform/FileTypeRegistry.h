#pragma once
// The desktop's record of which program opens which type of file.
#include "platform/ErrorInfo.h"

#include <QString>
#include <QStringList>

namespace tessary {

struct FileTypeOpener {
    QString mimeType;    // "image/vnd.microsoft.icon"
    QString entryName;   // the desktop entry's file name, "tessary-ico.desktop"
    QString name;        // shown by file managers, "Tessary"
    QStringList command; // the program and its arguments; "%f" stands for the file
    QString icon;        // an icon name or path, may be empty
};

// A program that draws the small pictures file managers show in place of a type's icon.
struct FileThumbnailer {
    QString entryName;     // "tessary.thumbnailer"
    QStringList mimeTypes; // the types it draws
    QStringList command;   // "%i" the file, "%o" the PNG to write, "%s" the size in pixels
};

class FileTypeRegistry {
  public:
    virtual ~FileTypeRegistry() = default;
    // Makes the opener the user's default for its type.
    virtual Status registerOpener(const FileTypeOpener& opener) = 0;
    // Makes the thumbnailer draw the pictures of its types, where the desktop can run it and
    // no working thumbnailer draws them already; what was done and why, for the user.
    virtual Result<QString> registerThumbnailer(const FileThumbnailer& thumbnailer) = 0;
};

} // namespace tessary
