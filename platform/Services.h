#pragma once
// The desktop facilities the program uses, behind one seam so tests can stand in.
#include "platform/Clipboard.h"
#include "platform/Dialogs.h"
#include "platform/FileTypeRegistry.h"
#include "platform/PointerControl.h"

#include <QImage>
#include <QSize>
#include <QString>

namespace tessary {

class Desktop {
  public:
    virtual ~Desktop() = default;
    // Asks the desktop to open an address; the outcome is ignored.
    virtual void openUrl(const QString& address) = 0;
    // The 32 x 32 icon of the file's type as the desktop's icon theme shows it, with
    // transparency; a null image when there is none.
    virtual QImage fileTypeIcon(const QString& path) = 0;
    // The 32 x 32 icon the icon theme has under a name ("firefox"), or the picture at an
    // absolute path, as launchers show a desktop entry's Icon=; null when there is none.
    virtual QImage themeIcon(const QString& nameOrPath) = 0;
    // Screen size in pixels and colour depth in bits per pixel.
    virtual QSize screenSize() = 0;
    virtual int screenDepth() = 0;
};

// Every service the main window uses, built once by the program (or a test) and handed in.
struct DesktopServices {
    Dialogs& dialogs;
    Desktop& desktop;
    Clipboard& clipboard;
    PointerControl& pointer;
    FileTypeRegistry& fileTypes;
};

} // namespace tessary
