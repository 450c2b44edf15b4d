// The current colours and the ways of choosing them: the 16 named and 48 basic colours,
// the transparent swatch, the colour dialog and the picker, and the colour readout.
#include "platform/qt/PixelLayout.h"
#include "windows/Artwork.h"
#include "windows/MainWindow.h"

#include <QApplication>

namespace tessary {

namespace {

// Stored row after row for a grid of two by eight: row 1, column 2 is entry 8 * 1 + 2 = 10,
// RGB(0,255,0).
constexpr ColorRef NamedColours[16] = {
    RGB(0, 0, 0),       RGB(0, 0, 128),   RGB(0, 128, 0),   RGB(0, 128, 128),
    RGB(128, 0, 0),     RGB(128, 0, 128), RGB(128, 128, 0), RGB(192, 192, 192),
    RGB(128, 128, 128), RGB(0, 0, 255),   RGB(0, 255, 0),   RGB(0, 255, 255),
    RGB(255, 0, 0),     RGB(255, 0, 255), RGB(255, 255, 0), RGB(255, 255, 255)};

// Six rows of eight; RGB(0,128,128) and RGB(64,0,64) appear twice.
constexpr ColorRef BasicColours[6][8] = {
    {RGB(255, 128, 128), RGB(255, 255, 128), RGB(0, 255, 128), RGB(128, 255, 255), RGB(0, 128, 255),
     RGB(255, 128, 192), RGB(255, 128, 255), RGB(128, 64, 64)},
    {RGB(255, 0, 0), RGB(128, 255, 0), RGB(0, 255, 64), RGB(0, 255, 255), RGB(0, 128, 192),
     RGB(128, 128, 192), RGB(255, 0, 255), RGB(128, 0, 0)},
    {RGB(255, 128, 64), RGB(0, 255, 0), RGB(0, 128, 128), RGB(0, 64, 128), RGB(128, 128, 255),
     RGB(128, 0, 64), RGB(255, 0, 128), RGB(64, 0, 0)},
    {RGB(255, 128, 0), RGB(0, 128, 0), RGB(0, 128, 128), RGB(0, 0, 255), RGB(0, 0, 160),
     RGB(128, 0, 128), RGB(128, 0, 255), RGB(0, 0, 0)},
    {RGB(128, 64, 0), RGB(0, 64, 0), RGB(0, 64, 64), RGB(0, 0, 128), RGB(0, 0, 64), RGB(64, 0, 64),
     RGB(232, 144, 56), RGB(102, 51, 0)},
    {RGB(128, 128, 0), RGB(128, 128, 64), RGB(128, 128, 128), RGB(64, 128, 128), RGB(64, 0, 64),
     RGB(64, 0, 128), RGB(255, 204, 153), RGB(18, 201, 55)},
};

// Shared by the palettes, the colour dialog and the picker, which all refuse while
// PickTransparentMode is on.
const QString RefusalText = QStringLiteral("Click on pixel in Expanded View");

// Swatches repeat every 18 pixels from a first centre at 10, so row 1, column 3 lies at (64, 28).
// The frames in drawPalettes() repeat by the same 18; the two must change together.
QPoint swatchCentre(int row, int column) {
    return {10 + 18 * column, 10 + 18 * row};
}

} // namespace

// The client widget must have its width by now: the first label takes its wrapping width from it
// once, here.
void MainWindow::createPalettes() {
    auto* label5 = placedLabel(client, QString(), 448, 16);
    label5->setWordWrap(true);
    label5->setFixedWidth(client->width() - 452);
    translated(label5,
               QT_TRANSLATE_NOOP("MainWindow", "颜色会在保存图标是透明的 RGB（197，197，197）"));
    translated(placedLabel(client, QString(), 411, 64, true),
               QT_TRANSLATE_NOOP("MainWindow", "当前绘制颜色"));
    translated(placedLabel(client, QString(), 411, 90),
               QT_TRANSLATE_NOOP("MainWindow", "单击下面的颜色来改变当前的油漆颜色"));
    placedLabel(client, QStringLiteral("The 16 Named Colors."), 423, 120);
    translated(placedLabel(client, QString(), 425, 189),
               QT_TRANSLATE_NOOP("MainWindow", "基础颜色"));

    // Puts a view over an existing surface, at the surface's own size. The connection keeps a
    // reference to the surface, so the surface has to outlive the view.
    auto view = [this](Surface& surface, int x, int y) {
        auto* v = new ImageView(surface, client);
        v->setGeometry(x, y, surface.width(), surface.height());
        connect(v, &ImageView::moved, this,
                [this, &surface](int, int px, int py) { showColorReadout(surface.pixel(px, py)); });
        return v;
    };
    picTransparent = view(picTransparentSurface, 416, 16);
    PicMseColorView = view(PicMseColor, 531, 54);
    PicMseColorRView = view(PicMseColorR, 546, 60);
    pic16ColorView = view(pic16Color, 421, 136);
    picBasicView = view(picBasic, 420, 203);
    // The mouse button goes along with the position, because setColourFor() needs to know which
    // button's colour to change.
    connect(pic16ColorView, &ImageView::pressed, this,
            [this](int button, int x, int y) { paletteMouseDown(pic16Color, button, x, y); });
    connect(picBasicView, &ImageView::pressed, this,
            [this](int button, int x, int y) { paletteMouseDown(picBasic, button, x, y); });
    // The transparent swatch has a handler of its own, without the refusal that paletteMouseDown()
    // makes while PickTransparentMode is on.
    connect(picTransparent, &ImageView::pressed, this, &MainWindow::picTransparent_MouseDown);

    cmdMore = new QPushButton(client);
    translated(cmdMore, QT_TRANSLATE_NOOP("MainWindow", "更多颜色"));
    cmdMore->setGeometry(459, 321, 76, 24);
    // The dialog opens on the press of any mouse button (see eventFilter).
    cmdMore->installEventFilter(this);
    cmdPicker = new QPushButton(client);
    translated(cmdPicker, QT_TRANSLATE_NOOP("MainWindow", "从图像中选取颜色"));
    cmdPicker->setGeometry(435, 351, 123, 26);
    connect(cmdPicker, &QPushButton::clicked, this, &MainWindow::cmdPicker_Click);

    const QCursor picker = art::pointer(art::Pointer::ColorPicker);
    pic16ColorView->setCursor(picker);
    picBasicView->setCursor(picker);
    drawPalettes();
}

// Draws the swatches of both palettes, then the sunken frames. The frame colours are read from the
// application's palette at each call, so drawing again after a change of desktop colours picks up
// the new ones.
void MainWindow::drawPalettes() {
    for (int r = 0; r < 2; ++r)
        for (int c = 0; c < 8; ++c)
            pic16Color.boxAtPoint(swatchCentre(r, c), 16, NamedColours[8 * r + c]);
    for (int r = 0; r < 6; ++r)
        for (int c = 0; c < 8; ++c)
            picBasic.boxAtPoint(swatchCentre(r, c), 16, BasicColours[r][c]);
    const QPalette& pal = QApplication::palette();
    const ColorRef shadow = fromQRgb(pal.color(QPalette::Dark).rgb());
    const ColorRef highlight = fromQRgb(pal.color(QPalette::Light).rgb());
    auto frames = [&](Surface& palette, int rows) {
        // A QRect made of two points includes both corners, so 2 to 17 is 16 pixels; column 1 runs
        // from 20 to 35, leaving a gap of two.
        for (int r = 0; r < rows; ++r)
            for (int c = 0; c < 8; ++c)
                palette.sunkenEdge(
                    QRect(QPoint(2 + 18 * c, 2 + 18 * r), QPoint(17 + 18 * c, 17 + 18 * r)), shadow,
                    highlight);
    };
    frames(pic16Color, 2);
    frames(picBasic, 6);
}

void MainWindow::paletteMouseDown(Surface& palette, int button, int x, int y) {
    if (editor_.tools().PickTransparentMode) {
        dialogs.message(RefusalText, QStringLiteral("Tessary"), Buttons::OK);
        return;
    }
    // The colour is read back from the drawn surface, not looked up in the tables, so one handler
    // serves palettes of any layout.
    const ColorRef colour = palette.pixel(x, y);
    editor_.setColourFor(button, colour);
}

void MainWindow::picTransparent_MouseDown(int button, int x, int y) {
    const ColorRef colour = picTransparentSurface.pixel(x, y);
    editor_.setColourFor(button, colour);
}

// Takes the mouse button that was pressed, since the chosen colour is meant for that button. A
// plain clicked signal would not tell which one it was.
void MainWindow::cmdMore_Press(int button) {
    if (editor_.tools().PickTransparentMode) {
        dialogs.message(RefusalText, QStringLiteral("Tessary"), Buttons::OK);
        return;
    }
    // Set before each opening, as ComDia is kept between calls and also carries the chosen colour
    // back.
    ComDia.customColorsOpen = true;
    if (!dialogs.showColor(ComDia)) return; // cancelled: nothing changes
    editor_.takeChosenColour(button, ComDia.color);
}

// Region mode is tested first and ends the command silently, even if PickTransparentMode is on as
// well; that mode alone gets the message. Past both tests the pick is armed, and no colour changes
// here yet.
void MainWindow::cmdPicker_Click() {
    if (editor_.tools().RegionMode) return;
    if (editor_.tools().PickTransparentMode) {
        dialogs.message(RefusalText, QStringLiteral("Tessary"), Buttons::OK);
        return;
    }
    editor_.armColorPick();
}

// Reached from the hover signal of each view made in createPalettes(), with the colour of the
// pixel under the mouse.
void MainWindow::showColorReadout(ColorRef colour) {
    lblRGB->setText(colorReadout(colour));
}

} // namespace tessary
