// The Export Icon Set window: the current image followed as it is edited, or a picture
// file; the sizes and what they mean; .ico, .cur with its hotspot at every size and
// hicolor folders written; sizes drawn by hand; the preview made away from the window's
// thread and kept within the screen; Cancel during the work and a failed write leave the
// file that was there; opened from the end of the File menu.
#include "formats/IconFormat.h"
#include "support/Fixtures.h"
#include "support/MainWindowHarness.h"
#include "support/ScriptedDialogs.h"
#include "support/TestRegistry.h"
#include "windows/ExpandedView.h"
#include "windows/IconSetWindow.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QScrollArea>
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
    IconSetWindow* window = new IconSetWindow(dialogs, [] { return currentImage(); });
    Window() {
        window->setAttribute(Qt::WA_DeleteOnClose, false);
        window->progress = [](int, int) { return true; };
    }
    ~Window() { delete window; }
    // Waits for the preview of the choices made so far.
    bool previewed() {
        return QTest::qWaitFor([this] { return !window->previewPending(); }, 20000);
    }
};

QString savedPicture(const QString& name, const QImage& picture) {
    const QString path = scratchFolder() + '/' + name;
    if (!picture.save(path)) qFatal("cannot write %s", qPrintable(path));
    return path;
}

} // namespace

class IconSetWindowTest : public QObject {
    Q_OBJECT
  private slots:
    // Escape while typing in a field keeps the window; on a button it closes it.
    void escapeInAFieldKeepsTheWindow() {
        Window w;
        w.window->show();
        QVERIFY(QTest::qWaitForWindowExposed(w.window));
        for (QWidget* field : {static_cast<QWidget*>(w.window->cboSizes),
                               static_cast<QWidget*>(w.window->spnHotX)}) {
            field->setFocus();
            QTest::keyClick(field, Qt::Key_Escape);
            QVERIFY2(w.window->isVisible(), qPrintable(field->metaObject()->className()));
        }
        w.window->cmdDrawnFile->setFocus();
        QTest::keyClick(w.window->cmdDrawnFile, Qt::Key_Escape);
        QVERIFY(!w.window->isVisible());
    }

    void currentImageAsAnIcon() {
        Window w;
        QVERIFY(w.window->optCurrent->isChecked());
        QVERIFY(w.window->chkPixelArt->isChecked());
        w.window->cboSizes->setCurrentText("64,32,16");
        QVERIFY(w.previewed());
        QCOMPARE(w.window->images().size(), 3);
        QCOMPARE(w.window->images()[0].pixel(4, 4), qRgb(0, 0, 255));
        const QString path = scratchFolder() + "/current";
        w.dialogs.chooseFile(path);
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

    // Choosing a preset shows what it holds, in the list and under it; classic adds 4 and
    // 8 bits, which the preview shows in the colours written and labels.
    void presetsSayWhatTheyHold() {
        Window w;
        QStringList items;
        for (int i = 0; i < w.window->cboSizes->count(); ++i)
            items << w.window->cboSizes->itemText(i);
        QCOMPARE(items, QStringList({"windows: 256, 64, 48, 40, 32, 24, 20, 16 at 32 bits",
                                     "favicon: 48, 32, 16 at 32 bits",
                                     "classic: 48, 32, 16 at 4, 8 and 32 bits"}));
        w.window->cboSizes->setCurrentIndex(2);
        QCOMPARE(w.window->sizes().size(), 9);
        QVERIFY(w.window->lblSizes->text().contains("median cut"));
        QVERIFY(w.previewed());
        const auto* preview = w.window->findChild<QScrollArea*>("picPreview");
        QVERIFY(preview);
        QCOMPARE(w.window->images().size(), 9);
        w.window->cboSizes->setCurrentIndex(1);
        QCOMPARE(w.window->sizes(), (QList<SetSize>{{48, 32}, {32, 32}, {16, 32}}));
    }

    void cursorWithItsHotspotAtEverySize() {
        Window w;
        w.window->cboTarget->setCurrentIndex(int(IconSetWindow::Target::Cursor));
        QVERIFY(w.window->spnHotX->isEnabled());
        w.window->spnHotX->setValue(31);
        w.window->spnHotY->setValue(16);
        w.window->cboSizes->setCurrentText("64,32");
        const QString path = scratchFolder() + "/pointer.cur";
        w.dialogs.chooseFile(path);
        w.window->cmdExport->click();
        const Result<IconFile> cursor = decodeIcon(fileContents(path));
        QVERIFY(cursor.ok());
        QCOMPARE(cursor->type, 2);
        // At 64 the hotspot's pixel is the block 62..63 x 32..33, and its centre,
        // (31.5, 16.5) x 2, falls on 63,33.
        QCOMPARE(cursor->images[0].hotspot, QPoint(63, 33));
        QCOMPARE(cursor->images[1].hotspot, QPoint(31, 16));
    }

    // A name given with .png loses it; the note says where such icons are installed.
    void hicolorFolders() {
        Window w;
        QImage big(600, 600, QImage::Format_ARGB32);
        big.fill(qRgb(200, 30, 30));
        QVERIFY(w.window->setPictureFile(savedPicture("big-logo.png", big)));
        QVERIFY(!w.window->chkPixelArt->isChecked());
        w.window->cboTarget->setCurrentIndex(int(IconSetWindow::Target::Hicolor));
        QCOMPARE(w.window->sizes().last(), (SetSize{512, 32}));
        QVERIFY(!w.window->cboPng->isEnabled());
        const QString share = scratchFolder() + "/share";
        QVERIFY(QDir().mkpath(share));
        w.dialogs.chooseFile(share + "/My App.png");
        w.window->cmdExport->click();
        for (int side : {16, 22, 24, 32, 48, 64, 128, 256, 512})
            QCOMPARE(QImage(QStringLiteral("%1/hicolor/%2x%2/apps/My App.png").arg(share).arg(side))
                         .size(),
                     QSize(side, side));
        QVERIFY(!QFileInfo::exists(share + "/hicolor/16x16/apps/My App.png.png"));
        QVERIFY2(w.dialogs.texts().last().contains("~/.local/share/icons/hicolor"),
                 qPrintable(w.dialogs.texts().last()));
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

    // What an .ico cannot hold is said under the list, and Export waits for a list that
    // can be written.
    void sizesPastTheFormatRefused() {
        Window w;
        for (const char* text : {"512", "256,300", "16,16", "big"}) {
            w.window->cboSizes->setCurrentText(text);
            QVERIFY2(w.window->sizes().isEmpty(), text);
            QVERIFY(!w.window->cmdExport->isEnabled());
            QCOMPARE(w.window->lblSizes->text(), w.window->sizesProblem());
        }
        w.window->cboSizes->setCurrentText("512");
        QCOMPARE(w.window->sizesProblem(),
                 QStringLiteral("512 is larger than an .ico or .cur can hold: its sizes go up "
                                "to 256 pixels"));
        QVERIFY(!w.window->exportSet());
        QVERIFY(w.dialogs.fileDialogs.isEmpty());
    }

    // A size drawn by hand is written as it is; the wrong size is refused with the sizes.
    void sizesDrawnByHand() {
        Window w;
        w.window->cboSizes->setCurrentText("32,16");
        QImage drawn(16, 16, QImage::Format_ARGB32);
        for (int y = 0; y < 16; ++y)
            for (int x = 0; x < 16; ++x)
                drawn.setPixel(x, y, qRgba(x * 16, y * 16, 77, x == y ? 0 : 255));
        const QString file = savedPicture("drawn16.png", drawn);
        QVERIFY(!w.window->setDrawnSize(32, file));
        QVERIFY2(w.dialogs.texts().last().contains("16 x 16 where 32 x 32 is needed"),
                 qPrintable(w.dialogs.texts().last()));
        QCOMPARE(w.window->cboDrawnSize->count(), 2);
        w.window->cboDrawnSize->setCurrentIndex(1);
        w.dialogs.chooseFile(file);
        w.window->cmdDrawnFile->click();
        QCOMPARE(w.window->lblDrawn->text(), QStringLiteral("16: drawn16.png"));
        QVERIFY(w.previewed());
        QCOMPARE(w.window->images()[1], drawn);
        const QString path = scratchFolder() + "/drawn.ico";
        w.dialogs.chooseFile(path);
        QVERIFY(w.window->exportSet());
        const Result<IconFile> icon = decodeIcon(fileContents(path));
        QVERIFY(icon.ok());
        for (int y = 0; y < 16; ++y)
            for (int x = 0; x < 16; ++x)
                if (x != y) QCOMPARE(icon->images[1].image.pixel(x, y), drawn.pixel(x, y));
    }

    // "Never" makes the 256 entry a bitmap, "Always" every entry PNG.
    void pngEntriesAsChosen() {
        Window w;
        w.window->cboSizes->setCurrentText("256,16");
        for (int choice : {0, 1, 2}) {
            w.window->cboPng->setCurrentIndex(choice);
            const QString path = scratchFolder() + QStringLiteral("/png%1.ico").arg(choice);
            w.dialogs.chooseFile(path);
            QVERIFY(w.window->exportSet());
            const Result<IconFile> icon = decodeIcon(fileContents(path));
            QVERIFY(icon.ok());
            QCOMPARE(icon->images[0].png, choice != 1);
            QCOMPARE(icon->images[1].png, choice == 2);
        }
    }

    // A picture 6000 pixels wide and four large sizes: the preview is made while the window
    // goes on answering, and the window stays within the screen.
    void largeSourceStaysResponsiveAndOnScreen() {
        Window w;
        // 6000 x 4000: as large as a small file of one colour may decode to.
        QImage huge(6000, 4000, QImage::Format_RGB32);
        huge.fill(qRgb(20, 120, 220));
        const QString path = scratchFolder() + "/huge.png";
        QVERIFY(huge.save(path, "PNG", 80));
        // The picture is read away from the window's thread too: a timer fires meanwhile.
        int whileReading = 0;
        QTimer reading;
        connect(&reading, &QTimer::timeout, this, [&] { ++whileReading; });
        reading.start(1);
        QVERIFY(w.window->setPictureFile(path));
        reading.stop();
        QVERIFY2(whileReading > 0, "the window stood still while the picture was read");
        w.window->show();
        w.window->cboSizes->setCurrentText("256,200,180,128");
        // Ticks while the window says the preview is being made: none if it were made on
        // the window's thread.
        int answered = 0;
        QTimer tick;
        connect(&tick, &QTimer::timeout, this, [&] {
            if (w.window->lblPreviewState->text() == "Making the preview...") ++answered;
        });
        tick.start(5);
        QVERIFY(w.previewed());
        QVERIFY2(answered > 2, qPrintable(QString::number(answered)));
        QCOMPARE(w.window->images().size(), 4);
        QCOMPARE(w.window->images()[0].pixel(128, 128), qRgb(20, 120, 220));
        const QSize screen = w.window->screen()->availableGeometry().size();
        QVERIFY2(w.window->frameGeometry().width() <= screen.width() &&
                     w.window->frameGeometry().height() <= screen.height(),
                 qPrintable(QStringLiteral("%1 x %2 on %3 x %4")
                                .arg(w.window->frameGeometry().width())
                                .arg(w.window->frameGeometry().height())
                                .arg(screen.width())
                                .arg(screen.height())));
        w.window->cboTarget->setCurrentIndex(int(IconSetWindow::Target::Hicolor));
        QVERIFY(w.previewed());
        QVERIFY(w.window->frameGeometry().height() <= screen.height());
    }

    // Opened from the File menu, between separators just above Exit; it follows the
    // editor, and Export writes the image as it is then, with the stroke made after opening.
    void followsTheEditor() {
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
        QCOMPARE(window->sourceSize(), QSize(32, 32));
        window->progress = [](int, int) { return true; };
        window->cboSizes->setCurrentText("32");
        QVERIFY(QTest::qWaitFor([window] { return !window->previewPending(); }, 20000));
        QCOMPARE(qAlpha(window->images()[0].pixel(7, 3)), 0);

        named<QPushButton>(f, "cmdPaint")->click();
        ExpandedView* view = named<ExpandedView>(f, "picContainer");
        press(view, 75, 35); // cell (7,3), in the left colour, red
        release(view, 75, 35);
        QVERIFY(window->previewPending());
        QVERIFY(QTest::qWaitFor([window] { return !window->previewPending(); }, 20000));
        QCOMPARE(window->images()[0].pixel(7, 3), qRgb(255, 0, 0));

        press(view, 95, 35); // and cell (9,3) just before exporting
        release(view, 95, 35);
        const QString path = scratchFolder() + "/live.ico";
        h.dialogs.chooseFile(path);
        QVERIFY(window->exportSet());
        const Result<IconFile> icon = decodeIcon(fileContents(path));
        QVERIFY(icon.ok());
        QCOMPARE(icon->images[0].image.pixel(7, 3), qRgb(255, 0, 0));
        QCOMPARE(icon->images[0].image.pixel(9, 3), qRgb(255, 0, 0));
        window->close();
    }
};

TESSARY_TEST(IconSetWindowTest)
#include "tst_icon_set_window.moc"
