#pragma once
// picContainer: the enlarged view. It shows the editor's view surface with the overlays
// painted over it, and hands the pointer events on in view units. The design's 32 x 32
// image fills it one unit a pixel; any other page is shown zoomed to fit (PageZoom).
#include "editing/ViewGeometry.h"
#include "editing/ViewOverlays.h"

#include <QWidget>

class QPainter;

namespace tessary {

class ExpandedView : public QWidget {
    Q_OBJECT
  public:
    ExpandedView(const ExpandedViewState& state, QWidget* parent);

    // How the view of the page shown fits the widget.
    PageZoom zoom() const;
    // Repaints the widget's pixels that show a rectangle of view units (all when null).
    void updateView(const QRect& units);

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

  private:
    // The view's surface as the widget shows it, for a page other than 32 x 32.
    QImage zoomedSurface(const PageZoom& zoom) const;
    void paintOverlays(QPainter& painter);
    QPointF unitsAt(QPointF position) const { return zoom().unitsAt(position); }

    const ExpandedViewState& state_;
};

} // namespace tessary
