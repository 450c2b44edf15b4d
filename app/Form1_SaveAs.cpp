// Save As: the one save command (icon, bitmap or cursor), reached from the menu, the
// toolbar, the unsaved-changes prompt and the closing question. Every file is written
// whole to a temporary file and renamed over the target, so a failed save leaves the
// previous file as it was.
#include "app/Form1.h"
#include "app/ImageButton.h"
#include "formats/CodecsQImage.h"
#include "formats/FileIO.h"
#include "formats/Form2.h"
#include "formats/Form3.h"
#include "formats/SaveOutput.h"
#include "platform/BusyPointer.h"
#include "platform/RememberedFileDialog.h"
#include "platform/UserPaths.h"

#include <QFile>

namespace tessary {

namespace {

const QString SaveFilter =
    QStringLiteral("Icons (*.ico)|*.ico|Bitmaps (*.bmp)|*.bmp|Cursors (*.cur)|*.cur");

} // namespace

QString Form1::suggestedSaveName(const QString& path) {
    const qsizetype dot = path.lastIndexOf('.');
    if (dot < 0) return QStringLiteral("Created");
    const qsizetype slash = path.lastIndexOf('/');
    // A dot in a folder name only: the file's own name.
    if (dot < slash) return path.mid(slash + 1).toLower();
    return path.mid(slash + 1, dot - slash - 1).toLower();
}

void Form1::SaveAs() {
    imgSaveButton->showNormal();
    ComDia.fileName = suggestedSaveName(lblPath->text());
    ComDia.promptOverwrite = ComDia.refuseReadOnly = true;
    ComDia.fileMustExist = false;
    ComDia.filter = SaveFilter;
    if (Status chosen = showRememberedFileDialog(
            dialogs, ComDia, FileDialogKind::Save,
            {QStringLiteral("cdSaveAsDirSetting"), QStringLiteral("cdSaveAsIndexSetting")});
        !chosen) {
        if (!chosen.error().cancelled()) showError(chosen.error());
        return;
    }
    const QString path = ComDia.fileName;

    // The filter alone decides the kind; the extension typed is not looked at.
    bool saved = false;
    switch (ComDia.filterIndex) {
    case 1:
        saved = saveIcon(path);
        break;
    case 2:
        saved = saveBitmap(path);
        break;
    case 3:
        saved = saveCursor(path);
        break;
    default:
        return;
    }
    if (!saved) return;
    editor.doc.ImageModified = false;
    editor.refresh();
}

// The busy pointer shows while the program works, not while a dialog or a message waits
// for the user.
bool Form1::saveIcon(const QString& path) {
    if (!form2_) form2_ = std::make_unique<Form2>(this);
    const Form2::Outcome outcome = form2_->ask();
    if (outcome == Form2::Outcome::Cancelled) {
        form2_.reset();
        return false;
    }
    setPath(path);
    SaveBitDepth = form2_->depth();
    if (outcome == Form2::Outcome::Closed) {
        // Closed by its close box: neither cancelled nor kept; the save goes on as a
        // fresh dialog would, at 24 bits.
        SaveBitDepth = 24;
        form2_.reset();
    }
    // At 24 bits the file is written, read back and written again pixel by pixel; the
    // bytes are composed first and written once.
    QByteArray bytes;
    Status written = success();
    {
        BusyPointer busy;
        bytes = iconFileAsSaved(editor.doc.image.image(), SaveBitDepth);
        written = writeWholeFile(path, bytes);
    }
    if (!written) {
        showError(written.error());
        return false;
    }
    return reloadSaved(bytes);
}

bool Form1::saveBitmap(const QString& path) {
    if (Status written = writeWholeFile(path, encodeBmp(editor.doc.image.image())); !written) {
        showError(written.error());
        return false;
    }
    setPath(path);
    return true;
}

bool Form1::saveCursor(const QString& path) {
    const Answer colour = dialogs.message(
        QStringLiteral("Do you wish to save in Color to be used in creating an animated (.ani) "
                       "cursor file later?"),
        QStringLiteral("Color or B-W?"), Buttons::YesNo);
    SaveBitDepth = colour == Answer::Yes ? 24 : 1;
    const QString tempIcon = TempIconPath();
    QFile::remove(tempIcon);
    if (Status written =
            writeWholeFile(tempIcon, cursorTempIcon(editor.doc.image.image(), SaveBitDepth));
        !written) {
        showError(written.error());
        return false;
    }
    {
        Form3 hotspots(dialogs, path, tempIcon, this);
        if (Status read = hotspots.ReadTempIcon(); !read) {
            showError(read.error());
            return false;
        }
        hotspots.exec();
        if (hotspots.SaveCancelled) return false;
        if (!hotspots.hotspotSet) {
            // Closed before any click: this save wrote no cursor, and a file already at
            // the path is not this image, so it must not be taken as the saved one.
            showError({ErrorNumber::FileNotFound,
                       QStringLiteral("File not found (no hotspot was set, so no cursor was "
                                      "written)")});
            return false;
        }
    }
    setPath(path);
    const Result<QByteArray> cursor = readWholeFile(path);
    if (!cursor) {
        showError(cursor.error());
        return false;
    }
    return reloadSaved(*cursor);
}

bool Form1::reloadSaved(const QByteArray& savedFile) {
    editor.doc.image.setBackground(TransparentKey);
    const Result<Pixels> reloaded = reloadedImage(savedFile);
    if (!reloaded) {
        showError(reloaded.error());
        return false;
    }
    editor.doc.setPicture(toQImage(*reloaded));
    editor.PaintDown();
    editor.refresh();
    return true;
}

} // namespace tessary
