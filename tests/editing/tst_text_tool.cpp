// The text tool: where and how the line is drawn, the snapshot whatever the dialog's
// outcome, and the Draw Text dialog in the real window.
#include "editing/TextTool.h"
#include "support/EditorHarness.h"
#include "support/MainWindowHarness.h"
#include "support/TestRegistry.h"
#include "windows/DrawTextDialog.h"

#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

using namespace tessary;
using namespace tessary::test;

namespace {

// A background of distinct colours, so that pixels around the letters show they kept theirs.
QImage background() {
    // Red gives the column and blue the row, so no two pixels are alike; the largest value is 31 *
    // 7 = 217, which still fits a channel.
    QImage image(32, 32, QImage::Format_RGB32);
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x)
            image.setPixel(x, y, qRgb(x * 7, 100, y * 7));
    return image;
}

// The same line drawn on its own at a given corner: what the tool must leave.
QImage expectedWithText(QPoint topLeft, const QString& text, const FontSpec& font,
                        ColorRef colour) {
    // Uses the same Surface::text for the expected picture, so the comparison tests the corner,
    // font and colour the tool passes on, not the shapes of the letters.
    Surface reference(32, 32, TransparentKey);
    reference.setPicture(background());
    reference.text(topLeft, text, font, colour);
    return reference.image();
}

// Both images must be at least 32 x 32, since the size is fixed in the loops.
int differingPixels(const QImage& a, const QImage& b) {
    int n = 0;
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x)
            n += a.pixel(x, y) != b.pixel(x, y);
    return n;
}

} // namespace

class TextToolTest : public QObject {
    Q_OBJECT
  private slots:
    void placement_data() {
        QTest::addColumn<int>("button");
        QTest::addColumn<QPointF>("at");
        QTest::addColumn<QPoint>("corner");
        // The text's corner lies one cell left of and two above the pressed cell: (105, 125) is
        // cell (10, 12), so the corner is (9, 10).
        QTest::newRow("left, cell (10,12)") << 1 << QPointF(105, 125) << QPoint(9, 10);
        QTest::newRow("right, cell (10,12)") << 2 << QPointF(105, 125) << QPoint(9, 10);
        // The corner may lie outside the image; the part of the text that falls inside is still
        // drawn.
        QTest::newRow("cell (0,0)") << 1 << QPointF(5, 5) << QPoint(-1, -2);
        QTest::newRow("wider than the image") << 1 << QPointF(285, 105) << QPoint(27, 8);
    }
    void placement() {
        QFETCH(int, button);
        QFETCH(QPointF, at);
        QFETCH(QPoint, corner);
        EditorHarness h;
        Editor& e = h.editor;
        e.setPicture(background());
        e.chooseTool(ToolButton::Text);
        const FontSpec font = DrawTextDialog::defaultFont();
        QList<ColorRef> asked;
        // Stands in for the dialog and notes the colour it is given, so the test can tell that it
        // was asked exactly once and with the pressed button's colour.
        e.setAskText([&](ColorRef colour) -> std::optional<TextEntry> {
            asked << colour;
            return TextEntry{QStringLiteral("Text"), font};
        });
        // Taken after the tool is chosen, so the one extra snapshot below comes from the press.
        const qsizetype snapshots = e.history().undoCount();
        // The press alone asks for the text and draws it; no release is sent.
        e.MouseDown(button, 0, at.x(), at.y());
        const ColorRef colour = button == 1 ? e.LeftColor() : e.RightColor();
        QCOMPARE(asked, QList<ColorRef>{colour});
        const QImage expected = expectedWithText(corner, "Text", font, colour);
        // Guards against an empty comparison: if no letters were drawn, the expected image would
        // equal the background and the next check would prove nothing.
        QVERIFY(differingPixels(expected, background()) > 5); // the text shows
        QCOMPARE(e.doc().image.image(), expected);
        QCOMPARE(e.history().undoCount(), snapshots + 1);
        QVERIFY(e.doc().ImageModified && e.tools().TextMode);
        // Looks at the middle of the cell two right of and four below the corner, which is inside
        // the view in every row: corner (-1, -2) gives view point (15, 25), cell (1, 2).
        QCOMPARE(e.view().surface.pixel(10 * corner.x() + 25, 10 * corner.y() + 45),
                 fromQRgb(expected.pixel(corner.x() + 2, corner.y() + 4)));
    }

    // An empty answer leaves the pixels alone, yet the press still adds a snapshot and sets the
    // modified flag.
    void cancelStillRecords() {
        EditorHarness h;
        Editor& e = h.editor;
        e.setPicture(background());
        e.markSaved();
        e.chooseTool(ToolButton::Text);
        e.setAskText([](ColorRef) { return std::nullopt; });
        const qsizetype snapshots = e.history().undoCount();
        e.MouseDown(1, 0, 105, 125);
        QCOMPARE(e.doc().image.image(), background());
        QCOMPARE(e.history().undoCount(), snapshots + 1);
        QVERIFY(e.doc().ImageModified);
    }

    // The real dialog: its layout, OK, a font chosen through the font dialog (its colour
    // ignored), and the close box starting afresh.
    void drawTextDialog() {
        MainWindowHarness h;
        MainWindow& f = h.start();
        named<QPushButton>(f, "cmdText")->click();
        f.editor().markSaved();
        // Has to be set up before the press that opens the dialog, and has to close it, because a
        // modal dialog holds up the code that opened it.
        whenModal<DrawTextDialog>([](DrawTextDialog& d) {
            QCOMPARE(d.windowTitle(), QStringLiteral("Draw Text"));
            QCOMPARE(d.height(), 108);
            QCOMPARE(d.Text1->text(), QStringLiteral("Text"));
            QCOMPARE(d.Text1->geometry(), QRect(3, 3, 133, 97));
            QCOMPARE(d.cmdOK->geometry(), QRect(153, 75, 46, 19));
            QCOMPARE(d.cmdCancel->geometry(), QRect(210, 75, 46, 19));
            QCOMPARE(d.cmdFont->text(), QStringLiteral("Change Font"));
            d.Text1->setText("Hi");
            d.cmdOK->click();
        });
        press(named<ExpandedView>(f, "picContainer"), 105, 125);
        release(named<ExpandedView>(f, "picContainer"), 105, 125);
        const FontSpec font = DrawTextDialog::defaultFont();
        // No background here: the window's image is still all key colour, so the reference starts
        // from the key too.
        Surface reference(32, 32, TransparentKey);
        reference.text(QPoint(9, 10), "Hi", font, f.editor().LeftColor());
        QVERIFY(reference.image() != filledImage(QSize(32, 32), TransparentKey));
        QCOMPARE(f.editor().doc().image.image(), reference.image());

        // A bold 12-point font from the font dialog, with a colour that is not used.
        FontSpec bold{font.name, 12, true, false, false, false};
        // The font dialog's answer is set before cmdFont is clicked, since the click asks for it.
        h.dialogs.chooseFont(bold);
        whenModal<DrawTextDialog>([](DrawTextDialog& d) {
            QCOMPARE(d.Text1->text(), QStringLiteral("Hi")); // kept from the last use
            d.cmdFont->click();
            d.cmdOK->click();
        });
        f.editor().markSaved();
        f.New();
        // The text tool is chosen again after New, before the next press.
        named<QPushButton>(f, "cmdText")->click();
        // The last argument is the right button, hence RightColor in the reference; (55, 75) is
        // cell (5, 7), which puts the corner at (4, 5).
        press(named<ExpandedView>(f, "picContainer"), 55, 75, 2);
        release(named<ExpandedView>(f, "picContainer"), 55, 75, 2);
        Surface boldReference(32, 32, TransparentKey);
        boldReference.text(QPoint(4, 5), "Hi", bold, f.editor().RightColor());
        QCOMPARE(f.editor().doc().image.image(), boldReference.image());

        // The close box discards the dialog: the next one starts from "Text".
        whenModal<DrawTextDialog>([](DrawTextDialog& d) { d.reject(); });
        press(named<ExpandedView>(f, "picContainer"), 55, 75);
        release(named<ExpandedView>(f, "picContainer"), 55, 75);
        // Both the text "Hi" and the bold font must be gone after the close box, unlike after OK,
        // which kept the text.
        whenModal<DrawTextDialog>([](DrawTextDialog& d) {
            QCOMPARE(d.Text1->text(), QStringLiteral("Text"));
            QCOMPARE(d.font(), DrawTextDialog::defaultFont());
            d.cmdCancel->click();
        });
        press(named<ExpandedView>(f, "picContainer"), 55, 75);
        release(named<ExpandedView>(f, "picContainer"), 55, 75);
    }
};

TESSARY_TEST(TextToolTest)
#include "tst_text_tool.moc"
