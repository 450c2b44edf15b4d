// The enlarged view's costs: rebuilding the whole 321 x 321 view from the image (every
// edit, undo and redo does it) and the per-move step of a paint stroke.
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

// One move of a paint stroke: fill the cell's 9 x 9 interior in the view and set the
// image pixel, walking over all cells.
void BM_PaintStrokeStep(benchmark::State& state) {
    Surface view(ViewSize, ViewSize, TransparentKey);
    Surface image(32, 32, TransparentKey);
    int cell = 0;
    for (auto _ : state) {
        const int px = cell % 32, py = (cell / 32) % 32;
        const QPoint interior(CellSize * px + 1, CellSize * py + 1);
        const ColorRef colour = RGB(cell & 0xFF, 0, 0);
        view.filledBox(interior, interior + QPoint(8, 8), colour);
        image.setPixel(px, py, colour);
        benchmark::DoNotOptimize(view.image().constBits());
        ++cell;
    }
}
BENCHMARK(BM_PaintStrokeStep)->Unit(benchmark::kNanosecond);

} // namespace

BENCHMARK_MAIN();
