// A four-size icon (16, 32 and 48 at 32 bits, 256 as PNG) open in the real window,
// offscreen: the memory it takes over the empty window, switching pages, and a pencil stroke
// on the 256 page, each step with the repaint it causes.
#include "formats/AlphaIconFormat.h"
#include "platform/HeapReuse.h"
#include "platform/qt/QtClipboard.h"
#include "platform/qt/QtDialogs.h"
#include "platform/qt/QtPointer.h"
#include "platform/qt/QtServices.h"
#include "platform/qt/XdgFileTypeRegistry.h"
#include "windows/MainWindow.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QMouseEvent>
#include <QTemporaryDir>
#include <QWindow>
#include <benchmark/benchmark.h>
#include <cmath>
#include <fstream>
#include <memory>
#include <unistd.h>

using namespace tessary;

namespace {

// The resident set of the process, from /proc/self/statm.
double residentMegabytes() {
    std::ifstream statm("/proc/self/statm");
    long total = 0, resident = 0;
    statm >> total >> resident;
    return double(resident) * double(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

// A soft disc of many colours, its rim at alpha 0 to 255, as drawn icons are.
Pixels softDisc(int side) {
    Pixels p(side, side, Pixels::Alpha::Straight);
    const double centre = (side - 1) / 2.0, radius = side / 2.0;
    for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; ++x) {
            const double d = std::hypot(x - centre, y - centre);
            const int alpha = std::clamp(int((radius - d) * 128), 0, 255);
            p.setPixel(x, y, makeArgb(x * 255 / side, y * 255 / side, 90, alpha));
        }
    return p;
}

struct Window {
    QtDialogs dialogs;
    QtDesktop desktop;
    QtClipboard clipboard;
    QtPointer pointer;
    XdgFileTypeRegistry fileTypes;
    MainWindow form{{dialogs, desktop, clipboard, pointer, fileTypes}};
    QTemporaryDir scratch;
    QString icon;
    double emptyWindowMegabytes = 0;
    Window() {
        form.show();
        // Exposed, so that repaints really paint.
        QElapsedTimer waited;
        waited.start();
        while (!form.windowHandle()->isExposed() && waited.elapsed() < 5000)
            QApplication::processEvents();
        QApplication::processEvents();
        icon = scratch.filePath(QStringLiteral("four.ico"));
        const Bytes bytes = writeAlphaIcon({{softDisc(16), Point(), 32},
                                            {softDisc(32), Point(), 32},
                                            {softDisc(48), Point(), 32},
                                            {softDisc(256), Point(), 32}},
                                           1, PngEntries::Large);
        QFile file(icon);
        if (file.open(QIODevice::WriteOnly))
            file.write(reinterpret_cast<const char*>(bytes.data()), qint64(bytes.size()));
        emptyWindowMegabytes = residentMegabytes();
    }
    void openIcon() {
        if (form.editor().pageCount() == 4) return;
        form.openDropped(icon);
        QApplication::processEvents();
    }
};

// Made on first use and destroyed in main, while the application still exists.
std::unique_ptr<Window> theWindow;
Window& window() {
    if (!theWindow) theWindow = std::make_unique<Window>();
    return *theWindow;
}

// Paints what the window has queued for repainting, as the event loop would.
void processRepaints() {
    QApplication::sendPostedEvents();
}

// The page of the icon of a side.
int pageOfSide(Editor& e, int side) {
    for (int i = 0; i < e.pageCount(); ++i)
        if (e.doc().pages[std::size_t(i)].size.width() == side) return i;
    return e.shownPage();
}

// Runs first, on the empty window: opening the icon (the 32 page shown), then showing
// its 256 page, each against the empty window's resident set.
void MemoryOverEmptyWindow(benchmark::State& state) {
    Window& w = window();
    Editor& e = w.form.editor();
    for (auto _ : state) {
        w.openIcon();
        processRepaints();
        state.counters["MB_32_shown"] = residentMegabytes() - w.emptyWindowMegabytes;
        e.showPage(pageOfSide(e, 256));
        processRepaints();
        state.counters["MB_256_shown"] = residentMegabytes() - w.emptyWindowMegabytes;
        e.showPage(pageOfSide(e, 32));
        processRepaints();
        state.counters["MB_back_at_32"] = residentMegabytes() - w.emptyWindowMegabytes;
    }
    state.counters["pages"] = e.pageCount();
}
BENCHMARK(MemoryOverEmptyWindow)->Iterations(1)->Unit(benchmark::kMillisecond);

// One switch a step, between the 32 page and the page of the side given, and its repaint.
void SwitchPage(benchmark::State& state) {
    Window& w = window();
    w.openIcon();
    Editor& e = w.form.editor();
    const int from = pageOfSide(e, 32), to = pageOfSide(e, int(state.range(0)));
    int i = 0;
    for (auto _ : state) {
        e.showPage(i++ % 2 ? from : to);
        processRepaints();
    }
    e.showPage(from);
    processRepaints();
}
BENCHMARK(SwitchPage)->ArgName("side")->Arg(16)->Arg(48)->Arg(256)->Unit(benchmark::kMillisecond);

// A pencil stroke on the 256 page: one pointer move over the view a step, each entering
// another cell, with its repaint.
void StrokeOn256Page(benchmark::State& state) {
    Window& w = window();
    w.openIcon();
    Editor& e = w.form.editor();
    e.showPage(pageOfSide(e, 256));
    w.form.cmdPaint_Click();
    auto* view = w.form.findChild<QWidget*>(QStringLiteral("picContainer"));
    // The 256 page fills 256 of the view's pixels from (32, 32), one a cell.
    const auto send = [view](QEvent::Type type, QPointF at, Qt::MouseButton button) {
        QMouseEvent event(type, at, view->mapToGlobal(at), button, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(view, &event);
    };
    send(QEvent::MouseButtonPress, QPointF(40.5, 40.5), Qt::LeftButton);
    processRepaints();
    int i = 0;
    for (auto _ : state) {
        // Along the rows of the page, a cell a move.
        const int cell = i++ % (200 * 200);
        send(QEvent::MouseMove, QPointF(40.5 + cell % 200, 40.5 + cell / 200), Qt::NoButton);
        processRepaints();
    }
    send(QEvent::MouseButtonRelease, QPointF(40.5, 40.5), Qt::LeftButton);
    processRepaints();
    // What the stroke painted, and the memory after it and its snapshot.
    const QImage page = e.doc().image.picture();
    int painted = 0;
    for (int y = 0; y < page.height(); ++y)
        for (int x = 0; x < page.width(); ++x)
            painted += (page.pixel(x, y) | 0xFF000000u) == (toQRgb(e.LeftColor()) | 0xFF000000u);
    state.counters["cells_painted"] = painted;
    state.counters["MB_after"] = residentMegabytes() - w.emptyWindowMegabytes;
}
BENCHMARK(StrokeOn256Page)->Unit(benchmark::kMillisecond);

// An edit that ends on the 256 page (a fill at one point, in two colours in turn): the view
// drawn again whole from the image, the snapshot, the repaint.
void FillOn256Page(benchmark::State& state) {
    Window& w = window();
    w.openIcon();
    Editor& e = w.form.editor();
    e.showPage(pageOfSide(e, 256));
    e.chooseTool(ToolButton::Flood);
    processRepaints();
    int i = 0;
    for (auto _ : state) {
        e.setLeftColor(i++ % 2 ? RGB(255, 0, 0) : RGB(0, 0, 255));
        e.MouseDown(1, 0, 1285, 1285);
        e.MouseUp(1, 0, 1285, 1285);
        processRepaints();
    }
    e.chooseTool(ToolButton::Paint);
}
// Each fill keeps a 256 KB snapshot: a fixed count keeps the history small.
BENCHMARK(FillOn256Page)->Iterations(60)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    keepFreedHeapForReuse(); // as the program does
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    theWindow.reset();
    return 0;
}
