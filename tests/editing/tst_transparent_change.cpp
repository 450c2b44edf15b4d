// The transparent-colour change: the question, the wait for a press in the enlarged view
// (and which tool gets that press), the exact-colour replacement, and no snapshot.
#include "editing/TransparentChange.h"
#include "editing/ViewGeometry.h"
#include "support/EditorHarness.h"
#include "support/MainWindowHarness.h"
#include "support/TestRegistry.h"

#include <QtTest>

using namespace tessary;
using namespace tessary::test;

namespace {

constexpr ColorRef Red = RGB(255, 0, 0), NearRed = RGB(254, 0, 0);

// Red at (1,1) and (7,3), near-red at (2,1), black at (4,4); the rest transparent.
QImage testPicture() {
    QImage image = filledImage(QSize(32, 32), TransparentKey);
    image.setPixel(1, 1, toQRgb(Red));
    image.setPixel(7, 3, toQRgb(Red));
    image.setPixel(2, 1, toQRgb(NearRed));
    image.setPixel(4, 4, toQRgb(Black));
    return image;
}

// Runs the command while the given presses happen in its wait, one event-loop turn apart.
void runWithPresses(Editor& e, QList<std::function<void()>> presses) {
    for (int i = 0; i < presses.size(); ++i)
        QTimer::singleShot(10 * (i + 1), presses[i]);
    ChangeTransparentColour(e);
}

} // namespace

class TransparentChangeTest : public QObject {
    Q_OBJECT
  private slots:
    void replaceColourIsExact() {
        QImage image = testPicture();
        QCOMPARE(replaceColour(image, Red, TransparentKey), 2);
        QCOMPARE(fromQRgb(image.pixel(1, 1)), TransparentKey);
        QCOMPARE(fromQRgb(image.pixel(7, 3)), TransparentKey);
        QCOMPARE(fromQRgb(image.pixel(2, 1)), NearRed);
        QCOMPARE(fromQRgb(image.pixel(4, 4)), Black);
    }

    // The colour under the press decides: a cell, a black cell, a grid line, the key.
    void pickedColourBecomesTransparent_data() {
        QTest::addColumn<QPoint>("at");
        QTest::addColumn<QList<QPoint>>("changed");
        QTest::newRow("red cell") << QPoint(15, 15) << QList<QPoint>{{1, 1}, {7, 3}};
        QTest::newRow("black cell") << QPoint(45, 45) << QList<QPoint>{{4, 4}};
        QTest::newRow("grid line") << QPoint(10, 15) << QList<QPoint>{{9, 9}};
        QTest::newRow("already transparent") << QPoint(305, 305) << QList<QPoint>{};
    }
    void pickedColourBecomesTransparent() {
        QFETCH(QPoint, at);
        QFETCH(QList<QPoint>, changed);
        EditorHarness h;
        Editor& e = h.editor;
        QImage picture = testPicture();
        picture.setPixel(9, 9, toQRgb(StandardGrid)); // only this pixel has the grid colour
        e.setPicture(picture);
        e.RecordUndoState();
        e.rebuildExpandedView();
        e.markSaved();
        const qsizetype snapshots = e.history().undoCount();
        h.dialogs.answer(Answer::OK);
        runWithPresses(e, {[&] { e.MouseDown(1, 0, at.x(), at.y()); }});

        QImage expected = picture;
        for (QPoint p : changed)
            expected.setPixel(p, toQRgb(TransparentKey));
        QCOMPARE(e.doc().image.image(), expected);
        QCOMPARE(e.doc().image.picture(), expected);
        QCOMPARE(e.view().surface.pixel(15, 15), fromQRgb(expected.pixel(1, 1)));
        QCOMPARE(e.history().undoCount(), snapshots); // no snapshot of its own
        QVERIFY(e.doc().ImageModified);
        QVERIFY(e.tools().PixelPaintMode && !e.tools().PickTransparentMode);
        QCOMPARE(e.PickedPixelColor(), 0);
        QCOMPARE(h.listener.chosen.last(), ToolButton::Paint);
        QCOMPARE(h.dialogs.shown.size(), 1);
        QCOMPARE(h.dialogs.shown[0].text,
                 QStringLiteral("Click On Pixel Color In Expanded View To Be Made Transparent. "));
        QCOMPARE(h.dialogs.shown[0].title, QStringLiteral("Change Pixel Color"));
        QCOMPARE(h.dialogs.shown[0].buttons, Buttons::OKCancel);
    }

    // Cancelled: nothing changes, and the line tool, which still looks selected, draws.
    void cancelKeepsTheLineToolDrawing() {
        EditorHarness h;
        Editor& e = h.editor;
        e.chooseTool(ToolButton::Line);
        e.setPicture(testPicture());
        h.dialogs.answer(Answer::Cancel);
        ChangeTransparentColour(e);
        QCOMPARE(e.doc().image.image(), testPicture());
        QVERIFY(e.tools().LineMode && !e.tools().PickTransparentMode);
        QCOMPARE(e.chosenTool(), ToolButton::Line);
        e.MouseDown(1, 0, 15, 15);
        e.MouseUp(1, 0, 95, 15);
        QVERIFY(e.doc().image.image() != testPicture());
        QCOMPARE(e.doc().image.pixel(5, 1), e.colourFor(1));
    }

    // During the wait the press dispatch decides who gets a press.
    void lineToolTakesThePressAndTheCaptureWaits() {
        EditorHarness h;
        Editor& e = h.editor;
        e.setPicture(testPicture());
        e.rebuildExpandedView();
        h.dialogs.answer(Answer::OK);
        runWithPresses(e, {
                              [&] {
                                  e.chooseTool(ToolButton::Line);
                                  e.MouseDown(2, 0, 205, 205); // starts a line, no capture
                                  QVERIFY(e.tools().PickTransparentMode);
                                  e.MouseUp(2, 0, 225, 205);
                                  e.chooseTool(ToolButton::Paint);
                              },
                              [&] { e.MouseDown(1, 0, 15, 15); }, // captures red
                          });
        QCOMPARE(e.doc().image.pixel(1, 1), TransparentKey);
        QCOMPARE(e.doc().image.pixel(7, 3), TransparentKey);
        QCOMPARE(e.doc().image.pixel(20, 20), e.RightColor()); // the line was drawn
    }

    void floodActsAndTheSamePressCaptures() {
        EditorHarness h;
        Editor& e = h.editor;
        e.setPicture(testPicture());
        e.rebuildExpandedView();
        h.dialogs.answer(Answer::OK);
        runWithPresses(e, {[&] {
                           e.chooseTool(ToolButton::Flood);
                           e.MouseDown(1, 0, 45, 45); // black (4,4) becomes red, then captured
                       }});
        // The flood painted (4,4) with LeftColor (red); the capture then read the rebuilt
        // view: red, so every red pixel, the flooded one included, became transparent.
        QCOMPARE(e.doc().image.pixel(4, 4), TransparentKey);
        QCOMPARE(e.doc().image.pixel(1, 1), TransparentKey);
        QCOMPARE(e.doc().image.pixel(2, 1), NearRed);
    }

    void undoAfterTheChangeGoesPastIt() {
        EditorHarness h;
        Editor& e = h.editor;
        const QImage start = e.doc().image.image();
        h.click(1, 1); // A: red at (1,1)
        const QImage afterA = e.doc().image.image();
        QVERIFY(afterA != start);
        h.click(2, 2); // B
        h.dialogs.answer(Answer::OK);
        runWithPresses(e, {[&] { e.MouseDown(1, 0, 15, 15); }});
        QCOMPARE(e.doc().image.pixel(1, 1), TransparentKey);
        e.UndoStep(); // back to before B, not merely before the change
        QCOMPARE(e.doc().image.image(), afterA);
        e.UndoStep();
        QCOMPARE(e.doc().image.image(), start);
    }

    void abandonedWaitChangesNothing() {
        EditorHarness h;
        Editor& e = h.editor;
        e.setPicture(testPicture());
        h.dialogs.answer(Answer::OK);
        runWithPresses(e, {[&] { e.abandonWaits(); }});
        QCOMPARE(e.doc().image.image(), testPicture());
        QVERIFY(!e.tools().PickTransparentMode);
        QVERIFY(!e.tools().PixelPaintMode); // the tool reset of the command stays
    }

    // The real window: the menu entry, the picker's refusal during the wait, a real press.
    void fromTheMenu() {
        MainWindowHarness h;
        MainWindow& f = h.start();
        f.editor().setPicture(testPicture());
        f.editor().rebuildExpandedView();
        named<QPushButton>(f, "cmdLine")->click();
        h.dialogs.answer(Answer::OK);
        QTimer::singleShot(10, [&] {
            QVERIFY(f.editor().tools().PickTransparentMode);
            named<QPushButton>(f, "cmdPicker")->click(); // refused while waiting
            QVERIFY(!f.editor().tools().PickColorMode);
            press(named<ExpandedView>(f, "picContainer"), 75, 35); // cell (7,3): red
            release(named<ExpandedView>(f, "picContainer"), 75, 35);
        });
        named<QAction>(f, "mnuChgPix")->trigger();
        QCOMPARE(f.editor().doc().image.pixel(7, 3), TransparentKey);
        QCOMPARE(f.editor().doc().image.pixel(1, 1), TransparentKey);
        QCOMPARE(f.editor().doc().image.pixel(2, 1), NearRed);
        QVERIFY(f.editor().tools().PixelPaintMode);
        QCOMPARE(named<QWidget>(f, "shSel")->pos(),
                 named<QPushButton>(f, "cmdPaint")->pos() - QPoint(2, 2));
        QCOMPARE(h.dialogs.texts().mid(1), // after the start-up notice
                 (QStringList{"Click On Pixel Color In Expanded View To Be Made Transparent. ",
                              "Click on pixel in Expanded View"}));
    }

    void closingDuringTheWaitEndsIt() {
        MainWindowHarness h;
        MainWindow& f = h.start();
        f.editor().setPicture(testPicture());
        f.editor().markSaved();
        h.dialogs.answer(Answer::OK);
        QTimer::singleShot(10, [&] { f.close(); });
        named<QAction>(f, "mnuChgPix")
            ->trigger(); // returns: the wait does not hold the closing window
        QVERIFY(f.closedByUser());
        QCOMPARE(f.editor().doc().image.image(), testPicture());
    }
};

TESSARY_TEST(TransparentChangeTest)
#include "tst_transparent_change.moc"
