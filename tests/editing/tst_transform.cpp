// Flips and quarter turns of the whole image: the pixel mapping, the snapshot, the
// modified flag, and the commands from the real effects menu.
#include "editing/Transform.h"
#include "support/EditorHarness.h"
#include "support/MainWindowHarness.h"
#include "support/TestRegistry.h"

#include <QRandomGenerator>
#include <QtTest>

using namespace tessary;
using namespace tessary::test;

// The checks go from the inside out: transformed() alone on 32 by 32 images, then ApplyTransform
// on an editor, then the window's menu entries. One marked pixel shows where a command sends a
// position, and random pictures show how the commands combine. The later tests rely on the mapping
// proved first: the editor test takes its expected image from transformed() and looks only at what
// the command adds around it. The declaration lets Transform be a column of test data.
Q_DECLARE_METATYPE(tessary::Transform)

namespace {

constexpr QRgb Red = qRgb(255, 0, 0);

// Comparing a result with another imageWith() checks the whole picture: the red pixel has arrived
// and no second one was left behind. The point must lie within 0 to 31 both ways.
QImage imageWith(QPoint p) {
    QImage image = filledImage(QSize(32, 32), TransparentKey);
    image.setPixel(p, Red);
    return image;
}

// The same seed gives the same picture, so a failing seed can be run again. The OR sets the alpha
// byte, which keeps the random colours opaque.
QImage randomImage(quint32 seed) {
    QRandomGenerator random(seed);
    QImage image = filledImage(QSize(32, 32), Black);
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x)
            // A third of the pixels transparent: the key moves like any colour.
            image.setPixel(x, y,
                           random.bounded(3) == 0 ? toQRgb(TransparentKey)
                                                  : (random.generate() | 0xFF000000u));
    return image;
}

// Steps run from left to right, each on the result of the one before. The image is taken by value,
// so the caller's picture stays as it was for the next comparison.
QImage applied(QImage image, std::initializer_list<Transform> steps) {
    for (Transform t : steps)
        image = transformed(image, t);
    return image;
}

} // namespace

// Qt Test pairs a slot with its rows by name, mapping with mapping_data, so the two must be
// renamed together.
class TransformTest : public QObject {
    Q_OBJECT
  private slots:
    // One marked pixel, and where each command puts it.
    void mapping_data() {
        QTest::addColumn<Transform>("transform");
        QTest::addColumn<QPoint>("from");
        QTest::addColumn<QPoint>("to");
        QTest::newRow("flip horizontal, corner")
            << Transform::FlipHorizontal << QPoint(0, 0) << QPoint(31, 0);
        QTest::newRow("flip vertical, corner")
            << Transform::FlipVertical << QPoint(0, 0) << QPoint(0, 31);
        QTest::newRow("rotate right, corner")
            << Transform::RotateRight << QPoint(0, 0) << QPoint(31, 0);
        QTest::newRow("rotate left, corner")
            << Transform::RotateLeft << QPoint(0, 0) << QPoint(0, 31);
        // The corner rows cannot tell a flip from a turn: flip horizontal and rotate right both
        // send (0,0) to (31,0). Away from the corner they differ. With 31 as the last index, a
        // right turn takes (x,y) to (31-y,x), so (5,2) goes to (29,5), and a left turn takes it to
        // (y,31-x), which is (2,26).
        QTest::newRow("flip horizontal, (5,2)")
            << Transform::FlipHorizontal << QPoint(5, 2) << QPoint(26, 2);
        QTest::newRow("flip vertical, (5,2)")
            << Transform::FlipVertical << QPoint(5, 2) << QPoint(5, 29);
        QTest::newRow("rotate right, (5,2)")
            << Transform::RotateRight << QPoint(5, 2) << QPoint(29, 5);
        QTest::newRow("rotate left, (5,2)")
            << Transform::RotateLeft << QPoint(5, 2) << QPoint(2, 26);
        // The left column's bottom pixel ends at the left of the top row after a right turn;
        // the top row's right end at the top of the left column after a left turn.
        QTest::newRow("rotate right, bottom left")
            << Transform::RotateRight << QPoint(0, 31) << QPoint(0, 0);
        QTest::newRow("rotate left, top right")
            << Transform::RotateLeft << QPoint(31, 0) << QPoint(0, 0);
    }
    void mapping() {
        QFETCH(Transform, transform);
        QFETCH(QPoint, from);
        QFETCH(QPoint, to);
        QCOMPARE(transformed(imageWith(from), transform), imageWith(to));
    }

    void propertiesOnRandomPictures() {
        using enum Transform;
        for (quint32 seed = 1; seed <= 20; ++seed) {
            const QImage image = randomImage(seed);
            QCOMPARE(applied(image, {RotateRight, RotateRight, RotateRight, RotateRight}), image);
            QCOMPARE(applied(image, {RotateLeft, RotateLeft, RotateLeft, RotateLeft}), image);
            QCOMPARE(applied(image, {FlipHorizontal, FlipHorizontal}), image);
            QCOMPARE(applied(image, {FlipVertical, FlipVertical}), image);
            QCOMPARE(applied(image, {RotateRight, RotateLeft}), image);
            QCOMPARE(applied(image, {RotateRight, RotateRight}),
                     applied(image, {RotateLeft, RotateLeft}));
            // A half turn takes (x,y) to (31-x,31-y), which is what the two flips do together.
            QCOMPARE(applied(image, {RotateRight, RotateRight}),
                     applied(image, {FlipHorizontal, FlipVertical}));
            // A transform that did nothing would pass every comparison above; this one catches it
            // for the horizontal flip.
            QVERIFY(transformed(image, FlipHorizontal) != image);
        }
    }

    // On the model: one snapshot, the view rebuilt, ImageModified set, a floating block or
    // a selection ended (its frame showed the old pixels), any other tool kept.
    void commandOnTheModel_data() {
        QTest::addColumn<Transform>("transform");
        QTest::addColumn<bool>("framed"); // a pasted block floats in its frame
        for (bool framed : {false, true}) {
            const char* what = framed ? "a block floating" : "the pencil";
            QTest::addRow("flip horizontal, %s", what) << Transform::FlipHorizontal << framed;
            QTest::addRow("flip vertical, %s", what) << Transform::FlipVertical << framed;
            QTest::addRow("rotate right, %s", what) << Transform::RotateRight << framed;
            QTest::addRow("rotate left, %s", what) << Transform::RotateLeft << framed;
        }
    }
    void commandOnTheModel() {
        QFETCH(Transform, transform);
        QFETCH(bool, framed);
        for (bool modifiedBefore : {false, true}) {
            EditorHarness h;
            Editor& e = h.editor;
            e.setPicture(imageWith({0, 0}));
            e.RecordUndoState();
            e.chooseTool(ToolButton::Paint);
            const QImage before = e.doc().image.image();
            // Counted after the set-up has recorded its own snapshot, so the difference later
            // belongs to the command alone.
            const qsizetype snapshots = e.history().undoCount();
            modifiedBefore ? e.markModified() : e.markSaved();
            // The floating state is set directly, without a real paste: the tool flag and the
            // visible frame are what the command has to clear.
            if (framed) {
                e.mutableTools().FloatingSelection = true;
                e.mutableView().shRect = {true, QRect(10, 10, 31, 21), true};
            }
            ApplyTransform(e, transform);

            const QImage expected = transformed(before, transform);
            QCOMPARE(e.doc().image.image(), expected);
            QCOMPARE(e.doc().image.picture(), expected); // committed as well
            QCOMPARE(e.history().undoCount(), snapshots + 1);
            QVERIFY(e.doc().ImageModified);
            // The view shows the moved pixel in its cell.
            const QPoint cell =
                transform == Transform::FlipHorizontal || transform == Transform::RotateRight
                    ? QPoint(31, 0)
                    : QPoint(0, 31);
            // A cell is 10 view pixels wide, so adding 5 reads its middle, clear of the grid
            // lines: cell (31,0) is read at (315,5).
            QCOMPARE(e.view().surface.pixel(10 * cell.x() + 5, 10 * cell.y() + 5), RGB(255, 0, 0));
            // All four commands move the mark out of cell (0,0), so a red pixel here would mean a
            // view that was not rebuilt.
            QCOMPARE(e.view().surface.pixel(5, 5), TransparentKey);
            if (framed) {
                QVERIFY(!e.tools().FloatingSelection && !e.view().shRect.visible);
                QVERIFY(e.tools().RegionMode && e.tools().RegionArmed);
            } else {
                QVERIFY(e.tools().PixelPaintMode && !e.tools().RegionMode);
            }

            // One step back must be enough, which also shows that the snapshot holds the picture
            // from before the command.
            e.UndoStep();
            QCOMPARE(e.doc().image.image(), before);
        }
    }

    // The real effects menu of the window.
    void fromTheMenu() {
        MainWindowHarness h;
        MainWindow& f = h.start();
        const qsizetype messages = h.dialogs.shown.size();
        f.editor().setPicture(imageWith({5, 2}));
        f.editor().RecordUndoState();
        // The steps build on each other, so their order matters: (5,2) turns right to (29,5),
        // turns left back to (5,2), flips to (26,2) and then to (26,29).
        const QList<std::pair<QAction*, QPoint>> steps = {
            {named<QAction>(f, "mnuRotateRight"), {29, 5}},
            {named<QAction>(f, "mnuRotateLeft"), {5, 2}},
            {named<QAction>(f, "mnuHorz"), {26, 2}},
            {named<QAction>(f, "mnuVert"), {26, 29}},
        };
        for (auto [entry, expected] : steps) {
            QVERIFY(entry->isEnabled());
            entry->trigger();
            QCOMPARE(f.editor().doc().image.image(), imageWith(expected));
        }
        // Two snapshots from the set-up and one for each of the four commands.
        QCOMPARE(f.editor().history().undoCount(), 2 + 4);
        QVERIFY(named<QPushButton>(f, "cmdUndo")->isVisible());
        QCOMPARE(h.dialogs.shown.size(), messages);
    }
};

TESSARY_TEST(TransformTest)
#include "tst_transform.moc"
