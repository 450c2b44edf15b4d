#pragma once
// How image pixels map to cells of the enlarged view: pixel (px, py) is the cell whose
// top-left view pixel is (10 px, 10 py); its 9 x 9 interior shows the pixel's colour and
// the grid lines lie on view rows and columns 0, 10, ..., 320.
#include "platform/Color.h"

#include <QImage>
#include <QPointF>
#include <QRect>
#include <cmath>

namespace tessary {

constexpr int CellSize = 10;
constexpr int ViewSize = 321;

constexpr ColorRef StandardGrid = RGB(64, 64, 0);
constexpr ColorRef LightGrid = RGB(255, 192, 255);

// A view coordinate as a cell: rounded to the nearest whole number, halves to the even
// neighbour, then divided by 10 truncating toward zero (so -9 .. 9 all give 0).
inline int CellOf(double v) {
    return int(std::nearbyint(v)) / CellSize;
}

// Draws the image enlarged onto the whole view by pixel replication (view column c shows
// image column 32c div 321) with the grid lines over it, in one pass. A view that is not
// Format_RGB32 is converted to it first.
void paintEnlarged(QImage& view, const QImage& image, ColorRef gridColour);

// The enlarged view as the window shows it for a page of any size. The view itself keeps
// 10 units a cell (as above, 10 N + 1 units for a page of N pixels), so every tool works in
// the same units on every page; the window shows a page of N pixels in the same 321-pixel
// area with cells of floor(320 / N) pixels, the grid centred (16: 20, 24: 13, 32: 10,
// 48: 6, 64: 5). Cells of fewer than 3 pixels (pages above 106) show no grid lines.
class PageZoom {
  public:
    // The zoom for a view of `units` (10 N + 1 a side) in an area of `area` pixels.
    PageZoom(QSize units, QSize area = QSize(ViewSize, ViewSize));

    int cell() const { return cell_; }
    // Where the page's grid starts in the area, and its size there.
    QPoint origin() const { return origin_; }
    QSize shown() const { return shown_; }
    // The design's own view: one unit a pixel, nothing to convert.
    bool isIdentity() const { return cell_ == CellSize && origin_.isNull(); }

    // The view unit an area pixel shows: a grid line's pixel its line, a cell's inner
    // pixels spread over the cell's interior. Outside the grid, the nearest edge.
    int unitX(int x) const { return unitOf(x - origin_.x(), unitSize_.width()); }
    int unitY(int y) const { return unitOf(y - origin_.y(), unitSize_.height()); }
    // A pointer position in the area as view units (exact for the design's view).
    QPointF unitsAt(QPointF position) const;
    // The area pixels that show a rectangle of view units.
    QRect areaOf(const QRect& units) const;

  private:
    int unitOf(int offset, int units) const;

    QSize unitSize_;
    int cell_ = CellSize;
    QPoint origin_;
    QSize shown_;
};

} // namespace tessary
