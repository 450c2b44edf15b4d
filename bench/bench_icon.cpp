// Writing and reading one 32 x 32 icon at each depth, and the whole 24-bit Save As output
// (write, decode, rewrite).
#include "formats/CodecsQImage.h"
#include "formats/IconFormat.h"
#include "formats/SaveOutput.h"
#include "platform/Surface.h"

#include <benchmark/benchmark.h>

using namespace tessary;

namespace {

QImage picture() {
    QImage img = filledImage(QSize(32, 32), TransparentKey);
    // Where x + y is a multiple of 4 the pixel keeps TransparentKey, 8 in each row and 256 of the
    // 1,024; the others get varied colours, (1, 2) becoming qRgb(8, 16, 2).
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x)
            if ((x + y) % 4 != 0) img.setPixel(x, y, qRgb(8 * x, 8 * y, (x * y) % 256));
    return img;
}

void BM_WriteIcon(benchmark::State& state) {
    // Drawn before the loop, so that only the writing is timed.
    const QImage source = picture();
    const int depth = int(state.range(0));
    for (auto _ : state)
        benchmark::DoNotOptimize(WriteIconFile(source, depth));
}
BENCHMARK(BM_WriteIcon)
    ->ArgName("bits")
    ->Arg(1)
    ->Arg(4)
    ->Arg(8)
    ->Arg(24)
    ->Unit(benchmark::kMicrosecond);

void BM_ReadIcon(benchmark::State& state) {
    // The file is made once, at the depth given by the Arg, and the loop times decoding alone.
    const auto file = WriteIconFile(picture(), int(state.range(0)));
    for (auto _ : state)
        benchmark::DoNotOptimize(decodeIcon(file));
}
BENCHMARK(BM_ReadIcon)
    ->ArgName("bits")
    ->Arg(1)
    ->Arg(4)
    ->Arg(8)
    ->Arg(24)
    ->Unit(benchmark::kMicrosecond);

void BM_SaveAs24BitIcon(benchmark::State& state) {
    const QImage source = picture();
    // DoNotOptimize keeps the compiler from dropping a result that nothing else reads.
    for (auto _ : state)
        benchmark::DoNotOptimize(iconFileAsSaved(source, 24));
}
BENCHMARK(BM_SaveAs24BitIcon)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
