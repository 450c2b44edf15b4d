#pragma once
// The main window: its widgets, menus and wiring. The editing state and rules live in the
// editor model (editor), which the window shows and hands its events to; the window also
// holds the shared file/colour dialog object ComDia. Its handlers are split by concern:
// MainWindow.cpp (creation, start-up, closing), MainWindow_File.cpp (New, Open, the start-up
// picture), MainWindow_SaveAs.cpp (Save As), MainWindow_Tools.cpp (tools bar), MainWindow_Palette.cpp
// (colours), MainWindow_Canvas.cpp (the views and what the editor reports), MainWindow_Extract.cpp
// (icon extraction and the .ico association), MainWindow_Animation.cpp (animated cursors).
#include "windows/ExpandedView.h"
#include "editing/Editor.h"
#include "platform/Dialogs.h"
#include "platform/qt/ImageView.h"
#include "platform/qt/QtClipboard.h"
#include "platform/qt/QtPointer.h"
#include "platform/RememberedFileDialog.h"
#include "platform/Services.h"
#include "platform/qt/XdgFileTypeRegistry.h"

#include <QLabel>
#include <QMainWindow>
#include <QPushButton>
#include <QTimer>
#include <array>
#include <functional>
#include <memory>

class QAction;
class QDialog;
class QMenu;

namespace tessary {

class IconDepthDialog;
class DrawTextDialog;
class ImageButton;

// The large-picture seam: shows the import window for the picture at path (file mode)
// and returns when it has closed; the chosen area is then in the document image. Tests
// put their own in place of the import window.
using LargeImportHandler = std::function<void(const QString& path)>;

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

class MainWindow : public QMainWindow, private EditorListener {
    Q_OBJECT
  public:
    MainWindow(Dialogs& dialogs, Desktop& desktop, QWidget* parent = nullptr);
    ~MainWindow() override;

    // Start-up: notice, display checks, empty image, the command-line file, pixel paint.
    // False when a display check failed and the program must end.
    bool Load(const QString& commandLine);
    // True once the user has closed the window (Load then returns false as well).
    bool closedByUser() const { return closedByUser_; }

    // The 16 x 16 preview of the image.
    void ShowPreview16();

    // Start-up, New and shutdown.
    void New();
    void PromptSaveChanges();
    // The closing steps; true when the window may close.
    bool QueryClose();
    void Exit();
    void ShowSupportPage();
    bool CheckDisplay();
    bool CheckScreenResolution();
    bool CheckColorDepth();

    // Files.
    void Open();
    void SaveAs();
    void OpenNonImageFile();
    // The icon the file shows drawn at (0,0) of the document, as its one snapshot.
    void placeFileIcon(const QString& path);
    // The file name Save As suggests for the path shown: "Created" when it has no dot.
    static QString suggestedSaveName(const QString& path);
    void setPath(const QString& path);
    void setLargeImportHandler(LargeImportHandler handler) { largeImport_ = std::move(handler); }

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
    void paletteMouseDown(Surface& palette, int button, int x, int y);
    void picTransparent_MouseDown(int button, int x, int y);
    void showColorReadout(ColorRef colour);

    // The effects menu and the transparent-colour change.
    void mnuHorz_Click();
    void mnuVert_Click();
    void mnuRotateRight_Click();
    void mnuRotateLeft_Click();
    void mnuChgPix_Click();

    // The animated-cursor builder and viewer: each shows in place of this window.
    void mnuAni_Click();
    void nmuAni_Click();
    // The pointer theme window, shown in place of the main window.
    void openPointerTheme();
    // The icon set export, from the current image (or a picture file chosen there).
    void openIconSetExport();

    // Icon extraction and the .ico association.
    void mnuExtract_Click();
    void mnuAssoc_Click();
    void AssociateIcoFiles();

    // Pointer over the window background: readouts cleared, image buttons normal.
    void backgroundMouseMove();

    // ---- state ----
    QtClipboard systemClipboard;
    XdgFileTypeRegistry systemFileTypes;
    FileTypeRegistry* fileTypes = &systemFileTypes; // tests put a recording one in place
    QtPointer systemPointer;
    PointerControl* pointer = &systemPointer; // tests put a recording one in place
    Editor editor;
    CommonDialog ComDia;
    QString StartupPath;
    bool ImportFinished = false;
    int SaveBitDepth = 24;
    bool ImportForPaste = false;

    // Surfaces of the views and swatches.
    Surface picReal16Surface{16, 16, RGB(192, 192, 192)};
    Surface picTest{0, 0, White};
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
    QAction* mnuSave = nullptr;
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
    QMenu* mnuOther = nullptr;
    QAction* mnuChgPix = nullptr;
    QAction* mnuAni = nullptr;
    QAction* nmuAni = nullptr;
    QAction* mnuExtract = nullptr;
    QAction* mnuAssoc = nullptr;
    QAction* mnuPointerTheme = nullptr;
    QAction* mnuAbout = nullptr;

    Dialogs& dialogs;
    Desktop& desktop;

  protected:
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void createViews();
    void createMenus();
    void createToolsBar();
    void createPalettes();
    void drawPalettes();
    void refreshEditMenu();
    void chooseTool(ToolButton button);
    QPushButton* toolButton(ToolButton button) const;
    void showError(const AppError& error);
    void loadStartupPicture(const QString& commandLine);
    // A picture read from path: into the document when it fits, otherwise through the
    // import window.
    void placePicture(const QString& path, QImage picture);
    void showLargePicture(const QString& path, QImage picture);
    Result<QImage> loadWithBusyPointer(const QString& path);
    // The shared dialog as an open dialog (must exist) that remembers its folder and
    // filter in the settings keys; the chosen path, or nothing when cancelled or failed
    // (the failure shown).
    std::optional<QString> chooseFileToOpen(const QString& filter, const DialogSettingKeys& keys);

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
    // Shows the import window in paste mode for the clipboard picture.
    void importForPaste(QImage& picture);
    // The Draw Text dialog for the text tool.
    std::optional<TextEntry> askText(ColorRef colour);

    bool saveIcon(const QString& path);
    bool saveBitmap(const QString& path);
    bool saveCursor(const QString& path);
    // Shows what a saved icon or cursor holds.
    bool reloadSaved(const QByteArray& savedFile);
    // Hides this window while window shows; this one comes back however that one closes.
    void showInstead(QDialog* window);

    LargeImportHandler largeImport_;
    bool closedByUser_ = false;
    std::unique_ptr<IconDepthDialog> form2_; // kept from OK to OK, so the depth chosen is kept
    std::unique_ptr<DrawTextDialog> form4_; // kept until its close box, with its text and font
};

} // namespace tessary
