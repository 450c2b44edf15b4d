// Animated cursors at the builder's limit: 4,095 colour frames written from their files,
// the file read back into the player's frames, and one frame switch of the live pointer.
// The switch is measured on the platform QT_QPA_PLATFORM names: offscreen (Qt's own
// work), and xcb, where scripts/run-benchmarks.sh also runs it in an Xvfb of its own, for
// the whole cost with the X server's cursors.
#include "bench/QtBenchmarkMain.h"
#include "formats/AniFormat.h"
#include "formats/CodecsQImage.h"
#include "formats/IconFormat.h"
#include "platform/qt/QtPointer.h"
#include "workflows/AniBuilder.h"
#include "workflows/AniPlayback.h"

#include <QFile>
#include <QTemporaryDir>
#include <QWidget>
#include <QtGui/qguiapplication_platform.h>
#include <X11/Xlib.h>

using namespace tessary;

namespace {

QTemporaryDir& folder() {
    static QTemporaryDir dir;
    return dir;
}

// 4,095 cursor files of 24 bits, each of its own colour, as the builder's list holds them.
const QStringList& colourFrames() {
    static const QStringList paths = [] {
        QStringList list;
        for (int i = 0; i < MaxAniFrames; ++i) {
            QImage picture(32, 32, QImage::Format_RGB32);
            picture.fill(qRgb(i % 256, (i / 16) % 256, 255 - i % 256));
            const QString path = folder().filePath(QStringLiteral("frame%1.cur").arg(i));
            QFile file(path);
            const Bytes bytes = CursorFromIcon(WriteIconFile(picture, 24), {i % 32, 5});
            if (!file.open(QIODevice::WriteOnly) ||
                file.write(ByteView(bytes).chars(), qint64(bytes.size())) != qint64(bytes.size()))
                std::abort();
            list << path;
        }
        return list;
    }();
    return paths;
}

QString writtenAni() {
    const QString path = folder().filePath("all.ani");
    if (!writeAniFile(path, colourFrames(), 1).ok()) std::abort();
    return path;
}

void BM_WriteAni4095(benchmark::State& state) {
    const QStringList& frames = colourFrames();
    const QString path = folder().filePath("written.ani");
    for (auto _ : state)
        if (!writeAniFile(path, frames, 1).ok()) state.SkipWithError("write failed");
    state.counters["bytes"] = double(QFile(path).size());
}
BENCHMARK(BM_WriteAni4095)->Unit(benchmark::kMillisecond);

void BM_ReadAni4095(benchmark::State& state) {
    const QString path = writtenAni();
    for (auto _ : state) {
        auto frames = loadAnimatedPointer(path);
        if (!frames.ok() || frames->size() != MaxAniFrames) state.SkipWithError("read failed");
        benchmark::DoNotOptimize(frames);
    }
}
BENCHMARK(BM_ReadAni4095)->Unit(benchmark::kMillisecond);

// The viewer's Open, again and again on the same file: read, decode, and the frames handed
// to the live pointer in place of the last opening's.
void BM_ViewerReopensAni4095(benchmark::State& state) {
    const QString path = writtenAni();
    QWidget window;
    QtPointer pointer(&window);
    AnimatedPointerTest test(pointer);
    if (!test.start(path)) std::abort(); // the first opening
    test.stop();
    for (auto _ : state) {
        if (!test.start(path)) state.SkipWithError("open failed");
        test.stop();
    }
}
BENCHMARK(BM_ViewerReopensAni4095)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();

void BM_PointerFrameSwitch(benchmark::State& state) {
    const auto frames = loadAnimatedPointer(writtenAni());
    if (!frames.ok()) std::abort();
    // As in the test: a window shown, the mouse grabbed, every frame a new pointer.
    QWidget window;
    window.resize(200, 200);
    window.show();
    QCoreApplication::processEvents();
    QtPointer pointer(&window);
    pointer.grabMouse();
    auto* x11 = QGuiApplication::platformName() == QLatin1String("xcb")
                    ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>()
                    : nullptr;
    qsizetype next = 0;
    for (auto _ : state) {
        const PointerFrame& frame = frames->at(next);
        pointer.setPointer(frame.picture, frame.hotspot);
        // Under X, a round trip: the server has made the cursor and changed the grab's.
        if (x11) XSync(x11->display(), False);
        next = (next + 1) % frames->size();
    }
    pointer.releaseMouse();
    pointer.restorePointer();
}
BENCHMARK(BM_PointerFrameSwitch)->Unit(benchmark::kMicrosecond);

} // namespace

TESSARY_QT_BENCHMARK_MAIN()
