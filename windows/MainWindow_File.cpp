// The file menu and the image buttons hand their commands to the document's life cycle
// (DocumentFile); this file answers the questions it asks with the program's dialogs.
#include "platform/PixelsQImage.h"
#include "windows/CursorHotspotDialog.h"
#include "windows/IconDepthDialog.h"
#include "windows/ImageButton.h"
#include "windows/ImportWindow.h"
#include "windows/MainWindow.h"

#include <QApplication>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QTimer>
#include <QUrl>

namespace tessary {

void MainWindow::New() {
    file_.New();
    showDocumentState();
}

void MainWindow::Open() {
    imgOpenButton->showNormal();
    file_.Open();
    showDocumentState();
}

void MainWindow::Save() {
    file_.Save();
    showDocumentState();
}

void MainWindow::SaveAs() {
    imgSaveButton->showNormal();
    file_.SaveAs();
    showDocumentState();
}

void MainWindow::openDropped(const QString& path) {
    file_.OpenDropped(path);
    showDocumentState();
}

namespace {

// The first local file of a drag, if it brings one.
QString droppedFile(const QMimeData* data) {
    if (!data || !data->hasUrls()) return QString();
    for (const QUrl& url : data->urls())
        if (url.isLocalFile()) return url.toLocalFile();
    return QString();
}

} // namespace

void MainWindow::dragEnterEvent(QDragEnterEvent* event) {
    if (!droppedFile(event->mimeData()).isEmpty()) event->acceptProposedAction();
}

void MainWindow::dropEvent(QDropEvent* event) {
    const QString path = droppedFile(event->mimeData());
    if (path.isEmpty()) return;
    event->acceptProposedAction();
    // Opened once the drop has ended: the question and the import window must not run
    // inside the drag-and-drop exchange, which holds the source program waiting.
    QTimer::singleShot(0, this, [this, path] { openDropped(path); });
}

void MainWindow::pathChanged(const QString& path) {
    lblPath->setText(path);
    showDocumentState();
}

SaveChoice MainWindow::saveBeforeReplacing() {
    // Cancel, Escape or the close box keep the image and stop the command.
    switch (dialogs.message(QStringLiteral("Save Current Edited Icon?"), QStringLiteral("Save As"),
                            Buttons::YesNoCancel)) {
    case Answer::Yes:
        return SaveChoice::Save;
    case Answer::No:
        return SaveChoice::DontSave;
    default:
        return SaveChoice::Cancel;
    }
}

SaveChoice MainWindow::saveBeforeClosing() {
    switch (dialogs.message(QStringLiteral("Do you wish to save current image?"),
                            QStringLiteral("File Not Saved"), Buttons::YesNoCancel)) {
    case Answer::Cancel:
        return SaveChoice::Cancel;
    case Answer::Yes:
        return SaveChoice::Save;
    default:
        return SaveChoice::DontSave;
    }
}

bool MainWindow::cursorInColour() {
    return dialogs.message(QStringLiteral("Do you wish to save in Color to be used in creating an "
                                          "animated (.ani) cursor file later?"),
                           QStringLiteral("Color or B-W?"), Buttons::YesNo) == Answer::Yes;
}

std::optional<int> MainWindow::iconDepth() {
    if (!form2_) form2_ = std::make_unique<IconDepthDialog>(this);
    switch (form2_->ask()) {
    case IconDepthDialog::Outcome::Cancelled:
        form2_.reset();
        return std::nullopt;
    case IconDepthDialog::Outcome::OK:
        return form2_->depth();
    case IconDepthDialog::Outcome::Closed:
        break;
    }
    // Closed by its close box: neither cancelled nor kept; the save goes on as a fresh
    // dialog would, at 24 bits.
    form2_.reset();
    return 24;
}

Result<HotspotOutcome> MainWindow::cursorHotspot(const QString& cursorPath, const QString& tempIcon,
                                                 std::optional<QPoint> current) {
    CursorHotspotDialog hotspots(dialogs, cursorPath, tempIcon, this, current);
    if (Status read = hotspots.ReadTempIcon(); !read) return read.error();
    hotspots.exec();
    if (hotspots.SaveCancelled) return HotspotOutcome::Cancelled;
    return hotspots.hotspotSet ? HotspotOutcome::Written : HotspotOutcome::NoHotspot;
}

std::optional<QImage> MainWindow::importLargePicture(const QString& path, Pixels picture) {
    return RunLargeImport(dialogs, ImportMode::File, path, std::move(picture), this);
}

std::optional<QImage> MainWindow::importForPaste(const QImage& picture) {
    return RunLargeImport(dialogs, ImportMode::Paste, QString(), toPixels(picture), this);
}

void MainWindow::busy(bool working) {
    if (working)
        QApplication::setOverrideCursor(Qt::WaitCursor);
    else
        QApplication::restoreOverrideCursor();
}

} // namespace tessary
