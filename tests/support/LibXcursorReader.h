#pragma once
// What libXcursor, the library X programs load pointers with, reads from an Xcursor file,
// through the small probe of ours in tests/xcursor.
#include <QFileInfo>
#include <QList>
#include <QProcess>
#include <QString>

namespace tessary::test {

struct LibXcursorImage {
    quint32 size, width, height, xhot, yhot, delay;
    QList<quint32> pixels; // premultiplied ARGB, rows top to bottom
};

inline QList<LibXcursorImage> readWithLibXcursor(const QString& path, QString* problem) {
    const QString probe =
        qEnvironmentVariable("TESSARY_BINARY_DIR") + "/tests/read_with_libxcursor";
    if (!QFileInfo(probe).isExecutable()) {
        *problem = probe + " is missing: set-up installs libxcursor-dev";
        return {};
    }
    QProcess p;
    p.start(probe, {path});
    if (!p.waitForFinished(30000) || p.exitCode() != 0) {
        *problem = "libXcursor refused the file: " + QString::fromLocal8Bit(p.readAll());
        return {};
    }
    QList<LibXcursorImage> images;
    for (const QByteArray& line : p.readAllStandardOutput().split('\n')) {
        if (!line.startsWith("image ")) continue;
        const QList<QByteArray> w = line.split(' ');
        LibXcursorImage r{};
        r.size = w[1].toUInt();
        r.width = w[2].split('x')[0].toUInt();
        r.height = w[2].split('x')[1].toUInt();
        r.xhot = w[4].split(',')[0].toUInt();
        r.yhot = w[4].split(',')[1].toUInt();
        r.delay = w[6].toUInt();
        for (int i = 8; i < w.size(); ++i)
            r.pixels << w[i].toUInt(nullptr, 16);
        images << r;
    }
    return images;
}

} // namespace tessary::test
