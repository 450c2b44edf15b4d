// The enlarged view's schemes, the 16 x 16 preview and the readouts.
#include "editing/ViewGeometry.h"
#include "support/MainWindowHarness.h"
#include "support/TestRegistry.h"

#include <QtTest>

using namespace tessary;
using namespace tessary::test;

namespace {

// Counts the paint events each watched widget receives.
class PaintCounter : public QObject {
  public:
    // Keyed by object name, so watched widgets need distinct names or their counts would run
    // together.
    QMap<QString, int> paints;
    void watch(QWidget* w) {
        paints[w->objectName()] = 0;
        // The filter does not own the widget, and Qt drops a filter that is destroyed. A local
        // counter can therefore go away before the window does.
        w->installEventFilter(this);
    }

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        // Returning false afterwards passes the event on. Returning true would stop the widget
        // from painting and change what is being measured.
        if (event->type() == QEvent::Paint) ++paints[watched->objectName()];
        return false;
    }
};

} // namespace

// Checks what the views show after the editor's image or the pointer has changed. Some slots
// change the image or surface directly and then ask for a redraw, while others send pointer events
// through the widgets. Enlarged positions follow one rule throughout: image pixel n has its grid
// line at n * 10 and its middle at n * 10 + 5.
class ViewsTest : public QObject {
    Q_OBJECT
  private slots:
    // Only the exact LightGrid colour selects the light scheme with its white frame. A near miss
    // falls back to the standard grid and the black frame.
    void schemeProbeCarriesOver_data() {
        QTest::addColumn<ColorRef>("probe");
        QTest::addColumn<ColorRef>("grid");
        QTest::addColumn<ColorRef>("frame");
        QTest::newRow("light") << LightGrid << LightGrid << White;
        QTest::newRow("almost light") << RGB(255, 192, 254) << StandardGrid << Black;
        QTest::newRow("standard") << StandardGrid << StandardGrid << Black;
    }
    void schemeProbeCarriesOver() {
        QFETCH(ColorRef, probe);
        QFETCH(ColorRef, grid);
        QFETCH(ColorRef, frame);
        MainWindowHarness h;
        MainWindow& f = h.start();
        f.editor().mutableImage().setPixel(0, 0, RGB(1, 2, 3));
        // The scheme is read from the top left pixel of the old surface, so the probe must be
        // written before the rebuild.
        f.editor().mutableView().surface.setPixel(0, 0, probe);
        f.editor().rebuildExpandedView();
        QCOMPARE(f.editor().view().surface.pixel(0, 150), grid);
        QCOMPARE(f.editor().view().surface.pixel(320, 320), grid);
        QCOMPARE(f.editor().view().surface.pixel(5, 5), RGB(1, 2, 3));
        QCOMPARE(f.editor().frameColour(), frame);
        // The first rebuild drew its own grid colour over the probe, and the second one reads that
        // colour back.
        f.editor().rebuildExpandedView(); // the next call keeps the scheme
        QCOMPARE(f.editor().view().surface.pixel(150, 0), grid);
    }

    // An edit repaints the two views that show the image and nothing else: the palettes,
    // buttons and labels stay as they were painted.
    void editsRepaintOnlyTheViews() {
        MainWindowHarness h;
        MainWindow& f = h.start();
        QVERIFY(QTest::qWaitForWindowExposed(&f));
        // Handles the paints left over from showing the window, which would otherwise be counted
        // as caused by the edit.
        QApplication::processEvents();
        PaintCounter counter;
        for (const char* name : {"picContainer", "picReal", "pic16ColorView", "picBasicView",
                                 "cmdPaint", "lblPath", "PicMseColorView"})
            counter.watch(named(f, name));
        // Choosing the tool may repaint parts of the tools bar, so it is done and processed before
        // the counts go back to zero.
        f.editor().chooseTool(ToolButton::Flood);
        QApplication::processEvents();
        for (auto& count : counter.paints)
            count = 0;
        // 155 is the middle of cell 15. The editor is called directly, so no pointer event reaches
        // a widget and causes paints of its own.
        f.editor().MouseDown(1, 0, 155, 155);
        f.editor().MouseUp(1, 0, 155, 155);
        f.editor().UndoStep();
        // Qt merges repaint requests and delivers them from the event loop, so nothing is counted
        // before this call. It is also why the checks ask for at least one paint and not an exact
        // number.
        QApplication::processEvents();
        QVERIFY(counter.paints["picContainer"] >= 1);
        QVERIFY(counter.paints["picReal"] >= 1);
        for (const char* name :
             {"pic16ColorView", "picBasicView", "cmdPaint", "lblPath", "PicMseColorView"})
            QVERIFY2(counter.paints[name] == 0, name);
    }

    void previewIsAStillCopyBlankedByTools() {
        MainWindowHarness h;
        MainWindow& f = h.start();
        // The box covers pixels 0 and 1 both ways, which is exactly one pixel of the half-size
        // preview. Its neighbour at (1, 1) must stay empty.
        f.editor().mutableImage().filledBox({0, 0}, {1, 1}, RGB(255, 0, 0));
        QTest::mouseDClick(named<ImageView>(f, "picReal"), Qt::LeftButton, {}, QPoint(5, 5));
        QCOMPARE(named<ImageView>(f, "picReal16")->surface().pixel(0, 0), RGB(255, 0, 0));
        QCOMPARE(named<ImageView>(f, "picReal16")->surface().pixel(1, 1), TransparentKey);
        f.editor().mutableImage().setPixel(31, 31, Black); // later edits do not reach the preview
        QCOMPARE(named<ImageView>(f, "picReal16")->surface().pixel(15, 15), TransparentKey);
        named<QPushButton>(f, "cmdLine")->click();
        QCOMPARE(named<ImageView>(f, "picReal16")->surface().pixel(0, 0), RGB(192, 192, 192));
    }

    // A position is the coordinate divided by 10, rounded down, plus 1. So 45 gives 5 and 115
    // gives 12, the last grid line at 320 gives 33, and -5 gives 0. Positions are not limited to 1
    // to 32, and outside the surface the colour reads as -1.
    void readoutsFollowThePointer_data() {
        QTest::addColumn<QPointF>("at");
        QTest::addColumn<QString>("position");
        QTest::addColumn<QString>("colour");
        QTest::newRow("cell interior") << QPointF(45, 115) << "Mouse (X,Y) is 5,12"
                                       << "R 197 G 197 B 197   -   12961221";
        QTest::newRow("last grid line") << QPointF(320, 5) << "Mouse (X,Y) is 33,1"
                                        << "R 64 G 64 B 0   -   16448";
        QTest::newRow("outside while dragging") << QPointF(-5, 400) << "Mouse (X,Y) is 0,41"
                                                << "R -1 G 0 B 0   -   -1";
    }
    void readoutsFollowThePointer() {
        QFETCH(QPointF, at);
        QFETCH(QString, position);
        QFETCH(QString, colour);
        MainWindowHarness h;
        MainWindow& f = h.start();
        move(named<ExpandedView>(f, "picContainer"), at.x(), at.y());
        QCOMPARE(named<QLabel>(f, "lblMsePos")->text(), position);
        QCOMPARE(named<QLabel>(f, "lblRGB")->text(), colour);
        move(named<QWidget>(f, "client"), 620, 300); // the window background empties both
        QVERIFY(named<QLabel>(f, "lblMsePos")->text().isEmpty());
        QVERIFY(named<QLabel>(f, "lblRGB")->text().isEmpty());
    }

    void layoutPositions() {
        MainWindowHarness h;
        MainWindow& f = h.start();
        QCOMPARE(named<ImageView>(f, "picReal")->geometry(), QRect(211, 6, 32, 32));
        // 321 pixels are 32 cells of 10 plus the closing grid line.
        QCOMPARE(named<ExpandedView>(f, "picContainer")->geometry(), QRect(69, 57, 321, 321));
        QCOMPARE(named<ImageView>(f, "picReal16")->geometry(), QRect(188, 6, 16, 16));
        QCOMPARE(named<QLabel>(f, "lblPath")->pos(), QPoint(64, 424));
        QCOMPARE(named<ImageView>(f, "picReal")->toolTip(),
                 QStringLiteral("Dbl Clik for 16x16 view"));
        // The frame around picReal and Shape2 around the enlarged view, on screen.
        const QImage shot = named<QWidget>(f, "client")->grab().toImage();
        // picReal covers x 211 to 242 and y 6 to 37, so this point and the next lie one pixel
        // outside its opposite corners, where the frame runs.
        QCOMPARE(QColor(shot.pixel(210, 5)), QColor(0, 0, 0));
        QCOMPARE(QColor(shot.pixel(243, 38)), QColor(0, 0, 0));
        // Three pixels to the left of the enlarged view, which starts at x = 69.
        QCOMPARE(QColor(shot.pixel(66, 200)), QColor(224, 224, 224));
    }
};

TESSARY_TEST(ViewsTest)
#include "tst_views.moc"
