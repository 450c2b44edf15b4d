// Animated cursors: the builder's file byte for byte (the two worked examples), the pad
// byte after an odd frame, the interval text, and our reader on good and hostile files.
#include "formats/AniFormat.h"
#include "platform/ByteStream.h"
#include "platform/QtConversions.h"
#include "support/AniFixtures.h"
#include "support/Fixtures.h"
#include "support/QImageAdapters.h"
#include "support/TestRegistry.h"
#include "workflows/AniSteps.h"

#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QtTest>

using namespace tessary;

using test::anih;
using test::chunk;
using test::cursorFile;
using test::framList;
using test::riff;
using test::u32s;

namespace {

// Cursor files made by the fixtures go through the builder, and the result is checked three ways:
// field by field at absolute offsets, by our own decodeAni, and by two outside readers run as
// separate processes. Other files are put together chunk by chunk to give the reader layouts and
// damage the builder does not produce. Small adapters convert between QByteArray, which the tests
// use, and the Bytes of the writer and reader. The outside readers need TESSARY_SOURCE_DIR, and a
// missing one fails its test instead of skipping it.
quint32 u32At(const QByteArray& b, qint64 at) {
    return ByteReader(b).u32(at);
}

// The writer and the reader's frames with the tests' own bytes.
std::vector<Bytes> asBytes(const QList<QByteArray>& frames) {
    std::vector<Bytes> bytes;
    for (const QByteArray& frame : frames)
        bytes.push_back(toBytes(frame));
    return bytes;
}
QList<QByteArray> asQByteArrays(const std::vector<Bytes>& frames) {
    QList<QByteArray> list;
    for (const Bytes& frame : frames)
        list << toQByteArray(frame);
    return list;
}
// The qualified call is needed: inside this function the plain name would find this wrapper first,
// not the builder.
QByteArray writeAni(const QList<QByteArray>& frames, quint32 rate) {
    return toQByteArray(tessary::writeAni(asBytes(frames), rate));
}

} // namespace

class AniTest : public QObject {
    Q_OBJECT
  private slots:
    // The worked examples: one frame of 326 bytes, then 326 and 766.
    void builderFileByteForByte() {
        const QByteArray bw = cursorFile(1, Black, {3, 4});
        const QByteArray colour = cursorFile(4, RGB(0, 0, 255), {5, 6});
        // A file of one 32 by 32 image has 22 bytes of directory, a 40-byte header, the palette,
        // the pixels and a 128-byte mask. One bit per pixel gives 22+40+8+128+128 = 326, four bits
        // give 22+40+64+512+128 = 766.
        QCOMPARE(bw.size(), 326);
        QCOMPARE(colour.size(), 766);

        const QByteArray one = writeAni({bw}, 1);
        QCOMPARE(one.size(), 502);
        QCOMPARE(one.left(4), QByteArray("RIFF"));
        // The RIFF size leaves out its own 8-byte header: 502 - 8 = 494.
        QCOMPARE(u32At(one, 4), 494u);
        QCOMPARE(one.mid(8, 8), QByteArray("ACONLIST"));
        // The list counts its type and both text chunks with their headers: 4 + (8+62) + (8+10) =
        // 92. The list's contents start at 20, so the next chunk begins at 112.
        QCOMPARE(u32At(one, 16), 92u);
        QCOMPARE(one.mid(20, 8), QByteArray("INFOINAM"));
        QCOMPARE(u32At(one, 28), 62u);
        // The length is passed because a QByteArray made from a plain literal stops at the zero
        // byte, which is part of the stored text: 61 characters and the zero make 62.
        QCOMPARE(one.mid(32, 62),
                 QByteArray("Created using a desktop editor with Orla Brenning's Tessary  \0", 62));
        QCOMPARE(one.mid(94, 4), QByteArray("IART"));
        QCOMPARE(u32At(one, 98), 10u);
        QCOMPARE(one.mid(102, 10), QByteArray(" Tessary \0", 10));
        QCOMPARE(one.mid(112, 4), QByteArray("anih"));
        // 36, 36, frames, steps, four zeros, rate, flags
        const quint32 header[] = {36, 36, 1, 1, 0, 0, 0, 0, 1, 1};
        // The first value is the chunk's size and the other nine are its 36 bytes of data, so the
        // rate, at index 8, stands at 116 + 32 = 148.
        for (int i = 0; i < 10; ++i)
            QCOMPARE(u32At(one, 116 + 4 * i), header[i]);
        QCOMPARE(one.mid(156, 4), QByteArray("LIST"));
        // The list type, one chunk header and the frame: 4 + 8 + 326 = 338.
        QCOMPARE(u32At(one, 160), 338u);
        QCOMPARE(one.mid(164, 8), QByteArray("framicon"));
        QCOMPARE(u32At(one, 172), 326u);
        // Taken to the end of the file, so this also shows that nothing follows the last frame.
        QCOMPARE(one.mid(176), bw);

        const QByteArray two = writeAni({bw, colour}, 10);
        // The frame chunks start at 168 whatever the number of frames: 168 + (8+326) + (8+766) =
        // 1276. The second chunk therefore begins at 168 + 334 = 502 and its data at 510.
        QCOMPARE(two.size(), 1276);
        QCOMPARE(u32At(two, 4), 1268u);
        QCOMPARE(u32At(two, 16), 92u);
        QCOMPARE(u32At(two, 124), 2u);
        QCOMPARE(u32At(two, 128), 2u);
        QCOMPARE(u32At(two, 148), 10u);
        QCOMPARE(u32At(two, 160), 1112u);
        QCOMPARE(two.mid(168, 4), QByteArray("icon"));
        QCOMPARE(two.mid(502, 4), QByteArray("icon"));
        QCOMPARE(u32At(two, 506), 766u);
        QCOMPARE(two.mid(510), colour);
    }

    // A frame of odd length ends with a zero byte inside its own chunk, whose size is
    // then even, so the next chunk starts where RIFF readers and Windows' loader (which
    // steps by the chunk size alone) both look; the list and RIFF sizes count the byte.
    void oddFrameCarriesItsPadInside() {
        // The extra byte is not zero, so the frame's last byte and the pad after it can be told
        // apart.
        const QByteArray odd = cursorFile(1, Black, {0, 0}) + QByteArray(1, 'x');
        const QByteArray even = cursorFile(1, Black, {1, 1});
        QCOMPARE(odd.size(), 327);
        const QByteArray file = writeAni({odd, even, odd}, 2);
        QCOMPARE(u32At(file, 172), 328u);
        QCOMPARE(file.mid(176, 327), odd);
        QCOMPARE(file.at(176 + 327), '\0');
        QCOMPARE(file.mid(176 + 328, 4), QByteArray("icon"));
        QCOMPARE(u32At(file, 176 + 328 + 4), 326u);
        // The type, three chunk headers and the frames with their pads: 4 + 24 + 328 + 326 + 328 =
        // 1010.
        QCOMPARE(u32At(file, 160), quint32(4 + 3 * 8 + 327 + 1 + 326 + 327 + 1));
        QCOMPARE(u32At(file, 4), quint32(file.size() - 8));
        QCOMPARE(file.size(), 168 + 3 * 8 + 328 + 326 + 328);
    }

    // No frames, or one more than MaxAniFrames, gives an empty result, while exactly MaxAniFrames
    // is still written. Frames of two bytes keep the largest file small at 10 bytes a frame, and
    // their even length needs no pad.
    void frameLimits() {
        QVERIFY(writeAni(QList<QByteArray>(), 1).isEmpty());
        const QByteArray tiny(2, 'a');
        QCOMPARE(writeAni(QList<QByteArray>(MaxAniFrames, tiny), 1).size(),
                 168 + MaxAniFrames * (8 + 2));
        QVERIFY(writeAni(QList<QByteArray>(MaxAniFrames + 1, tiny), 1).isEmpty());
    }

    void intervalText_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<double>("number");
        QTest::addColumn<quint32>("rate"); // sixtieths of a second; 0: "Invalid interval"
        QTest::newRow("10") << "10" << 10.0 << 1u;
        QTest::newRow("9") << "9" << 9.0 << 1u;
        // 1 ms is only 0.06 of a sixtieth, but the rate does not go below 1 for an accepted
        // interval.
        QTest::newRow("1") << "1" << 1.0 << 1u;
        // 25 ms is 1.5 sixtieths and becomes 2, whereas 19.9 ms is about 1.19 and becomes 1.
        QTest::newRow("25") << "25" << 25.0 << 2u;
        QTest::newRow("100") << "100" << 100.0 << 6u;
        QTest::newRow("300") << "300" << 300.0 << 18u;
        QTest::newRow("19.9") << "19.9" << 19.9 << 1u;
        // Leading blanks are skipped and reading ends at the first character that cannot belong to
        // the number.
        QTest::newRow("blanks then 25ms") << "  25ms" << 25.0 << 2u;
        // Blanks between digits are passed over as well, so this is 25 and not 2.
        QTest::newRow("2 5") << "2 5" << 25.0 << 2u;
        QTest::newRow("tab and line feed") << "\t1\n50" << 150.0 << 9u;
        QTest::newRow("exponent") << "1.5e2" << 150.0 << 9u;
        QTest::newRow("D exponent") << "2D2" << 200.0 << 12u;
        QTest::newRow("hex") << "&H64" << 100.0 << 6u;
        QTest::newRow("octal") << "&o144" << 100.0 << 6u;
        // Four hex digits are read as a signed 16-bit value, so FFFF is -1 and falls below the
        // smallest interval.
        QTest::newRow("hex FFFF is -1") << "&HFFFF" << -1.0 << 0u;
        QTest::newRow("0") << "0" << 0.0 << 0u;
        QTest::newRow("0.5") << "0.5" << 0.5 << 0u;
        QTest::newRow("-5") << "-5" << -5.0 << 0u;
        QTest::newRow("abc") << "abc" << 0.0 << 0u;
        QTest::newRow("empty") << "" << 0.0 << 0u;
        QTest::newRow("sign alone") << "-" << 0.0 << 0u;
    }
    void intervalText() {
        QFETCH(QString, text);
        QFETCH(double, number);
        QFETCH(quint32, rate);
        const double read = numberAtStart(text.toStdString());
        QCOMPARE(read, number);
        // Rows with rate 0 stop at the number: it must be below 1, and aniRateForMs is not asked
        // about it.
        if (rate)
            QCOMPARE(aniRateForMs(read), rate);
        else
            QVERIFY(read < 1);
    }

    // Our reader: what we write (an odd frame comes back with the zero byte its chunk
    // holds), INFO anywhere, rates and a sequence.
    void readsWhatWeWrite() {
        const QByteArray a = cursorFile(1, Black, {3, 4}),
                         b = cursorFile(24, RGB(255, 0, 0), {7, 8});
        const QByteArray odd = cursorFile(4, RGB(0, 255, 0), {1, 2}) + QByteArray(1, 'x');
        const Result<AniFile> ani = decodeAni(writeAni({a, odd, b, a}, 3));
        // The condition in the message asks for error() only when the result holds one.
        QVERIFY2(ani.ok(), ani.ok() ? "" : ani.error().message().c_str());
        QCOMPARE(ani->frameCount, 4u);
        QCOMPARE(ani->stepCount, 4u);
        QCOMPARE(ani->displayRate, 3u);
        // The reader drops the terminating zero but keeps the two blanks before it.
        QCOMPARE(toQString(ani->title),
                 QStringLiteral("Created using a desktop editor with Orla Brenning's Tessary  "));
        QCOMPARE(toQString(ani->artist), QStringLiteral(" Tessary "));
        QCOMPARE(asQByteArrays(ani->frameBytes),
                 (QList<QByteArray>{a, odd + QByteArray(1, '\0'), b, a}));
        QCOMPARE(ani->frames[0].preferred().hotspot, QPoint(3, 4));
        QCOMPARE(ani->frames[2].preferred().image.pixel(5, 5), qRgb(255, 0, 0));
        // The file has neither a sequence nor a rate chunk, so step n shows frame n and each step
        // lasts the display rate from the header.
        QCOMPARE(ani->frameAtStep(1), 1);
        QCOMPARE(ani->rateAtStep(3), 3u);
    }

    void readsOtherLayouts() {
        const QByteArray a = cursorFile(1, Black, {0, 0}),
                         b = cursorFile(24, RGB(0, 0, 255), {1, 1});
        const QByteArray odd = a + QByteArray(1, 'z');
        // anih first, rates and a sequence, INFO at the end, an odd frame without its pad.
        QByteArray unpadded = "fram" + chunk("icon", odd).chopped(1) + chunk("icon", b);
        // Flags 3 announce icon frames and a sequence. Chopping the pad puts the second icon chunk
        // directly after the 327 bytes of the first frame, at an odd distance, where a reader that
        // always skips to an even position would miss it.
        const QByteArray file = riff(anih(2, 3, 5, 3) + chunk("rate", u32s({1, 2, 3})) +
                                     chunk("seq ", u32s({1, 0, 1})) + chunk("LIST", unpadded) +
                                     chunk("LIST", "INFO" + chunk("INAM", "x")));
        const Result<AniFile> ani = decodeAni(file);
        QVERIFY2(ani.ok(), ani.ok() ? "" : ani.error().message().c_str());
        QCOMPARE(asQByteArrays(ani->frameBytes), (QList<QByteArray>{odd, b}));
        QCOMPARE(ani->sequence, (std::vector<quint32>{1, 0, 1}));
        QCOMPARE(ani->rates, (std::vector<quint32>{1, 2, 3}));
        // The sequence starts with 1, so the second stored frame is shown first. The rate chunk
        // likewise overrides the header's 5, giving step 2 a rate of 3.
        QCOMPARE(ani->frameAtStep(0), 1);
        QCOMPARE(ani->rateAtStep(2), 3u);
        QCOMPARE(toQString(ani->title), QStringLiteral("x"));

        // The layout of older writers: the odd frame's true size, then a pad byte after
        // its chunk.
        const QByteArray padded = "fram" + chunk("icon", odd) + chunk("icon", b);
        const Result<AniFile> older = decodeAni(riff(anih(2, 2, 5, 1) + chunk("LIST", padded)));
        QVERIFY2(older.ok(), older.ok() ? "" : older.error().message().c_str());
        // The pad lies outside the chunk's size here, so the frame comes back with its own 327
        // bytes and no zero added.
        QCOMPARE(asQByteArrays(older->frameBytes), (QList<QByteArray>{odd, b}));
    }

    void refusesHostileFiles_data() {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<QString>("why");
        const QByteArray a = cursorFile(1, Black, {0, 0});
        const QByteArray frames = framList({a});
        // Long enough for the header and with the right form type, so the first four letters alone
        // decide.
        QTest::newRow("not RIFF") << QByteArray("RIFX....ACON") << "not an animated cursor";
        QTest::newRow("empty") << QByteArray() << "not an animated cursor";
        QTest::newRow("two anih") << riff(anih(1, 1, 1, 1) + anih(1, 1, 1, 1) + frames)
                                  << "two anih chunks";
        // 0xFFFFFFF0 is 16 short of 2^32, so adding 16 or more to it in 32 bits would wrap round
        // to a small number that looks valid.
        QTest::newRow("anih size overflow")
            << riff(anih(1, 1, 1, 1, 0xFFFFFFF0) + frames) << "bad anih size";
        // Three values are 12 bytes, where the header needs 36.
        QTest::newRow("anih chunk too short")
            << riff(chunk("anih", u32s({36, 1, 1})) + frames) << "bad anih size";
        QTest::newRow("no anih") << riff(frames) << "no anih chunk";
        QTest::newRow("zero frames") << riff(anih(0, 1, 1, 1) + frames) << "no frames";
        QTest::newRow("zero steps") << riff(anih(1, 0, 1, 1) + frames) << "no frames";
        QTest::newRow("frames far beyond the file")
            << riff(anih(0x10000000, 1, 1, 1) + frames) << "more frames than the file can hold";
        // 0x40000000 steps of 4 bytes come to 2^32, which is 0 in 32 bits; a check done in that
        // width would accept the single entry present.
        QTest::newRow("steps far beyond the file")
            << riff(anih(1, 0x40000000, 1, 3) + chunk("seq ", u32s({0})) + frames)
            << "more frames than the file can hold";
        // One frame means 0 is the only valid entry, so the 1 must be refused before it is used as
        // an index.
        QTest::newRow("sequence past the frames")
            << riff(anih(1, 2, 1, 3) + chunk("seq ", u32s({0, 1})) + frames)
            << "sequence entry past the frames";
        QTest::newRow("sequence cut short")
            << riff(anih(1, 3, 1, 3) + chunk("seq ", u32s({0, 0})) + frames)
            << "seq chunk cut short";
        // One step needs a 4-byte rate and the chunk holds 2.
        QTest::newRow("rate cut short")
            << riff(anih(1, 1, 1, 1) + chunk("rate", QByteArray(2, '\1')) + frames)
            << "rate chunk cut short";
        QTest::newRow("frames missing") << riff(anih(2, 2, 1, 1) + frames) << "frames missing";
        // The cut takes 10 bytes from the last frame while its chunk still states the full size.
        QTest::newRow("chunk past the end")
            << riff(anih(1, 1, 1, 1) + frames).chopped(10) << "chunk past the end";
        QTest::newRow("list inside a list")
            << riff(anih(1, 1, 1, 1) +
                    chunk("LIST", "fram" + chunk("LIST", "fram" + chunk("icon", a))))
            << "list inside a list";
        // Without the lowest flag the header says that the frames are raw bitmaps, and that is
        // refused even though real cursor files follow.
        QTest::newRow("raw frames") << riff(anih(1, 1, 1, 0) + frames) << "frames are not icons";
        QTest::newRow("frame not an icon")
            << riff(anih(1, 1, 1, 1) + framList({QByteArray(40, 'x')}))
            << "not an icon or cursor file";
    }
    void refusesHostileFiles() {
        QFETCH(QByteArray, file);
        QFETCH(QString, why);
        const Result<AniFile> ani = decodeAni(file);
        QVERIFY(!ani.ok());
        QCOMPARE(ani.error().number, ErrorNumber::InvalidPicture);
        // The reason is compared as well as the error number, because all rows share
        // InvalidPicture and a file refused by the wrong check would otherwise pass.
        QVERIFY2(toQString(ani.error().message()).contains(why), ani.error().message().c_str());
    }

    // A reader we did not write (the npm package ani-cursor, which follows the RIFF rules
    // for odd chunks) finds the same frames, counts, rate and texts in our files, the
    // ones with odd-length frames included.
    void independentReaderAgrees() {
        const QString source = qEnvironmentVariable("TESSARY_SOURCE_DIR");
        QVERIFY2(!source.isEmpty(), "TESSARY_SOURCE_DIR");
        const QString modules = source + "/.deps/npm/node_modules";
        QVERIFY2(QFileInfo::exists(modules + "/ani-cursor/package.json"),
                 "ani-cursor is installed by scripts/setup.sh");
        const QByteArray even = cursorFile(1, Black, {3, 4});
        const QByteArray colour = cursorFile(24, RGB(255, 0, 0), {7, 8});
        const QByteArray odd = cursorFile(4, RGB(0, 255, 0), {1, 2}) + QByteArray(1, 'x');
        // In the last case both odd frames have another frame after them, so a misjudged pad would
        // lose the chunks that follow.
        const QList<QList<QByteArray>> cases = {{even}, {even, colour}, {odd, even, odd, colour}};
        for (const QList<QByteArray>& frames : cases) {
            const QString path = test::writeScratchFile("referee.ani", writeAni(frames, 7));
            QProcess node;
            node.start("node", {source + "/tests/formats/read_ani.js", modules, path});
            // This is also false when node could not be started; the wait is limited to 30
            // seconds.
            QVERIFY(node.waitForFinished(30000));
            QVERIFY2(node.exitCode() == 0, node.readAllStandardError().constData());
            const QJsonObject read = QJsonDocument::fromJson(node.readAllStandardOutput()).object();
            QCOMPARE(read["frames"].toInt(), frames.size());
            QCOMPARE(read["steps"].toInt(), frames.size());
            QCOMPARE(read["rate"].toInt(), 7);
            QCOMPARE(read["flags"].toInt(), 1);
            // A key absent from a QJsonObject reads as undefined, not null, so the script has to
            // print both as null when the file lacks those chunks.
            QVERIFY(read["rates"].isNull() && read["seq"].isNull());
            // The texts as stored, with their zero byte.
            QCOMPARE(
                read["title"].toString(),
                QStringLiteral("Created using a desktop editor with Orla Brenning's Tessary  ") +
                    QChar(0));
            QCOMPARE(read["artist"].toString(), QStringLiteral(" Tessary ") + QChar(0));
            const QJsonArray images = read["images"].toArray();
            // The count is settled before the loop uses i for both lists.
            QCOMPARE(images.size(), frames.size());
            // An odd frame comes back with the zero byte its chunk holds; every chunk
            // after it is found.
            for (int i = 0; i < frames.size(); ++i)
                QCOMPARE(QByteArray::fromBase64(images[i].toString().toLatin1()),
                         frames[i] + QByteArray(frames[i].size() % 2, '\0'));
        }
    }

    // gdk-pixbuf's ANI loader, a second reader we did not write, shows each step's frame,
    // pixel for pixel, for the time the file gives (both from a table written here), and our
    // reader agrees on the order and times. gdk-pixbuf refuses files whose INFO list comes
    // before "anih", so these files put "anih" first.
    void gdkPixbufAgrees() {
        const QString source = qEnvironmentVariable("TESSARY_SOURCE_DIR");
        QVERIFY2(!source.isEmpty(), "TESSARY_SOURCE_DIR");
        // With a different colour in every pixel, a shifted, mirrored or swapped picture cannot
        // pass by chance. The one transparent pixel brings in the mask.
        QImage pattern = test::coordinateImage(32, 32); // every pixel its own colour
        pattern.setPixel(5, 9, toQRgb(TransparentKey));
        const QByteArray patterned =
            toQByteArray(CursorFromIcon(WriteIconFile(pattern, 24), {2, 2}));
        const QByteArray bw = cursorFile(1, Black, {3, 4});
        const QByteArray four = cursorFile(4, RGB(0, 128, 128), {1, 2});
        const QByteArray info = chunk("LIST", "INFO" + chunk("INAM", "gdk"));
        // The builder's own frame list with an odd frame in the middle, "anih" moved first.
        const QByteArray oddFour = four + QByteArray(1, 'x');
        const QByteArray written = writeAni({bw, oddFour, patterned}, 5);
        // The two offsets are confirmed before the file is cut there; a change in the length of
        // the texts would otherwise yield a broken file and a misleading failure further down.
        QCOMPARE(written.mid(112, 4), QByteArray("anih"));
        QCOMPARE(written.mid(156, 4), QByteArray("LIST"));
        // The 44 bytes are the anih chunk, 8 of header and 36 of data, and the rest from 156 is
        // the frame list. The INFO list is left out, and riff() writes a new outer size.
        const QByteArray builderFirst = riff(written.mid(112, 44) + written.mid(156));
        const struct {
            QByteArray file;
            QList<QByteArray> frames;
            QList<int> order;    // the frame shown at each step
            QList<int> delaysMs; // gdk-pixbuf's whole milliseconds for each step
        } cases[] = {
            {riff(anih(3, 3, 4, 1) + framList({bw, four, patterned})),
             {bw, four, patterned},
             {0, 1, 2},
             {66, 66, 66}},
            {riff(anih(3, 5, 9, 3) + chunk("rate", u32s({1, 6, 12, 30, 60})) +
                  chunk("seq ", u32s({2, 0, 1, 0, 2})) + framList({patterned, bw, four}) + info),
             {patterned, bw, four},
             {2, 0, 1, 0, 2},
             {16, 100, 200, 500, 1000}},
            {builderFirst, {bw, oddFour, patterned}, {0, 1, 2}, {83, 83, 83}},
        };
        for (const auto& c : cases) {
            const qsizetype steps = c.order.size();
            const Result<AniFile> ours = decodeAni(c.file);
            QVERIFY(ours.ok());
            QCOMPARE(qsizetype(ours->stepCount), steps);
            for (int step = 0; step < steps; ++step) {
                QCOMPARE(ours->frameAtStep(step), c.order[step]);
                // The whole-number division matches the table: rate 4 gives 4000 / 60 = 66 and
                // rate 5 gives 83. In the second file the header's rate 9 would be 150 ms, a delay
                // the table does not contain, so ignoring the rate chunk would show.
                QCOMPARE(int(ours->rateAtStep(step) * 1000 / 60), c.delaysMs[step]);
            }
            // Twice round: after the last step gdk-pixbuf starts again from the first.
            const QString path = test::writeScratchFile("gdk.ani", c.file);
            QProcess python;
            python.start("/usr/bin/python3", {source + "/tests/formats/read_ani_gdk.py", path,
                                              QString::number(2 * steps)});
            QVERIFY(python.waitForFinished(30000));
            QVERIFY2(python.exitCode() == 0, python.readAllStandardError().constData());
            const QJsonArray shown =
                QJsonDocument::fromJson(python.readAllStandardOutput()).object()["steps"].toArray();
            QCOMPARE(shown.size(), 2 * steps);
            for (int i = 0; i < shown.size(); ++i) {
                const QJsonObject step = shown[i].toObject();
                QCOMPARE(step["delay"].toInt(), c.delaysMs[i % steps]);
                // The expected picture comes from the single frame's own bytes, not from the
                // animation, and RGBA8888 puts its bytes in the order the script sends: red,
                // green, blue, alpha.
                const QImage expected =
                    toQImage(decodeIcon(c.frames[c.order[i % steps]])->preferred().image)
                        .convertToFormat(QImage::Format_RGBA8888);
                QCOMPARE(step["width"].toInt(), expected.width());
                QCOMPARE(step["height"].toInt(), expected.height());
                const QByteArray rgba = QByteArray::fromBase64(step["rgba"].toString().toLatin1());
                // Four bytes a pixel with no padding between rows. The pointer arithmetic below
                // depends on this length.
                QCOMPARE(rgba.size(), expected.width() * expected.height() * 4);
                for (int y = 0; y < expected.height(); ++y)
                    for (int x = 0; x < expected.width(); ++x) {
                        const uchar* theirs = reinterpret_cast<const uchar*>(rgba.constData()) +
                                              4 * (y * expected.width() + x);
                        // Our rows are reached through constScanLine because QImage decides their
                        // stride, while the other buffer is packed and indexed by width.
                        const uchar* mine = expected.constScanLine(y) + 4 * x;
                        // A transparent pixel's colour means nothing.
                        if (theirs[3] == 0 && mine[3] == 0) continue;
                        QVERIFY2(
                            memcmp(theirs, mine, 4) == 0,
                            qPrintable(QStringLiteral("step %1 pixel %2,%3").arg(i).arg(x).arg(y)));
                    }
            }
        }
    }

    // Every prefix of a good file is refused cleanly or read, never more than it holds.
    void everyCutIsSafe() {
        const QByteArray file =
            writeAni({cursorFile(1, Black, {0, 0}), cursorFile(4, White, {1, 1})}, 2);
        // The file has 168 + 334 + 774 = 1276 bytes, and every length from 0 to 1275 must be
        // refused, including a cut that takes only the last byte. Reading the whole file
        // afterwards shows that the cuts were the reason.
        for (qsizetype n = 0; n < file.size(); ++n)
            QVERIFY(!decodeAni(QByteArrayView(file).first(n)).ok());
        QVERIFY(decodeAni(file).ok());
    }
};

TESSARY_TEST(AniTest)
#include "tst_ani.moc"
