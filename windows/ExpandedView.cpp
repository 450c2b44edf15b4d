/*
 * Paints the editor's view state and turns mouse and keyboard input into one set of pressed, moved
 * and released signals, so a receiver need not know which device was used. The state is held by
 * reference and only read here; after a change to it, updateView schedules the repaint. PageZoom
 * converts in both directions, from view units to widget pixels for painting and back for input.
 * The keyboard side keeps its own cell and held button, and reads the cell through cellCursor(),
 * since the page can change size beneath it.
 */
#include "windows/ExpandedView.h"

#include "editing/Editor.h"
#include "platform/qt/ImageView.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <algorithm>
#include <vector>

namespace tessary {

namespace {
// The modifiers add up as bits: Shift 1, Control 2, Alt 4, so Shift with Control gives 3.
int shiftState(Qt::KeyboardModifiers m) {
    return (m & Qt::ShiftModifier ? 1 : 0) | (m & Qt::ControlModifier ? 2 : 0) |
           (m & Qt::AltModifier ? 4 : 0);
}
} // namespace

ExpandedView::ExpandedView(const Editor& editor, QWidget* parent)
    : QWidget(parent), editor_(editor), state_(editor.view()) {
    // Qt no longer clears the background, so paintEvent has to cover every pixel itself, including
    // the border around a small page.
    setAttribute(Qt::WA_OpaquePaintEvent);
    // Without tracking, Qt would send moves only while a button is down.
    setMouseTracking(true);
    setFocusPolicy(Qt::StrongFocus);
    setFixedSize(321, 321);
    describeCursor();
}

// Worked out afresh at each call, so a change of page size needs no notice here.
PageZoom ExpandedView::zoom() const {
    return PageZoom(state_.surface.size(), size());
}

void ExpandedView::updateView(const QRect& units) {
    if (units.isNull())
        update();
    else
        update(zoom().areaOf(units));
}

// Enlarges or shrinks by picking one source pixel for each target pixel, without blending, so
// cells keep hard edges. Adding the origin turns a position in the output into the widget pixel
// that unitX and unitY expect.
QImage ExpandedView::zoomedSurface(const PageZoom& zoom) const {
    const QImage& view = state_.surface.image();
    QImage out(zoom.shown(), QImage::Format_RGB32);
    // The source column is the same in each row, so it is looked up once for the whole image.
    std::vector<int> columns(std::size_t(out.width()));
    for (int x = 0; x < out.width(); ++x)
        columns[std::size_t(x)] = zoom.unitX(x + zoom.origin().x());
    for (int y = 0; y < out.height(); ++y) {
        // Rows are read as QRgb values, which requires the view surface to be a 32-bit image.
        const auto* from =
            reinterpret_cast<const QRgb*>(view.constScanLine(zoom.unitY(y + zoom.origin().y())));
        auto* to = reinterpret_cast<QRgb*>(out.scanLine(y));
        for (int x = 0; x < out.width(); ++x)
            to[x] = from[columns[std::size_t(x)]];
    }
    return out;
}

void ExpandedView::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const PageZoom zoom = this->zoom();
    if (zoom.isIdentity()) {
        painter.drawImage(QPoint(0, 0), state_.surface.image());
    } else {
        // Around a page smaller than the area: the window's own colour.
        painter.fillRect(rect(), palette().window());
        painter.drawImage(zoom.origin(), zoomedSurface(zoom));
        painter.translate(zoom.origin());
        // Overlays are kept in view units, so the painter scales them to the zoom. With cells of 5
        // pixels in place of 10 the factor is 0.5, and unit 100 lands 50 pixels from the origin.
        painter.scale(zoom.cell() / double(CellSize), zoom.cell() / double(CellSize));
    }
    paintOverlays(painter);
    if (hasFocus()) paintCellCursor(painter);
}

void ExpandedView::paintOverlays(QPainter& painter) {
    const PictureOverlay& picMove = state_.picMove;
    if (picMove.visible) painter.drawImage(picMove.topLeft, picMove.picture);
    const LineOverlay& Line2 = state_.Line2;
    const ShapeOverlay& Shape1 = state_.Shape1;
    const FrameOverlay& shRect = state_.shRect;
    // The 10-pixel outlines are drawn inside the preview's bounds.
    if (Line2.visible) {
        painter.setPen(QPen(Line2.colour, Line2.width, Qt::SolidLine, Qt::SquareCap));
        painter.drawLine(Line2.from, Line2.to);
    }
    if (Shape1.visible) {
        // Qt centres a pen on the outline, so half its width is taken off each side. With a width
        // of 10, bounds from 0 to 50 give an outline from 5 to 45.
        const double inset = Shape1.width / 2.0;
        QRectF r = Shape1.bounds.adjusted(inset, inset, -inset, -inset);
        // Bounds narrower than the pen would turn inside out: 6 wide less 10 is -4. The shape then
        // shrinks to a point at its centre.
        if (r.width() < 0 || r.height() < 0) r = QRectF(Shape1.bounds.center(), QSizeF(0, 0));
        // Square corners for the rectangle tools, as the drawn rectangle has.
        painter.setPen(
            QPen(Shape1.colour, Shape1.width, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
        painter.setBrush(Shape1.filled ? QBrush(Shape1.colour) : Qt::NoBrush);
        if (Shape1.oval)
            painter.drawEllipse(r);
        else
            painter.drawRect(r);
    }
    if (shRect.visible) {
        // White combined by exclusive-or inverts what lies beneath, so the frame shows on any
        // colour. The mode stays set on the painter, which is why the ordinary overlays are
        // painted before this one.
        painter.setCompositionMode(QPainter::RasterOp_SourceXorDestination);
        painter.setPen(QPen(Qt::white, 1, shRect.dotted ? Qt::DotLine : Qt::DashDotLine));
        painter.setBrush(Qt::NoBrush);
        // The outline covers one pixel more than the rectangle's size; taking one off keeps it
        // within the bounds.
        painter.drawRect(shRect.bounds.adjusted(0, 0, -1, -1));
    }
}

void ExpandedView::paintCellCursor(QPainter& painter) {
    // The cell's own grid lines and a ring inside them, inverted: seen over any colour and
    // any grid. Drawn in the widget's pixels, so two rings never meet at any zoom.
    const PageZoom zoom = this->zoom();
    const QRect cell(zoom.origin() + cellCursor() * zoom.cell(), QSize(zoom.cell(), zoom.cell()));
    // The rectangle is already in widget pixels; with the overlays' transform still in force it
    // would be moved and scaled twice.
    painter.resetTransform();
    painter.setCompositionMode(QPainter::RasterOp_SourceXorDestination);
    painter.setPen(QPen(Qt::white, 0));
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(cell);
    // In a cell of 3 pixels the inner ring would close up into a solid block of 2 by 2.
    if (zoom.cell() >= 4) painter.drawRect(cell.adjusted(1, 1, -1, -1));
}

void ExpandedView::mousePressEvent(QMouseEvent* e) {
    emit pressed(buttonNumber(e->button()), shiftState(e->modifiers()), unitsAt(e->position()).x(),
                 unitsAt(e->position()).y());
}

void ExpandedView::mouseMoveEvent(QMouseEvent* e) {
    // The set of held buttons is used because Qt reports no single button for a move.
    emit moved(buttonNumber(e->buttons()), shiftState(e->modifiers()), unitsAt(e->position()).x(),
               unitsAt(e->position()).y());
}

void ExpandedView::mouseReleaseEvent(QMouseEvent* e) {
    emit released(buttonNumber(e->button()), shiftState(e->modifiers()), unitsAt(e->position()).x(),
                  unitsAt(e->position()).y());
}

// The stored cell may lie outside a page that has since become smaller: column 40 on a page 32
// wide reads as 31. The inner max keeps the upper limit from falling below 0 on an empty page,
// which std::clamp does not allow.
QPoint ExpandedView::cellCursor() const {
    const QSize page = editor_.doc().image.size();
    return {std::clamp(cursor_.x(), 0, std::max(page.width() - 1, 0)),
            std::clamp(cursor_.y(), 0, std::max(page.height() - 1, 0))};
}

// The middle of the cell, as 35 for cell 3, stays clear of the grid lines where a neighbouring
// cell begins.
QPointF ExpandedView::cursorUnits() const {
    const QPoint cell = cellCursor();
    return {cell.x() * CellSize + CellSize / 2.0, cell.y() * CellSize + CellSize / 2.0};
}

void ExpandedView::keyPressEvent(QKeyEvent* e) {
    const bool shift = e->modifiers() & Qt::ShiftModifier;
    switch (e->key()) {
    case Qt::Key_Left:
        return moveCellCursor(-1, 0);
    case Qt::Key_Right:
        return moveCellCursor(1, 0);
    case Qt::Key_Up:
        return moveCellCursor(0, -1);
    case Qt::Key_Down:
        return moveCellCursor(0, 1);
    case Qt::Key_Space:
        // A held key repeats: one click a press of the key.
        if (!e->isAutoRepeat()) clickAtCursor(shift ? 2 : 1);
        return;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (!e->isAutoRepeat()) pressOrReleaseAtCursor(shift ? 2 : 1);
        return;
    default:
        QWidget::keyPressEvent(e);
    }
}

void ExpandedView::moveCellCursor(int dx, int dy) {
    // The old cell is marked for repaint before cursor_ changes, as updateCursorCell works from
    // the current position; otherwise the old ring would remain on screen.
    updateCursorCell();
    // Kept within the page: a step past its edge stays on the edge's cell.
    cursor_ = cellCursor() + QPoint(dx, dy);
    cursor_ = cellCursor();
    updateCursorCell();
    // Unlike the mouse, the keyboard reports a move only while a button is held.
    if (keyHeld_) emit moved(keyHeld_, 0, cursorUnits().x(), cursorUnits().y());
    describeCursor();
}

void ExpandedView::clickAtCursor(int button) {
    // Within a stroke begun with Enter the button is already down.
    if (keyHeld_) return;
    const QPointF at = cursorUnits();
    emit pressed(button, 0, at.x(), at.y());
    emit released(button, 0, at.x(), at.y());
    describeCursor();
}

// On the second press the button argument is ignored: a stroke begun with Enter and ended with
// Shift+Enter releases the left button it pressed.
void ExpandedView::pressOrReleaseAtCursor(int button) {
    const QPointF at = cursorUnits();
    if (keyHeld_) {
        releaseHeldKey();
    } else {
        // Set before the signal goes out: if a handler takes the focus away, focusOutEvent must
        // already find the button held to release it.
        keyHeld_ = button;
        emit pressed(button, 0, at.x(), at.y());
    }
    describeCursor();
}

void ExpandedView::releaseHeldKey() {
    if (!keyHeld_) return;
    const int button = keyHeld_;
    // Cleared before the signal, so that losing the focus inside a handler cannot release the same
    // button twice.
    keyHeld_ = 0;
    emit released(button, 0, cursorUnits().x(), cursorUnits().y());
}

void ExpandedView::focusInEvent(QFocusEvent* e) {
    updateCursorCell();
    describeCursor();
    QWidget::focusInEvent(e);
}

void ExpandedView::focusOutEvent(QFocusEvent* e) {
    // A stroke begun from the keyboard ends where the cursor is; no button stays down.
    // A pop-up menu the stroke opened takes the focus for a while only.
    if (e->reason() != Qt::PopupFocusReason) releaseHeldKey();
    updateCursorCell();
    QWidget::focusOutEvent(e);
}

void ExpandedView::changeEvent(QEvent* e) {
    // The description is stored as finished text, so a new language requires building it again.
    if (e->type() == QEvent::LanguageChange) describeCursor();
    QWidget::changeEvent(e);
}

void ExpandedView::updateCursorCell() {
    // One unit more than the cell, because the ring also lies on the far grid line: cell 0 takes
    // units 0 to 10.
    updateView(QRect(cellCursor() * CellSize, QSize(CellSize + 1, CellSize + 1)));
}

// Called after keyboard clicks and strokes as well as moves, since a tool may have changed the
// colour of the cell.
void ExpandedView::describeCursor() {
    const QSize page = editor_.doc().image.size();
    const QPoint cell = cellCursor();
    const ColorRef colour = editor_.doc().image.pixel(cell.x(), cell.y());
    // Counted from 1, as the position readout counts.
    const QString text =
        colour == TransparentKey
            ? tr("Edit view, %1 by %2 cells; cell %3, %4: transparent")
                  .arg(page.width())
                  .arg(page.height())
                  .arg(cell.x() + 1)
                  .arg(cell.y() + 1)
            : tr("Edit view, %1 by %2 cells; cell %3, %4: red %5, green %6, blue %7")
                  .arg(page.width())
                  .arg(page.height())
                  .arg(cell.x() + 1)
                  .arg(cell.y() + 1)
                  .arg(redOf(colour))
                  .arg(greenOf(colour))
                  .arg(blueOf(colour));
    setAccessibleDescription(text);
}

} // namespace tessary
