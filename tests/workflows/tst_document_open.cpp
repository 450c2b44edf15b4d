// Open on the editor model: the file dialog, the picture placed at the top left or
// handed to the import, and the state the document is left in.
#include "formats/IconFormat.h"
#include "platform/Settings.h"
#include "support/DocumentHarness.h"
#include "support/Fixtures.h"
#include "support/QImageAdapters.h"
#include "support/TestRegistry.h"

#include <QBuffer>
#include <QRadioButton>
#include <QRegularExpression>
#include <QtTest>

using namespace tessary;
using namespace tessary::test;

namespace {

// Runs Open, and Extract Icon for its file types, against a harness whose dialogs and questions
// are scripted in advance. A test queues the answer to the file dialog, calls the command, then
// compares the image, path, history, tool and stored settings with what that answer should give.
// The answer has to be queued first, because the command takes it while it runs. Pictures up to 32
// x 32 go straight into the image, while larger ones pass through the import question, which tests
// replace with a lambda.
const QString OpenFilter =
    "Icons (*.ico;*.cur)|*.ico;*.cur|Images (*.bmp;*.jpg;*.gif;*.wmf;*.png;*.jpeg)|"
    "*.bmp;*.jpg;*.gif;*.wmf;*.png;*.jpeg|All Files (*)|*";

// Writes a one-colour icon with a transparent pixel at (1, 1) and returns its path, so a test can
// check that transparency survives opening at either size.
QString iconFile(const QString& name, int size, ColorRef colour) {
    QImage picture = solidImage(size, size, colour);
    picture.setPixel(1, 1, toQRgb(TransparentKey));
    QByteArray bytes = WriteIconFile(solidImage(32, 32, colour), 24);
    if (size == 32)
        bytes = WriteIconFile(picture, 24);
    else {
        // A 16 x 16 icon: our writer makes 32 x 32 only; Qt writes the small one.
        QBuffer buffer(&bytes);
        // Emptied first so that nothing of the 32 x 32 icon above stays behind the bytes Qt
        // writes.
        bytes.clear();
        buffer.open(QIODevice::WriteOnly);
        QImage argb = picture.convertToFormat(QImage::Format_ARGB32);
        // Qt's ICO writer takes transparency from alpha, so the pixel holding the key colour needs
        // alpha 0; otherwise it would be saved as an ordinary opaque colour.
        argb.setPixel(1, 1, qRgba(0, 0, 0, 0));
        argb.save(&buffer, "ICO");
    }
    return writeScratchFile(name, bytes);
}

// The entries of a file dialog's filter ("Name (...)|patterns|...") that show a file name,
// by their names, matched as the file dialog does: wildcards, any case.
QStringList entriesShowing(const QString& filter, const QString& name) {
    // Names land at even indexes and their patterns at the odd index after: "Icons
    // (*.ico;*.cur)|*.ico;*.cur" gives parts[0] as the name and parts[1] as its patterns.
    const QStringList parts = filter.split('|');
    QStringList showing;
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2)
        for (const QString& pattern : parts[i + 1].split(';')) {
            // The converted expression is anchored at both ends and its dot is literal, so "*.wmf"
            // matches "a.wmf" but not "notawmf".
            const QRegularExpression wildcard(
                QRegularExpression::wildcardToRegularExpression(pattern),
                QRegularExpression::CaseInsensitiveOption);
            if (wildcard.match(name).hasMatch()) {
                // Keeps the text before the first " (", so "Images (*.bmp;...)" becomes "Images".
                // The break lists an entry once even if several of its patterns match.
                showing << parts[i].section(" (", 0, 0);
                break;
            }
        }
    return showing;
}

} // namespace

// Each data row builds its own harness, so no document state passes between rows; the dialog
// settings are stored outside it.
class DocumentOpenTest : public QObject {
    Q_OBJECT
  private slots:
    // Qt Test calls this before each test row. Blank values count as no setting, which
    // settingsNeedBothKeys relies on at its start.
    void init() {
        for (const char* key : {"cdOpenDirSetting", "cdOpenIndexSetting"})
            WriteDialogSetting(key, QString());
    }

    // Which entries of Open's and Extract Icon's file types show which files: every kind
    // the loader reads by its extension, the programs that hold icons, and any file under
    // "All Files" (an Xcursor file has no extension).
    void fileTypesShowTheKindsRead_data() {
        QTest::addColumn<bool>("extract");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QStringList>("entries");
        // The lists follow the order of the entries in the filter, since the comparison is
        // ordered: extraction puts "All Files" first, Open puts it last.
        const QStringList icons{"Icons", "All Files"}, images{"Images", "All Files"},
            programs{"All Files", "Programs and icon libraries"}, any{"All Files"};
        for (const char* name : {"a.ico", "B.CUR"})
            QTest::addRow("open %s", name) << false << name << icons;
        for (const char* name : {"a.bmp", "a.png", "a.jpg", "a.JPEG", "a.gif", "a.wmf"})
            QTest::addRow("open %s", name) << false << name << images;
        for (const char* name : {"left_ptr", "notawmf", "spin.ani", "notes.txt"})
            QTest::addRow("open %s", name) << false << name << any;
        for (const char* name : {"a.exe", "a.dll", "a.ocx", "a.icl", "a.SCR", "a.cpl"})
            QTest::addRow("extract %s", name) << true << name << programs;
        for (const char* name : {"a.ico", "readme"})
            QTest::addRow("extract %s", name) << true << name << any;
    }
    void fileTypesShowTheKindsRead() {
        QFETCH(bool, extract);
        QFETCH(QString, name);
        QFETCH(QStringList, entries);
        DocumentHarness h;
        // Cancelling ends the command at its dialog, so the named files need not exist; the dialog
        // shown is still recorded with its filter.
        h.dialogs.cancelFile();
        if (extract)
            h.file.ExtractIcon();
        else
            h.file.Open();
        QCOMPARE(h.dialogs.fileDialogs.size(), 1);
        QCOMPARE(entriesShowing(h.dialogs.fileDialogs.last().filter, name), entries);
    }

    // Qt Test runs this once before the first row, so all the files exist together and need
    // different names.
    void smallPicturesOpenAtTheTopLeft_data() {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QSize>("size");
        QTest::addColumn<bool>("transparentPixel");
        QTest::newRow("32 x 32 icon")
            << iconFile("big.ico", 32, RGB(0, 0, 255)) << QSize(32, 32) << true;
        QTest::newRow("16 x 16 icon")
            << iconFile("small.ico", 16, RGB(0, 0, 255)) << QSize(16, 16) << true;
        QTest::newRow("20 x 10 bitmap")
            << writeScratchFile("wide.bmp", encodeBmp(solidImage(20, 10, RGB(0, 0, 255))))
            << QSize(20, 10) << false;
        QTest::newRow("png") << [] {
            QByteArray bytes;
            QBuffer b(&bytes);
            b.open(QIODevice::WriteOnly);
            solidImage(5, 7, RGB(0, 0, 255)).save(&b, "PNG");
            return writeScratchFile("seven.png", bytes);
        }() << QSize(5, 7) << false;
    }
    void smallPicturesOpenAtTheTopLeft() {
        QFETCH(QString, path);
        QFETCH(QSize, size);
        QFETCH(bool, transparentPixel);
        DocumentHarness h;
        // The edit makes the command ask about saving. It also lies outside the smaller pictures,
        // so a leftover black pixel would show there.
        h.editor.mutableImage().setPixel(31, 31, Black);
        h.editor.markModified();
        h.editor.chooseTool(ToolButton::Line);
        // Type 2 is chosen even for the icons, so the stored index checked below comes from the
        // dialog and not from the file's kind.
        h.dialogs.chooseFile(path, 2);
        h.file.Open();
        QCOMPARE(h.questions.asked, QStringList{"saveBeforeReplacing"}); // answered no
        QVERIFY(h.dialogs.unexpected.isEmpty());
        const CommonDialog& shown = h.dialogs.fileDialogs.last();
        QCOMPARE(shown.filter, OpenFilter);
        QVERIFY(shown.fileName.isEmpty() && shown.fileMustExist);
        for (int y = 0; y < 32; ++y)
            for (int x = 0; x < 32; ++x) {
                // Anything beyond the picture must be transparent: for the 20 x 10 bitmap, (19, 9)
                // is blue and (20, 9) is the key colour.
                const bool inside = x < size.width() && y < size.height();
                const bool key = !inside || (transparentPixel && x == 1 && y == 1);
                QCOMPARE(h.editor.doc().image.pixel(x, y), key ? TransparentKey : RGB(0, 0, 255));
            }
        QCOMPARE(h.editor.doc().path, path);
        QCOMPARE(h.listener.path, path);
        // The one snapshot is the opened picture itself, so there is nothing to go back to and
        // undo is off.
        QCOMPARE(h.editor.history().undoCount(), 1);
        QVERIFY(!h.listener.canUndo);
        QVERIFY(h.editor.tools().PixelPaintMode && !h.editor.tools().LineMode);
        QVERIFY(!h.editor.doc().ImageModified);
        QCOMPARE(ReadDialogSetting("cdOpenDirSetting"), folderOf(path));
        QCOMPARE(ReadDialogSetting("cdOpenIndexSetting"), QStringLiteral("2"));
        QCOMPARE(h.fileDialog.fileName, path);
    }

    // One pixel too many in either direction is enough; exactly 32 x 32 is covered by the test
    // above.
    void largePicturesGoToTheImportWindow_data() {
        QTest::addColumn<QSize>("size");
        QTest::newRow("33 x 32") << QSize(33, 32);
        QTest::newRow("32 x 33") << QSize(32, 33);
    }
    void largePicturesGoToTheImportWindow() {
        QFETCH(QSize, size);
        const QString path = writeScratchFile(
            "large.bmp", encodeBmp(solidImage(size.width(), size.height(), White)));
        DocumentHarness h;
        QStringList imported;
        QSize seen;
        // Returning an empty optional stands for closing the import without choosing an area; the
        // lambda only notes what it was given.
        h.questions.import = [&](const QString& p, const Pixels& picture) {
            imported << p;
            seen = picture.size();
            return std::optional<QImage>();
        };
        h.dialogs.chooseFile(path, 2);
        h.file.Open();
        QCOMPARE(imported, QStringList{path});
        QCOMPARE(seen, size);
        QCOMPARE(h.editor.history().undoCount(), 1);
    }

    void importedAreaBecomesTheImage() {
        const QString path =
            writeScratchFile("photo.bmp", encodeBmp(solidImage(64, 40, RGB(255, 0, 0))));
        DocumentHarness h;
        h.editor.mutableImage().setPixel(3, 3, Black);
        h.dialogs.chooseFile(path, 2);
        QSize seen;
        h.questions.import = [&](const QString& p, const Pixels& picture) {
            // The size is kept only when the path is right, so the single comparison with 64 x 40
            // below checks both.
            seen = p == path ? QSize(picture.size()) : QSize();
            // What Import gives: the preview, its transparent-colour parts see-through.
            QImage chosen = solidImage(32, 32, RGB(0, 0, 255));
            // A pixel in the key colour must still be transparent once the chosen area has become
            // the document.
            chosen.setPixel(4, 4, toQRgb(TransparentKey));
            return std::optional<QImage>(chosen);
        };
        h.file.Open();
        QCOMPARE(seen, QSize(64, 40));
        QCOMPARE(h.editor.doc().image.pixel(0, 0), RGB(0, 0, 255));
        QCOMPARE(h.editor.doc().image.pixel(31, 31), RGB(0, 0, 255));
        QCOMPARE(h.editor.doc().image.pixel(4, 4), TransparentKey);
        QCOMPARE(h.editor.doc().path, path);
        QCOMPARE(h.listener.path, path);
        QCOMPARE(h.editor.history().undoCount(), 1);
        QVERIFY(!h.editor.doc().ImageModified);
    }

    // Closed without an import: the image, its path and its history stay as they were.
    void importClosedWithoutAnAreaKeepsTheImage() {
        const QString path =
            writeScratchFile("photo.bmp", encodeBmp(solidImage(40, 40, RGB(255, 0, 0))));
        DocumentHarness h;
        const QString pathBefore = h.editor.doc().path;
        h.editor.mutableImage().setPixel(3, 3, Black);
        // The snapshot is recorded without marking the document modified, so the import is the
        // only question asked.
        h.editor.RecordUndoState();
        const int undo = h.editor.history().undoCount();
        h.dialogs.chooseFile(path, 2);
        h.file.Open();
        QCOMPARE(h.questions.asked, QStringList{"importLargePicture"});
        QCOMPARE(h.editor.doc().image.pixel(3, 3), Black);
        QCOMPARE(h.editor.doc().path, pathBefore);
        QCOMPARE(h.editor.history().undoCount(), undo);
    }

    void rejectedFileLeavesAnEmptyImage() {
        // The bytes begin like a JPEG but hold no picture, so the file is readable and decoding
        // fails. The length of 10 counts the string's closing zero byte.
        const QString path =
            writeScratchFile("broken.jpg", QByteArray("\xFF\xD8\xFF\xE0 junk", 10));
        DocumentHarness h;
        h.editor.mutableImage().setPixel(3, 3, Black);
        h.editor.RecordUndoState();
        h.editor.markModified();
        h.dialogs.chooseFile(path, 2);
        h.file.Open();
        QVERIFY(h.editor.doc().ImageModified); // unchanged by the failure
        QVERIFY(h.dialogs.shown.last().text.startsWith("Error # 481 - "));
        QVERIFY(!h.dialogs.shown.last().busy);
        QCOMPARE(h.dialogs.shown.last().title, QStringLiteral("Tessary"));
        // The old drawing is gone although nothing was opened. The history is empty too, unlike
        // the single snapshot after a successful open.
        QCOMPARE(h.editor.doc().image.pixel(3, 3), TransparentKey);
        QCOMPARE(h.editor.doc().path, QStringLiteral("Untitled"));
        QCOMPARE(h.editor.history().undoCount(), 0);
    }

    void settingsNeedBothKeys() {
        DocumentHarness h;
        // With only the folder stored, the dialog falls back to no folder and type 1. Once the
        // index is stored as well, both are used; the cancelled dialog in between leaves the
        // settings alone.
        WriteDialogSetting("cdOpenDirSetting", "/somewhere/");
        h.dialogs.cancelFile();
        h.file.Open();
        QCOMPARE(h.dialogs.fileDialogs.last().initDir, QString());
        QCOMPARE(h.dialogs.fileDialogs.last().filterIndex, 1);
        WriteDialogSetting("cdOpenIndexSetting", "2");
        h.dialogs.cancelFile();
        h.file.Open();
        QCOMPARE(h.dialogs.fileDialogs.last().initDir, QStringLiteral("/somewhere/"));
        QCOMPARE(h.dialogs.fileDialogs.last().filterIndex, 2);
    }
};

// The .moc include below has to follow the class, because a Q_OBJECT class defined in a .cpp file
// needs its generated code in the same file.
TESSARY_TEST(DocumentOpenTest)
#include "tst_document_open.moc"
