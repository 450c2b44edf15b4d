#pragma once
// picContainer: the enlarged view, a real 321 x 321 pixel surface on which every drawing
// tool works. The rubber bands Line2 and Shape1 and the selection frame shRect float above
// it: they are painted over the surface and never change its pixels.
#include "platform/Surface.h"

#include <QColor>
#include <QWidget>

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

class ExpandedView : public QWidget {
    Q_OBJECT
  public:
    explicit ExpandedView(QWidget* parent);

    Surface surface{321, 321, TransparentKey};
    LineOverlay Line2;
    ShapeOverlay Shape1;
    FrameOverlay shRect;

  signals:
    // The view's pointer handlers: button as the program numbers it (press and release:
    // the one button; move: the set held), shift state, position in view pixels.
    void pressed(int button, int shift, double x, double y);
    void moved(int button, int shift, double x, double y);
    void released(int button, int shift, double x, double y);

  protected:
    void paintEvent(QPaintEvent*) override;
    void mousePressEvent(QMouseEvent*) override;
    void mouseMoveEvent(QMouseEvent*) override;
    void mouseReleaseEvent(QMouseEvent*) override;
};

} // namespace tessary
