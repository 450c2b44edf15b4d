// The icon a file manager shows, as extraction takes it: a 1 MB Windows program's own
// icon (read from the file, the resources walked, the group decoded) and a text file's
// icon from the icon theme.
#include "bench/QtBenchmarkMain.h"
#include "formats/CodecsQImage.h"
#include "formats/IconFormat.h"
#include "platform/qt/QtServices.h"
#include "tests/support/CraftedPe.h"
#include "workflows/FileIcon.h"

#include <QFile>
#include <QTemporaryDir>

using namespace tessary;

namespace {

QTemporaryDir& folder() {
    static QTemporaryDir dir;
    return dir;
}

QString writeFile(const QString& name, const QByteArray& bytes) {
    const QString path = folder().filePath(name);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size()) std::abort();
    return path;
}

// A program of 1 MB: the resources, then data the program carries after its sections,
// as installers do.
QString megabyteProgram() {
    QImage picture(32, 32, QImage::Format_RGB32);
    picture.fill(qRgb(10, 20, 30));
    QByteArray bytes = test::CraftedPe(false, WriteIconFile(picture, 24)).bytes;
    bytes.append(QByteArray(1024 * 1024 - bytes.size(), '\x5A'));
    return writeFile("program.exe", bytes);
}

void BM_ProgramIcon(benchmark::State& state) {
    const QString path = megabyteProgram();
    QtDesktop desktop;
    for (auto _ : state)
        benchmark::DoNotOptimize(FileIcon(desktop, path));
}
BENCHMARK(BM_ProgramIcon)->Unit(benchmark::kMillisecond);

void BM_TextFileIcon(benchmark::State& state) {
    const QString path = writeFile("notes.txt", "words\n");
    QtDesktop desktop;
    for (auto _ : state)
        benchmark::DoNotOptimize(FileIcon(desktop, path));
}
BENCHMARK(BM_TextFileIcon)->Unit(benchmark::kMillisecond);

} // namespace

TESSARY_QT_BENCHMARK_MAIN()
