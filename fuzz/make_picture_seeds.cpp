// Writes the picture loader's seed corpus: one small file of each format it reads.
//   make_picture_seeds <folder>
#include "platform/ByteStream.h"
#include "support/HostileFiles.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QImageWriter>
#include <QPainter>
#include <cstdio>

using namespace tessary;

namespace {

void save(const QString& folder, const QString& name, ByteView bytes) {
    QFile f(QDir(folder).filePath(name));
    if (!f.open(QIODevice::WriteOnly) ||
        f.write(bytes.chars(), qint64(bytes.size())) != qint64(bytes.size()))
        std::fprintf(stderr, "cannot write %s\n", qPrintable(f.fileName()));
}

QByteArray encoded(const QImage& image, const char* format) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter(&buffer, format).write(image);
    return bytes;
}

// A 2 x 2 GIF of four colours, codes of 3 bits (clear 4, end 5).
Bytes tinyGif() {
    ByteWriter b;
    b.raw(bytesOf("GIF89a"));
    b.u16(2);
    b.u16(2);
    b.u8(0xF1);
    b.u8(0);
    b.u8(0);
    for (QRgb c : {qRgb(255, 0, 0), qRgb(0, 255, 0), qRgb(0, 0, 255), qRgb(255, 255, 255)}) {
        b.u8(quint8(qRed(c)));
        b.u8(quint8(qGreen(c)));
        b.u8(quint8(qBlue(c)));
    }
    b.u8(0x2C);
    for (quint16 v : {0, 0, 2, 2})
        b.u16(v);
    b.u8(0);
    b.u8(2); // minimum code size
    // clear, 0, 1, 2, 3, end as 3-bit codes, least significant bit first.
    const int codes[] = {4, 0, 1, 2, 3, 5};
    quint32 bits = 0;
    int count = 0;
    QByteArray data;
    for (int c : codes) {
        bits |= quint32(c) << count;
        count += 3;
        while (count >= 8) {
            data += char(bits & 0xFF);
            bits >>= 8;
            count -= 8;
        }
    }
    if (count) data += char(bits & 0xFF);
    b.u8(quint8(data.size()));
    b.raw(data);
    b.u8(0);
    b.u8(0x3B);
    return b.take();
}

// A placeable metafile, 48 x 32 at 96 dots per inch: a filled rectangle and an ellipse.
Bytes tinyMetafile() {
    ByteWriter records;
    auto record = [&](quint16 function, std::initializer_list<int> params) {
        records.u32(quint32(3 + params.size()));
        records.u16(function);
        for (int p : params)
            records.u16(quint16(p));
    };
    record(0x020B, {0, 0});
    record(0x020C, {32, 48});
    record(0x02FC, {0, 0x00FF, 0, 0});
    record(0x012D, {0});
    record(0x041B, {12, 12, 2, 2});
    record(0x0418, {22, 40, 2, 20});
    record(0x0000, {});
    ByteWriter out;
    out.u32(0x9AC6CDD7);
    out.u16(0);
    for (int v : {0, 0, 48, 32, 96})
        out.u16(quint16(v));
    out.u32(0);
    quint16 sum = 0;
    ByteReader header(out.bytes());
    for (int i = 0; i < 20; i += 2)
        sum ^= header.u16(i);
    out.u16(sum);
    out.u16(1);
    out.u16(9);
    out.u16(0x0300);
    out.u32(quint32(9 + records.size() / 2));
    out.u16(1);
    out.u32(7);
    out.u16(0);
    out.raw(records.bytes());
    return out.take();
}

} // namespace

int main(int argc, char** argv) {
    QGuiApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_picture_seeds <folder>\n");
        return 2;
    }
    const QString folder = QString::fromLocal8Bit(argv[1]);
    QDir().mkpath(folder);
    QImage image(6, 5, QImage::Format_ARGB32);
    image.fill(qRgba(10, 200, 30, 255));
    image.setPixel(1, 1, qRgba(0, 0, 0, 0));
    save(folder, "rgba.png", encoded(image, "png"));
    save(folder, "indexed.png", encoded(image.convertToFormat(QImage::Format_Indexed8), "png"));
    save(folder, "rgb.jpg", encoded(image.convertToFormat(QImage::Format_RGB32), "jpeg"));
    save(folder, "rgb.bmp", encoded(image.convertToFormat(QImage::Format_RGB32), "bmp"));
    save(folder, "indexed.bmp", encoded(image.convertToFormat(QImage::Format_Indexed8), "bmp"));
    save(folder, "mono.bmp", encoded(image.convertToFormat(QImage::Format_Mono), "bmp"));
    save(folder, "tiny.gif", tinyGif());
    save(folder, "shapes.wmf", tinyMetafile());
    // Compressed text around the image data: what the loader must never inflate.
    save(folder, "text.png",
         test::hostile::withText(encoded(image, "png"), 10, 1'000'000,
                                 test::hostile::TextKind::zTXt,
                                 test::hostile::TextPlace::AfterImageData));
    // Headers that claim more than their data fills or their file may cost, a colour
    // profile that inflates to megabytes, a progressive JPEG of many empty scans.
    using namespace test::hostile;
    save(folder, "blank-rows.png", pngOfBlankRows(2000, 2000));
    save(folder, "profile.png",
         withChunkBeforeImageData(encoded(image, "png"), profileChunk(1'000'000)));
    save(folder, "line-ends.bmp", rle8BitmapOfLineEnds(3000, 3000, 7000));
    save(folder, "large-screen.gif", gifOfLargeScreen(8000, 8000, 2000));
    save(folder, "empty-scans.jpg", progressiveCmykJpegOfEmptyScans(1000, 1000, 200));
    return 0;
}
