// The other-options menu: extracting the icon of any file into the document, and the
// .ico association, through the real main window.
#include "extras/IcoAssociation.h"
#include "formats/IconFormat.h"
#include "platform/Settings.h"
#include "support/CraftedPe.h"
#include "support/Fixtures.h"
#include "support/FormHarness.h"
#include "support/ScriptedServices.h"
#include "support/TestRegistry.h"
#include "tests/support/QImageAdapters.h"

#include <QCoreApplication>
#include <QtTest>

using namespace tessary;
using namespace tessary::test;

namespace {

// 32 x 32 blue with a transparent pixel at (1, 1).
QImage bluePicture() {
    QImage picture = solidImage(32, 32, RGB(0, 0, 255));
    // One odd pixel near a corner shows up a flipped picture as well as a lost key colour: upside
    // down it would lie at (1, 30).
    picture.setPixel(1, 1, toQRgb(TransparentKey));
    return picture;
}

// Draws over the document and marks it edited, with a drawing tool chosen.
void editSomething(Form1& f) {
    // The corner pixel tells the old image from a new one: it is still Black after a cancelled
    // extraction and blue after one of bluePicture().
    f.editor.doc.image.setPixel(31, 31, Black);
    f.editor.RecordUndoState();
    // Set by hand, since the pixel above is written straight into the image. The tests that call
    // this then expect the save question; those that leave the document alone script no answer for
    // it.
    f.editor.doc.ImageModified = true;
    f.cmdLine->click();
}

} // namespace

// QTest keeps a row's values by their metatype, so Answer has to be known to Qt before
// associationAsksFirst_data can use it as a column.
Q_DECLARE_METATYPE(Answer)

class ExtractTest : public QObject {
    Q_OBJECT
  private slots:
    // QTest runs this before every test function and again before each data row, so a folder or
    // filter index kept by one extraction does not reach the next.
    void init() {
        for (const char* key : {"cdExtractDirSetting", "cdExtractIndexSetting"})
            WriteDialogSetting(key, QString());
    }

    // An icon file, a program and a text file: each gives the icon a file manager shows,
    // in a fresh document with one snapshot, the file's path and the pixel paint tool.
    void extractsTheIconOfAnyFile_data() {
        QTest::addColumn<QString>("path");
        // Whether the desktop service has to supply the icon: the .ico and the .exe hold one of
        // their own, the text file has none.
        QTest::addColumn<bool>("askedTheDesktop");
        QTest::newRow("icon") << writeScratchFile("blue.ico", WriteIconFile(bluePicture(), 24))
                              << false;
        QTest::newRow("program") << writeScratchFile(
                                        "blue.exe",
                                        CraftedPe(false, WriteIconFile(bluePicture(), 24)).bytes)
                                 << false;
        QTest::newRow("text file") << writeScratchFile("notes.txt", "words") << true;
    }
    void extractsTheIconOfAnyFile() {
        QFETCH(QString, path);
        QFETCH(bool, askedTheDesktop);
        FormHarness h;
        Form1& f = h.start();
        h.dialogs.shown.clear(); // the start-up notice
        // The desktop's icon marks transparency by alpha, not by the key colour. The format must
        // hold alpha before the pixel is set; the loop below then expects that pixel to arrive as
        // TransparentKey.
        h.desktop.icon = bluePicture().convertToFormat(QImage::Format_ARGB32);
        h.desktop.icon.setPixel(1, 1, qRgba(0, 0, 0, 0));
        editSomething(f);
        // Answers are queued before the menu is triggered, in the order the dialogs come: the save
        // question, then the file dialog.
        h.dialogs.answer(Answer::No); // the save question
        h.dialogs.chooseFile(path, 1);
        f.mnuExtract->trigger();
        QVERIFY(h.dialogs.unexpected.isEmpty() && h.dialogs.allUsed());
        QCOMPARE(h.dialogs.texts(), QStringList{"Save Current Edited Icon?"});

        const CommonDialog& shown = h.dialogs.fileDialogs.last();
        QCOMPARE(shown.filter, QStringLiteral("All Files (*.*)|*"));
        QVERIFY(shown.fileName.isEmpty() && shown.fileMustExist);
        QCOMPARE(h.desktop.iconRequests.isEmpty(), !askedTheDesktop);
        // The whole picture is compared, so the black pixel editSomething() left at (31, 31) must
        // be gone too.
        for (int y = 0; y < 32; ++y)
            for (int x = 0; x < 32; ++x)
                QCOMPARE(f.editor.doc.image.pixel(x, y),
                         x == 1 && y == 1 ? TransparentKey : RGB(0, 0, 255));
        QCOMPARE(f.lblPath->text(), path);
        // The snapshot recorded by editSomething() is dropped and the extracted picture is the
        // only one, which leaves nothing to undo; hence the hidden button.
        QCOMPARE(f.editor.history.undoCount(), 1);
        // isHidden() asks about the button itself, so the check does not depend on the main window
        // being on screen.
        QVERIFY(f.cmdUndo->isHidden());
        QVERIFY(f.editor.tools.PixelPaintMode && !f.editor.tools.LineMode);
        QVERIFY(!f.editor.doc.ImageModified);
        QCOMPARE(ReadDialogSetting("cdExtractDirSetting"), folderOf(path));
        QCOMPARE(ReadDialogSetting("cdExtractIndexSetting"), QStringLiteral("1"));
        // Save As suggests a name from the extracted file's path.
        QCOMPARE(Form1::suggestedSaveName(f.lblPath->text()), Form1::suggestedSaveName(path));
    }

    void theDialogStartsWhereTheLastExtractionEnded() {
        // Written before the harness starts but after init() has cleared both settings.
        WriteDialogSetting("cdExtractDirSetting", "/usr/share/");
        WriteDialogSetting("cdExtractIndexSetting", "2");
        FormHarness h;
        Form1& f = h.start();
        h.dialogs.shown.clear(); // the start-up notice
        h.dialogs.cancelFile();
        f.mnuExtract->trigger();
        QCOMPARE(h.dialogs.fileDialogs.last().initDir, QStringLiteral("/usr/share/"));
        // The dialog's filter has a single entry, yet the stored 2 is expected back as it is: the
        // index is handed on without being fitted to the filter.
        QCOMPARE(h.dialogs.fileDialogs.last().filterIndex, 2);
    }

    // Cancelled: the image stays, but the history is already empty and the image counts
    // as unchanged.
    void cancellingKeepsTheImageAndEmptiesTheHistory() {
        FormHarness h;
        Form1& f = h.start();
        h.dialogs.shown.clear(); // the start-up notice
        editSomething(f);
        h.dialogs.answer(Answer::No);
        h.dialogs.cancelFile();
        f.mnuExtract->trigger();
        QVERIFY(h.dialogs.unexpected.isEmpty() && h.dialogs.allUsed());
        QCOMPARE(h.dialogs.shown.size(), 1); // only the save question
        QCOMPARE(f.editor.doc.image.pixel(31, 31), Black);
        // One less than after a successful extraction, which records the new picture as its first
        // snapshot.
        QCOMPARE(f.editor.history.undoCount(), 0);
        QVERIFY(!f.editor.doc.ImageModified);
        // The folder is kept only once a file has been chosen, so the setting is still as init()
        // left it.
        QCOMPARE(ReadDialogSetting("cdExtractDirSetting"), QString());
        // The tool that looks selected (the line, chosen before) draws.
        QCOMPARE(f.editor.chosenTool(), ToolButton::Line);
        // The selection marker sits two pixels to the left of and above the button it surrounds.
        QCOMPARE(f.shSel->pos(), f.cmdLine->pos() - QPoint(2, 2));
        QVERIFY(f.editor.tools.LineMode);
        // Ten mouse units make one image pixel, so the drag runs from (1, 10) to (9, 10). Pixel
        // (5, 10) lies between the ends and is coloured only if a line joins them, not by a dot at
        // either end.
        f.editor.MouseDown(1, 0, 15, 105);
        f.editor.MouseUp(1, 0, 95, 105);
        QCOMPARE(f.editor.doc.image.pixel(5, 10), f.editor.colourFor(1));
    }

    // No icon is no failure: an empty document. A larger icon is cut at 32 x 32.
    void iconlessAndLargeIcons_data() {
        QTest::addColumn<QImage>("icon");
        QTest::newRow("none") << QImage();
        QTest::newRow("48 x 48") << solidImage(48, 48, RGB(0, 128, 0));
    }
    void iconlessAndLargeIcons() {
        QFETCH(QImage, icon);
        FormHarness h;
        Form1& f = h.start();
        h.dialogs.shown.clear(); // the start-up notice
        h.desktop.icon = icon;
        const QString path = writeScratchFile("data.bin", "plain bytes");
        h.dialogs.chooseFile(path, 1);
        f.mnuExtract->trigger();
        // Nothing was edited, so there is no save question, and a missing icon brings no message
        // either.
        QVERIFY(h.dialogs.shown.isEmpty());
        const ColorRef expected = icon.isNull() ? TransparentKey : RGB(0, 128, 0);
        // Without an icon all 32 * 32 = 1024 pixels hold the key colour; the green icon leaves
        // none of them.
        QCOMPARE(keyPixels(f.editor.doc.image.image()), icon.isNull() ? 32 * 32 : 0);
        QCOMPARE(f.editor.doc.image.pixel(31, 31), expected);
        QCOMPARE(f.editor.doc.image.image().size(), QSize(32, 32));
        QCOMPARE(f.lblPath->text(), path);
    }

    void associationAsksFirst_data() {
        QTest::addColumn<Answer>("answer");
        QTest::addColumn<bool>("registryFails");
        QTest::newRow("no") << Answer::No << false;
        QTest::newRow("yes") << Answer::Yes << false;
        QTest::newRow("yes, and the registry fails") << Answer::Yes << true;
    }
    void associationAsksFirst() {
        QFETCH(Answer, answer);
        QFETCH(bool, registryFails);
        FormHarness h;
        Form1& f = h.start();
        h.dialogs.shown.clear(); // the start-up notice
        RecordingRegistry registry;
        if (registryFails)
            registry.result = AppError{ErrorNumber::PermissionDenied, "Permission denied"};
        // The form is given a pointer to the local registry, which must be set before the trigger
        // and outlive it; the calls are then recorded here.
        f.fileTypes = &registry;
        h.dialogs.answer(answer);
        f.mnuAssoc->trigger();
        QVERIFY(h.dialogs.unexpected.isEmpty() && h.dialogs.allUsed());
        // The question, and nothing else: no report on success or failure.
        QCOMPARE(h.dialogs.shown.size(), 1);
        const auto& question = h.dialogs.shown.first();
        QCOMPARE(question.text,
                 QStringLiteral("This option will associate Window Icon (.ico) files with this "
                                "program so that double clicking any ico file will open it in "
                                "this program. Is that what you want to do?"));
        QCOMPARE(question.title, QStringLiteral("Associate icon files"));
        QCOMPARE(question.buttons, Buttons::YesNo);
        QCOMPARE(question.icon, MsgIcon::None);
        // A refusal must reach neither kind of registration. The return also keeps the first()
        // calls below away from empty lists.
        if (answer == Answer::No) {
            QVERIFY(registry.registered.isEmpty() && registry.thumbnailers.isEmpty());
            return;
        }
        QCOMPARE(registry.registered.size(), 1);
        QCOMPARE(registry.thumbnailers.size(), 1); // tried also after a failure
        // A failed QCOMPARE leaves the function, so the size checks above guarantee an element
        // here.
        const FileTypeOpener& opener = registry.registered.first();
        QCOMPARE(opener.mimeType, QStringLiteral("image/vnd.microsoft.icon"));
        QCOMPARE(opener.command,
                 (QStringList{QCoreApplication::applicationDirPath() + "/tessary", "/open", "%f"}));
        // XdgFileTypeRegistry knows an earlier thumbnailer of its own by the program name
        // tessary-cli followed by the word thumbnail; a change to either must be made there too.
        // The three codes stay separate arguments because desktopEntryExec() passes a field code
        // through only when it is the whole argument.
        QCOMPARE(registry.thumbnailers.first().command,
                 (QStringList{QCoreApplication::applicationDirPath() + "/tessary-cli", "thumbnail",
                              "%i", "%o", "%s"}));
    }

    void programPathHasOneSlash_data() {
        QTest::addColumn<QString>("folder");
        QTest::addColumn<QString>("program");
        QTest::newRow("folder") << "/opt/tessary"
                                << "/opt/tessary/tessary";
        QTest::newRow("folder ending in /") << "/opt/tessary/"
                                            << "/opt/tessary/tessary";
        // The root is itself the slash, so joining with another would give //tessary.
        QTest::newRow("root") << "/"
                              << "/tessary";
        // The blank stays unquoted here; quoting is left to desktopEntryExec(), which would
        // otherwise escape the added quotes as part of the path.
        QTest::newRow("with blanks") << "/home/a b"
                                     << "/home/a b/tessary";
    }
    void programPathHasOneSlash() {
        QFETCH(QString, folder);
        QFETCH(QString, program);
        QCOMPARE(ProgramInFolder(folder, "tessary"), program);
        // The opener's command must start with the same path, whichever way the folder is written.
        QCOMPARE(IcoFileOpener(folder).command.first(), program);
    }
};

// ExtractTest has Q_OBJECT in a source file rather than a header, so moc's output is included
// below, after the class it refers to.
TESSARY_TEST(ExtractTest)
#include "tst_extract.moc"
