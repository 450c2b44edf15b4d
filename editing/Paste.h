#pragma once
// Paste: the clipboard's bitmap floats over the enlarged view as a block whose
// TransparentKey pixels are see-through; it is dragged by whole cells and the release
// puts it into the image.
#include <QImage>

namespace tessary {

class Editor;

// The block's two drawing pictures: drawn on any surface by AND with the mask, then OR
// with the sprite, key pixels leave the surface as it was and others take their colour.
struct BlockPictures {
    QImage mask;   // white where the block has TransparentKey, black elsewhere
    QImage sprite; // black where the block has TransparentKey, its colour elsewhere
};
BlockPictures blockPictures(const QImage& block);

// PasteSelection: runs only when the clipboard holds a bitmap.
void PasteSelection(Editor& editor);

// The pointer handlers' steps while a block floats (x, y in view pixels).
void GrabBlock(Editor& editor, double x, double y);
void DragBlock(Editor& editor, double x, double y);
void CommitBlock(Editor& editor);

} // namespace tessary
