// Windows' own loader as a referee: every kind of file we write is loaded by user32 as Wine
// models it (LoadImageW from the file, GetCursorFrameInfo for the steps, GetIconInfo for
// the hotspot) and each step drawn with DrawIconEx over black and over white, by a small
// Windows program of ours (tests/wine) built with MinGW. What Windows draws must be what
// was put in: exact at 24 bits, the nearest entry of the file's own colour table at 1, 4
// and 8 bits, the transparent colour see-through (black over black, white over white).
#include "formats/AlphaIconFormat.h"
#include "formats/AniFormat.h"
#include "formats/IconFormat.h"
#include "formats/SaveOutput.h"
#include "platform/QtConversions.h"
#include "support/AniFixtures.h"
#include "support/Fixtures.h"
#include "support/LibXcursorReader.h"
#include "support/PointerFixtures.h"
#include "support/QImageAdapters.h"
#include "support/SixteenBitDib.h"
#include "support/TestRegistry.h"
#include "workflows/CursorPack.h"
#include "workflows/InstallInf.h"
#include "workflows/PointerTheme.h"
#include "workflows/WindowsCursor.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTest>
#include <QtEndian>
#include <algorithm>
#include <optional>

using namespace tessary;
using namespace tessary::test;

namespace {

std::vector<Bytes> asBytes(const QList<QByteArray>& files) {
    std::vector<Bytes> bytes;
    for (const QByteArray& file : files)
        bytes.push_back(toBytes(file));
    return bytes;
}

struct DrawnStep {
    quint32 rate = 0;
    QPoint hotspot;
    QList<QRgb> overBlack, overWhite; // 32 x 32, rows top to bottom
};

struct LoadedFile {
    bool loaded = false;
    QList<DrawnStep> steps;
};

QString binaryDir() {
    return qEnvironmentVariable("TESSARY_BINARY_DIR");
}

QList<QRgb> pixelsOf(const QByteArray& line) {
    QList<QRgb> pixels;
    const QList<QByteArray> words = line.split(' ');
    for (int i = 1; i < words.size(); ++i)
        pixels << QRgb(words[i].toUInt(nullptr, 16));
    return pixels;
}

// Loads every file in one run of the Windows program; its own Wine prefix in the build
// folder, no display.
QList<LoadedFile> loadWithWindows(const QStringList& paths, QString* problem) {
    const QString probe = binaryDir() + "/tests/load_with_windows.exe";
    if (!QFileInfo::exists(probe)) {
        *problem = probe + " is missing: set-up installs MinGW (gcc-mingw-w64-x86-64)";
        return {};
    }
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("WINEPREFIX", binaryDir() + "/wine-prefix");
    env.insert("WINEDEBUG", "-all");
    // No .NET or browser engine: the prefix is made without asking to download them.
    env.insert("WINEDLLOVERRIDES", "mscoree,mshtml=");
    env.remove("DISPLAY");
    QProcess wine;
    wine.setProcessEnvironment(env);
    wine.start("wine", QStringList{probe} + paths);
    if (!wine.waitForFinished(180000)) {
        wine.kill();
        *problem = "wine did not finish";
        return {};
    }
    QList<LoadedFile> files;
    for (const QByteArray& line : wine.readAllStandardOutput().split('\n')) {
        if (line.startsWith("file ")) {
            files << LoadedFile{true, {}};
        } else if (line.startsWith("error ")) {
            files << LoadedFile{};
        } else if (line.startsWith("step ") && !files.isEmpty()) {
            const QList<QByteArray> w = line.split(' ');
            files.last().steps << DrawnStep{
                w[3].toUInt(), QPoint(w[5].toInt(), w[6].toInt()), {}, {}};
        } else if (line.startsWith("black ") && !files.isEmpty() && !files.last().steps.isEmpty()) {
            files.last().steps.last().overBlack = pixelsOf(line);
        } else if (line.startsWith("white ") && !files.isEmpty() && !files.last().steps.isEmpty()) {
            files.last().steps.last().overWhite = pixelsOf(line);
        }
    }
    const qsizetype expectedFiles = std::count_if(
        paths.cbegin(), paths.cend(), [](const QString& a) { return !a.startsWith("--"); });
    if (files.size() != expectedFiles)
        *problem = QStringLiteral("wine loaded %1 of %2 files (exit %3): %4")
                       .arg(files.size())
                       .arg(expectedFiles)
                       .arg(wine.exitCode())
                       .arg(QString::fromLocal8Bit(wine.readAllStandardError().right(2000)));
    return files;
}

// The colour table of a 1, 4 or 8-bit file we wrote: right after its 40-byte header.
QList<QRgb> colourTable(const QByteArray& file, int depth) {
    QList<QRgb> table;
    for (int i = 0; i < (1 << depth); ++i) {
        const auto* e = reinterpret_cast<const uchar*>(file.constData()) + 22 + 40 + 4 * i;
        table << qRgb(e[2], e[1], e[0]);
    }
    return table;
}

QRgb nearest(const QList<QRgb>& table, QRgb colour) {
    QRgb best = table.first();
    int bestDistance = INT_MAX;
    for (QRgb entry : table) {
        const int dr = qRed(entry) - qRed(colour), dg = qGreen(entry) - qGreen(colour),
                  db = qBlue(entry) - qBlue(colour);
        const int distance = dr * dr + dg * dg + db * db;
        if (distance < bestDistance) bestDistance = distance, best = entry;
    }
    return best;
}

// Why a drawn step differs from the picture (key pixels see-through, others as
// expectedColour gives them); empty when it does not.
template <class Expected>
QString compareDrawn(const DrawnStep& step, const QImage& picture, Expected expectedColour) {
    if (step.overBlack.size() != 1024 || step.overWhite.size() != 1024) return "no pixels";
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x) {
            const QRgb put = picture.pixel(x, y) & 0xFFFFFF;
            const QRgb black = step.overBlack[y * 32 + x], white = step.overWhite[y * 32 + x];
            const bool key = put == (toQRgb(TransparentKey) & 0xFFFFFF);
            const QRgb wantBlack = key ? 0 : expectedColour(put) & 0xFFFFFF;
            const QRgb wantWhite = key ? 0xFFFFFF : wantBlack;
            if (black != wantBlack || white != wantWhite)
                return QStringLiteral("pixel %1,%2 put %3: drawn %4 over black, %5 over white")
                    .arg(x)
                    .arg(y)
                    .arg(put, 6, 16, QChar('0'))
                    .arg(black, 6, 16, QChar('0'))
                    .arg(white, 6, 16, QChar('0'));
        }
    return {};
}

// A 32 x 32 picture of many colours, with transparent pixels in a band and the corners.
QImage testPicture(int salt) {
    QImage picture(32, 32, QImage::Format_RGB32);
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x)
            picture.setPixel(
                x, y, qRgb((8 * x + salt) % 256, (8 * y + 3 * salt) % 256, (x * y + salt) % 256));
    for (int x = 0; x < 32; ++x)
        picture.setPixel(x, 12, toQRgb(TransparentKey));
    for (QPoint p : {QPoint(0, 0), QPoint(31, 0), QPoint(0, 31), QPoint(31, 31)})
        picture.setPixel(p, toQRgb(TransparentKey));
    return picture;
}

// Why a drawn picture with alpha differs from what was put in: over black each channel is
// c * a / 255, over white that plus 255 - a (within one step of rounding).
QString compareBlended(const DrawnStep& step, const QImage& picture) {
    const int side = picture.width();
    if (step.overBlack.size() != side * side || step.overWhite.size() != side * side)
        return QStringLiteral("%1 pixels drawn").arg(step.overBlack.size());
    for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; ++x) {
            const QRgb put = picture.pixel(x, y);
            const int a = qAlpha(put);
            const QRgb black = step.overBlack[y * side + x], white = step.overWhite[y * side + x];
            for (int shift : {0, 8, 16}) {
                const int c = int(put >> shift & 0xFF) * a / 255;
                const int b = int(black >> shift & 0xFF), w = int(white >> shift & 0xFF);
                if (qAbs(b - c) > 1 || qAbs(w - (c + 255 - a)) > 1)
                    return QStringLiteral("pixel %1,%2 of %3 put %4: drawn %5 / %6")
                        .arg(x)
                        .arg(y)
                        .arg(side)
                        .arg(put, 8, 16, QChar('0'))
                        .arg(black, 6, 16, QChar('0'))
                        .arg(white, 6, 16, QChar('0'));
            }
        }
    return {};
}

// A picture with alpha of any size: see-through, opaque and half-transparent pixels.
QImage alphaPicture(int side) {
    QImage picture(side, side, QImage::Format_ARGB32);
    for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; ++x) {
            const int kind = (x / 3 + y / 2) % 3;
            picture.setPixel(x, y,
                             kind == 0   ? qRgba(0, 0, 0, 0)
                             : kind == 1 ? qRgba((x * 9) % 256, (y * 7) % 256, 77, 255)
                                         : qRgba(255, 0, 255, 128));
        }
    return picture;
}

// One entry of an icon file as a file of its own: Windows picks by the screen's depth among
// entries of one size, so each depth is loaded alone.
QByteArray entryAlone(const QByteArray& icon, int index) {
    const auto* entry = reinterpret_cast<const uchar*>(icon.constData()) + 6 + 16 * index;
    const quint32 bytes = qFromLittleEndian<quint32>(entry + 8);
    const quint32 offset = qFromLittleEndian<quint32>(entry + 12);
    QByteArray alone = icon.left(6) + icon.mid(6 + 16 * index, 16) + icon.mid(offset, bytes);
    alone[4] = 1;
    alone[5] = 0;
    qToLittleEndian<quint32>(22, alone.data() + 18);
    return alone;
}

// What a 4- or 8-bit bitmap entry of one side says each pixel is, read here by hand from
// its own colour table, indices and mask: the colour, or nothing where the mask is set.
QList<std::optional<QRgb>> palettedPixels(const QByteArray& alone, int side) {
    const auto* b = reinterpret_cast<const uchar*>(alone.constData()) + 22;
    const int bits = qFromLittleEndian<quint16>(b + 14);
    const int colours = 1 << bits;
    const uchar* table = b + 40;
    const uchar* rows = table + 4 * colours;
    const int stride = (side * bits + 31) / 32 * 4, maskStride = (side + 31) / 32 * 4;
    const uchar* mask = rows + stride * side;
    QList<std::optional<QRgb>> pixels;
    for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; ++x) {
            const int row = side - 1 - y;
            if (mask[row * maskStride + x / 8] & (0x80 >> (x % 8))) {
                pixels << std::nullopt;
                continue;
            }
            const int bit = x * bits;
            const int index =
                (rows[row * stride + bit / 8] >> (8 - bits - bit % 8)) & (colours - 1);
            pixels << qRgb(table[4 * index + 2], table[4 * index + 1], table[4 * index]);
        }
    return pixels;
}

// The sides of every entry of a .cur (one list) or of each frame of an .ani (one list a
// frame), read from the files' own directories: a RIFF chunk "icon" holds each frame.
QList<QList<int>> entrySides(const QByteArray& file) {
    auto sidesOf = [](const QByteArray& cursor) {
        QList<int> sides;
        const int count =
            cursor.size() >= 6 ? qFromLittleEndian<quint16>(cursor.constData() + 4) : 0;
        for (int i = 0; i < count && 6 + 16 * i + 16 <= cursor.size(); ++i) {
            const int width = quint8(cursor[6 + 16 * i]), height = quint8(cursor[7 + 16 * i]);
            sides << (width == height ? (width ? width : 256) : -1);
        }
        return sides;
    };
    if (!file.startsWith("RIFF")) return {sidesOf(file)};
    QList<QList<int>> frames;
    for (qsizetype at = 12; at + 8 <= file.size();) {
        const QByteArray id = file.mid(at, 4);
        const quint32 size = qFromLittleEndian<quint32>(file.constData() + at + 4);
        if (id == "LIST") {
            at += 12; // into the list
            continue;
        }
        if (id == "icon") frames << sidesOf(file.mid(at + 8, size));
        at += 8 + size + (size & 1);
    }
    return frames;
}

// Why a drawn step differs from a picture as libXcursor gives it (premultiplied): over
// black each channel is the premultiplied one, over white that plus 255 - alpha (within
// one step of rounding).
QString compareWithPremultiplied(const DrawnStep& step, const LibXcursorImage& picture) {
    const int side = int(picture.width);
    if (step.overBlack.size() != side * side || picture.pixels.size() != side * side)
        return QStringLiteral("%1 pixels drawn for %2").arg(step.overBlack.size()).arg(side);
    for (int i = 0; i < side * side; ++i) {
        const quint32 put = picture.pixels[i];
        const int a = int(put >> 24);
        for (int shift : {0, 8, 16}) {
            const int c = int(put >> shift & 0xFF);
            const int b = int(step.overBlack[i] >> shift & 0xFF);
            const int w = int(step.overWhite[i] >> shift & 0xFF);
            if (qAbs(b - c) > 1 || qAbs(w - (c + 255 - a)) > 1)
                return QStringLiteral("pixel %1,%2 of %3 put %4: drawn %5 / %6")
                    .arg(i % side)
                    .arg(i / side)
                    .arg(side)
                    .arg(put, 8, 16, QChar('0'))
                    .arg(step.overBlack[i], 6, 16, QChar('0'))
                    .arg(step.overWhite[i], 6, 16, QChar('0'));
        }
    }
    return {};
}

} // namespace

class WindowsLoaderTest : public QObject {
    Q_OBJECT
  private slots:
    // Icons at every depth as Save As writes them, and cursors at both depths with their
    // hotspots at the four corners.
    void iconsAndCursors() {
        struct Case {
            QString name;
            QByteArray file;
            QImage picture;
            int depth;
            QPoint hotspot; // cursors
        };
        QList<Case> cases;
        for (int depth : {1, 4, 8, 24}) {
            const QImage picture = documentImageFrom(testPicture(depth));
            cases << Case{QStringLiteral("icon%1.ico").arg(depth),
                          iconFileAsSaved(picture, depth),
                          picture,
                          depth,
                          {}};
        }
        {
            // The editor's image at 32 bits: the transparent colour see-through by alpha.
            const QImage picture = documentImageFrom(testPicture(32));
            cases << Case{QStringLiteral("icon32.ico"),
                          toQByteArray(writeAlphaIcon({{toPixels(alphaFromKey(picture)), {}}})),
                          picture,
                          24,
                          {}};
        }
        const QList<QPoint> corners{{0, 0}, {31, 0}, {0, 31}, {31, 31}};
        for (int i = 0; i < corners.size(); ++i) {
            const int depth = i % 2 ? 1 : 24;
            const QImage picture = documentImageFrom(testPicture(40 + i));
            cases << Case{
                QStringLiteral("cursor%1.cur").arg(i),
                toQByteArray(
                    cursorFileFromTempIcon(cursorTempIcon(picture, depth), corners[i]).value()),
                picture, depth, corners[i]};
        }
        QStringList paths;
        for (const Case& c : cases)
            paths << writeScratchFile(c.name, c.file);
        QString problem;
        const QList<LoadedFile> loaded = loadWithWindows(paths, &problem);
        QVERIFY2(problem.isEmpty(), qPrintable(problem));

        for (int i = 0; i < cases.size(); ++i) {
            const Case& c = cases[i];
            QVERIFY2(loaded[i].loaded, qPrintable(c.name));
            QCOMPARE(loaded[i].steps.size(), 1);
            const DrawnStep& step = loaded[i].steps.first();
            if (c.name.endsWith(".cur")) QCOMPARE(step.hotspot, c.hotspot);
            const QList<QRgb> table = c.depth == 24 ? QList<QRgb>() : colourTable(c.file, c.depth);
            const QString why = compareDrawn(step, c.picture, [&](QRgb put) {
                return table.isEmpty() ? put : nearest(table, put);
            });
            QVERIFY2(why.isEmpty(), qPrintable(c.name + ": " + why));
        }
    }

    // The builder's animated cursor: every step with its rate, its frame's hotspot and its
    // pixels; and one whose middle frame is another program's icon of odd length, which
    // Windows used to crash on when a pad byte followed the frame's chunk.
    void animatedCursors() {
        QList<QImage> pictures;
        QList<QByteArray> cursors;
        const QList<QPoint> hotspots{{0, 0}, {31, 31}, {31, 0}};
        for (int i = 0; i < 3; ++i) {
            pictures << documentImageFrom(testPicture(100 + 7 * i));
            cursors << toQByteArray(
                cursorFileFromTempIcon(cursorTempIcon(pictures[i], 24), hotspots[i]).value());
        }
        const QByteArray built = toQByteArray(writeAni(asBytes(cursors), 10));

        QImage foreignPicture = testPicture(9);
        const QString foreignPng = scratchFolder() + "/foreign.png";
        QImage withAlpha = foreignPicture.convertToFormat(QImage::Format_ARGB32);
        for (int y = 0; y < 32; ++y)
            for (int x = 0; x < 32; ++x)
                if (foreignPicture.pixel(x, y) == toQRgb(TransparentKey))
                    withAlpha.setPixel(x, y, qRgba(0, 0, 0, 0));
        QVERIFY(withAlpha.save(foreignPng));
        const QString foreignIcon = scratchFolder() + "/foreign.ico";
        QCOMPARE(QProcess::execute("icotool", {"-c", "-o", foreignIcon, foreignPng}), 0);
        QByteArray foreign = fileContents(foreignIcon);
        if (foreign.size() % 2 == 0) foreign += '\0'; // odd, as such icons often are
        const QByteArray withForeign =
            toQByteArray(writeAni(asBytes({cursors[0], foreign, cursors[2]}), 6));

        QString problem;
        const QList<LoadedFile> loaded = loadWithWindows(
            {writeScratchFile("built.ani", built), writeScratchFile("foreign.ani", withForeign)},
            &problem);
        QVERIFY2(problem.isEmpty(), qPrintable(problem));

        QVERIFY(loaded[0].loaded);
        QCOMPARE(loaded[0].steps.size(), 3);
        for (int i = 0; i < 3; ++i) {
            const DrawnStep& step = loaded[0].steps[i];
            QCOMPARE(step.rate, 10u);
            QCOMPARE(step.hotspot, hotspots[i]);
            const QString why = compareDrawn(step, pictures[i], [](QRgb put) { return put; });
            QVERIFY2(why.isEmpty(), qPrintable(QStringLiteral("step %1: ").arg(i) + why));
        }

        QVERIFY2(loaded[1].loaded, "the file with an odd frame");
        QCOMPARE(loaded[1].steps.size(), 3);
        const QList<QImage> shown{pictures[0], foreignPicture, pictures[2]};
        for (int i = 0; i < 3; ++i) {
            QCOMPARE(loaded[1].steps[i].rate, 6u);
            const QString why =
                compareDrawn(loaded[1].steps[i], shown[i], [](QRgb put) { return put; });
            QVERIFY2(why.isEmpty(), qPrintable(QStringLiteral("step %1: ").arg(i) + why));
        }
        // Our reader sees the same three frames.
        const Result<AniFile> ours = decodeAni(withForeign);
        QVERIFY(ours.ok());
        QCOMPARE(ours->frames.size(), 3);
        QCOMPARE(ours->frames[1].preferred().image.pixel(20, 20) | 0xFF000000,
                 foreignPicture.pixel(20, 20));
    }

    // 32-bit icons with alpha: Windows picks each size asked for, bitmaps below 256 and
    // PNG at 256, and draws its pixels blended by their alpha; a 32-bit cursor keeps its
    // hotspot.
    void alphaIconsAtEverySize() {
        const QList<int> sides{16, 32, 48, 256};
        std::vector<AlphaIconEntry> entries;
        for (int side : sides)
            entries.push_back(AlphaIconEntry{toPixels(alphaPicture(side)), {}});
        const QString icon = writeScratchFile("alpha.ico", writeAlphaIcon(entries));
        const QString cursor = writeScratchFile(
            "alpha.cur", writeAlphaIcon({{toPixels(alphaPicture(32)), QPoint(31, 0)}}, 2));
        QStringList args;
        for (int side : sides)
            args << QStringLiteral("--size=%1").arg(side) << icon;
        args << "--size=32" << cursor;
        QString problem;
        const QList<LoadedFile> loaded = loadWithWindows(args, &problem);
        QVERIFY2(problem.isEmpty(), qPrintable(problem));
        for (int i = 0; i < sides.size(); ++i) {
            QVERIFY(loaded[i].loaded);
            const QString why = compareBlended(loaded[i].steps.first(), alphaPicture(sides[i]));
            QVERIFY2(why.isEmpty(), qPrintable(why));
        }
        QCOMPARE(loaded.last().steps.first().hotspot, QPoint(31, 0));
        QVERIFY(compareBlended(loaded.last().steps.first(), alphaPicture(32)).isEmpty());

        // icoutils lists every entry as written.
        QProcess icotool;
        icotool.start("icotool", {"-l", icon});
        QVERIFY(icotool.waitForFinished(30000));
        const QByteArray listed = icotool.readAllStandardOutput();
        for (int side : sides)
            QVERIFY2(
                listed.contains(
                    QStringLiteral("--width=%1 --height=%1 --bit-depth=32").arg(side).toLatin1()),
                listed.constData());
    }

    // Other programs' 16-bit entries, 5-5-5 and 5-6-5: we read the colours Windows draws,
    // each narrow channel widened by repeating its top bits.
    void sixteenBitEntries() {
        const QList<bool> layouts{false, true};
        QStringList paths;
        for (bool fiveSixFive : layouts)
            paths << writeScratchFile(fiveSixFive ? "565.ico" : "555.ico",
                                      sixteenBitIcon(fiveSixFive));
        QString problem;
        const QList<LoadedFile> loaded = loadWithWindows(paths, &problem);
        QVERIFY2(problem.isEmpty(), qPrintable(problem));
        for (int i = 0; i < layouts.size(); ++i) {
            QVERIFY(loaded[i].loaded);
            const QList<QRgb>& drawn = loaded[i].steps.first().overBlack;
            QCOMPARE(drawn.size(), SixteenBitWidth * SixteenBitHeight);
            const Result<IconFile> ours = decodeIcon(sixteenBitIcon(layouts[i]));
            QVERIFY(ours.ok());
            const Pixels& picture = ours->images.front().image;
            for (int y = 0; y < SixteenBitHeight; ++y)
                for (int x = 0; x < SixteenBitWidth; ++x)
                    QVERIFY2((picture.pixel(x, y) & 0xFFFFFF) == drawn[y * SixteenBitWidth + x],
                             qPrintable(QStringLiteral("%1 pixel %2,%3: ours %4, Windows %5")
                                            .arg(paths[i])
                                            .arg(x)
                                            .arg(y)
                                            .arg(picture.pixel(x, y) & 0xFFFFFF, 6, 16)
                                            .arg(drawn[y * SixteenBitWidth + x], 6, 16)));
        }
    }

    // The classic entries of an icon set, at 4 and 8 bits and three sizes: Windows draws
    // each in its own colour table's colours, see-through where the mask says.
    void classicDepthsWithTheirOwnColours() {
        QList<AlphaIconEntry> entries;
        for (int side : {48, 32, 16})
            for (int bits : {8, 4})
                entries << AlphaIconEntry{toPixels(alphaPicture(side)), {}, bits};
        const QByteArray icon = toQByteArray(
            writeAlphaIcon(std::vector<AlphaIconEntry>(entries.begin(), entries.end())));
        QStringList args;
        for (int i = 0; i < entries.size(); ++i)
            args << QStringLiteral("--size=%1").arg(entries[i].image.width())
                 << writeScratchFile(QStringLiteral("classic%1.ico").arg(i), entryAlone(icon, i));
        QString problem;
        const QList<LoadedFile> loaded = loadWithWindows(args, &problem);
        QVERIFY2(problem.isEmpty(), qPrintable(problem));
        for (int i = 0; i < entries.size(); ++i) {
            const int side = entries[i].image.width();
            QVERIFY(loaded[i].loaded);
            const DrawnStep& drawn = loaded[i].steps.first();
            const QList<std::optional<QRgb>> put = palettedPixels(entryAlone(icon, i), side);
            QCOMPARE(drawn.overBlack.size(), side * side);
            int opaque = 0;
            for (int p = 0; p < side * side; ++p) {
                const QRgb black = put[p] ? *put[p] & 0xFFFFFF : 0;
                const QRgb white = put[p] ? *put[p] & 0xFFFFFF : 0xFFFFFF;
                opaque += put[p].has_value();
                QVERIFY2(drawn.overBlack[p] == black && drawn.overWhite[p] == white,
                         qPrintable(QStringLiteral("%1 x %1 at %2 bits, pixel %3: %4 / %5")
                                        .arg(side)
                                        .arg(entries[i].bits)
                                        .arg(p)
                                        .arg(drawn.overBlack[p], 6, 16)
                                        .arg(drawn.overWhite[p], 6, 16)));
            }
            // The picture's transparent third is masked, the rest is not; on average the
            // colours drawn are the picture's (the error is diffused, not dropped).
            QVERIFY(opaque > side * side / 2 && opaque < side * side);
            const QImage picture = alphaPicture(side);
            for (int shift : {0, 8, 16}) {
                double missed = 0;
                for (int p = 0; p < side * side; ++p)
                    if (put[p])
                        missed += int(drawn.overBlack[p] >> shift & 0xFF) -
                                  int(picture.pixel(p % side, p / side) >> shift & 0xFF);
                QVERIFY2(std::abs(missed / opaque) < 3,
                         qPrintable(QStringLiteral("%1 x %1 at %2 bits: %3 off on average")
                                        .arg(side)
                                        .arg(entries[i].bits)
                                        .arg(missed / opaque)));
            }
        }
    }

    // What saving an edited page of an icon writes when the page is kept at its own depth:
    // 24 bits and 1 bit at sizes other than 32, and 8 bits keeping the file's own colour
    // table (each pixel its nearest entry). Windows draws each as the file says, see-through
    // where the mask is set; the kept table's magenta is drawn exactly.
    void pagesKeptAtTheirOwnDepths() {
        const std::vector<Argb> kept = {makeArgb(0, 0, 0), makeArgb(255, 0, 255),
                                        makeArgb(200, 100, 77), makeArgb(255, 255, 255)};
        QList<AlphaIconEntry> entries;
        entries << AlphaIconEntry{toPixels(alphaPicture(48)), {}, 24}
                << AlphaIconEntry{toPixels(alphaPicture(16)), {}, 1}
                << AlphaIconEntry{toPixels(alphaPicture(48)), {}, 8, kept};
        const QByteArray icon = toQByteArray(
            writeAlphaIcon(std::vector<AlphaIconEntry>(entries.begin(), entries.end())));
        QVERIFY(!icon.isEmpty());
        QStringList args;
        for (int i = 0; i < entries.size(); ++i)
            args << QStringLiteral("--size=%1").arg(entries[i].image.width())
                 << writeScratchFile(QStringLiteral("kept%1.ico").arg(i), entryAlone(icon, i));
        QString problem;
        const QList<LoadedFile> loaded = loadWithWindows(args, &problem);
        QVERIFY2(problem.isEmpty(), qPrintable(problem));
        for (int i = 0; i < entries.size(); ++i) {
            const int side = entries[i].image.width();
            QVERIFY(loaded[i].loaded);
            const DrawnStep& drawn = loaded[i].steps.first();
            QCOMPARE(drawn.overBlack.size(), side * side);
            const QImage picture = alphaPicture(side);
            const QList<std::optional<QRgb>> put = entries[i].bits == 24
                                                       ? QList<std::optional<QRgb>>()
                                                       : palettedPixels(entryAlone(icon, i), side);
            for (int p = 0; p < side * side; ++p) {
                const QRgb source = picture.pixel(p % side, p / side);
                // 24 bits: the picture's own colour wherever it is at least half opaque.
                const std::optional<QRgb> expected =
                    entries[i].bits == 24
                        ? (qAlpha(source) >= 128 ? std::optional<QRgb>(source & 0xFFFFFF)
                                                 : std::nullopt)
                        : put[p];
                if (entries[i].bits == 8 && qAlpha(source) >= 128 &&
                    (source & 0xFFFFFF) == 0xFF00FF)
                    QCOMPARE(expected ? *expected & 0xFFFFFF : 1u, 0xFF00FFu);
                const QRgb black = expected ? *expected & 0xFFFFFF : 0;
                const QRgb white = expected ? *expected & 0xFFFFFF : 0xFFFFFF;
                QVERIFY2(drawn.overBlack[p] == black && drawn.overWhite[p] == white,
                         qPrintable(QStringLiteral("%1 x %1 at %2 bits, pixel %3: %4 / %5")
                                        .arg(side)
                                        .arg(entries[i].bits)
                                        .arg(p)
                                        .arg(drawn.overBlack[p], 6, 16)
                                        .arg(drawn.overWhite[p], 6, 16)));
            }
        }
    }

    // A Linux pointer back to Windows: the .cur holds a 32-bit entry of each size, the .ani
    // such a cursor a frame; Windows loads each at each size with that size's own hotspot
    // and draws its pixels blended by their alpha.
    void pointersBackToWindowsAtEverySize() {
        const QList<int> sides{32, 48, 64};
        const QList<QPoint> hotspots{{3, 5}, {40, 7}, {63, 0}};
        std::vector<XcursorImage> still, animated;
        for (int i = 0; i < 3; ++i) {
            still.push_back({quint32(sides[i]), softPicture(sides[i], i), hotspots[i], 0});
            if (i < 2)
                for (int frame = 0; frame < 2; ++frame)
                    animated.push_back({quint32(sides[i]), softPicture(sides[i], 5 * frame + i),
                                        frame ? hotspots[i] : QPoint(0, 0), 100});
        }
        const Result<WindowsCursor> cur = windowsCursorOf(still), ani = windowsCursorOf(animated);
        QVERIFY(cur.ok() && ani.ok());
        QVERIFY(!cur->animated && ani->animated);
        const QString curPath = writeScratchFile("back.cur", cur->bytes);
        const QString aniPath = writeScratchFile("back.ani", ani->bytes);
        // The .cur at its three sizes, the .ani at its two.
        QStringList args;
        for (int side : sides)
            args << QStringLiteral("--size=%1").arg(side) << curPath << aniPath;
        args.removeLast();
        QString problem;
        const QList<LoadedFile> loaded = loadWithWindows(args, &problem);
        QVERIFY2(problem.isEmpty(), qPrintable(problem));
        for (int i = 0; i < 3; ++i) {
            const LoadedFile& c = loaded[2 * i];
            QVERIFY(c.loaded);
            QCOMPARE(c.steps.first().hotspot, hotspots[i]);
            QString why = compareBlended(c.steps.first(), toQImage(softPicture(sides[i], i)));
            QVERIFY2(why.isEmpty(), qPrintable(why));
            if (i == 2) break;
            const LoadedFile& a = loaded[2 * i + 1];
            QVERIFY(a.loaded);
            QCOMPARE(a.steps.size(), 2);
            for (int frame = 0; frame < 2; ++frame) {
                QCOMPARE(a.steps[frame].rate, 6u);
                QCOMPARE(a.steps[frame].hotspot, frame ? hotspots[i] : QPoint(0, 0));
                why =
                    compareBlended(a.steps[frame], toQImage(softPicture(sides[i], 5 * frame + i)));
                QVERIFY2(why.isEmpty(), qPrintable(QStringLiteral("frame %1: ").arg(frame) + why));
            }
        }
    }

    // Every file of a cursor pack, at each of the pack's sizes: its hotspot (a cursor's own
    // where it has that size, else moved with the centre of its pixel) and its pixels.
    void cursorPackAtEverySize() {
        const QString arrow = writeScratchFile(
            "pack-arrow.cur", multiSizeCursor({32, 48, 64}, {{3, 5}, {4, 7}, {10, 60}}));
        const QString busy = writeScratchFile(
            "pack-busy.ani",
            riff(anih(2, 2, 6, 1) + framList({cursorFile(24, RGB(1, 2, 3), {0, 0}),
                                              cursorFile(24, RGB(4, 5, 6), {31, 31})})));
        const CursorPackRequest request{"Wine",
                                        {{"Arrow", arrow.toStdString()},
                                         {"Wait", busy.toStdString()},
                                         {"Person", arrow.toStdString()}},
                                        false};
        const Result<std::string> written =
            writeCursorPack((scratchFolder() + "/wine-packs").toStdString(), request);
        QVERIFY2(written.ok(), written.ok() ? "" : written.error().message().c_str());
        const QString pack = toQString(*written);
        const QStringList files{pack + "/Arrow.cur", pack + "/Person.cur", pack + "/Wait.ani"};
        const QList<int> sides(cursorPackSizes().begin(), cursorPackSizes().end());
        QStringList args;
        for (int side : sides)
            args << QStringLiteral("--size=%1").arg(side) << files;
        QString problem;
        const QList<LoadedFile> loaded = loadWithWindows(args, &problem);
        QVERIFY2(problem.isEmpty(), qPrintable(problem));
        QCOMPARE(loaded.size(), 3 * sides.size());
        // Worked out by hand: the cursor's own 32, 48 and 64; its 64 enlarged for 96 and 128
        // ((10.5, 60.5) x 1.5 and x 2); the .ani's 32 x 32 frames at each size.
        const QList<QPoint> arrowHotspots{{3, 5}, {4, 7}, {10, 60}, {15, 90}, {21, 121}};
        const QList<QPoint> lastFrame{{31, 31}, {47, 47}, {63, 63}, {94, 94}, {126, 126}};
        const QList<QPoint> firstFrame{{0, 0}, {0, 0}, {1, 1}, {1, 1}, {2, 2}};
        const Result<IconFile> arrowFile = decodeIcon(fileContents(files[0]));
        for (int s = 0; s < sides.size(); ++s) {
            for (int f = 0; f < 2; ++f) {
                const LoadedFile& file = loaded[3 * s + f];
                QVERIFY(file.loaded);
                QCOMPARE(file.steps.first().hotspot, arrowHotspots[s]);
                const QString why =
                    compareBlended(file.steps.first(), toQImage(arrowFile->images[s].image));
                QVERIFY2(why.isEmpty(), qPrintable(files[f] + ": " + why));
            }
            const LoadedFile& ani = loaded[3 * s + 2];
            QVERIFY(ani.loaded);
            QCOMPARE(ani.steps.size(), 2);
            QCOMPARE(ani.steps[0].hotspot, firstFrame[s]);
            QCOMPARE(ani.steps[1].hotspot, lastFrame[s]);
            QCOMPARE(ani.steps[1].overBlack[(sides[s] / 2) * sides[s] + sides[s] / 2],
                     QRgb(0x040506));
        }
        // The cursor's own entries are its own pixels.
        for (int s = 0; s < 3; ++s) {
            const QString why = compareBlended(loaded[3 * s].steps.first(),
                                               toQImage(softPicture(sides[s], 10 + s)));
            QVERIFY2(why.isEmpty(), qPrintable(why));
        }
    }

    // Packs of the desktops' own themes, whose pictures are of other pixel sizes than their
    // nominal ones (Breeze draws 32, 48 and 64 pixels for 24, 36 and 48; oxygen's roles
    // differ in canvas): every entry of every file is 32, 48, 64, 96 or 128 pixels square.
    // Windows loads each theme's arrow at each size with the hotspot worked out by hand (the
    // theme's own where it has that many pixels, else moved with the centre of its pixel
    // from the nearest larger picture, or the largest one), and draws the theme's own
    // pictures, as libXcursor reads them, where it has that many pixels.
    void packsOfDesktopThemes() {
        if (QStandardPaths::findExecutable("wine").isEmpty())
            QSKIP("wine is missing: set-up installs it (scripts/setup.sh test)");
        struct Theme {
            const char* name;
            QList<QPoint> arrowHotspots; // at 32, 48, 64, 96, 128
        };
        // Adwaita: 24 to 96 pixels, (5,5) at 32, (7,7) at 48, (9,9) at 64, (14,13) at 96,
        // (14.5,13.5) x 4/3 for 128. Breeze: (4,4) at 32, (6,6) at 48, (8,8) at 64, then
        // (8.5,8.5) x 1.5 and x 2. oxygen: 23, 45 and 68 pixels with (5,0), (10,0), (15,0):
        // (10.5,0.5) x 32/45, then (15.5,0.5) x 48/68, x 64/68, x 96/68, x 128/68.
        const QList<Theme> themes{
            {"Adwaita", {{5, 5}, {7, 7}, {9, 9}, {14, 13}, {19, 18}}},
            {"breeze_cursors", {{4, 4}, {6, 6}, {8, 8}, {12, 12}, {17, 17}}},
            {"oxy-oxygen", {{7, 0}, {10, 0}, {14, 0}, {21, 0}, {29, 0}}},
        };
        const QList<int> sides(cursorPackSizes().begin(), cursorPackSizes().end());
        QCOMPARE(sides, QList<int>({32, 48, 64, 96, 128}));
        const QString packs = scratchFolder() + "/theme-packs";
        QStringList arrows;
        QMap<QString, QString> breezeFiles; // each file of Breeze's pack -> Breeze's own
        for (const Theme& theme : themes) {
            const QString folder = QStringLiteral("/usr/share/icons/") + theme.name;
            QVERIFY2(QFileInfo::exists(folder + "/cursors"),
                     qPrintable(folder + " is missing: set-up installs it"));
            const Result<std::map<std::string, std::string>> roles =
                rolesFromPointerTheme(folder.toStdString());
            QVERIFY(roles.ok() && roles->size() == 15);
            const Result<std::string> pack =
                writeCursorPack(packs.toStdString(), CursorPackRequest{theme.name, *roles});
            QVERIFY2(pack.ok(), pack.ok() ? "" : pack.error().message().c_str());
            for (const auto& [role, file] : *roles) {
                const QStringList made = QDir(toQString(*pack)).entryList({toQString(role) + ".*"});
                QCOMPARE(made.size(), 1);
                const QString path = toQString(*pack) + "/" + made.first();
                if (QString(theme.name) == "breeze_cursors")
                    breezeFiles.insert(path, toQString(file));
                const QList<QList<int>> frames = entrySides(fileContents(path));
                QVERIFY2(!frames.isEmpty(), qPrintable(path));
                for (const QList<int>& frame : frames)
                    QVERIFY2(frame == sides, qPrintable(path));
            }
            arrows << toQString(*pack) + "/Arrow.cur";
        }

        QStringList args;
        for (int side : sides)
            args << QStringLiteral("--size=%1").arg(side) << arrows;
        QString problem;
        const QList<LoadedFile> loaded = loadWithWindows(args, &problem);
        QVERIFY2(problem.isEmpty(), qPrintable(problem));
        int drawn = 0; // the theme's own pictures compared
        for (int t = 0; t < themes.size(); ++t) {
            const QList<LibXcursorImage> own = readWithLibXcursor(
                QStringLiteral("/usr/share/icons/%1/cursors/left_ptr").arg(themes[t].name),
                &problem);
            QVERIFY2(problem.isEmpty(), qPrintable(problem));
            for (int s = 0; s < sides.size(); ++s) {
                const LoadedFile& arrow = loaded[s * themes.size() + t];
                const QString where = QStringLiteral("%1 at %2").arg(themes[t].name).arg(sides[s]);
                QVERIFY2(arrow.loaded && arrow.steps.size() == 1, qPrintable(where));
                QVERIFY2(arrow.steps.first().hotspot == themes[t].arrowHotspots[s],
                         qPrintable(where + QStringLiteral(": hotspot %1,%2")
                                                .arg(arrow.steps.first().hotspot.x())
                                                .arg(arrow.steps.first().hotspot.y())));
                for (const LibXcursorImage& picture : own)
                    if (int(picture.width) == sides[s] && int(picture.height) == sides[s]) {
                        const QString why = compareWithPremultiplied(arrow.steps.first(), picture);
                        QVERIFY2(why.isEmpty(), qPrintable(where + ": " + why));
                        ++drawn;
                    }
            }
        }
        QCOMPARE(drawn, 3 + 4); // Breeze's 32, 48, 64; Adwaita's 32, 48, 64, 96

        // Every role of Breeze at 32, 48 and 64 pixels where Breeze draws that many, each step
        // of the animated ones: what Windows draws is Breeze's own picture, at Breeze's own
        // hotspot.
        QCOMPARE(breezeFiles.size(), 15);
        args.clear();
        for (int side : {32, 48, 64})
            args << QStringLiteral("--size=%1").arg(side) << breezeFiles.keys();
        const QList<LoadedFile> breezeLoaded = loadWithWindows(args, &problem);
        QVERIFY2(problem.isEmpty(), qPrintable(problem));
        int file = 0;
        drawn = 0;
        for (int side : {32, 48, 64})
            for (auto f = breezeFiles.cbegin(); f != breezeFiles.cend(); ++f, ++file) {
                QList<LibXcursorImage> own;
                for (const LibXcursorImage& image : readWithLibXcursor(f.value(), &problem))
                    if (int(image.width) == side) own << image;
                QVERIFY2(problem.isEmpty(), qPrintable(problem));
                if (own.isEmpty()) continue; // Breeze draws it at other sizes (crosshair: 30)
                ++drawn;
                const LoadedFile& loaded = breezeLoaded[file];
                const QString where = QStringLiteral("%1 at %2").arg(f.key()).arg(side);
                QVERIFY2(loaded.loaded && loaded.steps.size() == own.size(), qPrintable(where));
                for (int step = 0; step < own.size(); ++step) {
                    QCOMPARE(loaded.steps[step].hotspot,
                             QPoint(int(own[step].xhot), int(own[step].yhot)));
                    const QString why = compareWithPremultiplied(loaded.steps[step], own[step]);
                    QVERIFY2(why.isEmpty(),
                             qPrintable(where + QStringLiteral(" step %1: ").arg(step) + why));
                }
            }
        QCOMPARE(drawn, 14 * 3); // all but the crosshair, which Breeze draws at 30, 45 and 60

        // Breeze -> pack -> theme: the pack remembers Breeze's sizes, and libXcursor finds
        // the arrow at each of them as large as Breeze's own, within a pixel.
        const QString breezePack = packs + "/breeze_cursors";
        PointerThemeRequest request{"Breeze again", {}, {}, false};
        for (const PackThemeSize& size :
             packThemeSizes((breezePack + "/Install.inf").toStdString())) {
            request.sizes.push_back(size.nominal);
            request.sides.push_back(size.pixels);
        }
        QCOMPARE(request.sizes, std::vector<int>({24, 36, 48}));
        const auto roles = rolesFromInstallInf((breezePack + "/Install.inf").toStdString());
        QVERIFY(roles.ok());
        request.files = *roles;
        const QString again = scratchFolder();
        const Status written = writePointerTheme(again.toStdString(), request);
        QVERIFY2(written.ok(), written.ok() ? "" : written.error().message().c_str());
        auto visibleSizes = [&](const QString& file) {
            QMap<quint32, QSize> sizes; // by nominal size
            const QList<LibXcursorImage> images = readWithLibXcursor(file, &problem);
            for (const LibXcursorImage& image : images) {
                QRect box;
                for (int i = 0; i < image.pixels.size(); ++i)
                    if (image.pixels[i] >> 24)
                        box |= QRect(i % int(image.width), i / int(image.width), 1, 1);
                sizes.insert(image.size, box.size());
            }
            return sizes;
        };
        const QMap<quint32, QSize> breeze =
            visibleSizes("/usr/share/icons/breeze_cursors/cursors/left_ptr");
        const QMap<quint32, QSize> roundTrip =
            visibleSizes(again + "/breeze-again/cursors/left_ptr");
        QVERIFY2(problem.isEmpty(), qPrintable(problem));
        QCOMPARE(roundTrip.keys(), breeze.keys());
        for (quint32 size : breeze.keys()) {
            const QSize a = breeze.value(size), b = roundTrip.value(size);
            QVERIFY2(qAbs(a.width() - b.width()) <= 1 && qAbs(a.height() - b.height()) <= 1,
                     qPrintable(QStringLiteral("at %1: Breeze %2 x %3, again %4 x %5")
                                    .arg(size)
                                    .arg(a.width())
                                    .arg(a.height())
                                    .arg(b.width())
                                    .arg(b.height())));
        }
    }
};

TESSARY_TEST(WindowsLoaderTest)
#include "tst_windows_loader.moc"
