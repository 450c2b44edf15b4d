#pragma once
// The application's pointer through Qt's override cursor; an animation steps through its
// frames on a timer. The mouse is grabbed by the window given.
#include "platform/PointerControl.h"

#include <QObject>
#include <QPointer>
#include <QTimer>

class QWidget;

namespace tessary {

class QtPointer : public QObject, public PointerControl {
    Q_OBJECT
  public:
    explicit QtPointer(QWidget* grabber = nullptr);
    ~QtPointer() override;
    void setGrabber(QObject* window) override;

    void setPointer(const QImage& picture, QPoint hotspot) override;
    void setAnimatedPointer(const QList<PointerFrame>& frames) override;
    void grabMouse() override;
    void releaseMouse() override;
    void restorePointer() override;

  private:
    void show(const QImage& picture, QPoint hotspot);
    void nextFrame();

    QPointer<QWidget> grabber_;
    QList<PointerFrame> frames_;
    qsizetype frame_ = 0;
    QTimer timer_;
    bool overriding_ = false;
    bool grabbed_ = false;
};

} // namespace tessary
