#pragma once
// The preview of an icon set: every image at its own size over white, near-black and a
// checkerboard, labelled with its size (and its depth, PNG storage or hand-drawn origin),
// a cursor's hotspot marked, in a scrolling area of a fixed size, so that a set of large
// sizes scrolls instead of growing the window past the screen.
#include <QImage>
#include <QList>
#include <QPoint>
#include <QScrollArea>
#include <QString>
#include <optional>

namespace tessary {

struct PreviewItem {
    QImage image;
    QString label;
    std::optional<QPoint> hotspot;
};

class IconSetPreview : public QScrollArea {
    Q_OBJECT
  public:
    explicit IconSetPreview(QWidget* parent = nullptr);
    void setItems(QList<PreviewItem> items);
    const QList<PreviewItem>& items() const { return items_; }
    // Where each item's first picture lies on the scrolled canvas.
    const QList<QRect>& places() const { return places_; }

  private:
    class Canvas;
    void layOut();

    QList<PreviewItem> items_;
    QList<QRect> places_;
    Canvas* canvas_ = nullptr;
};

} // namespace tessary
