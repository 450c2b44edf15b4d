// tessary-wmf: renders one placeable Windows metafile and writes it to stdout as PNG.
//   tessary-wmf < picture.wmf > picture.png      or      tessary-wmf picture.wmf
// The picture loader runs this as a separate process so that a fault in libwmf on a
// hostile file costs only this process; memory and processor time are capped here, the
// wall-clock time by the loader. Exit status 0 on success, 2 on any failure.
#include "extras/wmf/MetafileRenderer.h"

#include <QBuffer>
#include <QFile>
#include <QGuiApplication>
#include <QImageWriter>
#include <cstdio>
#include <sys/resource.h>

namespace {

constexpr qint64 MaxInputBytes = 64LL * 1024 * 1024;
constexpr qint64 MaxPixels = 100'000'000;
// Enough for a 100-megapixel picture and its PNG, far below what a runaway would take.
constexpr rlim_t MemoryLimit = 2560ULL * 1024 * 1024;
constexpr rlim_t CpuSeconds = 10;

void limitResources() {
    const rlimit memory{MemoryLimit, MemoryLimit};
    setrlimit(RLIMIT_AS, &memory);
    const rlimit cpu{CpuSeconds, CpuSeconds + 1};
    setrlimit(RLIMIT_CPU, &cpu);
    const rlimit noCore{0, 0};
    setrlimit(RLIMIT_CORE, &noCore);
}

int fail(const QString& why) {
    std::fprintf(stderr, "tessary-wmf: %s\n", qPrintable(why));
    return 2;
}

} // namespace

int main(int argc, char** argv) {
    limitResources();
    // No window is shown: fonts are all the platform is needed for.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);

    QFile input;
    const QStringList args = app.arguments();
    if (args.size() > 1) {
        input.setFileName(args.at(1));
        if (!input.open(QIODevice::ReadOnly))
            return fail(QStringLiteral("cannot read ") + args.at(1));
    } else if (!input.open(stdin, QIODevice::ReadOnly)) {
        return fail(QStringLiteral("cannot read standard input"));
    }
    const QByteArray bytes = input.read(MaxInputBytes + 1);
    if (bytes.size() > MaxInputBytes) return fail(QStringLiteral("the file is too large"));

    const auto result = tessary::wmf::renderMetafile(bytes, MaxPixels);
    if (result.image.isNull()) return fail(result.error);

    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "png");
    writer.setCompression(1); // the loader decodes it at once; speed beats size
    if (!writer.write(result.image)) return fail(QStringLiteral("cannot encode the picture"));
    QFile output;
    if (!output.open(stdout, QIODevice::WriteOnly) || output.write(png) != png.size())
        return fail(QStringLiteral("cannot write standard output"));
    output.flush();
    return 0;
}
