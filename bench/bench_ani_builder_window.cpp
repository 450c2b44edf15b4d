// The "Create Animated Cursor" window from the menu's click to its first paint: building the
// window, showing it and painting it once, in a folder of 40 cursor files. Until that paint
// the user sees an empty (black) frame. Run it under X as well (scripts/run-benchmarks.sh
// does): the offscreen platform has no icon theme, whose look-ups were the cost here.
#include "bench/QtBenchmarkMain.h"
#include "formats/IconFormat.h"
#include "platform/PixelsQImage.h"
#include "platform/PointerControl.h"
#include "platform/Settings.h"
#include "windows/AniBuilderWindow.h"

#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

using namespace tessary;

namespace {

class NoDialogs : public Dialogs {
    Answer message(const QString&, const QString&, Buttons, MsgIcon) override { return Answer::OK; }
    Status showOpen(CommonDialog&) override { return AppError::cancel(); }
    Status showSave(CommonDialog&) override { return AppError::cancel(); }
    Status showColor(CommonDialog&) override { return AppError::cancel(); }
    Status showFont(CommonDialog&) override { return AppError::cancel(); }
};

class NoPointer : public PointerControl {
    void setPointer(const QImage&, QPoint) override {}
    void setAnimatedPointer(const QList<PointerFrame>&) override {}
    void setGrabber(QObject*) override {}
    void grabMouse() override {}
    void releaseMouse() override {}
    void restorePointer() override {}
};

// Counts the paints the window itself receives.
class PaintCounter : public QObject {
  public:
    int paints = 0;
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Paint) ++paints;
        return false;
    }
};

// A settings store of its own whose builder folder holds 40 cursors.
QTemporaryDir& scratch() {
    static QTemporaryDir dir;
    static const bool filled = [] {
        QImage picture(32, 32, QImage::Format_RGB32);
        picture.fill(Qt::red);
        const Bytes cursor = CursorFromIcon(WriteIconFile(toPixels(picture), 24), {3, 4});
        for (int i = 0; i < 40; ++i) {
            QFile file(dir.filePath(QStringLiteral("frame%1.cur").arg(i)));
            if (!file.open(QIODevice::WriteOnly)) std::abort();
            file.write(ByteView(cursor).chars(), qint64(cursor.size()));
        }
        return true;
    }();
    (void)filled;
    return dir;
}

void BM_AniBuilderFirstPaint(benchmark::State& state) {
    setSettingsFolder(scratch().filePath(QStringLiteral("settings")));
    WriteDialogSetting(QStringLiteral("drDirSetting"), scratch().path());
    NoDialogs dialogs;
    NoPointer pointer;
    for (auto _ : state) {
        QElapsedTimer clock;
        clock.start();
        auto* window = new AniBuilderWindow(dialogs, pointer);
        PaintCounter counter;
        window->installEventFilter(&counter);
        window->show();
        while (counter.paints == 0 && clock.elapsed() < 10000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        state.SetIterationTime(double(clock.nsecsElapsed()) / 1e9);
        if (counter.paints == 0) state.SkipWithError("never painted");
        window->removeEventFilter(&counter);
        delete window;
        QCoreApplication::processEvents();
    }
}
BENCHMARK(BM_AniBuilderFirstPaint)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace

TESSARY_QT_BENCHMARK_MAIN();
