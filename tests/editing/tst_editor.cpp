// The editor model without a window: the tools' flags and pointers, the pointer handlers'
// effects on the image and the view, and what the model reports.
#include "editing/Transform.h"
#include "editing/ViewGeometry.h"
#include "support/EditorHarness.h"
#include "support/TestRegistry.h"

#include <QtTest>

using namespace tessary;
using namespace tessary::test;

Q_DECLARE_METATYPE(tessary::ToolButton)
Q_DECLARE_METATYPE(tessary::ViewPointer)

class EditorTest : public QObject {
    Q_OBJECT
  private slots:
    // Each button: the flags it raises (as a string of letters), its pointer, Shape1.
    void chooseTool_data() {
        QTest::addColumn<ToolButton>("button");
        QTest::addColumn<QString>("flags");
        QTest::addColumn<ViewPointer>("pointer");
        QTest::addColumn<bool>("oval");
        QTest::addColumn<bool>("filled");
        using enum ToolButton;
        using P = ViewPointer;
        QTest::newRow("paint") << Paint << "P" << P::Pencil << false << false;
        QTest::newRow("erase") << Erase << "PE" << P::Eraser << false << false;
        QTest::newRow("line") << Line << "L" << P::Pencil << false << false;
        QTest::newRow("flood") << Flood << "F" << P::Flood << false << false;
        QTest::newRow("ellipse") << Ellipse << "O" << P::Pencil << true << false;
        QTest::newRow("filled ellipse") << FilledEllipse << "o" << P::Pencil << true << true;
        QTest::newRow("box") << Box << "R" << P::Pencil << false << false;
        QTest::newRow("filled box") << FilledBox << "r" << P::Pencil << false << true;
        QTest::newRow("text") << Text << "T" << P::Text << false << false;
        QTest::newRow("region") << Region << "GA" << P::Pencil << false << false;
    }
    void chooseTool() {
        QFETCH(ToolButton, button);
        QFETCH(QString, flags);
        QFETCH(ViewPointer, pointer);
        QFETCH(bool, oval);
        QFETCH(bool, filled);
        EditorHarness h;
        Editor& e = h.editor;
        // Leftovers of another tool that the reset must clear.
        e.mutableTools().FloatingSelection = e.mutableTools().LineMode =
            e.mutableTools().SelectionDragging = true;
        e.mutableView().shRect.visible = true;
        e.chooseTool(button);
        const ToolFlags& t = e.tools();
        QString raised;
        const std::pair<bool, char> letters[] = {
            {t.PixelPaintMode, 'P'},    {t.EraserMode, 'E'},     {t.LineMode, 'L'},
            {t.FloodMode, 'F'},         {t.EllipseMode, 'O'},    {t.FilledEllipseMode, 'o'},
            {t.RectMode, 'R'},          {t.FilledRectMode, 'r'}, {t.TextMode, 'T'},
            {t.RegionMode, 'G'},        {t.RegionArmed, 'A'},    {t.FloatingSelection, 'f'},
            {t.SelectionDragging, 's'}, {t.RegionDragging, 'd'},
        };
        for (auto [on, letter] : letters)
            if (on) raised += QLatin1Char(letter);
        QCOMPARE(raised, flags);
        QVERIFY(!e.view().shRect.visible);
        QCOMPARE(h.listener.pointers.last(), pointer);
        QCOMPARE(h.listener.chosen.last(), button);
        if (oval || filled) {
            QCOMPARE(e.view().Shape1.oval, oval);
            QCOMPARE(e.view().Shape1.filled, filled);
            QCOMPARE(e.fillStylePicReal(), filled ? FillStyle::Solid : FillStyle::Transparent);
        }
    }

    // A stroke through the model: cells strictly inside paint, a point exactly on a grid
    // line over an otherwise untouched cell paints nothing, one snapshot on release.
    void pixelPaintStroke() {
        for (bool eraser : {false, true}) {
            EditorHarness h;
            Editor& e = h.editor;
            e.setPicture(filledImage(QSize(32, 32), Black));
            e.rebuildExpandedView();
            e.chooseTool(eraser ? ToolButton::Erase : ToolButton::Paint);
            const ColorRef ink = eraser ? TransparentKey : e.LeftColor();
            e.MouseDown(1, 0, 15, 27);
            e.MouseMove(1, 0, 15, 27);  // cell (1,2)
            e.MouseMove(1, 0, 50, 75);  // on the grid line x = 50, over cell (5,7) or (4,7)
            e.MouseMove(1, 0, 95, 90);  // on the grid line y = 90, over cell (9,9) or (9,8)
            e.MouseMove(1, 0, 125, 95); // cell (12,9)
            e.MouseUp(1, 0, 125, 95);
            for (QPoint p : {QPoint(1, 2), QPoint(12, 9)}) {
                QCOMPARE(e.doc().image.pixel(p.x(), p.y()), ink);
                QCOMPARE(e.view().surface.pixel(10 * p.x() + 5, 10 * p.y() + 5), ink);
            }
            for (QPoint p : {QPoint(4, 7), QPoint(5, 7), QPoint(9, 8), QPoint(9, 9)})
                QCOMPARE(e.doc().image.pixel(p.x(), p.y()), Black);
            QCOMPARE(e.view().surface.pixel(50, 75), StandardGrid);
            QCOMPARE(e.history().undoCount(), 2);
            QVERIFY(h.listener.canUndo && !h.listener.canRedo);
            QVERIFY(e.doc().ImageModified);
        }
    }

    void movesReportReadoutsAndThePointer() {
        EditorHarness h;
        Editor& e = h.editor;
        e.mutableImage().setPixel(2, 3, RGB(0, 0, 255));
        e.rebuildExpandedView();
        e.chooseTool(ToolButton::Flood); // the flood pointer, until the pointer moves
        e.MouseMove(0, 0, 25, 35);
        QCOMPARE(h.listener.position, QStringLiteral("Mouse (X,Y) is 3,4"));
        QCOMPARE(h.listener.readoutColour, RGB(0, 0, 255));
        QCOMPARE(h.listener.pointers.last(), ViewPointer::Pencil);
        e.MouseMove(0, 0, -3, 400);
        QCOMPARE(h.listener.position, QStringLiteral("Mouse (X,Y) is 0,41"));
        QCOMPARE(h.listener.readoutColour, NoColor);
        // A floating block under the pointer shows the hand.
        e.mutableTools().FloatingSelection = true;
        e.mutableView().shRect.bounds = QRect(20, 20, 30, 30);
        e.MouseMove(0, 0, 35, 35);
        QCOMPARE(h.listener.pointers.last(), ViewPointer::Hand);
        e.MouseMove(0, 0, 20, 35); // on the frame's edge: not strictly inside
        QCOMPARE(h.listener.pointers.last(), ViewPointer::Pencil);
    }

    void shapesDrawAtImageResolution() {
        EditorHarness h;
        Editor& e = h.editor;
        e.chooseTool(ToolButton::FilledBox);
        e.MouseDown(2, 0, 95, 35);
        e.MouseMove(2, 0, 12, 88);
        QVERIFY(e.view().Shape1.visible);
        QCOMPARE(e.view().Shape1.bounds, QRectF(12, 35, 83, 53));
        QCOMPARE(e.view().surface.pixel(45, 45), TransparentKey); // the preview floats above
        e.MouseUp(2, 0, 12, 88);
        QVERIFY(!e.view().Shape1.visible);
        int filled = 0;
        for (int y = 0; y < 32; ++y)
            for (int x = 0; x < 32; ++x)
                filled += e.doc().image.pixel(x, y) == e.RightColor();
        QCOMPARE(filled, 9 * 6); // columns 1..9, rows 3..8
        QCOMPARE(e.view().surface.pixel(55, 55), e.RightColor());
        QCOMPARE(e.history().undoCount(), 2);
    }

    void undoAndRedoReportTheButtons() {
        EditorHarness h;
        Editor& e = h.editor;
        h.click(0, 0);
        e.UndoStep();
        QVERIFY(!h.listener.canUndo && h.listener.canRedo);
        QCOMPARE(e.doc().image.pixel(0, 0), TransparentKey);
        QCOMPARE(e.view().surface.pixel(5, 5), TransparentKey);
        e.RedoStep();
        QVERIFY(h.listener.canUndo && !h.listener.canRedo);
        QCOMPARE(e.view().surface.pixel(5, 5), e.LeftColor());
        e.ClearHistory();
        QVERIFY(!h.listener.canUndo && !h.listener.canRedo);
    }

    // Every edit ends the same way (the image committed, the view rebuilt, the window
    // refreshed) and keeps its own rules on marking the document and recording a snapshot.
    void editsEndAlike_data() {
        QTest::addColumn<QString>("edit");
        QTest::addColumn<bool>("marks");
        QTest::addColumn<int>("snapshots"); // added to the undo list
        QTest::newRow("fill") << "fill" << true << 1;
        QTest::newRow("rotate") << "rotate" << true << 1;
        QTest::newRow("line drawn") << "line" << true << 1;
        // Stepping away from the image as saved marks the document too.
        QTest::newRow("undo") << "undo" << true << -1;
        QTest::newRow("redo") << "redo" << true << 1;
    }
    void editsEndAlike() {
        QFETCH(QString, edit);
        QFETCH(bool, marks);
        QFETCH(int, snapshots);
        EditorHarness h;
        Editor& e = h.editor;
        h.click(3, 3);
        if (edit == "redo") e.UndoStep();
        e.markSaved();
        const qsizetype before = e.history().undoCount();
        const int rebuilds = h.listener.rebuilds, refreshes = h.listener.refreshes;
        if (edit == "fill") {
            e.chooseTool(ToolButton::Flood);
            h.click(10, 10);
        } else if (edit == "rotate") {
            ApplyTransform(e, Transform::RotateRight);
        } else if (edit == "line") {
            e.chooseTool(ToolButton::Line);
            e.MouseDown(1, 0, 15, 15);
            e.MouseMove(1, 0, 95, 15);
            e.MouseUp(1, 0, 95, 15);
        } else if (edit == "undo") {
            e.UndoStep();
        } else if (edit == "redo") {
            e.RedoStep();
        }
        QCOMPARE(e.doc().ImageModified, marks);
        QCOMPARE(e.history().undoCount() - before, snapshots);
        QVERIFY(h.listener.rebuilds > rebuilds);
        QVERIFY(h.listener.refreshes > refreshes);
        // What the view shows is the committed image.
        QCOMPARE(e.doc().image.picture(), e.doc().image.image());
    }
};

TESSARY_TEST(EditorTest)
#include "tst_editor.moc"
