// The other-options menu of the real main window: the extraction entry, and the .ico
// association with its question.
#include "formats/IconFormat.h"
#include "platform/Settings.h"
#include "support/CraftedPe.h"
#include "support/Fixtures.h"
#include "support/MainWindowHarness.h"
#include "support/QImageAdapters.h"
#include "support/ScriptedServices.h"
#include "support/TestRegistry.h"
#include "workflows/IcoAssociation.h"

#include <QCoreApplication>
#include <QtTest>

using namespace tessary;
using namespace tessary::test;

// Drives the main window through MainWindowHarness with scripted answers and a registry that
// records what it is asked to register, then checks the questions, the registrations and the
// editor's state. The two menu tests queue their answers before triggering the action, because the
// action runs to its end inside trigger(). Afterwards they check that no dialog came unasked for
// and no queued answer was left over. The last test needs no window: it checks the program path
// built from a folder.
Q_DECLARE_METATYPE(Answer)

class ExtractTest : public QObject {
    Q_OBJECT
  private slots:
    // Qt Test calls this before each test function and each data row, so a value kept by one run
    // cannot reach the next.
    void init() {
        for (const char* key : {"cdExtractDirSetting", "cdExtractIndexSetting"})
            WriteDialogSetting(key, QString());
    }

    // The menu entry runs the extraction, asking its save question as a message box.
    void extractionMenu() {
        MainWindowHarness h;
        MainWindow& f = h.start();
        h.dialogs.shown.clear(); // the start-up notice
        // An unsaved change gives the extraction a reason to ask its save question.
        f.editor().mutableImage().setPixel(31, 31, Black);
        f.editor().markModified();
        // Leaves another tool chosen, so that the marker found beside cmdPaint at the end must
        // have been moved there by the extraction.
        named<QPushButton>(f, "cmdLine")->click();
        const QString path =
            writeScratchFile("blue.ico", WriteIconFile(solidImage(32, 32, RGB(0, 0, 255)), 24));
        h.dialogs.answer(Answer::No);
        h.dialogs.chooseFile(path, 1);
        named<QAction>(f, "mnuExtract")->trigger();
        QVERIFY(h.dialogs.unexpected.isEmpty() && h.dialogs.allUsed());
        QCOMPARE(h.dialogs.texts(), QStringList{"Save Current Edited Icon?"});
        QCOMPARE(h.dialogs.shown.last().title, QStringLiteral("Save As"));
        QCOMPARE(f.editor().doc().image.pixel(0, 0), RGB(0, 0, 255));
        QCOMPARE(named<QLabel>(f, "lblPath")->text(), path);
        QVERIFY(named<QPushButton>(f, "cmdUndo")->isHidden());
        // The marker sits 2 pixels left of and above the button it marks.
        QCOMPARE(named<QWidget>(f, "shSel")->pos(),
                 named<QPushButton>(f, "cmdPaint")->pos() - QPoint(2, 2));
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
        MainWindowHarness h;
        RecordingRegistry registry;
        // Only the registry's answer changes in this row. The checks below are the same as for a
        // success, since the user is told nothing either way.
        if (registryFails)
            registry.result = AppError{ErrorNumber::PermissionDenied, "Permission denied"};
        h.fileTypes = &registry;
        MainWindow& f = h.start();
        h.dialogs.shown.clear(); // the start-up notice
        h.dialogs.answer(answer);
        named<QAction>(f, "mnuAssoc")->trigger();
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
        // After No the registry must be untouched. Returning here also keeps the first() calls
        // below away from empty lists.
        if (answer == Answer::No) {
            QVERIFY(registry.registered.isEmpty() && registry.thumbnailers.isEmpty());
            return;
        }
        // A failed QCOMPARE leaves the test, so first() below is reached only with an entry in
        // each list.
        QCOMPARE(registry.registered.size(), 1);
        QCOMPARE(registry.thumbnailers.size(), 1); // tried also after a failure
        const FileTypeOpener& opener = registry.registered.first();
        QCOMPARE(opener.mimeType, QStringLiteral("image/vnd.microsoft.icon"));
        // In a desktop entry %f stands for one file. In the thumbnailer's command %i, %o and %s
        // are the input, the output and the size.
        QCOMPARE(opener.command,
                 (QStringList{QCoreApplication::applicationDirPath() + "/tessary", "/open", "%f"}));
        QCOMPARE(registry.thumbnailers.first().command,
                 (QStringList{QCoreApplication::applicationDirPath() + "/tessary-cli", "thumbnail",
                              "%i", "%o", "%s"}));
    }

    // A separator is added only where the folder does not end in one: "/" gives "/tessary", not
    // "//tessary". Blanks stay unquoted, because the command is a list of arguments and no shell
    // splits it.
    void programPathHasOneSlash_data() {
        QTest::addColumn<QString>("folder");
        QTest::addColumn<QString>("program");
        QTest::newRow("folder") << "/opt/tessary"
                                << "/opt/tessary/tessary";
        QTest::newRow("folder ending in /") << "/opt/tessary/"
                                            << "/opt/tessary/tessary";
        QTest::newRow("root") << "/"
                              << "/tessary";
        QTest::newRow("with blanks") << "/home/a b"
                                     << "/home/a b/tessary";
    }
    void programPathHasOneSlash() {
        QFETCH(QString, folder);
        QFETCH(QString, program);
        QCOMPARE(ProgramInFolder(folder, "tessary"), program);
        QCOMPARE(IcoFileOpener(folder).command.first(), program);
    }
};

TESSARY_TEST(ExtractTest)
#include "tst_extract.moc"
