// Save As and the closing question on the editor model: each kind of file with its bytes,
// what the image shows afterwards, the path, the dialog settings, the answers to each
// question, and failures that must leave the old file as it was.
#include "formats/FileIO.h"
#include "formats/IconFormat.h"
#include "formats/SaveOutput.h"
#include "platform/QtConversions.h"
#include "platform/Settings.h"
#include "platform/UserPaths.h"
#include "support/AniFixtures.h"
#include "support/DocumentHarness.h"
#include "support/Fixtures.h"
#include "support/QImageAdapters.h"
#include "support/TestRegistry.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QtTest>
#include <sys/stat.h>

using namespace tessary;
using namespace tessary::test;

namespace {

// A small drawing: a red and an orange pixel, the rest transparent.
void drawSample(Editor& editor) {
    editor.mutableImage().setPixel(0, 0, RGB(255, 0, 0));
    editor.mutableImage().setPixel(1, 0, RGB(250, 130, 10));
    editor.RecordUndoState();
    editor.markModified();
}

// The hotspot dialog as OK after a click on the pixel: the cursor written at its path.
auto clickedHotspot(QPoint pixel) {
    return [pixel](const QString& cursorPath, const QString& tempIcon) -> Result<HotspotOutcome> {
        const Result<Bytes> temp = readWholeFile(tempIcon.toStdString());
        if (!temp) return temp.error();
        const Result<Bytes> cursor = cursorFileFromTempIcon(*temp, pixel);
        if (!cursor) return cursor.error();
        if (Status written = writeWholeFile(cursorPath.toStdString(), *cursor); !written)
            return written.error();
        return HotspotOutcome::Written;
    };
}

} // namespace

class DocumentSaveTest : public QObject {
    Q_OBJECT
  private slots:
    void init() {
        for (const char* key : {"cdSaveAsDirSetting", "cdSaveAsIndexSetting"})
            WriteDialogSetting(key, QString());
    }

    void iconAtEachDepth_data() {
        QTest::addColumn<int>("depth");
        QTest::addColumn<int>("size");
        QTest::addColumn<ColorRef>("orangeShownAs");
        QTest::newRow("1 bit") << 1 << 326 << White;
        QTest::newRow("4 bits") << 4 << 766 << RGB(128, 128, 0);
        QTest::newRow("8 bits") << 8 << 2238 << RGB(255, 153, 0);
        QTest::newRow("24 bits") << 24 << 3262 << RGB(250, 130, 10);
    }
    void iconAtEachDepth() {
        QFETCH(int, depth);
        QFETCH(int, size);
        QFETCH(ColorRef, orangeShownAs);
        DocumentHarness h;
        drawSample(h.editor);
        // A name without an extension is the type list's kind and gets its extension.
        const QString path = scratchFolder() + "/sample-" + QString::number(depth) + ".ico";
        h.dialogs.chooseFile(path.chopped(4), 1);
        h.questions.depth = depth;
        QVERIFY(h.file.SaveAs());
        QCOMPARE(h.questions.asked, QStringList{"iconDepth"});
        QVERIFY(h.dialogs.unexpected.isEmpty() && h.dialogs.shown.isEmpty());
        const QByteArray bytes = fileContents(path);
        QCOMPARE(bytes.size(), size);
        QCOMPARE(bytes.left(4), QByteArray("\0\0\1\0", 4));
        QCOMPARE(h.editor.doc().path, path);
        QCOMPARE(h.listener.path, path);
        QCOMPARE(h.file.SaveBitDepth, depth);
        QVERIFY(!h.editor.doc().ImageModified);
        // The editor shows what the file holds.
        QCOMPARE(h.editor.doc().image.pixel(1, 0), orangeShownAs);
        QCOMPARE(h.editor.doc().image.pixel(5, 5), TransparentKey);
        QCOMPARE(h.editor.view().surface.pixel(15, 5), orangeShownAs);
        QCOMPARE(ReadDialogSetting("cdSaveAsDirSetting"), folderOf(path));
        QCOMPARE(ReadDialogSetting("cdSaveAsIndexSetting"), QStringLiteral("1"));
        QCOMPARE(h.editor.history().undoCount(), 2); // a save records nothing
        // The save dialog as it was shown: the suggested name and the three kinds.
        const CommonDialog& shown = h.dialogs.fileDialogs.last();
        QCOMPARE(shown.fileName, QStringLiteral("Created"));
        QVERIFY(shown.promptOverwrite && shown.refuseReadOnly && !shown.fileMustExist);
        QCOMPARE(shown.filter,
                 QStringLiteral("Icons (*.ico)|*.ico|Bitmaps (*.bmp)|*.bmp|Cursors (*.cur)|*.cur"));
    }

    void cancelledDepthWritesNothing() {
        DocumentHarness h;
        drawSample(h.editor);
        const QString path = scratchFolder() + "/none.ico";
        h.dialogs.chooseFile(path, 1);
        h.questions.depth = std::nullopt;
        QVERIFY(!h.file.SaveAs());
        QVERIFY(!QFile::exists(path));
        QCOMPARE(h.editor.doc().path, QStringLiteral("Untitled"));
        QVERIFY(h.editor.doc().ImageModified);
        QVERIFY(h.dialogs.shown.isEmpty());
    }

    void bitmapKeepsTheImageAsItIs() {
        DocumentHarness h;
        drawSample(h.editor);
        const QString path = scratchFolder() + "/sample.BMP";
        h.dialogs.chooseFile(path, 1); // the name decides, whatever the type list says
        QVERIFY(h.file.SaveAs());
        QVERIFY(h.questions.asked.isEmpty());
        QCOMPARE(ReadDialogSetting("cdSaveAsIndexSetting"), QStringLiteral("2"));
        const QImage written = QImage::fromData(fileContents(path), "BMP");
        QCOMPARE(written.size(), QSize(32, 32));
        QCOMPARE(QColor(written.pixel(1, 0)), QColor(250, 130, 10));
        QCOMPARE(QColor(written.pixel(9, 9)), QColor(197, 197, 197));
        QCOMPARE(h.editor.doc().image.pixel(1, 0), RGB(250, 130, 10));
        QCOMPARE(h.editor.doc().path, path);
        QVERIFY(!h.editor.doc().ImageModified);
    }

    void cursors_data() {
        QTest::addColumn<bool>("colour");
        QTest::addColumn<int>("size");
        QTest::newRow("black and white") << false << 326;
        QTest::newRow("colour") << true << 3266;
    }
    void cursors() {
        QFETCH(bool, colour);
        QFETCH(int, size);
        DocumentHarness h;
        drawSample(h.editor);
        const QString path = scratchFolder() + "/pointer.cur";
        h.dialogs.chooseFile(path, 3);
        h.questions.colourCursor = colour;
        QString hotspotTemp;
        h.questions.hotspot = [&](const QString& cursorPath, const QString& tempIcon) {
            hotspotTemp = tempIcon;
            return clickedHotspot({31, 7})(cursorPath, tempIcon);
        };
        QVERIFY(h.file.SaveAs());
        QCOMPARE(h.questions.asked, QStringList({"cursorInColour", "cursorHotspot"}));
        QCOMPARE(hotspotTemp, TempIconPath());
        QVERIFY(h.dialogs.unexpected.isEmpty());
        const QByteArray cursor = fileContents(path);
        QCOMPARE(cursor.size(), size);
        QCOMPARE(int(cursor[2]), 2);                          // idType
        QCOMPARE(int(cursor[10]) | int(cursor[11]) << 8, 31); // hotspot X
        QCOMPARE(int(cursor[12]) | int(cursor[13]) << 8, 7);  // hotspot Y
        // Only the type and the hotspot differ from the temporary icon.
        const QByteArray temp = fileContents(TempIconPath());
        QCOMPARE(temp.mid(22), cursor.mid(22));
        QCOMPARE(h.editor.doc().image.pixel(1, 0), colour ? RGB(250, 130, 10) : White);
        QCOMPARE(h.editor.doc().image.pixel(0, 0), colour ? RGB(255, 0, 0) : Black);
        QCOMPARE(h.editor.doc().path, path);
        QCOMPARE(h.file.SaveBitDepth, colour ? 24 : 1);
        QVERIFY(!h.editor.doc().ImageModified);
    }

    // The hotspot dialog is given the hotspot of the cursor the document came from.
    void hotspotDialogIsGivenTheCursorsHotspot_data() {
        QTest::addColumn<QByteArray>("file"); // empty: a new drawing
        QTest::addColumn<QPoint>("hotspot");  // (-1, -1): none
        QTest::newRow("new drawing") << QByteArray() << QPoint(-1, -1);
        QTest::newRow("icon") << WriteIconFile(solidImage(32, 32, RGB(9, 9, 9)), 24)
                              << QPoint(-1, -1);
        QTest::newRow("24-bit cursor") << cursorFile(24, RGB(0, 128, 0), {5, 7}) << QPoint(5, 7);
        QTest::newRow("1-bit cursor") << cursorFile(1, Black, {31, 0}) << QPoint(31, 0);
    }
    void hotspotDialogIsGivenTheCursorsHotspot() {
        QFETCH(QByteArray, file);
        QFETCH(QPoint, hotspot);
        DocumentHarness h;
        if (!file.isEmpty()) {
            h.dialogs.chooseFile(writeScratchFile("opened.cur", file));
            h.file.Open();
        }
        h.dialogs.chooseFile(scratchFolder() + "/saved.cur", 3);
        h.file.SaveAs(); // the dialog cancelled
        QVERIFY2(h.dialogs.unexpected.isEmpty(), qPrintable(h.dialogs.texts().join("\n")));
        QCOMPARE(h.questions.asked.filter("cursorHotspot").size(), 1);
        QCOMPARE(h.questions.shownHotspot.value_or(QPoint(-1, -1)), hotspot);
    }

    // How the hotspot dialog ended decides what the save did; an existing file at the
    // path is never taken for this image when no cursor was written.
    void hotspotOutcomes_data() {
        QTest::addColumn<int>("outcome"); // 0 cancelled, 1 no hotspot, 2 temporary icon unreadable
        QTest::addColumn<QString>("message");
        QTest::newRow("cancelled") << 0 << QString();
        QTest::newRow("closed before a click") << 1 << "Error # 53 - File not found (no hotspot";
        QTest::newRow("temporary icon unreadable") << 2 << "Error # 481";
    }
    void hotspotOutcomes() {
        QFETCH(int, outcome);
        QFETCH(QString, message);
        DocumentHarness h;
        drawSample(h.editor);
        const QString old = writeScratchFile("old.cur", "an older cursor");
        h.dialogs.chooseFile(old, 3);
        h.questions.hotspot = [outcome](const QString&, const QString&) -> Result<HotspotOutcome> {
            if (outcome == 2) return AppError{ErrorNumber::InvalidPicture, "Invalid picture"};
            return outcome == 0 ? HotspotOutcome::Cancelled : HotspotOutcome::NoHotspot;
        };
        QVERIFY(!h.file.SaveAs());
        QCOMPARE(fileContents(old), QByteArray("an older cursor"));
        QCOMPARE(h.editor.doc().path, QStringLiteral("Untitled"));
        QVERIFY(h.editor.doc().ImageModified);
        QCOMPARE(h.editor.doc().image.pixel(1, 0), RGB(250, 130, 10));
        if (message.isEmpty()) {
            QVERIFY(h.dialogs.shown.isEmpty());
        } else {
            QCOMPARE(h.dialogs.shown.size(), 1);
            QVERIFY2(h.dialogs.shown.last().text.startsWith(message),
                     qPrintable(h.dialogs.shown.last().text));
        }
    }

    void failedSaveLeavesTheOldFile() {
        DocumentHarness h;
        drawSample(h.editor);
        const QString folder = scratchFolder();
        // A name so long that no temporary file can be made beside it: the write fails
        // before the old file is touched, whatever rights the test runs with.
        const QString path = folder + '/' + QString(246, 'k') + ".ico";
        QFile old(path);
        QVERIFY(old.open(QIODevice::WriteOnly));
        old.write("previous contents");
        old.close();
        h.dialogs.chooseFile(path, 1);
        QVERIFY(!h.file.SaveAs());
        QCOMPARE(fileContents(path), QByteArray("previous contents"));
        QVERIFY2(h.dialogs.shown.last().text.startsWith("Error # "),
                 qPrintable(h.dialogs.shown.last().text));
        QVERIFY(!h.dialogs.shown.last().busy);
        QVERIFY(h.editor.doc().ImageModified);
        QCOMPARE(h.editor.doc().image.pixel(1, 0), RGB(250, 130, 10));
        // The document is not the file that was not written.
        QCOMPARE(h.editor.doc().path, QStringLiteral("Untitled"));
        // A folder in the way of the file name.
        QDir().mkpath(folder + "/taken.ico");
        h.dialogs.chooseFile(folder + "/taken.ico", 2);
        QVERIFY(!h.file.SaveAs());
        QVERIFY(h.dialogs.shown.last().text.startsWith("Error # "));
        QVERIFY(QFileInfo(folder + "/taken.ico").isDir());
        // A named pipe at the name: refused, and still a pipe.
        const QString pipe = folder + "/pipe.ico";
        QCOMPARE(::mkfifo(QFile::encodeName(pipe).constData(), 0644), 0);
        h.dialogs.chooseFile(pipe, 2);
        QVERIFY(!h.file.SaveAs());
        QCOMPARE(h.dialogs.shown.last().text,
                 QStringLiteral("Error # 75 - Path/File access error (a named pipe (FIFO) is "
                                "there, not a file; it is left as it is)"));
        struct stat st {};
        QVERIFY(::lstat(QFile::encodeName(pipe).constData(), &st) == 0 && S_ISFIFO(st.st_mode));
        // A folder that does not exist.
        h.dialogs.chooseFile(folder + "/missing/x.ico", 2);
        QVERIFY(!h.file.SaveAs());
        QVERIFY(h.dialogs.shown.last().text.startsWith("Error # 76"));
        QVERIFY(h.dialogs.unexpected.isEmpty());
    }

    void settingsNeedBothKeys() {
        DocumentHarness h;
        WriteDialogSetting("cdSaveAsDirSetting", "/somewhere/");
        h.dialogs.cancelFile();
        h.file.SaveAs();
        QCOMPARE(h.dialogs.fileDialogs.last().initDir, QString());
        QCOMPARE(h.dialogs.fileDialogs.last().filterIndex, 1);
        WriteDialogSetting("cdSaveAsIndexSetting", "3");
        h.dialogs.cancelFile();
        h.file.SaveAs();
        QCOMPARE(h.dialogs.fileDialogs.last().initDir, QStringLiteral("/somewhere/"));
        QCOMPARE(h.dialogs.fileDialogs.last().filterIndex, 3);
    }

    // The extension typed decides the kind; a name without one gets the type list's.
    void saveTarget_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<int>("listed");
        QTest::addColumn<QString>("path");
        QTest::addColumn<int>("kind");
        QTest::newRow("icon typed, cursors listed") << "/a/idle.ico" << 3 << "/a/idle.ico" << 1;
        QTest::newRow("cursor in capitals") << "/a/Arrow.CUR" << 1 << "/a/Arrow.CUR" << 3;
        QTest::newRow("bitmap typed") << "/a/b.bmp" << 1 << "/a/b.bmp" << 2;
        QTest::newRow("no extension, icons") << "/a/noext" << 1 << "/a/noext.ico" << 1;
        QTest::newRow("no extension, cursors") << "/a/noext" << 3 << "/a/noext.cur" << 3;
        QTest::newRow("dot in a folder only") << "/a.b/noext" << 2 << "/a.b/noext.bmp" << 2;
        QTest::newRow("hidden name") << "/a/.face" << 1 << "/a/.face.ico" << 1;
        QTest::newRow("another extension") << "/a/logo.png" << 1 << "/a/logo.png" << 1;
    }
    void saveTarget() {
        QFETCH(QString, typed);
        QFETCH(int, listed);
        const DocumentFile::SaveTarget target = DocumentFile::saveTargetFor(typed, listed);
        QTEST(target.path, "path");
        QTEST(target.filterIndex, "kind");
    }

    // A name that got its extension here is asked about before an existing file of that
    // name is replaced; No keeps it.
    void addedExtensionAsksBeforeReplacing() {
        DocumentHarness h;
        drawSample(h.editor);
        const QString path = writeScratchFile("kept.bmp", QByteArray("keep me"));
        h.dialogs.chooseFile(path.chopped(4), 2);
        h.dialogs.answer(Answer::No);
        QVERIFY(!h.file.SaveAs());
        QCOMPARE(fileContents(path), QByteArray("keep me"));
        QCOMPARE(h.dialogs.shown.size(), 1);
        QVERIFY(h.dialogs.shown.first().text.contains("kept.bmp"));
        QVERIFY(h.editor.doc().ImageModified);
    }

    void suggestedName_data() {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("name");
        QTest::newRow("untitled") << "Untitled"
                                  << "Created";
        QTest::newRow("icon") << "/home/ann/Icons/Smile.ico"
                              << "smile";
        QTest::newRow("upper-case cursor") << "/art/Cursor.CUR"
                                           << "cursor";
        QTest::newRow("dot in a folder only") << "/home/ann/my.icons/Smile"
                                              << "smile";
    }
    void suggestedName() {
        QFETCH(QString, path);
        QFETCH(QString, name);
        QCOMPARE(DocumentFile::suggestedSaveName(path), name);
    }

    // The closing question: Save runs Save As, Cancel keeps the document open, and the
    // temporary icon goes either way.
    void closingQuestion_data() {
        QTest::addColumn<SaveChoice>("choice");
        QTest::addColumn<bool>("mayClose");
        QTest::addColumn<bool>("saved");
        QTest::newRow("save") << SaveChoice::Save << true << true;
        QTest::newRow("don't save") << SaveChoice::DontSave << true << false;
        QTest::newRow("cancel") << SaveChoice::Cancel << false << false;
    }
    void closingQuestion() {
        QFETCH(SaveChoice, choice);
        QFETCH(bool, mayClose);
        QFETCH(bool, saved);
        DocumentHarness h;
        drawSample(h.editor);
        writeWholeFile(TempIconPath().toStdString(), toBytes("left by a cursor save"));
        const QString path = scratchFolder() + "/closing.ico";
        if (saved) h.dialogs.chooseFile(path, 1);
        h.questions.onClosing = choice;
        QCOMPARE(h.file.QueryClose(), mayClose);
        QCOMPARE(h.questions.asked.first(), QStringLiteral("saveBeforeClosing"));
        QCOMPARE(QFile::exists(path), saved);
        if (saved) QCOMPARE(fileContents(path).size(), 3262);
        QVERIFY(!QFile::exists(TempIconPath()));
        QVERIFY(h.dialogs.allUsed() && h.dialogs.unexpected.isEmpty());
        // Unmodified: no question.
        DocumentHarness clean;
        QVERIFY(clean.file.QueryClose());
        QVERIFY(clean.questions.asked.isEmpty());
    }
};

TESSARY_TEST(DocumentSaveTest)
#include "tst_document_save.moc"
