// Save on the editor model: the file written again in place, in the kind, depth and
// hotspot of its last save or of the file as opened, asking nothing; Save As when there is
// no such file. icotool, not our decoder, says what the file holds.
#include "formats/IconFormat.h"
#include "platform/QtConversions.h"
#include "support/DocumentHarness.h"
#include "support/Fixtures.h"
#include "support/QImageAdapters.h"
#include "support/TestRegistry.h"

#include <QBuffer>
#include <QProcess>
#include <QRegularExpression>
#include <QtTest>

using namespace tessary;
using namespace tessary::test;

namespace {

// icotool's line for the file's one image ("--icon --index=1 --width=32 ..."), or why not.
// A test looks for "--width=32 --height=32 --bit-depth=N" and a cursor's hotspot in it.
QString icotoolList(const QString& path) {
    QProcess p;
    p.start(QStringLiteral("icotool"), {QStringLiteral("-l"), path});
    if (!p.waitForFinished(30000) || p.exitCode() != 0)
        return QStringLiteral("icotool failed: ") + QString::fromUtf8(p.readAllStandardError());
    return QString::fromUtf8(p.readAllStandardOutput()).trimmed();
}

QString scratch(const QString& name) {
    const QString path = scratchFolder() + '/' + name;
    QFile::remove(path);
    return path;
}

// A picture with a transparent pixel and one pixel that a save's reload must keep.
void drawPicture(Editor& editor) {
    editor.mutableImage().image().fill(toQRgb(White));
    editor.mutableImage().setPixel(0, 0, TransparentKey);
    editor.mutableImage().setPixel(7, 7, RGB(0, 0, 255));
    editor.RecordUndoState();
    editor.markModified();
}

// A later edit that Save must write.
void editAgain(Editor& editor) {
    editor.mutableImage().setPixel(9, 9, Black);
    editor.RecordUndoState();
    editor.markModified();
}

} // namespace

class DocumentSaveInPlaceTest : public QObject {
    Q_OBJECT
  private slots:
    void init() {
        QVERIFY2(!QStandardPaths::findExecutable("icotool").isEmpty(), "icotool is absent");
    }

    // Save As once, then Save after another edit: the same kind, depth and hotspot, the
    // new pixel, no question and no dialog.
    void saveKeepsWhatSaveAsChose_data() {
        QTest::addColumn<int>("filterIndex");
        QTest::addColumn<int>("depth");
        QTest::addColumn<qint64>("bytes");
        QTest::addColumn<QString>("icotool"); // a pattern of the line icotool -l gives
        QTest::newRow("icon 1 bit")
            << 1 << 1 << qint64(326) << "--width=32 --height=32 --bit-depth=1 ";
        QTest::newRow("icon 4 bits")
            << 1 << 4 << qint64(766) << "--width=32 --height=32 --bit-depth=4 ";
        QTest::newRow("icon 8 bits")
            << 1 << 8 << qint64(2238) << "--width=32 --height=32 --bit-depth=8 ";
        QTest::newRow("icon 24 bits")
            << 1 << 24 << qint64(3262) << "--width=32 --height=32 --bit-depth=24 ";
        QTest::newRow("cursor black and white")
            << 3 << 1 << qint64(326)
            << "--width=32 --height=32 --bit-depth=1 .*--hotspot-x=5 --hotspot-y=6$";
        QTest::newRow("cursor colour")
            << 3 << 24 << qint64(3266)
            << "--width=32 --height=32 --bit-depth=24 .*--hotspot-x=5 --hotspot-y=6$";
        QTest::newRow("bitmap") << 2 << 24 << qint64(-1) << QString();
    }
    void saveKeepsWhatSaveAsChose() {
        QFETCH(int, filterIndex);
        QFETCH(int, depth);
        QFETCH(qint64, bytes);
        QFETCH(QString, icotool);
        DocumentHarness h;
        drawPicture(h.editor);
        const QString path = scratch(QStringLiteral("in-place-%1-%2.%3")
                                         .arg(filterIndex)
                                         .arg(depth)
                                         .arg(QStringList{"ico", "bmp", "cur"}[filterIndex - 1]));
        h.dialogs.chooseFile(path, filterIndex);
        h.questions.depth = depth;
        h.questions.colourCursor = depth == 24;
        h.questions.hotspot = [](const QString& cursorPath,
                                 const QString& tempIcon) -> Result<HotspotOutcome> {
            // What the hotspot dialog's click at (5, 6) writes.
            QFile::remove(cursorPath);
            QFile out(cursorPath);
            if (!out.open(QIODevice::WriteOnly)) return AppError{ErrorNumber::PathFileAccess, "x"};
            out.write(toQByteArray(CursorFromIcon(fileContents(tempIcon), {5, 6})));
            return HotspotOutcome::Written;
        };
        QVERIFY(h.file.SaveAs());
        const QByteArray first = fileContents(path);

        editAgain(h.editor);
        h.questions.asked.clear();
        const qsizetype dialogsBefore = h.dialogs.fileDialogs.size();
        QVERIFY(h.file.Save());
        QVERIFY(h.questions.asked.isEmpty());
        QCOMPARE(h.dialogs.fileDialogs.size(), dialogsBefore);
        QVERIFY(h.dialogs.unexpected.isEmpty() && h.dialogs.shown.isEmpty());
        QVERIFY(!h.editor.doc().ImageModified);
        QCOMPARE(h.editor.doc().path, path);

        const QByteArray second = fileContents(path);
        QVERIFY(second != first); // the new pixel is in it
        if (bytes > 0) {
            QCOMPARE(qint64(second.size()), bytes);
            QVERIFY2(icotoolList(path).contains(QRegularExpression(icotool)),
                     qPrintable(icotoolList(path)));
        }
        const QImage written = QImage::fromData(second, filterIndex == 2 ? "BMP" : nullptr);
        if (filterIndex == 2) QCOMPARE(QColor(written.pixel(9, 9)), QColor(Qt::black));
        const Result<IconFile> decoded = decodeIcon(second);
        if (filterIndex != 2) {
            QVERIFY(decoded);
            QCOMPARE(decoded->preferred().image.pixel(9, 9), 0xFF000000u);
        }
    }

    // A file opened from a kind we write keeps its kind, depth and hotspot.
    void saveKeepsTheOpenedFilesFormat_data() {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<QString>("icotool");
        const QImage picture = solidImage(32, 32, White);
        QTest::newRow("icon 8 bits")
            << WriteIconFile(picture, 8) << "--width=32 --height=32 --bit-depth=8 ";
        QTest::newRow("cursor with its hotspot")
            << toQByteArray(CursorFromIcon(WriteIconFile(picture, 1), {12, 30}))
            << "--width=32 --height=32 --bit-depth=1 .*--hotspot-x=12 --hotspot-y=30$";
    }
    void saveKeepsTheOpenedFilesFormat() {
        QFETCH(QByteArray, file);
        QFETCH(QString, icotool);
        const QString path = writeScratchFile("opened-" + QString::number(qHash(file)), file);
        DocumentHarness h;
        h.dialogs.chooseFile(path, 1);
        h.file.Open();
        editAgain(h.editor);
        QVERIFY(h.file.Save());
        QVERIFY(h.dialogs.allUsed() && h.dialogs.unexpected.isEmpty());
        QCOMPARE(h.dialogs.fileDialogs.size(), 1); // the open dialog only
        QVERIFY(fileContents(path) != file);
        QVERIFY2(icotoolList(path).contains(QRegularExpression(icotool)),
                 qPrintable(icotoolList(path)));
    }

    // Nothing to write in place: never saved, or opened from a file whose contents a
    // save of ours would lose. Save runs Save As, which the test cancels; the file stays.
    void saveAsksWhereThereIsNoFileToKeep_data() {
        QTest::addColumn<QByteArray>("file"); // empty: a new document
        QTest::newRow("new document") << QByteArray();
        QByteArray png;
        {
            QBuffer b(&png);
            b.open(QIODevice::WriteOnly);
            solidImage(32, 32, RGB(1, 2, 3)).save(&b, "PNG");
        }
        QTest::newRow("png") << png;
        QByteArray small;
        {
            QBuffer b(&small);
            b.open(QIODevice::WriteOnly);
            solidImage(16, 16, RGB(1, 2, 3)).convertToFormat(QImage::Format_ARGB32).save(&b, "ICO");
        }
        QTest::newRow("16 x 16 icon") << small;
        // A 32-bit icon is kept whole and saved in place (tst_document_whole_icon.cpp).
        QTest::newRow("20 x 10 bitmap") << encodeBmp(solidImage(20, 10, RGB(1, 2, 3)));
    }
    void saveAsksWhereThereIsNoFileToKeep() {
        QFETCH(QByteArray, file);
        DocumentHarness h;
        QString path;
        if (!file.isEmpty()) {
            path = writeScratchFile("not-ours-" + QString::number(qHash(file)), file);
            h.dialogs.chooseFile(path, 2);
            h.file.Open();
            QCOMPARE(h.editor.doc().path, path);
        }
        editAgain(h.editor);
        h.dialogs.cancelFile();
        QVERIFY(!h.file.Save());
        QCOMPARE(h.dialogs.fileDialogs.last().filter,
                 QStringLiteral("Icons (*.ico)|*.ico|Bitmaps (*.bmp)|*.bmp|Cursors (*.cur)|*.cur"));
        QVERIFY(h.dialogs.allUsed() && h.dialogs.unexpected.isEmpty());
        QVERIFY(h.editor.doc().ImageModified);
        if (!path.isEmpty()) QCOMPARE(fileContents(path), file);
    }
};

TESSARY_TEST(DocumentSaveInPlaceTest)
#include "tst_document_save_in_place.moc"
