#include "editing/Paste.h"

#include "editing/Editor.h"
#include "editing/ViewGeometry.h"

#include <cmath>

namespace tessary {

namespace {

// The cell at which the block is drawn: where the frame's left and top edges, moved
// 2 view pixels right and down, fall.
QPoint blockCell(const Editor& e) {
    const QRect frame = e.view.shRect.bounds;
    return {CellOf(frame.left() + 2), CellOf(frame.top() + 2)};
}

// The block over the enlarged view, each block pixel a 10 x 10 square.
void drawBlockOnView(Editor& e) {
    const RegionState& r = e.region;
    const QPoint cell = blockCell(e);
    const QRect target(CellSize * cell.x(), CellSize * cell.y(), CellSize * r.picCB.width(),
                       CellSize * r.picCB.height());
    QImage& view = e.view.surface.image();
    stretchCopy(view, target, r.picCBmask, r.picCBmask.rect(), RasterOp::And);
    stretchCopy(view, target, r.picCBsprite, r.picCBsprite.rect(), RasterOp::Or);
    e.listener().viewChanged(QRect());
}

} // namespace

BlockPictures blockPictures(const QImage& block) {
    const QImage source = block.convertToFormat(QImage::Format_RGB32);
    BlockPictures out{filledImage(source.size(), Black), filledImage(source.size(), Black)};
    const QRgb key = toQRgb(TransparentKey);
    for (int i = 0; i < source.height(); ++i) {
        for (int j = 0; j < source.width(); ++j) {
            const QRgb pixel = source.pixel(j, i);
            if (pixel == key)
                out.mask.setPixel(j, i, qRgb(255, 255, 255));
            else
                out.sprite.setPixel(j, i, pixel);
        }
    }
    return out;
}

void PasteSelection(Editor& e) {
    if (!e.clipboard.hasBitmap()) return;
    const QImage bitmap = e.clipboard.bitmap();
    if (bitmap.isNull()) return;
    e.doc.ImageModified = true;
    // The tool reset rebuilds the view and commits it, so clearing the view later gives
    // back exactly this state.
    e.armRegion();
    e.tools.FloatingSelection = true;
    e.view.shRect.visible = false;
    e.view.picMove.visible = false;

    RegionState& r = e.region;
    // Opaque, so that only the key colour is see-through.
    r.picCB = bitmap.convertToFormat(QImage::Format_RGB32);
    if ((r.picCB.width() > IconSize || r.picCB.height() > IconSize) && e.importForPaste) {
        r.pasteWaitsForImport = true;
        e.importForPaste(r.picCB);
        r.pasteWaitsForImport = false;
        e.tools.FloatingSelection = true;
    }
    if (r.picCB.isNull()) {
        // Nothing left to paste (an import of an empty area): back to the armed tool.
        e.armRegion();
        return;
    }
    r.picCB = r.picCB.convertToFormat(QImage::Format_RGB32);
    const BlockPictures pictures = blockPictures(r.picCB);
    r.picCBmask = pictures.mask;
    r.picCBsprite = pictures.sprite;

    e.view.shRect.bounds =
        QRect(0, 0, CellSize * r.picCB.width() + 4, CellSize * r.picCB.height() + 4);
    e.view.shRect.visible = true;
    drawBlockOnView(e);
}

void GrabBlock(Editor& e, double x, double y) {
    RegionState& r = e.region;
    const QRect frame = e.view.shRect.bounds;
    e.tools.SelectionDragging = true;
    r.LastCellX = CellOf(x);
    r.LastCellY = CellOf(y);
    r.GrabOffsetX = int(std::nearbyint(x - frame.left()));
    r.GrabOffsetY = int(std::nearbyint(y - frame.top()));
}

void DragBlock(Editor& e, double x, double y) {
    RegionState& r = e.region;
    if (CellOf(x) != r.LastCellX || CellOf(y) != r.LastCellY) {
        e.listener().selectionBlink(false);
        e.view.shRect.visible = false;
        e.view.surface.clear();
        e.view.shRect.bounds.moveTopLeft(
            {int(std::nearbyint(x - r.GrabOffsetX)), int(std::nearbyint(y - r.GrabOffsetY))});
        drawBlockOnView(e);
    }
    r.LastCellX = CellOf(x);
    r.LastCellY = CellOf(y);
}

void CommitBlock(Editor& e) {
    RegionState& r = e.region;
    const QPoint cell = blockCell(e);
    // Parts outside the 32 x 32 image are dropped.
    QImage& image = e.doc.image.image();
    copyImage(image, cell, r.picCBmask, RasterOp::And);
    copyImage(image, cell, r.picCBsprite, RasterOp::Or);
    r.picCB = r.picCBmask = r.picCBsprite = QImage();
    e.finishEdit(Editor::Snapshot::Record);
    e.armRegion();
    e.tools.SelectionDragging = false;
}

} // namespace tessary
