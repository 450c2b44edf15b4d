#pragma once
// What the document's life cycle asks the user beyond messages and file dialogs: the
// windows answer through their dialogs, tests through a scripted implementation.
#include "platform/ErrorInfo.h"
#include "platform/Pixels.h"

#include <QImage>
#include <QPoint>
#include <QString>
#include <optional>

namespace tessary {

enum class SaveChoice { Save, DontSave, Cancel };

// How the hotspot dialog ended: the cursor written at the path, cancelled, or closed
// before any click (no cursor was written).
enum class HotspotOutcome { Written, Cancelled, NoHotspot };

class DocumentQuestions {
  public:
    virtual ~DocumentQuestions() = default;

    // "Save Current Edited Icon?" before the image is replaced: Yes, No or Cancel (also
    // Escape and the close box), which keeps the image and stops the command.
    virtual SaveChoice saveBeforeReplacing() = 0;
    // "Do you wish to save current image?" when the window closes.
    virtual SaveChoice saveBeforeClosing() = 0;
    // "Color or B-W?" for a cursor: true for colour (24 bits), false for black and white.
    virtual bool cursorInColour() = 0;
    // "Save As Options": the bit depth of an icon (1, 4, 8 or 24), nothing when cancelled.
    virtual std::optional<int> iconDepth() = 0;
    // "Set Cursor Hotspots" over the temporary icon at tempIcon, showing current (the
    // hotspot of the cursor the document was read from or saved as, if any); the dialog
    // writes the cursor at cursorPath. An error when the temporary icon cannot be read.
    virtual Result<HotspotOutcome> cursorHotspot(const QString& cursorPath, const QString& tempIcon,
                                                 std::optional<QPoint> current) = 0;
    // The import window for a picture larger than the icon, read from path: the 32 x 32
    // picture chosen from it, or nothing when the window closed without an import.
    virtual std::optional<QImage> importLargePicture(const QString& path, Pixels picture) = 0;
    // The program reads or writes a file (the hourglass shows), or has finished.
    virtual void busy(bool working) = 0;
};

} // namespace tessary
