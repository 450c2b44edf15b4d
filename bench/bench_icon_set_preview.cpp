// The Export Icon Set window's preview of a 6000 x 6000 photo: the time from the last
// keystroke in the sizes (or the picture chosen) until the preview of every size is shown,
// the pause before it starts included. Run headless.
#include "bench/QtBenchmarkMain.h"
#include "platform/qt/QtDialogs.h"
#include "windows/IconSetWindow.h"

#include <QComboBox>
#include <QEventLoop>
#include <QImageWriter>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTimer>
#include <benchmark/benchmark.h>

using namespace tessary;

namespace {

// Gradients with grain, as heavy as a camera's picture.
struct PhotoFile {
    QTemporaryDir dir;
    QString path = dir.filePath("photo.jpg");
    PhotoFile() {
        QImage image(6000, 6000, QImage::Format_RGB32);
        QRandomGenerator random(42);
        for (int y = 0; y < image.height(); ++y) {
            auto* row = reinterpret_cast<QRgb*>(image.scanLine(y));
            for (int x = 0; x < image.width(); ++x) {
                const int grain = int(random.bounded(24));
                row[x] = qRgb((x * 255 / 6000 + grain) & 0xFF, (y * 255 / 6000 + grain) & 0xFF,
                              ((x + y) / 40 + grain) & 0xFF);
            }
        }
        QImageWriter writer(path, "jpeg");
        writer.setQuality(90);
        writer.write(image);
    }
};

PhotoFile& photoFile() {
    static PhotoFile f;
    return f;
}

bool waitForPreview(IconSetWindow& window) {
    QEventLoop waiting;
    bool shown = false;
    QObject::connect(&window, &IconSetWindow::previewShown, &waiting, [&] {
        shown = true;
        waiting.quit();
    });
    QTimer::singleShot(30000, &waiting, &QEventLoop::quit);
    waiting.exec();
    return shown;
}

// Typing a new list of four large sizes: every size made from the photo brought down once.
void PreviewAfterTyping(benchmark::State& state) {
    QtDialogs dialogs;
    IconSetWindow window(dialogs, [] { return QImage(32, 32, QImage::Format_ARGB32); });
    window.setAttribute(Qt::WA_DeleteOnClose, false);
    window.setPictureFile(photoFile().path);
    window.show();
    waitForPreview(window);
    int n = 0;
    for (auto _ : state) {
        window.cboSizes->setCurrentText(QStringLiteral("256,200,180,%1").arg(100 + n++ % 50));
        if (!waitForPreview(window)) state.SkipWithError("no preview");
    }
}
BENCHMARK(PreviewAfterTyping)->Unit(benchmark::kMillisecond)->UseRealTime();

// A photo just chosen, or the hicolor target with its 512: the photo is brought down first.
void PreviewOfANewSource(benchmark::State& state) {
    QtDialogs dialogs;
    for (auto _ : state) {
        state.PauseTiming();
        IconSetWindow window(dialogs, [] { return QImage(32, 32, QImage::Format_ARGB32); });
        window.setAttribute(Qt::WA_DeleteOnClose, false);
        window.cboSizes->setCurrentText(QStringLiteral("256,200,180,128"));
        state.ResumeTiming();
        window.setPictureFile(photoFile().path);
        if (!waitForPreview(window)) state.SkipWithError("no preview");
    }
}
BENCHMARK(PreviewOfANewSource)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

} // namespace

TESSARY_QT_BENCHMARK_MAIN()
