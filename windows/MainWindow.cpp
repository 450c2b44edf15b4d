/*
 * Builds the editor's main window in code and connects its widgets to the commands behind them.
 * Pointer events from the expanded view go to editor_, as do the undo buttons and edit entries,
 * while title, readouts and the small preview are written back here. Captions set through
 * translated() are recorded in texts_, so that a language change can show them again. Construction
 * order matters: client comes before the widgets placed in it, and naming comes after all controls
 * exist. Load() then checks the display, starts file_ and shows the window; closing passes through
 * closeEvent and QueryClose.
 */
#include "windows/MainWindow.h"

#include "editing/Paste.h"
#include "editing/Selection.h"
#include "editing/ViewGeometry.h"
#include "formats/IconFormat.h"
#include "platform/QtConversions.h"
#include "platform/Settings.h"
#include "platform/UserPaths.h"
#include "platform/qt/PixelLayout.h"
#include "platform/qt/UiLanguage.h"
#include "windows/DrawTextDialog.h"
#include "windows/IconDepthDialog.h"
#include "windows/ImageButton.h"

#include <QActionGroup>
#include <QApplication>
#include <QCloseEvent>
#include <QFile>
#include <QFileInfo>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>
#include <QShortcut>
#include <QTranslator>

namespace tessary {

namespace {

// The window's client area: the fixed layout every position is measured in.
class ClientArea : public QWidget {
  public:
    explicit ClientArea(MainWindow& form) : QWidget(&form), form_(form) {
        // Without tracking, moves would arrive only with a button held, and backgroundMouseMove
        // could not clear the readouts as the pointer passes.
        setMouseTracking(true);
        setFixedSize(640, 462);
    }

  protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.fillRect(rect(), palette().window());
        // Line1 along the top edge.
        p.setPen(palette().color(QPalette::Dark));
        // The fill above has to come first, since it covers the whole area; the line and frames
        // are drawn over it.
        p.drawLine(0, 0, width(), 0);
        // Shape2: a 10-pixel frame drawn inside its 331 x 331 bounds around the view.
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(224, 224, 224));
        // Without a pen the fill covers exactly 331 x 331 pixels, from (64, 52) on. The expanded
        // view, placed at (69, 57), lies over its middle.
        p.drawRect(64, 52, 331, 331);
        // The frame rebuildExpandedView draws around picReal.
        p.setBrush(Qt::NoBrush);
        // The colour is asked from the editor at each paint, so a changed frame colour appears at
        // the next repaint.
        p.setPen(QColor(toQRgb(form_.editor().frameColour())));
        // With a one-pixel pen this outline runs from 210 to 243 across and from 5 to 38 down.
        // That is one pixel outside picReal, which fills 211 to 242 and 6 to 37.
        p.drawRect(210, 5, 33, 33);
    }
    void mouseMoveEvent(QMouseEvent*) override { form_.backgroundMouseMove(); }

  private:
    MainWindow& form_;
};

// The English of the design's captions, whatever language the window shows: its menu texts'
// mnemonics are the menus' letters in every language.
const QTranslator& englishTexts() {
    static QTranslator english;
    // The static initialiser loads the file once, on the first call. If loading fails, lookups
    // give an empty text, and withMnemonic then leaves the caption without a letter.
    static const bool loaded = english.load(QStringLiteral(":/i18n/tessary_en.qm"));
    Q_UNUSED(loaded);
    return english;
}

// The letter after a text's mnemonic mark (a lone &), or none.
QChar mnemonicOf(const QString& text) {
    // "Save &As" gives A, and "A && B" gives none. Stopping one short of the end means a last lone
    // & is not taken for a mark and text[i + 1] stays in range.
    for (qsizetype i = 0; i + 1 < text.size(); ++i) {
        if (text[i] != QLatin1Char('&')) continue;
        if (text[i + 1] != QLatin1Char('&')) return text[i + 1].toUpper();
        ++i; // "&&" is a shown ampersand
    }
    return {};
}

// A menu's text with its mnemonic. English texts carry theirs: tessary_en.ts for the design's
// captions, the sources for the program's own (tessary_zh_CN.ts for their Chinese). A design
// caption shown as it is keeps its words and takes its English's letter in brackets, as
// Chinese programs show it: 文件(&F), 另存为(&A)...
QString withMnemonic(const QString& shown, const char* source) {
    // A text that already carries a mark is left alone, so no caption gets a second letter.
    if (!mnemonicOf(shown).isNull()) return shown;
    const QChar letter = mnemonicOf(englishTexts().translate("MainWindow", source));
    if (letter.isNull()) return shown;
    const QString mark = QStringLiteral("(&%1)").arg(letter);
    const QString ellipsis = QStringLiteral("...");
    // The bracketed letter goes before a closing ellipsis, not after it: "X..." with the letter O
    // becomes "X(&O)...".
    return shown.endsWith(ellipsis) ? shown.chopped(ellipsis.size()) + mark + ellipsis
                                    : shown + mark;
}

// A button sharing a menu entry's text shows it without the menu's mark.
QString withoutMnemonic(QString text) {
    // After a removal the next character moves into place i, and ++i steps over it. In "A && B"
    // the first & goes and the second is the one stepped over, which gives "A & B".
    for (qsizetype i = 0; i < text.size(); ++i)
        if (text[i] == QLatin1Char('&')) text.remove(i, 1); // "&&" leaves one
    return text;
}

} // namespace

MainWindow::MainWindow(const DesktopServices& services, QWidget* parent)
    : QMainWindow(parent), services_(services), dialogs(services.dialogs),
      desktop(services.desktop), editor_(services.dialogs, services.clipboard, *this),
      file_(editor_, services.dialogs, *this, services.desktop, ComDia) {
    setObjectName(QStringLiteral("Form1"));
    // The editor has no windows of its own for these two steps; it calls back here for the
    // large-picture import and for the text to draw.
    editor_.setImportForPaste([this](const QImage& picture) { return importForPaste(picture); });
    editor_.setAskText([this](ColorRef colour) { return askText(colour); });
    // Creation: caption, views, palettes.
    showDocumentState();
    setAcceptDrops(true);
    createViews();
    createMenus();
    createPageStrip();
    createToolsBar();
    createPalettes();
    // Uses every control pointer listed in it, so all the create functions must have run.
    nameControls();
    // The hint takes in the menu bar and the fixed client area, so both have to be in place first.
    setFixedSize(sizeHint());
}

void MainWindow::nameControls() {
    // The design's names, by which tests (and anyone inspecting the window) find them.
#define NAME(control) control->setObjectName(QStringLiteral(#control))
    // The # operator turns the member's own spelling into the object name, so renaming a member
    // also renames the widget for anyone who looks it up.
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
    NAME(mnuFile), NAME(mnuNew), NAME(mnuOpen), NAME(mnuSaveFile), NAME(mnuSave), NAME(mnuExit);
    NAME(mnuExportSet);
    NAME(MnuEdit);
    NAME(mnuPopUp), NAME(mnuPopCut), NAME(mnuPopCopy), NAME(mnuPopDelete), NAME(mnuPopCancel);
    NAME(nmuEffects), NAME(mnuHorz), NAME(mnuVert), NAME(mnuRotateRight), NAME(mnuRotateLeft);
    NAME(mnuLanguage), NAME(mnuLanguageSystem), NAME(mnuLanguageChinese), NAME(mnuLanguageEnglish);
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

    // This view is given the editor's own image, whereas picReal16 shows a separate surface that
    // ShowPreview16 fills.
    picReal = new ImageView(editor_.mutableImage(), client);
    picReal->setGeometry(211, 6, 32, 32);
    picReal->setToolTip(QStringLiteral("Dbl Clik for 16x16 view"));
    connect(picReal, &ImageView::doubleClicked, this, &MainWindow::ShowPreview16);

    picReal16 = new ImageView(picReal16Surface, client);
    picReal16->setGeometry(188, 6, 16, 16);

    picContainer = new ExpandedView(editor_, client);
    picContainer->move(69, 57);
    // The view only reports button, shift state and position; what a press, move or release means
    // is decided in the editor.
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
    // The label is created empty, and translated() gives it its text and size, now and after each
    // language change.
    translated(placedLabel(client, QString(), 250, 389, true),
               QT_TRANSLATE_NOOP("MainWindow", "编辑扩展视图"));
    translated(placedLabel(client, QString(), 6, 424, true),
               QT_TRANSLATE_NOOP("MainWindow", "图标编辑"));
    lblMsePos = placedLabel(client, QString(), 66, 389, true);
    // The readout's text changes with the pointer, so its width is fixed and not fitted to the
    // text.
    lblMsePos->setFixedWidth(170);
    lblRGB = placedLabel(client, QString(), 408, 384, true);
    // Wide enough for the largest readout in the desktop font.
    lblRGB->setFixedSize(228, 16);
    lblPath = placedLabel(client, UntitledPath, 64, 424, false);
    lblPath->setFixedWidth(540);
    // The member must be assigned before translated() runs, because the code that places the label
    // recognises it by comparing with Label6. The position given here is replaced at once.
    Label6 = placedLabel(client, QString(), 0, 430, false);
    translated(Label6, QT_TRANSLATE_NOOP("MainWindow", "Powered by Quillmere 赞助支持"));
    Label6->setCursor(Qt::PointingHandCursor);
    // A QLabel has no clicked signal, so eventFilter watches for the mouse release.
    Label6->installEventFilter(this);

    cmdUndo = new QPushButton(client);
    translated(cmdUndo, QT_TRANSLATE_NOOP("MainWindow", "撤销"));
    cmdUndo->setGeometry(6, 244, 48, 26);
    cmdUndo->hide();
    connect(cmdUndo, &QPushButton::clicked, this, [this] {
        editor_.UndoStep();
        // The click moved the focus to the button; giving it back lets keys reach the expanded
        // view again.
        picContainer->setFocus();
    });
    cmdRedo = new QPushButton(client);
    translated(cmdRedo, QT_TRANSLATE_NOOP("MainWindow", "重做"));
    cmdRedo->setGeometry(6, 276, 48, 26);
    cmdRedo->hide();
    connect(cmdRedo, &QPushButton::clicked, this, [this] {
        editor_.RedoStep();
        picContainer->setFocus();
    });
}

void MainWindow::createMenus() {
    // F10 opens the first menu, as desktop programs do; the arrows then go through the menus
    // and each title and entry has its Alt letter.
    connect(new QShortcut(QKeySequence(Qt::Key_F10), this), &QShortcut::activated, this,
            [this] { menuBar()->setActiveAction(mnuFile->menuAction()); });
    // The usual desktop keys, shown beside their entries.
    mnuFile = translated(menuBar()->addMenu(QString()), QT_TRANSLATE_NOOP("MainWindow", "文件"));
    // QT_TRANSLATE_NOOP leaves the literal as it is and merely marks it for the translation tools.
    // The entry starts with an empty text, and translated() looks the caption up and sets it.
    mnuNew = translated(mnuFile->addAction(QString(), this, &MainWindow::New),
                        QT_TRANSLATE_NOOP("MainWindow", "新建"));
    mnuNew->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_N));
    mnuOpen = translated(mnuFile->addAction(QString(), this, &MainWindow::Open),
                         QT_TRANSLATE_NOOP("MainWindow", "打开存在图标文件"));
    mnuOpen->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_O));
    mnuSaveFile = translated(mnuFile->addAction(QString(), this, &MainWindow::Save),
                             QT_TRANSLATE_NOOP("MainWindow", "保存"));
    mnuSaveFile->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_S));
    mnuSave = translated(mnuFile->addAction(QString(), this, &MainWindow::SaveAs),
                         QT_TRANSLATE_NOOP("MainWindow", "另存为"));
    mnuSave->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S));
    mnuFile->addSeparator();
    mnuExportSet = translated(mnuFile->addAction(QString(), this, &MainWindow::openIconSetExport),
                              QT_TRANSLATE_NOOP("MainWindow", "&Export Icon Set..."));
    mnuFile->addSeparator();
    mnuExit = translated(mnuFile->addAction(QString(), this, &MainWindow::Exit),
                         QT_TRANSLATE_NOOP("MainWindow", "退出"));
    mnuExit->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Q));

    MnuEdit = translated(menuBar()->addMenu(QString()), QT_TRANSLATE_NOOP("MainWindow", "编辑"));
    // The position in this list is the entry's index in MnuEditOpts, so the order must agree with
    // the EditEntry values used below. Separators take a slot too: cut is 3, paste 5 and delete 7.
    const char* captions[10] = {QT_TRANSLATE_NOOP("MainWindow", "撤销"),
                                QT_TRANSLATE_NOOP("MainWindow", "重做"),
                                "-",
                                QT_TRANSLATE_NOOP("MainWindow", "剪切"),
                                QT_TRANSLATE_NOOP("MainWindow", "复制"),
                                QT_TRANSLATE_NOOP("MainWindow", "粘贴"),
                                "-",
                                QT_TRANSLATE_NOOP("MainWindow", "删除"),
                                QT_TRANSLATE_NOOP("MainWindow", "清空"),
                                QT_TRANSLATE_NOOP("MainWindow", "取消选择")};
    for (int i = 0; i < 10; ++i) {
        MnuEditOpts[i] = QLatin1String(captions[i]) == QLatin1String("-")
                             ? MnuEdit->addSeparator()
                             : translated(MnuEdit->addAction(QString()), captions[i]);
    }
    MnuEditOpts[EditUndo]->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Z));
    // Redo answers to both common key pairs, Ctrl+Y and Ctrl+Shift+Z.
    MnuEditOpts[EditRedo]->setShortcuts(
        {QKeySequence(Qt::CTRL | Qt::Key_Y), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z)});
    MnuEditOpts[EditCut]->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_X));
    MnuEditOpts[EditCopy]->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_C));
    MnuEditOpts[EditPaste]->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_V));
    MnuEditOpts[EditDelete]->setShortcut(QKeySequence(Qt::Key_Delete));
    MnuEditOpts[EditDeselect]->setShortcut(QKeySequence(Qt::Key_Escape));
    // A shortcut runs its command only when the entry's rule holds at that moment: the
    // entries stay enabled outside the open menu, and each checks its rule as it runs.
    auto entry = [this](EditEntry e, bool EditMenuRules::*rule, void (*command)(Editor&)) {
        // rule points to one bool member of EditMenuRules. The rules are worked out afresh at each
        // trigger, so a shortcut does not act on the state from when the menu was last open.
        connect(MnuEditOpts[e], &QAction::triggered, this, [this, rule, command] {
            if (editMenuRules(editor_).*rule) command(editor_);
        });
    };
    // A lambda without captures converts to the plain function pointer that entry() takes, so
    // editor methods and free functions such as CutSelection go through the same check.
    entry(EditUndo, &EditMenuRules::undo, [](Editor& e) { e.UndoStep(); });
    entry(EditRedo, &EditMenuRules::redo, [](Editor& e) { e.RedoStep(); });
    entry(EditCut, &EditMenuRules::selection, CutSelection);
    entry(EditCopy, &EditMenuRules::selection, CopySelection);
    entry(EditPaste, &EditMenuRules::clipboard, PasteSelection);
    entry(EditDelete, &EditMenuRules::selection, DeleteSelection);
    entry(EditClear, &EditMenuRules::clipboard, EmptyClipboard);
    entry(EditDeselect, &EditMenuRules::frame, Deselect);
    connect(MnuEdit, &QMenu::aboutToShow, this, &MainWindow::refreshEditMenu);
    // A disabled action ignores its shortcut as well. Without this, Ctrl+V would stay dead after
    // the menu had once been opened with nothing to paste, until it was opened again.
    connect(MnuEdit, &QMenu::aboutToHide, this, [this] {
        for (QAction* a : MnuEditOpts)
            a->setEnabled(true);
    });

    // The selection's pop-up menu, shown only over a completed selection.
    mnuPopUp = translated(new QMenu(this), QT_TRANSLATE_NOOP("MainWindow", "弹出菜单"));
    // Unlike the edit menu, these entries call their commands without asking editMenuRules;
    // whoever opens the pop-up must have made sure of a selection.
    mnuPopCut = translated(mnuPopUp->addAction(QString(), this, [this] { CutSelection(editor_); }),
                           QT_TRANSLATE_NOOP("MainWindow", "剪切"));
    mnuPopCopy =
        translated(mnuPopUp->addAction(QString(), this, [this] { CopySelection(editor_); }),
                   QT_TRANSLATE_NOOP("MainWindow", "复制"));
    mnuPopUp->addSeparator();
    mnuPopDelete =
        translated(mnuPopUp->addAction(QString(), this, [this] { DeleteSelection(editor_); }),
                   QT_TRANSLATE_NOOP("MainWindow", "删除"));
    mnuPopCancel = translated(mnuPopUp->addAction(QString(), this, [this] { Deselect(editor_); }),
                              QT_TRANSLATE_NOOP("MainWindow", "取消选择"));

    nmuEffects = translated(menuBar()->addMenu(QString()), QT_TRANSLATE_NOOP("MainWindow", "参数"));
    mnuHorz = translated(nmuEffects->addAction(QString(), this, &MainWindow::mnuHorz_Click),
                         QT_TRANSLATE_NOOP("MainWindow", "翻转水平"));
    mnuVert = translated(nmuEffects->addAction(QString(), this, &MainWindow::mnuVert_Click),
                         QT_TRANSLATE_NOOP("MainWindow", "翻转垂直"));
    mnuRotateRight =
        translated(nmuEffects->addAction(QString(), this, &MainWindow::mnuRotateRight_Click),
                   QT_TRANSLATE_NOOP("MainWindow", "向右旋转90度"));
    mnuRotateLeft =
        translated(nmuEffects->addAction(QString(), this, &MainWindow::mnuRotateLeft_Click),
                   QT_TRANSLATE_NOOP("MainWindow", "向左旋转90度"));
    // Has to follow the effects entries, because it appends to nmuEffects.
    createLanguageMenu();

    mnuOther =
        translated(menuBar()->addMenu(QString()), QT_TRANSLATE_NOOP("MainWindow", "其他选项"));
    mnuChgPix = translated(mnuOther->addAction(QString(), this, &MainWindow::mnuChgPix_Click),
                           QT_TRANSLATE_NOOP("MainWindow", "改变透明"));
    mnuAni = translated(mnuOther->addAction(QString(), this, &MainWindow::openAniBuilder),
                        QT_TRANSLATE_NOOP("MainWindow", "创建光标"));
    nmuAni = translated(mnuOther->addAction(QString(), this, &MainWindow::openAniViewer),
                        QT_TRANSLATE_NOOP("MainWindow", "查看光标文件"));
    mnuExtract = translated(mnuOther->addAction(QString(), this, &MainWindow::extractFileIcon),
                            QT_TRANSLATE_NOOP("MainWindow", "从文件解压图标"));
    mnuAssoc = translated(mnuOther->addAction(QString(), this, &MainWindow::askAssociateIcoFiles),
                          QT_TRANSLATE_NOOP("MainWindow", "最近项目文件"));
    mnuPointerTheme =
        translated(mnuOther->addAction(QString(), this, &MainWindow::openPointerTheme),
                   QT_TRANSLATE_NOOP("MainWindow", "&Pointer Theme"));

    // An action placed straight in the menu bar: it runs on a click and opens no menu.
    mnuAbout = translated(menuBar()->addAction(QString(), this, &MainWindow::ShowSupportPage),
                          QT_TRANSLATE_NOOP("MainWindow", "支持帮助"));
}

void MainWindow::createLanguageMenu() {
    // Under the effects menu, as the window's one setting. The languages are named in
    // their own words, so either reader finds theirs.
    nmuEffects->addSeparator();
    mnuLanguage = translated(nmuEffects->addMenu(QString()),
                             QT_TRANSLATE_NOOP("MainWindow", "语言 Language"));
    // The group is exclusive, so checking one language unchecks the others.
    auto* group = new QActionGroup(mnuLanguage);
    const UiLanguage chosen = readLanguageSetting();
    auto choice = [&](UiLanguage language, const QString& text) {
        QAction* a = mnuLanguage->addAction(text);
        a->setCheckable(true);
        a->setChecked(language == chosen);
        group->addAction(a);
        // triggered comes from the user's choice and not from setChecked above, so building the
        // menu neither writes the setting nor switches the language. language is captured by
        // value, as the lambda outlives this function.
        connect(a, &QAction::triggered, this, [language] {
            writeLanguageSetting(language);
            applyUiLanguage(language);
        });
        return a;
    };
    // This caption alone is translated; the two language names are fixed texts with their own
    // mnemonics.
    mnuLanguageSystem = translated(choice(UiLanguage::FollowSystem, QString()),
                                   QT_TRANSLATE_NOOP("MainWindow", "跟随系统"));
    mnuLanguageChinese = choice(UiLanguage::Chinese, QStringLiteral("中文(&C)"));
    mnuLanguageEnglish = choice(UiLanguage::English, QStringLiteral("&English"));
}

QString MainWindow::inLanguage(const char* source) {
    // One context for every text of the window, named in the translation file.
    return QCoreApplication::translate("MainWindow", source);
}

void MainWindow::showTranslated(std::function<void(const QString&)> show, const char* source) {
    // Shown at once, then stored for retranslate(). The function is moved away in the next step
    // and could not be called after it.
    show(inLanguage(source));
    texts_.push_back({std::move(show), source});
}

QMenu* MainWindow::translated(QMenu* menu, const char* source) {
    // The stored function keeps the bare menu and source pointers, so both must last as long as
    // texts_ is used. String literals do, and a control registered here must not be deleted
    // earlier.
    showTranslated(
        [menu, source](const QString& text) { menu->setTitle(withMnemonic(text, source)); },
        source);
    return menu;
}

QAction* MainWindow::translated(QAction* action, const char* source) {
    showTranslated(
        [action, source](const QString& text) { action->setText(withMnemonic(text, source)); },
        source);
    return action;
}

QAbstractButton* MainWindow::translated(QAbstractButton* button, const char* source) {
    // The buttons share source texts with menu entries, whose English carries an & mark that is
    // not wanted here.
    showTranslated([button](const QString& text) { button->setText(withoutMnemonic(text)); },
                   source);
    return button;
}

QLabel* MainWindow::translated(QLabel* label, const char* source) {
    // Captures this so that the comparison with Label6 is made at each showing. In the 640 x 462
    // client area, a text measuring 150 x 16 puts it at (484, 442), and a longer one starts
    // further left. adjustSize() must come first, as the position is counted from the new size.
    auto show = [this, label](const QString& text) {
        label->setText(text);
        label->adjustSize();
        // Label6 keeps to the bottom right, below the path's line so a long path stays
        // readable, whatever the length of its text.
        if (label == Label6)
            label->move(client->width() - label->width() - 6,
                        client->height() - label->height() - 4);
    };
    showTranslated(show, source);
    return label;
}

void MainWindow::retranslate() {
    for (const TranslatedText& t : texts_)
        t.show(inLanguage(t.source));
}

void MainWindow::changeEvent(QEvent* event) {
    // The event reaches the window when the application's translators change; its stored captions
    // are then looked up again.
    if (event->type() == QEvent::LanguageChange) retranslate();
    QMainWindow::changeEvent(event);
}

void MainWindow::showDocumentState() {
    const QString& path = editor_.doc().path;
    // UntitledPath marks a document without a file and is shown as it is; otherwise the folder
    // part is dropped.
    const QString name = path == UntitledPath ? UntitledPath : QFileInfo(path).fileName();
    // Qt replaces [*] with a star while the window counts as modified, and with nothing otherwise.
    // The title must therefore contain it before showModified() sets the state.
    setWindowTitle(name + QStringLiteral("[*] - Tessary Version 1.1"));
    showModified();
}

void MainWindow::showModified() {
    // Asked after every edit, paint strokes included: the title changes only when the
    // state does.
    if (isWindowModified() != editor_.doc().ImageModified)
        setWindowModified(editor_.doc().ImageModified);
}

void MainWindow::refreshEditMenu() {
    // One set of rules serves all entries, so they agree with one another while the menu is open.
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
    // The press is taken here for any mouse button, and its number is passed on. Returning true
    // keeps it from the button, which therefore does not go through its own press and click.
    if (watched == cmdMore && event->type() == QEvent::MouseButtonPress) {
        cmdMore_Press(buttonNumber(static_cast<QMouseEvent*>(event)->button()));
        return true;
    }
    // Reacts to the left button alone; other releases go on to the base class.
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
    // Has to run before the document's picture is read below, so that the preview includes what it
    // commits.
    editor_.CommitImage();
    QImage reduced = filledImage(QSize(16, 16), RGB(192, 192, 192));
    // Each 2 x 2 block shows its top-left pixel: the preview stays crisp.
    stretchCopy(reduced, QRect(0, 0, 16, 16), editor_.doc().image.picture(), QRect(0, 0, 32, 32));
    picReal16Surface.setPicture(reduced);
    picReal16->update();
}

// The image buttons do not watch for the pointer leaving them, so a hover or pressed picture is
// reset when the pointer next moves over the background. The null check covers moves that come
// before the buttons exist.
void MainWindow::backgroundMouseMove() {
    lblRGB->clear();
    lblMsePos->clear();
    for (ImageButton* b : {imgNewButton, imgOpenButton, imgSaveButton})
        if (b) b->showNormal();
}

// ---- Start-up ----

bool MainWindow::Load(const QString& commandLine) {
    if (dialogs.message(inLanguage(QT_TRANSLATE_NOOP("MainWindow", "软件由Quillmere赞助支持")),
                        inLanguage(QT_TRANSLATE_NOOP("MainWindow", "软件支持")),
                        Buttons::OK) == Answer::OK)
        ShowSupportPage();
    // A display that fails the check ends the start before any document is opened.
    if (!CheckDisplay()) return false;
    picTransparentSurface.setBackground(TransparentKey);
    file_.Start(commandLine);
    // The window may have been closed while a large picture waited in the import window.
    if (closedByUser_) return false;
    show();
    file_.Ready();
    // The start may have given the document another path or state than the one shown by the
    // constructor.
    showDocumentState();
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
    // Asked only after the resolution has passed, so the user sees at most one of the two
    // messages.
    if (!CheckColorDepth()) {
        dialogs.message(ProgramTitle + " requires at least high color mode.\n\n"
                                       "Please adjust your color mode and try again.",
                        ProgramTitle + " - Error", Buttons::OK, MsgIcon::Critical);
        return false;
    }
    // The window is visible from here on, while file_.Start() runs; the later show() in Load()
    // then changes nothing.
    show();
    return true;
}

bool MainWindow::CheckScreenResolution() {
    const QSize s = desktop.screenSize();
    // Both sides must reach the limit: 640 x 480 passes, 800 x 479 does not.
    return s.width() >= 640 && s.height() >= 480;
}

bool MainWindow::CheckColorDepth() {
    // A 256-colour display has depth 8 and fails; 16 bits pass.
    return desktop.screenDepth() > 8;
}

void MainWindow::ShowSupportPage() {
    // The address is a setting, empty by default: then there is nothing to open.
    const QString address = ReadSetting(AppName, SupportSection, SupportPageSetting);
    if (!address.isEmpty()) desktop.openUrl(address);
}

// ---- Closing ----

bool MainWindow::QueryClose() {
    // The answer is taken first and returned at the end. The loop looks at direct children, among
    // them the client area and the menu bar, which isWindow() leaves out.
    const bool mayClose = file_.QueryClose();
    // The secondary windows are children of this window and close with it.
    for (QWidget* w : findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly))
        if (w->isWindow() && w->isVisible()) w->close();
    return mayClose;
}

void MainWindow::closeEvent(QCloseEvent* event) {
    if (QueryClose()) {
        // Load() reads this after file_.Start(), so that a window closed during the start is not
        // shown again.
        closedByUser_ = true;
        event->accept();
    } else {
        // Ignoring the event keeps the window open and makes close() return false, which Exit()
        // relies on to leave the program running.
        event->ignore();
    }
}

void MainWindow::Exit() {
    // close() runs the closing steps through closeEvent.
    if (close()) QApplication::quit();
}

void MainWindow::showError(const AppError& error) {
    dialogs.message(toQString(error.message()), ProgramTitle, Buttons::OK);
}

} // namespace tessary
