#pragma once
// The main window (Form1): its widgets, menus and wiring. The editing state and rules live
// in the editor model, which the window shows and hands its events to; the document's life
// cycle lives in DocumentFile, whose questions the window answers with its dialogs. The
// window also holds the shared file/colour dialog object ComDia. Every control carries its
// design name as its objectName (cmdPaint, picContainer, lblPath ...); tests find them by
// it. The handlers are split by concern: MainWindow.cpp (creation, start-up, closing),
// MainWindow_File.cpp (New, Open, Save As and the questions they ask), MainWindow_Tools.cpp
// (tools bar), MainWindow_Palette.cpp (colours), MainWindow_Canvas.cpp (the views and what
// the editor reports), MainWindow_Extract.cpp (icon extraction and the .ico association),
// MainWindow_Animation.cpp (animated cursors, pointer themes and icon sets).
#include "editing/Editor.h"
#include "platform/Dialogs.h"
#include "platform/RememberedFileDialog.h"
#include "platform/Services.h"
#include "platform/qt/ImageView.h"
#include "windows/ExpandedView.h"
#include "windows/PointerThemeChoices.h"
#include "workflows/DocumentFile.h"

#include <QLabel>
#include <QMainWindow>
#include <QPushButton>
#include <QTimer>
#include <array>
#include <functional>
#include <memory>
#include <vector>

class QAbstractButton;
class QAction;
class QDialog;
class QListWidget;
class QMenu;

namespace tessary {

class IconDepthDialog;
class DrawTextDialog;
class ImageButton;

// The Edit menu's entries, by their place in MnuEditOpts.
enum EditEntry {
    EditUndo = 0,
    EditRedo = 1,
    EditCut = 3,
    EditCopy = 4,
    EditPaste = 5,
    EditDelete = 7,
    EditClear = 8,
    EditDeselect = 9,
};

class MainWindow : public QMainWindow, private EditorListener, private DocumentQuestions {
    Q_OBJECT
  public:
    explicit MainWindow(const DesktopServices& services, QWidget* parent = nullptr);
    ~MainWindow() override;

    // Start-up: notice, display checks, empty image, the command-line file, pixel paint.
    // False when a display check failed and the program must end.
    bool Load(const QString& commandLine);
    // True once the user has closed the window (Load then returns false as well).
    bool closedByUser() const { return closedByUser_; }

    // The editor model the window shows.
    Editor& editor() { return editor_; }
    const Editor& editor() const { return editor_; }

    // The 16 x 16 preview of the image.
    void ShowPreview16();

    // The file menu and the image buttons.
    void New();
    void Open();
    void Save();
    void SaveAs();
    void Exit();
    // A file dropped on the window opens as Open opens it, after the same question.
    void openDropped(const QString& path);
    // The closing steps; true when the window may close.
    bool QueryClose();
    void ShowSupportPage();

    // Tools bar.
    void cmdPaint_Click();
    void cmdErase_Click();
    void cmdLine_Click();
    void cmdFlood_Click();
    void cmdCircleDraw_Click();
    void cmdFillCircleDraw_Click();
    void cmdRect_Click();
    void cmdFillBox_Click();
    void cmdText_Click();
    void cmdRegion_Click();

    // Colours.
    void cmdPicker_Click();
    void cmdMore_Press(int button);

    // The effects menu and the transparent-colour change.
    void mnuHorz_Click();
    void mnuVert_Click();
    void mnuRotateRight_Click();
    void mnuRotateLeft_Click();
    void mnuChgPix_Click();

    // The animated-cursor builder and viewer: each shows in place of this window.
    void openAniBuilder();
    void openAniViewer();
    // The pointer theme window, shown in place of the main window.
    void openPointerTheme();
    // The icon set export, from the current image (or a picture file chosen there).
    void openIconSetExport();

    // Icon extraction and the .ico association.
    void extractFileIcon();
    void askAssociateIcoFiles();

    // Pointer over the window background: readouts cleared, image buttons normal.
    void backgroundMouseMove();

  signals:
    // The image's pixels changed: an edit, an undo or redo, a new or opened document.
    void imageEdited();

  protected:
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void changeEvent(QEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;

  private:
    void createViews();
    void nameControls();
    void createMenus();
    void createPageStrip();
    void createToolsBar();
    void createPalettes();
    void drawPalettes();
    void refreshEditMenu();
    void createLanguageMenu();
    // The title names the document's file and marks unsaved changes.
    void showDocumentState();
    void showModified();
    // A text shown in the user's language: the design's text is the source, shown now and
    // again whenever the language changes.
    QMenu* translated(QMenu* menu, const char* source);
    QAction* translated(QAction* action, const char* source);
    QAbstractButton* translated(QAbstractButton* button, const char* source);
    QLabel* translated(QLabel* label, const char* source);
    // Shows the source's text in the language now and keeps it to show again.
    void showTranslated(std::function<void(const QString&)> show, const char* source);
    void retranslate();
    static QString inLanguage(const char* source);
    void chooseTool(ToolButton button);
    QPushButton* toolButton(ToolButton button) const;
    void showError(const AppError& error);
    bool CheckDisplay();
    bool CheckScreenResolution();
    bool CheckColorDepth();
    void paletteMouseDown(Surface& palette, int button, int x, int y);
    void picTransparent_MouseDown(int button, int x, int y);
    void showColorReadout(ColorRef colour);

    // What the editor reports (MainWindow_Canvas.cpp).
    void viewChanged(const QRect& area) override;
    void imageChanged(const QRect& area) override;
    void viewRebuilt(ColorRef frameColour) override;
    void refreshWindow() override;
    void readoutsChanged(const QString& position, ColorRef colour) override;
    void pointerChanged(ViewPointer pointer) override;
    void historyChanged(bool canUndo, bool canRedo) override;
    void coloursChanged(ColorRef left, ColorRef right) override;
    void toolChosen(ToolButton button) override;
    void toolStateReset() override;
    void selectionBlink(bool running) override;
    void showSelectionMenu(QPointF at) override;
    void pathChanged(const QString& path) override;
    void pagesChanged() override; // MainWindow_Pages.cpp
    void askAddPage();
    void askRemovePage();
    void askPageDepth();
    // The import window in paste mode for a clipboard picture larger than the icon.
    std::optional<QImage> importForPaste(const QImage& picture);
    // The Draw Text dialog for the text tool.
    std::optional<TextEntry> askText(ColorRef colour);

    // What the document's life cycle asks (MainWindow_File.cpp).
    SaveChoice saveBeforeReplacing() override;
    SaveChoice saveBeforeClosing() override;
    bool cursorInColour() override;
    std::optional<int> iconDepth() override;
    Result<HotspotOutcome> cursorHotspot(const QString& cursorPath, const QString& tempIcon,
                                         std::optional<QPoint> current) override;
    std::optional<QImage> importLargePicture(const QString& path, Pixels picture) override;
    void busy(bool working) override;
    // Hides this window while window shows; this one comes back however that one closes.
    void showInstead(QDialog* window);

    // ---- state ----
    DesktopServices services_;
    Dialogs& dialogs;
    Desktop& desktop;
    Editor editor_;
    CommonDialog ComDia;
    DocumentFile file_;

    // Surfaces of the views and swatches.
    Surface picReal16Surface{16, 16, RGB(192, 192, 192)};
    Surface pic16Color{150, 43, RGB(192, 192, 192)};
    Surface picBasic{150, 114, RGB(192, 192, 192)};
    Surface picTransparentSurface{22, 19, TransparentKey};
    Surface PicMseColor{25, 22, RGB(255, 0, 0)};    // LeftColor
    Surface PicMseColorR{25, 22, RGB(255, 255, 0)}; // RightColor

    // ---- controls ----
    QWidget* client = nullptr;
    ImageView* picReal = nullptr;
    ImageView* picReal16 = nullptr;
    ExpandedView* picContainer = nullptr;
    QLabel* lblMsePos = nullptr;
    QLabel* lblRGB = nullptr;
    QLabel* lblPath = nullptr;
    QLabel* Label6 = nullptr;
    QListWidget* lstPages = nullptr;
    QAction* mnuAddPage = nullptr;
    QAction* mnuRemovePage = nullptr;
    QAction* mnuPageDepth = nullptr;
    QPushButton* cmdUndo = nullptr;
    QPushButton* cmdRedo = nullptr;
    QPushButton* cmdPaint = nullptr;
    QPushButton* cmdErase = nullptr;
    QPushButton* cmdLine = nullptr;
    QPushButton* cmdFlood = nullptr;
    QPushButton* cmdFillCircleDraw = nullptr;
    QPushButton* cmdCircleDraw = nullptr;
    QPushButton* cmdFillBox = nullptr;
    QPushButton* cmdRect = nullptr;
    QPushButton* cmdText = nullptr;
    QPushButton* cmdRegion = nullptr;
    QWidget* shSel = nullptr;
    ImageView* pic16ColorView = nullptr;
    ImageView* picBasicView = nullptr;
    ImageView* picTransparent = nullptr;
    ImageView* PicMseColorView = nullptr;
    ImageView* PicMseColorRView = nullptr;
    QPushButton* cmdMore = nullptr;
    QPushButton* cmdPicker = nullptr;
    ImageButton* imgNewButton = nullptr;
    ImageButton* imgOpenButton = nullptr;
    ImageButton* imgSaveButton = nullptr;
    QTimer* Timer1 = nullptr;

    QMenu* mnuFile = nullptr;
    QAction* mnuNew = nullptr;
    QAction* mnuOpen = nullptr;
    QAction* mnuSaveFile = nullptr; // Save, in place
    QAction* mnuSave = nullptr;     // Save As
    QAction* mnuExit = nullptr;
    QAction* mnuExportSet = nullptr;
    QMenu* MnuEdit = nullptr;
    std::array<QAction*, 10> MnuEditOpts{};
    QMenu* mnuPopUp = nullptr;
    QAction* mnuPopCut = nullptr;
    QAction* mnuPopCopy = nullptr;
    QAction* mnuPopDelete = nullptr;
    QAction* mnuPopCancel = nullptr;
    QMenu* nmuEffects = nullptr;
    QAction* mnuHorz = nullptr;
    QAction* mnuVert = nullptr;
    QAction* mnuRotateRight = nullptr;
    QAction* mnuRotateLeft = nullptr;
    QMenu* mnuLanguage = nullptr;
    QAction* mnuLanguageSystem = nullptr;
    QAction* mnuLanguageChinese = nullptr;
    QAction* mnuLanguageEnglish = nullptr;
    QMenu* mnuOther = nullptr;
    QAction* mnuChgPix = nullptr;
    QAction* mnuAni = nullptr;
    QAction* nmuAni = nullptr;
    QAction* mnuExtract = nullptr;
    QAction* mnuAssoc = nullptr;
    QAction* mnuPointerTheme = nullptr;
    QAction* mnuAbout = nullptr;

    struct TranslatedText {
        std::function<void(const QString&)> show;
        const char* source;
    };
    std::vector<TranslatedText> texts_;
    bool closedByUser_ = false;
    std::unique_ptr<IconDepthDialog> form2_; // kept from OK to OK, so the depth chosen is kept
    // The pointer theme window's roles, name and folder, for its next opening.
    PointerThemeChoices pointerThemeChoices_;
    std::unique_ptr<DrawTextDialog> form4_; // kept until its close box, with its text and font
};

} // namespace tessary
