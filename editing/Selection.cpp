/*
 * Turns a drag in the enlarged view into a block of whole image cells and runs the clipboard and
 * delete commands on it. RubberBandStart fixes an anchor, RubberBandStep derives two opposite
 * corners from it, and RegionRelease turns the last frame into cell bounds and a copy of their
 * pixels, all kept in the editor's RegionState. Cut, Copy and Delete use that stored state and do
 * nothing unless a completed selection shows; afterwards they arm the region tool again.
 */
#include "editing/Selection.h"

#include "editing/Editor.h"
#include "editing/ImageEdit.h"
#include "editing/ViewGeometry.h"

#include <algorithm>
#include <cmath>

namespace tessary {

namespace {

const QString SelectHint = QStringLiteral(
    "Select Area using Click and Drag. After Area is selected, right click in selection for "
    "clipboard functions or use Edit Menu.");
const QString PopUpHint = QStringLiteral("Right click for PopUp menu or use Edit on Menubar.");

// A completed selection the user can see: its frame shows, and no pasted block floats in
// its place (the frame is then the block's, and the stored cells an earlier selection's).
bool hasSelection(const Editor& e) {
    return !e.region().clipped.isNull() && e.view().shRect.visible && !e.tools().FloatingSelection;
}

// The selection's cells become TransparentKey in the working image.
void clearSelectedCells(Editor& e) {
    const RegionState& r = e.region();
    // Both bounds are inclusive, as RegionRelease stores them: SelLeft 3 and SelRight 5 clear
    // columns 3, 4 and 5.
    for (int y = r.SelTop; y <= r.SelBottom; ++y)
        for (int x = r.SelLeft; x <= r.SelRight; ++x)
            e.mutableImage().setPixel(x, y, TransparentKey);
}

void putSelectionOnClipboard(Editor& e) {
    e.clipboard().clear();
    e.clipboard().setBitmap(e.region().clipped);
}

} // namespace

void RubberBandStart(Editor& e, double x, double y) {
    RegionState& r = e.mutableRegion();
    e.mutableTools().RegionDragging = true;
    // The anchor is the top-left corner of the pressed cell, in view pixels: a press at x = 37
    // gives cell 3 and AnchorX 30.
    r.AnchorX = CellSize * CellOf(x);
    r.AnchorY = CellSize * CellOf(y);
    r.CornerAX = r.CornerBX = r.AnchorX;
    r.CornerAY = r.CornerBY = r.AnchorY;
    // The frame keeps its place and stays hidden until the next move.
    e.mutableView().shRect.bounds.setSize(QSize(0, 0));
}

void RubberBandStep(Editor& e, double x, double y) {
    RegionState& r = e.mutableRegion();
    const int px = CellSize * CellOf(x), py = CellSize * CellOf(y);
    const double ax = r.AnchorX, ay = r.AnchorY;
    // The anchor corner moves to the far side of its cell on each axis where the pointer goes
    // back, so the pressed cell and the pointer's cell are both inside the band. With the anchor
    // at (30, 30), a pointer at (58, 62) gives corners (30, 30) and (60, 70), 3 x 4 cells; one at
    // (12, 8) gives (40, 40) and (10, 0), also 3 x 4.
    if (x < ax && y < ay) {
        r.CornerAX = r.AnchorX + CellSize, r.CornerAY = r.AnchorY + CellSize;
        r.CornerBX = px, r.CornerBY = py;
    } else if (x > ax && y > ay) {
        r.CornerAX = r.AnchorX, r.CornerAY = r.AnchorY;
        r.CornerBX = px + CellSize, r.CornerBY = py + CellSize;
    } else if (x > ax && y < ay) {
        r.CornerAX = r.AnchorX, r.CornerAY = r.AnchorY + CellSize;
        r.CornerBX = px + CellSize, r.CornerBY = py;
    } else if (x < ax && y > ay) {
        r.CornerAX = r.AnchorX + CellSize, r.CornerAY = r.AnchorY;
        r.CornerBX = px, r.CornerBY = py + CellSize;
    }
    // Held to the view: its last column and row are the page's closing grid lines.
    const int lastX = e.view().surface.width() - 1, lastY = e.view().surface.height() - 1;
    // In a 321-pixel view a pointer at x = 325 is in cell 32 and gives corner 330, which is held
    // to 320.
    for (int* v : {&r.CornerBX, &r.CornerAX})
        *v = std::clamp(*v, 0, lastX);
    for (int* v : {&r.CornerBY, &r.CornerAY})
        *v = std::clamp(*v, 0, lastY);
    if (!e.tools().RegionDragging) return;
    FrameOverlay& frame = e.mutableView().shRect;
    const int w = std::abs(r.CornerBX - r.CornerAX), h = std::abs(r.CornerBY - r.CornerAY);
    // A band of no width or height keeps its place.
    if (w != 0 && h != 0)
        frame.bounds.moveTopLeft(
            {std::min(r.CornerAX, r.CornerBX), std::min(r.CornerAY, r.CornerBY)});
    frame.bounds.setSize(QSize(w, h));
    frame.visible = true;
    e.listener().viewChanged(QRect());
}

void RegionRelease(Editor& e) {
    if (e.tools().RegionDragging) {
        RegionState& r = e.mutableRegion();
        FrameOverlay& frame = e.mutableView().shRect;
        const QRect band = frame.bounds;
        // A press without a move leaves the 0 x 0 size set by RubberBandStart, so it ends here
        // with the hint and no selection.
        if (band.width() < 2 || band.height() < 2) {
            e.dialogs().message(SelectHint, QStringLiteral("Tessary"), Buttons::OK);
            e.armRegion();
            e.mutableTools().RegionDragging = false;
            return;
        }
        // Both commits come before the cutOut calls below, which read the committed pictures and
        // would otherwise miss later changes to the working ones.
        e.CommitImage();
        e.mutableView().surface.commit();
        const QRect cells(CellOf(band.left()), CellOf(band.top()),
                          std::abs(r.CornerBX / CellSize - r.CornerAX / CellSize),
                          std::abs(r.CornerBY / CellSize - r.CornerAY / CellSize));
        r.clipped = cutOut(e.doc().image.picture(), cells);
        e.mutableView().picMove = {true, band.topLeft(), cutOut(e.view().surface.picture(), band)};
        // The far edge is a grid line that belongs to the next cell, hence the - 1: a band from 30
        // with width 30 gives SelLeft 3 and SelRight 60 / 10 - 1 = 5.
        r.SelLeft = CellOf(band.left());
        r.SelRight = CellOf(band.left() + band.width()) - 1;
        r.SelTop = CellOf(band.top());
        r.SelBottom = CellOf(band.top() + band.height()) - 1;
        e.mutableTools().RegionArmed = false;
        // The frame is widened only after the cells are derived from the band: a left edge of 29
        // instead of 30 would fall in cell 2.
        frame.bounds = band.adjusted(-1, -1, 1, 1);
        e.listener().viewChanged(QRect());
    }
    e.mutableTools().RegionDragging = false;
}

bool onSelection(const Editor& e, QPointF at) {
    const PictureOverlay& m = e.view().picMove;
    return m.visible && QRectF(m.topLeft, m.picture.size()).contains(at);
}

void SelectionPress(Editor& e, int button, QPointF at) {
    if (button == 2)
        e.listener().showSelectionMenu(at);
    else
        e.dialogs().message(PopUpHint, QStringLiteral("Tessary"), Buttons::OK);
}

void CutSelection(Editor& e) {
    if (!hasSelection(e)) return;
    {
        // The inner scope closes the edit, with its commit and snapshot, before armRegion resets
        // the tool.
        ImageEdit edit(e);
        putSelectionOnClipboard(e);
        clearSelectedCells(e);
    }
    e.armRegion();
}

void CopySelection(Editor& e) {
    if (!hasSelection(e)) return;
    // No ImageEdit here: copying leaves the image alone, so the document is not marked as changed.
    putSelectionOnClipboard(e);
    e.armRegion();
    // A snapshot equal to the one before it.
    e.RecordUndoState();
}

void DeleteSelection(Editor& e) {
    if (!hasSelection(e)) return;
    {
        ImageEdit edit(e);
        clearSelectedCells(e);
    }
    e.armRegion();
}

void Deselect(Editor& e) {
    e.armRegion();
}

void EmptyClipboard(Editor& e) {
    e.clipboard().clear();
}

EditMenuRules editMenuRules(Editor& e) {
    // The values fill EditMenuRules by position and are all bool, so reordering its fields would
    // swap menu rules without a compile error.
    return {e.history().canUndo(), e.history().canRedo(), hasSelection(e), e.view().shRect.visible,
            e.clipboard().hasBitmap()};
}

} // namespace tessary
