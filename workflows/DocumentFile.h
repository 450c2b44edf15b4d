#pragma once
// The document's life cycle on the editor model: New, Open, the file named at start-up,
// icon extraction, Save As with the reload of what was written, the save question before
// the image is replaced and the closing question. Each is one sequence of editor steps,
// here and nowhere else; the user is asked through the Dialogs and DocumentQuestions seams.
#include "editing/Editor.h"
#include "platform/Dialogs.h"
#include "platform/RememberedFileDialog.h"
#include "platform/Services.h"
#include "workflows/DocumentQuestions.h"

#include <QImage>
#include <QString>
#include <optional>

namespace tessary {

class DocumentFile {
  public:
    // fileDialog is the shared file and colour dialog object, whose properties last the run.
    DocumentFile(Editor& editor, Dialogs& dialogs, DocumentQuestions& questions, Desktop& desktop,
                 CommonDialog& fileDialog);

    // Start-up: the empty image on the standard grid, then the file the command line
    // names, if any.
    void Start(const QString& commandLine);
    // Start-up has finished: pixel paint, and the image counts as unchanged.
    void Ready();
    // New: the empty image, an empty history with one snapshot, the pixel paint tool.
    void New();
    // Open: a picture file chosen in the open dialog replaces the image.
    void Open();
    // The file named on the command line, at start-up.
    void OpenStartupFile(const QString& commandLine);
    // A file that is not a picture, at start-up: the icon it shows becomes the image.
    void OpenNonImageFile(const QString& path);
    // Icon extraction: the icon a file chosen in the open dialog shows becomes the image.
    void ExtractIcon();
    // Save As: icon, bitmap or cursor, as the save dialog's filter says; then the image
    // shows what an icon or cursor file holds. True when a file was written.
    bool SaveAs();
    // Before the image is replaced: offers to save a modified image.
    void PromptSaveChanges();
    // The closing question and clean-up; true when the window may close.
    bool QueryClose();

    // The icon the file shows drawn at (0,0) of the image, as the history's one snapshot.
    void placeFileIcon(const QString& path);
    // The file name Save As suggests for a path: "Created" when it has no dot.
    static QString suggestedSaveName(const QString& path);

    // The bit depth of the last icon or cursor saved.
    int SaveBitDepth = 24;

  private:
    // The open dialog with the filter, remembering its folder under keys; nothing when
    // cancelled or failed (the failure shown).
    std::optional<QString> chooseFileToOpen(const QString& filter, const DialogSettingKeys& keys);
    Result<Pixels> loadPicture(const QString& path);
    // A picture read from path into the image: as it is when it fits, otherwise through
    // the import window (the image stays empty when nothing is imported).
    void placePicture(const QString& path, Pixels picture);
    // The image emptied, ready for a picture read from a file.
    void clearForPicture();
    bool saveIcon(const QString& path);
    bool saveBitmap(const QString& path);
    bool saveCursor(const QString& path);
    // Shows what a saved icon or cursor file holds.
    bool reloadSaved(const QByteArray& savedFile);
    void showError(const AppError& error);

    Editor& editor_;
    Dialogs& dialogs_;
    DocumentQuestions& questions_;
    Desktop& desktop_;
    CommonDialog& fileDialog_;
};

} // namespace tessary
