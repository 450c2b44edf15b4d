#pragma once
// "Export Icon Set": a whole set of sizes from the editor's image (followed as it is
// edited) or a picture file, each size shown and labelled, written as an .ico, a .cur
// with its hotspot at every size, or a Linux application's hicolor icons. Any size may
// be drawn by hand instead of made. The preview is made away from the window's thread
// once typing pauses, from the source brought down once, and a stale one is dropped; the
// export runs away from it too, with its progress and Cancel.
#include "platform/Dialogs.h"
#include "platform/Pixels.h"
#include "workflows/IconSet.h"

#include <QDialog>
#include <QFutureWatcher>
#include <QImage>
#include <QList>
#include <QMap>
#include <QTimer>
#include <atomic>
#include <functional>
#include <memory>

class QCheckBox;
class QKeyEvent;
class QComboBox;
class QLabel;
class QPushButton;
class QRadioButton;
class QSpinBox;

namespace tessary {

class IconSetPreview;
struct PreviewItem;

class IconSetWindow : public QDialog {
    Q_OBJECT
  public:
    // currentImage: the editor's 32 x 32 image with alpha (transparent where the key is),
    // as it is at the moment of asking.
    IconSetWindow(Dialogs& dialogs, std::function<QImage()> currentImage,
                  QWidget* parent = nullptr);
    ~IconSetWindow() override;

    enum class Target { Icon, Cursor, Hicolor };

    // The size of the picture the set is made from now; empty when a picture file is
    // chosen but cannot be read.
    QSize sourceSize() const;
    bool setPictureFile(const QString& path);
    void useCurrentImage();
    // The sizes asked for; empty when the text names none (sizesProblem says why).
    QList<SetSize> sizes() const;
    QString sizesProblem() const;
    // Uses the picture in path for the side instead of a scaled one; false, the user told
    // why, when it is not side x side.
    bool setDrawnSize(int side, const QString& path);
    // The pictures as the preview shows them, in the order written; the preview's newest
    // only once previewPending() is false.
    QList<QImage> images() const;
    bool previewPending() const;
    // Makes the set and writes it where the user says (a save dialog); false when
    // nothing was written (cancelled or failed; the user told why).
    bool exportSet();

    // Asked before each size of an export is made, on the thread that makes it; false
    // stops the export. Tests set it; the window shows a progress dialog by default.
    std::function<bool(int done, int total)> progress;

    QRadioButton* optCurrent = nullptr;
    QRadioButton* optFile = nullptr;
    QPushButton* cmdChooseFile = nullptr;
    QLabel* lblFile = nullptr;
    QComboBox* cboSizes = nullptr;
    QLabel* lblSizes = nullptr;
    QCheckBox* chkPixelArt = nullptr;
    QComboBox* cboTarget = nullptr;
    QComboBox* cboPng = nullptr;
    QSpinBox* spnHotX = nullptr;
    QSpinBox* spnHotY = nullptr;
    QComboBox* cboDrawnSize = nullptr;
    QPushButton* cmdDrawnFile = nullptr;
    QPushButton* cmdDrawnClear = nullptr;
    QLabel* lblDrawn = nullptr;
    QLabel* lblPreviewState = nullptr;
    IconSetPreview* picPreview = nullptr;
    QPushButton* cmdExport = nullptr;
    QPushButton* cmdClose = nullptr;

  public slots:
    // The editor's image changed: a preview of it follows.
    void currentImageChanged();

  signals:
    // A preview of the newest choices is shown.
    void previewShown();

  protected:
    void showEvent(QShowEvent* event) override;
    // Escape in a field being typed in leaves the window open; elsewhere it closes it.
    void keyPressEvent(QKeyEvent* event) override;

  private:
    struct PreviewResult;
    void buildWidgets();
    void refresh();
    void schedulePreview();
    void startPreview();
    void showPreview(PreviewResult result);
    void refreshDrawn();
    Target target() const;
    PngEntries pngEntries() const;
    std::shared_ptr<const Pixels> sourcePixels() const;
    IconSetRequest request() const;

    Dialogs& dialogs_;
    std::function<QImage()> currentImage_;
    std::shared_ptr<const Pixels> file_;
    QMap<int, Pixels> drawn_;
    QMap<int, QString> drawnNames_;
    CommonDialog pictureDialog_, drawnDialog_, saveDialog_;

    // The preview: made once typing pauses; each newer request makes older work stale,
    // and stale work stops between sizes and is never shown.
    QTimer previewDelay_;
    int generation_ = 0, shownGeneration_ = -1;
    std::shared_ptr<std::atomic<int>> latest_ = std::make_shared<std::atomic<int>>(0);
    std::unique_ptr<QFutureWatcher<PreviewResult>> previewWatcher_;
    // The source brought down once for the preview, and what it was made from.
    std::shared_ptr<const Pixels> workingFrom_, working_;
    int workingSide_ = 0;
    QList<QImage> shown_;
};

} // namespace tessary
