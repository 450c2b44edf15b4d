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

class FileTypeRegistry {
  public:
    virtual ~FileTypeRegistry() = default;
    // Makes the opener the user's default for its type.
    virtual Status registerOpener(const FileTypeOpener& opener) = 0;
};

} // namespace tessary
