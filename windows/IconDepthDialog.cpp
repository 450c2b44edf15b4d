/*
 * Asks for the colour depth of an icon to be saved. The caller runs ask() and, on OK, reads
 * depth(). The buttons only hide the dialog, so the result travels in outcome_ and not in the
 * return value of exec(), and the chosen option is kept for the next use of the same object.
 */
#include "windows/IconDepthDialog.h"

#include "platform/qt/PixelLayout.h"

#include <QGroupBox>
#include <QKeyEvent>
#include <QPushButton>
#include <QRadioButton>
#include <algorithm>

namespace tessary {

IconDepthDialog::IconDepthDialog(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("Form2"));
    setWindowTitle(QStringLiteral("Save As Options"));
    setFixedSize(178, 174);
    frame = new QGroupBox(QStringLiteral("Options"), this);
    frame->setGeometry(21, 6, 127, 121);
    // The shared parent frame makes the radio buttons exclude one another.
    auto option = [this](const char* text, int y) {
        auto* b = new QRadioButton(QString::fromUtf8(text), frame);
        b->move(9, y);
        b->adjustSize();
        return b;
    };
    opt1Bit = option("1 Bit - B/W", 24);
    opt4Bit = option("4 Bit - 16 Colors", 45);
    opt8Bit = option("8 Bit - 256 Colors", 69);
    opt24Bit = option("24 Bit - True Color", 93);
    opt24Bit->setChecked(true);
    // The layout is in pixels for a small system font; widen the frame and the dialog
    // when the desktop's font needs more room for the captions.
    int widest = 0;
    for (QRadioButton* b : {opt1Bit, opt4Bit, opt8Bit, opt24Bit})
        widest = std::max(widest, b->width());
    // With a widest caption of 140 the frame becomes 9 + 140 + 9 = 158 and the dialog 21 + 158 + 9
    // = 188; shorter captions keep the minimum sizes.
    const int frameWidth = std::max(127, 9 + widest + 9);
    frame->resize(frameWidth, 121);
    setFixedSize(std::max(178, 21 + frameWidth + 9), 174);
    cmdOK = new QPushButton(QStringLiteral("OK"), this);
    cmdOK->setGeometry(12, 144, 52, 25);
    cmdOK->setDefault(true);
    cmdCancel = new QPushButton(QStringLiteral("Cancel"), this);
    cmdCancel->setGeometry(90, 144, 61, 25);
    // Hiding a modal dialog ends the loop in exec(), and ask() then returns this outcome.
    connect(cmdOK, &QPushButton::clicked, this, [this] {
        outcome_ = Outcome::OK;
        hide();
    });
    connect(cmdCancel, &QPushButton::clicked, this, [this] {
        outcome_ = Outcome::Cancelled;
        hide();
    });
}

IconDepthDialog::Outcome IconDepthDialog::ask() {
    outcome_ = Outcome::Closed; // the close box leaves it so
    centreOnScreen(*this);
    exec();
    return outcome_;
}

void IconDepthDialog::keyPressEvent(QKeyEvent* event) {
    // Escape cancels, as the Cancel button does.
    if (event->key() == Qt::Key_Escape) {
        // QDialog's own Escape handling would leave the outcome at Closed.
        cmdCancel->click();
        return;
    }
    QDialog::keyPressEvent(event);
}

// 24 is also the answer should no option be checked.
int IconDepthDialog::depth() const {
    if (opt1Bit->isChecked()) return 1;
    if (opt4Bit->isChecked()) return 4;
    if (opt8Bit->isChecked()) return 8;
    return 24;
}

} // namespace tessary
