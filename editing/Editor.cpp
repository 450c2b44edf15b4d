// The edit cycle, the tools' state and the enlarged view's pointer handlers. The handlers
// test the tool flags in a fixed order, which is the behaviour: the first matching step
// of a press ends it, and several flags can be up at once. Every tool draws into the
// 32 x 32 image; only pixel paint also fills the touched cell of the view directly, so a
// stroke needs no rebuild until its release.
#include "editing/Editor.h"

#include "editing/ImageEdit.h"
#include "editing/Paste.h"
#include "editing/Selection.h"
#include "editing/ViewGeometry.h"

#include <QEventLoop>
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

Editor::Editor(Dialogs& dialogs_, Clipboard& clipboard_, EditorListener& listener)
    : dialogs(dialogs_), clipboard(clipboard_), listener_(listener) {}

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
    doc.commit();
}

void Editor::rebuildExpandedView() {
    Surface& surface = view.surface;
    // The scheme carries over: the probe reads the grid line the last call drew.
    const bool light = surface.pixel(0, 0) == LightGrid;
    paintEnlarged(surface.image(), doc.image.image(), light ? LightGrid : StandardGrid);
    frameColour = light ? White : Black;
    listener_.viewRebuilt(frameColour);
}

void Editor::showImage() {
    rebuildExpandedView();
    refresh();
}

void Editor::clearToNewImage() {
    doc.image.setEmptyPicture();
    view.surface.setEmptyPicture();
    view.surface.clear();
    rebuildExpandedView();
    doc.image.setBackground(TransparentKey);
    view.surface.setBackground(TransparentKey);
    drawGrid();
}

void Editor::drawGrid() {
    Surface& surface = view.surface;
    for (int y = 0; y <= ViewSize - 1; y += CellSize)
        surface.line({0, y}, {ViewSize, y}, StandardGrid);
    for (int x = 0; x <= ViewSize - 1; x += CellSize)
        surface.line({x, 0}, {x, ViewSize}, StandardGrid);
}

void Editor::refresh() {
    listener_.refreshWindow();
}

void Editor::finishEdit(Snapshot snapshot) {
    CommitImage();
    if (snapshot == Snapshot::Record) RecordUndoState();
    rebuildExpandedView();
    refresh();
}

// ---- the history ----

void Editor::ClearHistory() {
    history.clear();
    listener_.historyChanged(false, false);
}

void Editor::StartEmpty() {
    doc.image.setBackground(TransparentKey);
    view.surface.setBackground(TransparentKey);
    drawGrid();
    doc.image.setEmptyPicture();
    rebuildExpandedView();
    refresh();
    RecordUndoState();
}

void Editor::setPath(const QString& path) {
    doc.path = path;
    listener_.pathChanged(path);
}

void Editor::RecordUndoState() {
    CommitImage();
    history.record(doc.image.picture());
    listener_.historyChanged(history.canUndo(), history.canRedo());
}

void Editor::UndoStep() {
    if (auto image = history.undo()) {
        ImageEdit edit(*this, Snapshot::None, ImageEdit::Marks::LeftAsIs);
        doc.setPicture(*image);
    }
    listener_.historyChanged(history.canUndo(), history.canRedo());
}

void Editor::RedoStep() {
    if (auto image = history.redo()) {
        ImageEdit edit(*this, Snapshot::None, ImageEdit::Marks::LeftAsIs);
        doc.setPicture(*image);
    }
    listener_.historyChanged(history.canUndo(), history.canRedo());
}

// ---- the tools ----

void Editor::ResetToolState() {
    tools.FloatingSelection = tools.EraserMode = tools.RectMode = tools.LineMode = false;
    tools.FloodMode = tools.FilledRectMode = tools.EllipseMode = tools.FilledEllipseMode = false;
    tools.PixelPaintMode = tools.TextMode = tools.RegionMode = false;
    listener_.selectionBlink(false);
    view.shRect.visible = false;
    view.picMove = {};
    tools.RegionDragging = tools.SelectionDragging = tools.RegionArmed = false;
    listener_.toolStateReset();
    view.surface.clear();
    rebuildExpandedView();
    view.surface.commit();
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
        view.Shape1.oval = oval;
        view.Shape1.filled = filled;
        fillStylePicReal = fillStylePicContainer =
            filled ? FillStyle::Solid : FillStyle::Transparent;
    };
    ViewPointer pointer = ViewPointer::Pencil;
    switch (button) {
    case ToolButton::Paint:
        tools.PixelPaintMode = true;
        break;
    case ToolButton::Erase:
        tools.EraserMode = tools.PixelPaintMode = true;
        pointer = ViewPointer::Eraser;
        break;
    case ToolButton::Line:
        tools.LineMode = true;
        break;
    case ToolButton::Flood:
        tools.FloodMode = true;
        pointer = ViewPointer::Flood;
        break;
    case ToolButton::Ellipse:
        tools.EllipseMode = true;
        shape(true, false);
        break;
    case ToolButton::FilledEllipse:
        tools.FilledEllipseMode = true;
        shape(true, true);
        break;
    case ToolButton::Box:
        tools.RectMode = true;
        shape(false, false);
        break;
    case ToolButton::FilledBox:
        tools.FilledRectMode = true;
        shape(false, true);
        break;
    case ToolButton::Text:
        tools.TextMode = true;
        pointer = ViewPointer::Text;
        break;
    case ToolButton::Region:
        tools.RegionMode = tools.RegionArmed = true;
        tools.SelectionDragging = false;
        listener_.selectionBlink(true);
        break;
    }
    setPointer(pointer);
    chosenTool_ = button;
    listener_.toolChosen(button);
}

void Editor::armColorPick() {
    tools.PickColorMode = true;
    setPointer(ViewPointer::ColorPicker);
}

void Editor::blinkSelectionFrame() {
    view.shRect.dotted = !view.shRect.dotted;
    listener_.viewChanged(QRect());
}

// ---- the pointer handlers ----

void Editor::MouseDown(int button, int, double x, double y) {
    // While a paste waits for the import window, the view takes no presses.
    if (region.pasteWaitsForImport) return;
    // The completed selection lies over the view and takes the presses on it.
    if (onSelection(*this, {x, y})) {
        SelectionPress(*this, button, {x, y});
        return;
    }
    if (tools.FloatingSelection) {
        GrabBlock(*this, x, y);
        return;
    }
    if (tools.RegionMode && tools.RegionArmed) {
        RubberBandStart(*this, x, y);
        return;
    }
    if (tools.PickColorMode) {
        const ColorRef colour = view.surface.pixel(viewPixel(x), viewPixel(y));
        if (button == 1)
            setLeftColor(colour);
        else
            setRightColor(colour);
        setPointer(ViewPointer::Pencil);
        tools.EraserMode = false;
        tools.PickColorMode = false;
        return;
    }
    if (tools.TextMode) PlaceText(*this, button, x, y);
    if (tools.FloodMode) floodFill(button, x, y);
    if (tools.LineMode) {
        drag.LineDragging = true;
        drag.DragStartX = x;
        drag.DragStartY = y;
    } else if (tools.RectMode || tools.FilledRectMode) {
        drag.RectDragging = true;
        drag.DragStartX = x;
        drag.DragStartY = y;
    } else if (tools.EllipseMode || tools.FilledEllipseMode) {
        drag.EllipseDragging = true;
        drag.DragStartX = x;
        drag.DragStartY = y;
    } else if (tools.PickTransparentMode) {
        captureTransparentPick(x, y);
    } else if (tools.PixelPaintMode) {
        drag.PaintButtonDown = true;
        // The press paints the cell under it, as the first step of the stroke.
        pixelPaintStep(button, x, y);
    }
}

void Editor::MouseMove(int button, int, double x, double y) {
    listener_.readoutsChanged(positionReadout(x, y),
                              view.surface.pixel(viewPixel(x), viewPixel(y)));

    const QRect frame = view.shRect.bounds;
    const bool overBlock = tools.FloatingSelection && x > frame.left() &&
                           x < frame.left() + frame.width() && y > frame.top() &&
                           y < frame.top() + frame.height();
    setPointer(overBlock ? ViewPointer::Hand : ViewPointer::Pencil);

    if (tools.SelectionDragging) {
        DragBlock(*this, x, y);
        return;
    }
    if (tools.RegionMode) {
        RubberBandStep(*this, x, y);
        return;
    }
    if (tools.PickColorMode || tools.FloodMode) return;
    const QColor colour(toQRgb(colourFor(button)));
    if (drag.LineDragging) {
        LineOverlay& line = view.Line2;
        line.from = {drag.DragStartX, drag.DragStartY};
        line.to = {x, y};
        line.colour = colour;
        line.visible = true;
        listener_.viewChanged(QRect());
        return;
    }
    ShapeOverlay& shape = view.Shape1;
    if ((tools.RectMode || tools.FilledRectMode) && drag.RectDragging) {
        const double left = x > drag.DragStartX ? drag.DragStartX : x;
        const double top = y > drag.DragStartY ? drag.DragStartY : y;
        shape.bounds =
            QRectF(left, top, std::abs(x - drag.DragStartX), std::abs(y - drag.DragStartY));
        shape.colour = colour;
        shape.visible = true;
        listener_.viewChanged(QRect());
        return;
    }
    if ((tools.EllipseMode || tools.FilledEllipseMode) && drag.EllipseDragging) {
        const double w = std::abs(x - drag.DragStartX), h = std::abs(y - drag.DragStartY);
        shape.bounds = QRectF(drag.DragStartX - w / 2, drag.DragStartY - h / 2, w, h);
        shape.colour = colour;
        shape.visible = true;
        listener_.viewChanged(QRect());
        return;
    }
    if (!tools.PickTransparentMode && tools.PixelPaintMode && drag.PaintButtonDown)
        pixelPaintStep(button, x, y);
}

void Editor::MouseUp(int button, int, double x, double y) {
    if (tools.PickColorMode || tools.FloodMode) return;
    if (tools.SelectionDragging) {
        CommitBlock(*this);
        return;
    }
    if (tools.RegionMode) {
        RegionRelease(*this);
        return;
    }
    if (tools.LineMode)
        lineRelease(button, x, y);
    else if (tools.RectMode || tools.FilledRectMode)
        rectRelease(button, x, y);
    else if (tools.EllipseMode || tools.FilledEllipseMode)
        ellipseRelease(button, x, y);
    else if (tools.PixelPaintMode) {
        drag.PaintButtonDown = false;
        // One snapshot for the stroke, and none for a stroke that changed no pixel (a
        // click on a grid line, a cell painted in the colour it had).
        CommitImage();
        const qsizetype last = history.undoCount() - 1;
        if (last < 0 ||
            history.undoAt(last) != doc.image.picture().convertToFormat(QImage::Format_RGB32))
            RecordUndoState();
    }
}

void Editor::pixelPaintStep(int button, double x, double y) {
    doc.ImageModified = true;
    const ColorRef colour = tools.EraserMode ? TransparentKey : colourFor(button);
    // Strictly inside a cell: a point on a grid line or outside the cells paints nothing.
    const double col = std::floor(x / CellSize), row = std::floor(y / CellSize);
    if (col < 0 || col > 31 || row < 0 || row > 31) return;
    if (!(x > CellSize * col && x < CellSize * col + CellSize && y > CellSize * row &&
          y < CellSize * row + CellSize))
        return;
    const int c = int(col), r = int(row);
    const QPoint interiorTopLeft(CellSize * c + 1, CellSize * r + 1);
    view.surface.filledBox(interiorTopLeft, interiorTopLeft + QPoint(8, 8), colour);
    doc.image.setPixel(c, r, colour);
    listener_.viewChanged(QRect(interiorTopLeft, QSize(9, 9)));
    listener_.imageChanged(QRect(c, r, 1, 1));
}

void Editor::lineRelease(int button, double x, double y) {
    const ColorRef colour = colourFor(button);
    const bool drawn = drag.LineDragging;
    ImageEdit edit(*this, drawn ? Snapshot::Record : Snapshot::None);
    if (drawn) {
        const QPoint end(CellOf(x), CellOf(y));
        doc.image.line({CellOf(drag.DragStartX), CellOf(drag.DragStartY)}, end, colour);
        doc.image.setPixel(end.x(), end.y(), colour);
    }
    drag.LineDragging = false;
    view.Line2.visible = false;
}

void Editor::rectRelease(int button, double x, double y) {
    const ColorRef colour = colourFor(button);
    const bool drawn = drag.RectDragging;
    ImageEdit edit(*this, drawn ? Snapshot::Record : Snapshot::None);
    if (drawn) {
        const QPoint a(CellOf(drag.DragStartX), CellOf(drag.DragStartY)), b(CellOf(x), CellOf(y));
        if (tools.RectMode)
            doc.image.box(a, b, colour);
        else
            doc.image.filledBox(a, b, colour);
    }
    view.Shape1.visible = false;
    drag.RectDragging = false;
}

void Editor::ellipseRelease(int button, double x, double y) {
    const ColorRef colour = colourFor(button);
    fillColorPicReal = colour;
    const bool drawn = drag.EllipseDragging;
    const int w = int(std::nearbyint(std::abs(x - drag.DragStartX))) / CellSize;
    const int h = int(std::nearbyint(std::abs(y - drag.DragStartY))) / CellSize;
    if (drawn && w == 0) {
        // Narrower than one cell: nothing is drawn or recorded, and the view keeps what
        // it shows; the document still counts as changed, as after any drag.
        doc.ImageModified = true;
        view.Shape1.visible = false;
        drag.EllipseDragging = false;
        listener_.viewChanged(QRect());
        return;
    }
    ImageEdit edit(*this, drawn ? Snapshot::Record : Snapshot::None);
    if (drawn) {
        const std::optional<ColorRef> fill =
            fillStylePicReal == FillStyle::Solid ? std::optional(fillColorPicReal) : std::nullopt;
        doc.image.ellipse(QPointF(CellOf(drag.DragStartX), CellOf(drag.DragStartY)), w / 2.0,
                          h / 2.0, colour, fill);
    }
    view.Shape1.visible = false;
    drag.EllipseDragging = false;
}

void Editor::floodFill(int button, double x, double y) {
    ImageEdit edit(*this);
    fillStylePicReal = FillStyle::Solid;
    fillColorPicReal = colourFor(button);
    // A press on the last grid line lies outside the image: nothing is filled, but the
    // fill is still recorded.
    doc.image.floodFill({CellOf(x), CellOf(y)}, fillColorPicReal);
}

// ---- waiting for the transparent-colour click ----

void Editor::captureTransparentPick(double x, double y) {
    PickedPixelColor = view.surface.pixel(viewPixel(x), viewPixel(y));
    tools.PickTransparentMode = false;
    if (pickWait_) pickWait_->quit();
}

bool Editor::waitForTransparentPick() {
    QEventLoop loop;
    pickWait_ = &loop;
    // Returns on the capture, on abandonWaits, or when the application quits.
    if (tools.PickTransparentMode) loop.exec();
    pickWait_ = nullptr;
    if (!tools.PickTransparentMode) return true;
    tools.PickTransparentMode = false;
    return false;
}

void Editor::abandonWaits() {
    if (pickWait_) pickWait_->quit();
}

} // namespace tessary
