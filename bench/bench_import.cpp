// The large-picture import: a 6000 x 4000 photo read and shown in the import window, a
// drag and a scroll over it, and the previews of a 4000 x 4000 area. Run headless.
#include "formats/PictureLoader.h"
#include "platform/PixelsQImage.h"
#include "platform/Surface.h"
#include "platform/qt/QtDialogs.h"
#include "windows/ImportWindow.h"
#include "workflows/ImportPreview.h"

#include <QApplication>
#include <QBuffer>
#include <QDir>
#include <QFile>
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
    const std::string path = photoFile().path.toStdString();
    for (auto _ : state)
        benchmark::DoNotOptimize(LoadPicture(path));
    state.counters["file_MB"] = double(photoFile().bytes) / 1e6;
}
BENCHMARK(ReadLargeJpeg)->Unit(benchmark::kMillisecond);

// What a user waits for: the file read, the window built and painted for the first time.
void OpenLargeJpegInImportWindow(benchmark::State& state) {
    QtDialogs dialogs;
    const QString path = photoFile().path;
    for (auto _ : state) {
        const auto picture = LoadPicture(path.toStdString());
        ImportWindow window(dialogs, ImportMode::File, path, *picture);
        window.show();
        settle();
        window.close();
    }
}
BENCHMARK(OpenLargeJpegInImportWindow)->Unit(benchmark::kMillisecond);

struct OpenWindow {
    QtDialogs dialogs;
    ImportWindow window{dialogs, ImportMode::File, QString(), toPixels(photo(6000, 4000))};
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
    ImportWindow& w = openWindow().window;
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
    ImportWindow& w = openWindow().window;
    int i = 0;
    for (auto _ : state) {
        w.hbarScroller->setValue((i * 37) % w.hbarScroller->maximum());
        settle();
        ++i;
    }
}
BENCHMARK(ScrollStepOverLargePhoto)->Unit(benchmark::kMicrosecond);

// A placeable metafile of width x height pixels (at 96 dpi) with filled rectangles.
QByteArray metafile(int width = 200, int height = 100, int rectangles = 2000) {
    QByteArray r;
    auto put16 = [&](int v) {
        r += char(v & 0xFF);
        r += char((v >> 8) & 0xFF);
    };
    auto record = [&](int function, std::initializer_list<int> params) {
        const int words = 3 + int(params.size());
        put16(words);
        put16(0);
        put16(function);
        for (int p : params)
            put16(p);
    };
    record(0x020B, {0, 0});
    record(0x020C, {height, width});
    record(0x02FC, {0, 0x00FF, 0, 0});
    record(0x012D, {0});
    for (int i = 0; i < rectangles; ++i)
        record(0x041B,
               {i % (height - 10) + 8, i % (width - 10) + 8, i % (height - 10), i % (width - 10)});
    record(0, {});
    QByteArray out;
    auto head16 = [&](int v) {
        out += char(v & 0xFF);
        out += char((v >> 8) & 0xFF);
    };
    for (int v : {0xCDD7, 0x9AC6, 0, 0, 0, width, height, 96, 0, 0})
        head16(v);
    quint16 sum = 0;
    for (int i = 0; i < 20; i += 2)
        sum ^= quint16(quint8(out[i]) | quint8(out[i + 1]) << 8);
    head16(sum);
    const int words = 9 + int(r.size() / 2);
    for (int v : {1, 9, 0x0300, words & 0xFFFF, words >> 16, 1, 7, 0, 0})
        head16(v);
    return out + r;
}

// Read through the helper process: what starting the helper and drawing cost.
void ReadMetafileThroughHelper(benchmark::State& state) {
    const QByteArray bytes = metafile();
    for (auto _ : state) {
        const auto picture = decodePicture(bytes);
        if (!picture.ok()) {
            state.SkipWithError("the helper did not draw the metafile");
            break; // a failed run measures nothing
        }
    }
}
BENCHMARK(ReadMetafileThroughHelper)->Unit(benchmark::kMillisecond);

// Pictures that are legal but large, the size of each answered from its header.
QByteArray largePng() {
    QImage white(9000, 9000, QImage::Format_Grayscale8);
    white.fill(255);
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "png");
    writer.setCompression(9);
    writer.write(white);
    return png;
}

// A 10,000 x 10,000 GIF of 35 bytes: one colour, the image block's data almost empty.
QByteArray largeGif() {
    return QByteArray("GIF89a\x10\x27\x10\x27\x80\0\0\0\0\0\xFF\xFF\xFF"
                      "\x2C\0\0\0\0\x10\x27\x10\x27\0\x02\x02\x44\x01\0\x3B",
                      35);
}

void SizeFromHeader(benchmark::State& state) {
    static const QByteArray files[] = {largePng(), largeGif(), metafile(9000, 9000, 10)};
    const QByteArray& bytes = files[state.range(0)];
    for (auto _ : state) {
        const auto size = pictureSize(bytes);
        if (!size.ok()) state.SkipWithError("no size from the header");
    }
    state.SetLabel(state.range(0) == 0   ? "9000 x 9000 PNG"
                   : state.range(0) == 1 ? "10000 x 10000 GIF"
                                         : "9000 x 9000 metafile");
}
BENCHMARK(SizeFromHeader)->DenseRange(0, 2)->Unit(benchmark::kMicrosecond);

// A 9,000 x 9,000 metafile drawn at the size an icon needs, and at its own size for the
// import window.
void LargeMetafileAtIconSize(benchmark::State& state) {
    const QByteArray bytes = metafile(9000, 9000, 10);
    for (auto _ : state)
        if (!decodePicture(bytes, QSize(32, 32)).ok()) state.SkipWithError("not drawn");
}
BENCHMARK(LargeMetafileAtIconSize)->Unit(benchmark::kMillisecond);

void OpenLargeMetafileInImportWindow(benchmark::State& state) {
    QTemporaryDir dir;
    const QString path = dir.filePath("large.wmf");
    QFile file(path);
    file.open(QIODevice::WriteOnly);
    file.write(metafile(9000, 9000, 10));
    file.close();
    QtDialogs dialogs;
    for (auto _ : state) {
        auto picture = LoadPicture(path.toStdString());
        if (!picture.ok()) {
            state.SkipWithError("the helper did not draw the metafile");
            break;
        }
        // Handed over, as Open does.
        ImportWindow window(dialogs, ImportMode::File, path, std::move(picture.value()));
        window.show();
        settle();
        window.close();
    }
}
BENCHMARK(OpenLargeMetafileInImportWindow)->Unit(benchmark::kMillisecond)->Iterations(3);

// The release of a drag over a 4000 x 4000 area: both previews.
void PreviewsOf4000Area(benchmark::State& state) {
    const Pixels source = toPixels(photo(6000, 4000));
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
    // The helper is built beside the program, one folder up from the benchmarks.
    if (qEnvironmentVariableIsEmpty("TESSARY_WMF_HELPER"))
        qputenv(
            "TESSARY_WMF_HELPER",
            QDir(QCoreApplication::applicationDirPath() + "/..").filePath("tessary-wmf").toUtf8());
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    sharedWindow.reset();
    return 0;
}
