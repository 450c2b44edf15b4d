// The question before the image is replaced (New, Open, extraction, a dropped file): Yes,
// No or Cancel, and no answer that does not end in a save or a deliberate No loses the
// drawing or its history.
#include "formats/IconFormat.h"
#include "support/DocumentHarness.h"
#include "support/Fixtures.h"
#include "support/QImageAdapters.h"
#include "support/TestRegistry.h"

#include <QtTest>

using namespace tessary;
using namespace tessary::test;

namespace {

// Checks what each answer to the save question does to an unsaved drawing when a command is about
// to replace it. A test draws, sets the answer and queues the file dialogs it will lead to, then
// calls the command, which uses them up as it runs. Command lets one table put the same answers to
// four commands, with run turning the value into the call. Where the drawing must stay, the image,
// snapshots, path, flag and tool are compared with their earlier state; where the command goes on,
// the dropped icon must have taken over.
enum class Command { New, Open, Extract, Drop };

// The drawing at stake: two snapshots (undo is possible), unsaved, the line tool chosen.
void drawSomething(Editor& editor) {
    editor.mutableImage().setPixel(31, 31, Black);
    editor.RecordUndoState();
    editor.mutableImage().setPixel(30, 31, Black);
    // Recorded after the last pixel, so the newest snapshot equals the image; the test below
    // compares the two.
    editor.RecordUndoState();
    // Without this mark the document counts as unmodified and no question is asked.
    editor.markModified();
    editor.chooseTool(ToolButton::Line);
}

// At 32 x 32 it opens without the import, and its blue replaces the drawing's black pixel at (31,
// 31).
QString blueIcon() {
    return writeScratchFile("question-blue.ico",
                            WriteIconFile(solidImage(32, 32, RGB(0, 0, 255)), 24));
}

// Only Drop uses the path given; Open and Extract take theirs from the queued file dialog.
void run(DocumentHarness& h, Command command, const QString& dropped) {
    switch (command) {
    case Command::New:
        h.file.New();
        break;
    case Command::Open:
        h.file.Open();
        break;
    case Command::Extract:
        h.file.ExtractIcon();
        break;
    case Command::Drop:
        h.file.OpenDropped(dropped);
        break;
    }
}

} // namespace

// Lets the data tables carry a Command. The macro specialises a Qt template, so it stands outside
// the namespace.
Q_DECLARE_METATYPE(Command)

class DocumentQuestionTest : public QObject {
    Q_OBJECT
  private slots:
    void answersThatKeepTheDrawing_data() {
        QTest::addColumn<Command>("command");
        QTest::addColumn<QString>("answer");
        const QList<std::pair<const char*, Command>> commands = {{"New", Command::New},
                                                                 {"Open", Command::Open},
                                                                 {"extraction", Command::Extract},
                                                                 {"drop", Command::Drop}};
        // Four commands with three answers give 12 rows; the two rows below make 14.
        for (const auto& [name, command] : commands) {
            for (const char* answer : {"cancel", "yes, Save As cancelled", "yes, Save As failed"})
                QTest::addRow("%s: %s", name, answer) << command << QString(answer);
        }
        // After No, only these two commands still show a file dialog of their own that can be
        // cancelled.
        QTest::newRow("Open: no, file dialog cancelled") << Command::Open << "no, dialog cancelled";
        QTest::newRow("extraction: no, file dialog cancelled")
            << Command::Extract << "no, dialog cancelled";
    }
    void answersThatKeepTheDrawing() {
        QFETCH(Command, command);
        QFETCH(QString, answer);
        DocumentHarness h;
        drawSomething(h.editor);
        // A path other than "Untitled" shows whether a command reset it.
        h.editor.setPath(QStringLiteral("/pictures/drawing.ico"));
        const QImage before = h.editor.doc().image.image().copy();
        const qsizetype snapshots = h.editor.history().undoCount();

        if (answer == "cancel") {
            h.questions.onReplacing = SaveChoice::Cancel;
        } else if (answer == "yes, Save As cancelled") {
            h.questions.onReplacing = SaveChoice::Save;
            h.dialogs.cancelFile();
        } else if (answer == "yes, Save As failed") {
            h.questions.onReplacing = SaveChoice::Save;
            // The missing folder makes the write fail after Save As was accepted.
            h.dialogs.chooseFile(QStringLiteral("/no such folder/drawing.ico"), 1);
        } else {
            h.questions.onReplacing = SaveChoice::DontSave;
            // Here the cancelled dialog is the command's own, not Save As.
            h.dialogs.cancelFile();
        }
        run(h, command, blueIcon());

        // allUsed shows that the command really reached the queued dialog and did not stop
        // earlier.
        QVERIFY(h.dialogs.unexpected.isEmpty() && h.dialogs.allUsed());
        // Only the first question is compared, as saving an icon can go on to ask for its depth.
        QCOMPARE(h.questions.asked.first(), QStringLiteral("saveBeforeReplacing"));
        if (answer == "yes, Save As failed")
            QVERIFY(h.dialogs.shown.last().text.startsWith("Error # "));
        QCOMPARE(h.editor.doc().image.image(), before);
        QCOMPARE(h.editor.history().undoCount(), snapshots);
        QCOMPARE(h.editor.history().undoAt(snapshots - 1), before);
        QVERIFY(h.listener.canUndo);
        QVERIFY(h.editor.doc().ImageModified);
        QCOMPARE(h.editor.doc().path, QStringLiteral("/pictures/drawing.ico"));
        QVERIFY(h.editor.tools().LineMode);
    }

    // The answers that let the command go on: No, and Yes with the drawing saved first.
    void answersThatLetTheCommandGoOn_data() {
        QTest::addColumn<bool>("saveFirst");
        QTest::newRow("no") << false;
        QTest::newRow("yes, saved") << true;
    }
    void answersThatLetTheCommandGoOn() {
        QFETCH(bool, saveFirst);
        DocumentHarness h;
        drawSomething(h.editor);
        const QString saved = scratchFolder() + "/question-saved.ico";
        // A file left by an earlier run would make the exists check below meaningless.
        QFile::remove(saved);
        h.questions.onReplacing = saveFirst ? SaveChoice::Save : SaveChoice::DontSave;
        // Queued only for Yes, since a dialog left unused would fail allUsed.
        if (saveFirst) h.dialogs.chooseFile(saved, 1);
        const QString dropped = blueIcon();
        h.file.OpenDropped(dropped);
        QVERIFY(h.dialogs.unexpected.isEmpty() && h.dialogs.allUsed());
        QCOMPARE(QFile::exists(saved), saveFirst);
        if (saveFirst) {
            const Result<IconFile> file = decodeIcon(fileContents(saved));
            QVERIFY(file);
            // The mask drops the top byte, so opaque black 0xFF000000 compares as 0.
            QCOMPARE(file->preferred().image.pixel(31, 31) & 0xFFFFFFu, 0u); // black, as drawn
        }
        QCOMPARE(h.editor.doc().image.pixel(31, 31), RGB(0, 0, 255));
        QCOMPARE(h.editor.doc().path, dropped);
        // The drawing's snapshots are gone; only the dropped icon's remains.
        QCOMPARE(h.editor.history().undoCount(), 1);
        QVERIFY(!h.editor.doc().ImageModified);
    }

    // Closing: Yes whose Save As is cancelled keeps the window open.
    void closingWaitsForTheSave() {
        DocumentHarness h;
        drawSomething(h.editor);
        h.questions.onClosing = SaveChoice::Save;
        // This cancels the Save As that follows Yes, so QueryClose returns false and the drawing
        // stays marked as unsaved.
        h.dialogs.cancelFile();
        QVERIFY(!h.file.QueryClose());
        QVERIFY(h.editor.doc().ImageModified);
        QVERIFY(h.dialogs.allUsed());
    }
};

TESSARY_TEST(DocumentQuestionTest)
#include "tst_document_question.moc"
