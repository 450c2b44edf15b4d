// The tools bar and the colour choosers through the real window.
#include "support/MainWindowHarness.h"
#include "support/TestRegistry.h"
#include "windows/ImageButton.h"

#include <QtTest>
#include <map>

using namespace tessary;
using namespace tessary::test;

namespace {
// The flags a tool button raises, as one comparable text.
QString raised(const ToolFlags& t) {
    // Turning the flags into text makes a failed comparison name the exact difference, and a flag
    // left over from the previous tool shows up as an extra name. PickColorMode is not in the
    // table because it is independent of the tool, and toolButtons checks it separately.
    QStringList s;
    const std::pair<const char*, bool> flags[] = {{"PixelPaint", t.PixelPaintMode},
                                                  {"Eraser", t.EraserMode},
                                                  {"Line", t.LineMode},
                                                  {"Rect", t.RectMode},
                                                  {"FilledRect", t.FilledRectMode},
                                                  {"Ellipse", t.EllipseMode},
                                                  {"FilledEllipse", t.FilledEllipseMode},
                                                  {"Text", t.TextMode},
                                                  {"Flood", t.FloodMode},
                                                  {"Region", t.RegionMode},
                                                  {"RegionArmed", t.RegionArmed}};
    // Names are added in table order, so expected texts must use the same order, as in
    // "PixelPaint,Eraser". With no flag raised the result is empty.
    for (auto [name, on] : flags)
        if (on) s << name;
    return s.join(',');
}
} // namespace

// Clicks the tool buttons and colour choosers of a started window and reads the outcome from the
// editor's flags and colours, the widgets' looks and the label texts. Mouse button 1 sets the left
// colour and button 2 the right one, for the palettes, the colour dialog and the transparent
// swatch alike. The data-driven slots start a fresh window for each row, so no row depends on the
// tool or colour chosen by another.
class ToolsPaletteTest : public QObject {
    Q_OBJECT
  private slots:
    // The highlight moves on a grid of two columns, x = 1 and x = 28, with rows 27 pixels apart
    // from y = 58. The fourth row is at 58 + 3 * 27 = 139, for example.
    void toolButtons_data() {
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("flags");
        QTest::addColumn<QPoint>("highlight");
        QTest::addColumn<QString>("tooltip");
        QTest::newRow("paint") << "cmdPaint"
                               << "PixelPaint" << QPoint(1, 58) << "Pixel Paint";
        // The eraser is a variant of pixel painting, so both flags are up. Code that looks for
        // plain painting has to test EraserMode as well.
        QTest::newRow("erase") << "cmdErase"
                               << "PixelPaint,Eraser" << QPoint(28, 58) << "Eraser";
        QTest::newRow("line") << "cmdLine"
                              << "Line" << QPoint(1, 85) << "Line";
        QTest::newRow("flood") << "cmdFlood"
                               << "Flood" << QPoint(28, 85) << "Flood";
        QTest::newRow("filled ellipse") << "cmdFillCircleDraw"
                                        << "FilledEllipse" << QPoint(1, 112) << "Filled Ellipse";
        QTest::newRow("ellipse") << "cmdCircleDraw"
                                 << "Ellipse" << QPoint(28, 112) << "Ellipse";
        QTest::newRow("filled rect") << "cmdFillBox"
                                     << "FilledRect" << QPoint(1, 139) << "Filled Rectangle";
        QTest::newRow("rect") << "cmdRect"
                              << "Rect" << QPoint(28, 139) << "Rectangle";
        QTest::newRow("text") << "cmdText"
                              << "Text" << QPoint(1, 166) << "Text";
        // The only tool that raises a second flag of its own, and the only one that starts Timer1.
        QTest::newRow("region") << "cmdRegion"
                                << "Region,RegionArmed" << QPoint(28, 166)
                                << "Select Region & Clipboard Functions";
    }
    void toolButtons() {
        QFETCH(QString, button);
        QFETCH(QString, flags);
        QFETCH(QPoint, highlight);
        QFETCH(QString, tooltip);
        MainWindowHarness h;
        MainWindow& f = h.start();
        const std::map<QString, QPushButton*> buttons = {
            {"cmdPaint", named<QPushButton>(f, "cmdPaint")},
            {"cmdErase", named<QPushButton>(f, "cmdErase")},
            {"cmdLine", named<QPushButton>(f, "cmdLine")},
            {"cmdFlood", named<QPushButton>(f, "cmdFlood")},
            {"cmdFillCircleDraw", named<QPushButton>(f, "cmdFillCircleDraw")},
            {"cmdCircleDraw", named<QPushButton>(f, "cmdCircleDraw")},
            {"cmdFillBox", named<QPushButton>(f, "cmdFillBox")},
            {"cmdRect", named<QPushButton>(f, "cmdRect")},
            {"cmdText", named<QPushButton>(f, "cmdText")},
            {"cmdRegion", named<QPushButton>(f, "cmdRegion")}};
        // at() throws for a name that is not in the map, so a row with a misspelt button cannot
        // pass unnoticed.
        QPushButton* b = buttons.at(button);
        // Raised by hand before the click, so that the check further down shows that choosing a
        // tool leaves a pending colour pick alone.
        f.editor().mutableTools().PickColorMode = true; // lives across tool changes
        QTest::mouseClick(b, Qt::LeftButton);
        QCOMPARE(raised(f.editor().tools()), flags);
        QCOMPARE(named<QWidget>(f, "shSel")->pos(), highlight);
        QCOMPARE(b->size(), QSize(22, 22));
        QCOMPARE(b->toolTip(), tooltip);
        QVERIFY(f.editor().tools().PickColorMode);
        QCOMPARE(named<QTimer>(f, "Timer1")->isActive(), button == "cmdRegion");
    }

    void shapeButtonsSetTheFillStyle() {
        MainWindowHarness h;
        MainWindow& f = h.start();
        // A filled oval is followed by an unfilled rectangle, so the second click has to undo both
        // properties set by the first.
        named<QPushButton>(f, "cmdFillCircleDraw")->click();
        QVERIFY(f.editor().view().Shape1.oval && f.editor().view().Shape1.filled);
        QCOMPARE(f.editor().fillStylePicReal(), FillStyle::Solid);
        named<QPushButton>(f, "cmdRect")->click();
        QVERIFY(!f.editor().view().Shape1.oval && !f.editor().view().Shape1.filled);
        QCOMPARE(f.editor().fillStylePicReal(), FillStyle::Transparent);
    }

    void imageButtonRunsOnlyOnReleaseInside() {
        MainWindowHarness h;
        MainWindow& f = h.start();
        // The black pixel is the witness: it survives as long as New has not run and turns into
        // TransparentKey once it has.
        f.editor().mutableImage().setPixel(0, 0, Black);
        ImageButton* newButton = named<ImageButton>(f, "imgNewButton");
        move(newButton, 5, 5);
        QCOMPARE(newButton->look(), art::ImageLook::Hover);
        press(newButton, 5, 5);
        QCOMPARE(newButton->look(), art::ImageLook::Pressed);
        release(newButton, 35, 5); // 30 pixels to the right: nothing
        QCOMPARE(f.editor().doc().image.pixel(0, 0), Black);
        // Letting go outside does not run the button, but it does not restore its look either.
        // That happens when the pointer next moves over the window background.
        QCOMPARE(newButton->look(), art::ImageLook::Pressed);
        move(named<QWidget>(f, "client"), 620, 300);
        QCOMPARE(newButton->look(), art::ImageLook::Normal);
        move(newButton, 5, 5);
        press(newButton, 5, 5);
        // Released at a different point from the press but still inside the button, which is
        // enough to run it.
        release(newButton, 20, 20);
        QCOMPARE(f.editor().doc().image.pixel(0, 0), TransparentKey);
        // Hovering over one button returns the others to normal.
        move(named<ImageButton>(f, "imgOpenButton"), 3, 3);
        move(named<ImageButton>(f, "imgSaveButton"), 3, 3);
        move(named<ImageButton>(f, "imgSaveButton"), 4, 4);
        QCOMPARE(named<ImageButton>(f, "imgOpenButton")->look(), art::ImageLook::Normal);
    }

    // Swatches repeat every 18 pixels, and the points aim near their middles, counting rows and
    // columns from 0. Row 1, column 3 is therefore at x = 10 + 3 * 18 = 64 and y = 10 + 18 = 28.
    void paletteSwatches_data() {
        QTest::addColumn<bool>("basic");
        QTest::addColumn<QPoint>("at");
        QTest::addColumn<ColorRef>("colour");
        QTest::newRow("named row 1 column 3") << false << QPoint(64, 28) << RGB(0, 255, 255);
        QTest::newRow("named black") << false << QPoint(10, 10) << RGB(0, 0, 0);
        // The gap between two swatches is not dead: a press there takes the grey that is drawn at
        // that point.
        QTest::newRow("between swatches") << false << QPoint(19, 10) << RGB(192, 192, 192);
        QTest::newRow("basic row 5 column 7") << true << QPoint(136, 100) << RGB(18, 201, 55);
        QTest::newRow("basic duplicate teal") << true << QPoint(46, 64) << RGB(0, 128, 128);
    }
    void paletteSwatches() {
        QFETCH(bool, basic);
        QFETCH(QPoint, at);
        QFETCH(ColorRef, colour);
        MainWindowHarness h;
        MainWindow& f = h.start();
        QWidget* palette =
            basic ? named<ImageView>(f, "picBasicView") : named<ImageView>(f, "pic16ColorView");
        // The eraser is switched on first, so that the later check can tell that picking a swatch
        // did not change the tool.
        named<QPushButton>(f, "cmdErase")->click();
        press(palette, at.x(), at.y(), 1);
        QCOMPARE(f.editor().LeftColor(), colour);
        press(palette, at.x(), at.y(), 2);
        QCOMPARE(f.editor().RightColor(), colour);
        QVERIFY(f.editor().tools().EraserMode); // the palettes leave the eraser on
        move(palette, at.x(), at.y());
        // The expected text comes from colorReadout itself, so this row only checks which colour
        // is shown. readoutFormat pins the wording.
        QCOMPARE(named<QLabel>(f, "lblRGB")->text(), colorReadout(colour));
    }

    // The last number is red + green * 256 + blue * 65536, so pure blue gives 255 * 65536 =
    // 16711680. The value -1, which is read outside the picture, must also pass through, with the
    // sign kept in the red part.
    void readoutFormat() {
        QCOMPARE(colorReadout(RGB(255, 0, 0)), QStringLiteral("R 255 G 0 B 0   -   255"));
        QCOMPARE(colorReadout(RGB(0, 0, 255)), QStringLiteral("R 0 G 0 B 255   -   16711680"));
        QCOMPARE(colorReadout(-1), QStringLiteral("R -1 G 0 B 0   -   -1"));
        MainWindowHarness h;
        MainWindow& f = h.start();
        move(named<ImageView>(f, "PicMseColorView"), 3, 3);
        QCOMPARE(named<QLabel>(f, "lblRGB")->text(), QStringLiteral("R 255 G 0 B 0   -   255"));
    }

    void colourDialogNeverGivesTheKey() {
        MainWindowHarness h;
        MainWindow& f = h.start();
        named<QPushButton>(f, "cmdErase")->click();
        h.dialogs.chooseColor(TransparentKey);
        press(named<QPushButton>(f, "cmdMore"), 5, 5, 2); // any button opens it, on the press
        // TransparentKey marks empty pixels, so a dialog choice equal to it is replaced by
        // NearTransparentKey and still paints as a visible colour.
        QCOMPARE(f.editor().RightColor(), NearTransparentKey);
        QVERIFY(h.dialogs.colourDialogs.last().customColorsOpen);
        // Unlike the palettes, the colour dialog switches from the eraser back to painting.
        QVERIFY(f.editor().tools().PixelPaintMode && !f.editor().tools().EraserMode);
        h.dialogs.cancelColor();
        press(named<QPushButton>(f, "cmdMore"), 5, 5, 1);
        // The earlier choice went to the right colour and this dialog was cancelled, so the left
        // colour is still the red it had at the start.
        QCOMPARE(f.editor().LeftColor(), RGB(255, 0, 0));
        // The transparent swatch is the deliberate way to get the key, so here it arrives
        // unchanged.
        press(named<ImageView>(f, "picTransparent"), 3, 3, 1);
        QCOMPARE(f.editor().LeftColor(), TransparentKey);
        QVERIFY(h.dialogs.unexpected.isEmpty());
    }

    void pickerAndRefusals() {
        MainWindowHarness h;
        MainWindow& f = h.start();
        named<QPushButton>(f, "cmdRegion")->click();
        named<QPushButton>(f, "cmdPicker")->click();
        QVERIFY(!f.editor().tools().PickColorMode); // nothing while selecting
        // Leaves region mode, so that the refusals that follow can only come from the waiting
        // transparent pick.
        named<QPushButton>(f, "cmdPaint")->click();
        f.editor().mutableTools().PickTransparentMode = true;
        named<QPushButton>(f, "cmdPicker")->click();
        press(named<ImageView>(f, "pic16ColorView"), 10, 10);
        h.dialogs.chooseColor(Black); // must not be used
        press(named<QPushButton>(f, "cmdMore"), 5, 5);
        // After the start-up notice there is one message each for the picker, the palette and the
        // More button. The picker click during region selection added none, so that refusal is
        // silent.
        QCOMPARE(
            h.dialogs.texts(),
            QStringList({"软件由Quillmere赞助支持", "Click on pixel in Expanded View",
                         "Click on pixel in Expanded View", "Click on pixel in Expanded View"}));
        QVERIFY(!f.editor().tools().PickColorMode);
        QCOMPARE(f.editor().LeftColor(), RGB(255, 0, 0));
        press(named<ImageView>(f, "picTransparent"), 3, 3, 2); // still works while the pick waits
        QCOMPARE(f.editor().RightColor(), TransparentKey);
        f.editor().mutableTools().PickTransparentMode = false;
    }
};

TESSARY_TEST(ToolsPaletteTest)
#include "tst_tools_palette.moc"
