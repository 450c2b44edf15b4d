// The enlarged view's costs: rebuilding the whole 321 x 321 view from the image (every
// edit, undo and redo does it) and the per-move step of a paint stroke.
#include "editing/Editor.h"
#include "editing/ViewGeometry.h"
#include "platform/Surface.h"

#include <benchmark/benchmark.h>

using namespace tessary;

namespace {

QImage patternImage() {
    QImage image = filledImage(QSize(32, 32), TransparentKey);
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x)
            if ((x * 7 + y * 3) % 5 == 0) image.setPixel(x, y, toQRgb(RGB(x * 8, y * 8, 128)));
    return image;
}

void BM_PaintEnlarged(benchmark::State& state) {
    const QImage image = patternImage();
    Surface view(ViewSize, ViewSize, TransparentKey);
    for (auto _ : state) {
        paintEnlarged(view.image(), image, StandardGrid);
        benchmark::DoNotOptimize(view.image().constBits());
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_PaintEnlarged)->Unit(benchmark::kMicrosecond);

// The editor's own paint-stroke move with nothing listening: the model's part of a stroke
// (the window's part is in bench_canvas).
class QuietListener : public EditorListener {
    void viewChanged(const QRect&) override {}
    void imageChanged(const QRect&) override {}
    void viewRebuilt(ColorRef) override {}
    void refreshWindow() override {}
    void readoutsChanged(const QString&, ColorRef) override {}
    void pointerChanged(ViewPointer) override {}
    void historyChanged(bool, bool) override {}
    void coloursChanged(ColorRef, ColorRef) override {}
    void toolChosen(ToolButton) override {}
    void toolStateReset() override {}
    void selectionBlink(bool) override {}
    void showSelectionMenu(QPointF) override {}
};

class NoClipboard : public Clipboard {
    void clear() override {}
    void setBitmap(const QImage&) override {}
    bool hasBitmap() override { return false; }
    QImage bitmap() override { return {}; }
};

class NoDialogs : public Dialogs {
    Answer message(const QString&, const QString&, Buttons, MsgIcon) override { return Answer::OK; }
    Status showOpen(CommonDialog&) override { return AppError::cancel(); }
    Status showSave(CommonDialog&) override { return AppError::cancel(); }
    Status showColor(CommonDialog&) override { return AppError::cancel(); }
    Status showFont(CommonDialog&) override { return AppError::cancel(); }
};

void BM_PaintStrokeStep(benchmark::State& state) {
    NoDialogs dialogs;
    NoClipboard clipboard;
    QuietListener listener;
    Editor editor(dialogs, clipboard, listener);
    editor.chooseTool(ToolButton::Paint);
    editor.MouseDown(1, 0, 5, 5);
    int cell = 0;
    for (auto _ : state) {
        const double x = 5 + 10 * (cell % 32), y = 5 + 10 * ((cell / 32) % 32);
        editor.MouseMove(1, 0, x, y);
        benchmark::DoNotOptimize(editor.view.surface.image().constBits());
        ++cell;
    }
}
BENCHMARK(BM_PaintStrokeStep)->Unit(benchmark::kNanosecond);

} // namespace

BENCHMARK_MAIN();
