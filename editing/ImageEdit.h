#pragma once
// One edit of the image, closed in one order whatever the command: the document marked as
// changed (unless the edit leaves it as saved), then, when the edit ends, the picture
// committed, a snapshot recorded for Undo when the edit asks for one, the enlarged view
// rebuilt from the image and the window refreshed.
//
//     ImageEdit edit(editor, drawn ? ImageEdit::Snapshot::Record : ImageEdit::Snapshot::None);
//     ... change editor.mutableImage() ...
//     // closed here, or earlier by edit.finish() when the command does more after it
//
// Each command keeps its own rules: a shape drag that drew nothing records no snapshot
// but still marks the document; Undo and Redo set the mark themselves (clear back at the
// image as saved); the transparent-colour change records none.
#include "editing/Editor.h"

namespace tessary {

class ImageEdit {
  public:
    using Snapshot = Editor::Snapshot;
    enum class Marks { Modified, LeftAsIs };

    explicit ImageEdit(Editor& editor, Snapshot snapshot = Snapshot::Record,
                       Marks marks = Marks::Modified)
        : editor_(editor), snapshot_(snapshot) {
        if (marks == Marks::Modified) editor_.markModified();
    }
    ~ImageEdit() { finish(); }
    ImageEdit(const ImageEdit&) = delete;
    ImageEdit& operator=(const ImageEdit&) = delete;

    // Closes the edit now; the end of the scope then does nothing more.
    void finish() {
        if (finished_) return;
        finished_ = true;
        editor_.finishEdit(snapshot_);
    }

  private:
    Editor& editor_;
    Snapshot snapshot_;
    bool finished_ = false;
};

} // namespace tessary
