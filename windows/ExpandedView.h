#pragma once
// picContainer: the enlarged view. It shows the editor's 321 x 321 view surface with the
// overlays painted over it, and hands the pointer events on.
#include "editing/ViewOverlays.h"

#include <QWidget>

namespace tessary {

class ExpandedView : public QWidget {
    Q_OBJECT
  public:
    ExpandedView(const ExpandedViewState& state, QWidget* parent);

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
    const ExpandedViewState& state_;
};

} // namespace tessary
