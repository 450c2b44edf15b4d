#pragma once
// A caption at a fixed position of a window laid out in pixels.
#include <QLabel>

namespace tessary {

inline QLabel* placedLabel(QWidget* parent, const QString& text, int x, int y, bool bold = false) {
    auto* label = new QLabel(text, parent);
    if (bold) {
        QFont f = label->font();
        f.setBold(true);
        label->setFont(f);
    }
    label->move(x, y);
    label->adjustSize();
    return label;
}

} // namespace tessary
