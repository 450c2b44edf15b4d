// Files made to cost a careless reader gigabytes or minutes, read by the decoders the
// window uses and by the command line as a file manager's thumbnailer and a script run it:
// a file that is good apart from its text gives its picture, without the text; any other
// ends with the usual error line and no output file.
#include "formats/AniFormat.h"
#include "formats/ExecutableIcon.h"
#include "formats/FileAllowance.h"
#include "formats/IconFormat.h"
#include "formats/PictureLoader.h"
#include "platform/QtConversions.h"
#include "support/CliRunner.h"
#include "support/Fixtures.h"
#include "support/HostileFiles.h"
#include "support/QImageAdapters.h"
#include "support/TestRegistry.h"

#include <QFile>
#include <QImageWriter>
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

// The command line run under the memory a file of `fileBytes` may cost, as an address-space
// wall: past it an allocation fails and the run ends in "Out of memory" instead of passing.
Run runWithinAllowance(const QStringList& args, qint64 fileBytes) {
    return runCli(args,
                  {"prlimit", QStringLiteral("--as=%1").arg(allowance::memoryFor(fileBytes))});
}

// A photo-like picture: a gradient with grain, which a JPEG cannot squeeze to nothing.
QImage grainyPhoto(int width, int height) {
    QImage photo(width, height, QImage::Format_RGB32);
    QRandomGenerator random(48);
    for (int y = 0; y < height; ++y) {
        auto* line = reinterpret_cast<QRgb*>(photo.scanLine(y));
        for (int x = 0; x < width; ++x) {
            const int grain = int(random.bounded(48u));
            line[x] = qRgb((x * 200 / width + grain) & 0xFF, (y * 200 / height + grain) & 0xFF,
                           (120 + grain) & 0xFF);
        }
    }
    return photo;
}

QByteArray jpegOf(const QImage& picture, bool progressive) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "jpeg");
    writer.setQuality(90);
    writer.setProgressiveScanWrite(progressive);
    if (!writer.write(picture)) qFatal("the JPEG writer failed");
    return bytes;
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

    // A picture may make only what its file may cost: a header that claims more pixels than
    // the bytes can fill, or more than a file of that size may take in memory, is refused
    // before any pixel memory is taken, by the decoders the window uses and by every
    // command; the command line runs under that memory as a wall.
    void picturesWithinTheirFilesAllowance_data() {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<QString>("error");
        const QString tooMuchData = "Invalid picture (more pixels than its data can hold)";
        const QString tooLargeForFile =
            "Invalid picture (10000 x 10000 pixels is more than a file of";
        QTest::newRow("PNG of 68 bytes claiming 10000 x 10000")
            << pngClaiming(10000, 10000) << tooMuchData;
        QTest::newRow("PNG claiming more rows than its data inflates to")
            << pngOfBlankRows(1000, 1000, 8).replace(16, 8, bigEndian32(5000) + bigEndian32(5000))
            << tooMuchData;
        QTest::newRow("1-bit PNG of 12 KB, 10000 x 10000")
            << pngOfBlankRows(10000, 10000) << tooLargeForFile;
        QTest::newRow("RLE8 BMP of 25 KB, line ends only, 10000 x 10000")
            << rle8BitmapOfLineEnds(10000, 10000, 25'000) << tooLargeForFile;
        QTest::newRow("GIF of 25 KB, 10000 x 10000 screen")
            << gifOfLargeScreen(10000, 10000, 25'000) << tooLargeForFile;
        QTest::newRow("progressive CMYK JPEG, 10000 x 10000, 500 empty scans")
            << progressiveCmykJpegOfEmptyScans(10000, 10000, 500) << tooLargeForFile;
        // Within the memory, but 500 passes over 9 megapixels is more work than a picture
        // may ask for: the decoder stops at the scans the size leaves room for.
        QTest::newRow("progressive CMYK JPEG, 3000 x 3000, 500 empty scans")
            << progressiveCmykJpegOfEmptyScans(3000, 3000, 500)
            << "Invalid picture (more scans than its size leaves room for)";
    }
    void picturesWithinTheirFilesAllowance() {
        QFETCH(QByteArray, file);
        QFETCH(QString, error);
        const Result<Pixels> picture = decodePicture(file);
        QVERIFY(!picture.ok());
        QVERIFY2(toQString(picture.error().description).startsWith(error),
                 picture.error().description.c_str());

        const QString in = writeScratchFile("claims", file);
        const QString out = scratchFolder() + "/claims.ico";
        const Run converted =
            runWithinAllowance({"convert", in, out, "--fit", "aspect"}, file.size());
        QCOMPARE(converted.exitCode, 1);
        QCOMPARE(converted.err.left(converted.err.indexOf(" - ") + 3 + error.size()),
                 "tessary-cli: " + in.toUtf8() + ": Error # 481 - " + error.toUtf8());
        QVERIFY(!QFile::exists(out));
    }

    // Real pictures keep working within the same rule: a 48-megapixel photo, an honest
    // 1-bit PNG of 4000 x 4000 in 2 KB, a progressive JPEG of ten scans.
    void realPicturesWithinTheirFilesAllowance_data() {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<QSize>("size");
        QTest::newRow("48-megapixel photo")
            << jpegOf(grainyPhoto(8000, 6000), false) << QSize(8000, 6000);
        QTest::newRow("1-bit PNG, 4000 x 4000") << pngOfBlankRows(4000, 4000) << QSize(4000, 4000);
        QTest::newRow("progressive JPEG")
            << jpegOf(grainyPhoto(1600, 1200), true) << QSize(1600, 1200);
    }
    void realPicturesWithinTheirFilesAllowance() {
        QFETCH(QByteArray, file);
        QFETCH(QSize, size);
        {
            const Result<Pixels> picture = decodePicture(file);
            QVERIFY2(picture.ok(), picture.ok() ? "" : picture.error().message().c_str());
            QCOMPARE(picture->size(), size);
        }
        const QString in = writeScratchFile("real", file);
        const QString out = scratchFolder() + "/real.ico";
        const Run converted =
            runWithinAllowance({"convert", in, out, "--fit", "aspect"}, file.size());
        QCOMPARE(converted.err, QByteArray());
        QCOMPARE(converted.exitCode, 0);
        QVERIFY(decodeIcon(fileContents(out)).ok());
    }

    // An embedded colour profile is never inflated: 5,000 entries naming one PNG
    // whose profile inflates to 7.9 MB read as quickly as the picture alone.
    void colourProfilesAreNeverRead() {
        const QByteArray png =
            withChunkBeforeImageData(pngOf(smallPicture()), profileChunk(7'900'000));
        const QByteArray icon = iconOfSharedPng(png, 5000, 32);
        QVERIFY(icon.size() < 200'000);
        const Result<Pixels> picture = decodePicture(icon);
        QVERIFY(picture.ok());
        QVERIFY(sameOpaquePixels(toQImage(*picture), smallPicture()));

        const QString in = writeScratchFile("profiles.ico", icon);
        const Run info = runWithinAllowance({"info", in}, icon.size());
        QCOMPARE(info.exitCode, 0);
        QCOMPARE(info.out.count("icon 32x32 32-bit png\n"), 5000);
    }

    // One budget for the whole file: an .ani whose 60 frames each name one 1-megapixel
    // entry 16 times is refused, where a budget per frame would decode 960 megapixels.
    void framesShareOneBudget() {
        const QByteArray all = aniOfSharedLargeEntries(60, 16, 1024);
        QVERIFY(all.size() < 40'000);
        const Result<AniFile> refused = decodeAni(all);
        QVERIFY(!refused.ok());
        QCOMPARE(toQString(refused.error().message()),
                 QStringLiteral("Error # 481 - Invalid picture (images too large in total)"));
        // The same entries once over fit the budget, and each frame keeps the one image
        // the pointer shows.
        const Result<AniFile> one = decodeAni(aniOfSharedLargeEntries(1, 16, 1024));
        QVERIFY(one.ok());
        QCOMPARE(one->frames.front().images.size(), std::size_t(1));
        QCOMPARE(one->frames.front().preferred().image.size(), QSize(1024, 1024));
        QVERIFY(one->frames.front().preferred().colour.isNull());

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

    // The player keeps a picture for every step: a 4 MB file that shows its one frame a
    // million times is refused like a file of a million frames, and a few hundred steps
    // of it are read.
    void stepsShareTheBudget() {
        const QByteArray all = aniOfOneFrameSteps(1'000'000);
        const Result<AniFile> refused = decodeAni(all);
        QVERIFY(!refused.ok());
        QCOMPARE(toQString(refused.error().message()),
                 QStringLiteral("Error # 481 - Invalid picture (steps too large in total)"));
        const Result<AniFile> some = decodeAni(aniOfOneFrameSteps(300));
        QVERIFY(some.ok());
        QCOMPARE(some->stepCount, 300u);

        const QString in = writeScratchFile("steps.ani", all);
        const Run info = runWithinAllowance({"info", in}, all.size());
        QCOMPARE(info.exitCode, 1);
        QCOMPARE(info.err, "tessary-cli: " + in.toUtf8() +
                               ": Error # 481 - Invalid picture (steps too large in total)\n");
    }

    // Thousands of names leading to one language directory of thousands of entries: the
    // reader looks at that directory once, and at its first entry only.
    void programDirectoryWalkedOnce() {
        const QByteArray program = programWithLoopingDirectories(131070);
        QVERIFY(program.size() < 2'200'000);
        const Result<Bytes> icon = IconFileFromExecutable(program);
        QVERIFY(icon.ok());
        QVERIFY(icon->empty());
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
        const QByteArray cursor =
            toQByteArray(CursorFromIcon(WriteIconFile(smallPicture(), 24), {}));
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
                                   {"prlimit", QStringLiteral("--as=%1").arg(48 << 20)});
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
