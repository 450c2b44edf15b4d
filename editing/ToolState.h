#pragma once
// The tool state the tools bar sets and the pointer handlers read.
namespace tessary {

// The tool flags; several can be True at once (the eraser raises two).
struct ToolFlags {
    bool PixelPaintMode = false;
    bool EraserMode = false;
    bool LineMode = false;
    bool RectMode = false;
    bool FilledRectMode = false;
    bool EllipseMode = false;
    bool FilledEllipseMode = false;
    bool TextMode = false;
    bool FloodMode = false;
    bool RegionMode = false;
    bool RegionArmed = false;
    bool RegionDragging = false;
    bool SelectionDragging = false;
    bool FloatingSelection = false;
    bool PickColorMode = false;
    bool PickTransparentMode = false;
};

// Per-drag state of the pointer handlers.
struct DragState {
    bool PaintButtonDown = false;
    bool LineDragging = false;
    bool RectDragging = false;
    bool EllipseDragging = false;
    double DragStartX = 0;
    double DragStartY = 0;
};

enum class FillStyle { Transparent, Solid };

// The ten buttons of the tools bar.
enum class ToolButton {
    Paint,
    Erase,
    Line,
    Flood,
    FilledEllipse,
    Ellipse,
    FilledBox,
    Box,
    Text,
    Region
};

// The pointer shown over the enlarged view.
enum class ViewPointer { Pencil, Eraser, Flood, Text, ColorPicker, Hand };

} // namespace tessary
