// New, Open and the start-up picture: everything that replaces the document's image.
#include "app/Form1.h"
#include "app/ImageButton.h"
#include "app/StartupPath.h"
#include "extras/FileIcon.h"
#include "extras/MDIForm1.h"
#include "formats/PictureLoader.h"
#include "platform/BusyPointer.h"
#include "platform/PixelsQImage.h"
#include "platform/RememberedFileDialog.h"

#include <QFileInfo>
#include <QPainter>

namespace tessary {

namespace {

const QString OpenFilter = QStringLiteral(
    "Icons (*.ico;*.cur)|*.ico;*.cur|Images (*.bmp;*.jpg;*gif;*wmf)|*.bmp;*.jpg;*.gif;*wmf"
    // Beyond the classic two lists: any file, since the loader looks at the content.
    "|All Files (*)|*");

} // namespace

void Form1::PromptSaveChanges() {
    if (!editor.doc.ImageModified) return;
    if (dialogs.message(QStringLiteral("Save Current Edited Icon?"), QStringLiteral("Save As"),
                        Buttons::YesNo) == Answer::Yes)
        SaveAs();
}

void Form1::New() {
    PromptSaveChanges();
    editor.ClearHistory();
    editor.ResetToolState();
    editor.doc.image.setEmptyPicture();
    picTest.setEmptyPicture();
    editor.view.surface.setEmptyPicture();
    editor.view.surface.clear();
    editor.PaintDown();
    editor.doc.image.setBackground(TransparentKey);
    editor.view.surface.setBackground(TransparentKey);
    editor.drawGrid();
    setPath(UntitledPath);
    editor.refresh();
    cmdPaint_Click();
    editor.RecordUndoState();
    editor.doc.ImageModified = false;
}

Result<QImage> Form1::loadWithBusyPointer(const QString& path) {
    // Only the reading is busy: messages and the import window that follow are used with
    // the normal pointer.
    BusyPointer busy;
    const Result<Pixels> picture = LoadPicture(path);
    if (!picture) return picture.error();
    return toQImage(*picture);
}

void Form1::placePicture(const QString& path, QImage picture) {
    const bool fits = picture.width() <= IconSize && picture.height() <= IconSize;
    // A large photo is measured, not drawn: the import window shows it, and takes it over
    // so that it stays in memory once.
    if (!fits) {
        showLargePicture(path, std::move(picture));
        return;
    }
    picTest.setPicture(picture);
    editor.doc.setPicture(picture);
}

void Form1::showLargePicture(const QString& path, QImage picture) {
    // The import window takes the file from the shared dialog's file name.
    ComDia.fileName = path;
    editor.doc.image.setEmptyPicture();
    if (largeImport_) {
        largeImport_(path);
        return;
    }
    QImage unusedClipboardPicture;
    RunLargeImport(dialogs, path, editor.doc.image.image(), unusedClipboardPicture, ImportFinished,
                   ImportForPaste, this, std::move(picture));
}

void Form1::importForPaste(QImage& picture) {
    ImportForPaste = true;
    RunLargeImport(dialogs, QString(), editor.doc.image.image(), picture, ImportFinished,
                   ImportForPaste, this);
    ImportForPaste = false;
}

void Form1::loadStartupPicture(const QString& commandLine) {
    StartupPath = StartupPathFromCommandLine(commandLine);
    editor.doc.image.setEmptyPicture();
    setPath(StartupPath);
    const QString extension = ExtensionOf(StartupPath);
    const QStringList pictures = {"ico", "jpg", "gif", "bmp", "cur"};
    if (!pictures.contains(extension)) {
        OpenNonImageFile();
        return;
    }
    editor.doc.image.setBackground(TransparentKey);
    Result<QImage> picture = loadWithBusyPointer(StartupPath);
    if (!picture) {
        // The program still starts, with the empty image; the path is not that file's.
        setPath(UntitledPath);
        editor.PaintDown();
        showError(picture.error());
        return;
    }
    placePicture(StartupPath, std::move(picture.value()));
    editor.PaintDown();
    cmdUndo->hide();
    editor.ClearHistory();
    editor.RecordUndoState();
    editor.refresh();
    setPath(StartupPath);
}

void Form1::OpenNonImageFile() {
    const QFileInfo info(StartupPath);
    if (!info.exists() || info.isDir()) {
        setPath(UntitledPath);
        showError(info.exists() ? AppError{ErrorNumber::PathFileAccess, "Path/File access error"}
                                : AppError{ErrorNumber::FileNotFound, "File not found"});
        return;
    }
    placeFileIcon(StartupPath);
    setPath(StartupPath);
}

void Form1::placeFileIcon(const QString& path) {
    // Drawn over the image: where the icon is transparent the image stays as it was, and
    // an icon larger than the image is cut at its right and bottom edges.
    const QImage icon = FileIcon(desktop, path);
    if (!icon.isNull()) {
        QPainter painter(&editor.doc.image.image());
        painter.drawImage(0, 0, icon);
    }
    editor.PaintDown();
    editor.refresh();
    editor.RecordUndoState();
    cmdUndo->hide();
}

std::optional<QString> Form1::chooseFileToOpen(const QString& filter,
                                               const DialogSettingKeys& keys) {
    ComDia.fileName.clear();
    ComDia.fileMustExist = true;
    ComDia.promptOverwrite = ComDia.refuseReadOnly = false;
    ComDia.filter = filter;
    if (Status chosen = showRememberedFileDialog(dialogs, ComDia, FileDialogKind::Open, keys);
        !chosen) {
        if (!chosen.error().cancelled()) showError(chosen.error());
        return std::nullopt;
    }
    return ComDia.fileName;
}

void Form1::Open() {
    imgOpenButton->showNormal();
    PromptSaveChanges();
    editor.RecordUndoState();
    cmdUndo->hide();
    editor.ClearHistory();
    editor.ResetToolState();

    const std::optional<QString> chosen = chooseFileToOpen(
        OpenFilter, {QStringLiteral("cdOpenDirSetting"), QStringLiteral("cdOpenIndexSetting")});
    if (!chosen) return;
    const QString path = *chosen;

    editor.doc.image.setEmptyPicture();
    picTest.setEmptyPicture();
    editor.doc.image.setBackground(TransparentKey);
    Result<QImage> picture = loadWithBusyPointer(path);
    if (!picture) {
        editor.PaintDown();
        editor.refresh();
        showError(picture.error());
        return;
    }
    placePicture(path, std::move(picture.value()));
    editor.PaintDown();
    editor.refresh();
    setPath(path);
    cmdPaint_Click();
    editor.RecordUndoState();
    editor.doc.ImageModified = false;
}

void Form1::setPath(const QString& path) {
    editor.doc.path = path;
    lblPath->setText(path);
}

} // namespace tessary
