#include "windows/MainWindow.h"

#include "editing/Paste.h"
#include "editing/Selection.h"
#include "editing/ViewGeometry.h"
#include "formats/IconFormat.h"
#include "platform/Settings.h"
#include "platform/UserPaths.h"
#include "platform/qt/PixelLayout.h"
#include "windows/DrawTextDialog.h"
#include "windows/IconDepthDialog.h"
#include "windows/ImageButton.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFile>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>

namespace tessary {

namespace {

// The window's client area: the fixed layout every position is measured in.
class ClientArea : public QWidget {
  public:
    explicit ClientArea(MainWindow& form) : QWidget(&form), form_(form) {
        setMouseTracking(true);
        setFixedSize(640, 462);
    }

  protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.fillRect(rect(), palette().window());
        // Line1 along the top edge.
        p.setPen(palette().color(QPalette::Dark));
        p.drawLine(0, 0, width(), 0);
        // Shape2: a 10-pixel frame drawn inside its 331 x 331 bounds around the view.
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(224, 224, 224));
        p.drawRect(64, 52, 331, 331);
        // The frame PaintDown draws around picReal.
        p.setBrush(Qt::NoBrush);
        p.setPen(QColor(toQRgb(form_.editor().frameColour)));
        p.drawRect(210, 5, 33, 33);
    }
    void mouseMoveEvent(QMouseEvent*) override { form_.backgroundMouseMove(); }

  private:
    MainWindow& form_;
};

} // namespace

MainWindow::MainWindow(const DesktopServices& services, QWidget* parent)
    : QMainWindow(parent), services_(services), dialogs(services.dialogs),
      desktop(services.desktop), editor_(services.dialogs, services.clipboard, *this),
      file_(editor_, services.dialogs, *this, services.desktop, ComDia) {
    setObjectName(QStringLiteral("Form1"));
    editor_.importForPaste = [this](const QImage& picture) { return importForPaste(picture); };
    editor_.askText = [this](ColorRef colour) { return askText(colour); };
    // Creation: caption, views, palettes.
    setWindowTitle(QStringLiteral("Tessary Version 1.1"));
    createViews();
    createMenus();
    createToolsBar();
    createPalettes();
    nameControls();
    setFixedSize(sizeHint());
}

void MainWindow::nameControls() {
    // The design's names, by which tests (and anyone inspecting the window) find them.
#define NAME(control) control->setObjectName(QStringLiteral(#control))
    NAME(client);
    NAME(picReal), NAME(picReal16), NAME(picContainer);
    NAME(lblMsePos), NAME(lblRGB), NAME(lblPath), NAME(Label6);
    NAME(cmdUndo), NAME(cmdRedo);
    NAME(cmdPaint), NAME(cmdErase), NAME(cmdLine), NAME(cmdFlood), NAME(cmdFillCircleDraw);
    NAME(cmdCircleDraw), NAME(cmdFillBox), NAME(cmdRect), NAME(cmdText), NAME(cmdRegion);
    NAME(shSel);
    NAME(pic16ColorView), NAME(picBasicView), NAME(picTransparent);
    NAME(PicMseColorView), NAME(PicMseColorRView), NAME(cmdMore), NAME(cmdPicker);
    NAME(imgNewButton), NAME(imgOpenButton), NAME(imgSaveButton);
    NAME(Timer1);
    NAME(mnuFile), NAME(mnuNew), NAME(mnuOpen), NAME(mnuSave), NAME(mnuExit), NAME(mnuExportSet);
    NAME(MnuEdit);
    NAME(mnuPopUp), NAME(mnuPopCut), NAME(mnuPopCopy), NAME(mnuPopDelete), NAME(mnuPopCancel);
    NAME(nmuEffects), NAME(mnuHorz), NAME(mnuVert), NAME(mnuRotateRight), NAME(mnuRotateLeft);
    NAME(mnuOther), NAME(mnuChgPix), NAME(mnuAni), NAME(nmuAni), NAME(mnuExtract), NAME(mnuAssoc);
    NAME(mnuPointerTheme), NAME(mnuAbout);
#undef NAME
    // A control array: MnuEditOpts(0) to MnuEditOpts(9).
    for (size_t i = 0; i < MnuEditOpts.size(); ++i)
        MnuEditOpts[i]->setObjectName(QStringLiteral("MnuEditOpts(%1)").arg(i));
}

MainWindow::~MainWindow() = default;

void MainWindow::createViews() {
    client = new ClientArea(*this);
    setCentralWidget(client);

    picReal = new ImageView(editor_.doc.image, client);
    picReal->setGeometry(211, 6, 32, 32);
    picReal->setToolTip(QStringLiteral("Dbl Clik for 16x16 view"));
    connect(picReal, &ImageView::doubleClicked, this, &MainWindow::ShowPreview16);

    picReal16 = new ImageView(picReal16Surface, client);
    picReal16->setGeometry(188, 6, 16, 16);

    picContainer = new ExpandedView(editor_.view, client);
    picContainer->move(69, 57);
    connect(picContainer, &ExpandedView::pressed, this,
            [this](int button, int shift, double x, double y) {
                editor_.MouseDown(button, shift, x, y);
            });
    connect(picContainer, &ExpandedView::moved, this,
            [this](int button, int shift, double x, double y) {
                editor_.MouseMove(button, shift, x, y);
            });
    connect(picContainer, &ExpandedView::released, this,
            [this](int button, int shift, double x, double y) {
                editor_.MouseUp(button, shift, x, y);
            });

    placedLabel(client, QStringLiteral("Edit View of Image"), 246, 3, true);
    placedLabel(client, QStringLiteral("编辑扩展视图"), 250, 389, true);
    placedLabel(client, QStringLiteral("图标编辑"), 6, 424, true);
    lblMsePos = placedLabel(client, QString(), 66, 389, true);
    lblMsePos->setFixedWidth(170);
    lblRGB = placedLabel(client, QString(), 408, 384, true);
    // Wide enough for the largest readout in the desktop font.
    lblRGB->setFixedSize(228, 16);
    lblPath = placedLabel(client, UntitledPath, 64, 424, false);
    lblPath->setFixedWidth(540);
    Label6 = placedLabel(client, QStringLiteral("Powered by Quillmere 赞助支持"), 0, 430, false);
    // Bottom right, below the path's line so a long path stays readable.
    Label6->move(client->width() - Label6->width() - 6, client->height() - Label6->height() - 4);
    Label6->setCursor(Qt::PointingHandCursor);
    Label6->installEventFilter(this);

    cmdUndo = new QPushButton(QStringLiteral("撤销"), client);
    cmdUndo->setGeometry(6, 244, 48, 26);
    cmdUndo->hide();
    connect(cmdUndo, &QPushButton::clicked, this, [this] {
        editor_.UndoStep();
        picContainer->setFocus();
    });
    cmdRedo = new QPushButton(QStringLiteral("重做"), client);
    cmdRedo->setGeometry(6, 276, 48, 26);
    cmdRedo->hide();
    connect(cmdRedo, &QPushButton::clicked, this, [this] {
        editor_.RedoStep();
        picContainer->setFocus();
    });
}

void MainWindow::createMenus() {
    mnuFile = menuBar()->addMenu(QStringLiteral("文件"));
    mnuNew = mnuFile->addAction(QStringLiteral("新建"), this, &MainWindow::New);
    mnuOpen = mnuFile->addAction(QStringLiteral("打开存在图标文件"), this, &MainWindow::Open);
    mnuSave = mnuFile->addAction(QStringLiteral("另存为"), this, &MainWindow::SaveAs);
    mnuFile->addSeparator();
    mnuExit = mnuFile->addAction(QStringLiteral("退出"), this, &MainWindow::Exit);
    mnuExportSet = mnuFile->addAction(QStringLiteral("Export Icon Set..."), this,
                                      &MainWindow::openIconSetExport);

    MnuEdit = menuBar()->addMenu(QStringLiteral("编辑"));
    const char* captions[10] = {"撤销", "重做", "-",    "剪切", "复制",
                                "粘贴", "-",    "删除", "清空", "取消选择"};
    for (int i = 0; i < 10; ++i) {
        MnuEditOpts[i] = QString::fromUtf8(captions[i]) == QLatin1String("-")
                             ? MnuEdit->addSeparator()
                             : MnuEdit->addAction(QString::fromUtf8(captions[i]));
    }
    MnuEditOpts[EditUndo]->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Z));
    MnuEditOpts[EditCut]->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_X));
    MnuEditOpts[EditCopy]->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_C));
    MnuEditOpts[EditPaste]->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_V));
    MnuEditOpts[EditDelete]->setShortcut(QKeySequence(Qt::Key_Delete));
    // A shortcut runs its command only when the entry's rule holds at that moment: the
    // entries stay enabled outside the open menu, and each checks its rule as it runs.
    auto entry = [this](EditEntry e, bool EditMenuRules::*rule, void (*command)(Editor&)) {
        connect(MnuEditOpts[e], &QAction::triggered, this, [this, rule, command] {
            if (editMenuRules(editor_).*rule) command(editor_);
        });
    };
    entry(EditUndo, &EditMenuRules::undo, [](Editor& e) { e.UndoStep(); });
    entry(EditRedo, &EditMenuRules::redo, [](Editor& e) { e.RedoStep(); });
    entry(EditCut, &EditMenuRules::selection, CutSelection);
    entry(EditCopy, &EditMenuRules::selection, CopySelection);
    entry(EditPaste, &EditMenuRules::clipboard, PasteSelection);
    entry(EditDelete, &EditMenuRules::selection, DeleteSelection);
    entry(EditClear, &EditMenuRules::clipboard, EmptyClipboard);
    entry(EditDeselect, &EditMenuRules::frame, Deselect);
    connect(MnuEdit, &QMenu::aboutToShow, this, &MainWindow::refreshEditMenu);
    connect(MnuEdit, &QMenu::aboutToHide, this, [this] {
        for (QAction* a : MnuEditOpts)
            a->setEnabled(true);
    });

    // The selection's pop-up menu, shown only over a completed selection.
    mnuPopUp = new QMenu(QStringLiteral("弹出菜单"), this);
    mnuPopCut =
        mnuPopUp->addAction(QStringLiteral("剪切"), this, [this] { CutSelection(editor_); });
    mnuPopCopy =
        mnuPopUp->addAction(QStringLiteral("复制"), this, [this] { CopySelection(editor_); });
    mnuPopUp->addSeparator();
    mnuPopDelete =
        mnuPopUp->addAction(QStringLiteral("删除"), this, [this] { DeleteSelection(editor_); });
    mnuPopCancel =
        mnuPopUp->addAction(QStringLiteral("取消选择"), this, [this] { Deselect(editor_); });

    nmuEffects = menuBar()->addMenu(QStringLiteral("参数"));
    mnuHorz = nmuEffects->addAction(QStringLiteral("翻转水平"), this, &MainWindow::mnuHorz_Click);
    mnuVert = nmuEffects->addAction(QStringLiteral("翻转垂直"), this, &MainWindow::mnuVert_Click);
    mnuRotateRight = nmuEffects->addAction(QStringLiteral("向右旋转90度"), this,
                                           &MainWindow::mnuRotateRight_Click);
    mnuRotateLeft = nmuEffects->addAction(QStringLiteral("向左旋转90度"), this,
                                          &MainWindow::mnuRotateLeft_Click);

    mnuOther = menuBar()->addMenu(QStringLiteral("其他选项"));
    mnuChgPix = mnuOther->addAction(QStringLiteral("改变透明"), this, &MainWindow::mnuChgPix_Click);
    mnuAni = mnuOther->addAction(QStringLiteral("创建光标"), this, &MainWindow::openAniBuilder);
    nmuAni = mnuOther->addAction(QStringLiteral("查看光标文件"), this, &MainWindow::openAniViewer);
    mnuExtract =
        mnuOther->addAction(QStringLiteral("从文件解压图标"), this, &MainWindow::extractFileIcon);
    mnuAssoc = mnuOther->addAction(QStringLiteral("最近项目文件"), this,
                                   &MainWindow::askAssociateIcoFiles);
    mnuPointerTheme =
        mnuOther->addAction(QStringLiteral("Pointer Theme"), this, &MainWindow::openPointerTheme);

    mnuAbout = menuBar()->addAction(QStringLiteral("支持帮助"), this, &MainWindow::ShowSupportPage);
}

void MainWindow::refreshEditMenu() {
    const EditMenuRules rules = editMenuRules(editor_);
    MnuEditOpts[EditUndo]->setEnabled(rules.undo);
    MnuEditOpts[EditRedo]->setEnabled(rules.redo);
    for (EditEntry e : {EditCut, EditCopy, EditDelete})
        MnuEditOpts[e]->setEnabled(rules.selection);
    MnuEditOpts[EditDeselect]->setEnabled(rules.frame);
    for (EditEntry e : {EditPaste, EditClear})
        MnuEditOpts[e]->setEnabled(rules.clipboard);
}

bool MainWindow::eventFilter(QObject* watched, QEvent* event) {
    if (watched == cmdMore && event->type() == QEvent::MouseButtonPress) {
        cmdMore_Press(buttonNumber(static_cast<QMouseEvent*>(event)->button()));
        return true;
    }
    if (watched == Label6 && event->type() == QEvent::MouseButtonRelease &&
        static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
        ShowSupportPage();
        return true;
    }
    return QMainWindow::eventFilter(watched, event);
}

// ---- Views ----

void MainWindow::ShowPreview16() {
    picReal16Surface.setEmptyPicture();
    editor_.CommitImage();
    QImage reduced = filledImage(QSize(16, 16), RGB(192, 192, 192));
    // Each 2 x 2 block shows its top-left pixel: the preview stays crisp.
    stretchCopy(reduced, QRect(0, 0, 16, 16), editor_.doc.image.picture(), QRect(0, 0, 32, 32));
    picReal16Surface.setPicture(reduced);
    picReal16->update();
}

void MainWindow::backgroundMouseMove() {
    lblRGB->clear();
    lblMsePos->clear();
    for (ImageButton* b : {imgNewButton, imgOpenButton, imgSaveButton})
        if (b) b->showNormal();
}

// ---- Start-up ----

bool MainWindow::Load(const QString& commandLine) {
    if (dialogs.message(QStringLiteral("软件由Quillmere赞助支持"), QStringLiteral("软件支持"),
                        Buttons::OK) == Answer::OK)
        ShowSupportPage();
    if (!CheckDisplay()) return false;
    picTransparentSurface.setBackground(TransparentKey);
    file_.Start(commandLine);
    // The window may have been closed while a large picture waited in the import window.
    if (closedByUser_) return false;
    show();
    file_.Ready();
    return true;
}

bool MainWindow::CheckDisplay() {
    if (!CheckScreenResolution()) {
        dialogs.message(ProgramTitle +
                            " requires a screen resolution of at least 640 x 480 pixels.\n\n"
                            "Please adjust your screen resolution and try again.",
                        ProgramTitle + " - Error", Buttons::OK, MsgIcon::Critical);
        return false;
    }
    if (!CheckColorDepth()) {
        dialogs.message(ProgramTitle + " requires at least high color mode.\n\n"
                                       "Please adjust your color mode and try again.",
                        ProgramTitle + " - Error", Buttons::OK, MsgIcon::Critical);
        return false;
    }
    show();
    return true;
}

bool MainWindow::CheckScreenResolution() {
    const QSize s = desktop.screenSize();
    return s.width() >= 640 && s.height() >= 480;
}

bool MainWindow::CheckColorDepth() {
    return desktop.screenDepth() > 8;
}

void MainWindow::ShowSupportPage() {
    // The address is a setting, empty by default: then there is nothing to open.
    const QString address = ReadSetting(AppName, SupportSection, SupportPageSetting);
    if (!address.isEmpty()) desktop.openUrl(address);
}

// ---- Closing ----

bool MainWindow::QueryClose() {
    const bool mayClose = file_.QueryClose();
    // The secondary windows are children of this window and close with it.
    for (QWidget* w : findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly))
        if (w->isWindow() && w->isVisible()) w->close();
    return mayClose;
}

void MainWindow::closeEvent(QCloseEvent* event) {
    if (QueryClose()) {
        closedByUser_ = true;
        event->accept();
    } else {
        event->ignore();
    }
}

void MainWindow::Exit() {
    // close() runs the closing steps through closeEvent.
    if (close()) QApplication::quit();
}

void MainWindow::showError(const AppError& error) {
    dialogs.message(error.message(), ProgramTitle, Buttons::OK);
}

} // namespace tessary
