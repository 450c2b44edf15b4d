// Icons and cursors that hold more than one 32 x 32 image at 1, 4, 8 or 24 bits are kept
// whole: open, draw one cell, Save writes every entry back (the untouched ones byte for
// byte, the shown one at its own depth with only the drawn cell changed), and Save As to a
// kind that holds less asks first.
#include "formats/AlphaIconFormat.h"
#include "formats/IconFormat.h"
#include "formats/SaveOutput.h"
#include "formats/WholeIcon.h"
#include "platform/Settings.h"
#include "support/DocumentHarness.h"
#include "support/Fixtures.h"
#include "support/TestRegistry.h"

#include <QProcess>
#include <QStandardPaths>
#include <QtTest>

using namespace tessary;
using namespace tessary::test;

namespace {

// A picture with soft edges: a disc of colours that change across it, its rim at alpha 0
// to 255.
Pixels softDisc(int side) {
    Pixels p(side, side, Pixels::Alpha::Straight);
    const double centre = (side - 1) / 2.0, radius = side / 2.0;
    for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; ++x) {
            const double d = std::hypot(x - centre, y - centre);
            const int alpha = std::clamp(int((radius - d) * 128), 0, 255);
            p.setPixel(x, y, makeArgb(40 + 6 * x % 200, 30 + 5 * y % 200, 90, alpha));
        }
    return p;
}

// A picture of a few flat colours, no transparency but its top left corner.
Pixels flatColours(int side) {
    Pixels p(side, side, Pixels::Alpha::Straight);
    const Argb colours[] = {makeArgb(0, 0, 128), makeArgb(255, 255, 0), makeArgb(0, 128, 0),
                            makeArgb(255, 255, 255)};
    for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; ++x)
            p.setPixel(x, y, x < 4 && y < 4 ? 0u : colours[(x / 8 + y / 8) % 4]);
    return p;
}

// The one entry of a file our writers made.
StoredIconEntry entryOf(const Bytes& file) {
    const auto entries = storedIconEntries(file);
    return entries && entries->size() == 1 ? entries->front() : StoredIconEntry{};
}

StoredIconEntry alphaEntry(const Pixels& image, int bits, bool png, Point hotspot = {}) {
    return entryOf(
        writeAlphaIcon({{image, hotspot, bits}}, 1, png ? PngEntries::Always : PngEntries::Never));
}

StoredIconEntry classicEntry(const Pixels& image, int depth) {
    return entryOf(WriteIconFile(documentImageFrom(image), depth));
}

} // namespace

class DocumentWholeIconTest : public QObject {
    Q_OBJECT
  private slots:
    void init() {
        for (const char* key : {"cdSaveAsDirSetting", "cdSaveAsIndexSetting"})
            WriteDialogSetting(key, QString());
    }

    // One row per kind of shown entry; each file has other sizes besides.
    void openDrawSave_data() {
        QTest::addColumn<int>("type");
        QTest::addColumn<int>("kind"); // the shown entry: 1, 4, 8, 24 or 32 bits; 0 PNG
        QTest::addColumn<QPoint>("hotspot");
        QTest::newRow("32 bits, 16 48 256") << 1 << 32 << QPoint();
        QTest::newRow("PNG, 16 48") << 1 << 0 << QPoint();
        QTest::newRow("24 bits, 16") << 1 << 24 << QPoint();
        QTest::newRow("8 bits, 16") << 1 << 8 << QPoint();
        QTest::newRow("4 bits, 16") << 1 << 4 << QPoint();
        QTest::newRow("1 bit, 16") << 1 << 1 << QPoint();
        QTest::newRow("cursor, 32 bits, 48") << 2 << 32 << QPoint(5, 9);
    }
    void openDrawSave() {
        QFETCH(int, type);
        QFETCH(int, kind);
        QFETCH(QPoint, hotspot);
        const bool soft = kind == 32 || kind == 0;
        const Pixels shown = soft ? softDisc(32) : flatColours(32);
        StoredIconEntry shownEntry = kind == 32 || kind == 0 || kind == 8 || kind == 4
                                         ? alphaEntry(shown, kind == 0 ? 32 : kind, kind == 0)
                                         : classicEntry(shown, kind);
        std::vector<StoredIconEntry> entries = {alphaEntry(softDisc(16), 32, false), shownEntry};
        if (QTest::currentDataTag() == QByteArray("32 bits, 16 48 256"))
            entries.push_back(alphaEntry(softDisc(48), 32, false)),
                entries.push_back(alphaEntry(softDisc(256), 32, true));
        if (kind == 0 || type == 2) entries.push_back(alphaEntry(softDisc(48), 32, false));
        if (type == 2)
            for (StoredIconEntry& e : entries) {
                e.directory[4] = std::uint8_t(hotspot.x()),
                e.directory[6] = std::uint8_t(hotspot.y());
                e.directory[5] = e.directory[7] = 0;
            }
        const Bytes original = assembleIconFile(type, entries);
        const QString path = writeScratchFile(
            QStringLiteral("whole-%1-%2.%3").arg(type).arg(kind).arg(type == 2 ? "cur" : "ico"),
            original);
        const Pixels decodedBefore = decodeIcon(original)->images[1].image.withAlpha();

        DocumentHarness h;
        h.dialogs.chooseFile(path, 2);
        h.file.Open();
        QVERIFY(h.file.wholeIcon);
        QCOMPARE(h.file.wholeIcon->shown, 1);
        // Saved untouched, the file is the same file.
        QVERIFY(h.file.Save());
        QCOMPARE(fileContents(path), QByteArray(reinterpret_cast<const char*>(original.data()),
                                                qsizetype(original.size())));

        // One cell drawn in a colour the depth holds exactly (a 4- or 8-bit entry keeps its
        // colour table, which has yellow), then Ctrl+S: no question.
        const ColorRef drawn = kind == 1                ? White
                               : kind == 4 || kind == 8 ? RGB(255, 255, 0)
                                                        : RGB(255, 0, 0);
        h.editor.mutableImage().setPixel(16, 16, drawn);
        h.editor.RecordUndoState();
        h.editor.markModified();
        QVERIFY(h.file.Save());
        QVERIFY(h.dialogs.fileDialogs.size() == 1 && h.dialogs.shown.isEmpty());
        QVERIFY(h.questions.asked.isEmpty());
        QVERIFY(!h.editor.doc().ImageModified);

        const QByteArray savedBytes = fileContents(path);
        const Bytes saved(savedBytes.begin(), savedBytes.end());
        const auto after = storedIconEntries(saved);
        QVERIFY(after);
        QCOMPARE(after->size(), entries.size());
        for (std::size_t i = 0; i < entries.size(); ++i) {
            if (i == 1) continue;
            QVERIFY2(after->at(i).data == entries[i].data, qPrintable(QString::number(i)));
            // The same record but for the offset, which follows the shown entry's new size.
            QVERIFY(std::equal(entries[i].directory.begin(), entries[i].directory.begin() + 12,
                               after->at(i).directory.begin()));
        }
        const auto decoded = decodeIcon(saved);
        QVERIFY(decoded && decoded->type == type);
        const IconImage& page = decoded->images[1];
        QCOMPARE(page.bitCount, kind == 0 ? 32 : kind);
        QCOMPARE(page.png, kind == 0);
        QCOMPARE(page.hotspot, Point(hotspot.x(), hotspot.y()));
        // The drawn cell is red and opaque; every other pixel kept its colour and alpha.
        const Pixels afterPixels = page.image.withAlpha();
        int changed = 0;
        for (int y = 0; y < 32; ++y)
            for (int x = 0; x < 32; ++x) {
                const Argb was = decodedBefore.pixel(x, y), now = afterPixels.pixel(x, y);
                if (x == 16 && y == 16) {
                    QCOMPARE(now, toQRgb(drawn));
                    continue;
                }
                if (argbAlpha(was) == 0 && argbAlpha(now) == 0) continue;
                if (was != now) ++changed;
            }
        QCOMPARE(changed, 0);

        // icotool lists the same entries as before.
        if (const QString icotool = QStandardPaths::findExecutable("icotool"); !icotool.isEmpty()) {
            const QString before =
                writeScratchFile("before-" + QFileInfo(path).fileName(), original);
            QProcess a, b;
            a.start(icotool, {"-l", before});
            b.start(icotool, {"-l", path});
            QVERIFY(a.waitForFinished() && b.waitForFinished());
            const QString listedBefore =
                QString::fromUtf8(a.readAllStandardOutput()).replace(before, path);
            QCOMPARE(QString::fromUtf8(b.readAllStandardOutput()), listedBefore);
        }
    }

    // A page of 4 bits keeps its colour table: pure red drawn with the pencil and with a
    // filled box shows, and is saved as, the table's nearest entry; a 32-bit page keeps red;
    // an erased cell stays transparent on both.
    // Nearest to (255, 0, 0), by the sum of squared differences: black 65025, (128, 0, 0)
    // 16129, (255, 128, 128) 32768, yellow 65025, blue and white 130050.
    void drawnColourIsTheTables_data() {
        QTest::addColumn<int>("bits");
        QTest::addColumn<int>("shown");
        QTest::newRow("4 bits") << 4 << int(RGB(128, 0, 0));
        QTest::newRow("32 bits") << 32 << int(RGB(255, 0, 0));
    }
    void drawnColourIsTheTables() {
        QFETCH(int, bits);
        QFETCH(int, shown);
        const std::vector<Argb> table = {makeArgb(0, 0, 0),       makeArgb(128, 0, 0),
                                         makeArgb(255, 128, 128), makeArgb(255, 255, 0),
                                         makeArgb(0, 0, 255),     makeArgb(255, 255, 255)};
        Pixels picture(32, 32, Pixels::Alpha::Straight);
        for (int y = 0; y < 32; ++y)
            for (int x = 0; x < 32; ++x)
                picture.setPixel(x, y, table[std::size_t(x / 4 + y / 4) % table.size()]);
        const Bytes original =
            assembleIconFile(1, {alphaEntry(softDisc(16), 32, false),
                                 entryOf(writeAlphaIcon({{picture, Point(), bits,
                                                          bits <= 8 ? table : std::vector<Argb>()}},
                                                        1, PngEntries::Never))});
        const QString path = writeScratchFile(QStringLiteral("table-%1.ico").arg(bits), original);
        DocumentHarness h;
        h.dialogs.chooseFile(path, 1);
        h.file.Open();
        QCOMPARE(h.editor.pageCount(), 2);
        QCOMPARE(h.editor.shownPage(), 1);
        Editor& e = h.editor;
        QCOMPARE(e.LeftColor(), RGB(255, 0, 0));

        // The pencil's cell (16, 16), and a filled box over cells (2..5, 20..22).
        e.MouseDown(1, 0, 165, 165);
        QCOMPARE(e.view().surface.pixel(165, 165), ColorRef(shown));
        e.MouseUp(1, 0, 165, 165);
        // The eraser's cell (0, 0) stays transparent through the box's end of edit.
        e.chooseTool(ToolButton::Erase);
        e.MouseDown(1, 0, 5, 5);
        e.MouseUp(1, 0, 5, 5);
        e.chooseTool(ToolButton::FilledBox);
        e.MouseDown(1, 0, 25, 205);
        e.MouseMove(1, 0, 55, 225);
        e.MouseUp(1, 0, 55, 225);
        const auto drawn = [](int x, int y) {
            return (x == 16 && y == 16) || (x >= 2 && x <= 5 && y >= 20 && y <= 22);
        };
        QCOMPARE(e.doc().image.pixel(16, 16), ColorRef(shown));
        QCOMPARE(e.doc().image.pixel(3, 21), ColorRef(shown));
        QCOMPARE(e.view().surface.pixel(35, 215), ColorRef(shown));
        QCOMPARE(e.doc().image.pixel(0, 0), TransparentKey);
        QVERIFY(h.file.Save());

        const QByteArray savedBytes = fileContents(path);
        const auto decoded = decodeIcon(Bytes(savedBytes.begin(), savedBytes.end()));
        QVERIFY(decoded && decoded->images.size() == 2);
        QCOMPARE(decoded->images[1].bitCount, bits);
        const Pixels saved = decoded->images[1].image.withAlpha();
        for (int y = 0; y < 32; ++y)
            for (int x = 0; x < 32; ++x)
                if (x == 0 && y == 0)
                    QCOMPARE(argbAlpha(saved.pixel(x, y)), 0);
                else
                    QCOMPARE(saved.pixel(x, y), drawn(x, y) ? toQRgb(shown) : picture.pixel(x, y));
    }

    // Edits on two pages of a four-size icon, saved with Ctrl+S: the two untouched entries
    // byte for byte, each edited one with the drawn cell and nothing else changed.
    void editsOnTwoPagesSaved() {
        const std::vector<StoredIconEntry> entries = {
            alphaEntry(softDisc(16), 32, false), alphaEntry(softDisc(32), 32, false),
            alphaEntry(softDisc(48), 32, false), alphaEntry(softDisc(256), 32, true)};
        const Bytes original = assembleIconFile(1, entries);
        const QString path = writeScratchFile("pages.ico", original);
        const auto before = decodeIcon(original);
        QVERIFY(before);
        DocumentHarness h;
        h.dialogs.chooseFile(path, 1);
        h.file.Open();
        QCOMPARE(h.editor.pageCount(), 4);
        QCOMPARE(h.editor.shownPage(), 1);
        const auto paintCell = [&](int x, int y) {
            h.editor.MouseDown(1, 0, 10 * x + 5, 10 * y + 5);
            h.editor.MouseUp(1, 0, 10 * x + 5, 10 * y + 5);
        };
        paintCell(16, 16);
        h.editor.showPage(h.editor.neighbourPage(1));
        QCOMPARE(h.editor.shownPage(), 2);
        paintCell(24, 24);
        QVERIFY(h.file.Save());
        QVERIFY(h.questions.asked.isEmpty() && h.dialogs.shown.isEmpty());
        QVERIFY(!h.editor.doc().ImageModified);

        const QByteArray savedBytes = fileContents(path);
        const Bytes saved(savedBytes.begin(), savedBytes.end());
        const auto after = storedIconEntries(saved);
        QVERIFY(after && after->size() == 4);
        QVERIFY(after->at(0).data == entries[0].data);
        QVERIFY(after->at(3).data == entries[3].data);
        const auto decoded = decodeIcon(saved);
        QVERIFY(decoded);
        const ColorRef red = h.editor.LeftColor();
        for (int entry : {1, 2}) {
            const QPoint cell = entry == 1 ? QPoint(16, 16) : QPoint(24, 24);
            const Pixels was = before->images[std::size_t(entry)].image.withAlpha();
            const Pixels now = decoded->images[std::size_t(entry)].image.withAlpha();
            QCOMPARE(decoded->images[std::size_t(entry)].bitCount, 32);
            int changed = 0;
            for (int y = 0; y < now.height(); ++y)
                for (int x = 0; x < now.width(); ++x) {
                    if (QPoint(x, y) == cell)
                        QCOMPARE(now.pixel(x, y), toQRgb(red));
                    else if (was.pixel(x, y) != now.pixel(x, y) &&
                             (argbAlpha(was.pixel(x, y)) || argbAlpha(now.pixel(x, y))))
                        ++changed;
                }
            QCOMPARE(changed, 0);
        }
    }

    // Pages added, removed and stored at another depth reach the file; the entries nobody
    // touched stay byte for byte, and icotool lists what the pages say.
    void pageCommandsReachTheFile() {
        const std::vector<StoredIconEntry> entries = {alphaEntry(softDisc(16), 32, false),
                                                      alphaEntry(softDisc(32), 32, false),
                                                      alphaEntry(softDisc(48), 32, false)};
        const QString path = writeScratchFile("commands.ico", assembleIconFile(1, entries));
        DocumentHarness h;
        h.dialogs.chooseFile(path, 1);
        h.file.Open();
        QCOMPARE(h.editor.pageCount(), 3);

        QVERIFY(h.file.addPage(24, false)); // from the 32 page
        QCOMPARE(h.editor.pageCount(), 4);
        QCOMPARE(h.editor.shownPage(), 3);
        QCOMPARE(h.editor.doc().image.size(), QSize(24, 24));
        QVERIFY(h.editor.doc().ImageModified && !h.editor.history().canUndo());
        // The disc brought down: its middle opaque, its corner transparent.
        QVERIFY(h.editor.doc().image.pixel(12, 12) != TransparentKey);
        QCOMPARE(h.editor.doc().image.pixel(0, 0), TransparentKey);
        QVERIFY(!h.file.addPage(0, true));

        h.editor.showPage(0);
        QVERIFY(h.file.removeShownPage()); // the 16
        QCOMPARE(h.editor.pageCount(), 3);
        h.editor.showPage(h.editor.neighbourPage(1));
        h.editor.showPage(h.editor.neighbourPage(1));
        QCOMPARE(h.editor.doc().image.size(), QSize(48, 48));
        QVERIFY(h.file.setShownPageDepth(8, false));
        QVERIFY(h.editor.doc().pages[std::size_t(h.editor.shownPage())].label.contains("8-bit"));
        QVERIFY(h.file.Save());

        const QByteArray savedBytes = fileContents(path);
        const Bytes saved(savedBytes.begin(), savedBytes.end());
        const auto after = storedIconEntries(saved);
        QVERIFY(after && after->size() == 3);
        QVERIFY(after->at(0).data == entries[1].data); // the 32, untouched
        const auto decoded = decodeIcon(saved);
        QVERIFY(decoded);
        QCOMPARE(decoded->images[1].image.size(), Size(48, 48));
        QCOMPARE(decoded->images[1].bitCount, 8);
        QCOMPARE(decoded->images[2].image.size(), Size(24, 24));
        QCOMPARE(decoded->images[2].bitCount, 32);
        if (const QString icotool = QStandardPaths::findExecutable("icotool"); !icotool.isEmpty()) {
            QProcess list;
            list.start(icotool, {"-l", path});
            QVERIFY(list.waitForFinished());
            const QString listed = QString::fromUtf8(list.readAllStandardOutput());
            QVERIFY2(listed.contains("--width=48 --height=48 --bit-depth=8") &&
                         listed.contains("--width=24 --height=24 --bit-depth=32") &&
                         !listed.contains("--width=16"),
                     qPrintable(listed));
        }
    }

    // Save As to the kind it came from writes every entry; to a kind that holds less it asks
    // first, naming what is lost, and Cancel writes nothing.
    void saveAsAsksBeforeLosing() {
        const Bytes original = assembleIconFile(
            1, {alphaEntry(softDisc(16), 32, false), alphaEntry(softDisc(32), 32, false),
                alphaEntry(softDisc(48), 32, false), alphaEntry(softDisc(256), 32, true)});
        const QString path = writeScratchFile("four.ico", original);
        DocumentHarness h;
        h.dialogs.chooseFile(path, 1);
        h.file.Open();
        QVERIFY(h.file.wholeIcon);

        const QString copy = scratchFolder() + "/copy.ico";
        h.dialogs.chooseFile(copy, 3); // the name decides: an icon
        QVERIFY(h.file.SaveAs());
        QVERIFY(h.questions.asked.isEmpty());
        QCOMPARE(fileContents(copy).size(), qsizetype(original.size()));
        QCOMPARE(h.editor.doc().path, copy);

        const QString bitmap = scratchFolder() + "/flat.bmp";
        h.dialogs.chooseFile(bitmap, 1);
        h.dialogs.answer(Answer::Cancel);
        QVERIFY(!h.file.SaveAs());
        QVERIFY(!QFile::exists(bitmap));
        QCOMPARE(h.dialogs.shown.size(), 1);
        QCOMPARE(h.dialogs.shown.first().text,
                 QStringLiteral("This keeps only the 32 x 32 image at 24 bits; the 16, 48 and "
                                "256 images and the transparency will be lost. Save anyway?"));
        QVERIFY(h.file.wholeIcon);

        // On the 48 page a single image cannot be written; on the 32 page, once agreed, the
        // document becomes that image alone.
        h.editor.showPage(h.editor.neighbourPage(1));
        h.dialogs.chooseFile(bitmap, 2);
        QVERIFY(!h.file.SaveAs());
        QVERIFY(!QFile::exists(bitmap));
        h.editor.showPage(h.editor.neighbourPage(-1));
        h.dialogs.chooseFile(bitmap, 2);
        h.dialogs.answer(Answer::OK);
        QVERIFY(h.file.SaveAs());
        QVERIFY(QFile::exists(bitmap));
        QCOMPARE(h.editor.pageCount(), 1);
        QVERIFY(h.editor.doc().pages.empty());
        QVERIFY(!h.editor.history().canUndo());
    }
};

TESSARY_TEST(DocumentWholeIconTest)
#include "tst_document_whole_icon.moc"
