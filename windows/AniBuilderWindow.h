#pragma once
// "Create Animated Cursor": a folder tree and the folder's .cur files, a frame list built
// from them, the interval, and "Create ANI && Test", which writes the .ani file and plays
// it as the mouse pointer, the mouse grabbed, until the next click.
#include "platform/Dialogs.h"
#include "platform/PointerControl.h"
#include "platform/Surface.h"
#include "workflows/AniPlayback.h"

#include <QDialog>
#include <memory>

class QAbstractFileIconProvider;
class QFileSystemModel;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QTreeView;

namespace tessary {

class ImageView;

class AniBuilderWindow : public QDialog {
    Q_OBJECT
  public:
    AniBuilderWindow(Dialogs& dialogs, PointerControl& pointer, QWidget* parent = nullptr);
    ~AniBuilderWindow() override;

    // The folder the tree shows, and its "drive": the mount point that holds it.
    QString folder() const;
    QString drive() const;
    // Shows folder in the tree and its .cur files; false (nothing changed) when it is no
    // folder.
    bool setFolder(const QString& folder);
    // The full path of the file chosen in the file list; empty when none is.
    QString selectedFile() const;
    QStringList frames() const;
    bool testRunning() const { return test_.running(); }

    void fleFile_Click();
    void cmdAdd_Click();
    void cmdDelete_Click();
    void cmdCreate_Click();
    // Ends the test: the mouse released and the pointer from before it back.
    void stopTest() { test_.stop(); }

    QTreeView* drDir = nullptr;
    QListWidget* fleFile = nullptr;
    ImageView* picPrev = nullptr;
    QPushButton* cmdAdd = nullptr;
    QPushButton* cmdDelete = nullptr;
    QListWidget* lstFiles = nullptr;
    QLabel* Label1 = nullptr;
    QLineEdit* txtInterval = nullptr;
    QLabel* Label2 = nullptr;
    QPushButton* cmdCreate = nullptr;
    QLabel* Label3 = nullptr;
    QPushButton* cmdExit = nullptr;
    QPushButton* cmdCancel = nullptr;
    CommonDialog ComDia;

  protected:
    void mousePressEvent(QMouseEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    // Cursor files dropped on the window join the frame list, in the order dropped.
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;

  private:
    void showCurFiles();
    void revealCurrentFolder();
    void keepCurrentInView();

    Dialogs& dialogs_;
    AnimatedPointerTest test_;
    // The model's folder pictures; the model is deleted before it.
    std::unique_ptr<QAbstractFileIconProvider> folderIcons_;
    QFileSystemModel* folders_ = nullptr;
    Surface preview_{32, 32, White};
    // The tree scrolls to the current folder as its rows arrive, until the user clicks,
    // scrolls or types in it.
    bool followCurrent_ = true;
};

} // namespace tessary
