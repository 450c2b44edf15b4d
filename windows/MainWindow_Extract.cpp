// The other-options menu's icon extraction (the icon a file manager shows for any file
// becomes the document) and the .ico association with the desktop.
#include "windows/MainWindow.h"
#include "workflows/IcoAssociation.h"
#include "platform/qt/BusyPointer.h"

#include <QCoreApplication>

namespace tessary {

namespace {

// Every file; "*.*" would hide the many files on this desktop whose names have no dot.
const QString ExtractFilter = QStringLiteral("All Files (*.*)|*");

} // namespace

void MainWindow::mnuExtract_Click() {
    PromptSaveChanges();
    editor.doc.ImageModified = false;
    // The history is emptied now, also when the dialog is cancelled.
    editor.RecordUndoState();
    editor.ClearHistory();
    editor.ResetToolState();

    const std::optional<QString> chosen =
        chooseFileToOpen(ExtractFilter, {QStringLiteral("cdExtractDirSetting"),
                                         QStringLiteral("cdExtractIndexSetting")});
    if (!chosen) {
        // The tool that looks selected works again.
        editor.chooseTool(editor.chosenTool());
        return;
    }
    const QString path = *chosen;

    editor.doc.image.setEmptyPicture();
    editor.doc.image.setBackground(TransparentKey);
    {
        BusyPointer busy;
        placeFileIcon(path);
    }
    setPath(path);
    cmdPaint_Click();
    editor.doc.ImageModified = false;
}

void MainWindow::mnuAssoc_Click() {
    if (dialogs.message(QStringLiteral("This option will associate Window Icon (.ico) files with "
                                       "this program so that double clicking any ico file will "
                                       "open it in this program. Is that what you want to do?"),
                        QStringLiteral("Associate icon files"), Buttons::YesNo) == Answer::Yes)
        AssociateIcoFiles();
}

void MainWindow::AssociateIcoFiles() {
    tessary::AssociateIcoFiles(*fileTypes, QCoreApplication::applicationDirPath());
}

} // namespace tessary
