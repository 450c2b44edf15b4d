// The edit cycle, the tools' state and the enlarged view's pointer handlers. The handlers
// test the tool flags in a fixed order, which is the behaviour: the first matching step
// of a press ends it, and several flags can be up at once. Every tool draws into the image
// of the page shown (the design's 32 x 32 image, or a page of any size, in the same view
// units of 10 a cell); only pixel paint also fills the touched cell of the view directly, so
// a stroke needs no rebuild until its release.
#include "editing/Editor.h"

#include "editing/ImageEdit.h"
#include "editing/Paste.h"
#include "editing/Selection.h"
#include "editing/ViewGeometry.h"

#include <QEventLoop>
#include <algorithm>
#include <cmath>

namespace tessary {

namespace {
int viewPixel(double v) {
    return int(std::floor(v));
}
} // namespace

QString positionReadout(double x, double y) {
    return QStringLiteral("Mouse (X,Y) is %1,%2")
        .arg(int(std::floor(x / CellSize)) + 1)
        .arg(int(std::floor(y / CellSize)) + 1);
}

QString colorReadout(ColorRef v) {
    // C-style division truncates toward zero and the remainder takes the sign of v, so
    // -1 reads as R -1 G 0 B 0.
    const int red = v % 256, green = (v / 256) % 256, blue = v / 65536;
    return QStringLiteral("R %1 G %2 B %3   -   %4").arg(red).arg(green).arg(blue).arg(v);
}

Editor::Editor(Dialogs& dialogs, Clipboard& clipboard, EditorListener& listener)
    : dialogs_(dialogs), clipboard_(clipboard), listener_(listener) {}

Editor::~Editor() = default;

void Editor::setLeftColor(ColorRef colour) {
    leftColor_ = colour;
    listener_.coloursChanged(leftColor_, rightColor_);
}

void Editor::setRightColor(ColorRef colour) {
    rightColor_ = colour;
    listener_.coloursChanged(leftColor_, rightColor_);
}

// ---- the views ----

void Editor::CommitImage() {
    doc_.commit();
}

void Editor::rebuildExpandedView() {
    Surface& surface = view_.surface;
    // The scheme carries over: the probe reads the grid line the last call drew.
    const bool light = surface.pixel(0, 0) == LightGrid;
    paintEnlarged(surface.image(), doc_.image.image(), light ? LightGrid : StandardGrid);
    frameColour_ = light ? White : Black;
    listener_.viewRebuilt(frameColour_);
}

void Editor::showImage() {
    rebuildExpandedView();
    refresh();
}

void Editor::clearToNewImage() {
    dropPages();
    doc_.image.setEmptyPicture();
    view_.surface.setEmptyPicture();
    view_.surface.clear();
    rebuildExpandedView();
    doc_.image.setBackground(TransparentKey);
    view_.surface.setBackground(TransparentKey);
    drawGrid();
}

void Editor::drawGrid() {
    Surface& surface = view_.surface;
    const int width = surface.width(), height = surface.height();
    for (int y = 0; y <= height - 1; y += CellSize)
        surface.line({0, y}, {width, y}, StandardGrid);
    for (int x = 0; x <= width - 1; x += CellSize)
        surface.line({x, 0}, {x, height}, StandardGrid);
}

// ---- the pages ----

void Editor::takePageSize(QSize size, const QImage& picture) {
    // The grid keeps its scheme, read from the view before it is resized.
    const bool light = view_.surface.pixel(0, 0) == LightGrid;
    doc_.image.resize(size.width(), size.height());
    doc_.setPicture(picture);
    view_.surface.resize(CellSize * size.width() + 1, CellSize * size.height() + 1);
    view_.surface.setEmptyPicture();
    paintEnlarged(view_.surface.image(), doc_.image.image(), light ? LightGrid : StandardGrid);
}

void Editor::setPages(std::vector<DocumentPage> pages, int shown) {
    if (pages.empty()) return dropPages();
    doc_.pages = std::move(pages);
    doc_.shownPage = std::clamp(shown, 0, int(doc_.pages.size()) - 1);
    const DocumentPage& page = doc_.pages[std::size_t(doc_.shownPage)];
    takePageSize(page.size, page.image);
    QList<QImage> bases;
    for (const DocumentPage& p : doc_.pages)
        bases << p.image;
    history_.startPages(bases);
    listener_.historyChanged(history_.canUndo(), history_.canRedo());
    listener_.pagesChanged();
    showImage();
}

void Editor::dropPages() {
    const bool hadPages = !doc_.pages.empty();
    const QImage shown = doc_.image.picture();
    doc_.pages.clear();
    doc_.shownPage = 0;
    if (doc_.image.size() != QSize(IconSize, IconSize)) {
        QImage picture(IconSize, IconSize, QImage::Format_RGB32);
        picture.fill(toQRgb(TransparentKey));
        copyImage(picture, QPoint(0, 0), shown);
        takePageSize(QSize(IconSize, IconSize), picture);
    }
    if (hadPages) listener_.pagesChanged();
}

void Editor::showPage(int page) {
    if (doc_.pages.empty() || page < 0 || page >= int(doc_.pages.size()) || page == doc_.shownPage)
        return;
    CommitImage();
    doc_.pages[std::size_t(doc_.shownPage)].image = doc_.image.picture();
    doc_.shownPage = page;
    const DocumentPage& next = doc_.pages[std::size_t(page)];
    takePageSize(next.size, next.image);
    listener_.pagesChanged();
    // The tool stays chosen; what it was doing on the other page ends.
    chooseTool(chosenTool_);
    showImage();
}

void Editor::putPage(int index, bool insert, DocumentPage page) {
    if (doc_.pages.empty() || index < 0 || index > int(doc_.pages.size()) ||
        (!insert && index == int(doc_.pages.size())))
        return;
    CommitImage();
    doc_.pages[std::size_t(doc_.shownPage)].image = doc_.image.picture();
    const auto at = doc_.pages.begin() + index;
    if (insert)
        doc_.pages.insert(at, std::move(page));
    else
        *at = std::move(page);
    // Shown afresh: the page index may be the one shown before.
    doc_.shownPage = index;
    const DocumentPage& shown = doc_.pages[std::size_t(index)];
    takePageSize(shown.size, shown.image);
    restartPagesHistory();
}

void Editor::removePage(int index) {
    if (doc_.pages.size() < 2 || index < 0 || index >= int(doc_.pages.size())) return;
    CommitImage();
    doc_.pages[std::size_t(doc_.shownPage)].image = doc_.image.picture();
    doc_.pages.erase(doc_.pages.begin() + index);
    doc_.shownPage = std::min(index, int(doc_.pages.size()) - 1);
    const DocumentPage& shown = doc_.pages[std::size_t(doc_.shownPage)];
    takePageSize(shown.size, shown.image);
    restartPagesHistory();
}

void Editor::restartPagesHistory() {
    QList<QImage> bases;
    for (const DocumentPage& p : doc_.pages)
        bases << p.image;
    history_.startPages(bases);
    history_.forgetSaved();
    doc_.ImageModified = true;
    listener_.historyChanged(history_.canUndo(), history_.canRedo());
    listener_.pagesChanged();
    chooseTool(chosenTool_);
    showImage();
}

void Editor::replacePageImages(const std::vector<QImage>& images) {
    if (images.size() != doc_.pages.size()) return;
    for (std::size_t i = 0; i < images.size(); ++i)
        doc_.pages[i].image = images[i];
    doc_.setPicture(images[std::size_t(doc_.shownPage)]);
    showImage();
}

int Editor::neighbourPage(int step) const {
    const auto area = [](QSize s) { return std::int64_t(s.width()) * s.height(); };
    int best = doc_.shownPage;
    if (doc_.pages.empty()) return best;
    const std::int64_t now = area(doc_.pages[std::size_t(best)].size);
    std::int64_t bestArea = -1;
    for (int i = 0; i < int(doc_.pages.size()); ++i) {
        const std::int64_t a = area(doc_.pages[std::size_t(i)].size);
        // The nearest size beyond the shown one in that direction; among pages of one size,
        // the first in the file.
        if (step > 0 ? a <= now : a >= now) continue;
        if (bestArea < 0 || (step > 0 ? a < bestArea : a > bestArea)) {
            best = i;
            bestArea = a;
        }
    }
    return best;
}

void Editor::refresh() {
    listener_.refreshWindow();
}

void Editor::finishEdit(Snapshot snapshot) {
    // A page that keeps a colour table shows what its file will store.
    snapToTable(doc_.image.image(), doc_.shownColourTable());
    CommitImage();
    if (snapshot == Snapshot::Record) RecordUndoState();
    rebuildExpandedView();
    refresh();
}

// ---- the history ----

void Editor::ClearHistory() {
    history_.clear();
    listener_.historyChanged(false, false);
}

void Editor::StartEmpty() {
    doc_.image.setBackground(TransparentKey);
    view_.surface.setBackground(TransparentKey);
    drawGrid();
    doc_.image.setEmptyPicture();
    rebuildExpandedView();
    refresh();
    RecordUndoState();
}

void Editor::setPath(const QString& path) {
    doc_.path = path;
    listener_.pathChanged(path);
}

void Editor::RecordUndoState() {
    CommitImage();
    history_.record(doc_.image.picture(), doc_.shownPage);
    listener_.historyChanged(history_.canUndo(), history_.canRedo());
}

void Editor::markSaved() {
    doc_.ImageModified = false;
    for (int page = 0; page < pageCount(); ++page)
        history_.markSaved(doc_.pageImage(page), page);
}

bool Editor::matchesSavedFile() const {
    for (int page = 0; page < pageCount(); ++page)
        if (!history_.isSaved(doc_.pageImage(page), page)) return false;
    return true;
}

void Editor::UndoStep() {
    if (auto step = history_.undoStep()) {
        // The edit undone may be on another page: that page is shown.
        showPage(step->page);
        ImageEdit edit(*this, Snapshot::None, ImageEdit::Marks::LeftAsIs);
        doc_.setPicture(step->image);
        // Back at the images the file holds the document is unchanged; anywhere else it is
        // changed.
        doc_.ImageModified = !matchesSavedFile();
    }
    listener_.historyChanged(history_.canUndo(), history_.canRedo());
}

void Editor::RedoStep() {
    if (auto step = history_.redoStep()) {
        showPage(step->page);
        ImageEdit edit(*this, Snapshot::None, ImageEdit::Marks::LeftAsIs);
        doc_.setPicture(step->image);
        // Back at the images the file holds the document is unchanged; anywhere else it is
        // changed.
        doc_.ImageModified = !matchesSavedFile();
    }
    listener_.historyChanged(history_.canUndo(), history_.canRedo());
}

// ---- the tools ----

void Editor::ResetToolState() {
    tools_.FloatingSelection = tools_.EraserMode = tools_.RectMode = tools_.LineMode = false;
    tools_.FloodMode = tools_.FilledRectMode = tools_.EllipseMode = tools_.FilledEllipseMode =
        false;
    tools_.PixelPaintMode = tools_.TextMode = tools_.RegionMode = false;
    listener_.selectionBlink(false);
    view_.shRect.visible = false;
    view_.picMove = {};
    tools_.RegionDragging = tools_.SelectionDragging = tools_.RegionArmed = false;
    listener_.toolStateReset();
    // The view is drawn again from the image, with no committed copy of itself: only a
    // selection or a pasted block needs one, and takes it (on a page of 256 the view is
    // 2561 x 2561, 26 MB a copy, and a kept copy would be copied again by the next edit).
    view_.surface.forgetPicture();
    rebuildExpandedView();
    refresh();
}

void Editor::setPointer(ViewPointer pointer) {
    if (pointerKnown_ && pointer_ == pointer) return;
    pointer_ = pointer;
    pointerKnown_ = true;
    listener_.pointerChanged(pointer);
}

void Editor::chooseTool(ToolButton button) {
    ResetToolState();
    auto shape = [this](bool oval, bool filled) {
        view_.Shape1.oval = oval;
        view_.Shape1.filled = filled;
        fillStylePicReal_ = fillStylePicContainer_ =
            filled ? FillStyle::Solid : FillStyle::Transparent;
    };
    ViewPointer pointer = ViewPointer::Pencil;
    switch (button) {
    case ToolButton::Paint:
        tools_.PixelPaintMode = true;
        break;
    case ToolButton::Erase:
        tools_.EraserMode = tools_.PixelPaintMode = true;
        pointer = ViewPointer::Eraser;
        break;
    case ToolButton::Line:
        tools_.LineMode = true;
        break;
    case ToolButton::Flood:
        tools_.FloodMode = true;
        pointer = ViewPointer::Flood;
        break;
    case ToolButton::Ellipse:
        tools_.EllipseMode = true;
        shape(true, false);
        break;
    case ToolButton::FilledEllipse:
        tools_.FilledEllipseMode = true;
        shape(true, true);
        break;
    case ToolButton::Box:
        tools_.RectMode = true;
        shape(false, false);
        break;
    case ToolButton::FilledBox:
        tools_.FilledRectMode = true;
        shape(false, true);
        break;
    case ToolButton::Text:
        tools_.TextMode = true;
        pointer = ViewPointer::Text;
        break;
    case ToolButton::Region:
        tools_.RegionMode = tools_.RegionArmed = true;
        tools_.SelectionDragging = false;
        listener_.selectionBlink(true);
        break;
    }
    setPointer(pointer);
    chosenTool_ = button;
    listener_.toolChosen(button);
}

void Editor::armColorPick() {
    tools_.PickColorMode = true;
    setPointer(ViewPointer::ColorPicker);
}

void Editor::blinkSelectionFrame() {
    view_.shRect.dotted = !view_.shRect.dotted;
    listener_.viewChanged(QRect());
}

// ---- the pointer handlers ----

void Editor::MouseDown(int button, int, double x, double y) {
    // While a paste waits for the import window, the view takes no presses.
    if (region_.pasteWaitsForImport) return;
    // The completed selection lies over the view and takes the presses on it.
    if (onSelection(*this, {x, y})) {
        SelectionPress(*this, button, {x, y});
        return;
    }
    if (tools_.FloatingSelection) {
        GrabBlock(*this, x, y);
        return;
    }
    if (tools_.RegionMode && tools_.RegionArmed) {
        RubberBandStart(*this, x, y);
        return;
    }
    if (tools_.PickColorMode) {
        const ColorRef colour = view_.surface.pixel(viewPixel(x), viewPixel(y));
        if (button == 1)
            setLeftColor(colour);
        else
            setRightColor(colour);
        setPointer(ViewPointer::Pencil);
        tools_.EraserMode = false;
        tools_.PickColorMode = false;
        return;
    }
    if (tools_.TextMode) PlaceText(*this, button, x, y);
    if (tools_.FloodMode) floodFill(button, x, y);
    if (tools_.LineMode) {
        drag_.LineDragging = true;
        drag_.DragStartX = x;
        drag_.DragStartY = y;
    } else if (tools_.RectMode || tools_.FilledRectMode) {
        drag_.RectDragging = true;
        drag_.DragStartX = x;
        drag_.DragStartY = y;
    } else if (tools_.EllipseMode || tools_.FilledEllipseMode) {
        drag_.EllipseDragging = true;
        drag_.DragStartX = x;
        drag_.DragStartY = y;
    } else if (tools_.PickTransparentMode) {
        captureTransparentPick(x, y);
    } else if (tools_.PixelPaintMode) {
        drag_.PaintButtonDown = true;
        // The press paints the cell under it, as the first step of the stroke.
        pixelPaintStep(button, x, y);
    }
}

void Editor::MouseMove(int button, int, double x, double y) {
    listener_.readoutsChanged(positionReadout(x, y),
                              view_.surface.pixel(viewPixel(x), viewPixel(y)));

    const QRect frame = view_.shRect.bounds;
    const bool overBlock = tools_.FloatingSelection && x > frame.left() &&
                           x < frame.left() + frame.width() && y > frame.top() &&
                           y < frame.top() + frame.height();
    setPointer(overBlock ? ViewPointer::Hand : ViewPointer::Pencil);

    if (tools_.SelectionDragging) {
        DragBlock(*this, x, y);
        return;
    }
    if (tools_.RegionMode) {
        RubberBandStep(*this, x, y);
        return;
    }
    if (tools_.PickColorMode || tools_.FloodMode) return;
    const QColor colour(toQRgb(colourFor(button)));
    if (drag_.LineDragging) {
        LineOverlay& line = view_.Line2;
        line.from = {drag_.DragStartX, drag_.DragStartY};
        line.to = {x, y};
        line.colour = colour;
        line.visible = true;
        listener_.viewChanged(QRect());
        return;
    }
    ShapeOverlay& shape = view_.Shape1;
    if ((tools_.RectMode || tools_.FilledRectMode) && drag_.RectDragging) {
        const double left = x > drag_.DragStartX ? drag_.DragStartX : x;
        const double top = y > drag_.DragStartY ? drag_.DragStartY : y;
        shape.bounds =
            QRectF(left, top, std::abs(x - drag_.DragStartX), std::abs(y - drag_.DragStartY));
        shape.colour = colour;
        shape.visible = true;
        listener_.viewChanged(QRect());
        return;
    }
    if ((tools_.EllipseMode || tools_.FilledEllipseMode) && drag_.EllipseDragging) {
        const double w = std::abs(x - drag_.DragStartX), h = std::abs(y - drag_.DragStartY);
        shape.bounds = QRectF(drag_.DragStartX - w / 2, drag_.DragStartY - h / 2, w, h);
        shape.colour = colour;
        shape.visible = true;
        listener_.viewChanged(QRect());
        return;
    }
    if (!tools_.PickTransparentMode && tools_.PixelPaintMode && drag_.PaintButtonDown)
        pixelPaintStep(button, x, y);
}

void Editor::MouseUp(int button, int, double x, double y) {
    if (tools_.PickColorMode || tools_.FloodMode) return;
    if (tools_.SelectionDragging) {
        CommitBlock(*this);
        return;
    }
    if (tools_.RegionMode) {
        RegionRelease(*this);
        return;
    }
    if (tools_.LineMode)
        lineRelease(button, x, y);
    else if (tools_.RectMode || tools_.FilledRectMode)
        rectRelease(button, x, y);
    else if (tools_.EllipseMode || tools_.FilledEllipseMode)
        ellipseRelease(button, x, y);
    else if (tools_.PixelPaintMode) {
        drag_.PaintButtonDown = false;
        // One snapshot for the stroke, and none for a stroke that changed no pixel (a
        // click on a grid line, a cell painted in the colour it had).
        CommitImage();
        if (history_.latestOf(doc_.shownPage) !=
            doc_.image.picture().convertToFormat(QImage::Format_RGB32))
            RecordUndoState();
    }
}

void Editor::pixelPaintStep(int button, double x, double y) {
    doc_.ImageModified = true;
    const ColorRef colour = tools_.EraserMode
                                ? TransparentKey
                                : nearestTableColour(doc_.shownColourTable(), colourFor(button));
    // Strictly inside a cell: a point on a grid line or outside the cells paints nothing.
    const double col = std::floor(x / CellSize), row = std::floor(y / CellSize);
    if (col < 0 || col > doc_.pageWidth() - 1 || row < 0 || row > doc_.pageHeight() - 1) return;
    if (!(x > CellSize * col && x < CellSize * col + CellSize && y > CellSize * row &&
          y < CellSize * row + CellSize))
        return;
    const int c = int(col), r = int(row);
    const QPoint interiorTopLeft(CellSize * c + 1, CellSize * r + 1);
    view_.surface.filledBox(interiorTopLeft, interiorTopLeft + QPoint(8, 8), colour);
    doc_.image.setPixel(c, r, colour);
    listener_.viewChanged(QRect(interiorTopLeft, QSize(9, 9)));
    listener_.imageChanged(QRect(c, r, 1, 1));
}

void Editor::lineRelease(int button, double x, double y) {
    const ColorRef colour = colourFor(button);
    const bool drawn = drag_.LineDragging;
    ImageEdit edit(*this, drawn ? Snapshot::Record : Snapshot::None);
    if (drawn) {
        const QPoint end(CellOf(x), CellOf(y));
        doc_.image.line({CellOf(drag_.DragStartX), CellOf(drag_.DragStartY)}, end, colour);
        doc_.image.setPixel(end.x(), end.y(), colour);
    }
    drag_.LineDragging = false;
    view_.Line2.visible = false;
}

void Editor::rectRelease(int button, double x, double y) {
    const ColorRef colour = colourFor(button);
    const bool drawn = drag_.RectDragging;
    ImageEdit edit(*this, drawn ? Snapshot::Record : Snapshot::None);
    if (drawn) {
        const QPoint a(CellOf(drag_.DragStartX), CellOf(drag_.DragStartY)), b(CellOf(x), CellOf(y));
        if (tools_.RectMode)
            doc_.image.box(a, b, colour);
        else
            doc_.image.filledBox(a, b, colour);
    }
    view_.Shape1.visible = false;
    drag_.RectDragging = false;
}

void Editor::ellipseRelease(int button, double x, double y) {
    const ColorRef colour = colourFor(button);
    fillColorPicReal_ = colour;
    const bool drawn = drag_.EllipseDragging;
    const int w = int(std::nearbyint(std::abs(x - drag_.DragStartX))) / CellSize;
    const int h = int(std::nearbyint(std::abs(y - drag_.DragStartY))) / CellSize;
    if (drawn && w == 0) {
        // Narrower than one cell: nothing is drawn or recorded, and the view keeps what
        // it shows; the document still counts as changed, as after any drag.
        doc_.ImageModified = true;
        view_.Shape1.visible = false;
        drag_.EllipseDragging = false;
        listener_.viewChanged(QRect());
        return;
    }
    ImageEdit edit(*this, drawn ? Snapshot::Record : Snapshot::None);
    if (drawn) {
        const std::optional<ColorRef> fill =
            fillStylePicReal_ == FillStyle::Solid ? std::optional(fillColorPicReal_) : std::nullopt;
        doc_.image.ellipse(QPointF(CellOf(drag_.DragStartX), CellOf(drag_.DragStartY)), w / 2.0,
                           h / 2.0, colour, fill);
    }
    view_.Shape1.visible = false;
    drag_.EllipseDragging = false;
}

void Editor::floodFill(int button, double x, double y) {
    ImageEdit edit(*this);
    fillStylePicReal_ = FillStyle::Solid;
    fillColorPicReal_ = colourFor(button);
    // A press on the last grid line lies outside the image: nothing is filled, but the
    // fill is still recorded.
    doc_.image.floodFill({CellOf(x), CellOf(y)}, fillColorPicReal_);
}

// ---- waiting for the transparent-colour click ----

void Editor::captureTransparentPick(double x, double y) {
    PickedPixelColor_ = view_.surface.pixel(viewPixel(x), viewPixel(y));
    tools_.PickTransparentMode = false;
    if (pickWait_) pickWait_->quit();
}

bool Editor::waitForTransparentPick() {
    QEventLoop loop;
    pickWait_ = &loop;
    // Returns on the capture, on abandonWaits, or when the application quits.
    if (tools_.PickTransparentMode) loop.exec();
    pickWait_ = nullptr;
    if (!tools_.PickTransparentMode) return true;
    tools_.PickTransparentMode = false;
    return false;
}

void Editor::abandonWaits() {
    if (pickWait_) pickWait_->quit();
}

} // namespace tessary
