// The selection and paste steps of the editor model, without a window: one drag step of a
// floating 32 x 32 block, one rubber-band step, and a paste of a 32 x 32 bitmap from the
// clipboard to the floating block.
#include "QuietEditor.h"
#include "editing/Paste.h"

#include <QImage>
#include <benchmark/benchmark.h>

using namespace tessary;
using tessary::bench::QuietEditor;

namespace {

QImage block32() {
    QImage image(32, 32, QImage::Format_RGB32);
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x)
            image.setPixel(x, y, (x + y) % 5 ? qRgb(x * 8, y * 8, 90) : toQRgb(TransparentKey));
    return image;
}

void FloatingBlockDragStep(benchmark::State& state) {
    QuietEditor q;
    Editor& e = q.editor;
    q.clipboard.picture = block32();
    PasteSelection(e);
    e.MouseDown(1, 0, 5, 5);
    int i = 0;
    for (auto _ : state) {
        // Every step enters another cell, so every step redraws the block.
        const double x = 5 + 10 * (i % 2), y = 5 + 10 * ((i / 2) % 2);
        e.MouseMove(1, 0, x, y);
        ++i;
    }
}
BENCHMARK(FloatingBlockDragStep)->Unit(benchmark::kMicrosecond);

void RubberBandStep(benchmark::State& state) {
    QuietEditor q;
    Editor& e = q.editor;
    e.chooseTool(ToolButton::Region);
    e.MouseDown(1, 0, 35, 45);
    int i = 0;
    for (auto _ : state) {
        const double x = 5 + 10 * (i % 32), y = 5 + 10 * ((i / 32) % 32);
        e.MouseMove(1, 0, x, y);
        ++i;
    }
}
BENCHMARK(RubberBandStep)->Unit(benchmark::kMicrosecond);

void PasteOf32Block(benchmark::State& state) {
    QuietEditor q;
    Editor& e = q.editor;
    const QImage block = block32();
    for (auto _ : state) {
        q.clipboard.picture = block;
        PasteSelection(e);
    }
}
BENCHMARK(PasteOf32Block)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
