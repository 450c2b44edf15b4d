#pragma once
// Helpers for windows laid out in pixels: a caption at a fixed position, centring.
#include <QLabel>
#include <QScreen>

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

// Dialogs open centred on the screen.
inline void centreOnScreen(QWidget& window) {
    if (const QScreen* screen = window.screen())
        window.move(screen->availableGeometry().center() - window.rect().center());
}

} // namespace tessary
