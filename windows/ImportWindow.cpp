/*
 * Lets the user cut an area out of a picture too large for a 32 x 32 image and hands back the
 * reduced result. RunLargeImport builds the window and waits in a local event loop; the
 * constructor builds both panes and then loads the picture into clipSource_. A drag on the layer
 * arrives as pressed, moved and released signals and ends in clip_, from which drawPreviews makes
 * the two candidates. Import stores one of them in result_, and finish() ends the wait. So clip_
 * must be set before drawPreviews(), and result_ before finish().
 */
#include "windows/ImportWindow.h"
#include "platform/PixelsQImage.h"

#include "formats/PictureLoader.h"
#include "platform/Color.h"
#include "platform/QtConversions.h"
#include "platform/Surface.h"
#include "workflows/FitPicture.h"
#include "workflows/ImportPreview.h"

#include <QCloseEvent>
#include <QEventLoop>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QScrollBar>
#include <QStyle>
#include <QVBoxLayout>

namespace tessary {

namespace {

// The scrolling pane alone; the constructor adds the option strip's height below it.
constexpr QSize InitialScrollSize(560, 380);

} // namespace

namespace importing {

PictureLayer::PictureLayer(QWidget* parent) : QWidget(parent) {
    // Qt does not erase the background first, so paintEvent has to cover every exposed pixel
    // itself.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setCursor(Qt::CrossCursor);
}

void PictureLayer::setPicture(const QImage& picture) {
    picture_ = picture;
    // The layer is exactly as large as the picture, so a mouse position in the layer is also a
    // picture position and needs no conversion for scrolling.
    resize(picture.size());
    update();
}

QRect PictureLayer::bandPixels() const {
    return importing::clipRect(band_);
}

void PictureLayer::setBand(const QRectF& band, bool visible) {
    // Only the outline's pixels change: repaint the old and the new frame, not the area.
    auto outline = [](const QRect& r) {
        // A band at (10, 10) of 20 x 20 gives an outer square from 9 of size 22 and a hole from 12
        // of size 16, which leaves a ring three pixels wide. For a band of four pixels or less the
        // hole is empty and the whole outer square is repainted.
        const QRect outer = r.adjusted(-1, -1, 1, 1);
        return QRegion(outer) - QRegion(r.adjusted(2, 2, -2, -2));
    };
    QRegion dirty;
    // The old outline has to be collected before band_ changes, because bandPixels() reads band_.
    if (bandVisible_) dirty += outline(bandPixels());
    band_ = band;
    bandVisible_ = visible;
    if (bandVisible_) dirty += outline(bandPixels());
    update(dirty);
}

void PictureLayer::paintEvent(QPaintEvent* event) {
    QPainter painter(this);
    const QRect exposed = event->rect();
    // The key colour lies under the picture and shows wherever the picture is transparent or does
    // not reach.
    painter.fillRect(exposed, toQRgb(TransparentKey));
    // The exposed rectangle serves as target and source alike, since layer and picture share their
    // coordinates.
    painter.drawImage(exposed.topLeft(), picture_, exposed);
    const QRect r = bandPixels();
    if (bandVisible_ && r.width() > 0 && r.height() > 0) {
        painter.setPen(palette().color(QPalette::WindowText));
        painter.setBrush(Qt::NoBrush);
        // A one-pixel pen draws a rectangle one pixel wider and higher than its size. Taking one
        // off keeps a band of 20 pixels from 10 on the pixels 10 to 29.
        painter.drawRect(r.adjusted(0, 0, -1, -1));
    }
}

void PictureLayer::mousePressEvent(QMouseEvent* event) {
    emit pressed(event->position());
}
// Mouse tracking is off for this widget, so moves arrive only while a button is held.
void PictureLayer::mouseMoveEvent(QMouseEvent* event) {
    emit moved(event->position());
}
void PictureLayer::mouseReleaseEvent(QMouseEvent* event) {
    emit released(event->position());
}

PreviewBox::PreviewBox(QWidget* parent) : QWidget(parent) {
    setFixedSize(sizeHint());
    // A blank 32 x 32 picture stands here until the first selection is drawn.
    image_ = filledImage(QSize(32, 32), TransparentKey);
}

QSize PreviewBox::sizeHint() const {
    // 32 pixels of picture and a 2-pixel margin on each side, matching the (2, 2) offset in
    // paintEvent.
    return QSize(36, 36);
}

void PreviewBox::setImage(const QImage& image) {
    image_ = image;
    update();
}

void PreviewBox::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    // A sunken frame around the picture at actual size.
    painter.setPen(palette().color(QPalette::Dark));
    // Dark top and left edges with light bottom and right ones look sunken. The light lines start
    // at 1, which leaves the two shared corners dark.
    painter.drawLine(0, 0, width() - 1, 0);
    painter.drawLine(0, 0, 0, height() - 1);
    painter.setPen(palette().color(QPalette::Light));
    painter.drawLine(1, height() - 1, width() - 1, height() - 1);
    painter.drawLine(width() - 1, 1, width() - 1, height() - 1);
    painter.drawImage(2, 2, image_);
}

} // namespace importing

ImportWindow::ImportWindow(Dialogs& dialogs, ImportMode mode, const QString& path, Pixels picture,
                           QWidget* parent)
    : QWidget(parent, Qt::Window), dialogs_(dialogs), pasteMode_(mode == ImportMode::Paste) {
    setObjectName(QStringLiteral("MDIForm1"));
    // Over the window it was opened from, which waits for it: that window cannot come up
    // over it, not even with a message this window shows.
    if (parent) setWindowModality(Qt::WindowModal);
    setWindowTitle(QStringLiteral("Click and Drag to Select area to import."));
    QPalette grey = palette();
    grey.setColor(QPalette::Window, QColor(192, 192, 192));
    setPalette(grey);
    setAutoFillBackground(true);

    buildScrollingView();
    buildOptionStrip();
    // The strip must be built by now, because its size hint decides the window's height.
    resize(InitialScrollSize.width(), InitialScrollSize.height() + frmSelect->sizeHint().height());
    // Comes last because it uses both panes and may finish the window at once. In that case
    // finished() is emitted before a caller can connect to it, so callers have to ask
    // isFinished().
    loadPicture(path, std::move(picture));
}

ImportWindow::~ImportWindow() = default;

void ImportWindow::buildScrollingView() {
    frmScroll = new QWidget(this);
    frmScroll->setObjectName("frmScroll");
    picOuter = new QWidget(frmScroll);
    picOuter->setObjectName("picOuter");
    picInner = new importing::PictureLayer(picOuter);
    picInner->setObjectName("picInner");
    hbarScroller = new QScrollBar(Qt::Horizontal, frmScroll);
    hbarScroller->setObjectName("hbarScroller");
    vbarScroller = new QScrollBar(Qt::Vertical, frmScroll);
    vbarScroller->setObjectName("vbarScroller");
    hbarScroller->hide();
    vbarScroller->hide();
    // frmScroll is a plain widget, so its resizes are caught in eventFilter, which lays the view
    // out again.
    frmScroll->installEventFilter(this);

    // Qt's bars run upwards from 0; ours run from 0 down to a negative end, so the
    // picture's position is the negated value, in units of the bar's step.
    connect(hbarScroller, &QScrollBar::valueChanged, this,
            [this](int v) { scrollTo(-v * hUnit_, picInner->y()); });
    // Each bar changes one axis and passes on the picture's present position for the other. The
    // unit is read when the bar moves, so a later layout's unit applies: value 10 with unit 4 puts
    // the picture at -40.
    connect(vbarScroller, &QScrollBar::valueChanged, this,
            [this](int v) { scrollTo(picInner->x(), -v * vUnit_); });
    connect(picInner, &importing::PictureLayer::pressed, this,
            &ImportWindow::pictureLayer_MouseDown);
    connect(picInner, &importing::PictureLayer::moved, this, &ImportWindow::pictureLayer_MouseMove);
    connect(picInner, &importing::PictureLayer::released, this,
            &ImportWindow::pictureLayer_MouseUp);
}

void ImportWindow::buildOptionStrip() {
    frmSelect = new QWidget(this);
    frmSelect->setObjectName("frmSelect");
    lblPrompt = new QLabel(
        QStringLiteral(
            "Image is larger than 32X32 pixels. Click and Drag to Select area to import."),
        frmSelect);
    grpImport = new QGroupBox(QStringLiteral("Check Image to Import"), frmSelect);
    // Both radio buttons have grpImport as parent, which makes them exclusive; Command1_Click
    // therefore needs to ask OptRatio alone.
    OptRatio = new QRadioButton(QStringLiteral("Aspect Ratio"), grpImport);
    OptRatio->setObjectName("OptRatio");
    OptRatio->setChecked(true);
    picRatio = new importing::PreviewBox(grpImport);
    picRatio->setObjectName("picRatio");
    OptFill = new QRadioButton(QStringLiteral("Fill"), grpImport);
    OptFill->setObjectName("OptFill");
    picFill = new importing::PreviewBox(grpImport);
    picFill->setObjectName("picFill");
    cmdWhole = new QPushButton(tr("Whole picture"), grpImport);
    cmdWhole->setObjectName("cmdWhole");
    Command1 = new QPushButton(QStringLiteral("Import"), grpImport);
    Command1->setObjectName("Command1");
    lblNote = new QLabel(QStringLiteral("Color RGB(197,197,197) will be imported as transparent."),
                         frmSelect);

    auto* options = new QHBoxLayout(grpImport);
    options->addWidget(OptRatio);
    options->addWidget(picRatio);
    options->addSpacing(24);
    options->addWidget(OptFill);
    options->addWidget(picFill);
    options->addStretch(1);
    options->addWidget(cmdWhole);
    options->addWidget(Command1);
    auto* strip = new QVBoxLayout(frmSelect);
    strip->setContentsMargins(8, 6, 8, 6);
    strip->addWidget(lblPrompt);
    strip->addWidget(grpImport);
    strip->addWidget(lblNote);

    connect(cmdWhole, &QPushButton::clicked, this, &ImportWindow::selectWholePicture);
    connect(Command1, &QPushButton::clicked, this, &ImportWindow::Command1_Click);
}

void ImportWindow::loadPicture(const QString& path, Pixels picture) {
    // The path is read in file mode when the caller passed no picture. In paste mode a null
    // picture falls through to the check below and ends the window without a message.
    if (!pasteMode_ && picture.isNull()) {
        Result<Pixels> read = LoadPicture(path.toStdString());
        if (!read) {
            dialogs_.message(toQString(read.error().message()), ProgramTitle, Buttons::OK);
            finish();
            return;
        }
        picture = std::move(*read);
    }
    if (picture.isNull()) {
        finish();
        return;
    }
    // Converted once per opening; every preview after this reads it in place.
    clipSource_ = plainBitmap(std::move(picture));
    picInner->setPicture(toQImage(clipSource_));
    const QSize strip = frmSelect->sizeHint();
    frmScroll->setGeometry(0, 0, width(), std::max(0, height() - strip.height()));
    // Called directly because Qt holds back the resize event of a widget that is not shown yet,
    // and an unchanged size sends none.
    layoutScrollingView();
}

void ImportWindow::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // The option strip keeps its height at the bottom; the scrolling view takes the rest.
    const int stripHeight = frmSelect->sizeHint().height();
    // A window lower than the strip gives the view height 0, not a negative one. Changing this
    // size leads through eventFilter to layoutScrollingView.
    frmScroll->setGeometry(0, 0, width(), std::max(0, height() - stripHeight));
    frmSelect->setGeometry(0, frmScroll->height(), frmScroll->width(), stripHeight);
}

bool ImportWindow::eventFilter(QObject* watched, QEvent* event) {
    if (watched == frmScroll && event->type() == QEvent::Resize) layoutScrollingView();
    return QWidget::eventFilter(watched, event);
}

void ImportWindow::layoutScrollingView() {
    if (!picInner) return;
    const int extent = style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, hbarScroller);
    const QSize picture = picInner->size();
    // Decides from pane, picture and bar thickness which bars are needed, where they go and how
    // many pixels one bar step stands for.
    const auto l = importing::layoutScroll(frmScroll->size(), picture, QSize(0, 0), extent, extent);
    picOuter->setGeometry(l.viewport);
    hUnit_ = l.hRange.unit;
    vUnit_ = l.vRange.unit;

    auto setBar = [](QScrollBar* bar, bool shown, const QRect& where,
                     const importing::BarRange& r) {
        // Changing the range can change the value, and valueChanged would move the picture through
        // scrollTo before its new position has been worked out.
        const QSignalBlocker quiet(bar);
        // The layout gives the end as a negative number: an r.max of -60 becomes a bar from 0 to
        // 60.
        bar->setRange(0, std::max(0, -r.max));
        bar->setPageStep(std::max(1, r.largeStep));
        bar->setSingleStep(std::max(1, r.smallStep));
        bar->setGeometry(where);
        bar->setVisible(shown);
    };
    setBar(hbarScroller, l.horizontal, l.horizontalBar, l.hRange);
    setBar(vbarScroller, l.vertical, l.verticalBar, l.vRange);

    // Without bars the picture sits by the opening rule; with them it stays where it was
    // scrolled to, held inside the new range.
    const QPoint rest = importing::placePicture(l.viewport.size(), picture);
    // With its own bar an axis keeps the scrolled position. With only the other bar it starts at
    // 0, and with neither it takes the resting place.
    int left = l.horizontal ? picInner->x() : (l.vertical ? 0 : rest.x());
    int top = l.vertical ? picInner->y() : (l.horizontal ? 0 : rest.y());
    // The first layout has no earlier position to keep, so the resting place applies even when
    // there are bars.
    if (!placed_) {
        left = rest.x();
        top = rest.y();
        placed_ = true;
    }
    if (l.horizontal) {
        // A picture 800 wide in a viewport of 500 may lie between -300 and 0. The inner min keeps
        // the lower bound from passing 0, which std::clamp requires.
        left = std::clamp(left, std::min(0, l.viewport.width() - picture.width()), 0);
        const QSignalBlocker quiet(hbarScroller);
        // The division drops the remainder: left -45 with unit 4 gives value 11. As the signal is
        // blocked, the picture stays at -45 and does not jump to -44.
        hbarScroller->setValue(-left / hUnit_);
    }
    if (l.vertical) {
        top = std::clamp(top, std::min(0, l.viewport.height() - picture.height()), 0);
        const QSignalBlocker quiet(vbarScroller);
        vbarScroller->setValue(-top / vUnit_);
    }
    picInner->move(left, top);
}

void ImportWindow::scrollTo(int left, int top) {
    // A bar whose step covers several pixels may point past the picture's end.
    left = std::max(left, std::min(0, picOuter->width() - picInner->width()));
    // With a viewport 380 high and a picture of 1000 the limit is -620, so a bar value of 156 at
    // unit 4, which is -624, is held there.
    top = std::max(top, std::min(0, picOuter->height() - picInner->height()));
    picInner->move(left, top);
}

void ImportWindow::pictureLayer_MouseDown(QPointF at) {
    dragging_ = true;
    press_ = current_ = importing::clampToLayer(at, picInner->size());
    // The band shrinks to nothing but stays at its corner, so a release without a move does not
    // count the former band as a new selection. clip_ and the previews are left alone here.
    picInner->setBand(QRectF(picInner->band().topLeft(), QSizeF(0, 0)), picInner->bandVisible());
}

void ImportWindow::pictureLayer_MouseMove(QPointF at) {
    current_ = importing::clampToLayer(at, picInner->size());
    if (dragging_) picInner->setBand(importing::bandRect(press_, current_), true);
}

// The release position is not used; the band set by the last move is what counts.
void ImportWindow::pictureLayer_MouseUp(QPointF) {
    dragging_ = false;
    const QRect clip = importing::clipRect(picInner->band());
    if (!importing::isSelection(clip)) return; // a click, or a sliver: the earlier selection stays
    clip_ = clip;
    drawPreviews();
    AreaSelected = true;
}

void ImportWindow::selectWholePicture() {
    // As a drag from one corner of the picture to the other would.
    const QRectF whole(QPointF(0, 0), QSizeF(picInner->size()));
    picInner->setBand(whole, true);
    // clip_ goes through the same clipRect as a dragged band, so both ways of selecting round
    // alike.
    clip_ = importing::clipRect(whole);
    drawPreviews();
    AreaSelected = true;
}

// Works from clipSource_ and clip_, not from what the layer shows, so neither the band nor the
// scroll position affects the previews.
void ImportWindow::drawPreviews() {
    picRatio->setImage(toQImage(pasteMode_ ? importing::ratioPreviewPasteMode(clipSource_, clip_)
                                           : importing::ratioPreviewFileMode(clipSource_, clip_)));
    picFill->setImage(toQImage(importing::fillPreview(clipSource_, clip_)));
}

void ImportWindow::Command1_Click() {
    if (!AreaSelected) {
        dialogs_.message(QStringLiteral("Select an Area to Import."), ProgramTitle, Buttons::OK);
        return;
    }
    frmSelect->setCursor(Qt::WaitCursor);
    const bool ratio = OptRatio->isChecked();
    // File mode hands over the chosen preview unchanged. Paste mode sends the ratio preview
    // through pastePicture first, while the fill preview is again copied as it is.
    if (!pasteMode_)
        result_ = (ratio ? picRatio->image() : picFill->image()).copy();
    else if (ratio)
        result_ = toQImage(importing::pastePicture(toPixels(picRatio->image())));
    else
        result_ = picFill->image().copy();
    frmSelect->unsetCursor();
    finish();
}

void ImportWindow::finish() {
    if (finished_) return;
    // Set before the signal and close(), because close() comes back here through closeEvent and
    // must find the work done; finished() is thus emitted once.
    finished_ = true;
    emit finished();
    close();
}

void ImportWindow::closeEvent(QCloseEvent* event) {
    // The close box ends the import without writing anything.
    finish();
    event->accept();
}

std::optional<QImage> RunLargeImport(Dialogs& dialogs, ImportMode mode, const QString& path,
                                     Pixels picture, QWidget* parent) {
    auto window = std::make_unique<ImportWindow>(dialogs, mode, path, std::move(picture), parent);
    // A window that failed to load has already sent its signal, and waiting for another would not
    // end.
    if (!window->isFinished()) {
        QEventLoop wait;
        QObject::connect(window.get(), &ImportWindow::finished, &wait, &QEventLoop::quit);
        const QRect screen = window->screen()->availableGeometry();
        const QRect around = parent && parent->isVisible() ? parent->frameGeometry() : screen;
        // Centred over its opener, but never past the screen's edges (a main window near a
        // corner); a window larger than the screen keeps its top left corner on it. The frame
        // is known once the window is shown: it is placed again if the frame reaches past.
        auto place = [&](QSize size) {
            QRect placed(QPoint(0, 0), size);
            placed.moveCenter(around.center());
            // QRect::right() is the last pixel inside, hence the + 1. On a screen 1920 wide, a
            // window of 700 centred on 1800 would start near 1450 and is moved back to 1220. The
            // outer max comes last, so the left edge wins when the window is too wide.
            placed.moveLeft(std::max(screen.left(),
                                     std::min(placed.left(), screen.right() + 1 - size.width())));
            placed.moveTop(std::max(screen.top(),
                                    std::min(placed.top(), screen.bottom() + 1 - size.height())));
            window->move(placed.topLeft());
        };
        place(window->size());
        window->show();
        if (!screen.contains(window->frameGeometry())) place(window->frameGeometry().size());
        // Asked again because quit() has no effect on a loop that is not running yet: a window
        // finished during show() would leave exec() waiting.
        if (!window->isFinished()) wait.exec();
    }
    // The result is copied out before the unique_ptr destroys the window that holds it.
    return window->result();
}

} // namespace tessary
