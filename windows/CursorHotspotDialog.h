#pragma once
// "Set Cursor Hotspots": shows the temporary icon, writes the cursor file at every
// release over it with the clicked pixel as the hotspot, and lets the user try the cursor
// just written in a test area that draws blue dots where its hotspot passes.
#include "platform/Bytes.h"
#include "platform/Dialogs.h"
#include "platform/Surface.h"

#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;

namespace tessary {

class ImageView;

class CursorHotspotDialog : public QDialog {
    Q_OBJECT
  public:
    // cursorPath is where the cursor is written; tempIconPath the icon it is made from.
    CursorHotspotDialog(Dialogs& dialogs, QString cursorPath, QString tempIconPath,
                        QWidget* parent);

    // Reads the temporary icon. An error means the dialog must not open.
    Status ReadTempIcon();
    // Writes the cursor with the position shown in txtX and txtY as its hotspot.
    Status WriteCursorFile();

    bool drawing = false;
    bool hotspotSet = false;
    bool SaveCancelled = false;

    Surface picIcoSurface{32, 32, White};
    Surface picTestAreaSurface{211, 121, White};
    ImageView* picIco = nullptr;
    ImageView* picTestArea = nullptr;
    QLineEdit* txtX = nullptr;
    QLineEdit* txtY = nullptr;
    QPushButton* cmdOK = nullptr;
    QPushButton* cmdCancel = nullptr;

    // Shows the dialog modally, centred on the screen.
    int exec() override;

  protected:
    void mouseMoveEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

  private:
    void okClicked();
    Dialogs& dialogs_;
    QString cursorPath_;
    QString tempIconPath_;
    Bytes tempIcon_; // as read: the directory and the image block it announces
};

} // namespace tessary
