// Selection, clipboard and paste through the real window. Under a real X server the
// clipboard is the desktop's, and xclip plays the other program; headless, the checks
// that need another program are skipped.
#include "editing/Selection.h"
#include "support/Fixtures.h"
#include "support/HostileFiles.h"
#include "support/MainWindowHarness.h"
#include "support/TestRegistry.h"
#include "windows/ImportWindow.h"

#include <QClipboard>
#include <QFile>
#include <QGuiApplication>
#include <QMenu>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

using namespace tessary;
using namespace tessary::test;

namespace {

bool realDesktop() {
    return QGuiApplication::platformName() == QLatin1String("xcb");
}

// Runs xclip while this program keeps answering the X server (it may own the clipboard).
QByteArray xclip(const QStringList& arguments, const QByteArray& input = {}) {
    QProcess p;
    p.start("xclip", arguments);
    if (!input.isEmpty()) {
        p.write(input);
        p.closeWriteChannel();
    }
    if (!QTest::qWaitFor([&] { return p.state() == QProcess::NotRunning; }, 10000)) {
        p.kill();
        return {};
    }
    return p.readAllStandardOutput();
}

// Qt claims the clipboard with the time of the last X event it saw, and the X server
// ignores a claim older than the current owner's. Synthetic test events carry no server
// time, so after xclip has owned the clipboard, a property change on our window brings
// this program's time up to date, as a real key press would.
void catchUpWithTheServer(QWidget* window) {
    if (!realDesktop()) return;
    QProcess::execute("xprop", {"-id", QString::number(window->winId()), "-f", "_TESSARY_TEST",
                                "8s", "-set", "_TESSARY_TEST", "1"});
    QTest::qWait(50);
}

struct Window : MainWindowHarness {
    MainWindow& f;
    Window() : f(start()) {
        catchUpWithTheServer(&f);
        f.editor().setPicture(coordinateImage(32, 32));
        f.editor().RecordUndoState();
        f.editor().rebuildExpandedView();
        f.editor().markSaved();
    }
    ~Window() {
        catchUpWithTheServer(&f);
        clipboard.clear();
    }
    void selectCells() {
        named<QPushButton>(f, "cmdRegion")->click();
        drag(named<ExpandedView>(f, "picContainer"), {35, 45}, {75, 85}); // cells (3,4) to (7,8)
    }
    bool entryEnabled(EditEntry e) {
        emit named<QMenu>(f, "MnuEdit")->aboutToShow();
        const bool enabled = editEntry(f, e)->isEnabled();
        emit named<QMenu>(f, "MnuEdit")->aboutToHide();
        return enabled;
    }
};

} // namespace

class ClipboardWindowTest : public QObject {
    Q_OBJECT
  private slots:
    void copiedCellsReachOtherPrograms() {
        if (!realDesktop()) QSKIP("needs a real X server");
        Window w;
        QVERIFY(!w.entryEnabled(EditCopy));
        editEntry(w.f, EditCopy)->trigger(); // Ctrl+C with no selection does nothing
        QCOMPARE(w.f.editor().history().undoCount(), 2);
        w.selectCells();
        QVERIFY(w.entryEnabled(EditCopy) && w.entryEnabled(EditDeselect));
        editEntry(w.f, EditCopy)->trigger();
        const QByteArray targets = xclip({"-selection", "clipboard", "-t", "TARGETS", "-o"});
        QVERIFY2(targets.contains("image/png") && targets.contains("image/bmp"), targets);
        const QImage png =
            QImage::fromData(xclip({"-selection", "clipboard", "-t", "image/png", "-o"}), "PNG");
        QCOMPARE(png.convertToFormat(QImage::Format_RGB32),
                 coordinateImage(32, 32).copy(3, 4, 5, 5));
        QCOMPARE(w.f.editor().history().undoCount(), 3); // Copy records a snapshot
        QVERIFY(!w.f.editor().doc().ImageModified);
    }

    void pictureFromAnotherProgramFloats() {
        if (!realDesktop()) QSKIP("needs a real X server");
        Window w;
        QImage block(3, 2, QImage::Format_RGB32);
        block.fill(qRgb(0, 0, 255));
        block.setPixel(1, 0, toQRgb(TransparentKey));
        QTemporaryDir dir;
        const QString file = dir.filePath("block.png");
        QVERIFY(block.save(file, "PNG"));
        // xclip keeps serving the picture from the background until someone else owns
        // the clipboard.
        QCOMPARE(
            QProcess::execute("xclip", {"-selection", "clipboard", "-t", "image/png", "-i", file}),
            0);
        QTRY_VERIFY(w.clipboard.hasBitmap());
        QVERIFY(w.entryEnabled(EditPaste) && w.entryEnabled(EditClear));
        editEntry(w.f, EditPaste)->trigger();
        QVERIFY(w.f.editor().tools().FloatingSelection);
        QCOMPARE(w.f.editor().view().surface.pixel(5, 5), RGB(0, 0, 255));
        QCOMPARE(w.f.editor().view().surface.pixel(15, 5),
                 fromQRgb(coordinateImage(32, 32).pixel(1, 0)));
        drag(named<ExpandedView>(w.f, "picContainer"), {25, 25}, {75, 55}); // lands at cells (5,3)
        QImage expected = coordinateImage(32, 32);
        for (QPoint p : {QPoint(5, 3), QPoint(7, 3), QPoint(5, 4), QPoint(6, 4), QPoint(7, 4)})
            expected.setPixel(p, qRgb(0, 0, 255));
        QCOMPARE(w.f.editor().doc().image.image(), expected);
        QVERIFY(w.f.editor().doc().ImageModified);
    }

    // Another program's PNG full of compressed text is pasted as its picture; the text,
    // which Qt's reader would inflate (300 MB here), never reaches the decoder.
    void pictureWithTextFromAnotherProgram() {
        if (!realDesktop()) QSKIP("needs a real X server");
        Window w;
        QTemporaryDir dir;
        const QString file = dir.filePath("text.png");
        QFile png(file);
        QVERIFY(png.open(QIODevice::WriteOnly));
        png.write(hostile::withText(hostile::pngOf(hostile::smallPicture()), 40, 7'500'000));
        png.close();
        QCOMPARE(
            QProcess::execute("xclip", {"-selection", "clipboard", "-t", "image/png", "-i", file}),
            0);
        QTRY_VERIFY(w.clipboard.hasBitmap());
        const QImage pasted = w.clipboard.bitmap();
        QCOMPARE(pasted.size(), QSize(32, 32));
        QVERIFY(pasted.textKeys().isEmpty());
        QCOMPARE(pasted.pixel(31, 2) | 0xFF000000, hostile::smallPicture().pixel(31, 2));
    }

    void onlyTextOnTheClipboard() {
        if (!realDesktop()) QSKIP("needs a real X server");
        Window w;
        xclip({"-selection", "clipboard"}, "just words");
        QTRY_VERIFY(QGuiApplication::clipboard()->text() == "just words");
        QVERIFY(!w.entryEnabled(EditPaste) && !w.entryEnabled(EditClear));
        editEntry(w.f, EditPaste)->trigger(); // Ctrl+V does nothing
        QVERIFY(!w.f.editor().tools().FloatingSelection);
    }

    // A picture larger than 32 x 32 goes through the import window in paste mode; closed
    // without importing, the whole picture floats.
    void largePictureThroughTheImportWindow() {
        Window w;
        QImage big(40, 20, QImage::Format_RGB32);
        big.fill(qRgb(0, 128, 0));
        w.clipboard.setBitmap(big);
        bool shown = false;
        auto closeIt = std::make_shared<std::function<void()>>();
        *closeIt = [&, closeIt] {
            if (ImportWindow* window = w.f.findChild<ImportWindow*>();
                window && window->isVisible()) {
                shown = true;
                window->close();
                *closeIt = nullptr;
                return;
            }
            QTimer::singleShot(5, *closeIt);
        };
        QTimer::singleShot(0, *closeIt);
        editEntry(w.f, EditPaste)->trigger();
        QVERIFY(shown);
        QVERIFY(w.f.editor().tools().FloatingSelection);
        QCOMPARE(w.f.editor().view().shRect.bounds, QRect(0, 0, 404, 204));
        // The frame blinks: dotted, then dash-dot.
        const bool dotted = w.f.editor().view().shRect.dotted;
        QTRY_VERIFY_WITH_TIMEOUT(w.f.editor().view().shRect.dotted != dotted, 2000);
    }

    // The pop-up menu's commands and the Edit menu's, headless too.
    void popUpAndEditMenu() {
        Window w;
        w.selectCells();
        // A press with another button than the right one gives the hint.
        press(named<ExpandedView>(w.f, "picContainer"), 50, 60);
        QCOMPARE(w.dialogs.texts().last(),
                 QStringLiteral("Right click for PopUp menu or use Edit on Menubar."));
        QCOMPARE(named<QMenu>(w.f, "mnuPopUp")->actions().size(), 5);
        named<QAction>(w.f, "mnuPopDelete")->trigger();
        QCOMPARE(w.f.editor().doc().image.pixel(5, 6), TransparentKey);
        QCOMPARE(w.f.editor().doc().image.pixel(8, 6),
                 fromQRgb(coordinateImage(32, 32).pixel(8, 6)));
        QVERIFY(w.f.editor().doc().ImageModified);
        QVERIFY(!w.entryEnabled(EditCut)); // the region tool is armed again, no frame
        QVERIFY(named<QTimer>(w.f, "Timer1")->isActive());
    }
};

TESSARY_TEST(ClipboardWindowTest)
#include "tst_clipboard_window.moc"
