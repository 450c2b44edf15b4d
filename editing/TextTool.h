#pragma once
// The text tool: a press in the enlarged view asks for one line of text and its font, and
// the line is drawn into the image at the pressed cell in the colour of the button pressed,
// without a background.
#include "platform/Surface.h"

#include <QPoint>
#include <QString>

namespace tessary {

class Editor;

struct TextEntry {
    QString text;
    FontSpec font;
};

// The line's top-left corner lies one pixel left of and two pixels above the anchor cell.
void drawTextLine(Surface& image, QPoint anchor, const TextEntry& entry, ColorRef colour);

// The press with the text tool: the dialog (Editor::askText), then one snapshot whether
// the user drew, cancelled or closed the dialog.
void PlaceText(Editor& editor, int button, double x, double y);

} // namespace tessary
