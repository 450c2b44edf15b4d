#pragma once
// The application's mouse pointer: a still picture or a sequence of frames set over the
// whole program, the mouse grabbed so every click comes to us, and the normal pointer
// restored. Animated cursors are tried out through this.
#include <QImage>
#include <QList>
#include <QObject>
#include <QPoint>

namespace tessary {

struct PointerFrame {
    QImage picture;
    QPoint hotspot;
    int durationMs = 0; // how long the frame shows before the next one
};

class PointerControl {
  public:
    virtual ~PointerControl() = default;
    virtual void setPointer(const QImage& picture, QPoint hotspot) = 0;
    // The frames shown in turn, from the first again after the last.
    virtual void setAnimatedPointer(const QList<PointerFrame>& frames) = 0;
    // The window that grabs the mouse from now on (a widget for the Qt pointer).
    virtual void setGrabber(QObject* window) = 0;
    virtual void grabMouse() = 0;
    virtual void releaseMouse() = 0;
    // Back to the normal pointer; an animation stops.
    virtual void restorePointer() = 0;
};

} // namespace tessary
