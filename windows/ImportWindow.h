#pragma once
// The large-picture import window: the whole picture at actual size in a scrolling view,
// a rubber band dragged over it, the "Aspect Ratio" and "Fill" previews of the area and
// "Import", which writes the chosen preview to the document (file mode) or to the
// clipboard picture (paste mode). The caller waits for it with RunLargeImport.
#include "platform/Dialogs.h"
#include "platform/Pixels.h"

#include <QImage>
#include <QPointer>
#include <QWidget>
#include <optional>

class QLabel;
class QGroupBox;
class QPushButton;
class QRadioButton;
class QScrollBar;

namespace tessary {

namespace importing {

// The picture layer: paints only the part of the picture that is exposed, and the
// rubber band over it.
class PictureLayer : public QWidget {
    Q_OBJECT
  public:
    explicit PictureLayer(QWidget* parent);
    void setPicture(const QImage& picture);
    const QImage& picture() const { return picture_; }
    // The band in layer pixels; shown from the first drag on.
    void setBand(const QRectF& band, bool visible);
    const QRectF& band() const { return band_; }
    bool bandVisible() const { return bandVisible_; }

  signals:
    void pressed(QPointF at);
    void moved(QPointF at);
    void released(QPointF at);

  protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

  private:
    QRect bandPixels() const;
    QImage picture_;
    QRectF band_;
    bool bandVisible_ = false;
};

// A 32 x 32 preview shown at actual size in a sunken frame.
class PreviewBox : public QWidget {
    Q_OBJECT
  public:
    explicit PreviewBox(QWidget* parent);
    void setImage(const QImage& image);
    const QImage& image() const { return image_; }
    QSize sizeHint() const override;

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    QImage image_;
};

} // namespace importing

enum class ImportMode { File, Paste };

class ImportWindow : public QWidget {
    Q_OBJECT
  public:
    // File mode: the picture of the file at path, or picture when the caller has read it
    // already; Import gives the chosen preview for the document. Paste mode: picture is the
    // clipboard picture, and Import gives the picture to paste in its place.
    ImportWindow(Dialogs& dialogs, ImportMode mode, const QString& path, Pixels picture,
                 QWidget* parent = nullptr);
    ~ImportWindow() override;

    // False when the picture could not be read (the error has been shown and the window
    // has already finished).
    bool loaded() const { return !layerPicture().isNull(); }
    const QImage& layerPicture() const { return picInner->picture(); }
    bool AreaSelected = false;
    QRect clipArea() const { return clip_; }

    // What Import gave; nothing while the window is open or when it closed without one.
    const std::optional<QImage>& result() const { return result_; }
    bool isFinished() const { return finished_; }

    // The three panes and their controls.
    QWidget* frmScroll = nullptr;
    QWidget* picOuter = nullptr;
    importing::PictureLayer* picInner = nullptr;
    QScrollBar* hbarScroller = nullptr;
    QScrollBar* vbarScroller = nullptr;
    QWidget* frmSelect = nullptr;
    QLabel* lblPrompt = nullptr;
    QGroupBox* grpImport = nullptr;
    QRadioButton* OptRatio = nullptr;
    importing::PreviewBox* picRatio = nullptr;
    QRadioButton* OptFill = nullptr;
    importing::PreviewBox* picFill = nullptr;
    QPushButton* cmdWhole = nullptr; // selects the whole picture
    QPushButton* Command1 = nullptr;
    QLabel* lblNote = nullptr;

  signals:
    // The window has closed, after an import or without one.
    void finished();

  public slots:
    // The picture's full area as the selection, with its previews.
    void selectWholePicture();
    void Command1_Click();

  protected:
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void buildScrollingView();
    void buildOptionStrip();
    void loadPicture(const QString& path, Pixels picture);
    void layoutScrollingView();
    void scrollTo(int left, int top);
    void pictureLayer_MouseDown(QPointF at);
    void pictureLayer_MouseMove(QPointF at);
    void pictureLayer_MouseUp(QPointF at);
    void drawPreviews();
    void finish();

    Dialogs& dialogs_;
    bool pasteMode_;
    std::optional<QImage> result_;
    Pixels clipSource_;
    bool dragging_ = false;
    QPointF press_, current_;
    QRect clip_;
    bool finished_ = false;
    bool placed_ = false;
    int hUnit_ = 1, vUnit_ = 1;
};

// Opens the import window and waits, keeping every window responsive, until it has
// closed; then gives what Import gave, or nothing when it closed without an import. In
// file mode picture may hold the file's picture already read (it saves reading a large
// photo twice); otherwise the file at path is read.
std::optional<QImage> RunLargeImport(Dialogs& dialogs, ImportMode mode, const QString& path,
                                     Pixels picture, QWidget* parent = nullptr);

} // namespace tessary
