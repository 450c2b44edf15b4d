#pragma once
// "Draw Text": one line of text and its font for the text tool. OK and Cancel only hide
// the dialog, so the next use of the run opens with the same text and font; the close box
// discards it.
#include "editing/TextTool.h"
#include "platform/Dialogs.h"

#include <QDialog>

class QLineEdit;
class QPushButton;

namespace tessary {

class DrawTextDialog : public QDialog {
    Q_OBJECT
  public:
    enum class Outcome { OK, Cancelled, Closed };

    DrawTextDialog(Dialogs& dialogs, QWidget* parent);
    // Shows the dialog modally, centred on the screen, for text drawn in colour.
    Outcome ask(ColorRef colour);
    TextEntry entry() const;
    const FontSpec& font() const { return font_; }
    // The font a new dialog starts with: the desktop's user-interface font.
    static FontSpec defaultFont();

    QLineEdit* Text1 = nullptr;
    QPushButton* cmdFont = nullptr;
    QPushButton* cmdOK = nullptr;
    QPushButton* cmdCancel = nullptr;
    // The font dialog keeps what it returned last; it is not primed with Text1's font.
    CommonDialog CommonDialog1;

  protected:
    void keyPressEvent(QKeyEvent* event) override;

  private:
    void cmdFont_Click();
    void setTextFont(const FontSpec& font);

    Dialogs& dialogs_;
    FontSpec font_;
    ColorRef colour_ = Black;
    Outcome outcome_ = Outcome::Closed;
};

} // namespace tessary
