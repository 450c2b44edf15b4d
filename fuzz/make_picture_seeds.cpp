// Writes the picture loader's seed corpus: one small file of each format it reads.
//   make_picture_seeds <folder>
#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QImageWriter>
#include <QPainter>
#include <cstdio>

namespace {

void save(const QString& folder, const QString& name, const QByteArray& bytes) {
    QFile f(QDir(folder).filePath(name));
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size())
        std::fprintf(stderr, "cannot write %s\n", qPrintable(f.fileName()));
}

QByteArray encoded(const QImage& image, const char* format) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter(&buffer, format).write(image);
    return bytes;
}

void u16(QByteArray& b, quint16 v) {
    b += char(v & 0xFF);
    b += char(v >> 8);
}
void u32(QByteArray& b, quint32 v) {
    u16(b, quint16(v));
    u16(b, quint16(v >> 16));
}

// A 2 x 2 GIF of four colours, codes of 3 bits (clear 4, end 5).
QByteArray tinyGif() {
    QByteArray b("GIF89a");
    u16(b, 2);
    u16(b, 2);
    b += char(0xF1);
    b += char(0);
    b += char(0);
    for (QRgb c : {qRgb(255, 0, 0), qRgb(0, 255, 0), qRgb(0, 0, 255), qRgb(255, 255, 255)}) {
        b += char(qRed(c));
        b += char(qGreen(c));
        b += char(qBlue(c));
    }
    b += char(0x2C);
    u16(b, 0);
    u16(b, 0);
    u16(b, 2);
    u16(b, 2);
    b += char(0);
    b += char(2); // minimum code size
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
    b += char(data.size());
    b += data;
    b += char(0);
    b += char(0x3B);
    return b;
}

// A placeable metafile, 48 x 32 at 96 dots per inch: a filled rectangle and an ellipse.
QByteArray tinyMetafile() {
    QByteArray records;
    auto record = [&](quint16 function, std::initializer_list<int> params) {
        u32(records, quint32(3 + params.size()));
        u16(records, function);
        for (int p : params)
            u16(records, quint16(p));
    };
    record(0x020B, {0, 0});
    record(0x020C, {32, 48});
    record(0x02FC, {0, 0x00FF, 0, 0});
    record(0x012D, {0});
    record(0x041B, {12, 12, 2, 2});
    record(0x0418, {22, 40, 2, 20});
    record(0x0000, {});
    QByteArray out;
    u32(out, 0x9AC6CDD7);
    u16(out, 0);
    for (int v : {0, 0, 48, 32, 96})
        u16(out, quint16(v));
    u32(out, 0);
    quint16 sum = 0;
    for (int i = 0; i < 20; i += 2)
        sum ^= quint16(quint8(out[i]) | quint8(out[i + 1]) << 8);
    u16(out, sum);
    u16(out, 1);
    u16(out, 9);
    u16(out, 0x0300);
    u32(out, quint32(9 + records.size() / 2));
    u16(out, 1);
    u32(out, 7);
    u16(out, 0);
    return out + records;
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
    return 0;
}
