#pragma once
// Cursors as pointer tests need them: a classic black-and-white I-beam whose pixels invert
// the screen, and modern cursors with soft alpha and an entry of their own at each size.
#include "formats/AlphaIconFormat.h"
#include "formats/CodecsQImage.h"
#include "formats/IconFormat.h"
#include "platform/Pixels.h"
#include "platform/QtConversions.h"
#include "support/Fixtures.h"

#include <QByteArray>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QList>
#include <QPoint>
#include <QTest>
#include <QtEndian>

namespace tessary::test {

// Whether a pixel of the 32 x 32 I-beam is drawn: a stem at x 15 from y 7 to 24 and a bar
// of three pixels either side of it at its top and bottom, as Windows' own text cursor
// looks.
inline bool iBeamPixel(int x, int y) {
    if (x == 15) return y >= 7 && y <= 24;
    return (y == 7 || y == 24) && x >= 12 && x <= 18;
}

// The I-beam as a classic 1-bit .cur, hotspot 15,15: its AND mask is 1 everywhere, its XOR
// bits white on the I-beam (the screen is inverted there) and black elsewhere (see-through).
// Written here byte by byte: 6 + 16 bytes of directory, a 40-byte header, two colours, the
// XOR and the AND rows bottom-up, 4 bytes each.
inline QByteArray classicIBeamCursor() {
    QByteArray file(6 + 16 + 40 + 8 + 128 + 128, '\0');
    auto* b = reinterpret_cast<uchar*>(file.data());
    qToLittleEndian<quint16>(2, b + 2);
    qToLittleEndian<quint16>(1, b + 4);
    b[6] = 32;
    b[7] = 32;
    b[8] = 2;
    qToLittleEndian<quint16>(15, b + 10);
    qToLittleEndian<quint16>(15, b + 12);
    qToLittleEndian<quint32>(40 + 8 + 256, b + 14);
    qToLittleEndian<quint32>(22, b + 18);
    uchar* h = b + 22;
    qToLittleEndian<quint32>(40, h);
    qToLittleEndian<qint32>(32, h + 4);
    qToLittleEndian<qint32>(64, h + 8);
    qToLittleEndian<quint16>(1, h + 12);
    qToLittleEndian<quint16>(1, h + 14);
    h[40 + 4] = h[40 + 5] = h[40 + 6] = 255; // colour 1 white; colour 0 stays black
    uchar* xorBits = h + 48;
    uchar* andBits = xorBits + 128;
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x) {
            const int at = (31 - y) * 4 + x / 8;
            const uchar bit = uchar(0x80 >> (x % 8));
            andBits[at] |= bit;
            if (iBeamPixel(x, y)) xorBits[at] |= bit;
        }
    return file;
}

// A picture with soft alpha whose pixels say where they are and which picture they are of.
inline Pixels softPicture(int side, int salt) {
    Pixels picture(side, side, Pixels::Alpha::Straight);
    for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; ++x) {
            const int alpha = (x + y + salt) % 4 == 0 ? 0 : (x * 7 + y * 3 + salt) % 2 ? 255 : 96;
            picture.setPixel(x, y,
                             alpha == 0 ? 0
                                        : makeArgb((x * 9 + salt) % 256, (y * 5 + salt) % 256,
                                                   salt % 256, alpha));
        }
    return picture;
}

// A 32-bit cursor of one entry for each side, each a soft picture with its own hotspot.
inline QByteArray multiSizeCursor(const QList<int>& sides, const QList<QPoint>& hotspots) {
    std::vector<AlphaIconEntry> entries;
    for (int i = 0; i < sides.size(); ++i)
        entries.push_back(AlphaIconEntry{softPicture(sides[i], 10 + i), hotspots[i]});
    return toQByteArray(writeAlphaIcon(entries, 2));
}

// A 24-bit cursor whose pixels say where they are, with a transparent pixel.
inline QByteArray patternedCursor(QPoint hotspot, int salt) {
    QImage picture = coordinateImage(32, 32);
    for (int x = 0; x < 32; ++x)
        picture.setPixel(x, 3, qRgb(salt, 255 - x, 9));
    picture.setPixel(6, 6, toQRgb(TransparentKey));
    return toQByteArray(CursorFromIcon(WriteIconFile(picture, 24), hotspot));
}

// A file with the bytes, its folder made.
inline void writeFile(const QString& path, const QByteArray& bytes) {
    QVERIFY(QDir().mkpath(QFileInfo(path).absolutePath()));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    QCOMPARE(file.write(bytes), bytes.size());
}
// The same with the bytes a codec made.
inline void writeFile(const QString& path, ByteView bytes) {
    writeFile(path, toQByteArray(bytes));
}

// Every entry under a folder, links as links (their targets) and files with their bytes.
inline QMap<QString, QByteArray> entriesUnder(const QString& folder) {
    QMap<QString, QByteArray> entries;
    QDirIterator it(folder, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QFileInfo entry(it.next());
        entries.insert(entry.filePath(), entry.isSymLink() ? "-> " + entry.symLinkTarget().toUtf8()
                                         : entry.isFile()  ? fileContents(entry.filePath())
                                                           : QByteArray("folder"));
    }
    return entries;
}

} // namespace tessary::test
