// Pictures to files in-process, as the window's Save and tessary-cli's convert make them:
// the known layouts by their sizes and directory fields, the depths each kind refuses,
// and where a picture's own hotspot lands when a frame or an Xcursor picture becomes a
// cursor, worked out by hand from the pixel-centre rule floor((h + 1/2) * to / from).
#include "formats/AlphaIconFormat.h"
#include "formats/AniFormat.h"
#include "formats/PictureLoader.h"
#include "formats/SaveOutput.h"
#include "formats/XcursorFormat.h"
#include "platform/PixelOps.h"
#include "platform/QtConversions.h"
#include "support/TestRegistry.h"
#include "workflows/Conversion.h"

#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

using namespace tessary;

namespace {

// A 20 x 10 picture of one colour, as a BMP file's bytes.
Bytes smallBmp() {
    Pixels picture(20, 10);
    picture.fill(0xFF1E3C5Au);
    return encodeBmp(picture);
}

Bytes solidBmp(int width, int height) {
    Pixels picture(width, height);
    picture.fill(0xFF0000FFu);
    return encodeBmp(picture);
}

// A one-entry 32-bit cursor of an opaque picture of this size.
Bytes alphaCursor(int width, int height, Point hotspot) {
    Pixels picture(width, height, Pixels::Alpha::Straight);
    picture.fill(0xFFFF0000u);
    return writeAlphaIcon({{picture, hotspot}}, 2);
}

int word(const Bytes& b, std::size_t at) {
    return b.size() < at + 2 ? -1 : b[at] | b[at + 1] << 8;
}

// What the file's header and directory say: type, entry count, and each entry's side and
// its planes/hotspot-x and bit count/hotspot-y words.
struct Directory {
    int type = -1;
    int count = -1;
    QList<QList<int>> entries; // {width, height, word at 4, word at 6}
};

Directory directoryOf(const Bytes& b) {
    Directory d;
    d.type = word(b, 2);
    d.count = word(b, 4);
    for (int i = 0; i < d.count && b.size() >= std::size_t(6 + 16 * (i + 1)); ++i) {
        const std::size_t at = 6 + 16 * std::size_t(i);
        d.entries.push_back({b[at] ? b[at] : 256, b[at + 1] ? b[at + 1] : 256,
                             word(b, at + 4), word(b, at + 6)});
    }
    return d;
}

QString text(const AppError& e) {
    return QString::fromStdString(e.message());
}

} // namespace

class ConversionTest : public QObject {
    Q_OBJECT
  private slots:
    void layoutsOfEachKindAndDepth_data();
    void layoutsOfEachKindAndDepth();
    void refusedDepths();
    void framesKeepTheirHotspots_data();
    void framesKeepTheirHotspots();
    void refusals_data();
    void refusals();
    void xcursorPictures_data();
    void xcursorPictures();
};

Q_DECLARE_METATYPE(tessary::FileKind)

// The files a 32 x 32 document image makes: 1-, 4-, 8- and 24-bit icons (326, 766, 2238
// and 3262 bytes: header and one entry, 40-byte BITMAPINFOHEADER, palette, XOR and AND
// rows), the hotspot dialog's cursors (the icon's bytes, 4 more at 24 bits), the 32-bit
// entry with alpha (22 + 40 + 32 * 32 * 4 + 32 * 4 = 4286) and the 24-bit bitmap (14 + 40 +
// 32 * 96 = 3126), whether from convert or from the image as Save writes it.
void ConversionTest::layoutsOfEachKindAndDepth_data() {
    QTest::addColumn<FileKind>("kind");
    QTest::addColumn<int>("depth"); // 0: not given
    QTest::addColumn<QPoint>("hotspot");
    QTest::addColumn<int>("bytes");
    QTest::addColumn<QString>("listing"); // icotool -l
    const QString icon = "--icon --index=1 --width=32 --height=32 --bit-depth=%1 --palette-size=%2";
    const QString cursor = "--cursor --index=1 --width=32 --height=32 --bit-depth=%1 "
                           "--palette-size=%2 --hotspot-x=%3 --hotspot-y=%4";
    QTest::newRow("icon 1") << FileKind::Icon << 1 << QPoint() << 326 << icon.arg(1).arg(2);
    QTest::newRow("icon 4") << FileKind::Icon << 4 << QPoint() << 766 << icon.arg(4).arg(16);
    QTest::newRow("icon 8") << FileKind::Icon << 8 << QPoint() << 2238 << icon.arg(8).arg(256);
    QTest::newRow("icon 24") << FileKind::Icon << 24 << QPoint() << 3262 << icon.arg(24).arg(0);
    QTest::newRow("icon default") << FileKind::Icon << 0 << QPoint() << 3262
                                  << icon.arg(24).arg(0);
    QTest::newRow("icon 32") << FileKind::Icon << 32 << QPoint() << 4286 << icon.arg(32).arg(0);
    QTest::newRow("cursor 1 at 31,2") << FileKind::Cursor << 1 << QPoint(31, 2) << 326
                                      << cursor.arg(1).arg(2).arg(31).arg(2);
    // The colour cursor's temporary icon carries one palette entry: the 4 bytes past 3262.
    QTest::newRow("cursor 24 at 0,0") << FileKind::Cursor << 24 << QPoint(0, 0) << 3266
                                      << cursor.arg(24).arg(1).arg(0).arg(0);
    QTest::newRow("cursor default at 5,30") << FileKind::Cursor << 0 << QPoint(5, 30) << 3266
                                            << cursor.arg(24).arg(1).arg(5).arg(30);
    QTest::newRow("cursor 32 at 7,8") << FileKind::Cursor << 32 << QPoint(7, 8) << 4286
                                      << cursor.arg(32).arg(0).arg(7).arg(8);
    QTest::newRow("bitmap") << FileKind::Bitmap << 0 << QPoint() << 3126 << QString();
}

void ConversionTest::layoutsOfEachKindAndDepth() {
    QFETCH(FileKind, kind);
    QFETCH(int, depth);
    QFETCH(QPoint, hotspot);
    QFETCH(int, bytes);
    QFETCH(QString, listing);
    Conversion c;
    c.kind = kind;
    if (depth) c.depth = depth;
    if (kind == FileKind::Cursor) c.hotspot = hotspot;
    const auto converted = convertPicture(smallBmp(), c);
    QVERIFY2(converted.ok(), converted.ok() ? "" : qPrintable(text(converted.error())));
    // What Save writes of the image the picture becomes: the same file.
    const auto decoded = decodePicture(smallBmp());
    QVERIFY(decoded.ok());
    const auto saved = documentFileBytes(documentImageFrom(decoded.value()), kind,
                                         depth ? depth : 24, hotspot);
    QVERIFY(saved.ok());
    QVERIFY(saved.value() == converted.value());

    const Bytes& file = converted.value();
    QCOMPARE(int(file.size()), bytes);
    if (kind == FileKind::Bitmap) {
        QCOMPARE(file[0], std::uint8_t('B'));
        QCOMPARE(file[1], std::uint8_t('M'));
        QCOMPARE(word(file, 28), 24); // biBitCount
        return;
    }
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    QFile out(folder.filePath(kind == FileKind::Icon ? "out.ico" : "out.cur"));
    QVERIFY(out.open(QIODevice::WriteOnly));
    out.write(toQByteArray(file));
    out.close();
    QProcess icotool;
    icotool.start("icotool", {"-l", out.fileName()});
    QVERIFY(icotool.waitForFinished());
    QCOMPARE(icotool.exitCode(), 0);
    QCOMPARE(QString::fromUtf8(icotool.readAllStandardOutput()).trimmed(), listing);
}

void ConversionTest::refusedDepths() {
    Pixels image(32, 32);
    image.fill(0xFF808080u);
    const struct {
        FileKind kind;
        int depth;
    } refused[] = {{FileKind::Icon, 0},   {FileKind::Icon, 2},          {FileKind::Icon, 16},
                   {FileKind::Cursor, 4}, {FileKind::Cursor, 8},        {FileKind::Cursor, 0},
                   {FileKind::Icon, 33},  {FileKind::AnimatedCursor, 32}};
    for (const auto& r : refused) {
        const auto bytes = documentFileBytes(image, r.kind, r.depth);
        QVERIFY2(!bytes.ok(), qPrintable(QString("kind %1 depth %2").arg(int(r.kind)).arg(r.depth)));
        QCOMPARE(bytes.error().number, ErrorNumber::InvalidArgument);
    }
    // The bitmap has one depth, whatever is asked.
    QCOMPARE(documentFileBytes(image, FileKind::Bitmap, 1).value().size(), std::size_t(3126));
}

// An animated cursor of three frames: 32 x 32 at 3,4; 48 x 48 at 1,46; 64 x 32 at 40,10.
void ConversionTest::framesKeepTheirHotspots_data() {
    QTest::addColumn<int>("frame");
    QTest::addColumn<QString>("fit");
    QTest::addColumn<QPoint>("given"); // -1,-1: none
    QTest::addColumn<QPoint>("hotspot");
    const QPoint none(-1, -1);
    QTest::newRow("32 as it is") << 1 << "" << none << QPoint(3, 4);
    QTest::newRow("32 given") << 1 << "" << QPoint(30, 1) << QPoint(30, 1);
    // 48 to 32: x floor(1.5 * 32 / 48) = 1, y floor(46.5 * 32 / 48) = 31 (where h * to /
    // from gave 0 and 30).
    QTest::newRow("48 fill") << 2 << "fill" << none << QPoint(1, 31);
    QTest::newRow("48 aspect") << 2 << "aspect" << none << QPoint(1, 31);
    QTest::newRow("48 given") << 2 << "fill" << QPoint(5, 6) << QPoint(5, 6);
    // 64 x 32 filled: x floor(40.5 / 2) = 20, y floor(10.5) = 10; letterboxed to 32 x 16
    // from y 8: y 8 + floor(10.5 / 2) = 13.
    QTest::newRow("64x32 fill") << 3 << "fill" << none << QPoint(20, 10);
    QTest::newRow("64x32 aspect") << 3 << "aspect" << none << QPoint(20, 13);
}

void ConversionTest::framesKeepTheirHotspots() {
    QFETCH(int, frame);
    QFETCH(QString, fit);
    QFETCH(QPoint, given);
    QFETCH(QPoint, hotspot);
    const Bytes ani = writeAni({alphaCursor(32, 32, {3, 4}), alphaCursor(48, 48, {1, 46}),
                                alphaCursor(64, 32, {40, 10})},
                               2);
    Conversion c;
    c.kind = FileKind::Cursor;
    c.depth = 24;
    c.frame = frame;
    if (fit == "fill") c.fit = FitMode::Fill;
    if (fit == "aspect") c.fit = FitMode::AspectRatio;
    if (given.x() >= 0) c.hotspot = given;
    const auto cursor = convertPicture(ani, c);
    QVERIFY2(cursor.ok(), cursor.ok() ? "" : qPrintable(text(cursor.error())));
    QCOMPARE(cursor->size(), std::size_t(3266));
    QCOMPARE(directoryOf(cursor.value()).entries.value(0),
             (QList<int>{32, 32, hotspot.x(), hotspot.y()}));
    // The same frame as an icon: no hotspot, the classic layout.
    c.kind = FileKind::Icon;
    c.hotspot.reset();
    const auto icon = convertPicture(ani, c);
    QVERIFY(icon.ok());
    QCOMPARE(icon->size(), std::size_t(3262));
}

void ConversionTest::refusals_data() {
    QTest::addColumn<QByteArray>("input");
    QTest::addColumn<int>("kind");
    QTest::addColumn<int>("frame"); // 0: none
    QTest::addColumn<QString>("message");
    const QByteArray ani = toQByteArray(
        writeAni({alphaCursor(32, 32, {0, 0}), alphaCursor(48, 48, {0, 0})}, 2));
    QTest::newRow("large without fit")
        << toQByteArray(solidBmp(300, 100)) << int(FileKind::Icon) << 0
        << "the picture is 300 x 100 pixels, larger than 32 x 32; use --fit aspect or --fit "
           "fill to bring it down";
    QTest::newRow("large frame without fit")
        << ani << int(FileKind::Cursor) << 2 << "the picture is 48 x 48 pixels";
    QTest::newRow("no such frame") << ani << int(FileKind::Icon) << 3
                                   << "there is no frame 3: the animated cursor has 2 frames";
    QTest::newRow("no frame chosen") << ani << int(FileKind::Icon) << 0
                                     << "an animated cursor: choose one of its frames with --frame N";
    QTest::newRow("frame of a still cursor")
        << toQByteArray(alphaCursor(32, 32, {0, 0})) << int(FileKind::Icon) << 1
        << "not an animated cursor";
    QTest::newRow("ani of a bitmap") << toQByteArray(smallBmp()) << int(FileKind::AnimatedCursor)
                                     << 0 << "an .ani is made from an Xcursor file here";
    QTest::newRow("not a picture") << QByteArray("plain text, no picture") << int(FileKind::Icon)
                                   << 0 << "";
}

void ConversionTest::refusals() {
    QFETCH(QByteArray, input);
    QFETCH(int, kind);
    QFETCH(int, frame);
    QFETCH(QString, message);
    Conversion c;
    c.kind = FileKind(kind);
    if (frame) c.frame = frame;
    const auto result = convertPicture(toBytes(input), c);
    QVERIFY(!result.ok());
    QVERIFY2(text(result.error()).contains(message), qPrintable(text(result.error())));
}

// An Xcursor file of a 32 (hotspot 19,9) and a 64 (39,19) picture.
void ConversionTest::xcursorPictures_data() {
    QTest::addColumn<int>("kind");
    QTest::addColumn<int>("depth"); // 0: not given
    QTest::addColumn<QPoint>("given");
    QTest::addColumn<QList<QList<int>>>("entries");
    const QPoint none(-1, -1);
    // A 32-bit entry of each size with its own hotspot.
    QTest::newRow("cursor") << int(FileKind::Cursor) << 0 << none
                            << QList<QList<int>>{{32, 32, 19, 9}, {64, 64, 39, 19}};
    QTest::newRow("cursor 32") << int(FileKind::Cursor) << 32 << none
                               << QList<QList<int>>{{32, 32, 19, 9}, {64, 64, 39, 19}};
    // Given in the 32 picture's pixels: 31,0 at 64 is floor(31.5 * 2), floor(0.5 * 2).
    QTest::newRow("cursor given") << int(FileKind::Cursor) << 0 << QPoint(31, 0)
                                  << QList<QList<int>>{{32, 32, 31, 0}, {64, 64, 63, 1}};
    // A classic depth makes the document image of the 32 picture, with its hotspot.
    QTest::newRow("cursor 24") << int(FileKind::Cursor) << 24 << none
                               << QList<QList<int>>{{32, 32, 19, 9}};
    QTest::newRow("cursor 1") << int(FileKind::Cursor) << 1 << none
                              << QList<QList<int>>{{32, 32, 19, 9}};
    QTest::newRow("icon") << int(FileKind::Icon) << 0 << none << QList<QList<int>>{{32, 32, 1, 24}};
    // One still picture as an animated cursor: an ACON of the .cur.
    QTest::newRow("ani") << int(FileKind::AnimatedCursor) << 0 << none << QList<QList<int>>{};
}

void ConversionTest::xcursorPictures() {
    QFETCH(int, kind);
    QFETCH(int, depth);
    QFETCH(QPoint, given);
    QFETCH(QList<QList<int>>, entries);
    Pixels small(32, 32, Pixels::Alpha::Straight), large(64, 64, Pixels::Alpha::Straight);
    small.fill(0xFF00FF00u);
    large.fill(0xFF00FF00u);
    const Bytes xcursor = writeXcursor({{32, small, {19, 9}, 0}, {64, large, {39, 19}, 0}});
    QVERIFY(!xcursor.empty());
    Conversion c;
    c.kind = FileKind(kind);
    if (depth) c.depth = depth;
    if (given.x() >= 0) c.hotspot = given;
    const auto result = convertPicture(xcursor, c);
    QVERIFY2(result.ok(), result.ok() ? "" : qPrintable(text(result.error())));
    const Bytes& file = result.value();
    if (c.kind == FileKind::AnimatedCursor) {
        QCOMPARE(QByteArray(reinterpret_cast<const char*>(file.data()), 4), QByteArray("RIFF"));
        QCOMPARE(QByteArray(reinterpret_cast<const char*>(file.data()) + 8, 4), QByteArray("ACON"));
        const auto ani = decodeAni(file);
        QVERIFY(ani.ok());
        QCOMPARE(ani->frameBytes.size(), std::size_t(1));
        QCOMPARE(directoryOf(ani->frameBytes.front()).entries,
                 (QList<QList<int>>{{32, 32, 19, 9}, {64, 64, 39, 19}}));
        return;
    }
    const Directory d = directoryOf(file);
    QCOMPARE(d.type, c.kind == FileKind::Cursor ? 2 : 1);
    QCOMPARE(d.entries, entries);
    if (depth == 24) QCOMPARE(file.size(), std::size_t(3266));
    if (depth == 1) QCOMPARE(file.size(), std::size_t(326));
}

TESSARY_TEST(ConversionTest)
#include "tst_conversion.moc"
