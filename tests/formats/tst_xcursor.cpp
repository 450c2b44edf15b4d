// Xcursor files: libXcursor (through a small probe of ours) reads every file we write with
// the sizes, hotspots, delays and pixels we meant; our reader gives the images back and
// refuses damaged and hostile files.
#include "formats/PictureLoader.h"
#include "formats/XcursorFormat.h"
#include "platform/ByteStream.h"
#include "platform/QtConversions.h"
#include "support/Fixtures.h"
#include "support/HostileFiles.h"
#include "support/LibXcursorReader.h"
#include "support/QImageAdapters.h"
#include "support/TestRegistry.h"

#include <QFileInfo>
#include <QProcess>
#include <QSet>
#include <QTest>
#include <QtEndian>

using namespace tessary;
using namespace tessary::test;

namespace {

// A picture whose pixels say where they are; alpha 0, 128 and 255 in turn, colours of 0
// and 255 only where alpha is 128, so that premultiplying them has one right answer.
Pixels patterned(int side, int salt) {
    Pixels picture(side, side, Pixels::Alpha::Straight);
    for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; ++x) {
            const int kind = (x + 2 * y + salt) % 3;
            picture.setPixel(x, y,
                             kind == 0   ? qRgba(0, 0, 0, 0)
                             : kind == 1 ? qRgba((x * 7) % 256, (y * 5) % 256, salt % 256, 255)
                                         : qRgba(x % 2 ? 255 : 0, y % 2 ? 255 : 0, 255, 128));
        }
    return picture;
}

// The premultiplied ARGB word libXcursor should hand over for a pixel, worked out here.
quint32 premultipliedWord(QRgb p) {
    const int a = qAlpha(p);
    auto channel = [a](int c) { return quint32(c * a / 255); };
    return quint32(a) << 24 | channel(qRed(p)) << 16 | channel(qGreen(p)) << 8 | channel(qBlue(p));
}

using Read = LibXcursorImage;

} // namespace

class XcursorTest : public QObject {
    Q_OBJECT
  private slots:
    // Three sizes, the middle one animated in two frames: all seven fields of every image
    // as libXcursor reads them, and our reader gives the same images back.
    void libXcursorReadsWhatWeWrite() {
        const std::vector<XcursorImage> written{
            {24, patterned(24, 1), {0, 0}, 0},
            {32, patterned(32, 2), {31, 31}, 50},
            {32, patterned(32, 3), {31, 0}, 1000},
            {48, patterned(48, 4), {7, 40}, 0},
        };
        const QByteArray file = toQByteArray(writeXcursor(written));
        QVERIFY(isXcursor(file));
        QString problem;
        const QList<Read> read =
            readWithLibXcursor(writeScratchFile("written.xcur", file), &problem);
        QVERIFY2(problem.isEmpty(), qPrintable(problem));
        QCOMPARE(read.size(), qsizetype(written.size()));
        for (std::size_t i = 0; i < written.size(); ++i) {
            const XcursorImage& w = written[i];
            QCOMPARE(read[i].size, w.nominalSize);
            QCOMPARE(read[i].width, quint32(w.image.width()));
            QCOMPARE(read[i].height, quint32(w.image.height()));
            QCOMPARE(QPoint(int(read[i].xhot), int(read[i].yhot)), w.hotspot);
            QCOMPARE(read[i].delay, w.delayMs);
            QCOMPARE(read[i].pixels.size(), w.image.width() * w.image.height());
            for (int p = 0; p < read[i].pixels.size(); ++p)
                QCOMPARE(read[i].pixels[p], premultipliedWord(w.image.pixel(p % w.image.width(),
                                                                            p / w.image.width())));
        }

        DecodeBudget budget;
        const Result<std::vector<XcursorImage>> ours = decodeXcursor(file, budget);
        QVERIFY(ours.ok());
        QCOMPARE(ours->size(), written.size());
        for (std::size_t i = 0; i < written.size(); ++i) {
            QCOMPARE((*ours)[i].nominalSize, written[i].nominalSize);
            QCOMPARE((*ours)[i].hotspot, written[i].hotspot);
            QCOMPARE((*ours)[i].delayMs, written[i].delayMs);
            const Pixels& a = (*ours)[i].image;
            const Pixels& b = written[i].image;
            for (int y = 0; y < b.height(); ++y)
                for (int x = 0; x < b.width(); ++x)
                    if (qAlpha(b.pixel(x, y)) == 255 || qAlpha(b.pixel(x, y)) == 0)
                        QCOMPARE(premultipliedWord(a.pixel(x, y)),
                                 premultipliedWord(b.pixel(x, y)));
        }
        QCOMPARE(xcursorSizes(*ours), (std::vector<quint32>{24, 32, 48}));
        QCOMPARE(xcursorFramesAt(*ours, 32).size(), std::size_t(2));
        QCOMPARE(nearestXcursorSize(*ours, 30), 32u);
        QCOMPARE(nearestXcursorSize(*ours, 40), 48u); // between 32 and 48: the larger
        QCOMPARE(xcursorImageNear(*ours, 100).nominalSize, 48u);
    }

    // Open takes a Linux pointer as it takes a cursor: its first frame at the 32 size.
    void openedAsAPicture() {
        const QByteArray file = toQByteArray(writeXcursor({{24, patterned(24, 1), {0, 0}, 0},
                                                           {32, patterned(32, 2), {3, 4}, 60},
                                                           {32, patterned(32, 3), {3, 4}, 60}}));
        const Result<Pixels> picture = decodePicture(file);
        QVERIFY(picture.ok());
        QCOMPARE(picture->size(), QSize(32, 32));
        QCOMPARE(picture->pixel(2, 0), patterned(32, 2).pixel(2, 0)); // an opaque one
        QCOMPARE(pictureSize(file).value(), QSize(32, 32));
        QVERIFY(!decodePicture(file.left(40)).ok());
    }

    void writerRefusesWhatNoReaderTakes() {
        QVERIFY(writeXcursor({}).empty());
        QVERIFY(writeXcursor({{32, Pixels(), {0, 0}, 0}}).empty());
        QVERIFY(writeXcursor({{32, patterned(32, 0), {32, 0}, 0}}).empty()); // hotspot outside
        QVERIFY(writeXcursor({{32, patterned(32, 0), {-1, 0}, 0}}).empty());
    }

    void refusesDamagedFiles_data() {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<QString>("why");
        const QByteArray good = toQByteArray(writeXcursor({{8, patterned(8, 0), {1, 2}, 5}}));
        auto patched = [&](int at, quint32 value) {
            QByteArray b = good;
            qToLittleEndian<quint32>(value, b.data() + at);
            return b;
        };
        // Header 16, one entry of 12 at 16, the chunk at 28: its header, then 64 pixels.
        QTest::newRow("not Xcursor") << QByteArray("Xcun") + good.mid(4) << "not an Xcursor";
        QTest::newRow("header cut short") << good.left(10) << "bad Xcursor header";
        QTest::newRow("header size past the end") << patched(4, 1 << 30) << "bad Xcursor header";
        QTest::newRow("table past the end") << patched(12, 100000) << "table of contents";
        QTest::newRow("chunk past the end") << patched(24, quint32(good.size())) << "past the end";
        QTest::newRow("chunk size differs from its entry")
            << patched(28 + 8, 9) << "does not match";
        QTest::newRow("width 0") << patched(28 + 16, 0) << "size";
        QTest::newRow("width too large") << patched(28 + 16, 0x8000) << "size";
        QTest::newRow("hotspot outside") << patched(28 + 24, 8) << "hotspot";
        QTest::newRow("pixels cut short") << good.chopped(4) << "cut short";
        QTest::newRow("no images") << patched(16, 0xFFFE0001) << "no images";
        // A thousand entries naming one 1024 x 1024 image: one budget for the file.
        QByteArray shared = u32s({0x72756358, 16, 0x10000, 1000});
        const quint32 chunk = 16 + 1000 * 12;
        for (int i = 0; i < 1000; ++i)
            shared += u32s({0xFFFD0002, 1024, chunk});
        shared += u32s({36, 0xFFFD0002, 1024, 1, 1024, 1024, 0, 0, 0});
        shared += QByteArray(4 * 1024 * 1024, '\0');
        QTest::newRow("entries sharing a large image") << shared << "too large in total";
    }
    void refusesDamagedFiles() {
        QFETCH(QByteArray, file);
        QFETCH(QString, why);
        DecodeBudget budget;
        const Result<std::vector<XcursorImage>> read = decodeXcursor(file, budget);
        QVERIFY(!read.ok());
        QVERIFY2(toQString(read.error().message()).contains(why), read.error().message().c_str());
    }

    // Tables that make many images of few bytes: each entry names a chunk, each image costs
    // its pixels and its own keeping, and the table is paid for before any image is made.
    void refusesHostileTables_data() {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<QString>("message");
        const QString tooMany = "Error # 481 - Invalid picture (Xcursor table of contents of "
                                "more than 65536 entries)";
        const QString tooLarge = "Error # 481 - Invalid picture (images too large in total)";
        // 12 MB: a million 1 x 1 images, and a million frames for a conversion to build.
        QTest::newRow("a million entries naming one 1 x 1 chunk")
            << hostile::xcursorEntriesAtOneChunk(1'000'000) << tooMany;
        // As many entries as libXcursor reads: 65,536 pixels are far inside the budget, the
        // 65,536 images are not.
        QTest::newRow("65,536 entries naming one 1 x 1 chunk")
            << hostile::xcursorEntriesAtOneChunk(65'536) << tooLarge;
        QList<quint32> distinct;
        for (quint32 i = 1; i <= 65'536; ++i)
            distinct << i;
        QTest::newRow("65,536 1 x 1 chunks of distinct sizes")
            << hostile::xcursorOfOnePixelChunks(distinct) << tooLarge;
    }
    void refusesHostileTables() {
        QFETCH(QByteArray, file);
        QFETCH(QString, message);
        DecodeBudget budget;
        const Result<std::vector<XcursorImage>> read = decodeXcursor(file, budget);
        QVERIFY(!read.ok());
        QCOMPARE(toQString(read.error().message()), message);
        // Open refuses it the same way.
        const Result<Pixels> opened = decodePicture(file);
        QVERIFY(!opened.ok());
        QCOMPARE(toQString(opened.error().message()), message);
    }

    // Sixty thousand images, each size twice in a scrambled order: the sizes come back each
    // once in the order they first appear, and the nearest size has its two frames.
    void manySizesListedOnce() {
        QList<quint32> nominals;
        for (quint32 i = 0; i < 60'000; ++i)
            nominals << (i * 7919) % 30'000 + 1;
        QList<quint32> expected;
        QSet<quint32> seen;
        for (quint32 n : nominals)
            if (!seen.contains(n)) {
                seen.insert(n);
                expected << n;
            }
        QCOMPARE(expected.size(), 30'000);

        DecodeBudget budget;
        const Result<std::vector<XcursorImage>> read =
            decodeXcursor(hostile::xcursorOfOnePixelChunks(nominals), budget);
        QVERIFY2(read.ok(), read.ok() ? "" : read.error().message().c_str());
        QCOMPARE(read->size(), std::size_t(60'000));
        QCOMPARE(xcursorSizes(*read), std::vector<quint32>(expected.begin(), expected.end()));
        QCOMPARE(nearestXcursorSize(*read, 32), 32u);
        QCOMPARE(xcursorFrameCountAt(*read, 32), std::int64_t(2));
        QCOMPARE(xcursorFramesAt(*read, 32).size(), std::size_t(2));
        QCOMPARE(xcursorImageNear(*read, 32).nominalSize, 32u);
        QCOMPARE(xcursorImageNear(*read, 32).image.pixel(0, 0), qRgba(255, 0, 0, 255));
        QCOMPARE(nearestXcursorSize(*read, 1'000'000), 30'000u);
    }
};

TESSARY_TEST(XcursorTest)
#include "tst_xcursor.moc"
