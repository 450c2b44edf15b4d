#include "windows/DrawTextDialog.h"

#include "platform/QtConversions.h"
#include "platform/qt/PixelLayout.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>

namespace tessary {

FontSpec DrawTextDialog::defaultFont() {
    FontSpec font;
    font.name = QApplication::font().family();
    return font;
}

DrawTextDialog::DrawTextDialog(Dialogs& dialogs, QWidget* parent)
    : QDialog(parent), dialogs_(dialogs) {
    setObjectName(QStringLiteral("Form4"));
    setWindowTitle(QStringLiteral("Draw Text"));
    setModal(true);
    setFixedSize(262, 108);
    Text1 = new QLineEdit(QStringLiteral("Text"), this);
    Text1->setGeometry(3, 3, 133, 97);
    cmdFont = new QPushButton(QStringLiteral("Change Font"), this);
    cmdFont->setGeometry(159, 6, 76, 19);
    cmdOK = new QPushButton(QStringLiteral("OK"), this);
    cmdOK->setGeometry(153, 75, 46, 19);
    cmdOK->setDefault(true);
    cmdCancel = new QPushButton(QStringLiteral("Cancel"), this);
    cmdCancel->setGeometry(210, 75, 46, 19);
    // The captions are laid out for a small system font; the desktop's may need more room.
    cmdFont->resize(std::max(76, cmdFont->sizeHint().width()), 19);
    setFixedWidth(std::max(262, cmdFont->geometry().right() + 6));
    setTextFont(defaultFont());

    connect(cmdFont, &QPushButton::clicked, this, &DrawTextDialog::cmdFont_Click);
    connect(cmdOK, &QPushButton::clicked, this, [this] {
        outcome_ = Outcome::OK;
        hide();
    });
    connect(cmdCancel, &QPushButton::clicked, this, [this] {
        outcome_ = Outcome::Cancelled;
        hide();
    });
}

DrawTextDialog::Outcome DrawTextDialog::ask(ColorRef colour) {
    colour_ = colour;
    QPalette palette = Text1->palette();
    palette.setColor(QPalette::Text, QColor(toQRgb(colour)));
    Text1->setPalette(palette);
    outcome_ = Outcome::Closed; // the close box leaves it so
    centreOnScreen(*this);
    Text1->setFocus();
    Text1->selectAll();
    exec();
    return outcome_;
}

TextEntry DrawTextDialog::entry() const {
    return {Text1->text(), font_};
}

void DrawTextDialog::setTextFont(const FontSpec& font) {
    font_ = font;
    Text1->setFont(toQFont(font));
}

void DrawTextDialog::cmdFont_Click() {
    const Status chosen = dialogs_.showFont(CommonDialog1);
    if (!chosen) {
        if (!chosen.error().cancelled())
            dialogs_.message(toQString(chosen.error().message()), QStringLiteral("Tessary"),
                             Buttons::OK);
        return;
    }
    // The six font values are taken; a colour chosen in the font dialog is not: the text
    // keeps the drawing colour of the press.
    setTextFont(CommonDialog1.font);
}

void DrawTextDialog::keyPressEvent(QKeyEvent* event) {
    // Escape cancels, as the Cancel button does.
    if (event->key() == Qt::Key_Escape) {
        cmdCancel->click();
        return;
    }
    QDialog::keyPressEvent(event);
}

} // namespace tessary
