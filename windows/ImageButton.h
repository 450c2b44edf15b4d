#pragma once
// One of the New / Open / Save As buttons: three pictures at the same place (normal,
// hover, pressed), one visible at a time. The command runs on a release inside the
// button after a press on its hover picture.
#include "windows/Artwork.h"

#include <QWidget>
#include <functional>

namespace tessary {

class ImageButton : public QWidget {
    Q_OBJECT
  public:
    ImageButton(art::ImagePicture picture, QWidget* parent);
    art::ImageLook look() const { return look_; }
    void showNormal();
    void setCommand(std::function<void()> command) { command_ = std::move(command); }
    // Called when the pointer passes over this button's hover picture.
    std::function<void()> onHover;

  protected:
    void paintEvent(QPaintEvent*) override;
    void mouseMoveEvent(QMouseEvent*) override;
    void mousePressEvent(QMouseEvent*) override;
    void mouseReleaseEvent(QMouseEvent*) override;

  private:
    void setLook(art::ImageLook look);
    art::ImagePicture picture_;
    art::ImageLook look_ = art::ImageLook::Normal;
    bool pressedOnHover_ = false;
    std::function<void()> command_;
};

} // namespace tessary
