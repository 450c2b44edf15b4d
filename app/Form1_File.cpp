// New, Open and the start-up picture: everything that replaces the document's image.
#include "app/Form1.h"
#include "app/ImageButton.h"
#include "app/StartupPath.h"
#include "extras/MDIForm1.h"
#include "formats/PictureLoader.h"
#include "platform/BusyPointer.h"
#include "platform/Settings.h"

#include <QFileInfo>
#include <QPainter>

namespace tessary {

namespace {

const QString OpenFilter = QStringLiteral(
    "Icons (*.ico;*.cur)|*.ico;*.cur|Images (*.bmp;*.jpg;*gif;*wmf)|*.bmp;*.jpg;*.gif;*wmf"
    // Beyond the classic two lists: any file, since the loader looks at the content.
    "|All Files (*)|*");

bool fitsDocument(QSize size) {
    return size.width() <= IconSize && size.height() <= IconSize;
}

} // namespace

void Form1::PromptSaveChanges() {
    if (!doc.ImageModified) return;
    if (dialogs.message(QStringLiteral("Save Current Edited Icon?"), QStringLiteral("Save As"),
                        Buttons::YesNo) == Answer::Yes)
        SaveAs();
}

void Form1::New() {
    PromptSaveChanges();
    ClearHistory();
    ResetToolState();
    doc.image.setEmptyPicture();
    picTest.setEmptyPicture();
    picContainer->surface.setEmptyPicture();
    picContainer->surface.clear();
    PaintDown();
    doc.image.setBackground(TransparentKey);
    picContainer->surface.setBackground(TransparentKey);
    drawGrid();
    doc.path = UntitledPath;
    lblPath->setText(doc.path);
    refresh();
    cmdPaint_Click();
    RecordUndoState();
    doc.ImageModified = false;
}

Result<QImage> Form1::loadWithBusyPointer(const QString& path) {
    // Only the reading is busy: messages and the import window that follow are used with
    // the normal pointer.
    BusyPointer busy;
    return LoadPicture(path);
}

void Form1::showLargePicture(const QString& path, const QImage& picture) {
    // The import window takes the file from the shared dialog's file name.
    ComDia.fileName = path;
    doc.image.setEmptyPicture();
    if (largeImport_) {
        largeImport_(path);
        return;
    }
    RunLargeImport(dialogs, path, doc.image.image(), picCB, ImportFinished, ImportForPaste, this,
                   picture);
}

void Form1::loadStartupPicture(const QString& commandLine) {
    StartupPath = StartupPathFromCommandLine(commandLine);
    doc.image.setEmptyPicture();
    setPath(StartupPath);
    const QString extension = ExtensionOf(StartupPath);
    const QStringList pictures = {"ico", "jpg", "gif", "bmp", "cur"};
    if (!pictures.contains(extension)) {
        OpenNonImageFile();
        return;
    }
    doc.image.setBackground(TransparentKey);
    const Result<QImage> picture = loadWithBusyPointer(StartupPath);
    if (!picture) {
        // The program still starts, with the empty image; the path is not that file's.
        setPath(UntitledPath);
        PaintDown();
        showError(picture.error());
        return;
    }
    // A large photo is measured, not drawn: the import window shows it.
    if (!fitsDocument(picture->size())) {
        showLargePicture(StartupPath, *picture);
    } else {
        picTest.setPicture(*picture);
        doc.setPicture(*picture);
    }
    PaintDown();
    cmdUndo->hide();
    ClearHistory();
    RecordUndoState();
    refresh();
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
    const QImage icon = desktop.fileIcon(StartupPath);
    if (!icon.isNull()) {
        // Drawn transparently: where the icon is transparent the image stays as it was.
        QPainter painter(&doc.image.image());
        painter.drawImage(0, 0, icon);
    }
    PaintDown();
    refresh();
    RecordUndoState();
    cmdUndo->hide();
    setPath(StartupPath);
}

void Form1::Open() {
    imgOpenButton->showNormal();
    PromptSaveChanges();
    RecordUndoState();
    cmdUndo->hide();
    ClearHistory();
    ResetToolState();

    ComDia.fileName.clear();
    const QString dir = ReadDialogSetting(QStringLiteral("cdOpenDirSetting"));
    const QString index = ReadDialogSetting(QStringLiteral("cdOpenIndexSetting"));
    if (!dir.isEmpty() && !index.isEmpty()) {
        ComDia.filterIndex = qint16(index.toInt());
        ComDia.initDir = dir;
    }
    ComDia.fileMustExist = true;
    ComDia.promptOverwrite = ComDia.refuseReadOnly = false;
    ComDia.filter = OpenFilter;
    if (Status chosen = dialogs.showOpen(ComDia); !chosen) {
        if (!chosen.error().cancelled()) showError(chosen.error());
        return;
    }
    const QString path = ComDia.fileName;
    WriteDialogSetting(QStringLiteral("cdOpenDirSetting"), folderOf(path));
    WriteDialogSetting(QStringLiteral("cdOpenIndexSetting"), QString::number(ComDia.filterIndex));

    doc.image.setEmptyPicture();
    picTest.setEmptyPicture();
    doc.image.setBackground(TransparentKey);
    const Result<QImage> picture = loadWithBusyPointer(path);
    if (!picture) {
        PaintDown();
        refresh();
        showError(picture.error());
        return;
    }
    if (!fitsDocument(picture->size())) {
        showLargePicture(path, *picture);
    } else {
        picTest.setPicture(*picture);
        doc.setPicture(*picture);
    }
    PaintDown();
    refresh();
    setPath(path);
    cmdPaint_Click();
    RecordUndoState();
    doc.ImageModified = false;
}

void Form1::setPath(const QString& path) {
    doc.path = path;
    lblPath->setText(path);
}

} // namespace tessary
