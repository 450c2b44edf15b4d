#pragma once
// The editor model: the document, its history, the tool flags and drag state, the current
// colours and the enlarged view's surface with its overlays. It runs the edit cycle and the
// enlarged view's pointer handlers, and tells the window what to show through
// EditorListener. It owns no widget, so every rule here is tested without a window.
#include "editing/History.h"
#include "editing/IconDocument.h"
#include "editing/TextTool.h"
#include "editing/ToolState.h"
#include "editing/ViewOverlays.h"
#include "platform/Clipboard.h"
#include "platform/Dialogs.h"

#include <QRect>
#include <QString>
#include <functional>
#include <optional>
#include <vector>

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
    // The views that show the image are repainted (the window's Refresh).
    virtual void refreshWindow() = 0;
    // The readouts under the enlarged view: the pointer's cell and the colour under it.
    virtual void readoutsChanged(const QString& position, ColorRef colour) = 0;
    virtual void pointerChanged(ViewPointer pointer) = 0;
    virtual void historyChanged(bool canUndo, bool canRedo) = 0;
    virtual void coloursChanged(ColorRef left, ColorRef right) = 0;
    // A tool was chosen: the tools bar's highlight moves to its button.
    virtual void toolChosen(ToolButton button) = 0;
    // The tool state was reset: the 16 x 16 preview empties.
    virtual void toolStateReset() = 0;
    // Timer1, which makes the selection frame blink, starts or stops.
    virtual void selectionBlink(bool running) = 0;
    // The selection's pop-up menu at a point of the enlarged view.
    virtual void showSelectionMenu(QPointF at) = 0;
    // The document's path changed (shown under the views).
    virtual void pathChanged(const QString& path) = 0;
    // The pages changed, or another page is shown (the page strip follows; the views
    // take the page's size).
    virtual void pagesChanged() {}
};

// The region selection and the floating pasted block.
struct RegionState {
    // The rubber band, in view pixels.
    int AnchorX = 0, AnchorY = 0;
    int CornerAX = 0, CornerAY = 0, CornerBX = 0, CornerBY = 0;
    // The completed selection, in image pixels (inclusive), and its pixels as they were
    // when it was completed (picClip's clipped picture). Null before any selection.
    int SelLeft = 0, SelRight = -1, SelTop = 0, SelBottom = -1;
    QImage clipped;
    // The floating block.
    int GrabOffsetX = 0, GrabOffsetY = 0;
    int LastCellX = 0, LastCellY = 0;
    QImage picCB, picCBmask, picCBsprite;
    bool pasteWaitsForImport = false;
};

// The readout texts.
QString positionReadout(double x, double y);
QString colorReadout(ColorRef colour);

class Editor {
  public:
    Editor(Dialogs& dialogs, Clipboard& clipboard, EditorListener& listener);
    ~Editor();
    Editor(const Editor&) = delete;
    Editor& operator=(const Editor&) = delete;

    // Shows the Draw Text dialog for a line in the given colour; nothing when the user
    // cancelled or closed it.
    using AskText = std::function<std::optional<TextEntry>(ColorRef colour)>;
    // Shows the import window in paste mode for a clipboard picture larger than 32 x 32
    // and returns when it has closed: the picture to paste in its place, or nothing when
    // the user closed the window without importing (the whole picture is pasted).
    using ImportForPaste = std::function<std::optional<QImage>(const QImage& picCB)>;

    // ---- the state ----
    // Read through the const accessors; outside code changes it through the named
    // operations below (the fill styles and fill colour are set by the shape tools only).
    // The mutable accessors are for the edit commands (Selection, Transform,
    // TransparentChange, Paste, TextTool, ImageEdit in editing/), which do change the
    // structures themselves. They get accessors rather than friendship because they are
    // free functions: befriending each would tie this header to every command's
    // signature, and a call named mutable... marks each place that writes.
    const IconDocument& doc() const { return doc_; }
    const History& history() const { return history_; }
    const ToolFlags& tools() const { return tools_; }
    const DragState& drag() const { return drag_; }
    const ExpandedViewState& view() const { return view_; } // picContainer
    FillStyle fillStylePicReal() const { return fillStylePicReal_; }
    FillStyle fillStylePicContainer() const { return fillStylePicContainer_; }
    ColorRef fillColorPicReal() const { return fillColorPicReal_; }
    // Of the frame around picReal, set by rebuildExpandedView.
    ColorRef frameColour() const { return frameColour_; }
    ColorRef PickedPixelColor() const { return PickedPixelColor_; }
    const RegionState& region() const { return region_; }
    // The text tool's cell, in image pixels.
    double TextAnchorX() const { return TextAnchorX_; }
    double TextAnchorY() const { return TextAnchorY_; }
    const AskText& askText() const { return askText_; }
    const ImportForPaste& importForPaste() const { return importForPaste_; }
    Dialogs& dialogs() const { return dialogs_; }
    Clipboard& clipboard() const { return clipboard_; }

    // The document has unsaved changes / is as saved.
    void markModified() { doc_.ImageModified = true; }
    void markSaved();
    // Every page has the pixels its file holds (as last opened or saved).
    bool matchesSavedFile() const;
    // Gives the image a new picture: background with the picture at (0,0), committed.
    void setPicture(const QImage& picture) { doc_.setPicture(picture); }
    void setPickedPixelColor(ColorRef colour) { PickedPixelColor_ = colour; }
    void setTextAnchor(double x, double y) {
        TextAnchorX_ = x;
        TextAnchorY_ = y;
    }
    void setAskText(AskText ask) { askText_ = std::move(ask); }
    void setImportForPaste(ImportForPaste import) { importForPaste_ = std::move(import); }

    // The structures themselves, for the edit commands; the image's surface also for the
    // file workflow, which draws a loaded picture into it, and for the view that shows it.
    Surface& mutableImage() { return doc_.image; }
    ToolFlags& mutableTools() { return tools_; }
    DragState& mutableDrag() { return drag_; }
    ExpandedViewState& mutableView() { return view_; }
    RegionState& mutableRegion() { return region_; }

    ColorRef LeftColor() const { return leftColor_; }
    ColorRef RightColor() const { return rightColor_; }
    void setLeftColor(ColorRef colour);
    void setRightColor(ColorRef colour);
    // A colour from the colour dialog for the button: never the transparent colour, and
    // the eraser gives way to painting with it.
    void takeChosenColour(int button, ColorRef colour) {
        setColourFor(button, colour == TransparentKey ? NearTransparentKey : colour);
        tools_.EraserMode = false;
    }
    // Sets the colour colourFor gives for the button.
    void setColourFor(int button, ColorRef colour) {
        button == 1 ? setLeftColor(colour) : setRightColor(colour);
    }
    // LeftColor for button 1 exactly, RightColor for every other button or set of buttons.
    ColorRef colourFor(int button) const { return button == 1 ? LeftColor() : RightColor(); }

    // ---- the views ----
    void CommitImage();
    // Rebuilds the enlarged view from the image, keeping the grid scheme it shows.
    void rebuildExpandedView();
    // The image as it now is, shown: the enlarged view rebuilt and the window refreshed.
    void showImage();
    // A new document's views: the empty image and an empty enlarged view on the standard
    // grid, both over the transparent colour.
    void clearToNewImage();
    // The standard grid over the whole view surface.
    void drawGrid();
    void refresh();
    // Whether an edit records a snapshot for Undo (editing/ImageEdit.h).
    enum class Snapshot { Record, None };

    // ---- the pages ----
    // A document opened from an icon or cursor of several images has a page each; the design's
    // document is its one 32 x 32 image. Showing another page is not an edit.
    int pageCount() const { return doc_.pages.empty() ? 1 : int(doc_.pages.size()); }
    int shownPage() const { return doc_.shownPage; }
    // Takes the pages (their pixels over the transparent colour) and shows `shown`; the
    // history starts again from them.
    void setPages(std::vector<DocumentPage> pages, int shown);
    // Back to the design's one 32 x 32 image (its pixels as they are, cut or filled out).
    void dropPages();
    // Shows another page; a selection or floating block on the page shown is let go.
    void showPage(int page);
    // The page of the next larger (step 1) or smaller (step -1) size than the shown one,
    // or the shown one when there is none.
    int neighbourPage(int step) const;
    // A page put in at index, or in place of the one there, and shown. Pages added, removed
    // or stored anew change the document: its history starts again from the pages as they
    // now are (such a change is not undone step by step).
    void putPage(int index, bool insert, DocumentPage page);
    void removePage(int index);
    // The pages' pixels become these (what a saved file holds), the history left as it is.
    void replacePageImages(const std::vector<QImage>& images);
    // A page's pixels as they are now.
    QImage pageImage(int page) const { return doc_.pageImage(page); }

    // ---- the history ----
    void ClearHistory();
    // The state a run starts in: the empty image on the standard grid, one snapshot.
    void StartEmpty();
    void setPath(const QString& path);
    void RecordUndoState();
    void UndoStep();
    void RedoStep();

    // ---- the tools ----
    void ResetToolState();
    // A tools bar button: the tool state reset, then the button's flags and pointer.
    void chooseTool(ToolButton button);
    // The region tool action: the tool state reset, then the region tool armed.
    void armRegion() { chooseTool(ToolButton::Region); }
    // The tools bar button last chosen: the one that looks selected.
    ToolButton chosenTool() const { return chosenTool_; }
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

    EditorListener& listener() { return listener_; }

  private:
    friend class ImageEdit;
    // The end of every edit that changes the image: commit, record a snapshot when asked,
    // rebuild the enlarged view, refresh the window.
    void finishEdit(Snapshot snapshot);
    void setPointer(ViewPointer pointer);
    // The image and the enlarged view take a page's size and pixels.
    void takePageSize(QSize size, const QImage& picture);
    // After pages were added, removed or stored anew.
    void restartPagesHistory();
    void pixelPaintStep(int button, double x, double y);
    void lineRelease(int button, double x, double y);
    void rectRelease(int button, double x, double y);
    void ellipseRelease(int button, double x, double y);
    void floodFill(int button, double x, double y);
    void captureTransparentPick(double x, double y);

    Dialogs& dialogs_;
    Clipboard& clipboard_;
    EditorListener& listener_;
    IconDocument doc_;
    History history_;
    ToolFlags tools_;
    DragState drag_;
    ExpandedViewState view_; // picContainer
    FillStyle fillStylePicReal_ = FillStyle::Transparent;
    FillStyle fillStylePicContainer_ = FillStyle::Transparent;
    ColorRef fillColorPicReal_ = Black;
    ColorRef frameColour_ = Black;
    ColorRef PickedPixelColor_ = 0;
    RegionState region_;
    double TextAnchorX_ = 0, TextAnchorY_ = 0;
    AskText askText_;
    ImportForPaste importForPaste_;
    ColorRef leftColor_ = RGB(255, 0, 0);
    ColorRef rightColor_ = RGB(255, 255, 0);
    ViewPointer pointer_ = ViewPointer::Pencil;
    ToolButton chosenTool_ = ToolButton::Paint;
    bool pointerKnown_ = false;
    QEventLoop* pickWait_ = nullptr;
};

} // namespace tessary
