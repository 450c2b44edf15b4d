// Open through the real main window, and the large-picture import it leads to.
#include "extras/MDIForm1.h"
#include "formats/IconFormat.h"
#include "platform/Settings.h"
#include "support/Fixtures.h"
#include "support/FormHarness.h"
#include "support/TestRegistry.h"
#include "tests/support/QImageAdapters.h"

#include <QBuffer>
#include <QRadioButton>
#include <QtTest>

using namespace tessary;
using namespace tessary::test;

namespace {

// Compared character for character with the filter the dialog receives, so a change to the
// wording, the order or a pattern on either side breaks the test.
const QString OpenFilter = "Icons (*.ico;*.cur)|*.ico;*.cur|Images (*.bmp;*.jpg;*gif;*wmf)|"
                           "*.bmp;*.jpg;*.gif;*wmf|All Files (*)|*";

// Returns the path of a scratch icon in one colour with a single transparent pixel at (1, 1). Size
// 32 goes through WriteIconFile, which takes TransparentKey pixels as transparent; other sizes go
// through Qt.
QString iconFile(const QString& name, int size, ColorRef colour) {
    QImage picture = solidImage(size, size, colour);
    picture.setPixel(1, 1, toQRgb(TransparentKey));
    QByteArray bytes = WriteIconFile(solidImage(32, 32, colour), 24);
    if (size == 32)
        bytes = WriteIconFile(picture, 24);
    else {
        // A 16 x 16 icon: our writer makes 32 x 32 only; Qt writes the small one.
        QBuffer buffer(&bytes);
        // The array still holds the 32 x 32 icon encoded above. Without this its tail could remain
        // behind the new file's bytes.
        bytes.clear();
        buffer.open(QIODevice::WriteOnly);
        QImage argb = picture.convertToFormat(QImage::Format_ARGB32);
        // Qt's ICO writer knows nothing of the key colour, so here the pixel needs a real alpha of
        // 0.
        argb.setPixel(1, 1, qRgba(0, 0, 0, 0));
        argb.save(&buffer, "ICO");
    }
    return writeScratchFile(name, bytes);
}

} // namespace

// Each test builds its own FormHarness and scripts the dialogs in advance: answers and file
// choices are queued before Open runs, and what was shown is read afterwards.
class OpenTest : public QObject {
    Q_OBJECT
  private slots:
    // Qt runs this before each test and each data row. Blank settings keep the folder and filter
    // index saved by one Open from reaching the next, and settingsNeedBothKeys relies on starting
    // with both blank.
    void init() {
        for (const char* key : {"cdOpenDirSetting", "cdOpenIndexSetting"})
            WriteDialogSetting(key, QString());
    }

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
        FormHarness h;
        Form1& f = h.start();
        // This pixel lies outside the smaller pictures, so finding the key colour there afterwards
        // proves that the old drawing was cleared and not just painted over.
        f.editor.doc.image.setPixel(31, 31, Black);
        f.editor.doc.ImageModified = true;
        // Leaves pixel painting for line mode, so that the mode check below can only pass if
        // opening switches back.
        f.cmdLine->click();
        h.dialogs.answer(Answer::No); // do not save the drawing
        h.dialogs.chooseFile(path, 2);
        f.mnuOpen->trigger();
        QVERIFY(h.dialogs.unexpected.isEmpty());
        const CommonDialog& shown = h.dialogs.fileDialogs.last();
        QCOMPARE(shown.filter, OpenFilter);
        QVERIFY(shown.fileName.isEmpty() && shown.fileMustExist);
        for (int y = 0; y < 32; ++y)
            for (int x = 0; x < 32; ++x) {
                // With the 20 x 10 bitmap, (19, 9) must be blue, while (20, 9) and (0, 10) lie
                // outside it and must hold the key colour. In the icons (1, 1) is the key colour
                // too.
                const bool inside = x < size.width() && y < size.height();
                const bool key = !inside || (transparentPixel && x == 1 && y == 1);
                QCOMPARE(f.editor.doc.image.pixel(x, y), key ? TransparentKey : RGB(0, 0, 255));
            }
        QCOMPARE(f.lblPath->text(), path);
        // The one recorded state is the opened picture itself. There is nothing earlier to go back
        // to, so the undo button stays hidden.
        QCOMPARE(f.editor.history.undoCount(), 1);
        QVERIFY(f.cmdUndo->isHidden());
        QVERIFY(f.editor.tools.PixelPaintMode && !f.editor.tools.LineMode);
        QVERIFY(!f.editor.doc.ImageModified);
        QCOMPARE(ReadDialogSetting("cdOpenDirSetting"), folderOf(path));
        QCOMPARE(ReadDialogSetting("cdOpenIndexSetting"), QStringLiteral("2"));
        QCOMPARE(f.ComDia.fileName, path);
    }

    // Each size exceeds 32 in one direction by a single pixel, so the width and height limits are
    // tested separately.
    void largePicturesGoToTheImportWindow_data() {
        QTest::addColumn<QSize>("size");
        QTest::newRow("33 x 32") << QSize(33, 32);
        QTest::newRow("32 x 33") << QSize(32, 33);
    }
    void largePicturesGoToTheImportWindow() {
        QFETCH(QSize, size);
        const QString path = writeScratchFile(
            "large.bmp", encodeBmp(solidImage(size.width(), size.height(), White)));
        FormHarness h;
        // The form is built step by step here so that the import handler is in place before Load
        // and Open run. The handler only notes the path, and no import window is needed.
        h.form = std::make_unique<Form1>(h.dialogs, h.desktop);
        QStringList imported;
        h.form->setLargeImportHandler([&](const QString& p) { imported << p; });
        h.form->Load(QString());
        h.dialogs.chooseFile(path, 2);
        h.form->Open();
        QCOMPARE(imported, QStringList{path});
        QCOMPARE(h.form->editor.history.undoCount(), 1);
    }

    void importWindowBringsInTheDraggedArea() {
        // 64 x 40: left half red, right half blue.
        QImage picture = solidImage(64, 40, RGB(255, 0, 0));
        for (int y = 0; y < 40; ++y)
            for (int x = 32; x < 64; ++x)
                picture.setPixel(x, y, qRgb(0, 0, 255));
        const QString path = writeScratchFile("photo.bmp", encodeBmp(picture));
        FormHarness h;
        Form1& f = h.start();
        h.dialogs.chooseFile(path, 2);
        bool sawWindow = false;
        // The function holds a pointer to itself so that it can schedule another try. Clearing it
        // after the click breaks that cycle, which would otherwise keep it alive for good.
        auto poll = std::make_shared<std::function<void()>>();
        *poll = [&, poll] {
            MDIForm1* w = MDIForm1::current();
            if (!w || !w->isVisible()) {
                QTimer::singleShot(5, *poll);
                return;
            }
            // Columns 40 to 59 lie wholly past the colour seam at 32, so any red in the result
            // means that the wrong area was taken.
            sawWindow = true;
            // The area: 20 x 10 pixels of the blue half, Fill.
            drag(w->picInner, {40, 5}, {60, 15});
            w->OptFill->setChecked(true);
            QTest::mouseClick(w->Command1, Qt::LeftButton);
            *poll = nullptr;
        };
        // Must be scheduled before Open, which returns only after the import is over. The polling
        // runs from the event loop in the meantime.
        QTimer::singleShot(0, *poll);
        f.Open();
        QVERIFY(sawWindow);
        QVERIFY(!f.ImportFinished);
        // Fill stretches the 20 x 10 area over the whole 32 x 32 image, so both opposite corners
        // must be blue.
        QCOMPARE(f.editor.doc.image.pixel(0, 0), RGB(0, 0, 255));
        QCOMPARE(f.editor.doc.image.pixel(31, 31), RGB(0, 0, 255));
        QCOMPARE(f.lblPath->text(), path);
        QCOMPARE(f.editor.history.undoCount(), 1);
        QVERIFY(!f.editor.doc.ImageModified);
    }

    // A failed load still costs the old drawing: the image is cleared, the path reads Untitled and
    // the history is empty. Only the modified flag keeps its value.
    void rejectedFileLeavesAnEmptyImage() {
        const QString path =
            writeScratchFile("broken.jpg", QByteArray("\xFF\xD8\xFF\xE0 junk", 10));
        FormHarness h;
        Form1& f = h.start();
        f.editor.doc.image.setPixel(3, 3, Black);
        // Gives the history something to lose, so that the count of 0 at the end means something.
        f.editor.RecordUndoState();
        f.editor.doc.ImageModified = true;
        h.dialogs.answer(Answer::No); // do not save first
        h.dialogs.chooseFile(path, 2);
        f.Open();
        QVERIFY(f.editor.doc.ImageModified); // unchanged by the failure
        QVERIFY(h.dialogs.shown.last().text.startsWith("Error # 481 - "));
        QVERIFY(!h.dialogs.shown.last().busy);
        QCOMPARE(h.dialogs.shown.last().title, QStringLiteral("Tessary"));
        QCOMPARE(f.editor.doc.image.pixel(3, 3), TransparentKey);
        QCOMPARE(f.lblPath->text(), QStringLiteral("Untitled"));
        QCOMPARE(f.editor.history.undoCount(), 0);
    }

    // Cancelling is not without effect: the drawing survives, but its undo history is dropped and
    // the rectangle mode is switched off without pixel painting taking over.
    void cancelEmptiesTheHistoryOnly() {
        FormHarness h;
        Form1& f = h.start();
        f.editor.doc.image.setPixel(3, 3, Black);
        f.editor.RecordUndoState();
        f.cmdRect->click();
        h.dialogs.cancelFile();
        f.Open();
        QCOMPARE(f.editor.doc.image.pixel(3, 3), Black);
        QCOMPARE(f.editor.history.undoCount(), 0);
        QVERIFY(!f.editor.tools.RectMode && !f.editor.tools.PixelPaintMode);
        QCOMPARE(f.shSel->pos(), QPoint(28, 139)); // the highlight stays
        QVERIFY(ReadDialogSetting("cdOpenDirSetting").isEmpty());
        QCOMPARE(h.dialogs.shown.size(), 1);
    }

    // A folder saved without a filter index is ignored, and the dialog gets an empty folder and
    // index 1. Once both are present, both are used. Cancelling each time keeps Open from saving
    // settings of its own in between.
    void settingsNeedBothKeys() {
        FormHarness h;
        Form1& f = h.start();
        WriteDialogSetting("cdOpenDirSetting", "/somewhere/");
        h.dialogs.cancelFile();
        f.Open();
        QCOMPARE(h.dialogs.fileDialogs.last().initDir, QString());
        QCOMPARE(h.dialogs.fileDialogs.last().filterIndex, 1);
        WriteDialogSetting("cdOpenIndexSetting", "2");
        h.dialogs.cancelFile();
        f.Open();
        QCOMPARE(h.dialogs.fileDialogs.last().initDir, QStringLiteral("/somewhere/"));
        QCOMPARE(h.dialogs.fileDialogs.last().filterIndex, 2);
    }
};

TESSARY_TEST(OpenTest)
#include "tst_open.moc"
