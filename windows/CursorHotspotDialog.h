#pragma once
// "Set Cursor Hotspots": shows the temporary icon enlarged (10 pixels a cell, as the edit
// view) with the hotspot marked on it, and X and Y boxes that hold the hotspot. A click on a
// cell or a value typed in a box writes the cursor file with that hotspot, and lets the user
// try the cursor just written in a test area that draws blue dots where its hotspot passes.
#include "platform/Bytes.h"
#include "platform/Dialogs.h"
#include "platform/Surface.h"

#include <QDialog>
#include <QPoint>
#include <optional>

class QLabel;
class QPushButton;
class QSpinBox;

namespace tessary {

class ImageView;

class CursorHotspotDialog : public QDialog {
    Q_OBJECT
  public:
    // cursorPath is where the cursor is written; tempIconPath the icon it is made from;
    // current the hotspot the cursor has now, shown in the boxes (none: the boxes are
    // blank until a click or a value).
    CursorHotspotDialog(Dialogs& dialogs, QString cursorPath, QString tempIconPath, QWidget* parent,
                        std::optional<QPoint> current = std::nullopt);

    // Reads the temporary icon. An error means the dialog must not open.
    Status ReadTempIcon();
    // Writes the cursor with the hotspot the boxes show (a blank box counts as 0).
    Status WriteCursorFile();
    // The hotspot the boxes show; nothing while they are blank.
    std::optional<QPoint> hotspot() const;

    bool drawing = false;
    bool hotspotSet = false;
    bool SaveCancelled = false;

    // The icon at its own size, and as the dialog shows it: enlarged, with the grid and the
    // hotspot's cell outlined.
    Surface pictureSurface{32, 32, White};
    Surface picIcoSurface{321, 321, White};
    Surface picTestAreaSurface{211, 121, White};
    ImageView* picIco = nullptr;
    ImageView* picTestArea = nullptr;
    // 0 to 31; a blank box (its value -1) is a hotspot not set yet.
    QSpinBox* txtX = nullptr;
    QSpinBox* txtY = nullptr;
    QPushButton* cmdOK = nullptr;
    QPushButton* cmdCancel = nullptr;

    // Shows the dialog modally, centred on the screen.
    int exec() override;

  protected:
    void keyPressEvent(QKeyEvent* event) override;

  private:
    void okClicked();
    // The user chose a hotspot (a click or a typed value): the cursor is written with it.
    void hotspotChosen();
    void showEnlarged();
    // The boxes show the cell under a point of the enlarged picture.
    void pointAt(int viewX, int viewY);
    Dialogs& dialogs_;
    QString cursorPath_;
    QString tempIconPath_;
    Bytes tempIcon_; // as read: the directory and the image block it announces
};

} // namespace tessary
