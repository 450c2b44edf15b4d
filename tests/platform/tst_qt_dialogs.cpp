// The real dialogs behind the seam: answers, the dialog object's properties in and out,
// and cancel reported as 32755.
#include "platform/qt/QtDialogs.h"
#include "support/Fixtures.h"
#include "support/MainWindowHarness.h"
#include "support/TestRegistry.h"

#include <QApplication>
#include <QColorDialog>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <QtTest>
#include <functional>

using namespace tessary;

class QtDialogsTest : public QObject {
    Q_OBJECT
  private slots:
    void nameFiltersKeepTheirPatterns() {
        QCOMPARE(
            QtDialogs::nameFilters("Icons (*.ico;*.cur)|*.ico;*.cur|Images (*.bmp;*.jpg;*gif;*wmf)|"
                                   "*.bmp;*.jpg;*.gif;*wmf"),
            QStringList({"Icons (*.ico *.cur)", "Images (*.bmp *.jpg *.gif *wmf)"}));
    }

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
        d.filterIndex = 3;
        d.initDir = test::scratchFolder();
        d.fileName = "smile";
        d.promptOverwrite = d.refuseReadOnly = true;
        QString startFolder, selectedFilter;
        test::whenModal<QFileDialog>([&](QFileDialog& fd) {
            startFolder = fd.directory().absolutePath();
            selectedFilter = fd.selectedNameFilter();
            static_cast<QDialog&>(fd).accept(); // OK with the suggested name
        });
        QVERIFY(dialogs.showSave(d));
        QCOMPARE(startFolder, QDir(d.initDir).absolutePath());
        QCOMPARE(selectedFilter, QStringLiteral("Cursors (*.cur)"));
        QCOMPARE(d.filterIndex, 3);
        QCOMPARE(d.fileName, QDir(startFolder).filePath("smile")); // no extension added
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
        test::whenModal<QColorDialog>([](QColorDialog& cd) { cd.reject(); });
        QCOMPARE(dialogs.showColor(d).error().number, 32755);
        QCOMPARE(d.color, RGB(1, 2, 3));
    }
};

TESSARY_TEST(QtDialogsTest)
#include "tst_qt_dialogs.moc"
