#pragma once
// Small files made to cost a careless reader gigabytes or minutes: PNG pictures and icon
// entries full of compressed text, an animated cursor whose frames share one large entry,
// a program whose resource directory makes a naive walk quadratic. Made here, byte by
// byte, at the size a test or a fuzz seed needs, instead of checked-in megabytes.
#include "platform/ByteStream.h"
#include "platform/PngChunks.h"
#include "platform/QtConversions.h"
#include "platform/Surface.h"
#include "support/AniFixtures.h"
#include "support/CraftedPe.h"
#include "support/QImageAdapters.h"

#include <QBuffer>
#include <QImage>
#include <QList>
#include <QtEndian>
#include <array>

namespace tessary::test::hostile {

inline quint32 crc32(QByteArrayView bytes) {
    static const std::array<quint32, 256> table = [] {
        std::array<quint32, 256> t{};
        for (quint32 n = 0; n < 256; ++n) {
            quint32 c = n;
            for (int k = 0; k < 8; ++k)
                c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            t[n] = c;
        }
        return t;
    }();
    quint32 c = 0xFFFFFFFFu;
    for (char b : bytes)
        c = table[(c ^ quint8(b)) & 0xFF] ^ (c >> 8);
    return c ^ 0xFFFFFFFFu;
}

// One PNG chunk with its length and a correct CRC (libpng skips an ancillary chunk whose
// CRC is wrong, which would make the text harmless).
inline QByteArray pngChunk(const char* type, const QByteArray& data) {
    QByteArray out(4, '\0');
    qToBigEndian<quint32>(quint32(data.size()), out.data());
    const QByteArray typed = QByteArray(type, 4) + data;
    out += typed;
    QByteArray crc(4, '\0');
    qToBigEndian<quint32>(crc32(typed), crc.data());
    return out + crc;
}

inline QByteArray pngOf(const QImage& picture) {
    return encodePng(picture);
}

enum class TextKind { zTXt, iTXt };
enum class TextPlace { BeforeImageData, AfterImageData };

// A zlib stream of inflatedBytes letters: a few kilobytes that inflate to megabytes.
inline QByteArray zlibOfLetters(int inflatedBytes) {
    return qCompress(QByteArray(inflatedBytes, 'A'), 9).mid(4); // without Qt's length prefix
}

// A text chunk of the kind, compressed.
inline QByteArray textChunk(TextKind kind, const QByteArray& zlib) {
    if (kind == TextKind::zTXt) return pngChunk("zTXt", QByteArray("Comment\0\0", 9) + zlib);
    // keyword, compressed, method 0, no language, no translated keyword
    return pngChunk("iTXt", QByteArray("Comment\0\1\0\0\0", 12) + zlib);
}

// picturePng with `chunks` compressed text chunks of inflatedBytes each, before its first
// IDAT or before its IEND.
inline QByteArray withText(const QByteArray& picturePng, int chunks, int inflatedBytes,
                           TextKind kind = TextKind::zTXt,
                           TextPlace place = TextPlace::BeforeImageData) {
    const QByteArray text = textChunk(kind, zlibOfLetters(inflatedBytes));
    QByteArray all;
    all.reserve(text.size() * chunks);
    for (int i = 0; i < chunks; ++i)
        all += text;
    // The chunk's length field comes 4 bytes before its type.
    const qsizetype at = place == TextPlace::BeforeImageData ? picturePng.indexOf("IDAT") - 4
                                                             : picturePng.indexOf("IEND") - 4;
    QByteArray out = picturePng;
    out.insert(at, all);
    return out;
}

// A 32 x 32 picture whose every pixel says where it is, opaque.
inline QImage smallPicture() {
    QImage picture(32, 32, QImage::Format_ARGB32);
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x)
            picture.setPixel(x, y, qRgb(8 * x, 8 * y, 90));
    return picture;
}

// An .ico whose `count` directory entries all name the one PNG image.
inline QByteArray iconOfSharedPng(const QByteArray& png, int count, int side) {
    ByteWriter w;
    w.u16(0);
    w.u16(1);
    w.u16(quint16(count));
    const quint32 offset = quint32(6 + 16 * count);
    for (int i = 0; i < count; ++i) {
        w.u8(quint8(side % 256));
        w.u8(quint8(side % 256));
        w.u8(0);
        w.u8(0);
        w.u16(1);
        w.u16(32);
        w.u32(quint32(png.size()));
        w.u32(offset);
    }
    w.raw(png);
    return toQByteArray(w.take());
}

// A 1-bit PNG of side x side pixels: a couple of hundred bytes for a megapixel at 1024.
inline QByteArray largeBlankPng(int side) {
    // A 1-bit PNG, as small as a picture of that size gets.
    QImage mono(side, side, QImage::Format_Mono);
    mono.fill(0);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    mono.save(&buffer, "PNG");
    return bytes;
}

// An animated cursor of `frames` frames, each an .ico of `entries` entries that all name
// the same large 1-bit PNG.
inline QByteArray aniOfSharedLargeEntries(int frames, int entries, int side) {
    const QByteArray frame = iconOfSharedPng(largeBlankPng(side), entries, 0);
    QList<QByteArray> all;
    for (int i = 0; i < frames; ++i)
        all << frame;
    return riff(anih(quint32(frames), quint32(frames), 6, 1) + framList(all));
}

// A program whose root directory names the icon and icon-group types, both leading to one
// directory of `names` entries, each leading to one language directory of `names` entries
// whose first entry is a subdirectory. A walk that reads the whole language directory for
// every name reads names^2 entries; none of them leads to an icon.
inline QByteArray programWithLoopingDirectories(int names) {
    const QByteArray icon = WriteIconFile(smallPicture(), 24);
    CraftedPe pe(false, icon);
    constexpr qint64 Root = CraftedPe::Root;
    const qint64 namesDir = 32, directorySize = 16 + 8 * qint64(names);
    const qint64 languagesDir = namesDir + directorySize;
    const qint64 rsrcSize = languagesDir + directorySize;
    QByteArray& b = pe.bytes;
    b = b.left(CraftedPe::Rsrc) + QByteArray(rsrcSize, '\0');
    auto writeDirectory = [&](qint64 at, int count, auto entry) {
        // Named entries first, then numbered ones: both counts are 16-bit.
        const int named = count > 0xFFFF ? count - 0xFFFF : 0;
        put16(b, CraftedPe::Rsrc + at + 12, quint16(named));
        put16(b, CraftedPe::Rsrc + at + 14, quint16(count - named));
        for (int i = 0; i < count; ++i) {
            const auto [name, target] = entry(i, i < named);
            put32(b, CraftedPe::Rsrc + at + 16 + 8 * qint64(i), name);
            put32(b, CraftedPe::Rsrc + at + 16 + 8 * qint64(i) + 4, target);
        }
    };
    const quint32 subdirectory = 0x80000000u;
    put16(b, CraftedPe::Rsrc + Root + 14, 2);
    put32(b, CraftedPe::Rsrc + Root + 16, 3);
    put32(b, CraftedPe::Rsrc + Root + 20, subdirectory | quint32(namesDir));
    put32(b, CraftedPe::Rsrc + Root + 24, 14);
    put32(b, CraftedPe::Rsrc + Root + 28, subdirectory | quint32(namesDir));
    writeDirectory(namesDir, names, [&](int i, bool named) {
        return std::pair<quint32, quint32>((named ? subdirectory : 0u) | quint32(i % 0xFFFF + 1),
                                           subdirectory | quint32(languagesDir));
    });
    writeDirectory(languagesDir, names, [&](int i, bool named) {
        return std::pair<quint32, quint32>((named ? subdirectory : 0u) | quint32(i + 1),
                                           subdirectory | quint32(namesDir));
    });
    put32(b, pe.resourceField + 4, quint32(rsrcSize));
    put32(b, pe.sectionTable + 8, quint32(rsrcSize));
    put32(b, pe.sectionTable + 16, quint32(rsrcSize));
    return b;
}

// A big-endian 32-bit number, as PNG, ICC and JPEG store them.
inline QByteArray bigEndian32(quint32 v) {
    QByteArray out(4, '\0');
    qToBigEndian<quint32>(v, out.data());
    return out;
}

// A PNG of width x height pixels at bitDepth grey, every row zero: honest, and as small as
// such a picture gets (12 KB for 10000 x 10000 at one bit).
inline QByteArray pngOfBlankRows(quint32 width, quint32 height, int bitDepth = 1) {
    const qint64 rowBytes = 1 + (qint64(width) * bitDepth + 7) / 8;
    const QByteArray rows(rowBytes * height, '\0');
    const QByteArray ihdr = bigEndian32(width) + bigEndian32(height) +
                            QByteArray(1, char(bitDepth)) + QByteArray(4, '\0');
    return QByteArray(PngSignature, 8) + pngChunk("IHDR", ihdr) +
           pngChunk("IDAT", qCompress(rows, 9).mid(4)) + pngChunk("IEND", {});
}

// An ICC profile of `bytes` bytes whose header a PNG reader accepts (its length, the
// 'acsp' signature, a monitor profile of RGB to XYZ, no tags), zeros after it, as the
// iCCP chunk of a PNG: a few kilobytes that inflate to `bytes`.
inline QByteArray profileChunk(quint32 bytes) {
    QByteArray profile(qsizetype(bytes), '\0');
    qToBigEndian<quint32>(bytes, profile.data());
    profile.replace(8, 4, QByteArray("\x02\x10\x00\x00", 4)); // version 2.1
    profile.replace(12, 4, "mntr");
    profile.replace(16, 4, "RGB ");
    profile.replace(20, 4, "XYZ ");
    profile.replace(36, 4, "acsp");
    // The D50 illuminant the header must name.
    profile.replace(68, 12, QByteArray("\x00\x00\xF6\xD6\x00\x01\x00\x00\x00\x00\xD3\x2D", 12));
    return pngChunk("iCCP", QByteArray("icc\0\0", 5) + qCompress(profile, 9).mid(4));
}

// picturePng with the chunk put in before its first IDAT.
inline QByteArray withChunkBeforeImageData(const QByteArray& picturePng, const QByteArray& chunk) {
    QByteArray out = picturePng;
    out.insert(picturePng.indexOf("IDAT") - 4, chunk);
    return out;
}

// A BMP of width x height 8-bit pixels, compressed RLE8 as nothing but end-of-line codes
// and the end of the bitmap, padded to paddedTo bytes: every pixel left at colour 0.
inline QByteArray rle8BitmapOfLineEnds(qint32 width, qint32 height, int paddedTo) {
    QByteArray data;
    for (qint32 y = 0; y < height; ++y)
        data += QByteArray("\0\0", 2);
    data += QByteArray("\0\1", 2);
    const int header = 14 + 40 + 2 * 4;
    data += QByteArray(std::max<qsizetype>(0, paddedTo - header - data.size()), '\0');
    ByteWriter w;
    w.raw(bytesOf("BM"));
    w.u32(quint32(header + data.size()));
    w.u32(0);
    w.u32(header);
    w.u32(40);
    w.i32(width);
    w.i32(height);
    w.u16(1);
    w.u16(8);
    w.u32(1); // RLE8
    w.u32(quint32(data.size()));
    w.u32(2835);
    w.u32(2835);
    w.u32(2);
    w.u32(0);
    w.u32(0);          // black
    w.u32(0x00FFFFFF); // white
    w.raw(data);
    return toQByteArray(w.take());
}

// A GIF whose logical screen is width x height, with one 1 x 1 image and a comment that
// pads it to about paddedTo bytes.
inline QByteArray gifOfLargeScreen(quint16 width, quint16 height, int paddedTo) {
    ByteWriter w;
    w.raw(bytesOf("GIF89a"));
    w.u16(width);
    w.u16(height);
    w.u8(0x80); // a global table of two colours
    w.u8(0);
    w.u8(0);
    w.raw(QByteArray("\0\0\0\xFF\xFF\xFF", 6));
    w.raw(bytesOf("\x21\xFE"));
    for (int at = 0; at + 256 < paddedTo; at += 256) {
        w.u8(255);
        w.raw(QByteArray(255, 'x'));
    }
    w.u8(0);
    w.u8(0x2C);
    w.u16(0);
    w.u16(0);
    w.u16(1);
    w.u16(1);
    w.u8(0);
    w.raw(QByteArray("\x02\x02\x44\x01\x00", 5)); // code size 2: clear, 1, end
    w.u8(0x3B);
    return toQByteArray(w.take());
}

// A progressive CMYK JPEG of width x height whose `scans` scans carry no data: the
// decoder passes over the whole picture for each of them.
inline QByteArray progressiveCmykJpegOfEmptyScans(quint16 width, quint16 height, int scans) {
    auto segment = [](quint8 marker, const QByteArray& data) {
        QByteArray out("\xFF", 1);
        out += char(marker);
        QByteArray length(2, '\0');
        qToBigEndian<quint16>(quint16(data.size() + 2), length.data());
        return out + length + data;
    };
    QByteArray frame(1, 8);
    QByteArray size(4, '\0');
    qToBigEndian<quint16>(height, size.data());
    qToBigEndian<quint16>(width, size.data() + 2);
    frame += size;
    frame += char(4);
    for (char c = 1; c <= 4; ++c)
        frame += QByteArray(1, c) + QByteArray("\x11\x00", 2);
    // One Huffman table for DC and one for AC, each a single one-bit code for symbol 0.
    const QByteArray oneCode = QByteArray(1, 1) + QByteArray(15, '\0') + QByteArray(1, '\0');
    QByteArray scan(1, 4);
    for (char c = 1; c <= 4; ++c)
        scan += QByteArray(1, c) + QByteArray(1, '\0');
    scan += QByteArray(3, '\0'); // DC first scan: Ss 0, Se 0, Ah and Al 0
    QByteArray jpeg("\xFF\xD8", 2);
    jpeg += segment(0xDB, QByteArray(1, '\0') + QByteArray(64, 1));
    jpeg += segment(0xC2, frame);
    jpeg += segment(0xC4, QByteArray(1, 0x00) + oneCode);
    jpeg += segment(0xC4, QByteArray(1, 0x10) + oneCode);
    for (int i = 0; i < scans; ++i)
        jpeg += segment(0xDA, scan) + QByteArray(40, '\0');
    return jpeg + QByteArray("\xFF\xD9", 2);
}

// Xcursor files written word by word: the header, the table of contents, the image
// chunks. Every chunk is one opaque red pixel.
inline QByteArray xcursorHeader(quint32 entries) {
    ByteWriter w;
    w.raw(bytesOf("Xcur"));
    w.u32(16);      // header size
    w.u32(0x10000); // file version
    w.u32(entries);
    return toQByteArray(w.take());
}
inline void xcursorOnePixelChunk(ByteWriter& w, quint32 nominal) {
    for (quint32 v : {36u, 0xFFFD0002u, nominal, 1u, 1u, 1u, 0u, 0u, 0u})
        w.u32(v); // header size, type, nominal size, version, 1 x 1, hotspot 0,0, delay 0
    w.u32(0xFFFF0000u);
}

// `entries` table entries that all name one 1 x 1 chunk of the nominal size.
inline QByteArray xcursorEntriesAtOneChunk(int entries, quint32 nominal = 32) {
    ByteWriter w;
    w.raw(xcursorHeader(quint32(entries)));
    const quint32 chunk = quint32(16 + 12 * qint64(entries));
    for (int i = 0; i < entries; ++i) {
        w.u32(0xFFFD0002u);
        w.u32(nominal);
        w.u32(chunk);
    }
    xcursorOnePixelChunk(w, nominal);
    return toQByteArray(w.take());
}

// One 1 x 1 chunk for each nominal size, in the order given.
inline QByteArray xcursorOfOnePixelChunks(const QList<quint32>& nominals) {
    ByteWriter w;
    w.raw(xcursorHeader(quint32(nominals.size())));
    const qint64 chunks = 16 + 12 * qint64(nominals.size());
    for (qsizetype i = 0; i < nominals.size(); ++i) {
        w.u32(0xFFFD0002u);
        w.u32(nominals[i]);
        w.u32(quint32(chunks + 40 * i));
    }
    for (quint32 nominal : nominals)
        xcursorOnePixelChunk(w, nominal);
    return toQByteArray(w.take());
}

// An animated cursor of `frames` 32 x 32 colour cursors (three pictures in turn), each shown
// for 5 sixtieths of a second.
inline QByteArray aniOfFrames(int frames) {
    const QList<QByteArray> pictures{cursorFile(24, RGB(200, 30, 30), {0, 0}),
                                     cursorFile(24, RGB(30, 200, 30), {10, 5}),
                                     cursorFile(24, RGB(30, 30, 200), {20, 10})};
    QList<QByteArray> all;
    for (int i = 0; i < frames; ++i)
        all << pictures[i % 3];
    return riff(anih(quint32(frames), quint32(frames), 5, 1) + framList(all));
}

// An animated cursor of one frame shown `steps` times through its sequence.
inline QByteArray aniOfOneFrameSteps(int steps) {
    QByteArray sequence(4 * qsizetype(steps), '\0'); // every step shows frame 0
    return riff(anih(1, quint32(steps), 5, 3) + chunk("seq ", sequence) +
                framList({cursorFile(24, RGB(200, 30, 30), {0, 0})}));
}

} // namespace tessary::test::hostile
