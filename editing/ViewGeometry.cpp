/*
 * Draws the enlarged view from the image and converts between its fixed units, 10 a cell, and the
 * pixels of the window area that shows it. PageZoom's constructor settles cell size and origin
 * once; unitOf and areaOf then convert in opposite directions with them.
 */
#include "editing/ViewGeometry.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>

namespace tessary {

void paintEnlarged(QImage& view, const QImage& image, ColorRef gridColour) {
    const int vw = view.width(), vh = view.height();
    const int iw = image.width(), ih = image.height();
    if (vw == 0 || vh == 0 || iw == 0 || ih == 0) return;
    // Rows are copied as whole 32-bit pixels.
    if (view.format() != QImage::Format_RGB32) view = view.convertToFormat(QImage::Format_RGB32);
    const QRgb grid = toQRgb(gridColour);
    const QImage source = image.format() == QImage::Format_RGB32
                              ? image
                              : image.convertToFormat(QImage::Format_RGB32);
    // One prepared view row per image row, vertical grid lines included; every view row
    // is then a copy of its prepared row, or all grid colour on a horizontal grid line.
    QImage rows(vw, ih + 1, QImage::Format_RGB32);
    // With 32 columns in a 321-pixel view, c = 11 reads image column 352 / 321 = 1 and c = 10 is a
    // grid line.
    for (int y = 0; y < ih; ++y) {
        const auto* src = reinterpret_cast<const QRgb*>(source.constScanLine(y));
        auto* dst = reinterpret_cast<QRgb*>(rows.scanLine(y));
        for (int c = 0; c < vw; ++c)
            dst[c] = c % CellSize == 0 ? grid : (src[(iw * c) / vw] | 0xFF000000u);
    }
    auto* gridRow = reinterpret_cast<QRgb*>(rows.scanLine(ih));
    std::fill(gridRow, gridRow + vw, grid);
    const size_t rowBytes = size_t(vw) * sizeof(QRgb);
    for (int r = 0; r < vh; ++r) {
        const int from = r % CellSize == 0 ? ih : (ih * r) / vh;
        std::memcpy(view.scanLine(r), rows.constScanLine(from), rowBytes);
    }
}

PageZoom::PageZoom(QSize units, QSize area) : unitSize_(units) {
    const int columns = std::max(1, (units.width() - 1) / CellSize);
    const int rows = std::max(1, (units.height() - 1) / CellSize);
    // The longer side sets the cell size, so the whole page fits: 48 columns give 320 / 48 = 6, a
    // shown width of 289 and an origin of (321 - 289) / 2 = 16.
    cell_ = std::max(1, (std::min(area.width(), area.height()) - 1) / std::max(columns, rows));
    shown_ = QSize(cell_ * columns + 1, cell_ * rows + 1);
    origin_ = QPoint((area.width() - shown_.width()) / 2, (area.height() - shown_.height()) / 2);
}

int PageZoom::unitOf(int offset, int units) const {
    if (isIdentity()) return offset;
    const int last = units - 1;
    if (offset < 0) return 0;
    const int k = offset / cell_, r = offset % cell_;
    int unit = 0;
    if (cell_ < 3)
        unit = CellSize * k + CellSize / 2; // no grid lines: the cell's middle
    else
        unit = r == 0 ? CellSize * k : CellSize * k + 1 + (r - 1) * (CellSize - 2) / (cell_ - 2);
    return std::min(unit, last);
}

QPointF PageZoom::unitsAt(QPointF position) const {
    if (isIdentity()) return position;
    // Floor, not a plain cast, keeps positions just left of or above the area at -1 instead of
    // pixel 0.
    return QPointF(unitX(int(std::floor(position.x()))), unitY(int(std::floor(position.y()))));
}

QRect PageZoom::areaOf(const QRect& units) const {
    if (isIdentity()) return units;
    // Cells whole, a pixel more on each side for rounding.
    const int left = units.left() / CellSize * cell_, top = units.top() / CellSize * cell_;
    // With cells of 6 and origin 16, units 12 to 25 touch cells 1 and 2 and give pixels 22 to 34,
    // widened to 21 to 35.
    const int right = (units.right() / CellSize + 1) * cell_,
              bottom = (units.bottom() / CellSize + 1) * cell_;
    return QRect(QPoint(left, top) + origin_, QPoint(right, bottom) + origin_)
        .adjusted(-1, -1, 1, 1);
}

} // namespace tessary
