#include "editing/Transform.h"

#include "editing/Editor.h"
#include "editing/ImageEdit.h"

namespace tessary {

QImage transformed(const QImage& image, Transform transform) {
    const QImage old = image.convertToFormat(QImage::Format_RGB32);
    const int width = old.width(), height = old.height();
    const bool turned = transform == Transform::RotateRight || transform == Transform::RotateLeft;
    QImage result(turned ? height : width, turned ? width : height, QImage::Format_RGB32);
    const int lastX = width - 1, lastY = height - 1;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const QRgb colour = old.pixel(x, y);
            switch (transform) {
            case Transform::FlipHorizontal:
                result.setPixel(lastX - x, y, colour);
                break;
            case Transform::FlipVertical:
                result.setPixel(x, lastY - y, colour);
                break;
            case Transform::RotateRight:
                result.setPixel(lastY - y, x, colour);
                break;
            case Transform::RotateLeft:
                result.setPixel(y, lastX - x, colour);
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
    // A page that is not square keeps its shape: it is only flipped.
    const QSize page = editor.doc().image.size();
    if ((transform == Transform::RotateRight || transform == Transform::RotateLeft) &&
        page.width() != page.height())
        return;
    // Both the working image and the committed picture become the new image.
    ImageEdit edit(editor);
    editor.setPicture(transformed(editor.doc().image.image(), transform));
}

} // namespace tessary
