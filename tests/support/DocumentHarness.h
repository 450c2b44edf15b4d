#pragma once
// The document's life cycle on the editor model, without a window: scripted dialogs, a
// desktop that records what it was asked, and scripted answers to the document's questions.
#include "support/EditorHarness.h"
#include "support/ScriptedServices.h"
#include "workflows/DocumentFile.h"

#include <QApplication>
#include <functional>

namespace tessary::test {

class ScriptedQuestions : public DocumentQuestions {
  public:
    // The answers, set by the test before the step that asks.
    SaveChoice onReplacing = SaveChoice::DontSave; // "Save Current Edited Icon?"
    SaveChoice onClosing = SaveChoice::DontSave;   // "Do you wish to save current image?"
    bool colourCursor = true;                      // "Color or B-W?"
    std::optional<int> depth = 24;                 // "Save As Options"
    // "Set Cursor Hotspots": by default, writes the cursor from the temporary icon with
    // the hotspot (0,0) as the dialog's OK does.
    std::function<Result<HotspotOutcome>(const QString& cursorPath, const QString& tempIcon)>
        hotspot;
    // The import window; by default closed without an import.
    std::function<std::optional<QImage>(const QString& path, const Pixels& picture)> import;
    // The hotspot the last hotspot dialog was given to show.
    std::optional<QPoint> shownHotspot;

    QStringList asked; // the questions, in order, by their method names

    SaveChoice saveBeforeReplacing() override {
        asked << "saveBeforeReplacing";
        return onReplacing;
    }
    SaveChoice saveBeforeClosing() override {
        asked << "saveBeforeClosing";
        return onClosing;
    }
    bool cursorInColour() override {
        asked << "cursorInColour";
        return colourCursor;
    }
    std::optional<int> iconDepth() override {
        asked << "iconDepth";
        return depth;
    }
    Result<HotspotOutcome> cursorHotspot(const QString& cursorPath, const QString& tempIcon,
                                         std::optional<QPoint> current) override {
        asked << "cursorHotspot";
        shownHotspot = current;
        if (hotspot) return hotspot(cursorPath, tempIcon);
        return HotspotOutcome::Cancelled;
    }
    std::optional<QImage> importLargePicture(const QString& path, Pixels picture) override {
        asked << "importLargePicture";
        return import ? import(path, picture) : std::nullopt;
    }
    // The busy pointer as the window shows it, so that ScriptedDialogs sees it.
    void busy(bool working) override {
        if (working)
            QApplication::setOverrideCursor(Qt::WaitCursor);
        else
            QApplication::restoreOverrideCursor();
    }
};

// The model as the program starts it, with the document's life cycle on top.
struct DocumentHarness {
    ScriptedDialogs dialogs;
    FakeDesktop desktop;
    FakeClipboard clipboard;
    RecordingListener listener;
    Editor editor{dialogs, clipboard, listener};
    ScriptedQuestions questions;
    CommonDialog fileDialog;
    DocumentFile file{editor, dialogs, questions, desktop, fileDialog};

    DocumentHarness() {
        editor.StartEmpty();
        editor.chooseTool(ToolButton::Paint);
    }
};

} // namespace tessary::test
