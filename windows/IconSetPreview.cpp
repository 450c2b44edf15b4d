#include "windows/IconSetPreview.h"

#include <QPainter>

namespace tessary {

namespace {

constexpr int Gap = 12;     // between cards and around them
constexpr int PanelGap = 3; // between the three backgrounds of one image
constexpr int LabelHeight = 18;
constexpr int Tick = 4; // the hotspot's marks beside the first picture

void paintBackground(QPainter& painter, const QRect& box, int which) {
    if (which == 0) painter.fillRect(box, Qt::white);
    if (which == 1) painter.fillRect(box, QColor(32, 32, 32));
    if (which == 2)
        for (int cy = 0; cy < box.height(); cy += 4)
            for (int cx = 0; cx < box.width(); cx += 4)
                painter.fillRect(QRect(box.x() + cx, box.y() + cy, 4, 4).intersected(box),
                                 (cx / 4 + cy / 4) % 2 ? QColor(200, 200, 200) : Qt::white);
}

int cardWidth(const PreviewItem& item, const QFontMetrics& metrics) {
    return std::max(3 * item.image.width() + 2 * PanelGap, metrics.horizontalAdvance(item.label));
}

} // namespace

class IconSetPreview::Canvas : public QWidget {
  public:
    explicit Canvas(IconSetPreview& owner) : owner_(owner) {}

  protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.fillRect(rect(), QColor(230, 230, 230));
        const auto& items = owner_.items_;
        for (int i = 0; i < items.size(); ++i) {
            const PreviewItem& item = items[i];
            const QRect first = owner_.places_[i];
            painter.setPen(Qt::black);
            painter.drawText(QRect(first.x(), first.y() - LabelHeight, width(), LabelHeight),
                             Qt::AlignLeft | Qt::AlignVCenter, item.label);
            for (int which = 0; which < 3; ++which) {
                const QRect box = first.translated(which * (first.width() + PanelGap), 0);
                paintBackground(painter, box, which);
                painter.drawImage(box.topLeft(), item.image);
            }
            if (!item.hotspot) continue;
            // Red ticks above and left of the first picture point at the hotspot's column
            // and row; a ring on the checkerboard shows the pixel itself.
            const QPoint at = first.topLeft() + *item.hotspot;
            painter.setPen(QPen(Qt::red, 1));
            painter.drawLine(at.x(), first.top() - Tick, at.x(), first.top() - 1);
            painter.drawLine(first.left() - Tick, at.y(), first.left() - 1, at.y());
            const QPoint onChecker = at + QPoint(2 * (first.width() + PanelGap), 0);
            painter.drawRect(QRect(onChecker - QPoint(2, 2), QSize(4, 4)));
        }
    }

  private:
    IconSetPreview& owner_;
};

IconSetPreview::IconSetPreview(QWidget* parent) : QScrollArea(parent) {
    setObjectName(QStringLiteral("picPreview"));
    canvas_ = new Canvas(*this);
    setWidget(canvas_);
    setWidgetResizable(false);
    setBackgroundRole(QPalette::Mid);
}

void IconSetPreview::setItems(QList<PreviewItem> items) {
    items_ = std::move(items);
    layOut();
    canvas_->update();
}

void IconSetPreview::layOut() {
    // Cards flow left to right and wrap at the visible width; one wider than that has a
    // row of its own and the area scrolls across.
    const QFontMetrics metrics(font());
    const int available = std::max(viewport()->width(), 200);
    places_.clear();
    int x = Gap, y = Gap + LabelHeight, rowHeight = 0, widest = 0;
    for (const PreviewItem& item : items_) {
        const int w = cardWidth(item, metrics);
        if (x > Gap && x + w + Gap > available) {
            x = Gap;
            y += rowHeight + Gap + LabelHeight;
            rowHeight = 0;
        }
        places_ << QRect(QPoint(x, y), item.image.size());
        x += w + Gap;
        widest = std::max(widest, x);
        rowHeight = std::max(rowHeight, item.image.height());
    }
    canvas_->setFixedSize(std::max(widest, available),
                          std::max(y + rowHeight + Gap, viewport()->height()));
}

} // namespace tessary
