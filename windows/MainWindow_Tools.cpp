// The tools bar: ten tool buttons that set the tool flags, the highlight shSel, the
// reset of all tool state, and the New / Open / Save As image buttons.
#include "windows/Artwork.h"
#include "windows/ImageButton.h"
#include "windows/MainWindow.h"

#include <QPainter>

namespace tessary {

namespace {

// shSel: a 28 x 28 outline, 4 pixels wide, in RGB(255,255,192).
class HighlightFrame : public QWidget {
  public:
    // The frame has a fixed size because paintEvent() draws its four bars at fixed places, leaving
    // a hole of 20 by 20. It lets mouse events through, so it cannot take a click meant for what
    // lies around it.
    explicit HighlightFrame(QWidget* parent) : QWidget(parent) {
        setFixedSize(28, 28);
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }

  protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        const QColor c(255, 255, 192);
        p.fillRect(0, 0, 28, 4, c);
        p.fillRect(0, 24, 28, 4, c);
        p.fillRect(0, 0, 4, 28, c);
        p.fillRect(24, 0, 4, 28, c);
    }
};

// Without a focus policy a click on a tool leaves the keyboard focus where it was, so keys go on
// reaching the widget the user was working in.
QPushButton* makeToolButton(QWidget* parent, const QString& tooltip, int x, int y) {
    auto* b = new QPushButton(parent);
    b->setGeometry(x, y, 22, 22);
    b->setToolTip(tooltip);
    b->setIconSize(QSize(16, 16));
    b->setFocusPolicy(Qt::NoFocus);
    return b;
}

} // namespace

// Builds the bar from a table, so a new tool needs a row here, a case in toolButton() and a click
// handler.
void MainWindow::createToolsBar() {
    using art::ToolPicture;
    // The button field points at the window's member, not at a button: the loop stores the new
    // button through it and can tell the text tool by the member's address.
    struct ToolButtonLayout {
        QPushButton** button;
        const char* tooltip;
        int x, y;
        ToolPicture picture;
        void (MainWindow::*click)();
    };
    const ToolButtonLayout layouts[] = {
        {&cmdPaint, "Pixel Paint", 3, 60, ToolPicture::Paint, &MainWindow::cmdPaint_Click},
        {&cmdErase, "Eraser", 30, 60, ToolPicture::Erase, &MainWindow::cmdErase_Click},
        {&cmdLine, "Line", 3, 87, ToolPicture::Line, &MainWindow::cmdLine_Click},
        {&cmdFlood, "Flood", 30, 87, ToolPicture::Flood, &MainWindow::cmdFlood_Click},
        {&cmdFillCircleDraw, "Filled Ellipse", 3, 114, ToolPicture::FilledEllipse,
         &MainWindow::cmdFillCircleDraw_Click},
        {&cmdCircleDraw, "Ellipse", 30, 114, ToolPicture::Ellipse,
         &MainWindow::cmdCircleDraw_Click},
        {&cmdFillBox, "Filled Rectangle", 3, 141, ToolPicture::FilledBox,
         &MainWindow::cmdFillBox_Click},
        {&cmdRect, "Rectangle", 30, 141, ToolPicture::Box, &MainWindow::cmdRect_Click},
        {&cmdText, "Text", 3, 168, ToolPicture::Paint, &MainWindow::cmdText_Click},
        {&cmdRegion, "Select Region & Clipboard Functions", 30, 168, ToolPicture::Region,
         &MainWindow::cmdRegion_Click},
    };
    shSel = new HighlightFrame(client);
    for (const ToolButtonLayout& s : layouts) {
        *s.button = makeToolButton(client, QString::fromUtf8(s.tooltip), s.x, s.y);
        // The text tool gets no picture; the one in its row only fills the field. Its face is the
        // bold "A" set after the loop.
        if (s.button != &cmdText) (*s.button)->setIcon(art::toolPicture(s.picture));
        connect(*s.button, &QPushButton::clicked, this, s.click);
    }
    cmdText->setText(QStringLiteral("A"));
    QFont bold = cmdText->font();
    bold.setBold(true);
    bold.setPointSize(12);
    cmdText->setFont(bold);
    // Two pixels up and left of Pixel Paint at (3, 60), which is thus marked from the start.
    // Lowered beneath the 22-pixel buttons, the 28-pixel frame shows as a rim, 2 pixels wide at
    // left and top and 4 at right and bottom.
    shSel->move(1, 58);
    shSel->lower();

    // Prepared but not started here; while it runs, the selection frame changes twice a second.
    Timer1 = new QTimer(this);
    Timer1->setInterval(500);
    connect(Timer1, &QTimer::timeout, this, [this] { editor_.blinkSelectionFrame(); });

    auto makeImageButton = [this](art::ImagePicture picture, int x, const QString& tip,
                                  void (MainWindow::*command)()) {
        auto* b = new ImageButton(picture, client);
        b->move(x, 6);
        b->setToolTip(tip);
        // After the command the focus goes to the picture's container, so that keys act on the
        // drawing again. The container is looked up when the button is used, so it need not exist
        // yet.
        b->setCommand([this, command] {
            (this->*command)();
            picContainer->setFocus();
        });
        return b;
    };
    imgNewButton =
        makeImageButton(art::ImagePicture::New, 6, QStringLiteral("New"), &MainWindow::New);
    imgOpenButton =
        makeImageButton(art::ImagePicture::Open, 32, QStringLiteral("Open"), &MainWindow::Open);
    imgSaveButton = makeImageButton(art::ImagePicture::Save, 58, QStringLiteral("Save As"),
                                    &MainWindow::SaveAs);
    // Pointing at one button puts the other two back to normal, so two do not look pointed at
    // together. The inner list is read at that moment, and b is captured by value because the loop
    // variable changes.
    for (ImageButton* b : {imgNewButton, imgOpenButton, imgSaveButton}) {
        b->onHover = [this, b] {
            for (ImageButton* other : {imgNewButton, imgOpenButton, imgSaveButton})
                if (other != b) other->showNormal();
        };
    }
}

// The reverse of the table in createToolsBar(): from a tool to its button. The switch has no
// default, so a compiler can warn of a tool without a case; the return after it covers a value
// outside the enumeration.
QPushButton* MainWindow::toolButton(ToolButton button) const {
    switch (button) {
    case ToolButton::Paint:
        return cmdPaint;
    case ToolButton::Erase:
        return cmdErase;
    case ToolButton::Line:
        return cmdLine;
    case ToolButton::Flood:
        return cmdFlood;
    case ToolButton::FilledEllipse:
        return cmdFillCircleDraw;
    case ToolButton::Ellipse:
        return cmdCircleDraw;
    case ToolButton::FilledBox:
        return cmdFillBox;
    case ToolButton::Box:
        return cmdRect;
    case ToolButton::Text:
        return cmdText;
    case ToolButton::Region:
        return cmdRegion;
    }
    return cmdPaint;
}

// This and the nine handlers below only name their tool. Flags and other tool state change in the
// editor's chooseTool(), so a rule about switching tools belongs there and not in a handler.
void MainWindow::cmdPaint_Click() {
    editor_.chooseTool(ToolButton::Paint);
}

void MainWindow::cmdErase_Click() {
    editor_.chooseTool(ToolButton::Erase);
}

void MainWindow::cmdLine_Click() {
    editor_.chooseTool(ToolButton::Line);
}

void MainWindow::cmdFlood_Click() {
    editor_.chooseTool(ToolButton::Flood);
}

void MainWindow::cmdCircleDraw_Click() {
    editor_.chooseTool(ToolButton::Ellipse);
}

void MainWindow::cmdFillCircleDraw_Click() {
    editor_.chooseTool(ToolButton::FilledEllipse);
}

void MainWindow::cmdRect_Click() {
    editor_.chooseTool(ToolButton::Box);
}

void MainWindow::cmdFillBox_Click() {
    editor_.chooseTool(ToolButton::FilledBox);
}

void MainWindow::cmdText_Click() {
    editor_.chooseTool(ToolButton::Text);
}

// Choosing the region tool takes the same path as the drawing tools.
void MainWindow::cmdRegion_Click() {
    editor_.chooseTool(ToolButton::Region);
}

} // namespace tessary
