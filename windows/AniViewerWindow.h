#pragma once
// "View .ani Files": opens an animated cursor and plays it as the mouse pointer, the
// mouse grabbed, until the next click.
#include "platform/Dialogs.h"
#include "platform/PointerControl.h"
#include "workflows/AniPlayback.h"

#include <QDialog>

class QLabel;
class QPushButton;

namespace tessary {

class AniViewerWindow : public QDialog {
    Q_OBJECT
  public:
    AniViewerWindow(Dialogs& dialogs, PointerControl& pointer, QWidget* parent = nullptr);

    bool testRunning() const { return test_.running(); }
    void cmdOpen_Click();
    // Ends the test: the mouse released and the pointer from before it back.
    void stopTest() { test_.stop(); }

    QPushButton* cmdOpen = nullptr;
    QPushButton* cmdExit = nullptr;
    // Why the chosen file plays nothing; empty while it plays.
    QLabel* lblProblem = nullptr;
    CommonDialog ComDia;

  protected:
    void mousePressEvent(QMouseEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

  private:
    Dialogs& dialogs_;
    AnimatedPointerTest test_;
};

} // namespace tessary
