// Files made to cost a careless reader gigabytes or minutes, read by the decoders the
// window uses and by the command line as a file manager's thumbnailer and a script run it:
// a file that is good apart from its text gives its picture, without the text; any other
// ends with the usual error line and no output file.
#include "formats/AniFormat.h"
#include "formats/ExecutableIcon.h"
#include "formats/IconFormat.h"
#include "formats/PictureLoader.h"
#include "support/CliRunner.h"
#include "support/Fixtures.h"
#include "support/HostileFiles.h"
#include "support/QImageAdapters.h"
#include "support/TestRegistry.h"

#include <QFile>
#include <QRandomGenerator>
#include <QTest>

using namespace tessary;
using namespace tessary::test;
using namespace tessary::test::hostile;

namespace {

// Each text chunk inflates to 7.5 MB: 300 of them are 2.2 MB of file and 2.25 GB of text.
constexpr int TextBytes = 7'500'000;

bool sameOpaquePixels(const QImage& image, const QImage& expected) {
    if (image.size() != expected.size()) return false;
    for (int y = 0; y < expected.height(); ++y)
        for (int x = 0; x < expected.width(); ++x)
            if (image.pixel(x, y) != (expected.pixel(x, y) | 0xFF000000)) return false;
    return true;
}

bool carriesText(const QByteArray& png) {
    return png.contains("tEXt") || png.contains("zTXt") || png.contains("iTXt");
}

} // namespace

class HostileFilesTest : public QObject {
    Q_OBJECT
  private slots:
    void textChunksAreNeverRead_data() {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<bool>("icon");
        const QByteArray png = pngOf(smallPicture());
        QTest::newRow("icon entry, 300 zTXt before the image data")
            << iconOfSharedPng(withText(png, 300, TextBytes), 1, 32) << true;
        QTest::newRow("icon entry, 300 iTXt")
            << iconOfSharedPng(withText(png, 300, TextBytes, TextKind::iTXt), 1, 32) << true;
        QTest::newRow("icon entry, 300 zTXt after the image data")
            << iconOfSharedPng(
                   withText(png, 300, TextBytes, TextKind::zTXt, TextPlace::AfterImageData), 1, 32)
            << true;
        QTest::newRow("picture, 40 zTXt") << withText(png, 40, TextBytes) << false;
        QTest::newRow("picture, 40 iTXt after the image data")
            << withText(png, 40, TextBytes, TextKind::iTXt, TextPlace::AfterImageData) << false;
    }

    void textChunksAreNeverRead() {
        QFETCH(QByteArray, file);
        QFETCH(bool, icon);
        const QImage expected = smallPicture();

        // Open, the import window and icon extraction read it this way.
        const Result<QImage> picture = decodePictureAsQImage(file);
        QVERIFY(picture.ok());
        QVERIFY(sameOpaquePixels(*picture, expected));
        QVERIFY(picture->textKeys().isEmpty());

        const QString in = writeScratchFile(icon ? "text.ico" : "text.png", file);
        const Run info = runCli({"info", in});
        QCOMPARE(info.exitCode, 0);
        QCOMPARE(info.out,
                 icon ? QByteArray("icon 32x32 32-bit png\n") : QByteArray("picture 32x32\n"));

        const QString ico = scratchFolder() + "/from-text.ico";
        QCOMPARE(runCli({"convert", in, ico}).exitCode, 0);
        const Result<IconFile> converted = decodeIcon(fileContents(ico));
        QVERIFY(converted.ok());
        QVERIFY(sameOpaquePixels(toQImage(converted->preferred().image), expected));

        if (!icon) return;
        const QString thumbnail = scratchFolder() + "/text-thumbnail.png";
        const Run drawn = runCli({"thumbnail", in, thumbnail, "256"});
        QCOMPARE(drawn.err, QByteArray());
        QCOMPARE(drawn.exitCode, 0);
        const QByteArray png = fileContents(thumbnail);
        QVERIFY(!carriesText(png));
        QVERIFY(sameOpaquePixels(QImage::fromData(png, "PNG"), expected));
    }

    // One budget for the whole file: an .ani whose 60 frames each name one 1-megapixel
    // entry 16 times is refused, where a budget per frame would decode 960 megapixels.
    void framesShareOneBudget() {
        const QByteArray all = aniOfSharedLargeEntries(60, 16, 1024);
        QVERIFY(all.size() < 40'000);
        const Result<AniFile> refused = decodeAni(all);
        QVERIFY(!refused.ok());
        QCOMPARE(refused.error().message(),
                 QStringLiteral("Error # 481 - Invalid picture (images too large in total)"));
        // The same entries once over fit the budget, and each frame keeps the one image
        // the pointer shows.
        const Result<AniFile> one = decodeAni(aniOfSharedLargeEntries(1, 16, 1024));
        QVERIFY(one.ok());
        QCOMPARE(one->frames.first().images.size(), 1);
        QCOMPARE(one->frames.first().preferred().image.size(), QSize(1024, 1024));
        QVERIFY(one->frames.first().preferred().colour.isNull());

        const QString in = writeScratchFile("shared.ani", all);
        const Run info = runCli({"info", in});
        QCOMPARE(info.exitCode, 1);
        QCOMPARE(info.out, QByteArray());
        QCOMPARE(info.err, "tessary-cli: " + in.toUtf8() +
                               ": Error # 481 - Invalid picture (images too large in total)\n");
        const QString out = scratchFolder() + "/frame.ico";
        QCOMPARE(runCli({"convert", in, out, "--frame", "1", "--fit", "aspect"}).exitCode, 1);
        QVERIFY(!QFile::exists(out));
    }

    // Thousands of names leading to one language directory of thousands of entries: the
    // reader looks at that directory once, and at its first entry only.
    void programDirectoryWalkedOnce() {
        const QByteArray program = programWithLoopingDirectories(131070);
        QVERIFY(program.size() < 2'200'000);
        const Result<QByteArray> icon = IconFileFromExecutable(program);
        QVERIFY(icon.ok());
        QVERIFY(icon->isEmpty());
    }

    // A million table entries naming one 1 x 1 chunk (12 MB): a conversion to a Windows
    // cursor or an .ani and info end at the table with one error line and write nothing.
    void xcursorTableRefusedBeforeImages() {
        const QString in = writeScratchFile("million.xcur", xcursorEntriesAtOneChunk(1'000'000));
        const QByteArray line = "tessary-cli: " + in.toUtf8() +
                                ": Error # 481 - Invalid picture (Xcursor table of contents of "
                                "more than 65536 entries)\n";
        for (const QString& out :
             {scratchFolder() + "/million.cur", scratchFolder() + "/million.ani"}) {
            const Run converted = runCli({"convert", in, out});
            QCOMPARE(converted.exitCode, 1);
            QCOMPARE(converted.err, line);
            QVERIFY(!QFile::exists(out));
        }
        const Run info = runCli({"info", in});
        QCOMPARE(info.exitCode, 1);
        QCOMPARE(info.out, QByteArray());
        QCOMPARE(info.err, line);
    }

    void hotspotsAreUnsigned() {
        const QByteArray cursor = CursorFromIcon(WriteIconFile(smallPicture(), 24), {});
        QByteArray far = cursor;
        qToLittleEndian<quint16>(65535, far.data() + 10);
        qToLittleEndian<quint16>(40000, far.data() + 12);
        const Run info = runCli({"info", writeScratchFile("far.cur", far)});
        QCOMPARE(info.exitCode, 0);
        QCOMPARE(info.out, QByteArray("cursor 32x32 24-bit hotspot 65535,40000\n"));
    }

    // The thumbnailer's own limits are a second wall behind the decoders' budget: the
    // largest icon the decoder accepts (16 entries of 1024 x 1024) cannot be drawn in an
    // address space the caller has already made smaller, and the answer is a refusal,
    // not a crash, with nothing written.
    void thumbnailerEndsCleanlyAtItsLimits() {
        QImage noisy(1024, 1024, QImage::Format_ARGB32);
        QRandomGenerator random(17);
        for (int y = 0; y < noisy.height(); ++y)
            for (int x = 0; x < noisy.width(); ++x)
                noisy.setPixel(x, y, random.generate());
        const QString in = writeScratchFile("largest.ico", iconOfSharedPng(pngOf(noisy), 16, 0));
        const QString out = scratchFolder() + "/largest.png";

        const Run limited = runCli({"thumbnail", in, out, "64"},
                                   {"prlimit", QStringLiteral("--as=%1").arg(110 << 20)});
        QCOMPARE(limited.exitCode, 1);
        QCOMPARE(limited.err, "tessary-cli: " + in.toUtf8() + ": Error # 7 - Out of memory\n");
        QVERIFY(!QFile::exists(out));

        const Run drawn = runCli({"thumbnail", in, out, "64"});
        QCOMPARE(drawn.exitCode, 0);
        QCOMPARE(QImage(out).size(), QSize(64, 64));
    }
};

TESSARY_TEST(HostileFilesTest)
#include "tst_hostile_files.moc"
