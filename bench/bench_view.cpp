// The enlarged view's costs: rebuilding the whole 321 x 321 view from the image (every
// edit, undo and redo does it) and the per-move step of a paint stroke.
#include "QuietEditor.h"
#include "editing/ViewGeometry.h"
#include "platform/Surface.h"

#include <benchmark/benchmark.h>

using namespace tessary;
using tessary::bench::QuietEditor;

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
void BM_PaintStrokeStep(benchmark::State& state) {
    QuietEditor quiet;
    Editor& editor = quiet.editor;
    editor.chooseTool(ToolButton::Paint);
    editor.MouseDown(1, 0, 5, 5);
    int cell = 0;
    for (auto _ : state) {
        const double x = 5 + 10 * (cell % 32), y = 5 + 10 * ((cell / 32) % 32);
        editor.MouseMove(1, 0, x, y);
        benchmark::DoNotOptimize(editor.view().surface.image().constBits());
        ++cell;
    }
}
BENCHMARK(BM_PaintStrokeStep)->Unit(benchmark::kNanosecond);

} // namespace

BENCHMARK_MAIN();
