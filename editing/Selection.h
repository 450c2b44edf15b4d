#pragma once
// The region tool: a rubber band of whole cells, the completed selection with its blinking
// frame, and the commands on it (Cut, Copy, Delete, Deselect, emptying the clipboard).
#include <QPointF>

namespace tessary {

class Editor;

// The pointer handlers' steps (x, y in view pixels).
void RubberBandStart(Editor& editor, double x, double y);
void RubberBandStep(Editor& editor, double x, double y);
void RegionRelease(Editor& editor);
// A press on the completed selection: the pop-up menu for the right button, a hint for
// any other.
void SelectionPress(Editor& editor, int button, QPointF at);
// Whether a point of the view lies on the completed selection (picMove).
bool onSelection(const Editor& editor, QPointF at);

void CutSelection(Editor& editor);
void CopySelection(Editor& editor);
void DeleteSelection(Editor& editor);
void Deselect(Editor& editor);
void EmptyClipboard(Editor& editor);

// When the Edit menu's entries may run.
struct EditMenuRules {
    bool undo = false, redo = false;
    bool selection = false; // Cut, Copy, Delete: a completed selection shows, nothing floats
    bool frame = false;     // Deselect: a frame is shown (a selection's or a pasted block's)
    bool clipboard = false; // Paste, empty the clipboard: it holds a bitmap
};
EditMenuRules editMenuRules(Editor& editor);

} // namespace tessary
