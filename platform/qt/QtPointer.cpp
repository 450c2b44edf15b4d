#include "platform/qt/QtPointer.h"

#include <QApplication>
#include <QCursor>
#include <QPixmap>
#include <QWidget>

namespace tessary {

QtPointer::QtPointer(QWidget* grabber) : grabber_(grabber) {
    // A child by name, so that a test can fire it rather than wait on the clock.
    timer_.setParent(this);
    timer_.setObjectName(QStringLiteral("frameTimer"));
    timer_.setSingleShot(true);
    connect(&timer_, &QTimer::timeout, this, &QtPointer::nextFrame);
}

QtPointer::~QtPointer() {
    releaseMouse();
    restorePointer();
}

void QtPointer::show(const QImage& picture, QPoint hotspot) {
    const QCursor cursor(QPixmap::fromImage(picture), hotspot.x(), hotspot.y());
    // The grab stays as it is: it shows the grabbing window's cursor wherever the mouse
    // goes, and that is the override cursor. Grabbing again for each frame would let go
    // of the mouse for a moment, and the desktop's arrow would flash between frames.
    if (overriding_) {
        QApplication::changeOverrideCursor(cursor);
    } else {
        QApplication::setOverrideCursor(cursor);
        overriding_ = true;
    }
}

void QtPointer::setPointer(const QImage& picture, QPoint hotspot) {
    timer_.stop();
    frames_.clear();
    show(picture, hotspot);
}

void QtPointer::setAnimatedPointer(const QList<PointerFrame>& frames) {
    timer_.stop();
    frames_ = frames;
    frame_ = -1;
    if (!frames_.isEmpty()) nextFrame();
}

void QtPointer::nextFrame() {
    frame_ = (frame_ + 1) % frames_.size();
    const PointerFrame& f = frames_[frame_];
    show(f.picture, f.hotspot);
    // A single frame needs no timer; a frame never switches faster than an animated
    // cursor can ask for (one sixtieth of a second), whatever its duration says.
    constexpr int OneJiffyMs = 17;
    if (frames_.size() > 1) timer_.start(qMax(OneJiffyMs, f.durationMs));
}

void QtPointer::setGrabber(QObject* window) {
    grabber_ = qobject_cast<QWidget*>(window);
}

void QtPointer::grabMouse() {
    if (!grabber_) return;
    grabbed_ = true;
    grabber_->grabMouse();
}

void QtPointer::releaseMouse() {
    if (grabbed_ && grabber_) grabber_->releaseMouse();
    grabbed_ = false;
}

void QtPointer::restorePointer() {
    timer_.stop();
    frames_.clear();
    if (overriding_) QApplication::restoreOverrideCursor();
    overriding_ = false;
}

} // namespace tessary
