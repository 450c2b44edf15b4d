/*
 * Paints a surface it only refers to, so the surface must outlive the widget, and turns mouse
 * events into signals carrying button numbers and whole pixel positions.
 */
#include "platform/qt/ImageView.h"

#include <QMouseEvent>
#include <QPainter>
#include <cmath>

namespace tessary {

namespace {
// The surface pixel under a pointer position: positions can be fractional on scaled screens.
QPoint pixelAt(QPointF p) {
    // Flooring takes -0.5 to -1, outside the surface, where a plain cast would give 0.
    return {int(std::floor(p.x())), int(std::floor(p.y()))};
}
} // namespace

int buttonNumber(Qt::MouseButtons buttons) {
    return (buttons & Qt::LeftButton ? 1 : 0) | (buttons & Qt::RightButton ? 2 : 0) |
           (buttons & Qt::MiddleButton ? 4 : 0);
}

ImageView::ImageView(Surface& surface, QWidget* parent) : QWidget(parent), surface_(surface) {
    // Qt no longer clears the background, so the shrunk drawing must fill the margins itself.
    setAttribute(Qt::WA_OpaquePaintEvent);
    // Lets moved fire with no button held, its button number then being 0.
    setMouseTracking(true);
}

void ImageView::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const QImage& image = surface_.image();
    if (shrinkToFit_ && (image.width() > width() || image.height() > height())) {
        painter.fillRect(rect(), palette().window());
        const QImage shrunk = image.scaled(size(), Qt::KeepAspectRatio, Qt::SmoothTransformation);
        painter.drawImage(QPoint((width() - shrunk.width()) / 2, (height() - shrunk.height()) / 2),
                          shrunk);
        return;
    }
    painter.drawImage(QPoint(0, 0), image);
}

void ImageView::mouseDoubleClickEvent(QMouseEvent* e) {
    if (e->button() == Qt::LeftButton) emit doubleClicked();
    e->accept();
}

void ImageView::mousePressEvent(QMouseEvent* e) {
    const QPoint p = pixelAt(e->position());
    emit pressed(buttonNumber(e->button()), p.x(), p.y());
}

void ImageView::mouseMoveEvent(QMouseEvent* e) {
    const QPoint p = pixelAt(e->position());
    // A move reports the set of held buttons, so left and middle together give 5; a press or
    // release reports the one that changed.
    emit moved(buttonNumber(e->buttons()), p.x(), p.y());
}

void ImageView::mouseReleaseEvent(QMouseEvent* e) {
    const QPoint p = pixelAt(e->position());
    emit released(buttonNumber(e->button()), p.x(), p.y());
}

} // namespace tessary
