#pragma once
// A widget that shows a drawing surface at actual size (picReal, picReal16, the
// palettes and swatches). Positions are logical pixels; on a high-density screen the
// surface is scaled without smoothing.
#include "platform/Surface.h"

#include <QWidget>

namespace tessary {

class ImageView : public QWidget {
    Q_OBJECT
  public:
    ImageView(Surface& surface, QWidget* parent);
    Surface& surface() { return surface_; }
    // A surface larger than the widget is shown whole, brought down smoothly, rather than
    // cut at the widget's edges.
    void setShrinkToFit(bool on) { shrinkToFit_ = on; }

  signals:
    void doubleClicked();
    // button: 1 left, 2 right, 4 middle; x, y in surface pixels.
    void pressed(int button, int x, int y);
    void moved(int buttons, int x, int y);
    void released(int button, int x, int y);

  protected:
    void paintEvent(QPaintEvent*) override;
    void mouseDoubleClickEvent(QMouseEvent*) override;
    void mousePressEvent(QMouseEvent*) override;
    void mouseMoveEvent(QMouseEvent*) override;
    void mouseReleaseEvent(QMouseEvent*) override;

  private:
    Surface& surface_;
    bool shrinkToFit_ = false;
};

// The program's button numbers: 1 left, 2 right, 4 middle, summed for a set of buttons.
int buttonNumber(Qt::MouseButtons buttons);

} // namespace tessary
