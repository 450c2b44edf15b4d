#pragma once
// "Save As Options": the bit depth of an icon save. OK only hides the dialog, so the next
// save of the run opens with the same choice; Cancel and the close box discard it.
#include <QDialog>

class QGroupBox;
class QPushButton;
class QRadioButton;

namespace tessary {

class IconDepthDialog : public QDialog {
    Q_OBJECT
  public:
    enum class Outcome { OK, Cancelled, Closed };

    explicit IconDepthDialog(QWidget* parent);
    // Shows the dialog modally and tells how it ended.
    Outcome ask();
    // 1, 4, 8 or 24: the chosen option.
    int depth() const;

    QGroupBox* frame = nullptr;
    QRadioButton* opt1Bit = nullptr;
    QRadioButton* opt4Bit = nullptr;
    QRadioButton* opt8Bit = nullptr;
    QRadioButton* opt24Bit = nullptr;
    QPushButton* cmdOK = nullptr;
    QPushButton* cmdCancel = nullptr;

  protected:
    void keyPressEvent(QKeyEvent* event) override;

  private:
    Outcome outcome_ = Outcome::Closed;
};

} // namespace tessary
