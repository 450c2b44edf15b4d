// What Save As leaves on disk and what the editor shows afterwards, for icons at every
// depth and for both kinds of cursor.
#include "formats/IconFormat.h"
#include "formats/SaveOutput.h"
#include "platform/Surface.h"
#include "support/Palettes.h"
#include "support/QImageAdapters.h"
#include "support/TestRegistry.h"

#include <QTest>

using namespace tessary;

namespace {

// Painted and key blocks of 4 x 4 alternate, starting with a painted one at (0, 0). Red falls from
// 255 to 38 and green rises from 40 to 226, so no channel leaves its range and no two painted
// pixels share a colour.
QImage samplePicture() {
    QImage img = filledImage(QSize(32, 32), TransparentKey);
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x)
            if ((x / 4 + y / 4) % 2 == 0) img.setPixel(x, y, qRgb(255 - 7 * x, 40 + 6 * y, 128));
    return img;
}

// The picture as it comes back after a save at depth: key pixels stay key, others take
// the nearest colour of the depth's fixed palette.
QImage expectedReload(const QImage& picture, int depth) {
    // QImage's == also compares formats, so the expected picture must be RGB32 like the reloaded
    // one.
    QImage out = picture.convertToFormat(QImage::Format_RGB32);
    if (depth == 24) return out;
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x) {
            const QRgb c = out.pixel(x, y);
            // The alpha byte is masked off both sides, so only the colour decides what counts as
            // key.
            if ((c & 0xFFFFFF) != (toQRgb(TransparentKey) & 0xFFFFFF))
                out.setPixel(x, y, test::nearestColour(depth, c));
        }
    return out;
}

} // namespace

// Qt Test runs each private slot as a test, except that a slot ending in _data fills the table for
// its partner, which then runs once a row.
class SaveOutputTest : public QObject {
    Q_OBJECT
  private slots:
    void iconSaveAndReload_data();
    void iconSaveAndReload();
    void rewriteKeepsPixelsAndMaskOfTheFirstWrite();
    void cursorSaveAndReload_data();
    void cursorSaveAndReload();
    void cursorFromDamagedTempIconIsAnError();
    void documentImageFromPictures();
};

void SaveOutputTest::iconSaveAndReload_data() {
    // Name and type must match the QFETCH in the partner slot.
    QTest::addColumn<int>("depth");
    QTest::addColumn<int>("size");
    // 22 bytes of directory, 40 of header, 8 of colour table, 128 of colour bits (32 rows of 4
    // bytes) and 128 of mask make 326.
    QTest::newRow("1 bit") << 1 << 326;
    QTest::newRow("4 bits") << 4 << 766;
    QTest::newRow("8 bits") << 8 << 2238;
    // No colour table here: 22 + 40 + 3072 + 128 = 3262.
    QTest::newRow("24 bits") << 24 << 3262;
}

void SaveOutputTest::iconSaveAndReload() {
    QFETCH(int, depth);
    QFETCH(int, size);
    const QImage picture = samplePicture();
    const QByteArray file = iconFileAsSaved(picture, depth);
    QCOMPARE(file.size(), size);
    // At 24 bits the two differ by the colour table, which the rewrite test below compares.
    if (depth != 24) QCOMPARE(file, WriteIconFile(picture, depth));
    const auto reloaded = reloadedImage(file);
    // A failed QVERIFY leaves the function, so value() is not reached without a result.
    QVERIFY(reloaded.ok());
    QVERIFY(!reloaded->hasAlphaChannel());
    QCOMPARE(toQImage(reloaded.value()), expectedReload(picture, depth));
    // A depth that icons do not have gives an empty array.
    QVERIFY(iconFileAsSaved(picture, 2).isEmpty());
}

void SaveOutputTest::rewriteKeepsPixelsAndMaskOfTheFirstWrite() {
    const QImage picture = samplePicture();
    const QByteArray first = WriteIconFile(picture, 24);
    const QByteArray saved = iconFileAsSaved(picture, 24);
    // Same colour bits and mask; only the four-byte colour table and the header differ.
    QCOMPARE(saved.mid(62), first.mid(66));
    // The default record, field by field, little-endian: the directory (24 bits, 3240
    // bytes at offset 22), then the bitmap header (32 x 64, 24 bits, image size 3200).
    const QByteArray header =
        QByteArray::fromHex("0000 0100 0100 20 20 00 00 0100 1800 a80c0000 16000000"
                            "28000000 20000000 40000000 0100 1800 00000000 800c0000"
                            "00000000 00000000 00000000 00000000");
    // The height of 64 counts the colour rows and the mask rows, and 3240 is the 40-byte header
    // plus 3200.
    QCOMPARE(saved.left(62), header);
}

void SaveOutputTest::cursorSaveAndReload_data() {
    QTest::addColumn<int>("depth");
    QTest::addColumn<int>("size");
    QTest::newRow("black and white") << 1 << 326;
    // Four bytes more than the 24-bit icon, because the cursor keeps the first write's colour
    // table.
    QTest::newRow("colour") << 24 << 3266;
}

void SaveOutputTest::cursorSaveAndReload() {
    QFETCH(int, depth);
    QFETCH(int, size);
    const QImage picture = samplePicture();
    const QByteArray temp = cursorTempIcon(picture, depth);
    QCOMPARE(temp, WriteIconFile(picture, depth));
    // Unequal coordinates, so a swapped x and y would show.
    const auto cursor = cursorFileFromTempIcon(temp, QPoint(7, 9));
    QVERIFY(cursor.ok());
    QCOMPARE(cursor->size(), size);
    const auto decoded = decodeIcon(cursor.value());
    QVERIFY(decoded.ok());
    QCOMPARE(decoded->preferred().hotspot, QPoint(7, 9));
    const auto reloaded = reloadedImage(cursor.value());
    QVERIFY(reloaded.ok());
    QCOMPARE(toQImage(reloaded.value()), expectedReload(picture, depth));
    // Cursors take fewer depths than icons: 8 bits is refused here.
    QVERIFY(cursorTempIcon(picture, 8).isEmpty());
}

void SaveOutputTest::cursorFromDamagedTempIconIsAnError() {
    const QByteArray temp = cursorTempIcon(samplePicture(), 1);
    // The first 100 of 326 bytes hold the headers and colour table whole, but only 30 bytes of
    // colour bits.
    const auto cursor = cursorFileFromTempIcon(temp.left(100), QPoint());
    QVERIFY(!cursor.ok());
    QCOMPARE(cursor.error().number, ErrorNumber::InvalidPicture);
    QVERIFY(!reloadedImage(temp.left(100)).ok());
}

void SaveOutputTest::documentImageFromPictures() {
    QImage small(20, 10, QImage::Format_ARGB32);
    small.fill(qRgba(0, 0, 255, 255));
    small.setPixel(3, 3, qRgba(0, 0, 0, 0));
    const QImage doc = documentImageFrom(small);
    QCOMPARE(doc.size(), QSize(32, 32));
    QCOMPARE(doc.pixel(0, 0), qRgb(0, 0, 255));
    // (19, 9) is the last pixel the 20 x 10 picture covers; (20, 9) and (19, 10) below are the
    // first ones past its right and bottom edges.
    QCOMPARE(doc.pixel(19, 9), qRgb(0, 0, 255));
    QCOMPARE(doc.pixel(3, 3), toQRgb(TransparentKey));
    QCOMPARE(doc.pixel(20, 9), toQRgb(TransparentKey));
    QCOMPARE(doc.pixel(19, 10), toQRgb(TransparentKey));
    // A null picture gives a blank document, not a null one.
    QCOMPARE(documentImageFrom(QImage()), filledImage(QSize(32, 32), TransparentKey));
    QCOMPARE(documentImageFrom(filledImage(QSize(40, 40), RGB(1, 2, 3))),
             filledImage(QSize(32, 32), RGB(1, 2, 3)));
}

TESSARY_TEST(SaveOutputTest)
#include "tst_save_output.moc"
