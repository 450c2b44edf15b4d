// The file menu of the real window: Open leading to the import window, driven by mouse.
#include "support/Fixtures.h"
#include "support/MainWindowHarness.h"
#include "support/QImageAdapters.h"
#include "support/TestRegistry.h"
#include "windows/ImportWindow.h"

#include <QRadioButton>
#include <QtTest>

using namespace tessary;
using namespace tessary::test;

// Opens a picture through the File menu, selects part of it in the import window with the mouse
// and checks what reaches the editor. The menu action does not return before the import window has
// closed, so the steps inside that window run from a timer set beforehand. The editor must then
// hold the blue area, with one undo step and no unsaved change.
class FileMenuTest : public QObject {
    Q_OBJECT
  private slots:
    void importWindowBringsInTheDraggedArea() {
        // 64 x 40: left half red, right half blue.
        QImage picture = solidImage(64, 40, RGB(255, 0, 0));
        for (int y = 0; y < 40; ++y)
            for (int x = 32; x < 64; ++x)
                picture.setPixel(x, y, qRgb(0, 0, 255));
        const QString path = writeScratchFile("photo.bmp", encodeBmp(picture));
        MainWindowHarness h;
        MainWindow& f = h.start();
        h.dialogs.chooseFile(path, 2);
        bool sawWindow = false;
        // Looks again every 5 ms until the window is visible. The function holds a shared pointer
        // to itself, and clearing it at the end breaks that cycle.
        auto poll = std::make_shared<std::function<void()>>();
        *poll = [&, poll] {
            auto* w = f.findChild<ImportWindow*>();
            if (!w || !w->isVisible()) {
                QTimer::singleShot(5, *poll);
                return;
            }
            sawWindow = true;
            // The area: 20 x 10 pixels of the blue half, Fill.
            drag(w->picInner, {40, 5}, {60, 15});
            w->OptFill->setChecked(true);
            QTest::mouseClick(w->Command1, Qt::LeftButton);
            *poll = nullptr;
        };
        QTimer::singleShot(0, *poll);
        named<QAction>(f, "mnuOpen")->trigger();
        QVERIFY(sawWindow);
        QCOMPARE(f.editor().doc().image.pixel(0, 0), RGB(0, 0, 255));
        // Fill stretches the area over the whole image, so the far corner is blue too.
        QCOMPARE(f.editor().doc().image.pixel(31, 31), RGB(0, 0, 255));
        QCOMPARE(named<QLabel>(f, "lblPath")->text(), path);
        QCOMPARE(f.editor().history().undoCount(), 1);
        QVERIFY(!f.editor().doc().ImageModified);
    }
};

TESSARY_TEST(FileMenuTest)
#include "tst_file_menu.moc"
