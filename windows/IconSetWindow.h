#pragma once
// "Export Icon Set": a whole set of sizes from the current image or a picture file, shown
// over light, dark and checkered backgrounds side by side, written as a 32-bit .ico, a
// .cur with its hotspot at every size, or a Linux application's hicolor icons.
#include "platform/Dialogs.h"

#include <QDialog>
#include <QImage>
#include <QList>
#include <functional>

class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;
class QRadioButton;
class QSpinBox;

namespace tessary {

class IconSetWindow : public QDialog {
    Q_OBJECT
  public:
    // currentImage: the editor's 32 x 32 image with alpha (transparent where the key is).
    IconSetWindow(Dialogs& dialogs, QImage currentImage, QWidget* parent = nullptr);

    enum class Target { Icon, Cursor, Hicolor };

    // The picture the set is made from now; null when a picture file is chosen but
    // cannot be read.
    QImage source() const;
    bool setPictureFile(const QString& path);
    void useCurrentImage();
    // The sizes asked for; empty when the text names none.
    QList<int> sizes() const;
    // The pictures of the set as the preview shows them, largest first as written.
    QList<QImage> images() const;
    // Makes the set and writes it where the user says (a save dialog); false when
    // nothing was written (cancelled or failed; the user told why).
    bool exportSet();

    // Asked before each size is made; false stops the export (the progress dialog's
    // Cancel). Tests set it; the window shows a progress dialog by default.
    std::function<bool(int done, int total)> progress;

    QRadioButton* optCurrent = nullptr;
    QRadioButton* optFile = nullptr;
    QPushButton* cmdChooseFile = nullptr;
    QLabel* lblFile = nullptr;
    QComboBox* cboSizes = nullptr;
    QCheckBox* chkPixelArt = nullptr;
    QComboBox* cboTarget = nullptr;
    QSpinBox* spnHotX = nullptr;
    QSpinBox* spnHotY = nullptr;
    QLabel* picPreview = nullptr;
    QPushButton* cmdExport = nullptr;
    QPushButton* cmdClose = nullptr;

  private:
    void refresh();
    Target target() const;

    Dialogs& dialogs_;
    QImage current_, file_;
    CommonDialog pictureDialog_, saveDialog_;
};

} // namespace tessary
