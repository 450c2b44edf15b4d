/*
 * Asks for a line of text and draws it into the working image at the pressed cell, within one
 * ImageEdit.
 */
#include "editing/TextTool.h"

#include "editing/Editor.h"
#include "editing/ImageEdit.h"
#include "editing/ViewGeometry.h"

namespace tessary {

void drawTextLine(Surface& image, QPoint anchor, const TextEntry& entry, ColorRef colour) {
    image.text(anchor - QPoint(1, 2), entry.text, entry.font, colour);
}

void PlaceText(Editor& e, int button, double x, double y) {
    // Opened before the dialog, so the document is marked as changed even when no entry comes
    // back.
    ImageEdit edit(e);
    const ColorRef colour = e.colourFor(button);
    e.setTextAnchor(CellOf(x), CellOf(y));
    if (e.askText()) {
        if (const std::optional<TextEntry> entry = e.askText()(colour))
            drawTextLine(e.mutableImage(), QPoint(int(e.TextAnchorX()), int(e.TextAnchorY())),
                         *entry, colour);
    }
}

} // namespace tessary
