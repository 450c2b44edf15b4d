// The tools bar: ten tool buttons that set the tool flags, the highlight shSel, the
// reset of all tool state, and the New / Open / Save As image buttons.
#include "app/Artwork.h"
#include "app/Form1.h"
#include "app/ImageButton.h"

#include <QPainter>

namespace tessary {

namespace {

// shSel: a 28 x 28 outline, 4 pixels wide, in RGB(255,255,192).
class HighlightFrame : public QWidget {
  public:
    // The widget is larger than the 22 x 22 buttons: placed 2 pixels up and left of one, it shows
    // 2 pixels of ring at the left and top and 4 at the right and bottom.
    explicit HighlightFrame(QWidget* parent) : QWidget(parent) {
        setFixedSize(28, 28);
        // Clicks on the ring pass through it, so the frame never takes a press meant for what lies
        // beneath.
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }

  protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        const QColor c(255, 255, 192);
        // Four overlapping bars make the ring: top, bottom, left, right. The far bars start at 28
        // - 4 = 24, so a change of size or thickness has to be carried through all four.
        p.fillRect(0, 0, 28, 4, c);
        p.fillRect(0, 24, 28, 4, c);
        p.fillRect(0, 0, 4, 28, c);
        p.fillRect(24, 0, 4, 28, c);
    }
};

// The parent owns the button through Qt's widget tree, so nobody deletes it by hand. With NoFocus
// a click leaves the keyboard focus where it was; selectTool moves it when a tool wants that.
QPushButton* makeToolButton(QWidget* parent, const QString& tooltip, int x, int y) {
    auto* b = new QPushButton(parent);
    b->setGeometry(x, y, 22, 22);
    b->setToolTip(tooltip);
    b->setIconSize(QSize(16, 16));
    b->setFocusPolicy(Qt::NoFocus);
    return b;
}

} // namespace

void Form1::createToolsBar() {
    using art::ToolPicture;
    // One row holds all that differs between the tools. button is the address of the Form1 member
    // to fill in, so the loop below can assign the member itself.
    struct Spec {
        QPushButton** button;
        const char* tooltip;
        int x, y;
        ToolPicture picture;
        void (Form1::*click)();
    };
    // Columns stand at x = 3 and 30 and rows 27 pixels apart from y = 60. The 28-pixel frame round
    // the first button covers x = 1 to 28 and so ends short of the second column.
    const Spec specs[] = {
        {&cmdPaint, "Pixel Paint", 3, 60, ToolPicture::Paint, &Form1::cmdPaint_Click},
        {&cmdErase, "Eraser", 30, 60, ToolPicture::Erase, &Form1::cmdErase_Click},
        {&cmdLine, "Line", 3, 87, ToolPicture::Line, &Form1::cmdLine_Click},
        {&cmdFlood, "Flood", 30, 87, ToolPicture::Flood, &Form1::cmdFlood_Click},
        {&cmdFillCircleDraw, "Filled Ellipse", 3, 114, ToolPicture::FilledEllipse,
         &Form1::cmdFillCircleDraw_Click},
        {&cmdCircleDraw, "Ellipse", 30, 114, ToolPicture::Ellipse, &Form1::cmdCircleDraw_Click},
        {&cmdFillBox, "Filled Rectangle", 3, 141, ToolPicture::FilledBox, &Form1::cmdFillBox_Click},
        {&cmdRect, "Rectangle", 30, 141, ToolPicture::Box, &Form1::cmdRect_Click},
        {&cmdText, "Text", 3, 168, ToolPicture::Paint, &Form1::cmdText_Click},
        {&cmdRegion, "Select Region & Clipboard Functions", 30, 168, ToolPicture::Region,
         &Form1::cmdRegion_Click},
    };
    shSel = new HighlightFrame(client);
    for (const Spec& s : specs) {
        *s.button = makeToolButton(client, QString::fromUtf8(s.tooltip), s.x, s.y);
        // The Text button shows a bold letter instead of a picture. The Paint picture in its row
        // only fills the field and is not used.
        if (s.button != &cmdText) (*s.button)->setIcon(art::toolPicture(s.picture));
        connect(*s.button, &QPushButton::clicked, this, s.click);
    }
    cmdText->setText(QStringLiteral("A"));
    QFont bold = cmdText->font();
    bold.setBold(true);
    bold.setPointSize(12);
    cmdText->setFont(bold);
    // This is the place selectTool would give for cmdPaint: its corner (3, 60) less (2, 2). Moving
    // that button means changing these numbers too.
    shSel->move(1, 58);
    // At the bottom of the stack the frame shows only around the button, not over it.
    shSel->lower();

    Timer1 = new QTimer(this);
    Timer1->setInterval(500);
    // Each tick, every half second, flips the region outline between dotted and plain. The timer
    // is only set up here: cmdRegion_Click starts it and ResetToolState stops it.
    connect(Timer1, &QTimer::timeout, this, [this] {
        picContainer->shRect.dotted = !picContainer->shRect.dotted;
        picContainer->update();
    });

    auto makeImageButton = [this](art::ImagePicture picture, int x, const QString& tip,
                                  void (Form1::*command)()) {
        auto* b = new ImageButton(picture, client);
        b->move(x, 6);
        b->setToolTip(tip);
        // The focus goes to picContainer after the command has returned, whichever of the three
        // commands ran.
        b->setCommand([this, command] {
            (this->*command)();
            picContainer->setFocus();
        });
        return b;
    };
    imgNewButton = makeImageButton(art::ImagePicture::New, 6, QStringLiteral("New"), &Form1::New);
    imgOpenButton =
        makeImageButton(art::ImagePicture::Open, 32, QStringLiteral("Open"), &Form1::Open);
    imgSaveButton =
        makeImageButton(art::ImagePicture::Save, 58, QStringLiteral("Save As"), &Form1::SaveAs);
    for (ImageButton* b : {imgNewButton, imgOpenButton, imgSaveButton}) {
        // The button is captured by value, but the three members are read when the hover happens.
        // They are all assigned by then, and the button under the mouse is left out of the reset.
        b->onHover = [this, b] {
            for (ImageButton* other : {imgNewButton, imgOpenButton, imgSaveButton})
                if (other != b) other->showNormal();
        };
    }
}

// Every tool's click handler calls this first and sets its own flags afterwards; the other way
// round, the new tool's flag would be wiped at once. The flags are cleared before the repainting
// at the end, so drawing code that looks at them finds no tool active. A new tool flag has to be
// added here as well.
void Form1::ResetToolState() {
    tools.FloatingSelection = tools.EraserMode = tools.RectMode = tools.LineMode = false;
    tools.FloodMode = tools.FilledRectMode = tools.EllipseMode = tools.FilledEllipseMode = false;
    tools.PixelPaintMode = tools.TextMode = tools.RegionMode = false;
    Timer1->stop();
    picContainer->shRect.visible = false;
    tools.RegionDragging = tools.SelectionDragging = tools.RegionArmed = false;
    picReal16Surface.setEmptyPicture();
    picReal16->update();
    picContainer->surface.clear();
    PaintDown();
    picContainer->surface.commit();
    refresh();
}

// Pointers are compared by address, not by looks, and the address is kept. The caller must
// therefore pass a cursor that outlives the call, not a temporary.
void Form1::setViewPointer(const QCursor& pointer) {
    if (viewPointer_ == &pointer) return;
    viewPointer_ = &pointer;
    picContainer->setCursor(pointer);
}

void Form1::selectTool(QPushButton* button, const QCursor& pointer, bool focus) {
    // The offset of 2 pairs with the frame's size: a button at (30, 87) puts the frame at (28,
    // 85).
    shSel->move(button->pos() - QPoint(2, 2));
    setViewPointer(pointer);
    if (focus) picContainer->setFocus();
}

void Form1::cmdPaint_Click() {
    ResetToolState();
    tools.PixelPaintMode = true;
    selectTool(cmdPaint, art::pointer(art::Pointer::Pencil));
}

void Form1::cmdErase_Click() {
    ResetToolState();
    // The eraser is pixel painting with a second flag on top, so code that tests PixelPaintMode
    // alone also matches the eraser.
    tools.EraserMode = tools.PixelPaintMode = true;
    selectTool(cmdErase, art::pointer(art::Pointer::Eraser));
}

void Form1::cmdLine_Click() {
    ResetToolState();
    tools.LineMode = true;
    selectTool(cmdLine, art::pointer(art::Pointer::Pencil));
}

void Form1::cmdFlood_Click() {
    ResetToolState();
    tools.FloodMode = true;
    selectTool(cmdFlood, art::pointer(art::Pointer::Flood));
}

void Form1::cmdCircleDraw_Click() {
    ResetToolState();
    tools.EllipseMode = true;
    // The preview shape and the two fill styles describe the same figure and have to change
    // together. The four shape tools differ only in oval, filled and the matching style:
    // Transparent for an outline, Solid for a filled one.
    picContainer->Shape1.oval = true;
    picContainer->Shape1.filled = false;
    fillStylePicReal = fillStylePicContainer = FillStyle::Transparent;
    selectTool(cmdCircleDraw, art::pointer(art::Pointer::Pencil));
}

void Form1::cmdFillCircleDraw_Click() {
    ResetToolState();
    tools.FilledEllipseMode = true;
    picContainer->Shape1.oval = true;
    picContainer->Shape1.filled = true;
    fillStylePicReal = fillStylePicContainer = FillStyle::Solid;
    selectTool(cmdFillCircleDraw, art::pointer(art::Pointer::Pencil));
}

void Form1::cmdRect_Click() {
    ResetToolState();
    tools.RectMode = true;
    picContainer->Shape1.oval = false;
    picContainer->Shape1.filled = false;
    fillStylePicReal = fillStylePicContainer = FillStyle::Transparent;
    selectTool(cmdRect, art::pointer(art::Pointer::Pencil));
}

void Form1::cmdFillBox_Click() {
    ResetToolState();
    tools.FilledRectMode = true;
    picContainer->Shape1.oval = false;
    picContainer->Shape1.filled = true;
    fillStylePicReal = fillStylePicContainer = FillStyle::Solid;
    selectTool(cmdFillBox, art::pointer(art::Pointer::Pencil));
}

void Form1::cmdText_Click() {
    ResetToolState();
    tools.TextMode = true;
    selectTool(cmdText, art::pointer(art::Pointer::Text));
}

void Form1::cmdRegion_Click() {
    ResetToolState();
    tools.RegionMode = tools.RegionArmed = true;
    tools.SelectionDragging = false;
    // The timer must start after ResetToolState, which stops it.
    Timer1->start();
    // The region tool sets its pointer before moving the highlight and keeps the focus.
    setViewPointer(art::pointer(art::Pointer::Pencil));
    selectTool(cmdRegion, art::pointer(art::Pointer::Pencil), false);
}

} // namespace tessary
