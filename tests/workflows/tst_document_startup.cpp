// The file named at start-up and New, on the editor model: what the document holds, the
// path, the history and the messages, without a window.
#include "editing/ViewGeometry.h"
#include "formats/IconFormat.h"
#include "support/DocumentHarness.h"
#include "support/Fixtures.h"
#include "support/QImageAdapters.h"
#include "support/TestRegistry.h"

#include <QDir>
#include <QtTest>

using namespace tessary;
using namespace tessary::test;

class DocumentStartupTest : public QObject {
    Q_OBJECT
  private slots:
    void pictureOnTheCommandLine_data() {
        QTest::addColumn<QString>("prefix");
        QTest::addColumn<bool>("upperExtension");
        QTest::newRow("plain path") << QString() << false;
        QTest::newRow("/OPEN prefix, proper-cased then resolved") << "/OPEN " << false;
        QTest::newRow("/open prefix") << "/open " << false;
        QTest::newRow("upper-case extension") << QString() << true;
    }
    void pictureOnTheCommandLine() {
        QFETCH(QString, prefix);
        QFETCH(bool, upperExtension);
        QImage picture = solidImage(16, 16, RGB(0, 0, 255));
        // The one red pixel sits in the picture's last corner, so finding it at (15, 15) of the
        // document shows the picture was placed at the top left at its own size. Stretched to 32 x
        // 32, that cell would be blue.
        picture.setPixel(15, 15, qRgb(255, 0, 0));
        const QString path = writeBmp(upperExtension ? "small.BMP" : "small.bmp", picture);
        DocumentHarness h;
        h.file.OpenStartupFile(prefix + path);
        // The path reported has lost the prefix and keeps the letter case of the file as written,
        // for every row.
        QCOMPARE(h.listener.path, path);
        QCOMPARE(h.editor.doc().image.pixel(0, 0), RGB(0, 0, 255));
        QCOMPARE(h.editor.doc().image.pixel(15, 15), RGB(255, 0, 0));
        // Columns 16 to 31 at full height, then the lower left quarter: together the 768 cells of
        // the 32 x 32 document that a 16 x 16 picture does not cover.
        QVERIFY(allPixels(h.editor.doc().image, QRect(16, 0, 16, 32), TransparentKey));
        QVERIFY(allPixels(h.editor.doc().image, QRect(0, 16, 16, 16), TransparentKey));
        // A cell is drawn 10 pixels wide on the surface, so cell (15, 15) spans 150 to 159 and 155
        // falls inside it, clear of the grid lines.
        QCOMPARE(h.editor.view().surface.pixel(155, 155), RGB(255, 0, 0));
        QCOMPARE(h.editor.history().undoCount(), 1);
        QVERIFY(!h.editor.doc().ImageModified);
        QVERIFY(h.editor.tools().PixelPaintMode);
        QVERIFY(h.dialogs.shown.isEmpty());
    }

    void iconOnTheCommandLineShowsItsTransparency() {
        QImage picture = solidImage(32, 32, RGB(0, 128, 0));
        // A transparent cell is held in the document as TransparentKey, so the key must survive
        // the trip through the icon file and come back as the same value.
        picture.setPixel(3, 4, toQRgb(TransparentKey));
        const QString path = writeScratchFile("green.ico", WriteIconFile(picture, 24));
        DocumentHarness h;
        h.file.OpenStartupFile(path);
        QCOMPARE(h.editor.doc().image.pixel(0, 0), RGB(0, 128, 0));
        QCOMPARE(h.editor.doc().image.pixel(3, 4), TransparentKey);
    }

    void largePictureGoesToTheImport_data() {
        QTest::addColumn<QSize>("size");
        QTest::addColumn<bool>("large");
        // One side over 32 is enough: the first two rows test width and height separately, and 32
        // x 32 is the largest size that loads directly.
        QTest::newRow("33 x 10") << QSize(33, 10) << true;
        QTest::newRow("10 x 33") << QSize(10, 33) << true;
        QTest::newRow("32 x 32") << QSize(32, 32) << false;
    }
    void largePictureGoesToTheImport() {
        QFETCH(QSize, size);
        QFETCH(bool, large);
        const QString path =
            writeBmp("picture.bmp", solidImage(size.width(), size.height(), White));
        DocumentHarness h;
        QStringList imported;
        bool busyDuringImport = false;
        h.questions.import = [&](const QString& p, const Pixels&) {
            // Sampled inside the callback, because the pointer's state after OpenStartupFile
            // returns would not tell what it was during the import. overrideCursor() is null when
            // no override is set.
            busyDuringImport = QApplication::overrideCursor() != nullptr;
            imported << p;
            // Unlike the all-white file, this picture is transparent with one black cell, so the
            // checks below can tell the import's result from the file's own pixels.
            QImage chosen = filledImage(QSize(32, 32), TransparentKey);
            chosen.setPixel(1, 1, toQRgb(Black));
            return std::optional<QImage>(chosen);
        };
        h.file.OpenStartupFile(path);
        QCOMPARE(imported.size(), large ? 1 : 0);
        QVERIFY(!busyDuringImport); // the import is used with the normal pointer
        if (large) {
            QCOMPARE(h.fileDialog.fileName, path);
            QCOMPARE(h.editor.doc().image.pixel(1, 1), Black);
            QCOMPARE(h.editor.doc().image.pixel(0, 0), TransparentKey);
        } else {
            QCOMPARE(h.editor.doc().image.pixel(31, 31), White);
        }
        QCOMPARE(h.editor.history().undoCount(), 1);
    }

    void otherExtensionShowsTheFileIcon() {
        const QString path = writeScratchFile("notes.txt", "hello");
        DocumentHarness h;
        h.desktop.icon = QImage(32, 32, QImage::Format_ARGB32);
        // A new QImage has uninitialised pixels, so it is filled before one is set. Alpha 0 must
        // then arrive as TransparentKey at (3, 3), and the opaque red unchanged at (2, 2).
        h.desktop.icon.fill(Qt::transparent);
        h.desktop.icon.setPixel(2, 2, qRgba(255, 0, 0, 255));
        h.file.OpenStartupFile(path);
        QCOMPARE(h.desktop.iconRequests, QStringList{path});
        QCOMPARE(h.editor.doc().image.pixel(2, 2), RGB(255, 0, 0));
        QCOMPARE(h.editor.doc().image.pixel(3, 3), TransparentKey);
        QCOMPARE(h.listener.path, path);
        // The icon is the history's one snapshot, as after any other start-up file.
        QCOMPARE(h.editor.history().undoCount(), 1);
        // The count includes the snapshot of the loaded state itself, so one snapshot leaves
        // nothing to go back to.
        QVERIFY(!h.listener.canUndo);
    }

    void badCommandLineFileStartsEmpty_data() {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("message");
        const QString folder = scratchFolder();
        QTest::newRow("missing picture") << folder + "/none.bmp"
                                         << "Error # 53 - File not found";
        QTest::newRow("missing other file") << folder + "/none.exe"
                                            << "Error # 53 - File not found";
        QTest::newRow("empty file") << writeScratchFile("empty.jpg", QByteArray()) << "Error # 481";
        QTest::newRow("not a picture")
            << writeScratchFile("text.gif", "GIF? no, words") << "Error # 481";
        // A folder with an icon's extension exists but cannot be read as a file, hence error 75
        // and not 53. mkpath also succeeds when the folder is already there.
        QDir().mkpath(folder + "/folder.ico");
        QTest::newRow("folder") << folder + "/folder.ico"
                                << "Error # 75";
    }
    void badCommandLineFileStartsEmpty() {
        QFETCH(QString, path);
        QFETCH(QString, message);
        DocumentHarness h;
        h.file.OpenStartupFile(path);
        QCOMPARE(h.dialogs.shown.size(), 1);
        // Only the start is compared, so a row may give just the error number and leave the rest
        // of the text open.
        QVERIFY2(h.dialogs.shown.last().text.startsWith(message),
                 qPrintable(h.dialogs.shown.last().text));
        QCOMPARE(h.dialogs.shown.last().title, QStringLiteral("Tessary"));
        QVERIFY(!h.dialogs.shown.last().busy);
        // A failed load must leave a blank, untitled document, with nothing of the file in it.
        QVERIFY(allPixels(h.editor.doc().image, QRect(0, 0, 32, 32), TransparentKey));
        QCOMPARE(h.listener.path, QStringLiteral("Untitled"));
        QVERIFY(h.editor.tools().PixelPaintMode);
    }

    void newAnsweredNoStartsOverOnTheStandardGrid() {
        DocumentHarness h;
        h.editor.mutableImage().setPixel(4, 4, Black);
        h.editor.markModified();
        // The light grid is set up through the surface's corner pixel followed by a rebuild. The
        // White frame colour confirms it took effect before New runs, so Black at the end proves a
        // change.
        h.editor.mutableView().surface.setPixel(0, 0, LightGrid);
        h.editor.rebuildExpandedView();
        QCOMPARE(h.editor.frameColour(), White);
        h.questions.onReplacing = SaveChoice::DontSave;
        h.file.New();
        // Comparing the whole list also proves that the question came once and that no other was
        // asked.
        QCOMPARE(h.questions.asked, QStringList{"saveBeforeReplacing"});
        QCOMPARE(h.editor.doc().image.pixel(4, 4), TransparentKey);
        QVERIFY(!h.editor.doc().ImageModified);
        // New also brings back the standard grid.
        QCOMPARE(h.editor.view().surface.pixel(0, 100), StandardGrid);
        QCOMPARE(h.editor.frameColour(), Black);
        QVERIFY(h.dialogs.unexpected.isEmpty() && h.dialogs.allUsed());
    }
};

TESSARY_TEST(DocumentStartupTest)
#include "tst_document_startup.moc"
