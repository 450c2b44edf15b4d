#pragma once
// How image pixels map to cells of the enlarged view: pixel (px, py) is the cell whose
// top-left view pixel is (10 px, 10 py); its 9 x 9 interior shows the pixel's colour and
// the grid lines lie on view rows and columns 0, 10, ..., 320.
#include "platform/Color.h"

#include <QImage>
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

} // namespace tessary
