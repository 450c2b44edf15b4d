// tessary-wmf: renders one placeable Windows metafile and writes its pixels to stdout raw:
// width and height as two little-endian 32-bit numbers, then the rows top down, 4 bytes a
// pixel (premultiplied ARGB32 as QImage holds it on this machine).
//   tessary-wmf [--size WxH] < picture.wmf      or      tessary-wmf [--size WxH] picture.wmf
// --size draws the whole picture at that size instead of its own; a picture that becomes
// an icon is drawn at the icon's size, not at 9,000 x 9,000 pixels.
// The picture loader runs this as a separate process so that a fault in libwmf on a
// hostile file costs only this process; memory and processor time are capped here, the
// wall-clock time by the loader. Exit status 0 on success, 2 on any failure.
#include "formats/wmf/MetafileRenderer.h"

#include <QFile>
#include <QGuiApplication>
#include <QtEndian>
#include <algorithm>
#include <cstdio>
#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>

namespace {

constexpr qint64 MaxInputBytes = 64LL * 1024 * 1024;
constexpr qint64 MaxPixels = 100'000'000;
// Enough for a 100-megapixel picture, far below what a runaway would take.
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

bool writeAll(const char* data, qint64 size) {
    while (size > 0) {
        const ssize_t n = ::write(STDOUT_FILENO, data, size_t(std::min<qint64>(size, 1 << 20)));
        if (n <= 0) return false;
        data += n;
        size -= n;
    }
    return true;
}

QSize parseSize(const QString& text) {
    const QStringList parts = text.split('x');
    if (parts.size() != 2) return {};
    bool okW = false, okH = false;
    const QSize size(parts[0].toInt(&okW), parts[1].toInt(&okH));
    return okW && okH && !size.isEmpty() ? size : QSize();
}

} // namespace

int main(int argc, char** argv) {
    limitResources();
    // No window is shown: fonts are all the platform is needed for.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);

    QFile input;
    QStringList args = app.arguments().mid(1);
    QSize size;
    if (args.size() >= 2 && args.at(0) == QLatin1String("--size")) {
        size = parseSize(args.at(1));
        if (size.isEmpty()) return fail(QStringLiteral("--size needs WxH"));
        args.remove(0, 2);
    }
    if (!args.isEmpty()) {
        input.setFileName(args.at(0));
        if (!input.open(QIODevice::ReadOnly))
            return fail(QStringLiteral("cannot read ") + args.at(0));
    } else if (!input.open(stdin, QIODevice::ReadOnly)) {
        return fail(QStringLiteral("cannot read standard input"));
    }
    const QByteArray bytes = input.read(MaxInputBytes + 1);
    if (bytes.size() > MaxInputBytes) return fail(QStringLiteral("the file is too large"));

    const auto result = tessary::wmf::renderMetafile(bytes, MaxPixels, size);
    if (result.image.isNull()) return fail(result.error);
    const QImage& image = result.image;
    // A large pipe moves a 100-megapixel picture in fewer, larger steps.
    fcntl(STDOUT_FILENO, F_SETPIPE_SZ, 1 << 20);
    char header[8];
    qToLittleEndian<quint32>(quint32(image.width()), header);
    qToLittleEndian<quint32>(quint32(image.height()), header + 4);
    if (!writeAll(header, 8)) return fail(QStringLiteral("cannot write standard output"));
    for (int y = 0; y < image.height(); ++y)
        if (!writeAll(reinterpret_cast<const char*>(image.constScanLine(y)),
                      qint64(image.width()) * 4))
            return fail(QStringLiteral("cannot write standard output"));
    return 0;
}
