// The command line reads pictures with its own readers (libpng, libjpeg-turbo, giflib and
// our BMP reader) and writes PNG through libpng, where it once used Qt GUI's. Kept here as
// the reference: Qt's image readers and PNG writer, run on a corpus of every input type,
// sizes from 1 x 1 to 4096 x 4096, alpha and palettes. The pictures must be the same pixel
// for pixel, and tessary-cli's files the same bytes as those the Qt path gives.
#include "formats/CodecsQImage.h"
#include "formats/PictureLoader.h"
#include "platform/AreaScale.h"
#include "platform/QtConversions.h"
#include "support/AniFixtures.h"
#include "support/CliRunner.h"
#include "support/Fixtures.h"
#include "support/TestRegistry.h"
#include "workflows/FitPicture.h"
#include "workflows/ImportPreview.h"

#include <QBuffer>
#include <QImageReader>
#include <QImageWriter>
#include <QProcess>
#include <QStandardPaths>
#include <QtTest>

using namespace tessary;
using namespace tessary::test;

namespace {

QByteArray written(const QImage& image, const char* format) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter(&buffer, format).write(image);
    return bytes;
}

// A picture with smooth colours, sharp edges and (for ARGB32) every level of alpha.
QImage sample(int width, int height, QImage::Format format) {
    QImage image(width, height, QImage::Format_ARGB32);
    for (int y = 0; y < height; ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < width; ++x)
            line[x] = qRgba((x * 255) / std::max(1, width - 1), (y * 7 + x * 3) & 0xFF,
                            ((x / 3) ^ (y / 5)) & 1 ? 40 : 220, (x * 13 + y * 29) & 0xFF);
    }
    return image.convertToFormat(format);
}

// What Qt's readers gave for a picture file: 32-bit, with alpha when the picture has it.
QImage qtDecoded(const QByteArray& bytes, const char* format) {
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, format);
    reader.setAutoTransform(false);
    QImage image = reader.read();
    return image.convertToFormat(image.hasAlphaChannel() ? QImage::Format_ARGB32
                                                         : QImage::Format_RGB32);
}

// A GIF made by ImageMagick (Qt writes none): "" when it is not installed.
QByteArray magickGif(const QStringList& args) {
    const QString convert = QStandardPaths::findExecutable("convert");
    if (convert.isEmpty()) return {};
    const QString out = scratchFolder() + "/made.gif";
    QProcess p;
    p.start(convert, args + QStringList{out});
    if (!p.waitForFinished(30000) || p.exitCode() != 0) return {};
    return fileContents(out);
}

QString firstDifference(const QImage& ours, const QImage& theirs) {
    if (ours.size() != theirs.size())
        return QStringLiteral("size %1x%2, Qt %3x%4")
            .arg(ours.width())
            .arg(ours.height())
            .arg(theirs.width())
            .arg(theirs.height());
    for (int y = 0; y < ours.height(); ++y)
        for (int x = 0; x < ours.width(); ++x)
            if (ours.pixel(x, y) != theirs.pixel(x, y))
                return QStringLiteral("(%1,%2) %3, Qt %4")
                    .arg(x)
                    .arg(y)
                    .arg(ours.pixel(x, y), 8, 16)
                    .arg(theirs.pixel(x, y), 8, 16);
    return {};
}

} // namespace

class QtReferenceTest : public QObject {
    Q_OBJECT
  private slots:
    void sameAsQt_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QByteArray>("format");
        const auto rgb = QImage::Format_RGB32, argb = QImage::Format_ARGB32;
        for (const QSize size :
             {QSize(1, 1), QSize(32, 32), QSize(33, 7), QSize(300, 200), QSize(4096, 4096)}) {
            const QString at = QStringLiteral(" %1x%2").arg(size.width()).arg(size.height());
            QTest::newRow(qPrintable("png rgb" + at))
                << written(sample(size.width(), size.height(), rgb), "png") << QByteArray("png");
            QTest::newRow(qPrintable("png alpha" + at))
                << written(sample(size.width(), size.height(), argb), "png") << QByteArray("png");
            QTest::newRow(qPrintable("jpeg" + at))
                << written(sample(size.width(), size.height(), rgb), "jpeg") << QByteArray("jpeg");
            QTest::newRow(qPrintable("bmp 24-bit" + at))
                << written(sample(size.width(), size.height(), rgb), "bmp") << QByteArray("bmp");
        }
        const QImage small = sample(45, 31, QImage::Format_ARGB32);
        QTest::newRow("png palette with alpha")
            << written(small.convertToFormat(QImage::Format_Indexed8), "png") << QByteArray("png");
        QTest::newRow("png palette opaque")
            << written(small.convertToFormat(QImage::Format_RGB32)
                           .convertToFormat(QImage::Format_Indexed8),
                       "png")
            << QByteArray("png");
        QTest::newRow("png grey") << written(small.convertToFormat(QImage::Format_Grayscale8),
                                             "png")
                                  << QByteArray("png");
        QTest::newRow("png 16-bit")
            << written(small.convertToFormat(QImage::Format_RGBA64), "png") << QByteArray("png");
        QTest::newRow("png 1-bit")
            << written(small.convertToFormat(QImage::Format_Mono), "png") << QByteArray("png");
        QTest::newRow("jpeg grey")
            << written(small.convertToFormat(QImage::Format_Grayscale8), "jpeg")
            << QByteArray("jpeg");
        QTest::newRow("bmp 8-bit")
            << written(small.convertToFormat(QImage::Format_Indexed8), "bmp") << QByteArray("bmp");
        QTest::newRow("bmp 1-bit")
            << written(small.convertToFormat(QImage::Format_Mono), "bmp") << QByteArray("bmp");
        QTest::newRow("bmp 32-bit with alpha") << written(small, "bmp") << QByteArray("bmp");
        const QStringList gifs[] = {
            {"-size", "40x30", "gradient:red-blue"},
            {"-size", "10x10", "xc:red", "-fill", "lime", "-draw", "point 1,1", "-repage",
             "20x20+5+5"},
            {"-size", "10x10", "xc:red", "-fill", "blue", "-draw", "point 1,1", "-transparent",
             "blue", "-repage", "20x20+5+5"},
            {"-size", "64x48", "plasma:fractal", "-seed", "1", "-interlace", "GIF"},
        };
        int n = 0;
        for (const QStringList& args : gifs)
            if (const QByteArray gif = magickGif(args); !gif.isEmpty())
                QTest::newRow(qPrintable(QStringLiteral("gif %1").arg(++n)))
                    << gif << QByteArray("gif");
    }

    // Each picture as the loader reads it now and as Qt's reader read it; then the icon
    // tessary-cli writes from it and the one the same steps make from Qt's picture.
    void sameAsQt() {
        QFETCH(QByteArray, bytes);
        QFETCH(QByteArray, format);
        QVERIFY(!bytes.isEmpty());
        const QImage theirs = qtDecoded(bytes, format.constData());
        QVERIFY(!theirs.isNull());
        const Result<Pixels> ours = decodePicture(bytes);
        QVERIFY2(ours.ok(), ours.ok() ? "" : ours.error().message().c_str());
        const QString difference = firstDifference(toQImage(*ours), theirs);
        QVERIFY2(difference.isEmpty(), qPrintable(difference));

        const QString in = writeScratchFile("in." + format, bytes),
                      out = scratchFolder() + "/out.ico";
        const bool large = theirs.width() > 32 || theirs.height() > 32;
        const Run r = runCli(large ? QStringList{"convert", in, out, "--fit", "aspect"}
                                   : QStringList{"convert", in, out});
        QCOMPARE(r.err, QByteArray());
        const Pixels picture =
            large ? fitWholePicture(toPixels(theirs), FitMode::AspectRatio) : toPixels(theirs);
        QCOMPARE(fileContents(out), toQByteArray(iconFileAsSaved(documentImageFrom(picture), 24)));
    }

    // An icon's PNG entry was read by Qt's PNG reader; it is libpng now.
    void iconPngEntriesAsQt() {
        const QImage small = sample(48, 40, QImage::Format_ARGB32);
        for (const QImage& entry :
             {small, small.convertToFormat(QImage::Format_Indexed8),
              small.convertToFormat(QImage::Format_RGBA64), sample(256, 256, QImage::Format_RGB32),
              small.convertToFormat(QImage::Format_Grayscale8)}) {
            const QByteArray png = written(entry, "png");
            // One directory entry (0 meaning 256) pointing at the PNG stream after it.
            QByteArray icon("\0\0\1\0\1\0", 6);
            icon += char(entry.width() & 0xFF);
            icon += char(entry.height() & 0xFF);
            icon += QByteArray("\0\0\1\0\x20\0", 6);
            for (quint32 v : {quint32(png.size()), 22u})
                for (int i = 0; i < 4; ++i)
                    icon += char((v >> (8 * i)) & 0xFF);
            icon += png;
            const auto decoded = decodeIcon(icon);
            QVERIFY(decoded.ok());
            const QString difference =
                firstDifference(toQImage(decoded->preferred().image),
                                qtDecoded(png, "png").convertToFormat(QImage::Format_ARGB32));
            QVERIFY2(difference.isEmpty(), qPrintable(difference));
        }
    }

    // The PNG writer gives the bytes Qt's gave (the command line's own 100 dpi).
    void pngBytesAsQt() {
        for (const QSize size : {QSize(1, 1), QSize(16, 16), QSize(256, 256), QSize(97, 300)})
            for (const auto format : {QImage::Format_RGB32, QImage::Format_ARGB32}) {
                QImage image = sample(size.width(), size.height(), format);
                image.setDotsPerMeterX(3937);
                image.setDotsPerMeterY(3937);
                QCOMPARE(toQByteArray(encodePng(toPixels(image))), written(image, "png"));
            }
    }

    // A thumbnail of an entry no larger than asked for is the entry as Qt's writer wrote it;
    // a larger one is brought down by the icon sets' filter, the smallest larger one of all.
    void thumbnailsAsQt() {
        QImage entry = sample(256, 256, QImage::Format_ARGB32);
        const QByteArray icon = toQByteArray(writeAlphaIcon({{toPixels(entry), {}}}));
        const QString in = writeScratchFile("big.ico", icon), out = scratchFolder() + "/t.png";
        entry.setDotsPerMeterX(3937);
        entry.setDotsPerMeterY(3937);
        QCOMPARE(runCli({"thumbnail", in, out, "256"}).exitCode, 0);
        QCOMPARE(fileContents(out), written(entry, "png"));
        QCOMPARE(runCli({"thumbnail", in, out, "100"}).exitCode, 0);
        QImage scaled = toQImage(areaScaled(toPixels(entry), 100, 100));
        scaled.setDotsPerMeterX(3937);
        scaled.setDotsPerMeterY(3937);
        QCOMPARE(fileContents(out), written(scaled, "png"));

        // Between a 64 and the 256, the 256 is brought down rather than the 64 shown as it is.
        const QImage small = sample(64, 64, QImage::Format_ARGB32).mirrored(true, false);
        const QString both = writeScratchFile(
            "both.ico",
            toQByteArray(writeAlphaIcon({{toPixels(small), {}}, {toPixels(entry), {}}})));
        QCOMPARE(runCli({"thumbnail", both, out, "128"}).exitCode, 0);
        scaled = toQImage(areaScaled(toPixels(entry), 128, 128));
        scaled.setDotsPerMeterX(3937);
        scaled.setDotsPerMeterY(3937);
        QCOMPARE(fileContents(out), written(scaled, "png"));
    }
};

TESSARY_TEST(QtReferenceTest)
#include "tst_qt_reference.moc"
