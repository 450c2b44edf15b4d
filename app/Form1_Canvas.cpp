// The enlarged view's pointer handlers: the dispatch by tool flags (tested in a fixed
// order, which is the behaviour), the readouts, and the drawing tools. Every tool draws
// into the 32 x 32 image; only pixel paint also fills the touched cell of the view
// directly, so a stroke needs no rebuild until its release.
#include "app/Artwork.h"
#include "app/Form1.h"
#include "app/ViewGeometry.h"

#include <cmath>

namespace tessary {

namespace {
// Floors where a cast would truncate: -0.5 becomes -1, outside the view, and not pixel 0.
int viewPixel(double v) {
    return int(std::floor(v));
}
} // namespace

// Starts what the active tool does with a press. The shape tools store the start point in view
// pixels and raise their drag flag; picContainer_MouseMove previews from that point and
// picContainer_MouseUp draws into the image.
void Form1::picContainer_MouseDown(int button, int, double x, double y) {
    if (tools.FloatingSelection || (tools.RegionMode && tools.RegionArmed)) {
        // Dragging a pasted block and the selection rubber band belong to the selection
        // commands, which this version does not have yet.
        return;
    }
    if (tools.PickColorMode) {
        const ColorRef colour = picContainer->surface.pixel(viewPixel(x), viewPixel(y));
        if (button == 1)
            setLeftColor(colour);
        else
            setRightColor(colour);
        setViewPointer(art::pointer(art::Pointer::Pencil));
        // Left on, the eraser would make pixelPaintStep ignore the colour just picked. Picking
        // ends after one press.
        tools.EraserMode = false;
        tools.PickColorMode = false;
        return;
    }
    // The fill is finished within the press: in FloodMode the move handler stops after its
    // readouts and the release handler returns at once.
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
        PickedPixelColor = picContainer->surface.pixel(viewPixel(x), viewPixel(y));
        // Good for one press. PaintButtonDown is not set on this branch, so the press does not
        // also begin a stroke.
        tools.PickTransparentMode = false;
    } else if (tools.PixelPaintMode) {
        // The press itself paints nothing; the moves that follow do, through pixelPaintStep, until
        // the release clears this.
        drag.PaintButtonDown = true;
    }
}

void Form1::picContainer_MouseMove(int button, int, double x, double y) {
    lblMsePos->setText(QStringLiteral("Mouse (X,Y) is %1,%2")
                           .arg(int(std::floor(x / CellSize)) + 1)
                           .arg(int(std::floor(y / CellSize)) + 1));
    showColorReadout(picContainer->surface.pixel(viewPixel(x), viewPixel(y)));

    const QRect frame = picContainer->shRect.bounds;
    const bool overBlock = tools.FloatingSelection && x > frame.left() &&
                           x < frame.left() + frame.width() && y > frame.top() &&
                           y < frame.top() + frame.height();
    setViewPointer(art::pointer(overBlock ? art::Pointer::Hand : art::Pointer::Pencil));

    if (tools.SelectionDragging || tools.RegionMode) return; // the selection commands' drag steps
    if (tools.PickColorMode || tools.FloodMode) return;
    // The preview's colour follows the buttons held at this move; the release functions ask again
    // with the one button let go.
    const QColor colour(toQRgb(colourFor(button)));
    if (drag.LineDragging) {
        LineOverlay& line = picContainer->Line2;
        line.from = {drag.DragStartX, drag.DragStartY};
        line.to = {x, y};
        line.colour = colour;
        line.visible = true;
        picContainer->update();
        return;
    }
    ShapeOverlay& shape = picContainer->Shape1;
    if ((tools.RectMode || tools.FilledRectMode) && drag.RectDragging) {
        // The smaller coordinate is the corner, so a drag up or left works too: from 50 back to 20
        // gives left 20 and width 30.
        const double left = x > drag.DragStartX ? drag.DragStartX : x;
        const double top = y > drag.DragStartY ? drag.DragStartY : y;
        shape.bounds =
            QRectF(left, top, std::abs(x - drag.DragStartX), std::abs(y - drag.DragStartY));
        shape.colour = colour;
        shape.visible = true;
        picContainer->update();
        return;
    }
    if ((tools.EllipseMode || tools.FilledEllipseMode) && drag.EllipseDragging) {
        // The press point is the centre and the drag distance is the full width, not the radius:
        // pressed at x = 100 and moved to 160, the outline spans 70 to 130. ellipseRelease halves
        // its sizes to match.
        const double w = std::abs(x - drag.DragStartX), h = std::abs(y - drag.DragStartY);
        shape.bounds = QRectF(drag.DragStartX - w / 2, drag.DragStartY - h / 2, w, h);
        shape.colour = colour;
        shape.visible = true;
        picContainer->update();
        return;
    }
    if (!tools.PickTransparentMode && tools.PixelPaintMode && drag.PaintButtonDown)
        pixelPaintStep(button, x, y);
}

// A release may come without a drag, as after a press that picked a colour and cleared
// PickColorMode, so the release functions test their drag flag before drawing.
void Form1::picContainer_MouseUp(int button, int, double x, double y) {
    if (tools.PickColorMode || tools.FloodMode) return;
    if (tools.SelectionDragging || tools.RegionMode) return; // the selection commands' releases
    if (tools.LineMode)
        lineRelease(button, x, y);
    else if (tools.RectMode || tools.FilledRectMode)
        rectRelease(button, x, y);
    else if (tools.EllipseMode || tools.FilledEllipseMode)
        ellipseRelease(button, x, y);
    else if (tools.PixelPaintMode) {
        drag.PaintButtonDown = false;
        RecordUndoState();
    }
}

void Form1::pixelPaintStep(int button, double x, double y) {
    doc.ImageModified = true;
    const ColorRef colour = tools.EraserMode ? TransparentKey : colourFor(button);
    // Strictly inside a cell: a point on a grid line or outside the cells paints nothing.
    const double col = std::floor(x / CellSize), row = std::floor(y / CellSize);
    if (col < 0 || col > 31 || row < 0 || row > 31) return;
    // floor puts a grid line in the cell after it: with 10-pixel cells x = 20 falls in column 2,
    // and the test 20 > 20 turns it away.
    if (!(x > CellSize * col && x < CellSize * col + CellSize && y > CellSize * row &&
          y < CellSize * row + CellSize))
        return;
    const int c = int(col), r = int(row);
    const QPoint interiorTopLeft(CellSize * c + 1, CellSize * r + 1);
    // For column 2 the box runs from pixel 21 to 29, between the grid lines at 20 and 30. View and
    // image are written together here because no rebuild follows to bring them into step.
    picContainer->surface.filledBox(interiorTopLeft, interiorTopLeft + QPoint(8, 8), colour);
    doc.image.setPixel(c, r, colour);
    picContainer->update(QRect(interiorTopLeft, QSize(9, 9)));
    picReal->update(QRect(c, r, 1, 1));
}

void Form1::lineRelease(int button, double x, double y) {
    doc.ImageModified = true;
    const ColorRef colour = colourFor(button);
    if (drag.LineDragging) {
        const QPoint end(CellOf(x), CellOf(y));
        doc.image.line({CellOf(drag.DragStartX), CellOf(drag.DragStartY)}, end, colour);
        // Sets the end cell itself, so a press and release within one cell still leaves a dot.
        doc.image.setPixel(end.x(), end.y(), colour);
        RecordUndoState();
    }
    CommitImage();
    PaintDown();
    refresh();
    drag.LineDragging = false;
    picContainer->Line2.visible = false;
    picContainer->update();
}

void Form1::rectRelease(int button, double x, double y) {
    doc.ImageModified = true;
    const ColorRef colour = colourFor(button);
    if (drag.RectDragging) {
        const QPoint a(CellOf(drag.DragStartX), CellOf(drag.DragStartY)), b(CellOf(x), CellOf(y));
        if (tools.RectMode)
            doc.image.box(a, b, colour);
        else
            doc.image.filledBox(a, b, colour);
        RecordUndoState();
    }
    picContainer->Shape1.visible = false;
    drag.RectDragging = false;
    CommitImage();
    PaintDown();
    refresh();
}

void Form1::ellipseRelease(int button, double x, double y) {
    doc.ImageModified = true;
    const ColorRef colour = colourFor(button);
    fillColorPicReal = colour;
    if (drag.EllipseDragging) {
        // Rounded to whole pixels first, then cut to whole cells: 59.6 gives 60 and so 6 cells,
        // 59.4 gives 59 and so 5.
        const int w = int(std::nearbyint(std::abs(x - drag.DragStartX))) / CellSize;
        const int h = int(std::nearbyint(std::abs(y - drag.DragStartY))) / CellSize;
        if (w == 0) {
            // Narrower than one cell: nothing is drawn or recorded.
            picContainer->Shape1.visible = false;
            drag.EllipseDragging = false;
            picContainer->update();
            return;
        }
        // Whether the ellipse is filled rests on fillStylePicReal, which floodFill also sets, and
        // not on the two mode flags.
        const std::optional<ColorRef> fill =
            fillStylePicReal == FillStyle::Solid ? std::optional(fillColorPicReal) : std::nullopt;
        // Halved as doubles, so 5 cells give a radius of 2.5 and not 2.
        doc.image.ellipse(QPointF(CellOf(drag.DragStartX), CellOf(drag.DragStartY)), w / 2.0,
                          h / 2.0, colour, fill);
        RecordUndoState();
    }
    picContainer->Shape1.visible = false;
    drag.EllipseDragging = false;
    CommitImage();
    PaintDown();
    refresh();
}

// The fill style and colour set here outlast the call: ellipseRelease reads the style later, but
// replaces the colour with its own.
void Form1::floodFill(int button, double x, double y) {
    doc.ImageModified = true;
    fillStylePicReal = FillStyle::Solid;
    fillColorPicReal = colourFor(button);
    // A press on the last grid line lies outside the image: nothing is filled, but the
    // fill is still recorded.
    doc.image.floodFill({CellOf(x), CellOf(y)}, fillColorPicReal);
    CommitImage();
    RecordUndoState();
    PaintDown();
    refresh();
}

} // namespace tessary
