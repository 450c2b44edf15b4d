#include "windows/ExpandedView.h"

#include "platform/qt/ImageView.h"

#include <QMouseEvent>
#include <QPainter>
#include <vector>

namespace tessary {

namespace {
int shiftState(Qt::KeyboardModifiers m) {
    return (m & Qt::ShiftModifier ? 1 : 0) | (m & Qt::ControlModifier ? 2 : 0) |
           (m & Qt::AltModifier ? 4 : 0);
}
} // namespace

ExpandedView::ExpandedView(const ExpandedViewState& state, QWidget* parent)
    : QWidget(parent), state_(state) {
    setAttribute(Qt::WA_OpaquePaintEvent);
    setMouseTracking(true);
    setFocusPolicy(Qt::StrongFocus);
    setFixedSize(321, 321);
}

PageZoom ExpandedView::zoom() const {
    return PageZoom(state_.surface.size(), size());
}

void ExpandedView::updateView(const QRect& units) {
    if (units.isNull())
        update();
    else
        update(zoom().areaOf(units));
}

QImage ExpandedView::zoomedSurface(const PageZoom& zoom) const {
    const QImage& view = state_.surface.image();
    QImage out(zoom.shown(), QImage::Format_RGB32);
    std::vector<int> columns(std::size_t(out.width()));
    for (int x = 0; x < out.width(); ++x)
        columns[std::size_t(x)] = zoom.unitX(x + zoom.origin().x());
    for (int y = 0; y < out.height(); ++y) {
        const auto* from =
            reinterpret_cast<const QRgb*>(view.constScanLine(zoom.unitY(y + zoom.origin().y())));
        auto* to = reinterpret_cast<QRgb*>(out.scanLine(y));
        for (int x = 0; x < out.width(); ++x)
            to[x] = from[columns[std::size_t(x)]];
    }
    return out;
}

void ExpandedView::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const PageZoom zoom = this->zoom();
    if (zoom.isIdentity()) {
        painter.drawImage(QPoint(0, 0), state_.surface.image());
    } else {
        // Around a page smaller than the area: the window's own colour.
        painter.fillRect(rect(), palette().window());
        painter.drawImage(zoom.origin(), zoomedSurface(zoom));
        painter.translate(zoom.origin());
        painter.scale(zoom.cell() / double(CellSize), zoom.cell() / double(CellSize));
    }
    paintOverlays(painter);
}

void ExpandedView::paintOverlays(QPainter& painter) {
    const PictureOverlay& picMove = state_.picMove;
    if (picMove.visible) painter.drawImage(picMove.topLeft, picMove.picture);
    const LineOverlay& Line2 = state_.Line2;
    const ShapeOverlay& Shape1 = state_.Shape1;
    const FrameOverlay& shRect = state_.shRect;
    // The 10-pixel outlines are drawn inside the preview's bounds.
    if (Line2.visible) {
        painter.setPen(QPen(Line2.colour, Line2.width, Qt::SolidLine, Qt::SquareCap));
        painter.drawLine(Line2.from, Line2.to);
    }
    if (Shape1.visible) {
        const double inset = Shape1.width / 2.0;
        QRectF r = Shape1.bounds.adjusted(inset, inset, -inset, -inset);
        if (r.width() < 0 || r.height() < 0) r = QRectF(Shape1.bounds.center(), QSizeF(0, 0));
        // Square corners for the rectangle tools, as the drawn rectangle has.
        painter.setPen(
            QPen(Shape1.colour, Shape1.width, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
        painter.setBrush(Shape1.filled ? QBrush(Shape1.colour) : Qt::NoBrush);
        if (Shape1.oval)
            painter.drawEllipse(r);
        else
            painter.drawRect(r);
    }
    if (shRect.visible) {
        painter.setCompositionMode(QPainter::RasterOp_SourceXorDestination);
        painter.setPen(QPen(Qt::white, 1, shRect.dotted ? Qt::DotLine : Qt::DashDotLine));
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(shRect.bounds.adjusted(0, 0, -1, -1));
    }
}

void ExpandedView::mousePressEvent(QMouseEvent* e) {
    emit pressed(buttonNumber(e->button()), shiftState(e->modifiers()), unitsAt(e->position()).x(),
                 unitsAt(e->position()).y());
}

void ExpandedView::mouseMoveEvent(QMouseEvent* e) {
    emit moved(buttonNumber(e->buttons()), shiftState(e->modifiers()), unitsAt(e->position()).x(),
               unitsAt(e->position()).y());
}

void ExpandedView::mouseReleaseEvent(QMouseEvent* e) {
    emit released(buttonNumber(e->button()), shiftState(e->modifiers()), unitsAt(e->position()).x(),
                  unitsAt(e->position()).y());
}

} // namespace tessary
