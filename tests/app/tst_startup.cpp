// Start-up, New and closing through the real main window.
#include "editing/ViewGeometry.h"
#include "formats/IconFormat.h"
#include "platform/Settings.h"
#include "platform/UserPaths.h"
#include "support/Fixtures.h"
#include "support/FormHarness.h"
#include "support/TestRegistry.h"
#include "tests/support/QImageAdapters.h"

#include <QFile>
#include <QMenu>
#include <QtTest>

using namespace tessary;
using namespace tessary::test;

namespace {

// The returned path is what the tests hand to the form as its command line.
QString writeBmp(const QString& name, const QImage& image) {
    return writeScratchFile(name, encodeBmp(image));
}

// QRect's right() and bottom() are the last column and row inside the rectangle, so the loops use
// <=. QRect(0, 0, 32, 32) checks 0 to 31 both ways. An empty rectangle has nothing to compare and
// gives true.
bool allPixels(const Surface& s, QRect r, ColorRef c) {
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x)
            if (s.pixel(x, y) != c) return false;
    return true;
}

} // namespace

// A slot ending in _data fills the table for the test of the same name, which then runs once per
// row. Tests build their own FormHarness, so recorded dialogs and the form start fresh. The notice
// shown at start-up is the first entry in dialogs.shown, so a count of 1 means that nothing else
// was asked or reported.
class StartupTest : public QObject {
    Q_OBJECT
  private slots:
    void emptyStartShowsGridAndKeyImage() {
        FormHarness h;
        Form1& f = h.start();
        QCOMPARE(f.windowTitle(), QStringLiteral("Tessary Version 1.1"));
        QCOMPARE(h.dialogs.shown.first().text, QStringLiteral("软件由Quillmere赞助支持"));
        QCOMPARE(h.dialogs.shown.first().title, QStringLiteral("软件支持"));
        QCOMPARE(h.dialogs.shown.first().buttons, Buttons::OK);
        QVERIFY(h.desktop.openedUrls.isEmpty()); // the support page setting is empty

        QVERIFY(allPixels(f.editor.doc.image, QRect(0, 0, 32, 32), TransparentKey));
        const Surface& view = f.editor.view.surface;
        // The view draws 32 cells at 10 pixels per cell, so grid lines lie at 0, 10, up to 320.
        // The fixed coordinate 5 is inside a cell, so a hit there can come only from the line
        // crossing it.
        for (int i = 0; i <= 320; i += 10) {
            QCOMPARE(view.pixel(i, 5), StandardGrid);
            QCOMPARE(view.pixel(5, i), StandardGrid);
        }
        QVERIFY(allPixels(view, QRect(1, 1, 9, 9), TransparentKey));
        // The last cell lies between the lines at 310 and 320, which leaves 311 to 319 for its 9 x
        // 9 inside.
        QVERIFY(allPixels(view, QRect(311, 311, 9, 9), TransparentKey));
        QCOMPARE(f.editor.frameColour, Black);

        // The single entry is the snapshot of the starting image. There is nothing before it to go
        // back to, hence the hidden buttons.
        QCOMPARE(f.editor.history.undoCount(), 1);
        QVERIFY(f.cmdUndo->isHidden() && f.cmdRedo->isHidden());
        QVERIFY(f.editor.tools.PixelPaintMode);
        QVERIFY(!f.editor.tools.EraserMode && !f.editor.tools.LineMode &&
                !f.editor.tools.RegionMode);
        QCOMPARE(f.shSel->pos(), QPoint(1, 58));
        QCOMPARE(f.lblPath->text(), QStringLiteral("Untitled"));
        QVERIFY(!f.editor.doc.ImageModified);
        QVERIFY(h.dialogs.unexpected.isEmpty());
    }

    void supportPageIsASetting() {
        // The setting has to be written before the form starts, because start-up itself opens the
        // page.
        WriteSetting(AppName, SupportSection, SupportPageSetting, "https://example.org/help");
        FormHarness h;
        Form1& f = h.start();
        f.mnuAbout->trigger();
        QTest::mouseClick(f.Label6, Qt::LeftButton);
        QTest::mouseClick(f.Label6, Qt::RightButton); // only a left click opens it
        // Cleared before the comparison: a failing QCOMPARE leaves the function at once, and the
        // address would stay set for tests that expect it to be empty.
        WriteSetting(AppName, SupportSection, SupportPageSetting, QString());
        // Three openings are expected: one from start-up, one from the About entry and one from
        // the left click.
        QCOMPARE(h.desktop.openedUrls,
                 QStringList({"https://example.org/help", "https://example.org/help",
                              "https://example.org/help"}));
    }

    void displayChecksEndTheProgram_data() {
        QTest::addColumn<QSize>("screen");
        QTest::addColumn<int>("depth");
        QTest::addColumn<QString>("text");
        const QString resolution = "Tessary requires a screen resolution of at least 640 x 480 "
                                   "pixels.\n\nPlease adjust your screen resolution and try again.";
        const QString colour = "Tessary requires at least high color mode.\n\nPlease adjust your "
                               "color mode and try again.";
        // The rows sit right at the limits: 639 and 479 miss by one pixel with the other side
        // sufficient, and the 8-bit row has the smallest accepted screen, so the colour depth
        // alone can fail it. An empty text marks the row that must start.
        QTest::newRow("too narrow") << QSize(639, 480) << 24 << resolution;
        QTest::newRow("too low") << QSize(640, 479) << 24 << resolution;
        QTest::newRow("256 colours") << QSize(640, 480) << 8 << colour;
        QTest::newRow("just enough") << QSize(640, 480) << 16 << QString();
    }
    void displayChecksEndTheProgram() {
        QFETCH(QSize, screen);
        QFETCH(int, depth);
        QFETCH(QString, text);
        FormHarness h;
        h.desktop.screen = screen;
        h.desktop.depth = depth;
        // The form is made by hand here so that the result of Load can be checked. The screen
        // values are set beforehand.
        h.form = std::make_unique<Form1>(h.dialogs, h.desktop);
        const bool started = h.form->Load(QString());
        QCOMPARE(started, text.isEmpty());
        if (!text.isEmpty()) {
            // The start-up notice comes first and the error second, so last() is the error.
            QCOMPARE(h.dialogs.shown.size(), 2);
            QCOMPARE(h.dialogs.shown.last().text, text);
            QCOMPARE(h.dialogs.shown.last().title, QStringLiteral("Tessary - Error"));
            QCOMPARE(h.dialogs.shown.last().icon, MsgIcon::Critical);
        }
    }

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
        // One red pixel in the bottom right corner of a blue picture gives away a flip, a shift or
        // swapped colour channels, which a plain picture would hide.
        QImage picture = solidImage(16, 16, RGB(0, 0, 255));
        picture.setPixel(15, 15, qRgb(255, 0, 0));
        const QString path = writeBmp(upperExtension ? "small.BMP" : "small.bmp", picture);
        FormHarness h;
        Form1& f = h.start(prefix + path);
        // The label must show the bare path: the prefix is gone and the letter case is that of the
        // file as written.
        QCOMPARE(f.lblPath->text(), path);
        QCOMPARE(f.editor.doc.image.pixel(0, 0), RGB(0, 0, 255));
        QCOMPARE(f.editor.doc.image.pixel(15, 15), RGB(255, 0, 0));
        // This right half and the lower left quarter below together cover everything outside the
        // 16 x 16 picture, which is placed at the top left and not stretched.
        QVERIFY(allPixels(f.editor.doc.image, QRect(16, 0, 16, 32), TransparentKey));
        QVERIFY(allPixels(f.editor.doc.image, QRect(0, 16, 16, 16), TransparentKey));
        // Image pixel 15 is drawn from 150 in the view, so 155 falls inside its cell: 15 * 10 + 5.
        QCOMPARE(f.editor.view.surface.pixel(155, 155), RGB(255, 0, 0));
        QCOMPARE(f.editor.history.undoCount(), 1);
        QVERIFY(!f.editor.doc.ImageModified);
        QVERIFY(f.editor.tools.PixelPaintMode);
        QCOMPARE(h.dialogs.shown.size(), 1); // only the notice
    }

    void iconOnTheCommandLineShowsItsTransparency() {
        QImage picture = solidImage(32, 32, RGB(0, 128, 0));
        // The key colour stands for transparency in the image given to the icon writer, and the
        // pixel must still be the key colour after loading.
        picture.setPixel(3, 4, toQRgb(TransparentKey));
        const QString path = writeScratchFile("green.ico", WriteIconFile(picture, 24));
        FormHarness h;
        Form1& f = h.start(path);
        QCOMPARE(f.editor.doc.image.pixel(0, 0), RGB(0, 128, 0));
        QCOMPARE(f.editor.doc.image.pixel(3, 4), TransparentKey);
    }

    void largePictureGoesToTheImport_data() {
        QTest::addColumn<QSize>("size");
        QTest::addColumn<bool>("large");
        // One side over 32 is enough to send a picture to the import, so each of the first two
        // rows exceeds the limit in one direction only. 32 x 32 still fits and is loaded directly.
        QTest::newRow("33 x 10") << QSize(33, 10) << true;
        QTest::newRow("10 x 33") << QSize(10, 33) << true;
        QTest::newRow("32 x 32") << QSize(32, 32) << false;
    }
    void largePictureGoesToTheImport() {
        QFETCH(QSize, size);
        QFETCH(bool, large);
        const QString path =
            writeBmp("picture.bmp", solidImage(size.width(), size.height(), White));
        FormHarness h;
        QStringList imported;
        // Load calls the handler while it runs, so the form is built first, given the handler, and
        // only then loaded.
        h.form = std::make_unique<Form1>(h.dialogs, h.desktop);
        h.form->setLargeImportHandler([&](const QString& p) {
            QVERIFY(!QApplication::overrideCursor()); // the import is used with the normal pointer
            imported << p;
            h.form->editor.doc.image.setPixel(1, 1, Black); // the import's result
        });
        h.form->Load(path);
        // A failing QVERIFY inside the handler returns from the handler alone, before the path is
        // added. This count then fails too.
        QCOMPARE(imported.size(), large ? 1 : 0);
        if (large) {
            QCOMPARE(h.form->ComDia.fileName, path);
            QCOMPARE(h.form->editor.doc.image.pixel(1, 1), Black);
            // The picture is white, so a key-coloured corner shows that Load left the drawing to
            // the handler.
            QCOMPARE(h.form->editor.doc.image.pixel(0, 0), TransparentKey);
        } else {
            QCOMPARE(h.form->editor.doc.image.pixel(31, 31), White);
        }
        // On both routes the opened picture is the starting state, so it makes no second undo
        // entry.
        QCOMPARE(h.form->editor.history.undoCount(), 1);
    }

    void otherExtensionShowsTheFileIcon() {
        const QString path = writeScratchFile("notes.txt", "hello");
        FormHarness h;
        h.desktop.icon = QImage(32, 32, QImage::Format_ARGB32);
        // A new QImage has undefined contents, so it is cleared before the one opaque pixel is
        // set. The clear pixels must arrive as the key colour.
        h.desktop.icon.fill(Qt::transparent);
        h.desktop.icon.setPixel(2, 2, qRgba(255, 0, 0, 255));
        Form1& f = h.start(path);
        QCOMPARE(h.desktop.iconRequests, QStringList{path});
        QCOMPARE(f.editor.doc.image.pixel(2, 2), RGB(255, 0, 0));
        QCOMPARE(f.editor.doc.image.pixel(3, 3), TransparentKey);
        QCOMPARE(f.lblPath->text(), path);
        // Recorded on top of the start-up snapshot: the empty image stays reachable.
        QCOMPARE(f.editor.history.undoCount(), 2);
        QVERIFY(f.cmdUndo->isHidden());
    }

    void badCommandLineFileStartsEmpty_data() {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("message");
        const QString folder = scratchFolder();
        QTest::newRow("missing picture") << folder + "/none.bmp"
                                         << "Error # 53 - File not found";
        QTest::newRow("missing other file") << folder + "/none.exe"
                                            << "Error # 53 - File not found";
        QTest::newRow("empty file") << writeScratchFile("empty.jpg", {}) << "Error # 481";
        QTest::newRow("not a picture")
            << writeScratchFile("text.gif", "GIF? no, words") << "Error # 481";
        // The name ends in .ico but belongs to a folder, so the extension looks like a picture
        // while the path cannot be read as a file.
        QDir().mkpath(folder + "/folder.ico");
        QTest::newRow("folder") << folder + "/folder.ico"
                                << "Error # 75";
    }
    void badCommandLineFileStartsEmpty() {
        QFETCH(QString, path);
        QFETCH(QString, message);
        FormHarness h;
        Form1& f = h.start(path);
        QCOMPARE(h.dialogs.shown.size(), 2);
        // Some rows give just the beginning of the message, so the start of the text is compared.
        QVERIFY2(h.dialogs.shown.last().text.startsWith(message),
                 qPrintable(h.dialogs.shown.last().text));
        QCOMPARE(h.dialogs.shown.last().title, QStringLiteral("Tessary"));
        QVERIFY(!h.dialogs.shown.last().busy);
        // After the error the form carries on as if no file had been given: empty image, no path,
        // window shown.
        QVERIFY(allPixels(f.editor.doc.image, QRect(0, 0, 32, 32), TransparentKey));
        QCOMPARE(f.lblPath->text(), QStringLiteral("Untitled"));
        QVERIFY(f.isVisible());
        QVERIFY(f.editor.tools.PixelPaintMode);
    }

    void closingDuringTheStartupImportEndsTheProgram() {
        const QString path = writeBmp("big.bmp", solidImage(40, 40, White));
        FormHarness h;
        h.form = std::make_unique<Form1>(h.dialogs, h.desktop);
        // At 40 x 40 the picture goes to the handler, which closes the form while Load is still
        // running. Load must notice this on return and give false without showing the window.
        h.form->setLargeImportHandler([&](const QString&) { h.form->close(); });
        QVERIFY(!h.form->Load(path));
        QVERIFY(h.form->closedByUser());
        QVERIFY(!h.form->isVisible());
    }

    void newAfterSaveAnsweredYesButCancelledStillStartsOver() {
        FormHarness h;
        Form1& f = h.start();
        f.editor.doc.image.setPixel(4, 4, Black);
        f.editor.doc.ImageModified = true;
        // A light grid is imitated by writing the view's corner pixel before PaintDown. The frame
        // colour then becomes White, where start-up gave Black.
        f.editor.view.surface.setPixel(0, 0, LightGrid);
        f.editor.PaintDown();
        QCOMPARE(f.editor.frameColour, White);
        // Replies are queued before New, which asks its questions while it runs: Yes to saving,
        // then a cancelled file dialog.
        h.dialogs.answer(Answer::Yes);
        h.dialogs.cancelFile();
        f.New();
        // The edit is dropped although nothing was saved, because cancelling the file dialog does
        // not stop New.
        QCOMPARE(f.editor.doc.image.pixel(4, 4), TransparentKey);
        QVERIFY(!f.editor.doc.ImageModified);
        // New also brings back the standard grid.
        QCOMPARE(f.editor.view.surface.pixel(0, 100), StandardGrid);
        QCOMPARE(f.editor.frameColour, Black);
        // allUsed confirms that both queued replies were taken, so the question and the file
        // dialog did come up.
        QVERIFY(h.dialogs.unexpected.isEmpty() && h.dialogs.allUsed());
    }

    void newAsksToSaveAndStartsOver() {
        FormHarness h;
        Form1& f = h.start();
        f.editor.doc.image.setPixel(4, 4, Black);
        // This adds a second undo entry, and the eraser is chosen below, so that the later checks
        // can tell a real reset from an untouched start.
        f.editor.RecordUndoState();
        f.editor.doc.ImageModified = true;
        f.cmdErase->click();
        h.dialogs.answer(Answer::No);
        f.mnuNew->trigger();
        QCOMPARE(h.dialogs.shown.last().text, QStringLiteral("Save Current Edited Icon?"));
        QCOMPARE(h.dialogs.shown.last().title, QStringLiteral("Save As"));
        QCOMPARE(h.dialogs.shown.last().buttons, Buttons::YesNo);
        QCOMPARE(f.editor.doc.image.pixel(4, 4), TransparentKey);
        // Image pixel 4 has its cell inside at 41 to 49 in the view, so 45 shows that the view was
        // redrawn as well as the image.
        QCOMPARE(f.editor.view.surface.pixel(45, 45), TransparentKey);
        QCOMPARE(f.lblPath->text(), QStringLiteral("Untitled"));
        QCOMPARE(f.editor.history.undoCount(), 1);
        QVERIFY(f.cmdUndo->isHidden() && f.cmdRedo->isHidden());
        QVERIFY(f.editor.tools.PixelPaintMode && !f.editor.tools.EraserMode);
        QVERIFY(!f.editor.doc.ImageModified);
        // Sent by hand in place of opening the menu, so that its entries are brought up to date
        // before they are read.
        emit f.MnuEdit->aboutToShow();
        QVERIFY(!f.MnuEditOpts[0]->isEnabled() && !f.MnuEditOpts[1]->isEnabled());
        QVERIFY(h.dialogs.unexpected.isEmpty());
    }

    void closingAsksOnlyWhenModified() {
        FormHarness h;
        Form1& f = h.start();
        QFile tempIcon(TempIconPath());
        // Opening for writing creates an empty file, which gives closing something to remove.
        QVERIFY(tempIcon.open(QIODevice::WriteOnly));
        tempIcon.close();
        QVERIFY(f.close());
        // The count is still 1, the start-up notice, so an unmodified image closes without a
        // question.
        QCOMPARE(h.dialogs.shown.size(), 1);
        QVERIFY(!QFile::exists(TempIconPath()));
    }

    void cancelInTheClosingQuestionKeepsRunning() {
        FormHarness h;
        Form1& f = h.start();
        f.editor.doc.image.setPixel(1, 1, Black);
        f.editor.doc.ImageModified = true;
        h.dialogs.answer(Answer::Cancel);
        // Cancel makes close() return false, and the image and its modified mark must be left as
        // they were.
        QVERIFY(!f.close());
        QCOMPARE(h.dialogs.shown.last().text, QStringLiteral("Do you wish to save current image?"));
        QCOMPARE(h.dialogs.shown.last().title, QStringLiteral("File Not Saved"));
        QCOMPARE(h.dialogs.shown.last().buttons, Buttons::YesNoCancel);
        QVERIFY(f.isVisible());
        QCOMPARE(f.editor.doc.image.pixel(1, 1), Black);
        QVERIFY(f.editor.doc.ImageModified);
        // Exit with Cancel as well.
        h.dialogs.answer(Answer::Cancel);
        f.mnuExit->trigger();
        QVERIFY(f.isVisible());
        // The image still counts as modified, so closing asks a third time. No lets the form close
        // without saving.
        h.dialogs.answer(Answer::No);
        QVERIFY(f.close());
        QVERIFY(h.dialogs.unexpected.isEmpty());
    }
};

TESSARY_TEST(StartupTest)
#include "tst_startup.moc"
