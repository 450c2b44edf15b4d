#include "editing/Paste.h"

#include "editing/Editor.h"
#include "editing/ImageEdit.h"
#include "editing/ViewGeometry.h"

#include <algorithm>
#include <cmath>

namespace tessary {

namespace {

// The cell at which the block is drawn: where the frame's left and top edges, moved
// 2 view pixels right and down, fall.
QPoint blockCell(const Editor& e) {
    const QRect frame = e.view().shRect.bounds;
    return {CellOf(frame.left() + 2), CellOf(frame.top() + 2)};
}

// The view rectangle the block covers when drawn at the frame's snapped position.
QRect blockArea(const Editor& e) {
    const QPoint cell = blockCell(e);
    const QSize size = e.region().picCB.size();
    return QRect(CellSize * cell.x(), CellSize * cell.y(), CellSize * size.width(),
                 CellSize * size.height());
}

// Gives a rectangle of the view back its committed pixels (the view as the paste found
// it): what clearing the whole view would do there, and nothing else has changed since.
void restoreView(Editor& e, const QRect& area) {
    QImage& view = e.mutableView().surface.image();
    const QImage& committed = e.view().surface.picture();
    const QRect r = area & view.rect() & committed.rect();
    if (r.isEmpty()) return;
    uchar* bits = view.bits();
    const qsizetype stride = view.bytesPerLine();
    for (int y = r.top(); y <= r.bottom(); ++y)
        std::copy_n(reinterpret_cast<const QRgb*>(committed.constScanLine(y)) + r.left(), r.width(),
                    reinterpret_cast<QRgb*>(bits + y * stride) + r.left());
}

// The block over the enlarged view, each block pixel a 10 x 10 square: the view AND the
// mask, then OR the sprite, which leaves key squares as they are and gives the others
// the block's colour. Done square by square, it costs one pass over the block's area.
void drawBlockOnView(Editor& e) {
    const RegionState& r = e.region();
    const QRect area = blockArea(e);
    QImage& view = e.mutableView().surface.image();
    uchar* bits = view.bits(); // one detach check, not one per row
    const qsizetype stride = view.bytesPerLine();
    // Only the squares that reach into the view: a large pasted picture floats mostly
    // outside it.
    auto firstSquare = [](int start) { return start >= 0 ? 0 : -start / CellSize; };
    const int viewWidth = view.width(), viewHeight = view.height();
    auto endSquare = [](int start, int count, int span) {
        return start >= span ? 0 : std::min(count, (span - start + CellSize - 1) / CellSize);
    };
    const int iEnd = endSquare(area.top(), r.picCB.height(), viewHeight);
    const int jEnd = endSquare(area.left(), r.picCB.width(), viewWidth);
    for (int i = firstSquare(area.top()); i < iEnd; ++i) {
        for (int j = firstSquare(area.left()); j < jEnd; ++j) {
            const QRect square =
                QRect(area.left() + CellSize * j, area.top() + CellSize * i, CellSize, CellSize) &
                view.rect();
            if (square.isEmpty()) continue;
            // The mask is all ones (a key pixel: the view stays) or all zeros (the view
            // takes the sprite's colour).
            if ((r.picCBmask.pixel(j, i) & 0x00FFFFFFu) == 0x00FFFFFFu) continue;
            const QRgb colour = r.picCBsprite.pixel(j, i) | 0xFF000000u;
            for (int y = square.top(); y <= square.bottom(); ++y)
                std::fill_n(reinterpret_cast<QRgb*>(bits + y * stride) + square.left(),
                            square.width(), colour);
        }
    }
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
    if (!e.clipboard().hasBitmap()) return;
    const QImage bitmap = e.clipboard().bitmap();
    if (bitmap.isNull()) return;
    e.markModified();
    // The tool reset rebuilds the view from the image.
    e.armRegion();
    e.mutableTools().FloatingSelection = true;
    e.mutableView().shRect.visible = false;
    e.mutableView().picMove.visible = false;

    RegionState& r = e.mutableRegion();
    // Opaque, so that only the key colour is see-through: what another program offers with
    // transparency has its see-through parts in the key colour, not black.
    r.picCB = keyedBitmap(bitmap, TransparentKey);
    const QSize page = e.doc().image.size();
    if ((r.picCB.width() > page.width() || r.picCB.height() > page.height()) &&
        e.importForPaste()) {
        r.pasteWaitsForImport = true;
        if (std::optional<QImage> imported = e.importForPaste()(r.picCB))
            r.picCB = std::move(*imported);
        r.pasteWaitsForImport = false;
        e.mutableTools().FloatingSelection = true;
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

    e.mutableView().shRect.bounds =
        QRect(0, 0, CellSize * r.picCB.width() + 4, CellSize * r.picCB.height() + 4);
    e.mutableView().shRect.visible = true;
    // The view as the paste found it, committed: dragging the block gives it back where
    // the block leaves.
    e.mutableView().surface.commit();
    drawBlockOnView(e);
}

void GrabBlock(Editor& e, double x, double y) {
    RegionState& r = e.mutableRegion();
    const QRect frame = e.view().shRect.bounds;
    e.mutableTools().SelectionDragging = true;
    r.LastCellX = CellOf(x);
    r.LastCellY = CellOf(y);
    r.GrabOffsetX = int(std::nearbyint(x - frame.left()));
    r.GrabOffsetY = int(std::nearbyint(y - frame.top()));
}

void DragBlock(Editor& e, double x, double y) {
    RegionState& r = e.mutableRegion();
    if (CellOf(x) != r.LastCellX || CellOf(y) != r.LastCellY) {
        e.listener().selectionBlink(false);
        e.mutableView().shRect.visible = false;
        restoreView(e, blockArea(e));
        e.mutableView().shRect.bounds.moveTopLeft(
            {int(std::nearbyint(x - r.GrabOffsetX)), int(std::nearbyint(y - r.GrabOffsetY))});
        drawBlockOnView(e);
    }
    r.LastCellX = CellOf(x);
    r.LastCellY = CellOf(y);
}

void CommitBlock(Editor& e) {
    RegionState& r = e.mutableRegion();
    const QPoint cell = blockCell(e);
    {
        // The paste marked the document when the block appeared.
        ImageEdit edit(e, ImageEdit::Snapshot::Record, ImageEdit::Marks::LeftAsIs);
        // Parts outside the page are dropped.
        QImage& image = e.mutableImage().image();
        copyImage(image, cell, r.picCBmask, RasterOp::And);
        copyImage(image, cell, r.picCBsprite, RasterOp::Or);
        r.picCB = r.picCBmask = r.picCBsprite = QImage();
    }
    e.armRegion();
    e.mutableTools().SelectionDragging = false;
}

} // namespace tessary
