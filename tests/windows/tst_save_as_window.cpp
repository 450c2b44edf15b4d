// Save As through the real main window and its dialogs: the options dialog keeping its
// choice, the hotspot dialog's clicks and test area, cancelling or closing each dialog.
#include "formats/FileIO.h"
#include "formats/IconFormat.h"
#include "platform/Settings.h"
#include "platform/UserPaths.h"
#include "platform/qt/ImageView.h"
#include "support/Fixtures.h"
#include "support/MainWindowHarness.h"
#include "support/QImageAdapters.h"
#include "support/TestRegistry.h"
#include "windows/CursorHotspotDialog.h"
#include "windows/IconDepthDialog.h"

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
void drawSample(MainWindow& f) {
    f.editor().mutableImage().setPixel(0, 0, RGB(255, 0, 0));
    f.editor().mutableImage().setPixel(1, 0, RGB(250, 130, 10));
    f.editor().RecordUndoState();
    f.editor().markModified();
}

void chooseDepth(int depth) {
    whenModal<IconDepthDialog>([depth](IconDepthDialog& d) {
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
    whenModal<CursorHotspotDialog>([pixel](CursorHotspotDialog& d) {
        move(d.picIco, pixel.x(), pixel.y());
        press(d.picIco, pixel.x(), pixel.y());
        release(d.picIco, pixel.x(), pixel.y());
        QTest::mouseClick(d.cmdOK, Qt::LeftButton);
    });
}

} // namespace

class SaveAsWindowTest : public QObject {
    Q_OBJECT
  private slots:
    void init() {
        for (const char* key : {"cdSaveAsDirSetting", "cdSaveAsIndexSetting"})
            WriteDialogSetting(key, QString());
    }

    void optionsDialogKeepsItsChoiceUntilCancelled() {
        MainWindowHarness h;
        MainWindow& f = h.start();
        const QString folder = scratchFolder();
        h.dialogs.chooseFile(folder + "/a.ico", 1);
        chooseDepth(4);
        f.SaveAs();
        int shownDepth = 0;
        h.dialogs.chooseFile(folder + "/b.ico", 1);
        whenModal<IconDepthDialog>([&](IconDepthDialog& d) {
            shownDepth = d.depth();
            QTest::mouseClick(d.cmdCancel, Qt::LeftButton);
        });
        f.SaveAs();
        QCOMPARE(shownDepth, 4);
        QVERIFY(!QFile::exists(folder + "/b.ico"));
        QCOMPARE(named<QLabel>(f, "lblPath")->text(), folder + "/a.ico");
        h.dialogs.chooseFile(folder + "/c.ico", 1);
        whenModal<IconDepthDialog>([&](IconDepthDialog& d) {
            shownDepth = d.depth();
            d.opt1Bit->setChecked(true);
            d.close(); // the close box: goes on, at 24 bits, and the choice is dropped
        });
        f.SaveAs();
        QCOMPARE(shownDepth, 24);
        QCOMPARE(fileContents(folder + "/c.ico").size(), 3262);
        QVERIFY(h.dialogs.unexpected.isEmpty());
    }

    void hotspotDialog() {
        MainWindowHarness h;
        MainWindow& f = h.start();
        drawSample(f);
        const QString path = scratchFolder() + "/pointer.cur";
        h.dialogs.chooseFile(path, 3);
        h.dialogs.answer(Answer::No);
        QStringList boxes;
        whenModal<CursorHotspotDialog>([&](CursorHotspotDialog& d) {
            QTest::mouseClick(d.cmdOK, Qt::LeftButton); // no click yet: refused
            QVERIFY(d.isVisible());
            for (QPoint p : {QPoint(0, 0), QPoint(31, 31), QPoint(4, 9)}) {
                move(d.picIco, p.x(), p.y());
                boxes << d.txtX->text() + "," + d.txtY->text();
                release(d.picIco, p.x(), p.y());
            }
            move(&d, 200, 80); // the background empties the boxes
            boxes << d.txtX->text() + "," + d.txtY->text();
            press(d.picTestArea, 10, 10);
            move(d.picTestArea, 20, 30, 1);
            move(d.picTestArea, 21, 30, 1);
            release(d.picTestArea, 21, 30);
            move(d.picTestArea, 50, 50);
            QCOMPARE(d.picTestAreaSurface.pixel(20, 30), RGB(0, 0, 255));
            QCOMPARE(d.picTestAreaSurface.pixel(21, 30), RGB(0, 0, 255));
            QCOMPARE(d.picTestAreaSurface.pixel(50, 50), White);
            QCOMPARE(d.picTestArea->cursor().shape(), Qt::BitmapCursor);
            QTest::mouseClick(d.cmdOK, Qt::LeftButton);
        });
        f.SaveAs();
        QCOMPARE(boxes, QStringList({"0,0", "31,31", "4,9", ","}));
        QCOMPARE(h.dialogs.texts().filter("Hotspots not set.").size(), 1);
        const QByteArray cursor = fileContents(path);
        QCOMPARE(int(cursor[10]), 4); // the last click wins
        QCOMPARE(int(cursor[12]), 9);
    }

    void cancellingAtEachStep() {
        MainWindowHarness h;
        MainWindow& f = h.start();
        drawSample(f);
        const QString folder = scratchFolder();
        // The save dialog.
        h.dialogs.cancelFile();
        f.SaveAs();
        QVERIFY(ReadDialogSetting("cdSaveAsDirSetting").isEmpty());
        // The hotspot dialog: Cancel after a click leaves the cursor written by the click.
        h.dialogs.chooseFile(folder + "/x.cur", 3);
        h.dialogs.answer(Answer::Yes);
        whenModal<CursorHotspotDialog>([](CursorHotspotDialog& d) {
            release(d.picIco, 3, 3);
            QTest::mouseClick(d.cmdCancel, Qt::LeftButton);
        });
        f.SaveAs();
        QVERIFY(QFile::exists(folder + "/x.cur"));
        QCOMPARE(named<QLabel>(f, "lblPath")->text(), QStringLiteral("Untitled"));
        QVERIFY(f.editor().doc().ImageModified);
        // Closing the hotspot dialog without a click goes on: the cursor is missing.
        h.dialogs.chooseFile(folder + "/y.cur", 3);
        h.dialogs.answer(Answer::No);
        whenModal<CursorHotspotDialog>([](CursorHotspotDialog& d) { d.close(); });
        f.SaveAs();
        QVERIFY(h.dialogs.shown.last().text.startsWith("Error # 53"));
        QVERIFY(!h.dialogs.shown.last().busy);
        QVERIFY(f.editor().doc().ImageModified);
        // The same over an existing file: that file is not this image and stays as it was.
        const QString old = writeScratchFile("old.cur", fileContents(folder + "/x.cur"));
        h.dialogs.chooseFile(old, 3);
        h.dialogs.answer(Answer::No);
        whenModal<CursorHotspotDialog>([](CursorHotspotDialog& d) { d.close(); });
        const QByteArray before = fileContents(old);
        f.editor().mutableImage().setPixel(9, 9, RGB(0, 0, 255));
        f.SaveAs();
        QVERIFY(h.dialogs.shown.last().text.startsWith("Error # 53"));
        QCOMPARE(fileContents(old), before);
        QCOMPARE(f.editor().doc().image.pixel(9, 9), RGB(0, 0, 255));
        QVERIFY(f.editor().doc().ImageModified);
        QCOMPARE(named<QLabel>(f, "lblPath")->text(), QStringLiteral("Untitled"));
        QVERIFY(h.dialogs.unexpected.isEmpty());
        QCOMPARE(ReadDialogSetting("cdSaveAsIndexSetting"), QStringLiteral("3"));
    }

    void escapeCancelsTheDialogs() {
        MainWindowHarness h;
        MainWindow& f = h.start();
        drawSample(f);
        const QString folder = scratchFolder();
        h.dialogs.chooseFile(folder + "/e.ico", 1);
        whenModal<IconDepthDialog>([](IconDepthDialog& d) { QTest::keyClick(&d, Qt::Key_Escape); });
        f.SaveAs();
        QVERIFY(!QFile::exists(folder + "/e.ico"));
        h.dialogs.chooseFile(folder + "/e.cur", 3);
        h.dialogs.answer(Answer::No);
        whenModal<CursorHotspotDialog>(
            [](CursorHotspotDialog& d) { QTest::keyClick(&d, Qt::Key_Escape); });
        f.SaveAs();
        QVERIFY(!QFile::exists(folder + "/e.cur"));
        QCOMPARE(named<QLabel>(f, "lblPath")->text(), QStringLiteral("Untitled"));
        QVERIFY(f.editor().doc().ImageModified);
        QVERIFY(h.dialogs.unexpected.isEmpty());
    }

    void dialogCaptions() {
        IconDepthDialog options(nullptr);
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
        CursorHotspotDialog hotspots(dialogs, "/nowhere/x.cur", "/nowhere/temp.ico", nullptr);
        QCOMPARE(hotspots.windowTitle(), QStringLiteral("Set Cursor Hotspots"));
        QStringList captions;
        for (QLabel* l : hotspots.findChildren<QLabel*>())
            captions << l->text();
        for (const char* text :
             {"X", "Y", "Click On Image To Set X,Y Hotspots", "Hotspot Test Area - Click & Drag"})
            QVERIFY2(captions.contains(text), text);
        QVERIFY(hotspots.txtX->text().isEmpty() && !hotspots.txtX->isEnabled());
        // A temporary icon that cannot be read: the dialog must not open.
        QVERIFY(!hotspots.ReadTempIcon());
    }

    void hotspotDialogShowsTheTemporaryIcon() {
        QImage picture = solidImage(32, 32, RGB(0, 0, 255));
        picture.setPixel(2, 3, toQRgb(TransparentKey));
        const QString temp = writeScratchFile("temp.ico", WriteIconFile(picture, 24));
        ScriptedDialogs dialogs;
        CursorHotspotDialog hotspots(dialogs, scratchFolder() + "/x.cur", temp, nullptr);
        QVERIFY(hotspots.ReadTempIcon());
        QCOMPARE(hotspots.picIcoSurface.pixel(0, 0), RGB(0, 0, 255));
        QCOMPARE(hotspots.picIcoSurface.pixel(2, 3), White); // transparent shows the background
        // A temporary icon cut short.
        const QString cut = writeScratchFile("cut.ico", WriteIconFile(picture, 24).left(300));
        CursorHotspotDialog broken(dialogs, scratchFolder() + "/y.cur", cut, nullptr);
        QCOMPARE(broken.ReadTempIcon().error().number, 481);
    }

    // The note under the buttons shows whole, however many lines the desktop's font makes
    // of it; the fixed layout above it stays.
    void hotspotNoteShowsWhole() {
        ScriptedDialogs dialogs;
        CursorHotspotDialog hotspots(dialogs, scratchFolder() + "/n.cur",
                                     scratchFolder() + "/none.ico", nullptr);
        const auto* note = hotspots.findChild<QLabel*>("lblNote");
        QVERIFY(note);
        QVERIFY(note->height() >= note->heightForWidth(note->width()));
        QVERIFY(hotspots.rect().contains(note->geometry()));
        QCOMPARE(hotspots.width(), 299);
        QVERIFY(hotspots.height() >= 327);
        QCOMPARE(hotspots.cmdOK->geometry(), QRect(63, 267, 67, 25));
    }

    void cursorQuestionText() {
        MainWindowHarness h;
        MainWindow& f = h.start();
        h.dialogs.chooseFile(scratchFolder() + "/q.cur", 3);
        h.dialogs.answer(Answer::No);
        whenModal<CursorHotspotDialog>(
            [](CursorHotspotDialog& d) { QTest::mouseClick(d.cmdCancel, Qt::LeftButton); });
        f.SaveAs();
        QCOMPARE(h.dialogs.shown.last().text,
                 QStringLiteral("Do you wish to save in Color to be used in creating an animated "
                                "(.ani) cursor file later?"));
        QCOMPARE(h.dialogs.shown.last().buttons, Buttons::YesNo);
    }
};

TESSARY_TEST(SaveAsWindowTest)
#include "tst_save_as_window.moc"
