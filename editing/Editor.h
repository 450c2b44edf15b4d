#pragma once
// The editor model: the document, its history, the tool flags and drag state, the current
// colours and the enlarged view's surface with its overlays. It runs the edit cycle and the
// enlarged view's pointer handlers, and tells the window what to show through
// EditorListener. It owns no widget, so every rule here is tested without a window.
#include "editing/History.h"
#include "editing/IconDocument.h"
#include "editing/ToolState.h"
#include "editing/ViewOverlays.h"
#include "platform/Dialogs.h"

#include <QRect>
#include <QString>

class QEventLoop;

namespace tessary {

// What the window is told; each call says what to repaint or show. A null area means
// the whole of it.
class EditorListener {
  public:
    virtual ~EditorListener() = default;
    // Pixels of the enlarged view's surface or its overlays changed (view pixels).
    virtual void viewChanged(const QRect& area) = 0;
    // Pixels of the image changed (image pixels).
    virtual void imageChanged(const QRect& area) = 0;
    // The view was rebuilt from the image; the frame around the actual-size view follows
    // the grid scheme.
    virtual void viewRebuilt(ColorRef frameColour) = 0;
    // The whole window is repainted.
    virtual void refreshWindow() = 0;
    // The readouts under the enlarged view: the pointer's cell and the colour under it.
    virtual void readoutsChanged(const QString& position, ColorRef colour) = 0;
    virtual void pointerChanged(ViewPointer pointer) = 0;
    virtual void historyChanged(bool canUndo, bool canRedo) = 0;
    virtual void coloursChanged(ColorRef left, ColorRef right) = 0;
    // A tool was chosen: the tools bar's highlight moves to its button.
    virtual void toolChosen(ToolButton button) = 0;
    // The tool state was reset: the selection stops blinking, the 16 x 16 preview empties.
    virtual void toolStateReset() = 0;
};

// The readout texts.
QString positionReadout(double x, double y);
QString colorReadout(ColorRef colour);

class Editor {
  public:
    Editor(Dialogs& dialogs, EditorListener& listener);
    ~Editor();
    Editor(const Editor&) = delete;
    Editor& operator=(const Editor&) = delete;

    // ---- the state ----
    IconDocument doc;
    History history;
    ToolFlags tools;
    DragState drag;
    ExpandedViewState view; // picContainer
    FillStyle fillStylePicReal = FillStyle::Transparent;
    FillStyle fillStylePicContainer = FillStyle::Transparent;
    ColorRef fillColorPicReal = Black;
    ColorRef frameColour = Black; // of the frame around picReal, set by PaintDown
    ColorRef PickedPixelColor = 0;

    ColorRef LeftColor() const { return leftColor_; }
    ColorRef RightColor() const { return rightColor_; }
    void setLeftColor(ColorRef colour);
    void setRightColor(ColorRef colour);
    // LeftColor for button 1 exactly, RightColor for every other button or set of buttons.
    ColorRef colourFor(int button) const { return button == 1 ? LeftColor() : RightColor(); }

    // ---- the views ----
    void CommitImage();
    // Rebuilds the enlarged view from the image, keeping the grid scheme it shows.
    void PaintDown();
    // The standard grid over the whole view surface.
    void drawGrid();
    void refresh();
    // The end of every edit that changes the image: commit, record a snapshot when asked,
    // rebuild the enlarged view, refresh the window.
    enum class Snapshot { Record, None };
    void finishEdit(Snapshot snapshot);

    // ---- the history ----
    void ClearHistory();
    void RecordUndoState();
    void UndoStep();
    void RedoStep();

    // ---- the tools ----
    void ResetToolState();
    // A tools bar button: the tool state reset, then the button's flags and pointer.
    void chooseTool(ToolButton button);
    // cmdPicker: arms a one-shot colour pick from the enlarged view.
    void armColorPick();
    // The selection frame's blink: dotted and dash-dot in turn.
    void blinkSelectionFrame();

    // ---- the enlarged view's pointer handlers ----
    // button: press and release the one button (1 left, 2 right, 4 middle), move the sum
    // of the buttons held; x, y in view pixels.
    void MouseDown(int button, int shift, double x, double y);
    void MouseMove(int button, int shift, double x, double y);
    void MouseUp(int button, int shift, double x, double y);

    // ---- waiting for a click in the enlarged view ----
    // Runs the event loop until a press captures PickedPixelColor. False when the wait
    // was abandoned instead (the window is closing).
    bool waitForTransparentPick();
    void abandonWaits();

    Dialogs& dialogs;

  private:
    void setPointer(ViewPointer pointer);
    void pixelPaintStep(int button, double x, double y);
    void lineRelease(int button, double x, double y);
    void rectRelease(int button, double x, double y);
    void ellipseRelease(int button, double x, double y);
    void floodFill(int button, double x, double y);
    void captureTransparentPick(double x, double y);

    EditorListener& listener_;
    ColorRef leftColor_ = RGB(255, 0, 0);
    ColorRef rightColor_ = RGB(255, 255, 0);
    ViewPointer pointer_ = ViewPointer::Pencil;
    bool pointerKnown_ = false;
    QEventLoop* pickWait_ = nullptr;
};

} // namespace tessary
