// The import window itself, driven by real mouse events on the picture layer: dragging,
// the previews, Import with and without a selection, closing without importing, in file
// mode and paste mode, and the caller's wait through RunLargeImport.
#include "formats/CodecsQImage.h"
#include "platform/Color.h"
#include "platform/Surface.h"
#include "platform/qt/QtDialogs.h"
#include "support/Fixtures.h"
#include "support/MainWindowHarness.h"
#include "support/QImageAdapters.h"
#include "support/ScriptedDialogs.h"
#include "support/TestRegistry.h"
#include "windows/ImportWindow.h"
#include "workflows/ImportPreview.h"

#include <QBuffer>
#include <QGroupBox>
#include <QGuiApplication>
#include <QLabel>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QScrollBar>
#include <QTest>
#include <QTimer>
#include <QWindow>

using namespace tessary;
using tessary::test::coordinateImage;
using tessary::test::keyPixels;

namespace {

// Opens the import window on generated pictures, sends it mouse events and compares the selected
// area, the previews and the result with what they should be. Opening owns the scripted dialogs
// and the window, and turns the result into the document or pasted picture a caller would end up
// with. Most tests open a window, drag on picInner, choose an option, click Command1 and read that
// outcome. Where a call waits for the window or a message box to close, the steps are put on a
// timer before the call, since nothing after it runs until then.
const QRgb Key = toQRgb(TransparentKey);

// Sets full alpha, so that pixels compare by colour alone: 0x001E1407 and 0xFF1E1407 count as the
// same.
QRgb px(const QImage& image, int x, int y) {
    return image.pixel(x, y) | 0xFF000000;
}

// Follows Qt's rules for mouse events: a move names no button of its own and only lists those
// held, and a release no longer lists the released one as held. The position is in the widget's
// coordinates and may lie outside it, which the edge tests use.
void mouse(QWidget* w, QEvent::Type type, QPointF at, Qt::MouseButtons held,
           Qt::MouseButton button = Qt::LeftButton) {
    QMouseEvent event(type, at, w->mapToGlobal(at),
                      type == QEvent::MouseMove ? Qt::NoButton : button, held, Qt::NoModifier);
    // Delivered before the call returns, so a test can check the window right after it.
    QCoreApplication::sendEvent(w, &event);
}

// Press at from, move through the middle to to, release there.
void drag(QWidget* layer, QPointF from, QPointF to, Qt::MouseButton button = Qt::LeftButton) {
    mouse(layer, QEvent::MouseButtonPress, from, button, button);
    mouse(layer, QEvent::MouseMove, (from + to) / 2, button);
    mouse(layer, QEvent::MouseMove, to, button);
    mouse(layer, QEvent::MouseButtonRelease, to, Qt::NoButton, button);
}

// One opening of the window, and what its result makes of a document or a clipboard
// picture.
struct Opening {
    // Declared before the window, so it is destroyed after it and the window never outlives the
    // dialogs it was given.
    test::ScriptedDialogs dialogs;
    // Its blue of 3 does not occur in the coordinate pictures, whose checked pixels have 7, so an
    // untouched document cannot be taken for an imported one.
    const QImage startDocument = filledImage(QSize(32, 32), RGB(1, 2, 3));
    QImage clipboard;
    std::unique_ptr<ImportWindow> window;

    // The picture is handed over as pixels, so the path may stay empty. The returned reference is
    // good until the next opening or the end of this Opening.
    ImportWindow& openFile(const QImage& picture, const QString& path = QString()) {
        window = std::make_unique<ImportWindow>(dialogs, ImportMode::File, path, toPixels(picture));
        window->show();
        return *window;
    }
    ImportWindow& openPaste(const QImage& picture) {
        // A clipboard that is not null is also what marks this as a paste opening for document().
        clipboard = picture;
        window = std::make_unique<ImportWindow>(dialogs, ImportMode::Paste, QString(),
                                                toPixels(picture));
        window->show();
        return *window;
    }
    bool finished() const { return window->isFinished(); }
    // The document after a file-mode import: the result drawn at its top left.
    QImage document() const {
        // Starts from the untouched document, which is also the answer when the window gave no
        // result or was opened for a paste.
        QImage image = startDocument;
        if (clipboard.isNull() && window->result())
            copyImage(image, QPoint(0, 0), *window->result());
        return image;
    }
    // The picture pasted after a paste-mode opening: the result, or the whole clipboard.
    QImage pasted() const { return window->result().value_or(clipboard); }
};

} // namespace

class ImportWindowTest : public QObject {
    Q_OBJECT

  private slots:
    void opensFresh() {
        Opening o;
        ImportWindow& w = o.openFile(coordinateImage(300, 200));
        QCOMPARE(w.windowTitle(), QStringLiteral("Click and Drag to Select area to import."));
        QCOMPARE(w.lblPrompt->text(),
                 QStringLiteral("Image is larger than 32X32 pixels. Click and Drag to Select area "
                                "to import."));
        QCOMPARE(w.grpImport->title(), QStringLiteral("Check Image to Import"));
        QCOMPARE(w.OptRatio->text(), QStringLiteral("Aspect Ratio"));
        QCOMPARE(w.OptFill->text(), QStringLiteral("Fill"));
        QCOMPARE(w.Command1->text(), QStringLiteral("Import"));
        QCOMPARE(w.lblNote->text(),
                 QStringLiteral("Color RGB(197,197,197) will be imported as transparent."));
        QVERIFY(w.OptRatio->isChecked());
        QVERIFY(!w.AreaSelected);
        QVERIFY(!w.picInner->bandVisible());
        // All 1024 pixels of each preview are in the key colour: with nothing selected there is
        // nothing to show.
        QCOMPARE(keyPixels(w.picRatio->image()), 32 * 32);
        QCOMPARE(keyPixels(w.picFill->image()), 32 * 32);
        QCOMPARE(w.picInner->size(), QSize(300, 200));
        // The option strip sits right below the scrolling view, just as wide.
        QCOMPARE(w.frmSelect->geometry().top(), w.frmScroll->geometry().bottom() + 1);
        QCOMPARE(w.frmSelect->width(), w.frmScroll->width());
    }

    void fileModeAspectRatio() {
        Opening o;
        ImportWindow& w = o.openFile(coordinateImage(300, 200));
        // Bottom-right to top-left selects the same as the other way round.
        drag(w.picInner, {250, 150}, {50, 50});
        QVERIFY(w.picInner->bandVisible());
        // The band is kept with its origin at the top left, whichever corner the drag began at:
        // from 250,150 to 50,50 it is 200 x 100 at 50,50.
        QCOMPARE(w.picInner->band(), QRectF(50, 50, 200, 100));
        QCOMPARE(w.clipArea(), QRect(50, 50, 200, 100));
        QVERIFY(w.AreaSelected);
        // This takes the expected image from the preview function itself, so the two fixed pixels
        // below are what pin down the scaling. The factor is 32 / 200, which makes the height 16
        // and leaves (32 - 16) / 2 = 8 key rows above. Row 8 then begins with the area's first
        // pixel, 50,50.
        const QImage expected =
            importing::ratioPreviewFileMode(w.layerPicture(), QRect(50, 50, 200, 100));
        QCOMPARE(w.picRatio->image(), expected);
        QCOMPARE(px(expected, 0, 7), Key); // 200 x 100: 32 x 16 at top 8
        QCOMPARE(px(expected, 0, 8), qRgb(50, 50, 7));

        QTest::mouseClick(w.Command1, Qt::LeftButton);
        QVERIFY(o.finished());
        QVERIFY(!w.isVisible());
        // The import equals the preview to the last pixel, so the key rows above and below the
        // picture come along and replace what the document had there.
        QCOMPARE(o.document(), expected);
        QVERIFY(o.dialogs.shown.isEmpty());
    }

    void fileModeFill() {
        Opening o;
        ImportWindow& w = o.openFile(coordinateImage(300, 200));
        drag(w.picInner, {10, 20}, {110, 60}, Qt::RightButton); // any button drags
        w.OptFill->click();
        QTest::mouseClick(w.Command1, Qt::LeftButton);
        QVERIFY(o.finished());
        // Aspect ratio would leave key rows around an area of 100 x 40. Fill covers all 32 x 32
        // pixels, so none may remain.
        QCOMPARE(keyPixels(o.document()), 0);
        QCOMPARE(o.document(), importing::fillPreview(w.layerPicture(), QRect(10, 20, 100, 40)));
    }

    void importWithoutSelection() {
        Opening o;
        ImportWindow& w = o.openFile(coordinateImage(100, 100));
        QTest::mouseClick(w.Command1, Qt::LeftButton);
        QCOMPARE(o.dialogs.texts(), QStringList{"Select an Area to Import."});
        QCOMPARE(o.dialogs.shown.first().title, QStringLiteral("Tessary"));
        QCOMPARE(o.dialogs.shown.first().buttons, Buttons::OK);
        // The message does not end the window: the user can still select an area and try again.
        QVERIFY(w.isVisible());
        QVERIFY(!o.finished());
        QCOMPARE(o.document(), o.startDocument);
    }

    // A click or a sliver leaves the earlier selection and its previews as they were.
    void smallDragKeepsSelection() {
        Opening o;
        ImportWindow& w = o.openFile(coordinateImage(300, 200));
        drag(w.picInner, {20, 20}, {80, 60});
        const QImage before = w.picRatio->image();
        // A width of 1 pixel is enough to discard the drag, although it is 40 high.
        drag(w.picInner, {150, 150}, {151, 190});
        QCOMPARE(w.clipArea(), QRect(20, 20, 60, 40));
        QCOMPARE(w.picRatio->image(), before);
        // A click has no move between press and release, so the release by itself must not replace
        // the selection either.
        mouse(w.picInner, QEvent::MouseButtonPress, {200, 100}, Qt::LeftButton);
        mouse(w.picInner, QEvent::MouseButtonRelease, {200, 100}, Qt::NoButton);
        QCOMPARE(w.clipArea(), QRect(20, 20, 60, 40));
        QVERIFY(w.AreaSelected);
    }

    void dragStopsAtTheEdge() {
        Opening o;
        ImportWindow& w = o.openFile(coordinateImage(300, 200));
        // The end point is held to the picture's edge, here 300,0. The edge is the size and not
        // the last pixel, so the area is 300 - 280 = 20 wide and reaches the last column.
        drag(w.picInner, {280, 30}, {400, -60});
        QCOMPARE(w.clipArea(), QRect(280, 0, 20, 30));
        // The end is held to 0,200, which gives 10 x 190 starting at 0,10.
        drag(w.picInner, {10, 10}, {-30, 900});
        QCOMPARE(w.clipArea(), QRect(0, 10, 10, 190));
    }

    void moveWithoutButtonDrawsNothing() {
        Opening o;
        ImportWindow& w = o.openFile(coordinateImage(300, 200));
        // Two moves 50 pixels apart, so that a band begun by mistake at the first would have a
        // size at the second.
        mouse(w.picInner, QEvent::MouseMove, {40, 40}, Qt::NoButton);
        mouse(w.picInner, QEvent::MouseMove, {90, 90}, Qt::NoButton);
        QVERIFY(!w.picInner->bandVisible());
        QVERIFY(!w.AreaSelected);
    }

    void closeWithoutImport() {
        Opening o;
        ImportWindow& w = o.openFile(coordinateImage(300, 200));
        // An area is selected on purpose: it must count for nothing until Import is clicked.
        drag(w.picInner, {10, 10}, {100, 100});
        w.close();
        QVERIFY(o.finished());
        QCOMPARE(o.document(), o.startDocument);
    }

    void pasteModeAspectRatio() {
        Opening o;
        const QImage clipboard = coordinateImage(100, 80);
        ImportWindow& w = o.openPaste(clipboard);
        QCOMPARE(w.layerPicture(), clipboard);
        // The area is 20 x 12 and fits into 32 x 32, so it is not scaled. Column 20 of the preview
        // is the first one past it and keeps the key colour.
        drag(w.picInner, {30, 20}, {50, 32});
        // At its own size in the preview.
        QCOMPARE(px(w.picRatio->image(), 0, 0), qRgb(30, 20, 7));
        QCOMPARE(px(w.picRatio->image(), 20, 0), Key);
        QTest::mouseClick(w.Command1, Qt::LeftButton);
        QVERIFY(o.finished());
        // The pasted picture is the bare area, without the key-coloured surround that a file
        // import brings along.
        QCOMPARE(o.pasted().size(), QSize(20, 12));
        // Converted first, because QImage finds two images unequal when their formats differ, even
        // with the same colours.
        QCOMPARE(o.pasted().convertToFormat(QImage::Format_RGB32), clipboard.copy(30, 20, 20, 12));
        QCOMPARE(o.document(), o.startDocument);
    }

    void pasteModeFill() {
        Opening o;
        ImportWindow& w = o.openPaste(coordinateImage(100, 80));
        drag(w.picInner, {0, 0}, {64, 16});
        w.OptFill->click();
        QTest::mouseClick(w.Command1, Qt::LeftButton);
        QCOMPARE(o.pasted().size(), QSize(32, 32));
        // From 64 x 16 to 32 x 32, each pixel steps 2 across and half a pixel down. Pixel 31,31
        // therefore comes from 62 and 15.5, rounded down to 62,15.
        QCOMPARE(px(o.pasted(), 31, 31), qRgb(62, 15, 7));
    }

    void pasteModeClosed() {
        Opening o;
        const QImage clipboard = coordinateImage(100, 80);
        ImportWindow& w = o.openPaste(clipboard);
        // Even with an area selected, closing gives no result, so the caller is left with the
        // whole clipboard picture.
        drag(w.picInner, {0, 0}, {64, 16});
        w.close();
        QVERIFY(o.finished());
        QCOMPARE(o.pasted(), clipboard);
    }

    // Transparent parts of a picture show the layer's background and import as transparent.
    void transparentPartsImportAsKey() {
        Opening o;
        QImage picture(64, 40, QImage::Format_ARGB32);
        picture.fill(Qt::transparent);
        for (int y = 0; y < 40; ++y)
            for (int x = 32; x < 64; ++x)
                picture.setPixel(x, y, qRgb(0, 0, 200));
        ImportWindow& w = o.openFile(picture);
        // px() ignores alpha, so this shows that the key colour itself has been put in place of
        // the see-through pixels.
        QCOMPARE(px(w.layerPicture(), 5, 5), Key);
        // The picture is only 40 high, so the drag stops there and selects all of it. Fill then
        // takes column 5 from about column 10, in the see-through half, and column 20 from about
        // 40, in the blue half.
        drag(w.picInner, {0, 0}, {64, 64});
        w.OptFill->click();
        QTest::mouseClick(w.Command1, Qt::LeftButton);
        QCOMPARE(px(o.document(), 5, 5), Key);
        QCOMPARE(px(o.document(), 20, 5), qRgb(0, 0, 200));
    }

    void smallPictureCentredWithoutBars() {
        Opening o;
        ImportWindow& w = o.openFile(coordinateImage(64, 64));
        QVERIFY(!w.hbarScroller->isVisible());
        QVERIFY(!w.vbarScroller->isVisible());
        // Without bars the view takes up the whole frame, and the space left over is shared
        // equally between the two sides of the picture.
        QCOMPARE(w.picOuter->size(), w.frmScroll->size());
        QCOMPARE(w.picInner->pos(),
                 QPoint((w.picOuter->width() - 64) / 2, (w.picOuter->height() - 64) / 2));
    }

    void wideShortPictureScrollsAcross() {
        Opening o;
        ImportWindow& w = o.openFile(coordinateImage(2000, 100));
        QVERIFY(w.hbarScroller->isVisible());
        QVERIFY(!w.vbarScroller->isVisible());
        QCOMPARE(w.picInner->pos(), QPoint(0, 0));
        // The page is the visible width, so the thumb shows how much of the picture is in view.
        QCOMPARE(w.hbarScroller->pageStep(), w.picOuter->width());
        // The thumb moved right by 300: the picture moves left by 300.
        w.hbarScroller->setValue(300);
        QCOMPARE(w.picInner->x(), -300);
        w.hbarScroller->setValue(w.hbarScroller->maximum());
        // At the end of the bar the picture's right edge meets the view's right edge: nothing is
        // cut off and no empty strip appears.
        QCOMPARE(w.picInner->x() + 2000, w.picOuter->width());
        // The layer's own coordinates do not change with scrolling.
        drag(w.picInner, {1500, 10}, {1540, 50});
        QCOMPARE(w.clipArea(), QRect(1500, 10, 40, 40));
    }

    void bothBarsForALargePicture() {
        Opening o;
        ImportWindow& w = o.openFile(coordinateImage(3000, 2000));
        QVERIFY(w.hbarScroller->isVisible());
        QVERIFY(w.vbarScroller->isVisible());
        // Each bar begins just past the view's last row or column, so neither covers any of the
        // picture.
        QCOMPARE(w.hbarScroller->geometry().top(), w.picOuter->geometry().bottom() + 1);
        QCOMPARE(w.vbarScroller->geometry().left(), w.picOuter->geometry().right() + 1);
        w.vbarScroller->setValue(500);
        QCOMPARE(w.picInner->y(), -500);
    }

    // "Whole picture" selects what a drag from corner to corner selects, and imports the
    // same.
    void wholePictureIsTheFullArea_data() {
        QTest::addColumn<QSize>("size");
        QTest::addColumn<bool>("paste");
        QTest::addColumn<bool>("fill");
        QTest::newRow("wide, aspect ratio") << QSize(300, 200) << false << false;
        QTest::newRow("wide, fill") << QSize(300, 200) << false << true;
        QTest::newRow("tall, aspect ratio") << QSize(40, 300) << false << false;
        // Larger than the view, so the corner the drag ends at lies outside the visible part.
        QTest::newRow("photo with bars") << QSize(640, 480) << false << false;
        QTest::newRow("paste, aspect ratio") << QSize(100, 80) << true << false;
        QTest::newRow("paste, fill") << QSize(100, 80) << true << true;
    }
    void wholePictureIsTheFullArea() {
        QFETCH(QSize, size);
        QFETCH(bool, paste);
        QFETCH(bool, fill);
        const QImage picture = coordinateImage(size.width(), size.height());
        // Runs one complete opening with the given way of selecting, and returns the area together
        // with what was imported. The area is read before Import is clicked, while the window is
        // still open.
        auto importWith = [&](const std::function<void(ImportWindow&)>& select) {
            Opening o;
            ImportWindow& w = paste ? o.openPaste(picture) : o.openFile(picture);
            select(w);
            if (fill) w.OptFill->click();
            const QRect area = w.clipArea();
            QTest::mouseClick(w.Command1, Qt::LeftButton);
            return std::make_pair(area, paste ? o.pasted() : o.document());
        };
        const auto byHand = importWith([&](ImportWindow& w) {
            // The far corner is the size itself, one past the last pixel. Ending at 299,199 would
            // select a column and a row too few.
            drag(w.picInner, {0, 0}, QPointF(size.width(), size.height()));
        });
        // A QVERIFY that fails in here leaves only the lambda. The comparisons below still run,
        // and the test counts as failed.
        const auto whole = importWith([](ImportWindow& w) {
            QTest::mouseClick(w.cmdWhole, Qt::LeftButton);
            QVERIFY(w.AreaSelected && w.picInner->bandVisible());
        });
        // Compared with the known rectangle first, so that two selections that are wrong in the
        // same way do not pass.
        QCOMPARE(whole.first, QRect(QPoint(0, 0), size));
        QCOMPARE(whole.first, byHand.first);
        QCOMPARE(whole.second, byHand.second);
    }

    // A 640 x 480 photo on a 1024 x 768 screen: the window fits and every part of the
    // photo can be scrolled to.
    void photoScrollsInAWindowThatFits() {
        Opening o;
        ImportWindow& w = o.openFile(coordinateImage(640, 480));
        // The limits are fixed at 984 x 688, so the test means the same on a larger screen.
        QVERIFY(w.width() <= 1024 - 40 && w.height() <= 768 - 80);
        QVERIFY(w.hbarScroller->isVisible() && w.vbarScroller->isVisible());
        w.hbarScroller->setValue(w.hbarScroller->maximum());
        w.vbarScroller->setValue(w.vbarScroller->maximum());
        // bottomRight() is the last pixel inside the rectangle, hence the - 1: the photo's last
        // pixel lies on the view's last pixel.
        QCOMPARE(w.picInner->geometry().bottomRight(),
                 QPoint(w.picOuter->width() - 1, w.picOuter->height() - 1));
        drag(w.picInner, {600, 440}, {640, 480});
        QCOMPARE(w.clipArea(), QRect(600, 440, 40, 40));
    }

    // Opened from a window near the screen's corner, it is placed on the screen whole.
    void placedOnTheScreen() {
        test::ScriptedDialogs dialogs;
        QWidget opener;
        const QRect screen = opener.screen()->availableGeometry();
        // The opener's corner is only about 150 x 100 pixels from the corner of the screen, so a
        // window for a 640 x 480 picture placed there would run off it.
        opener.setGeometry(screen.right() - 150, screen.bottom() - 100, 120, 80);
        opener.show();
        QRect placed;
        // Fires once RunLargeImport lets events through, since that call returns only after the
        // window has closed. The place has to be read before closing.
        QTimer::singleShot(0, [&] {
            if (auto* w = opener.findChild<ImportWindow*>()) {
                placed = w->frameGeometry();
                w->close();
            }
        });
        QObject guard; // should the window not be found at once, the wait still ends
        // The guard is the timer's context object: when it is destroyed at the end of the test the
        // timer goes too, and its lambda cannot run with an opener that is gone.
        QTimer::singleShot(10000, &guard, [&opener] {
            if (auto* w = opener.findChild<ImportWindow*>()) w->close();
        });
        RunLargeImport(dialogs, ImportMode::File, QString(), toPixels(coordinateImage(640, 480)),
                       &opener);
        // Still null if the timer found no window, which is told apart here from a window in the
        // wrong place.
        QVERIFY(!placed.isNull());
        QVERIFY2(screen.contains(placed), qPrintable(QStringLiteral("%1,%2 %3x%4")
                                                         .arg(placed.x())
                                                         .arg(placed.y())
                                                         .arg(placed.width())
                                                         .arg(placed.height())));
    }

    // The window stays over the one it was opened from, and its message comes up over it
    // (owned by it), not over that window.
    void staysOverItsOpenerWithItsMessage() {
        QWidget opener;
        opener.show();
        // Real dialogs, created for the opener: a box that merely took their parent would belong
        // to the opener, and the last check would tell.
        QtDialogs dialogs(&opener);
        ImportWindow w(dialogs, ImportMode::File, QString(), toPixels(coordinateImage(100, 100)),
                       &opener);
        w.show();
        // The native window behind windowHandle() exists only once the widget has been shown.
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        QCOMPARE(w.windowModality(), Qt::WindowModal);
        QCOMPARE(w.windowHandle()->transientParent(), opener.windowHandle());
        QWidget* owner = nullptr;
        QString said;
        // The click below returns only after the message box has closed, so the box is read and
        // accepted from this timer, set before the click.
        QTimer::singleShot(0, [&] {
            if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
                owner = box->parentWidget();
                said = box->text();
                box->accept();
            }
        });
        QObject guard; // should no box have come, nothing is left waiting
        QTimer::singleShot(10000, &guard, [] {
            if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget()))
                box->reject();
        });
        QTest::mouseClick(w.Command1, Qt::LeftButton); // nothing selected
        QCOMPARE(said, QStringLiteral("Select an Area to Import."));
        QCOMPARE(owner, &w);
    }

    // Closed by its close box, the window leaves the main window as it was before the
    // photo was chosen: its image, its title, its history.
    void closeBoxBringsBackTheImage() {
        const QString path = test::writeScratchFile(
            "closed.bmp", encodeBmp(test::solidImage(640, 480, RGB(255, 0, 0))));
        test::MainWindowHarness h;
        MainWindow& f = h.start();
        Editor& e = f.editor();
        // Gives the editor an image, an undo step and a saved state of its own, so that a reset to
        // a fresh document would show in the checks as clearly as a leftover of the photo.
        e.mutableImage().setPixel(3, 3, Black);
        e.RecordUndoState();
        e.markSaved();
        const QString title = f.windowTitle();
        // A deep copy, so that nothing drawn into the editor's image later can change what it is
        // compared with.
        const QImage before = e.doc().image.image().copy();
        const int undo = e.history().undoCount();
        h.dialogs.chooseFile(path, 2);
        bool closed = false;
        // Looks every 5 ms until the import window is visible, while the menu action below waits
        // for that window to close. Clearing the function at the end frees it from the pointer it
        // holds to itself.
        auto poll = std::make_shared<std::function<void()>>();
        *poll = [&, poll] {
            auto* w = f.findChild<ImportWindow*>();
            if (!w || !w->isVisible()) {
                QTimer::singleShot(5, *poll);
                return;
            }
            w->close(); // the close box
            closed = true;
            *poll = nullptr;
        };
        QTimer::singleShot(0, *poll);
        test::named<QAction>(f, "mnuOpen")->trigger();
        QVERIFY(closed);
        QCOMPARE(f.windowTitle(), title);
        QVERIFY(!title.contains("closed.bmp"));
        QCOMPARE(e.doc().image.image(), before);
        QCOMPARE(e.doc().image.pixel(3, 3), Black);
        QCOMPARE(e.history().undoCount(), undo);
        QVERIFY(!e.doc().ImageModified);
    }

    // The caller's wait: RunLargeImport returns once the window has closed, with what
    // Import gave; each opening starts without a selection.
    void runLargeImportWaits() {
        test::ScriptedDialogs dialogs;
        QWidget parent;
        const QImage picture = coordinateImage(120, 90);
        QByteArray png;
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        QVERIFY(picture.save(&buffer, "png"));
        const QString path = test::writeScratchFile("large.png", png);

        bool driven = false;
        // A check that fails in here leaves only this lambda: driven stays false, the safety timer
        // closes the window, and the test fails after the wait.
        QTimer::singleShot(0, [&] {
            auto* w = parent.findChild<ImportWindow*>();
            QVERIFY(w && w->isVisible());
            QCOMPARE(w->layerPicture(), picture);
            QTest::mouseClick(w->Command1, Qt::LeftButton); // nothing selected yet
            drag(w->picInner, {0, 0}, {32, 32});
            QTest::mouseClick(w->Command1, Qt::LeftButton);
            driven = true;
        });
        // Should the steps above fail, the window is closed so that the wait still ends.
        QObject guard; // ends the safety timer with this test
        QTimer::singleShot(10000, &guard, [&parent] {
            if (auto* w = parent.findChild<ImportWindow*>()) w->close();
        });
        // The pixels are left empty, so the picture has to be read from the path.
        const std::optional<QImage> imported =
            RunLargeImport(dialogs, ImportMode::File, path, Pixels(), &parent);
        QVERIFY(driven);
        QCOMPARE(dialogs.texts(), QStringList{"Select an Area to Import."});
        QVERIFY(imported);
        // The selected area is exactly 32 x 32, so it is imported unscaled and covers every white
        // pixel.
        QImage document = filledImage(QSize(32, 32), White);
        copyImage(document, QPoint(0, 0), *imported);
        QCOMPARE(document, picture.copy(0, 0, 32, 32));
    }

    void runLargeImportUnreadableFile() {
        test::ScriptedDialogs dialogs;
        // No timer is set here: with a file that cannot be read the call must report the error and
        // return without opening a window to wait for.
        const std::optional<QImage> imported = RunLargeImport(
            dialogs, ImportMode::File, test::scratchFolder() + "/gone.jpg", Pixels());
        QCOMPARE(dialogs.texts(), QStringList{"Error # 53 - File not found"});
        QVERIFY(!imported);
    }

    // After a paste opening was closed, a file opening shows the file's picture.
    void pasteThenFile() {
        // Both openings stay alive to the end of the test, so a picture shared between windows
        // would show up in the second.
        Opening paste;
        paste.openPaste(coordinateImage(100, 80)).close();
        Opening file;
        const QImage picture = filledImage(QSize(90, 90), RGB(9, 9, 9));
        ImportWindow& w = file.openFile(picture);
        QCOMPARE(w.layerPicture(), picture);
        QTest::mouseClick(w.Command1, Qt::LeftButton);
        QCOMPARE(file.dialogs.texts(), QStringList{"Select an Area to Import."});
    }
};

TESSARY_TEST(ImportWindowTest)
#include "tst_import_window.moc"
