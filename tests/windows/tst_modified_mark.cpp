// The title's modified mark (the `*`) through painting, saving, Undo and Redo: it is clear
// exactly when the image is the one its file holds.
#include "support/Fixtures.h"
#include "support/MainWindowHarness.h"
#include "support/TestRegistry.h"

#include <QtTest>

using namespace tessary;
using namespace tessary::test;

namespace {

// A click with the pencil in the middle of the cell.
void paintCell(MainWindow& f, QPoint cell) {
    QWidget* view = named(f, "picContainer");
    press(view, cell.x() * 10 + 5, cell.y() * 10 + 5);
    release(view, cell.x() * 10 + 5, cell.y() * 10 + 5);
}

} // namespace

class ModifiedMarkTest : public QObject {
    Q_OBJECT
  private slots:
    void markFollowsTheSavedImage() {
        MainWindowHarness h;
        MainWindow& f = h.start();
        f.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&f));
        const QString folder = scratchFolder();
        f.editor().chooseTool(ToolButton::Paint);
        // Each step and the mark after it.
        const QList<std::pair<const char*, bool>> steps{
            {"paint (1,1)", true}, {"save as", false},
            {"paint (2,2)", true}, {"undo", false}, // back at the image saved
            {"redo", true},        {"undo", false},
            {"undo", true}, // before the save: the empty image
            {"redo", false},       {"redo", true},
            {"save", false},       {"undo", true}, // the saved image is the one with (2,2) now
            {"redo", false},
        };
        for (const auto& [step, marked] : steps) {
            const QByteArray name(step);
            if (name.startsWith("paint"))
                paintCell(f, name.contains("(1,1)") ? QPoint(1, 1) : QPoint(2, 2));
            else if (name == "save as") {
                h.dialogs.chooseFile(folder + "/mark.bmp", 2);
                f.SaveAs();
            } else if (name == "save")
                QTest::keyClick(&f, Qt::Key_S, Qt::ControlModifier);
            else if (name == "undo")
                QTest::keyClick(&f, Qt::Key_Z, Qt::ControlModifier);
            else
                QTest::keyClick(&f, Qt::Key_Y, Qt::ControlModifier);
            QVERIFY2(f.isWindowModified() == marked, step);
            QVERIFY2(f.editor().doc().ImageModified == marked, step);
        }
        QVERIFY(h.dialogs.unexpected.isEmpty());
        QVERIFY(f.windowTitle().startsWith(QStringLiteral("mark.bmp[*]")));
    }
};

TESSARY_TEST(ModifiedMarkTest)
#include "tst_modified_mark.moc"
