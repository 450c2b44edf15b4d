#include "editing/TransparentChange.h"

#include "editing/Editor.h"
#include "editing/ImageEdit.h"

namespace tessary {

int replaceColour(QImage& image, ColorRef from, ColorRef to) {
    const QRgb target = toQRgb(from), replacement = toQRgb(to);
    int changed = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (image.pixel(x, y) != target) continue;
            image.setPixel(x, y, replacement);
            ++changed;
        }
    }
    return changed;
}

void ChangeTransparentColour(Editor& editor) {
    // One wait at a time: the menu entry does nothing while a pick is pending.
    if (editor.tools().PickTransparentMode) return;
    const bool lineMode = editor.tools().LineMode;
    editor.mutableTools().LineMode = false;
    if (editor.dialogs().message(
            QStringLiteral("Click On Pixel Color In Expanded View To Be Made Transparent. "),
            QStringLiteral("Change Pixel Color"), Buttons::OKCancel) != Answer::OK) {
        // Cancelled: the line tool, when it is the one that looks selected, draws again.
        editor.mutableTools().LineMode = lineMode;
        return;
    }
    editor.mutableTools().PickTransparentMode = true;
    editor.ResetToolState();
    if (!editor.waitForTransparentPick()) return;

    editor.CommitImage();
    {
        ImageEdit edit(editor, ImageEdit::Snapshot::None);
        replaceColour(editor.mutableImage().image(), editor.PickedPixelColor(), TransparentKey);
    }
    editor.chooseTool(ToolButton::Paint);
    editor.setPickedPixelColor(0);
    editor.mutableTools().PickTransparentMode = false;
}

} // namespace tessary
