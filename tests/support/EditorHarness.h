#pragma once
// The editor model on its own, without a window: scripted dialogs and a listener that
// records what the model reports.
#include "editing/Editor.h"
#include "support/ScriptedDialogs.h"
#include "support/ScriptedServices.h"

#include <QList>

namespace tessary::test {

class RecordingListener : public EditorListener {
  public:
    int viewChanges = 0, imageChanges = 0, rebuilds = 0, refreshes = 0, resets = 0;
    bool blinking = false;
    QList<QPointF> menus; // where the selection's pop-up menu was shown
    QString position;
    ColorRef readoutColour = NoColor;
    QList<ViewPointer> pointers;
    bool canUndo = false, canRedo = false;
    QList<ToolButton> chosen;
    QString path;

    void viewChanged(const QRect&) override { ++viewChanges; }
    void imageChanged(const QRect&) override { ++imageChanges; }
    void viewRebuilt(ColorRef) override { ++rebuilds; }
    void refreshWindow() override { ++refreshes; }
    void readoutsChanged(const QString& p, ColorRef c) override {
        position = p;
        readoutColour = c;
    }
    void pointerChanged(ViewPointer p) override { pointers << p; }
    void historyChanged(bool undo, bool redo) override {
        canUndo = undo;
        canRedo = redo;
    }
    void coloursChanged(ColorRef, ColorRef) override {}
    void toolChosen(ToolButton b) override { chosen << b; }
    void toolStateReset() override { ++resets; }
    void selectionBlink(bool running) override { blinking = running; }
    void showSelectionMenu(QPointF at) override { menus << at; }
    void pathChanged(const QString& p) override { path = p; }
};

struct EditorHarness {
    ScriptedDialogs dialogs;
    FakeClipboard clipboard;
    RecordingListener listener;
    Editor editor{dialogs, clipboard, listener};

    // The state a new document starts in: the empty image on the standard grid, one
    // snapshot, the pixel paint tool.
    EditorHarness() {
        editor.StartEmpty();
        editor.chooseTool(ToolButton::Paint);
    }

    // A press, a move with the button held and a release at the centre of the cell of
    // image pixel (x, y): with pixel paint, one painted cell and one snapshot.
    void click(int x, int y, int button = 1) {
        editor.MouseDown(button, 0, 10 * x + 5, 10 * y + 5);
        editor.MouseMove(button, 0, 10 * x + 5, 10 * y + 5);
        editor.MouseUp(button, 0, 10 * x + 5, 10 * y + 5);
    }
};

} // namespace tessary::test
