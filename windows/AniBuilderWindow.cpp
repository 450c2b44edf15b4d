/*
 * Builds an animated cursor from .cur files and tries it out as the mouse pointer. The tree's
 * current row is the one source for the folder: folder(), drive(), the file list and
 * selectedFile() are worked out from it on demand. Chosen or dropped files become full paths in
 * lstFiles, whose rows go to CreateAni() in order, and a path it returns starts test_. The tree's
 * model reads the disk in the background, so the window expands and scrolls again as rows arrive,
 * until the user touches the tree. A mouse release in the tree saves the folder for the next
 * window.
 */
#include "windows/AniBuilderWindow.h"

#include "formats/FileIO.h"
#include "platform/Settings.h"
#include "platform/qt/ImageView.h"
#include "workflows/AniBuilder.h"
#include "workflows/AniPlayback.h"
#include "workflows/FileIcon.h"

#include <QAbstractFileIconProvider>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileSystemModel>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QStorageInfo>
#include <QStyle>
#include <QTimer>
#include <QTreeView>
#include <QUrl>
#include <QVBoxLayout>

namespace tessary {

namespace {

// The constructor reads what eventFilter() writes under these keys; with other text the values
// already saved would no longer be found.
const QString DirSetting = QStringLiteral("drDirSetting");
const QString DriveSetting = QStringLiteral("drvDriveSetting");

// The help text: how colour frames look here, and how the test ends.
QString helpText() {
    // The run of 34 spaces sets the second sentence apart inside one wrapped label. CLICK HERE
    // holds because eventFilter() watches Label3 for a press.
    return QStringLiteral("The .cur files will appear to be Black & White, but if they have "
                          "been created with color, the color will show in the created .ani "
                          "file.") +
           QString(34, ' ') +
           QStringLiteral("When you are through viewing the animated cursor, CLICK HERE to "
                          "stop it.");
}

// One folder picture for every folder of the tree. The model's own provider looks each
// folder's picture up in the icon theme, a search of the disk per folder that held the
// window's first paint for a second.
class FolderIcons : public QAbstractFileIconProvider {
  public:
    // QIcon shares its data between copies, so handing one out for each row costs next to nothing.
    explicit FolderIcons(const QIcon& folder) : folder_(folder) {}
    QIcon icon(IconType) const override { return folder_; }
    QIcon icon(const QFileInfo&) const override { return folder_; }

  private:
    QIcon folder_;
};

// Where the tree starts when the builder has no folder of its own yet: the folder of the
// last cursor saved or opened, else the home folder.
QString startingFolder() {
    // cdSaveAsDirSetting is asked first; a value that is empty or no longer a folder falls through
    // to the next key.
    for (const char* key : {"cdSaveAsDirSetting", "cdOpenDirSetting"}) {
        const QString folder = ReadDialogSetting(QLatin1String(key));
        if (!folder.isEmpty() && QFileInfo(folder).isDir()) return QDir::cleanPath(folder);
    }
    return QDir::homePath();
}

} // namespace

// Widgets and connections come before the saved folder is restored, because setFolder() already
// works on the tree, the model and the file list.
AniBuilderWindow::AniBuilderWindow(Dialogs& dialogs, PointerControl& pointer, QWidget* parent)
    : QDialog(parent), dialogs_(dialogs), test_(pointer) {
    setObjectName(QStringLiteral("frmAni"));
    setWindowTitle(QStringLiteral("Create Animated Cursor"));
    // Closing deletes the window, so it has to be created with new, and a pointer kept to it
    // dangles after the close.
    setAttribute(Qt::WA_DeleteOnClose);
    setAcceptDrops(true);

    // The model keeps a plain pointer to the provider and does not own it, hence the member that
    // holds it and the order in the destructor.
    folderIcons_ = std::make_unique<FolderIcons>(style()->standardIcon(QStyle::SP_DirIcon));
    folders_ = new QFileSystemModel(this);
    folders_->setIconProvider(folderIcons_.get());
    // Folders only: the files of the current folder are listed by showCurFiles() in fleFile
    // instead.
    folders_->setFilter(QDir::AllDirs | QDir::NoDotAndDotDot);
    folders_->setRootPath(QStringLiteral("/"));
    drDir = new QTreeView(this);
    drDir->setModel(folders_);
    // Column 0 is the name; the size, type and date columns are hidden.
    for (int column = 1; column < folders_->columnCount(); ++column)
        drDir->hideColumn(column);
    drDir->header()->hide();
    drDir->setMinimumSize(220, 260);
    // Mouse and wheel events of a scroll area arrive at its viewport, keys at the view itself and
    // scroll bar clicks at the bar, so the filter is installed on all three.
    drDir->viewport()->installEventFilter(this);
    fleFile = new QListWidget(this);
    fleFile->setMinimumWidth(160);
    // The view shows preview_, so fleFile_Click() paints into that surface and then only asks for
    // an update.
    picPrev = new ImageView(preview_, this);
    picPrev->setFixedSize(32, 32);
    cmdAdd = new QPushButton(QStringLiteral("->"), this);
    cmdDelete = new QPushButton(QStringLiteral("Delete"), this);
    lstFiles = new QListWidget(this);
    lstFiles->setMinimumWidth(260);
    Label1 = new QLabel(QStringLiteral("Interval between icons:"), this);
    txtInterval = new QLineEdit(QStringLiteral("10"), this);
    txtInterval->setMaximumWidth(80);
    Label2 = new QLabel(QStringLiteral("msecs."), this);
    cmdCreate = new QPushButton(QStringLiteral("Create ANI && Test"), this);
    // Enter in the interval field presses this button.
    cmdCreate->setDefault(true);
    Label3 = new QLabel(helpText(), this);
    Label3->setWordWrap(true);
    Label3->installEventFilter(this);
    cmdExit = new QPushButton(QStringLiteral("Exit"), this);
    cmdCancel = new QPushButton(QStringLiteral("Cancel"), this);

    auto* middle = new QVBoxLayout;
    middle->addStretch();
    middle->addWidget(picPrev, 0, Qt::AlignHCenter);
    middle->addWidget(cmdAdd);
    middle->addWidget(cmdDelete);
    middle->addStretch();
    auto* interval = new QHBoxLayout;
    interval->addWidget(Label1);
    interval->addWidget(txtInterval);
    interval->addWidget(Label2);
    interval->addStretch();
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(cmdCreate);
    buttons->addStretch();
    buttons->addWidget(cmdExit);
    buttons->addWidget(cmdCancel);
    auto* grid = new QGridLayout(this);
    grid->addWidget(drDir, 0, 0);
    grid->addWidget(fleFile, 0, 1);
    grid->addLayout(middle, 0, 2);
    grid->addWidget(lstFiles, 0, 3);
    grid->addLayout(interval, 1, 0, 1, 4);
    grid->addWidget(Label3, 2, 0, 1, 4);
    grid->addLayout(buttons, 3, 0, 1, 4);

    // Also fires for keyboard moves and for setCurrentIndex(), so the file list follows however
    // the folder changes.
    connect(drDir->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this] { showCurFiles(); });
    // The tree reads folders in the background; the current one is brought into view
    // again as each of its parents arrives.
    connect(folders_, &QFileSystemModel::directoryLoaded, this, [this](const QString& loaded) {
        // A text prefix picks out the parents: for /home/a/icons, the loading of /, /home and
        // /home/a each expands the way down again.
        if (folder().startsWith(loaded)) revealCurrentFolder();
    });
    // Rows arrive, and are sorted, after their folder is reported loaded: the current folder
    // is kept in view until the user takes the tree over.
    connect(folders_, &QAbstractItemModel::layoutChanged, this, [this] { keepCurrentInView(); });
    connect(folders_, &QAbstractItemModel::rowsInserted, this, [this] { keepCurrentInView(); });
    drDir->installEventFilter(this);
    drDir->verticalScrollBar()->installEventFilter(this);
    connect(fleFile, &QListWidget::itemClicked, this, [this] { fleFile_Click(); });
    connect(fleFile, &QListWidget::itemDoubleClicked, this, [this] { cmdAdd_Click(); });
    connect(cmdAdd, &QPushButton::clicked, this, [this] { cmdAdd_Click(); });
    connect(cmdDelete, &QPushButton::clicked, this, [this] { cmdDelete_Click(); });
    connect(cmdCreate, &QPushButton::clicked, this, [this] { cmdCreate_Click(); });
    connect(cmdExit, &QPushButton::clicked, this, &QDialog::close);
    connect(cmdCancel, &QPushButton::clicked, this, &QDialog::close);

    // Where the last builder was left; a value that is no folder any more is passed over.
    if (!setFolder(ReadDialogSetting(DriveSetting)) && folder().isEmpty())
        setFolder(startingFolder());
    // The saved folder replaces the drive set above. With /mnt/usb and /mnt/usb/cur saved and cur
    // since removed, setFolder() changes nothing here and the tree stays at /mnt/usb.
    setFolder(ReadDialogSetting(DirSetting));

    // Must precede the centring, which uses the final size through rect().
    adjustSize();
    // On a free area of 1920x1040 at 0,0 a dialog of 800x600 goes to 959-399, 519-299, that is
    // 560,220.
    if (const QScreen* screen = this->screen())
        move(screen->availableGeometry().center() - rect().center());
}

AniBuilderWindow::~AniBuilderWindow() {
    // Left to the base class, the model would be deleted as a child after folderIcons_ is gone.
    // Deleting it here also takes it off the parent's list, so it is not deleted twice.
    delete folders_; // while its icon provider is still there
}

// Empty while the tree has no current row, which the constructor uses to see whether a folder has
// been set.
QString AniBuilderWindow::folder() const {
    return folders_->filePath(drDir->currentIndex());
}

QString AniBuilderWindow::drive() const {
    return QStorageInfo(folder()).rootPath();
}

// The checks come before the first change, so a false result leaves the tree and the file list as
// they were.
bool AniBuilderWindow::setFolder(const QString& path) {
    const QFileInfo info(path);
    if (path.isEmpty() || !info.isDir()) return false;
    // The path is made absolute and freed of . and .. parts before the model looks it up.
    const QModelIndex index = folders_->index(QDir::cleanPath(info.absoluteFilePath()));
    if (!index.isValid()) return false;
    drDir->setCurrentIndex(index);
    revealCurrentFolder();
    // When the folder is already the current one, setCurrentIndex() signals nothing; this call
    // still reads its files afresh.
    showCurFiles();
    return true;
}

// Climbs from the current folder: for /home/a/icons it expands /home/a, then /home, then /. Rows
// still unread are dealt with when directoryLoaded brings it here again.
void AniBuilderWindow::revealCurrentFolder() {
    const QModelIndex current = drDir->currentIndex();
    for (QModelIndex parent = current.parent(); parent.isValid(); parent = parent.parent())
        drDir->expand(parent);
    // Scrolled once the tree has laid out the rows it just expanded.
    QTimer::singleShot(0, drDir, [this] { keepCurrentInView(); });
}

// Once the user has touched the tree followCurrent_ stays false for the life of the window, so
// later calls no longer move the view.
void AniBuilderWindow::keepCurrentInView() {
    if (followCurrent_) drDir->scrollTo(drDir->currentIndex(), QAbstractItemView::PositionAtCenter);
}

// Clearing also drops the selection, so selectedFile() is empty until a file is chosen again. QDir
// matches names without regard to case, so A.CUR is listed too.
void AniBuilderWindow::showCurFiles() {
    fleFile->clear();
    const QDir dir(folder());
    fleFile->addItems(dir.entryList({QStringLiteral("*.cur")}, QDir::Files, QDir::Name));
}

QString AniBuilderWindow::selectedFile() const {
    const QListWidgetItem* item = fleFile->currentItem();
    // A current item may be deselected, so being current is not enough.
    if (!item || !item->isSelected()) return {};
    QString path = folder();
    // The root already ends in a slash: / and a.cur give /a.cur, while /home and a.cur give
    // /home/a.cur.
    if (!path.endsWith('/')) path += '/';
    return path + item->text();
}

// Row order is kept and repeats stay, so a cursor added twice is passed on twice.
QStringList AniBuilderWindow::frames() const {
    QStringList paths;
    for (int row = 0; row < lstFiles->count(); ++row)
        paths << lstFiles->item(row)->text();
    return paths;
}

void AniBuilderWindow::fleFile_Click() {
    // A file that cannot be shown leaves the preview as it was.
    const Result<Bytes> bytes = readWholeFile(selectedFile().toStdString());
    if (!bytes) return;
    const Result<IconFile> cursor = decodeIcon(*bytes);
    if (!cursor) return;
    // White first, or the previous cursor would show through the transparent parts of this one.
    preview_.image().fill(Qt::white);
    QPainter painter(&preview_.image());
    painter.drawImage(0, 0, LargeIconImage(*cursor));
    painter.end();
    picPrev->update();
}

void AniBuilderWindow::cmdAdd_Click() {
    const QString path = selectedFile();
    if (path.isEmpty()) {
        dialogs_.message(QStringLiteral("You must select a file to add !"), AniBuilderTitle,
                         Buttons::OK, MsgIcon::Exclamation);
        return;
    }
    // The full path is stored, so the entry stays valid when the tree moves to another folder.
    lstFiles->addItem(path);
}

void AniBuilderWindow::cmdDelete_Click() {
    const QListWidgetItem* item = lstFiles->currentItem();
    // takeItem() hands the item over to the caller, so it has to be deleted here.
    if (item && item->isSelected()) delete lstFiles->takeItem(lstFiles->row(item));
}

// The interval goes on as typed, and without a returned path no test starts.
void AniBuilderWindow::cmdCreate_Click() {
    if (const std::optional<QString> written =
            CreateAni(dialogs_, ComDia, frames(), txtInterval->text()))
        test_.start(*written);
}

void AniBuilderWindow::mousePressEvent(QMouseEvent* event) {
    // While the mouse is grabbed every click anywhere comes here.
    stopTest();
    QDialog::mousePressEvent(event);
}

// Only observes: whatever is noted here, the event goes on to QDialog's filter, and the tree still
// handles its clicks.
bool AniBuilderWindow::eventFilter(QObject* watched, QEvent* event) {
    if (watched == Label3 && event->type() == QEvent::MouseButtonPress) stopTest();
    // These events come from the user's hand; scrolling by keepCurrentInView() sends none of them
    // and so does not switch itself off.
    const bool byUser = event->type() == QEvent::MouseButtonPress ||
                        event->type() == QEvent::Wheel || event->type() == QEvent::KeyPress;
    if (byUser &&
        (watched == drDir || watched == drDir->viewport() || watched == drDir->verticalScrollBar()))
        followCurrent_ = false;
    // Saved on release because the press has made the clicked row current by then. Moves by
    // keyboard or setFolder() are not saved.
    if (watched == drDir->viewport() && event->type() == QEvent::MouseButtonRelease) {
        WriteDialogSetting(DirSetting, folder());
        WriteDialogSetting(DriveSetting, drive());
    }
    return QDialog::eventFilter(watched, event);
}

namespace {

QStringList droppedCursors(const QMimeData* data) {
    QStringList cursors;
    if (!data) return cursors;
    for (const QUrl& url : data->urls())
        if (url.isLocalFile() &&
            url.toLocalFile().endsWith(QLatin1String(".cur"), Qt::CaseInsensitive))
            cursors << url.toLocalFile();
    return cursors;
}

} // namespace

void AniBuilderWindow::dragEnterEvent(QDragEnterEvent* event) {
    // Without acceptance here Qt delivers no drop, so a drag with no cursor file in it is turned
    // away at the edge.
    if (!droppedCursors(event->mimeData()).isEmpty()) event->acceptProposedAction();
}

void AniBuilderWindow::dropEvent(QDropEvent* event) {
    const QStringList cursors = droppedCursors(event->mimeData());
    if (cursors.isEmpty()) return;
    lstFiles->addItems(cursors);
    event->acceptProposedAction();
}

// The test ends before the close goes on, since closing also deletes the window.
void AniBuilderWindow::closeEvent(QCloseEvent* event) {
    stopTest();
    QDialog::closeEvent(event);
}

} // namespace tessary
