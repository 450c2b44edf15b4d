#pragma once
// The elements that float above the enlarged view: the rubber bands Line2 and Shape1, the
// blinking selection frame shRect and the selection's picture picMove. They are plain data
// painted over the view's surface by the window; they never change its pixels.
#include "platform/Surface.h"

#include <QColor>
#include <QImage>
#include <QLineF>
#include <QRectF>

namespace tessary {

struct LineOverlay { // Line2
    bool visible = false;
    QPointF from, to;
    QColor colour;
    int width = 10;
};

struct ShapeOverlay { // Shape1
    bool visible = false;
    bool oval = false;
    bool filled = false;
    QRectF bounds;
    QColor colour;
    int width = 10;
};

struct FrameOverlay { // shRect: drawn by inverting the pixels under it
    bool visible = false;
    QRect bounds;
    bool dotted = true;
};

struct PictureOverlay { // picMove: the cells of a completed selection
    bool visible = false;
    QPoint topLeft;
    QImage picture;
};

// picContainer's contents: a real 321 x 321 pixel surface, which the scheme probe, the
// colour pick and the readouts read, and the overlays above it.
struct ExpandedViewState {
    Surface surface{321, 321, TransparentKey};
    LineOverlay Line2;
    ShapeOverlay Shape1;
    FrameOverlay shRect;
    PictureOverlay picMove;
};

} // namespace tessary
