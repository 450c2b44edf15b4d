#pragma once
// The document's life cycle on the editor model: New, Open, the file named at start-up,
// icon extraction, Save As with the reload of what was written, the save question before
// the image is replaced and the closing question. Each is one sequence of editor steps,
// here and nowhere else; the user is asked through the Dialogs and DocumentQuestions seams.
#include "editing/Editor.h"
#include "formats/WholeIcon.h"
#include "platform/Bytes.h"
#include "platform/Dialogs.h"
#include "platform/RememberedFileDialog.h"
#include "platform/Services.h"
#include "workflows/DocumentQuestions.h"
#include "workflows/SaveFormat.h"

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
    // Open: a picture file chosen in the open dialog replaces the image. Nothing changes
    // until a file is chosen.
    void Open();
    // A file dropped on the window: asked as Open asks, then opened as Open opens.
    void OpenDropped(const QString& path);
    // The file named on the command line, at start-up.
    void OpenStartupFile(const QString& commandLine);
    // A file that is not a picture, at start-up: the icon it shows becomes the image.
    void OpenNonImageFile(const QString& path);
    // Icon extraction: the icon a file chosen in the open dialog shows becomes the image.
    void ExtractIcon();
    // Save As: icon, bitmap or cursor, as the save dialog's filter says; then the image
    // shows what an icon or cursor file holds. True when a file was written.
    bool SaveAs();
    // Save: writes the image over its file in saveFormat, asking nothing; Save As when
    // there is no such format (never saved, or opened from a file we do not write).
    bool Save();
    // Before the image is replaced: offers to save a modified image. False when the
    // command must stop: the answer was Cancel, or Yes and the save did not happen.
    bool PromptSaveChanges();
    // The closing question and clean-up; true when the window may close.
    bool QueryClose();

    // The icon the file shows drawn at (0,0) of the image, as the history's one snapshot.
    void placeFileIcon(const QString& path);
    // The file name Save As suggests for a path: "Created" when it has no dot.
    static QString suggestedSaveName(const QString& path);
    // What a name typed in Save As saves as. Its extension decides when it names one of
    // the three kinds (.ico, .bmp, .cur, in any case), whatever the type list shows; a
    // name without an extension is the type list's kind and gets its extension; any
    // other extension is kept and the type list decides.
    struct SaveTarget {
        QString path;
        int filterIndex; // 1 icon, 2 bitmap, 3 cursor
    };
    static SaveTarget saveTargetFor(const QString& typed, int filterIndex);

    // The bit depth of the last icon or cursor saved.
    int SaveBitDepth = 24;
    // How Save writes the document's file; nothing when Save must ask as Save As does.
    std::optional<SaveFormat> saveFormat;
    // The icon or cursor file the document came from, kept whole when it holds more than
    // saveFormat can write (other sizes, 32-bit or PNG entries): Save writes every entry
    // back, and Save As asks before it writes a file that holds less.
    std::optional<WholeIcon> wholeIcon;
    // What saving the kept file as the Save As kind (1 icon, 2 bitmap, 3 cursor) through
    // the one-image path loses, as the question names it; empty when nothing is lost.
    // keptEntry: the entry shown, which is the one kept (-1: the one shown on open).
    static QString lossOfSavingAs(const WholeIcon& icon, int filterIndex, int keptEntry = -1);
    // The editor's pages for a kept file: one per entry, labelled by size and depth.
    static std::vector<DocumentPage> pagesOf(const WholeIcon& icon);
    // Commands on the pages of an icon or cursor kept whole (false, nothing done, for any
    // other document): a page of side x side pixels added, made from the nearest larger page
    // by area averaging, or empty; the shown page removed (the last one stays); the shown
    // page stored at another depth (1, 4, 8, 24 or 32 bits, or PNG), shown as it will be.
    bool addPage(int side, bool empty);
    bool removeShownPage();
    bool setShownPageDepth(int bits, bool png);

    // The hotspot of the one-image cursor the document was read from or last saved as;
    // nothing when it came from no such cursor.
    std::optional<QPoint> currentHotspot() const;

  private:
    // The open dialog with the filter, remembering its folder under keys; nothing when
    // cancelled or failed (the failure shown).
    std::optional<QString> chooseFileToOpen(const QString& filter, const DialogSettingKeys& keys);
    Result<Pixels> loadPicture(const QString& path);
    // Open's steps once a file is chosen.
    void openChosen(const QString& path);
    // Neither saveFormat nor wholeIcon: the path names no file Save may write as it is.
    void forgetFileFormat();
    // saveFormat, or wholeIcon, of a file's bytes.
    void takeFormatOfBytes(ByteView file);
    // The kept file with the image as its shown entry, written to path and shown.
    bool saveWholeIcon(const QString& path);
    // A kept file of several images opened as pages; false (nothing done) for any other.
    bool showPagesOfWholeIcon();
    // A kept entry's pixels with the editor's changes, and its hotspot (cursors).
    Pixels pagePixels(int page) const;
    Point pageHotspot(int page) const;
    // The editor's images of the kept file's entries, as they are now.
    std::vector<Pixels> pageImages() const;
    // The format Save keeps for a file just opened.
    void takeSaveFormatOf(const QString& path, const Pixels& picture);
    // A picture read from path into the image: as it is when it fits, otherwise through
    // the import window (the image stays empty when nothing is imported).
    void placePicture(const QString& path, Pixels picture);
    // What the import window gave, as the image.
    void placeImported(const QImage& chosen);
    // Larger than the icon: chosen from in the import window.
    static bool isLargePicture(const Pixels& picture);
    // An icon or cursor file of more than one image: it opens as pages, never imported.
    static bool holdsSeveralImages(const QString& path);
    // The image emptied, ready for a picture read from a file.
    void clearForPicture();
    bool saveIcon(const QString& path);
    bool saveBitmap(const QString& path);
    bool saveCursor(const QString& path);
    // Writes the saved document's bytes over path (beside it first, so a failure leaves the
    // file as it was); then it is the document's file and, with showSaved, the image shows
    // what the file holds. False, the error shown, when it was not written.
    bool writeSaved(const QString& path, const Bytes& bytes, bool showSaved);
    // The written file becomes the document's file: its path, and the format Save keeps.
    void savedAs(const QString& path, ByteView written);
    // Shows what a saved icon or cursor file holds.
    bool reloadSaved(ByteView savedFile);
    void showError(const AppError& error);

    Editor& editor_;
    Dialogs& dialogs_;
    DocumentQuestions& questions_;
    Desktop& desktop_;
    CommonDialog& fileDialog_;
};

} // namespace tessary
