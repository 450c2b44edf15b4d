// The large-picture import: a 6000 x 4000 photo read and shown in the import window, a
// drag and a scroll over it, and the previews of a 4000 x 4000 area. Run headless.
#include "extras/ImportPreview.h"
#include "extras/MDIForm1.h"
#include "formats/PictureLoader.h"
#include "platform/QtDialogs.h"
#include "platform/Surface.h"

#include <QApplication>
#include <QDir>
#include <QImageWriter>
#include <QMouseEvent>
#include <QRandomGenerator>
#include <QScrollBar>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

using namespace tessary;

namespace {

// Gradients with grain, so that the JPEG is as heavy as a camera's.
QImage photo(int width, int height) {
    QImage image(width, height, QImage::Format_RGB32);
    QRandomGenerator random(42);
    for (int y = 0; y < height; ++y) {
        auto* row = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < width; ++x) {
            const int grain = int(random.bounded(24));
            row[x] = qRgb((x * 255 / width + grain) & 0xFF, (y * 255 / height + grain) & 0xFF,
                          ((x + y) / 40 + grain) & 0xFF);
        }
    }
    return image;
}

struct PhotoFile {
    QTemporaryDir dir;
    QString path;
    qint64 bytes = 0;
    PhotoFile() {
        path = dir.filePath("photo.jpg");
        QImageWriter writer(path, "jpeg");
        writer.setQuality(90);
        writer.write(photo(6000, 4000));
        bytes = QFileInfo(path).size();
    }
};

PhotoFile& photoFile() {
    static PhotoFile f;
    return f;
}

void settle() {
    for (int i = 0; i < 3; ++i)
        QCoreApplication::processEvents();
}

void ReadLargeJpeg(benchmark::State& state) {
    const QString path = photoFile().path;
    for (auto _ : state)
        benchmark::DoNotOptimize(LoadPicture(path));
    state.counters["file_MB"] = double(photoFile().bytes) / 1e6;
}
BENCHMARK(ReadLargeJpeg)->Unit(benchmark::kMillisecond);

// What a user waits for: the file read, the window built and painted for the first time.
void OpenLargeJpegInImportWindow(benchmark::State& state) {
    QtDialogs dialogs;
    QImage document = filledImage(QSize(32, 32), White), clipboard;
    bool finished = false, forPaste = false;
    const QString path = photoFile().path;
    for (auto _ : state) {
        const auto picture = LoadPicture(path);
        MDIForm1 window(dialogs, path, *picture, document, clipboard, finished, forPaste);
        window.show();
        settle();
        window.close();
    }
}
BENCHMARK(OpenLargeJpegInImportWindow)->Unit(benchmark::kMillisecond);

struct OpenWindow {
    QtDialogs dialogs;
    QImage document = filledImage(QSize(32, 32), White), clipboard;
    bool finished = false, forPaste = false;
    MDIForm1 window{dialogs, QString(), photo(6000, 4000), document, clipboard, finished, forPaste};
    OpenWindow() {
        window.show();
        settle();
    }
};

// Made on first use, gone before the application object.
std::unique_ptr<OpenWindow> sharedWindow;
OpenWindow& openWindow() {
    if (!sharedWindow) sharedWindow = std::make_unique<OpenWindow>();
    return *sharedWindow;
}

void send(QWidget* w, QEvent::Type type, QPointF at, Qt::MouseButtons held) {
    QMouseEvent e(type, at, w->mapToGlobal(at),
                  type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton, held, Qt::NoModifier);
    QCoreApplication::sendEvent(w, &e);
}

// One pointer move of a drag across the visible part, with the repaint it causes.
void DragStepOverLargePhoto(benchmark::State& state) {
    MDIForm1& w = openWindow().window;
    send(w.picInner, QEvent::MouseButtonPress, {10, 10}, Qt::LeftButton);
    int i = 0;
    for (auto _ : state) {
        send(w.picInner, QEvent::MouseMove, {20.0 + i % 480, 20.0 + i % 320}, Qt::LeftButton);
        settle();
        ++i;
    }
    send(w.picInner, QEvent::MouseButtonRelease, {200, 200}, Qt::NoButton);
}
BENCHMARK(DragStepOverLargePhoto)->Unit(benchmark::kMicrosecond);

void ScrollStepOverLargePhoto(benchmark::State& state) {
    MDIForm1& w = openWindow().window;
    int i = 0;
    for (auto _ : state) {
        w.hbarScroller->setValue((i * 37) % w.hbarScroller->maximum());
        settle();
        ++i;
    }
}
BENCHMARK(ScrollStepOverLargePhoto)->Unit(benchmark::kMicrosecond);

// The release of a drag over a 4000 x 4000 area: both previews.
void PreviewsOf4000Area(benchmark::State& state) {
    const QImage source = photo(6000, 4000);
    const QRect area(1000, 0, 4000, 4000);
    for (auto _ : state) {
        benchmark::DoNotOptimize(importing::ratioPreviewFileMode(source, area));
        benchmark::DoNotOptimize(importing::fillPreview(source, area));
    }
}
BENCHMARK(PreviewsOf4000Area)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    sharedWindow.reset();
    return 0;
}
