// The Export Icon Set window: the current image or a picture file, the sizes, .ico, .cur
// with its hotspot at every size and hicolor folders written; Cancel during the work and
// a failed write leave the file that was there; opened from the end of the File menu.
#include "formats/IconFormat.h"
#include "support/Fixtures.h"
#include "support/MainWindowHarness.h"
#include "support/ScriptedDialogs.h"
#include "support/TestRegistry.h"
#include "windows/IconSetWindow.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QtTest>

using namespace tessary;
using namespace tessary::test;

namespace {

// The editor's image with alpha: a blue block with a see-through border.
QImage currentImage() {
    QImage image(32, 32, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    for (int y = 2; y < 30; ++y)
        for (int x = 2; x < 30; ++x)
            image.setPixel(x, y, qRgb(0, 0, 255));
    return image;
}

struct Window {
    ScriptedDialogs dialogs;
    IconSetWindow* window = new IconSetWindow(dialogs, currentImage());
    Window() { window->setAttribute(Qt::WA_DeleteOnClose, false); }
    ~Window() { delete window; }
};

} // namespace

class IconSetWindowTest : public QObject {
    Q_OBJECT
  private slots:
    void currentImageAsAnIcon() {
        Window w;
        QVERIFY(w.window->optCurrent->isChecked());
        QVERIFY(w.window->chkPixelArt->isChecked());
        w.window->cboSizes->setCurrentText("64,32,16");
        QCOMPARE(w.window->images().size(), 3);
        const QString path = scratchFolder() + "/current";
        w.dialogs.chooseFile(path);
        w.window->progress = [](int, int) { return true; };
        w.window->cmdExport->click();
        QCOMPARE(w.dialogs.texts().last(),
                 QStringLiteral("The icon set is written to %1.ico.").arg(path));
        const Result<IconFile> icon = decodeIcon(fileContents(path + ".ico"));
        QVERIFY(icon.ok());
        QCOMPARE(icon->images.size(), 3);
        // 64 is twice 32: pixel for pixel.
        QCOMPARE(icon->images[0].image.pixel(4, 4), qRgb(0, 0, 255));
        QCOMPARE(qAlpha(icon->images[0].image.pixel(3, 3)), 0);
        QCOMPARE(qAlpha(icon->images[2].image.pixel(0, 0)), 0);
        QVERIFY(w.dialogs.fileDialogs.last().promptOverwrite);
    }

    void cursorWithItsHotspotAtEverySize() {
        Window w;
        w.window->cboTarget->setCurrentIndex(int(IconSetWindow::Target::Cursor));
        QVERIFY(w.window->spnHotX->isEnabled());
        w.window->spnHotX->setValue(31);
        w.window->spnHotY->setValue(16);
        w.window->cboSizes->setCurrentText("64,32");
        w.window->progress = [](int, int) { return true; };
        const QString path = scratchFolder() + "/pointer.cur";
        w.dialogs.chooseFile(path);
        w.window->cmdExport->click();
        const Result<IconFile> cursor = decodeIcon(fileContents(path));
        QVERIFY(cursor.ok());
        QCOMPARE(cursor->type, 2);
        QCOMPARE(cursor->images[0].hotspot, QPoint(62, 32));
        QCOMPARE(cursor->images[1].hotspot, QPoint(31, 16));
    }

    void hicolorFolders() {
        Window w;
        QImage big(600, 600, QImage::Format_ARGB32);
        big.fill(qRgb(200, 30, 30));
        const QString picture = scratchFolder() + "/big-logo.png";
        QVERIFY(big.save(picture));
        QVERIFY(w.window->setPictureFile(picture));
        QVERIFY(!w.window->chkPixelArt->isChecked());
        w.window->cboTarget->setCurrentIndex(int(IconSetWindow::Target::Hicolor));
        QCOMPARE(w.window->sizes().last(), 512);
        w.window->progress = [](int, int) { return true; };
        const QString share = scratchFolder() + "/share";
        QVERIFY(QDir().mkpath(share));
        w.dialogs.chooseFile(share + "/myapp");
        w.window->cmdExport->click();
        for (int side : {16, 22, 24, 32, 48, 64, 128, 256, 512})
            QCOMPARE(QImage(QStringLiteral("%1/hicolor/%2x%2/apps/myapp.png").arg(share).arg(side))
                         .size(),
                     QSize(side, side));
    }

    // Cancelled halfway, or a write that fails: the file that was there stays.
    void cancelAndFailureLeaveTheOldFile() {
        const QString path = writeScratchFile("kept.ico", "the icon that was here");
        {
            Window w;
            w.window->cboSizes->setCurrentText("windows");
            w.window->progress = [](int done, int) { return done < 2; };
            w.dialogs.chooseFile(path);
            QVERIFY(!w.window->exportSet());
            QCOMPARE(fileContents(path), QByteArray("the icon that was here"));
        }
        Window w;
        w.window->progress = [](int, int) { return true; };
        w.dialogs.chooseFile(scratchFolder() + "/no such folder/x.ico");
        QVERIFY(!w.window->exportSet());
        QVERIFY(w.dialogs.texts().last().startsWith("Error # 76"));
        // A picture that cannot be read: told, the source stays.
        w.dialogs.chooseFile(writeScratchFile("nothing.png", "not a picture"));
        w.window->cmdChooseFile->click();
        QCOMPARE(w.dialogs.texts().last(),
                 QStringLiteral("nothing.png is no picture Tessary can read."));
        QVERIFY(w.window->optCurrent->isChecked());
    }

    // A set whose file would pass 32 MB is refused before the file dialog and before any
    // size is made; a seventeenth size makes the list no list.
    void oversizedSetRefusedUpFront() {
        Window w;
        QStringList large;
        for (int side = 1009; side <= 1024; ++side)
            large << QString::number(side);
        w.window->cboSizes->setCurrentText(large.join(','));
        int made = 0;
        w.window->progress = [&made](int, int) { return ++made > 0; };
        QVERIFY(!w.window->exportSet());
        QCOMPARE(made, 0);
        QVERIFY(w.dialogs.fileDialogs.isEmpty());
        QCOMPARE(w.dialogs.texts().last(),
                 QStringLiteral("Error # 6 - Overflow (16 sizes up to 1024 would make a 66 MB "
                                "icon, more than 32 MB)"));
        w.window->cboSizes->setCurrentText(large.join(',') + ",16");
        QVERIFY(w.window->sizes().isEmpty());
        QVERIFY(!w.window->cmdExport->isEnabled());
    }

    // Opened from the File menu, between separators just above Exit.
    void openedFromTheFileMenu() {
        MainWindowHarness h;
        MainWindow& f = h.start();
        const QList<QAction*> file = named<QMenu>(f, "mnuFile")->actions();
        const qsizetype at = file.indexOf(named<QAction>(f, "mnuExportSet"));
        QVERIFY(at >= 1 && at + 2 < file.size());
        QVERIFY(file[at - 1]->isSeparator() && file[at + 1]->isSeparator());
        QCOMPARE(file[at + 2], named<QAction>(f, "mnuExit"));
        QCOMPARE(file.last(), named<QAction>(f, "mnuExit"));
        named<QAction>(f, "mnuExportSet")->trigger();
        auto* window = f.findChild<IconSetWindow*>();
        QVERIFY(window);
        QCOMPARE(window->windowTitle(), QStringLiteral("Export Icon Set"));
        QCOMPARE(window->source().size(), QSize(32, 32));
        window->close();
    }
};

TESSARY_TEST(IconSetWindowTest)
#include "tst_icon_set_window.moc"
