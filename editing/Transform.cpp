#include "editing/Transform.h"

#include "editing/Editor.h"
#include "editing/ImageEdit.h"

namespace tessary {

QImage transformed(const QImage& image, Transform transform) {
    const QImage old = image.convertToFormat(QImage::Format_RGB32);
    QImage result(IconSize, IconSize, QImage::Format_RGB32);
    constexpr int last = IconSize - 1;
    for (int y = 0; y < IconSize; ++y) {
        for (int x = 0; x < IconSize; ++x) {
            const QRgb colour = old.pixel(x, y);
            switch (transform) {
            case Transform::FlipHorizontal:
                result.setPixel(last - x, y, colour);
                break;
            case Transform::FlipVertical:
                result.setPixel(x, last - y, colour);
                break;
            case Transform::RotateRight:
                result.setPixel(last - y, x, colour);
                break;
            case Transform::RotateLeft:
                result.setPixel(y, last - x, colour);
                break;
            }
        }
    }
    return result;
}

void ApplyTransform(Editor& editor, Transform transform) {
    // A selection's frame and stored cells, or a floating block, belong to the image as it
    // was: the region tool starts again, as for the other whole-image commands.
    if (editor.view().shRect.visible || editor.tools().FloatingSelection) editor.armRegion();
    // Both the working image and the committed picture become the new image.
    ImageEdit edit(editor);
    editor.setPicture(transformed(editor.doc().image.image(), transform));
}

} // namespace tessary
