#include "windows/ImageButton.h"

#include <QMouseEvent>
#include <QPainter>

namespace tessary {

ImageButton::ImageButton(art::ImagePicture picture, QWidget* parent)
    : QWidget(parent), picture_(picture) {
    setFixedSize(24, 24);
    setMouseTracking(true);
}

void ImageButton::setLook(art::ImageLook look) {
    if (look_ == look) return;
    look_ = look;
    update();
}

void ImageButton::showNormal() {
    setLook(art::ImageLook::Normal);
}

void ImageButton::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.drawPixmap(0, 0, art::imageButtonPicture(picture_, look_));
}

void ImageButton::mouseMoveEvent(QMouseEvent* e) {
    if (e->buttons() != Qt::NoButton) return;
    if (look_ == art::ImageLook::Normal)
        setLook(art::ImageLook::Hover);
    else if (look_ == art::ImageLook::Hover && onHover)
        onHover();
}

void ImageButton::mousePressEvent(QMouseEvent*) {
    pressedOnHover_ = look_ == art::ImageLook::Hover;
    if (pressedOnHover_) setLook(art::ImageLook::Pressed);
}

void ImageButton::mouseReleaseEvent(QMouseEvent* e) {
    if (!pressedOnHover_) return;
    pressedOnHover_ = false;
    const QPointF p = e->position();
    // Outside the 24 x 24 area nothing happens: the pressed look stays until the pointer
    // passes over the window background.
    if (p.x() < 0 || p.y() < 0 || p.x() > 24 || p.y() > 24) return;
    if (command_) command_();
    // Open and Save As return their button to normal themselves; otherwise hiding the
    // pressed picture leaves the hover picture.
    if (look_ == art::ImageLook::Pressed) setLook(art::ImageLook::Hover);
}

} // namespace tessary
