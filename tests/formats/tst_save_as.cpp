// Save As through the real main window: each kind of file, the options and hotspot
// dialogs, cancelling at every step, and failures that must leave the old file.
#include "formats/FileIO.h"
#include "formats/Form2.h"
#include "formats/Form3.h"
#include "formats/IconFormat.h"
#include "platform/ImageView.h"
#include "platform/Settings.h"
#include "platform/UserPaths.h"
#include "support/Fixtures.h"
#include "support/FormHarness.h"
#include "support/TestRegistry.h"
#include "tests/support/QImageAdapters.h"

#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QtTest>

using namespace tessary;
using namespace tessary::test;

namespace {

// A window with a small drawing: a red and an orange pixel, the rest transparent.
void drawSample(Form1& f) {
    // The pixels go straight into the document, not through a drawing tool, so the undo state and
    // the modified flag are set by hand. Later checks depend on that flag: a finished save clears
    // it, and a cancelled or failed one leaves it set.
    f.editor.doc.image.setPixel(0, 0, RGB(255, 0, 0));
    f.editor.doc.image.setPixel(1, 0, RGB(250, 130, 10));
    f.editor.RecordUndoState();
    f.editor.doc.ImageModified = true;
}

// Arms the answer to the options dialog. It must be called before the save starts, because the
// callback runs while the modal dialog is open and SaveAs is still waiting for it. A depth other
// than 1, 4 or 8 picks the 24-bit button.
void chooseDepth(int depth) {
    whenModal<Form2>([depth](Form2& d) {
        QRadioButton* option = depth == 1   ? d.opt1Bit
                               : depth == 4 ? d.opt4Bit
                               : depth == 8 ? d.opt8Bit
                                            : d.opt24Bit;
        option->setChecked(true);
        QTest::mouseClick(d.cmdOK, Qt::LeftButton);
    });
}

// Clicks the icon pixel in the hotspot dialog, then presses OK.
void clickHotspot(QPoint pixel) {
    // Like chooseDepth, this is armed before SaveAs. The release sets the hotspot, as other tests
    // here send a release alone; the move and press before it make the sequence a whole mouse
    // click. OK comes last because the dialog refuses it while no hotspot is set.
    whenModal<Form3>([pixel](Form3& d) {
        move(d.picIco, pixel.x(), pixel.y());
        press(d.picIco, pixel.x(), pixel.y());
        release(d.picIco, pixel.x(), pixel.y());
        QTest::mouseClick(d.cmdOK, Qt::LeftButton);
    });
}

} // namespace

// The tests share one pattern: start a window, queue the answers to the dialogs in the order they
// will appear, run SaveAs, then check the file, the editor and the stored settings. The queueing
// must come first, since SaveAs returns only after its dialogs are done.
class SaveAsTest : public QObject {
    Q_OBJECT
  private slots:
    // Qt Test runs this before each test function and each data row. Emptying both settings keeps
    // the folder and filter stored by one save from reaching the next test; the checks for an
    // empty folder setting rely on it.
    void init() {
        for (const char* key : {"cdSaveAsDirSetting", "cdSaveAsIndexSetting"})
            WriteDialogSetting(key, QString());
    }

    // The sizes follow from a 32 x 32 icon: 6 bytes of header, 16 of directory entry, 40 of bitmap
    // header, then palette, pixels and a 128-byte mask. At 4 bits that is 62 + 64 + 512 + 128 =
    // 766; at 8 bits, 62 + 1024 + 1024 + 128 = 2238; at 24 bits, with no palette, 62 + 3072 + 128
    // = 3262.
    void iconAtEachDepth_data() {
        QTest::addColumn<int>("depth");
        QTest::addColumn<int>("size");
        QTest::addColumn<ColorRef>("orangeShownAs");
        QTest::newRow("1 bit") << 1 << 326 << White;
        // Orange (250, 130, 10) is nearer to (128, 128, 0) than to yellow or red: the squared
        // distances are 14988, 15750 and 17025.
        QTest::newRow("4 bits") << 4 << 766 << RGB(128, 128, 0);
        // Each channel lands on the nearest multiple of 51: 250 gives 255, 130 gives 153 (23 away,
        // where 102 is 28 away) and 10 gives 0.
        QTest::newRow("8 bits") << 8 << 2238 << RGB(255, 153, 0);
        QTest::newRow("24 bits") << 24 << 3262 << RGB(250, 130, 10);
    }
    void iconAtEachDepth() {
        QFETCH(int, depth);
        QFETCH(int, size);
        QFETCH(ColorRef, orangeShownAs);
        FormHarness h;
        Form1& f = h.start();
        drawSample(f);
        const QString path = scratchFolder() + "/sample.bmp"; // the filter decides the kind
        // The second argument is the filter's position counted from 1, in the order of the filter
        // string: 1 for icons, 2 for bitmaps, 3 for cursors.
        h.dialogs.chooseFile(path, 1);
        chooseDepth(depth);
        f.mnuSave->trigger();
        QVERIFY(h.dialogs.unexpected.isEmpty());
        const QByteArray bytes = fileContents(path);
        QCOMPARE(bytes.size(), size);
        // The first four bytes are a reserved zero and type 1, an icon, as little-endian 16-bit
        // values. The length is passed because the literal holds zero bytes, at which a plain C
        // string would end.
        QCOMPARE(bytes.left(4), QByteArray("\0\0\1\0", 4));
        QCOMPARE(f.lblPath->text(), path);
        QVERIFY(!f.editor.doc.ImageModified);
        // The editor shows what the file holds.
        QCOMPARE(f.editor.doc.image.pixel(1, 0), orangeShownAs);
        // Pixel (5, 5) was never drawn, so it must come back as the transparent key at every depth
        // and not as the nearest palette colour.
        QCOMPARE(f.editor.doc.image.pixel(5, 5), TransparentKey);
        // View point (15, 5) lies inside the enlarged square of image pixel (1, 0), so this checks
        // that the display was redrawn with the reduced colour, not just the document.
        QCOMPARE(f.editor.view.surface.pixel(15, 5), orangeShownAs);
        QCOMPARE(ReadDialogSetting("cdSaveAsDirSetting"), folderOf(path));
        QCOMPARE(ReadDialogSetting("cdSaveAsIndexSetting"), QStringLiteral("1"));
        QCOMPARE(f.editor.history.undoCount(), 2); // a save records nothing
    }

    // Follows the remembered depth through three saves. OK at 4 bits makes the second dialog open
    // at 4; cancelling that one makes the third open at 24. Closing the third by its close box
    // still saves, at 24 bits, although the 1-bit button was checked.
    void optionsDialogKeepsItsChoiceUntilCancelled() {
        FormHarness h;
        Form1& f = h.start();
        const QString folder = scratchFolder();
        h.dialogs.chooseFile(folder + "/a.ico", 1);
        chooseDepth(4);
        f.SaveAs();
        // Filled by the callbacks, which capture it by reference. That works because they run
        // inside SaveAs, while this local is still alive.
        int shownDepth = 0;
        h.dialogs.chooseFile(folder + "/b.ico", 1);
        whenModal<Form2>([&](Form2& d) {
            shownDepth = d.depth();
            QTest::mouseClick(d.cmdCancel, Qt::LeftButton);
        });
        f.SaveAs();
        QCOMPARE(shownDepth, 4);
        QVERIFY(!QFile::exists(folder + "/b.ico"));
        QCOMPARE(f.lblPath->text(), folder + "/a.ico");
        h.dialogs.chooseFile(folder + "/c.ico", 1);
        whenModal<Form2>([&](Form2& d) {
            shownDepth = d.depth();
            d.opt1Bit->setChecked(true);
            d.close(); // the close box: goes on, at 24 bits, and the choice is dropped
        });
        f.SaveAs();
        QCOMPARE(shownDepth, 24);
        // 3262 bytes is the size of the 24-bit icon; had the 1-bit choice been kept, the file
        // would have 326.
        QCOMPARE(fileContents(folder + "/c.ico").size(), 3262);
        QVERIFY(h.dialogs.unexpected.isEmpty());
    }

    // No depth is queued here because the bitmap filter opens no options dialog. The colours must
    // therefore reach both the file and the editor unreduced.
    void bitmapKeepsTheImageAsItIs() {
        FormHarness h;
        Form1& f = h.start();
        drawSample(f);
        const QString path = scratchFolder() + "/sample.ico";
        h.dialogs.chooseFile(path, 2);
        f.SaveAs();
        // The format is named outright because the file is called .ico while filter 2 made it a
        // bitmap.
        const QImage written = QImage::fromData(fileContents(path), "BMP");
        QCOMPARE(written.size(), QSize(32, 32));
        QCOMPARE(QColor(written.pixel(1, 0)), QColor(250, 130, 10));
        // A bitmap has no mask to mark transparency, so an undrawn pixel is written as an ordinary
        // grey.
        QCOMPARE(QColor(written.pixel(9, 9)), QColor(197, 197, 197));
        QCOMPARE(f.editor.doc.image.pixel(1, 0), RGB(250, 130, 10));
        QCOMPARE(f.lblPath->text(), path);
        QVERIFY(!f.editor.doc.ImageModified);
    }

    void cursors_data() {
        QTest::addColumn<bool>("colour");
        QTest::addColumn<int>("size");
        // The same 326 bytes as the 1-bit icon; the colour cursor is four bytes longer than the
        // 24-bit icon's 3262.
        QTest::newRow("black and white") << false << 326;
        QTest::newRow("colour") << true << 3266;
    }
    // A cursor save asks two things after the file name: the colour question, then the hotspot.
    // The answers are queued in that order.
    void cursors() {
        QFETCH(bool, colour);
        QFETCH(int, size);
        FormHarness h;
        Form1& f = h.start();
        drawSample(f);
        const QString path = scratchFolder() + "/pointer.cur";
        h.dialogs.chooseFile(path, 3);
        h.dialogs.answer(colour ? Answer::Yes : Answer::No);
        // 31 is the last column of the 32-pixel picture, so this also covers the edge; different X
        // and Y values would reveal a swap.
        clickHotspot({31, 7});
        f.SaveAs();
        QVERIFY(h.dialogs.unexpected.isEmpty());
        QCOMPARE(h.dialogs.shown.last().title, QStringLiteral("Color or B-W?"));
        const QByteArray cursor = fileContents(path);
        QCOMPARE(cursor.size(), size);
        QCOMPARE(int(cursor[2]), 2);                          // idType
        // The hotspot is two little-endian 16-bit values in the directory entry, where an icon
        // keeps its planes and bit count. The entry starts at byte 6, and its first four bytes put
        // X at 10 and Y at 12.
        QCOMPARE(int(cursor[10]) | int(cursor[11]) << 8, 31); // hotspot X
        QCOMPARE(int(cursor[12]) | int(cursor[13]) << 8, 7);  // hotspot Y
        // Only the type and the hotspot differ from the temporary icon.
        const QByteArray temp = fileContents(TempIconPath());
        // The first 22 bytes are the 6-byte header and the single 16-byte directory entry; from
        // there on the picture data must be identical.
        QCOMPARE(temp.mid(22), cursor.mid(22));
        // After a black and white save the editor holds the reduced picture: the orange pixel
        // turned white and the red one black.
        QCOMPARE(f.editor.doc.image.pixel(1, 0), colour ? RGB(250, 130, 10) : White);
        QCOMPARE(f.editor.doc.image.pixel(0, 0), colour ? RGB(255, 0, 0) : Black);
        QCOMPARE(f.lblPath->text(), path);
        QVERIFY(!f.editor.doc.ImageModified);
    }

    // Drives the hotspot dialog through a refused OK, three clicks, a pass over the background and
    // a drag in the test area. The box texts are gathered inside the callback and compared once
    // SaveAs has returned.
    void hotspotDialog() {
        FormHarness h;
        Form1& f = h.start();
        drawSample(f);
        const QString path = scratchFolder() + "/pointer.cur";
        h.dialogs.chooseFile(path, 3);
        h.dialogs.answer(Answer::No);
        QStringList boxes;
        whenModal<Form3>([&](Form3& d) {
            QTest::mouseClick(d.cmdOK, Qt::LeftButton); // no click yet: refused
            QVERIFY(d.isVisible());
            for (QPoint p : {QPoint(0, 0), QPoint(31, 31), QPoint(4, 9)}) {
                // The move alone fills the boxes, which is why they are read before the release.
                // The release then sets the hotspot, each one replacing the last, so (4, 9) is
                // what reaches the file.
                move(d.picIco, p.x(), p.y());
                boxes << d.txtX->text() + "," + d.txtY->text();
                release(d.picIco, p.x(), p.y());
            }
            move(&d, 200, 80); // the background empties the boxes
            boxes << d.txtX->text() + "," + d.txtY->text();
            press(d.picTestArea, 10, 10);
            // The two moves between press and release paint blue at (20, 30) and (21, 30). The
            // move to (50, 50) after the release must leave the area white.
            move(d.picTestArea, 20, 30, 1);
            move(d.picTestArea, 21, 30, 1);
            release(d.picTestArea, 21, 30);
            move(d.picTestArea, 50, 50);
            QCOMPARE(d.picTestAreaSurface.pixel(20, 30), RGB(0, 0, 255));
            QCOMPARE(d.picTestAreaSurface.pixel(21, 30), RGB(0, 0, 255));
            QCOMPARE(d.picTestAreaSurface.pixel(50, 50), White);
            // The pointer over the test area is made from a picture, so the user can try it out
            // there.
            QCOMPARE(d.picTestArea->cursor().shape(), Qt::BitmapCursor);
            QTest::mouseClick(d.cmdOK, Qt::LeftButton);
        });
        f.SaveAs();
        // The last entry is a lone comma because both boxes were empty. Emptying them does not
        // undo the hotspot, as the file still gets (4, 9).
        QCOMPARE(boxes, QStringList({"0,0", "31,31", "4,9", ","}));
        QCOMPARE(h.dialogs.texts().filter("Hotspots not set.").size(), 1);
        const QByteArray cursor = fileContents(path);
        QCOMPARE(int(cursor[10]), 4); // the last click wins
        QCOMPARE(int(cursor[12]), 9);
    }

    // Backs out at successively later points of one cursor save. The steps share a window and a
    // folder, so their order matters: x.cur from the second step supplies the old file for the
    // last one.
    void cancellingAtEachStep() {
        FormHarness h;
        Form1& f = h.start();
        drawSample(f);
        const QString folder = scratchFolder();
        // The save dialog.
        h.dialogs.cancelFile();
        f.SaveAs();
        // init emptied this setting, so a cancelled file dialog must not have stored a folder.
        QVERIFY(ReadDialogSetting("cdSaveAsDirSetting").isEmpty());
        // The hotspot dialog: Cancel after a click leaves the cursor written by the click.
        h.dialogs.chooseFile(folder + "/x.cur", 3);
        h.dialogs.answer(Answer::Yes);
        whenModal<Form3>([](Form3& d) {
            release(d.picIco, 3, 3);
            QTest::mouseClick(d.cmdCancel, Qt::LeftButton);
        });
        f.SaveAs();
        // The release had already written the cursor, and Cancel does not remove it. The save
        // still counts as unfinished: the label stays Untitled and the image stays modified.
        QVERIFY(QFile::exists(folder + "/x.cur"));
        QCOMPARE(f.lblPath->text(), QStringLiteral("Untitled"));
        QVERIFY(f.editor.doc.ImageModified);
        // Closing the hotspot dialog without a click goes on: the cursor is missing.
        h.dialogs.chooseFile(folder + "/y.cur", 3);
        h.dialogs.answer(Answer::No);
        whenModal<Form3>([](Form3& d) { d.close(); });
        f.SaveAs();
        QVERIFY(h.dialogs.shown.last().text.startsWith("Error # 53"));
        QVERIFY(!h.dialogs.shown.last().busy);
        QVERIFY(f.editor.doc.ImageModified);
        // The same over an existing file: that file is not this image and stays as it was.
        const QString old = writeScratchFile("old.cur", fileContents(folder + "/x.cur"));
        h.dialogs.chooseFile(old, 3);
        h.dialogs.answer(Answer::No);
        whenModal<Form3>([](Form3& d) { d.close(); });
        const QByteArray before = fileContents(old);
        // old.cur is a copy of a complete cursor, so loading it by mistake could succeed
        // unnoticed. The blue pixel exists only in the editor and would be lost if that file
        // replaced the image.
        f.editor.doc.image.setPixel(9, 9, RGB(0, 0, 255));
        f.SaveAs();
        QVERIFY(h.dialogs.shown.last().text.startsWith("Error # 53"));
        QCOMPARE(fileContents(old), before);
        QCOMPARE(f.editor.doc.image.pixel(9, 9), RGB(0, 0, 255));
        QVERIFY(f.editor.doc.ImageModified);
        QCOMPARE(f.lblPath->text(), QStringLiteral("Untitled"));
        QVERIFY(h.dialogs.unexpected.isEmpty());
        // The filter is stored once a file has been chosen, even though none of these saves was
        // completed.
        QCOMPARE(ReadDialogSetting("cdSaveAsIndexSetting"), QStringLiteral("3"));
    }

    // Three ways for the write to fail: no room for a temporary name, a folder with the same name,
    // and a missing parent folder. The first also proves that the old contents survive.
    void failedSaveLeavesTheOldFile() {
        FormHarness h;
        Form1& f = h.start();
        drawSample(f);
        const QString folder = scratchFolder();
        // A name so long that no temporary file can be made beside it: the write fails
        // before the old file is touched, whatever rights the test runs with.
        const QString path = folder + '/' + QString(246, 'k') + ".ico";
        // The name has 246 + 4 = 250 characters. That fits the usual limit of 255, so the old file
        // itself can be created, but little room is left for a longer temporary name.
        QFile old(path);
        QVERIFY(old.open(QIODevice::WriteOnly));
        old.write("previous contents");
        old.close();
        h.dialogs.chooseFile(path, 1);
        chooseDepth(24);
        f.SaveAs();
        QCOMPARE(fileContents(path), QByteArray("previous contents"));
        // The error number is left open here, whereas the missing folder below must give exactly
        // 76.
        QVERIFY2(h.dialogs.shown.last().text.startsWith("Error # "),
                 qPrintable(h.dialogs.shown.last().text));
        QVERIFY(!h.dialogs.shown.last().busy);
        QVERIFY(f.editor.doc.ImageModified);
        QCOMPARE(f.editor.doc.image.pixel(1, 0), RGB(250, 130, 10));
        // A folder in the way of the file name.
        QDir().mkpath(folder + "/taken.ico");
        h.dialogs.chooseFile(folder + "/taken.ico", 2);
        f.SaveAs();
        QVERIFY(h.dialogs.shown.last().text.startsWith("Error # "));
        QVERIFY(QFileInfo(folder + "/taken.ico").isDir());
        // A folder that does not exist.
        h.dialogs.chooseFile(folder + "/missing/x.ico", 2);
        f.SaveAs();
        QVERIFY(h.dialogs.shown.last().text.startsWith("Error # 76"));
        QVERIFY(h.dialogs.unexpected.isEmpty());
    }

    // A stored folder without a stored filter is ignored: the dialog gets no initial folder and
    // filter 1. Once both are present, both are used. init has cleared them, so the first half
    // really starts with one key.
    void settingsNeedBothKeys() {
        FormHarness h;
        Form1& f = h.start();
        WriteDialogSetting("cdSaveAsDirSetting", "/somewhere/");
        h.dialogs.cancelFile();
        f.SaveAs();
        QCOMPARE(h.dialogs.fileDialogs.last().initDir, QString());
        QCOMPARE(h.dialogs.fileDialogs.last().filterIndex, 1);
        WriteDialogSetting("cdSaveAsIndexSetting", "3");
        h.dialogs.cancelFile();
        f.SaveAs();
        QCOMPARE(h.dialogs.fileDialogs.last().initDir, QStringLiteral("/somewhere/"));
        QCOMPARE(h.dialogs.fileDialogs.last().filterIndex, 3);
    }

    // Escape must act as Cancel and not as the close box. In the options dialog the close box goes
    // on and saves at 24 bits, which would create e.ico.
    void escapeCancelsTheDialogs() {
        FormHarness h;
        Form1& f = h.start();
        drawSample(f);
        const QString folder = scratchFolder();
        h.dialogs.chooseFile(folder + "/e.ico", 1);
        whenModal<Form2>([](Form2& d) { QTest::keyClick(&d, Qt::Key_Escape); });
        f.SaveAs();
        QVERIFY(!QFile::exists(folder + "/e.ico"));
        h.dialogs.chooseFile(folder + "/e.cur", 3);
        h.dialogs.answer(Answer::No);
        whenModal<Form3>([](Form3& d) { QTest::keyClick(&d, Qt::Key_Escape); });
        f.SaveAs();
        QVERIFY(!QFile::exists(folder + "/e.cur"));
        QCOMPARE(f.lblPath->text(), QStringLiteral("Untitled"));
        QVERIFY(f.editor.doc.ImageModified);
        QVERIFY(h.dialogs.unexpected.isEmpty());
    }

    void dialogCaptions() {
        Form2 options(nullptr);
        QCOMPARE(options.windowTitle(), QStringLiteral("Save As Options"));
        QCOMPARE(options.frame->title(), QStringLiteral("Options"));
        QCOMPARE(QStringList({options.opt1Bit->text(), options.opt4Bit->text(),
                              options.opt8Bit->text(), options.opt24Bit->text()}),
                 QStringList({"1 Bit - B/W", "4 Bit - 16 Colors", "8 Bit - 256 Colors",
                              "24 Bit - True Color"}));
        QVERIFY(options.opt24Bit->isChecked());
        QCOMPARE(options.cmdOK->text(), QStringLiteral("OK"));
        QCOMPARE(options.cmdCancel->text(), QStringLiteral("Cancel"));

        ScriptedDialogs dialogs;
        // Neither path exists, which shows that building the dialog does not need the files; the
        // temporary icon is read by ReadTempIcon, which reports the failure below.
        Form3 hotspots(dialogs, "/nowhere/x.cur", "/nowhere/temp.ico", nullptr);
        QCOMPARE(hotspots.windowTitle(), QStringLiteral("Set Cursor Hotspots"));
        QStringList captions;
        for (QLabel* l : hotspots.findChildren<QLabel*>())
            captions << l->text();
        for (const char* text :
             {"X", "Y", "Click On Image To Set X,Y Hotspots", "Hotspot Test Area - Click & Drag"})
            QVERIFY2(captions.contains(text), text);
        // The boxes are disabled because they show the pointer's position and are not for typing
        // in.
        QVERIFY(hotspots.txtX->text().isEmpty() && !hotspots.txtX->isEnabled());
        // A temporary icon that cannot be read: the dialog must not open.
        QVERIFY(!hotspots.ReadTempIcon());
    }

    void hotspotDialogShowsTheTemporaryIcon() {
        QImage picture = solidImage(32, 32, RGB(0, 0, 255));
        // The key colour makes this pixel transparent in the icon, so the dialog must show its
        // white background there and not the key.
        picture.setPixel(2, 3, toQRgb(TransparentKey));
        const QString temp = writeScratchFile("temp.ico", WriteIconFile(picture, 24));
        ScriptedDialogs dialogs;
        Form3 hotspots(dialogs, scratchFolder() + "/x.cur", temp, nullptr);
        QVERIFY(hotspots.ReadTempIcon());
        QCOMPARE(hotspots.picIcoSurface.pixel(0, 0), RGB(0, 0, 255));
        QCOMPARE(hotspots.picIcoSurface.pixel(2, 3), White); // transparent shows the background
        // A temporary icon cut short.
        const QString cut = writeScratchFile("cut.ico", WriteIconFile(picture, 24).left(300));
        // The whole icon is 3262 bytes and its headers and entry take the first 62, so a cut at
        // 300 leaves them intact and breaks off within the pixels.
        Form3 broken(dialogs, scratchFolder() + "/y.cur", cut, nullptr);
        QCOMPARE(broken.ReadTempIcon().error().number, 481);
    }

    // The note under the buttons shows whole, however many lines the desktop's font makes
    // of it; the fixed layout above it stays.
    void hotspotNoteShowsWhole() {
        ScriptedDialogs dialogs;
        Form3 hotspots(dialogs, scratchFolder() + "/n.cur", scratchFolder() + "/none.ico", nullptr);
        const auto* note = hotspots.findChild<QLabel*>("lblNote");
        QVERIFY(note);
        // heightForWidth gives the height the wrapped text needs at the label's present width, so
        // the check holds for whatever font is in use.
        QVERIFY(note->height() >= note->heightForWidth(note->width()));
        QVERIFY(hotspots.rect().contains(note->geometry()));
        QCOMPARE(hotspots.width(), 299);
        // Only the height may grow, and downwards: the width is exact, and the OK button stays
        // between y 267 and 292 whatever the note needs.
        QVERIFY(hotspots.height() >= 327);
        QCOMPARE(hotspots.cmdOK->geometry(), QRect(63, 267, 67, 25));
    }

    void cursorQuestionText() {
        FormHarness h;
        Form1& f = h.start();
        h.dialogs.chooseFile(scratchFolder() + "/q.cur", 3);
        h.dialogs.answer(Answer::No);
        // Cancelling here shows no further message, so the question is still the last one recorded
        // when it is checked.
        whenModal<Form3>([](Form3& d) { QTest::mouseClick(d.cmdCancel, Qt::LeftButton); });
        f.SaveAs();
        QCOMPARE(h.dialogs.shown.last().text,
                 QStringLiteral("Do you wish to save in Color to be used in creating an animated "
                                "(.ani) cursor file later?"));
        QCOMPARE(h.dialogs.shown.last().buttons, Buttons::YesNo);
    }

    // The suggestion is the file name without folder and extension, in lower case. The label of an
    // unsaved picture, Untitled, gives Created instead.
    void suggestedName_data() {
        QTest::addColumn<QString>("label");
        QTest::addColumn<QString>("name");
        QTest::newRow("untitled") << "Untitled"
                                  << "Created";
        QTest::newRow("icon") << "/home/ann/Icons/Smile.ico"
                              << "smile";
        QTest::newRow("upper-case cursor") << "/art/Cursor.CUR"
                                           << "cursor";
        // The dot belongs to the folder my.icons, so it must not be taken for the start of an
        // extension; cutting there would lose the file name.
        QTest::newRow("dot in a folder only") << "/home/ann/my.icons/Smile"
                                              << "smile";
    }
    void suggestedName() {
        QFETCH(QString, label);
        QFETCH(QString, name);
        QCOMPARE(Form1::suggestedSaveName(label), name);
    }

    // Closing a modified window asks whether to save. Yes leads into the same SaveAs, so the
    // answers are queued as prompt, file name and depth. close() returns true when the window
    // agreed to close, which here follows a finished save.
    void promptAndClosingRunSaveAs() {
        FormHarness h;
        Form1& f = h.start();
        drawSample(f);
        const QString path = scratchFolder() + "/closing.ico";
        h.dialogs.answer(Answer::Yes);
        h.dialogs.chooseFile(path, 1);
        chooseDepth(8);
        QVERIFY(f.close());
        QCOMPARE(fileContents(path).size(), 2238);
        // The label still said Untitled when the dialog opened, hence the suggested name Created.
        QCOMPARE(h.dialogs.fileDialogs.last().fileName, QStringLiteral("Created"));
        QVERIFY(h.dialogs.fileDialogs.last().promptOverwrite);
        QCOMPARE(h.dialogs.fileDialogs.last().filter,
                 QStringLiteral("Icons (*.ico)|*.ico|Bitmaps (*.bmp)|*.bmp|Cursors (*.cur)|*.cur"));
    }
};

TESSARY_TEST(SaveAsTest)
#include "tst_save_as.moc"
