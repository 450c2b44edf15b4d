#pragma once
// picContainer: the enlarged view. It shows the editor's view surface with the overlays
// painted over it, and hands the pointer events on in view units. The design's 32 x 32
// image fills it one unit a pixel; any other page is shown zoomed to fit (PageZoom).
//
// It draws from the keyboard too: while it has the focus a cell cursor shows, the arrows
// move it, Space (Shift+Space) is a click of the left (right) button in the cursor's cell,
// and Enter (Shift+Enter) presses the left (right) button at the cursor the first time and
// releases it the second, the arrows in between moving with the button held; so every tool
// works as with the mouse. Tab leaves the grid as it leaves any control.
#include "editing/ViewGeometry.h"
#include "editing/ViewOverlays.h"

#include <QWidget>

class QPainter;

namespace tessary {

class Editor;

class ExpandedView : public QWidget {
    Q_OBJECT
  public:
    ExpandedView(const Editor& editor, QWidget* parent);

    // How the view of the page shown fits the widget.
    PageZoom zoom() const;
    // Repaints the widget's pixels that show a rectangle of view units (all when null).
    void updateView(const QRect& units);
    // The keyboard's cell, within the page shown.
    QPoint cellCursor() const;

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
    void keyPressEvent(QKeyEvent*) override;
    void focusInEvent(QFocusEvent*) override;
    void focusOutEvent(QFocusEvent*) override;
    void changeEvent(QEvent*) override;

  private:
    // The view's surface as the widget shows it, for a page other than 32 x 32.
    QImage zoomedSurface(const PageZoom& zoom) const;
    void paintOverlays(QPainter& painter);
    void paintCellCursor(QPainter& painter);
    QPointF unitsAt(QPointF position) const { return zoom().unitsAt(position); }

    // The keyboard's clicks and strokes, at the middle of the cursor's cell.
    void moveCellCursor(int dx, int dy);
    void clickAtCursor(int button);
    void pressOrReleaseAtCursor(int button);
    void releaseHeldKey();
    QPointF cursorUnits() const;
    // Says the cursor's cell and its colour to assistive tools.
    void describeCursor();
    void updateCursorCell();

    const Editor& editor_;
    const ExpandedViewState& state_;
    QPoint cursor_;
    // The button Enter holds down, 0 when none.
    int keyHeld_ = 0;
};

} // namespace tessary
