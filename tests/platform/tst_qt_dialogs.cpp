// The real dialogs behind the seam: answers, the dialog object's properties in and out,
// and cancel reported as 32755.
#include "platform/qt/QtDialogs.h"
#include "support/Fixtures.h"
#include "support/MainWindowHarness.h"
#include "support/TestRegistry.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QColorDialog>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <QtTest>
#include <functional>

using namespace tessary;

// Drives QtDialogs through real Qt dialogs. A dialog call blocks until its dialog closes, so each
// test that opens one first hands test::whenModal a handler, which inspects or operates the dialog
// and closes it; only then does the call return. CommonDialog carries the properties in and the
// choice back out, while a cancel comes back as an error status.
class QtDialogsTest : public QObject {
    Q_OBJECT
  private slots:
    void nameFiltersKeepTheirPatterns() {
        // The input alternates labels and pattern lists, split by bars. The patterns in the result
        // come from the list, not from the label: the second label says *gif, its list says *.gif,
        // and *.gif comes out. Semicolons turn into spaces, as Qt's name filters expect.
        QCOMPARE(
            QtDialogs::nameFilters("Icons (*.ico;*.cur)|*.ico;*.cur|Images (*.bmp;*.jpg;*gif;*wmf)|"
                                   "*.bmp;*.jpg;*.gif;*wmf"),
            QStringList({"Icons (*.ico *.cur)", "Images (*.bmp *.jpg *.gif *wmf)"}));
    }

    // Each row pairs the Qt button to click with the seam's own answer for it. The enums travel as
    // int and messageAnswers casts them back.
    void messageAnswers_data() {
        QTest::addColumn<int>("buttons");
        QTest::addColumn<int>("press");
        QTest::addColumn<int>("answer");
        QTest::newRow("yes") << int(Buttons::YesNo) << int(QMessageBox::Yes) << int(Answer::Yes);
        QTest::newRow("no") << int(Buttons::YesNo) << int(QMessageBox::No) << int(Answer::No);
        QTest::newRow("cancel") << int(Buttons::YesNoCancel) << int(QMessageBox::Cancel)
                                << int(Answer::Cancel);
        QTest::newRow("ok") << int(Buttons::OK) << int(QMessageBox::Ok) << int(Answer::OK);
    }
    void messageAnswers() {
        QFETCH(int, buttons);
        QFETCH(int, press);
        QFETCH(int, answer);
        QtDialogs dialogs;
        QString text, title;
        // Runs while message() is still blocking. Text and title are copied out here because the
        // box may be gone once the call returns.
        test::whenModal<QMessageBox>([&](QMessageBox& box) {
            text = box.text();
            title = box.windowTitle();
            box.button(QMessageBox::StandardButton(press))->click();
        });
        QCOMPARE(int(dialogs.message("Save?", "Save As", Buttons(buttons), MsgIcon::None)), answer);
        QCOMPARE(text, QStringLiteral("Save?"));
        QCOMPARE(title, QStringLiteral("Save As"));
    }

    void fileDialogCancelIs32755() {
        QtDialogs dialogs;
        CommonDialog d;
        d.filter = "Icons (*.ico)|*.ico";
        // Set beforehand to show that a cancel leaves the name alone.
        d.fileName = "kept";
        test::whenModal<QFileDialog>([](QFileDialog& fd) { fd.reject(); });
        const Status s = dialogs.showOpen(d);
        QVERIFY(!s);
        QCOMPARE(s.error().number, 32755);
        QCOMPARE(d.fileName, QStringLiteral("kept"));
    }

    void saveDialogGivesPathAndFilter() {
        QtDialogs dialogs;
        CommonDialog d;
        d.filter = "Icons (*.ico)|*.ico|Bitmaps (*.bmp)|*.bmp|Cursors (*.cur)|*.cur";
        // The index counts label and pattern pairs from 1, so 3 is the Cursors pair.
        d.filterIndex = 3;
        d.initDir = test::scratchFolder();
        d.fileName = "smile";
        d.promptOverwrite = d.refuseReadOnly = true;
        QString startFolder, selectedFilter;
        test::whenModal<QFileDialog>([&](QFileDialog& fd) {
            startFolder = fd.directory().absolutePath();
            selectedFilter = fd.selectedNameFilter();
            // QFileDialog's own accept() is protected. Called through QDialog it is public, and
            // being virtual it still runs the file dialog's version.
            static_cast<QDialog&>(fd).accept(); // OK with the suggested name
        });
        QVERIFY(dialogs.showSave(d));
        QCOMPARE(startFolder, QDir(d.initDir).absolutePath());
        QCOMPARE(selectedFilter, QStringLiteral("Cursors (*.cur)"));
        QCOMPARE(d.filterIndex, 3);
        QCOMPARE(d.fileName, QDir(startFolder).filePath("smile")); // no extension added
    }

    // No file dialog deletes or renames: the Delete key (with every question it asks
    // answered Yes) and F2 with a new name leave a selected file and folder as they were,
    // in the list and in the detail view of the open and the save dialog.
    void fileDialogsNeverDeleteOrRename_data() {
        QTest::addColumn<bool>("save");
        QTest::newRow("open") << false;
        QTest::newRow("save") << true;
    }
    void fileDialogsNeverDeleteOrRename() {
        QFETCH(bool, save);
        const QString folder = test::scratchFolder();
        QVERIFY(QDir(folder).mkpath("keep folder/inside"));
        const QString file = test::writeScratchFile(
            QStringLiteral("keep-%1.ico").arg(save ? "save" : "open"), QByteArray("icon"));
        // QFile::copy does not overwrite, so this also requires that keep.ico is not there yet.
        QVERIFY(QFile::copy(file, folder + "/keep.ico"));
        const QStringList names = {"keep.ico", "keep folder"};

        // Every question the dialog asks meanwhile is answered Yes.
        bool dialogOpen = true;
        int questions = 0;
        // Runs again every 5 ms while the dialog is open. A question box would block the key press
        // that raised it, but its event loop still runs timers, so this can answer the box and let
        // the test go on.
        std::function<void()> answerYes = [&] {
            if (!dialogOpen) return;
            if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
                ++questions;
                // A box without a Yes button is accepted instead, so that it cannot hold up the
                // test.
                if (QAbstractButton* yes = box->button(QMessageBox::Yes))
                    yes->click();
                else
                    box->accept();
            }
            QTimer::singleShot(5, answerYes);
        };
        QTimer::singleShot(0, answerYes);

        QtDialogs dialogs;
        CommonDialog d;
        d.filter = "Icons (*.ico)|*.ico";
        d.initDir = folder;
        test::whenModal<QFileDialog>([&](QFileDialog& fd) {
            auto* model = fd.findChild<QFileSystemModel*>();
            QVERIFY(model);
            const QModelIndex root = model->index(folder);
            // QFileSystemModel lists a folder in the background, so the items may not be there at
            // first.
            QVERIFY(QTest::qWaitFor([&] { return model->rowCount(root) >= 2; }, 5000));
            for (const auto mode : {QFileDialog::List, QFileDialog::Detail}) {
                fd.setViewMode(mode);
                // These are object names inside Qt's own file dialog; a native dialog would have
                // no such views to find.
                auto* view = fd.findChild<QAbstractItemView*>(
                    mode == QFileDialog::List ? "listView" : "treeView");
                QVERIFY(view && view->isVisible());
                for (const QString& name : names) {
                    const QModelIndex item = model->index(folder + "/" + name);
                    view->setCurrentIndex(item);
                    // The item is made both current and selected, so that either way of choosing a
                    // target for the keys would hit it. Rows takes in all columns of the detail
                    // view.
                    view->selectionModel()->select(item, QItemSelectionModel::ClearAndSelect |
                                                             QItemSelectionModel::Rows);
                    view->setFocus();
                    QTest::keyClick(view, Qt::Key_Delete);
                    // Gives a question or a name editor time to appear, and the 5 ms timer time to
                    // answer.
                    QTest::qWait(20);
                    QTest::keyClick(view, Qt::Key_F2);
                    // An editor for renaming in place would be a focused QLineEdit, but so is the
                    // dialog's file name field. That one is left out, since typing there and
                    // pressing Return would act on the dialog rather than rename anything.
                    if (auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
                        editor && editor != fd.findChild<QLineEdit*>("fileNameEdit")) {
                        editor->selectAll();
                        QTest::keyClicks(editor, "renamed");
                        QTest::keyClick(editor, Qt::Key_Return);
                    }
                    QTest::qWait(20);
                }
            }
            fd.reject();
        });
        QCOMPARE((save ? dialogs.showSave(d) : dialogs.showOpen(d)).error().number, 32755);
        dialogOpen = false;
        QVERIFY(QFileInfo::exists(folder + "/keep.ico"));
        // The nested folder is checked as well, as a deletion could empty the folder from inside.
        QVERIFY(QFileInfo::exists(folder + "/keep folder/inside"));
        QVERIFY(!QFileInfo::exists(folder + "/renamed"));
        // Zero means that Delete did not even ask. Had it asked, the Yes above would have let the
        // deletion go ahead and the checks on disk would show it.
        QCOMPARE(questions, 0);
    }

    void colourDialog() {
        QtDialogs dialogs;
        CommonDialog d;
        test::whenModal<QColorDialog>([](QColorDialog& cd) {
            cd.setCurrentColor(QColor(1, 2, 3));
            cd.accept();
        });
        QVERIFY(dialogs.showColor(d));
        QCOMPARE(d.color, RGB(1, 2, 3));
        // The second call is cancelled with the colour of the first still in d, which must
        // survive.
        test::whenModal<QColorDialog>([](QColorDialog& cd) { cd.reject(); });
        QCOMPARE(dialogs.showColor(d).error().number, 32755);
        QCOMPARE(d.color, RGB(1, 2, 3));
    }
};

TESSARY_TEST(QtDialogsTest)
#include "tst_qt_dialogs.moc"
