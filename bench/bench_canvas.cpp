// The two hot paths of drawing: a pointer move that paints a cell, and the
// rebuild of the enlarged view after every other edit, through the real window. Each
// comes twice: the model's step alone, and with the repaint the user waits for (the
// window's paint events processed, offscreen).
#include "platform/qt/QtClipboard.h"
#include "platform/qt/QtDialogs.h"
#include "platform/qt/QtPointer.h"
#include "platform/qt/QtServices.h"
#include "platform/qt/XdgFileTypeRegistry.h"
#include "windows/MainWindow.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QPainter>
#include <QWindow>
#include <benchmark/benchmark.h>
#include <memory>

using namespace tessary;

namespace {

struct Window {
    QtDialogs dialogs;
    QtDesktop desktop;
    QtClipboard clipboard;
    QtPointer pointer;
    XdgFileTypeRegistry fileTypes;
    MainWindow form{{dialogs, desktop, clipboard, pointer, fileTypes}};
    Window() {
        form.show();
        // Exposed, so that repaints really paint.
        QElapsedTimer waited;
        waited.start();
        while (!form.windowHandle()->isExposed() && waited.elapsed() < 5000)
            QApplication::processEvents();
        form.cmdPaint_Click();
        form.editor().mutableDrag().PaintButtonDown = true;
    }
};

// Made on first use and destroyed in main, while the application still exists.
std::unique_ptr<Window> theWindow;
Window& window() {
    if (!theWindow) theWindow = std::make_unique<Window>();
    return *theWindow;
}

// Paints what the window has queued for repainting (only the dirty parts), as the event
// loop would.
void processRepaints() {
    QApplication::sendPostedEvents();
}

void PointerMovePaintsCell(benchmark::State& state) {
    MainWindow& f = window().form;
    const bool withRepaint = state.range(0);
    int i = 0;
    for (auto _ : state) {
        // Wander over the cells, as a stroke does.
        const double x = 5 + 10 * (i % 32), y = 5 + 10 * ((i / 32) % 32);
        f.editor().MouseMove(1, 0, x, y);
        if (withRepaint) processRepaints();
        ++i;
    }
}
BENCHMARK(PointerMovePaintsCell)->ArgName("repaint")->Arg(0)->Arg(1);

void RebuildExpandedView(benchmark::State& state) {
    MainWindow& f = window().form;
    const bool withRepaint = state.range(0);
    for (auto _ : state) {
        f.editor().rebuildExpandedView();
        if (withRepaint) processRepaints();
    }
}
BENCHMARK(RebuildExpandedView)->ArgName("repaint")->Arg(0)->Arg(1);

void RecordUndoState(benchmark::State& state) {
    MainWindow& f = window().form;
    for (auto _ : state)
        f.editor().RecordUndoState();
    state.counters["snapshots"] = double(f.editor().history().undoCount());
}
BENCHMARK(RecordUndoState)->Iterations(10000);

// A flood fill of the whole image, alternating two colours so that every click fills,
// and the repaint it causes; the CPU time is what the user's machine spends.
void FloodFill(benchmark::State& state) {
    MainWindow& f = window().form;
    Editor& e = f.editor();
    e.chooseTool(ToolButton::Flood);
    processRepaints();
    int i = 0;
    for (auto _ : state) {
        e.setLeftColor(i++ % 2 ? RGB(255, 0, 0) : RGB(0, 0, 255));
        e.MouseDown(1, 0, 155, 155);
        e.MouseUp(1, 0, 155, 155);
        processRepaints();
    }
    e.chooseTool(ToolButton::Paint);
    e.mutableDrag().PaintButtonDown = true;
}
BENCHMARK(FloodFill)->MeasureProcessCPUTime()->Unit(benchmark::kMicrosecond);

// Undo and redo in turn, each with its repaint.
void UndoStep(benchmark::State& state) {
    MainWindow& f = window().form;
    Editor& e = f.editor();
    e.mutableImage().setPixel(3, 3, RGB(0, 128, 0));
    e.RecordUndoState();
    processRepaints();
    int i = 0;
    for (auto _ : state) {
        if (i++ % 2)
            e.RedoStep();
        else
            e.UndoStep();
        processRepaints();
    }
}
BENCHMARK(UndoStep)->MeasureProcessCPUTime()->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    theWindow.reset();
    return 0;
}
