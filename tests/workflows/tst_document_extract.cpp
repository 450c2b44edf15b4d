// Icon extraction on the editor model: the icon a file manager shows for any file becomes
// a fresh document.
#include "formats/IconFormat.h"
#include "platform/Settings.h"
#include "support/CraftedPe.h"
#include "support/DocumentHarness.h"
#include "support/Fixtures.h"
#include "support/QImageAdapters.h"
#include "support/TestRegistry.h"

#include <QtTest>

using namespace tessary;
using namespace tessary::test;

namespace {

// 32 x 32 blue with a transparent pixel at (1, 1).
QImage bluePicture() {
    QImage picture = solidImage(32, 32, RGB(0, 0, 255));
    picture.setPixel(1, 1, toQRgb(TransparentKey));
    return picture;
}

// Draws over the document and marks it edited, with a drawing tool chosen.
void editSomething(Editor& editor) {
    editor.mutableImage().setPixel(31, 31, Black);
    editor.RecordUndoState();
    editor.markModified();
    editor.chooseTool(ToolButton::Line);
}

} // namespace

class DocumentExtractTest : public QObject {
    Q_OBJECT
  private slots:
    void init() {
        for (const char* key : {"cdExtractDirSetting", "cdExtractIndexSetting"})
            WriteDialogSetting(key, QString());
    }

    // An icon file, a program and a text file: each gives the icon a file manager shows,
    // in a fresh document with one snapshot, the file's path and the pixel paint tool.
    void extractsTheIconOfAnyFile_data() {
        QTest::addColumn<QString>("path");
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
        DocumentHarness h;
        h.desktop.icon = bluePicture().convertToFormat(QImage::Format_ARGB32);
        h.desktop.icon.setPixel(1, 1, qRgba(0, 0, 0, 0));
        editSomething(h.editor);
        h.dialogs.chooseFile(path, 1);
        h.file.ExtractIcon();
        QVERIFY(h.dialogs.unexpected.isEmpty() && h.dialogs.allUsed());
        QCOMPARE(h.questions.asked, QStringList{"saveBeforeReplacing"});
        QVERIFY(h.dialogs.shown.isEmpty());

        const CommonDialog& shown = h.dialogs.fileDialogs.last();
        QVERIFY(shown.filter.startsWith(QStringLiteral("All Files (*.*)|*|")));
        QVERIFY(shown.fileName.isEmpty() && shown.fileMustExist);
        QCOMPARE(h.desktop.iconRequests.isEmpty(), !askedTheDesktop);
        for (int y = 0; y < 32; ++y)
            for (int x = 0; x < 32; ++x)
                QCOMPARE(h.editor.doc().image.pixel(x, y),
                         x == 1 && y == 1 ? TransparentKey : RGB(0, 0, 255));
        QCOMPARE(h.listener.path, path);
        QCOMPARE(h.editor.history().undoCount(), 1);
        QVERIFY(!h.listener.canUndo);
        QVERIFY(h.editor.tools().PixelPaintMode && !h.editor.tools().LineMode);
        QVERIFY(!h.editor.doc().ImageModified);
        QCOMPARE(ReadDialogSetting("cdExtractDirSetting"), folderOf(path));
        QCOMPARE(ReadDialogSetting("cdExtractIndexSetting"), QStringLiteral("1"));
        // Save As suggests a name from the extracted file's path.
        QCOMPARE(DocumentFile::suggestedSaveName(h.editor.doc().path),
                 DocumentFile::suggestedSaveName(path));
    }

    void theDialogStartsWhereTheLastExtractionEnded() {
        WriteDialogSetting("cdExtractDirSetting", "/usr/share/");
        WriteDialogSetting("cdExtractIndexSetting", "2");
        DocumentHarness h;
        h.dialogs.cancelFile();
        h.file.ExtractIcon();
        QCOMPARE(h.dialogs.fileDialogs.last().initDir, QStringLiteral("/usr/share/"));
        QCOMPARE(h.dialogs.fileDialogs.last().filterIndex, 2);
    }
    // No icon is no failure: an empty document. A larger icon is cut at 32 x 32.
    void iconlessAndLargeIcons_data() {
        QTest::addColumn<QImage>("icon");
        QTest::newRow("none") << QImage();
        QTest::newRow("48 x 48") << solidImage(48, 48, RGB(0, 128, 0));
    }
    void iconlessAndLargeIcons() {
        QFETCH(QImage, icon);
        DocumentHarness h;
        h.desktop.icon = icon;
        const QString path = writeScratchFile("data.bin", "plain bytes");
        h.dialogs.chooseFile(path, 1);
        h.file.ExtractIcon();
        QVERIFY(h.dialogs.shown.isEmpty());
        const ColorRef expected = icon.isNull() ? TransparentKey : RGB(0, 128, 0);
        QCOMPARE(keyPixels(h.editor.doc().image.image()), icon.isNull() ? 32 * 32 : 0);
        QCOMPARE(h.editor.doc().image.pixel(31, 31), expected);
        QCOMPARE(h.editor.doc().image.image().size(), QSize(32, 32));
        QCOMPARE(h.listener.path, path);
    }
};

TESSARY_TEST(DocumentExtractTest)
#include "tst_document_extract.moc"
