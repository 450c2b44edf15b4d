// Writes the fuzzers' seed corpus: every layout we write, and small examples of the
// other layouts the decoder reads (32-bit with and without a mask, 16-bit 5-5-5 and
// 5-6-5, PNG entries, several entries in one file), and the structures of hostile files.
//   make_seeds <folder>
#include "formats/AniFormat.h"
#include "formats/CodecsQImage.h"
#include "formats/IconFormat.h"
#include "formats/SaveOutput.h"
#include "formats/XcursorFormat.h"
#include "platform/ByteStream.h"
#include "platform/QtConversions.h"
#include "platform/Surface.h"
#include "support/HostileFiles.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <cstdio>
#include <string_view>
#include <utility>
#include <vector>

using namespace tessary;

namespace {

// A bitmap entry of side x side pixels; every pixel is `pixel`, the mask is a diagonal.
QByteArray bitmap(int side, int bits, quint32 compression, const QByteArray& extra,
                  const QByteArray& pixel, bool withMask = true) {
    ByteWriter header;
    // The height field is twice the side because an icon's bitmap counts its colour rows and mask
    // rows together. It stays doubled with withMask false, so bmp32_nomask.ico announces a mask
    // that its data does not hold.
    for (quint32 v : {40u, quint32(side), quint32(2 * side)})
        header.u32(v);
    header.u16(1);
    header.u16(quint16(bits));
    for (quint32 v : {compression, 0u, 0u, 0u, 0u, 0u})
        header.u32(v);
    // extra must follow the 40-byte header directly: it is the colour table at 1 and 8 bits, or
    // the three channel masks when compression is 3.
    QByteArray b = toQByteArray(header.take()) + extra;
    // Rows are padded to whole 32-bit units: 8 pixels at 24 bits are 192 bits, (192 + 31) / 32 = 6
    // units, so 24 bytes; at 1 bit the same 8 pixels still take 4 bytes.
    const int stride = ((side * bits + 31) / 32) * 4;
    for (int y = 0; y < side; ++y) {
        QByteArray row = pixel.repeated(side);
        // The resize pads a short row with zeros and also cuts a long one: at 1 bit, pixel is a
        // whole byte, so repeating it 8 times gives 8 bytes where the stride is 4.
        row.resize(stride, '\0');
        b += row;
    }
    if (withMask) {
        const int maskStride = ((side + 31) / 32) * 4;
        for (int y = 0; y < side; ++y) {
            QByteArray row(maskStride, '\0');
            // The leftmost pixel is the highest bit: row 0 sets 0x80 in byte 0, row 9 would set
            // 0x40 in byte 1.
            row[y / 8] = char(0x80 >> (y % 8));
            b += row;
        }
    }
    return b;
}

QByteArray png(int side) {
    QImage image(side, side, QImage::Format_ARGB32);
    // Half-transparent pixels and one fully clear corner give the entry real alpha to decode, not
    // just on or off.
    image.fill(qRgba(10, 200, 30, 128));
    image.setPixel(0, 0, 0);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

QByteArray iconFile(const QList<QPair<int, QByteArray>>& entries, quint16 type = 1) {
    ByteWriter out;
    out.u16(0);
    out.u16(type);
    out.u16(quint16(entries.size()));
    // Offsets count from the start of the file, so the first block lies after the 6-byte header
    // and all the 16-byte entries. With the three entries of multi.cur that is 54; its first block
    // is 40 + 8 + 32 + 32 = 112 bytes, which puts the second at 166. The blocks must be written
    // below in the same order as the entries.
    quint32 offset = 6 + 16 * entries.size();
    for (const auto& [side, block] : entries) {
        out.u8(quint8(side));
        out.u8(quint8(side));
        out.zeros(2);
        // With type 2 these two words are the hot spot instead of planes and bit count, so a
        // cursor made here gets (1, 32).
        out.u16(1);
        out.u16(32);
        out.u32(quint32(block.size()));
        out.u32(offset);
        offset += block.size();
    }
    for (const auto& entry : entries)
        out.raw(entry.second);
    return toQByteArray(out.take());
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_seeds <folder>\n");
        return 2;
    }
    const QString folder = QString::fromLocal8Bit(argv[1]);
    QDir().mkpath(folder);

    QImage picture = filledImage(QSize(32, 32), TransparentKey);
    // This leaves a frame of TransparentKey, 2 columns at each side and 4 rows above and below, so
    // the saved icons have an outside. The channels reach at most 8 * 29 = 232, within a byte.
    for (int y = 4; y < 28; ++y)
        for (int x = 2; x < 30; ++x)
            picture.setPixel(x, y, qRgb(8 * x, 8 * y, 128));

    // Red, green and blue masks, in the order that compression 3 expects them after the header.
    ByteWriter masks565;
    for (quint32 m : {0xF800u, 0x07E0u, 0x001Fu})
        masks565.u32(m);
    // Pixel bytes are little-endian: 1f 7c is 0x7C1F, full red and blue in 5-5-5, and 1f f8 is
    // 0xF81F, the same colour in 5-6-5. The explicit lengths matter where a pixel holds a zero
    // byte, which would otherwise end the string early.
    const QList<QPair<QString, QByteArray>> seeds = {
        {"own_1.ico", toQByteArray(iconFileAsSaved(picture, 1))},
        {"own_4.ico", toQByteArray(iconFileAsSaved(picture, 4))},
        {"own_8.ico", toQByteArray(iconFileAsSaved(picture, 8))},
        {"own_24.ico", toQByteArray(iconFileAsSaved(picture, 24))},
        {"own_24_first.ico", toQByteArray(WriteIconFile(picture, 24))},
        {"own_1.cur",
         toQByteArray(cursorFileFromTempIcon(cursorTempIcon(picture, 1), {3, 4}).value())},
        {"own_24.cur",
         toQByteArray(cursorFileFromTempIcon(cursorTempIcon(picture, 24), {5, 6}).value())},
        {"bmp32_alpha.ico", iconFile({{8, bitmap(8, 32, 0, {}, QByteArray("\1\2\3\200", 4))}})},
        {"bmp32_nomask.ico",
         iconFile({{8, bitmap(8, 32, 0, {}, QByteArray("\1\2\3\377", 4), false)}})},
        {"bmp32_zero_alpha.ico", iconFile({{8, bitmap(8, 32, 0, {}, QByteArray("\1\2\3\0", 4))}})},
        {"bmp16_555.ico", iconFile({{8, bitmap(8, 16, 0, {}, QByteArray("\x1f\x7c", 2))}})},
        {"bmp16_565.ico", iconFile({{8, bitmap(8, 16, 3, toQByteArray(masks565.bytes()),
                                               QByteArray("\x1f\xf8", 2))}})},
        {"bmp8_short_table.ico", iconFile({{8,
                                            [] {
                                                // Eight bytes make a table of two 4-byte colours,
                                                // and every pixel is index 1, the last one present.
                                                QByteArray b = bitmap(8, 8, 0, QByteArray(8, 'c'),
                                                                      QByteArray(1, '\1'));
                                                // Zero in this field means a full table of 256
                                                // colours at 8 bits, 1024 bytes, and a reader would
                                                // then take the pixel rows for colours.
                                                b[32] = 2; // biClrUsed
                                                return b;
                                            }()}})},
        {"png.ico", iconFile({{16, png(16)}})},
        {"multi.cur", iconFile({{8, bitmap(8, 1, 0, QByteArray(8, '\xff'), QByteArray(1, '\0'))},
                                {16, png(16)},
                                {8, bitmap(8, 24, 0, {}, QByteArray("abc", 3))}},
                               2)},
    };
    // Animated cursors: ours (one odd frame, so a pad byte), and one with rates and a
    // sequence.
    QList<QPair<QString, QByteArray>> all = seeds;
    const Bytes cur1 = cursorFileFromTempIcon(cursorTempIcon(picture, 1), {3, 4}).value();
    const Bytes cur24 = cursorFileFromTempIcon(cursorTempIcon(picture, 24), {5, 6}).value();
    // A copy, because cur24 itself goes unchanged into sequence.ani below.
    Bytes cur24Odd = cur24;
    cur24Odd.push_back('x');
    all.append({"own.ani", toQByteArray(writeAni({cur1, cur24Odd, cur1}, 2))});
    {
        ByteWriter anih;
        // In order: header size, 2 frames, 3 steps, four unused zeros, a default rate of 4, and
        // flags 3, which say that the frames are icon files and that a sequence chunk is present.
        for (quint32 v : {36u, 2u, 3u, 0u, 0u, 0u, 0u, 4u, 3u})
            anih.u32(v);
        // Both tables have one number per step, not per frame. The sequence 1, 0, 1 shows cur24,
        // cur1, cur24, for 1, 2 and 3 sixtieths of a second.
        ByteWriter rates, seq;
        for (quint32 v : {1u, 2u, 3u})
            rates.u32(v);
        for (quint32 v : {1u, 0u, 1u})
            seq.u32(v);
        ByteWriter fram;
        // The list type is part of the LIST chunk's data, so its 4 bytes count in that chunk's
        // size.
        fram.raw(bytesOf("fram"));
        for (const Bytes& f : {cur1, cur24}) {
            fram.raw(bytesOf("icon"));
            // No pad byte is written after a frame or a chunk here, so this layout relies on data
            // of even length; RIFF wants one after odd data.
            fram.u32(quint32(f.size()));
            fram.raw(f);
        }
        ByteWriter body;
        body.raw(bytesOf("ACON"));
        const std::vector<std::pair<const char*, Bytes>> chunks = {{"anih", anih.bytes()},
                                                                   {"rate", rates.bytes()},
                                                                   {"seq ", seq.bytes()},
                                                                   {"LIST", fram.bytes()}};
        for (const auto& [id, data] : chunks) {
            // Chunk names are exactly four characters, hence the trailing blank in "seq ".
            body.raw(bytesOf(std::string_view(id, 4)));
            body.u32(quint32(data.size()));
            body.raw(data);
        }
        ByteWriter file;
        file.raw(bytesOf("RIFF"));
        // The RIFF size covers "ACON" and the chunks, but not the 8 bytes of this name and size.
        file.u32(quint32(body.size()));
        file.raw(body.bytes());
        all.append({"sequence.ani", toQByteArray(file.take())});
    }
    // The structures that cost careless readers most, at a size that keeps the fuzzer
    // fast: PNG entries full of compressed text, and frames sharing one large entry.
    {
        using namespace test::hostile;
        // Within this block the name hides the function png() above.
        const QByteArray png = pngOf(smallPicture());
        all.append({"text-before-data.ico", iconOfSharedPng(withText(png, 20, 1'000'000), 1, 32)});
        all.append(
            {"itxt-after-data.ico",
             iconOfSharedPng(
                 withText(png, 20, 1'000'000, TextKind::iTXt, TextPlace::AfterImageData), 1, 32)});
        all.append({"shared-large-entry.ico", iconOfSharedPng(largeBlankPng(256), 16, 0)});
        all.append({"shared-large-entries.ani", aniOfSharedLargeEntries(20, 16, 64)});
        // Xcursor files: a still one at two sizes, and an animated one.
        QImage small = smallPicture().scaled(16, 16);
        // Images of different nominal sizes are alternatives for one cursor; the two of size 16 in
        // animated.xcur are frames of one animation.
        all.append({"still.xcur",
                    toQByteArray(writeXcursor({{16, toPixels(small), {3, 4}, 0},
                                               {32, toPixels(smallPicture()), {6, 8}, 0}}))});
        // The second hot spot, (15, 15), is the last pixel of a 16 x 16 image.
        all.append({"animated.xcur",
                    toQByteArray(writeXcursor({{16, toPixels(small), {0, 0}, 50},
                                               {16, toPixels(small.mirrored()), {15, 15}, 70}}))});
        // Tables that make many images of few bytes: entries naming one chunk, and chunks
        // of distinct sizes.
        all.append({"entries-at-one-chunk.xcur", xcursorEntriesAtOneChunk(2000)});
        QList<quint32> sizes;
        for (quint32 i = 1; i <= 1000; ++i)
            sizes << i;
        all.append({"distinct-sizes.xcur", xcursorOfOnePixelChunks(sizes)});
    }
    for (const auto& [name, bytes] : all) {
        QFile f(folder + '/' + name);
        // A short write counts as a failure too, and the exit status tells the caller that the
        // corpus is incomplete.
        if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size()) {
            std::fprintf(stderr, "make_seeds: cannot write %s\n", qPrintable(f.fileName()));
            return 1;
        }
    }
    return 0;
}
