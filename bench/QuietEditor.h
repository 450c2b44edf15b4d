/*
 * Lets an Editor run with no window around it: change notices land in empty overrides, each file,
 * colour or font dialog reports a cancel, and the clipboard is one QImage in memory. A benchmark
 * declares a QuietEditor, fills clipboard.picture when it wants to paste, and drives editor
 * directly.
 */
#pragma once
// The editor model with nothing listening, no dialogs and a clipboard of its own: what
// the model costs without a window.
#include "editing/Editor.h"

namespace tessary::bench {

class QuietListener : public EditorListener {
    void viewChanged(const QRect&) override {}
    void imageChanged(const QRect&) override {}
    void viewRebuilt(ColorRef) override {}
    void refreshWindow() override {}
    void readoutsChanged(const QString&, ColorRef) override {}
    void pointerChanged(ViewPointer) override {}
    void historyChanged(bool, bool) override {}
    void coloursChanged(ColorRef, ColorRef) override {}
    void toolChosen(ToolButton) override {}
    void toolStateReset() override {}
    void selectionBlink(bool) override {}
    void showSelectionMenu(QPointF) override {}
    void pathChanged(const QString&) override {}
};

class NoDialogs : public Dialogs {
    // Answers OK whatever buttons were offered, so a question never holds up a timed loop.
    Answer message(const QString&, const QString&, Buttons, MsgIcon) override { return Answer::OK; }
    Status showOpen(CommonDialog&) override { return AppError::cancel(); }
    Status showSave(CommonDialog&) override { return AppError::cancel(); }
    Status showColor(CommonDialog&) override { return AppError::cancel(); }
    Status showFont(CommonDialog&) override { return AppError::cancel(); }
};

class HeldClipboard : public Clipboard {
  public:
    QImage picture;
    void clear() override { picture = QImage(); }
    void setBitmap(const QImage& p) override { picture = p; }
    // A null picture is the empty clipboard, which is also the state after clear().
    bool hasBitmap() override { return !picture.isNull(); }
    QImage bitmap() override { return picture; }
};

// Members are built in declaration order and destroyed in reverse, so editor must stay last: its
// constructor receives the three objects above it.
struct QuietEditor {
    NoDialogs dialogs;
    HeldClipboard clipboard;
    QuietListener listener;
    Editor editor{dialogs, clipboard, listener};
};

} // namespace tessary::bench
