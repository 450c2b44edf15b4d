#include "workflows/DocumentFile.h"
#include "formats/FileIO.h"
#include "formats/PictureLoader.h"
#include "formats/SaveOutput.h"
#include "platform/AreaScale.h"
#include "platform/PixelOps.h"
#include "platform/PixelsQImage.h"
#include "platform/QtConversions.h"
#include "platform/Settings.h"
#include "platform/UserPaths.h"
#include "workflows/Conversion.h"
#include "workflows/FileIcon.h"
#include "workflows/StartupPath.h"

#include <QFile>
#include <QFileInfo>
#include <QPainter>

namespace tessary {

namespace {

// Every kind the loader reads by its name: the classic two lists, the images' with PNG and
// JPEG's other name; then any file, since the loader looks at the content (an Xcursor file
// has no extension).
const QString OpenFilter = QStringLiteral(
    "Icons (*.ico;*.cur)|*.ico;*.cur"
    "|Images (*.bmp;*.jpg;*.gif;*.wmf;*.png;*.jpeg)|*.bmp;*.jpg;*.gif;*.wmf;*.png;*.jpeg"
    "|All Files (*)|*");

// Every file, since the desktop gives an icon for any; "*.*" would hide the many files on
// this desktop whose names have no dot. Then the programs and libraries that hold icons.
const QString ExtractFilter =
    QStringLiteral("All Files (*.*)|*"
                   "|Programs and icon libraries (*.exe;*.dll;*.ocx;*.icl;*.scr;*.cpl)"
                   "|*.exe;*.dll;*.ocx;*.icl;*.scr;*.cpl");

const QString SaveFilter =
    QStringLiteral("Icons (*.ico)|*.ico|Bitmaps (*.bmp)|*.bmp|Cursors (*.cur)|*.cur");

// The hourglass shows while the program reads or writes, not while a dialog or a message
// waits for the user.
class Busy {
  public:
    explicit Busy(DocumentQuestions& questions) : questions_(questions) { questions_.busy(true); }
    ~Busy() { questions_.busy(false); }
    Busy(const Busy&) = delete;
    Busy& operator=(const Busy&) = delete;

  private:
    DocumentQuestions& questions_;
};

} // namespace

DocumentFile::DocumentFile(Editor& editor, Dialogs& dialogs, DocumentQuestions& questions,
                           Desktop& desktop, CommonDialog& fileDialog)
    : editor_(editor), dialogs_(dialogs), questions_(questions), desktop_(desktop),
      fileDialog_(fileDialog) {}

bool DocumentFile::PromptSaveChanges() {
    if (!editor_.doc().ImageModified) return true;
    switch (questions_.saveBeforeReplacing()) {
    case SaveChoice::Save:
        // A Save As cancelled or failed leaves the work unsaved: it must not be replaced.
        return SaveAs();
    case SaveChoice::DontSave:
        return true;
    case SaveChoice::Cancel:
        break;
    }
    return false;
}

void DocumentFile::Start(const QString& commandLine) {
    editor_.StartEmpty();
    if (!commandLine.isEmpty()) OpenStartupFile(commandLine);
}

void DocumentFile::Ready() {
    editor_.chooseTool(ToolButton::Paint);
    editor_.markSaved();
}

void DocumentFile::New() {
    if (!PromptSaveChanges()) return;
    forgetFileFormat();
    editor_.ClearHistory();
    editor_.ResetToolState();
    editor_.clearToNewImage();
    editor_.setPath(UntitledPath);
    editor_.refresh();
    editor_.chooseTool(ToolButton::Paint);
    editor_.RecordUndoState();
    editor_.markSaved();
}

void DocumentFile::Open() {
    if (!PromptSaveChanges()) return;
    // Nothing is touched before a file is chosen: a cancelled dialog leaves the image, its
    // history and the tool as they were.
    const std::optional<QString> chosen = chooseFileToOpen(
        OpenFilter, {QStringLiteral("cdOpenDirSetting"), QStringLiteral("cdOpenIndexSetting")});
    if (!chosen) return;
    openChosen(*chosen);
}

void DocumentFile::OpenDropped(const QString& path) {
    if (!PromptSaveChanges()) return;
    openChosen(path);
}

void DocumentFile::openChosen(const QString& path) {
    Result<Pixels> picture = loadPicture(path);
    // A large picture goes through the import window first: closed without an import, it
    // leaves the image, its name and its history as they were.
    // An icon or cursor of several images opens as pages, whatever their sizes.
    std::optional<QImage> imported;
    if (picture && isLargePicture(*picture) && !holdsSeveralImages(path)) {
        fileDialog_.fileName = path;
        imported = questions_.importLargePicture(path, std::move(picture.value()));
        if (!imported) return;
    }

    editor_.RecordUndoState();
    editor_.ClearHistory();
    editor_.ResetToolState();

    clearForPicture();
    if (!picture) {
        // The image is emptied but the path still names the old file: Save must not write
        // the empty image over it.
        forgetFileFormat();
        editor_.showImage();
        showError(picture.error());
        return;
    }
    bool pages = false;
    if (imported) {
        forgetFileFormat();
        placeImported(*imported);
    } else {
        takeSaveFormatOf(path, *picture);
        pages = showPagesOfWholeIcon();
        if (!pages) placePicture(path, std::move(picture.value()));
    }
    editor_.showImage();
    editor_.setPath(path);
    editor_.chooseTool(ToolButton::Paint);
    // The pages' history starts with each of them as opened.
    if (!pages) editor_.RecordUndoState();
    editor_.markSaved();
}

void DocumentFile::OpenStartupFile(const QString& commandLine) {
    const QString path = StartupPathFromCommandLine(commandLine);
    editor_.mutableImage().setEmptyPicture();
    editor_.setPath(path);
    const QStringList pictures = {"ico", "jpg", "gif", "bmp", "cur"};
    if (!pictures.contains(ExtensionOf(path))) {
        OpenNonImageFile(path);
        return;
    }
    editor_.mutableImage().setBackground(TransparentKey);
    Result<Pixels> picture = loadPicture(path);
    if (!picture) {
        // The program still starts, with the empty image; the path is not that file's.
        editor_.setPath(UntitledPath);
        editor_.rebuildExpandedView();
        showError(picture.error());
        return;
    }
    takeSaveFormatOf(path, *picture);
    const bool pages = showPagesOfWholeIcon();
    if (!pages) placePicture(path, std::move(picture.value()));
    editor_.rebuildExpandedView();
    if (!pages) {
        editor_.ClearHistory();
        editor_.RecordUndoState();
    }
    editor_.refresh();
    editor_.setPath(path);
}

void DocumentFile::OpenNonImageFile(const QString& path) {
    const QFileInfo info(path);
    if (!info.exists() || info.isDir()) {
        editor_.setPath(UntitledPath);
        showError(info.exists() ? AppError{ErrorNumber::PathFileAccess, "Path/File access error"}
                                : AppError{ErrorNumber::FileNotFound, "File not found"});
        return;
    }
    forgetFileFormat();
    placeFileIcon(path);
    editor_.setPath(path);
}

void DocumentFile::ExtractIcon() {
    if (!PromptSaveChanges()) return;
    // As with Open, a cancelled dialog leaves everything as it was.
    const std::optional<QString> chosen =
        chooseFileToOpen(ExtractFilter, {QStringLiteral("cdExtractDirSetting"),
                                         QStringLiteral("cdExtractIndexSetting")});
    if (!chosen) return;
    const QString path = *chosen;
    editor_.markSaved();
    editor_.RecordUndoState();
    editor_.ClearHistory();
    editor_.ResetToolState();
    // The path names a file whose icon this is, not a file Save may write over.
    forgetFileFormat();

    clearForPicture();
    {
        Busy busy(questions_);
        placeFileIcon(path);
    }
    editor_.setPath(path);
    editor_.chooseTool(ToolButton::Paint);
    editor_.markSaved();
}

void DocumentFile::placeFileIcon(const QString& path) {
    // Drawn over the image: where the icon is transparent the image stays as it was, and
    // an icon larger than the image is cut at its right and bottom edges.
    const QImage icon = FileIcon(desktop_, path);
    if (!icon.isNull()) {
        QPainter painter(&editor_.mutableImage().image());
        painter.drawImage(0, 0, icon);
    }
    editor_.showImage();
    editor_.ClearHistory();
    editor_.RecordUndoState();
}

void DocumentFile::forgetFileFormat() {
    saveFormat.reset();
    wholeIcon.reset();
}

void DocumentFile::takeSaveFormatOf(const QString& path, const Pixels& picture) {
    forgetFileFormat();
    // Only a file of the icon's own size, or an icon or cursor of any sizes, can be one Save
    // writes back; it is read once more rather than carried through the loader (an icon or
    // cursor is at most 32 MB).
    const bool iconSized = picture.width() == IconSize && picture.height() == IconSize;
    const QString kind = ExtensionOf(path);
    if (!iconSized && kind != QStringLiteral("ico") && kind != QStringLiteral("cur")) return;
    if (const Result<Bytes> bytes = readWholeFile(path.toStdString(), 32 * 1024 * 1024))
        takeFormatOfBytes(*bytes);
}

namespace {
// A page of an entry: its pixels over the transparent colour, its label and, for a bitmap of
// 1, 4 or 8 bits, its colour table.
DocumentPage pageOf(const HeldEntry& held, const StoredIconEntry& entry) {
    DocumentPage page;
    const QSize size(held.image.width(), held.image.height());
    page.size = size;
    page.image = toQImage(held.asDocument).convertToFormat(QImage::Format_RGB32);
    const QString side = size.width() == size.height()
                             ? QString::number(size.width())
                             : QStringLiteral("%1x%2").arg(size.width()).arg(size.height());
    page.label = held.png ? QStringLiteral("%1\nPNG").arg(side)
                          : QStringLiteral("%1\n%2-bit").arg(side).arg(held.bitCount);
    if (!held.png) page.colourTable = storedColourTable(entry, held.bitCount);
    return page;
}
} // namespace

std::vector<DocumentPage> DocumentFile::pagesOf(const WholeIcon& icon) {
    std::vector<DocumentPage> pages;
    for (std::size_t i = 0; i < icon.held.size(); ++i)
        pages.push_back(pageOf(icon.held[i], icon.entries[i]));
    return pages;
}

Pixels DocumentFile::pagePixels(int page) const {
    const HeldEntry& held = wholeIcon->held.at(std::size_t(page));
    return editedPixels(held, toPixels(editor_.pageImage(page)));
}

Point DocumentFile::pageHotspot(int page) const {
    if (wholeIcon->type != 2) return {};
    const auto& d = wholeIcon->entries.at(std::size_t(page)).directory;
    return Point(d[4] | d[5] << 8, d[6] | d[7] << 8);
}

bool DocumentFile::addPage(int side, bool empty) {
    if (!wholeIcon || editor_.doc().pages.empty() || side < 1 || side > 256) return false;
    editor_.CommitImage();
    // The source: the smallest page at least that large, else the largest.
    int source = -1;
    const auto sideOf = [this](int i) { return wholeIcon->held[std::size_t(i)].image.width(); };
    for (int i = 0; i < int(wholeIcon->held.size()); ++i) {
        const bool larger = sideOf(i) >= side;
        if (source < 0 || (larger && (sideOf(source) < side || sideOf(i) < sideOf(source))) ||
            (!larger && sideOf(source) < side && sideOf(i) > sideOf(source)))
            source = i;
    }
    const HeldEntry& from = wholeIcon->held[std::size_t(source)];
    Pixels picture(side, side, Pixels::Alpha::Straight);
    if (!empty) picture = areaScaled(pagePixels(source), side, side);
    // A cursor's hotspot moves with the pixel it is on: the same place in the pixel's middle.
    const Point spot = pageHotspot(source);
    const Point hotspot(std::min(side - 1, int((spot.x() + 0.5) * side / sideOf(source))),
                        std::min(side - 1, int((spot.y() + 0.5) * side / sideOf(source))));
    const int bits = from.png || from.bitCount > 24 ? 32 : from.bitCount == 16 ? 24 : from.bitCount;
    const std::size_t at = wholeIcon->held.size();
    if (!putEntry(*wholeIcon, at, true, picture, bits, from.png && side >= 256, hotspot))
        return false;
    editor_.putPage(int(at), true, pageOf(wholeIcon->held[at], wholeIcon->entries[at]));
    return true;
}

bool DocumentFile::removeShownPage() {
    if (!wholeIcon || editor_.doc().pages.size() < 2) return false;
    const int page = editor_.shownPage();
    if (!removeEntry(*wholeIcon, std::size_t(page))) return false;
    editor_.removePage(page);
    return true;
}

bool DocumentFile::setShownPageDepth(int bits, bool png) {
    if (!wholeIcon || editor_.doc().pages.empty()) return false;
    editor_.CommitImage();
    const int page = editor_.shownPage();
    if (!putEntry(*wholeIcon, std::size_t(page), false, pagePixels(page), bits, png,
                  pageHotspot(page)))
        return false;
    editor_.putPage(
        page, false,
        pageOf(wholeIcon->held[std::size_t(page)], wholeIcon->entries[std::size_t(page)]));
    return true;
}

bool DocumentFile::showPagesOfWholeIcon() {
    if (!wholeIcon) return false;
    if (wholeIcon->held.size() < 2) return false;
    editor_.setPages(pagesOf(*wholeIcon), wholeIcon->shown);
    return true;
}

std::vector<Pixels> DocumentFile::pageImages() const {
    std::vector<Pixels> images;
    for (int i = 0; i < editor_.pageCount(); ++i)
        images.push_back(toPixels(editor_.pageImage(i)));
    return images;
}

std::optional<QPoint> DocumentFile::currentHotspot() const {
    // A cursor kept whole is saved as a cursor with its own hotspots, without the dialog.
    if (saveFormat && saveFormat->kind == SaveFormat::Kind::Cursor) return saveFormat->hotspot;
    return std::nullopt;
}

void DocumentFile::takeFormatOfBytes(ByteView file) {
    saveFormat = saveFormatOf(file);
    wholeIcon.reset();
    if (!saveFormat) wholeIcon = holdWholeIcon(file);
    // A file of one image of another size opens as the one 32 x 32 image, as any small
    // picture does, and is no file Save writes back.
    if (wholeIcon && wholeIcon->held.size() == 1 &&
        wholeIcon->held.front().image.size() != Size(IconSize, IconSize))
        wholeIcon.reset();
}

void DocumentFile::clearForPicture() {
    editor_.dropPages();
    editor_.mutableImage().setEmptyPicture();
    editor_.mutableImage().setBackground(TransparentKey);
}

Result<Pixels> DocumentFile::loadPicture(const QString& path) {
    // Only the reading is busy: messages and the import window that follow are used with
    // the normal pointer.
    Busy busy(questions_);
    return LoadPicture(path.toStdString());
}

bool DocumentFile::holdsSeveralImages(const QString& path) {
    const QString kind = ExtensionOf(path);
    if (kind != QStringLiteral("ico") && kind != QStringLiteral("cur")) return false;
    const Result<Bytes> bytes = readWholeFile(path.toStdString(), 32 * 1024 * 1024);
    if (!bytes) return false;
    const auto entries = storedIconEntries(*bytes);
    return entries && entries->size() > 1;
}

bool DocumentFile::isLargePicture(const Pixels& picture) {
    return picture.width() > IconSize || picture.height() > IconSize;
}

void DocumentFile::placePicture(const QString& path, Pixels picture) {
    if (!isLargePicture(picture)) {
        editor_.setPicture(toQImage(picture));
        return;
    }
    // A large photo is measured, not drawn: the import window shows it, and takes it over
    // so that it stays in memory once.
    fileDialog_.fileName = path;
    editor_.mutableImage().setEmptyPicture();
    if (const std::optional<QImage> chosen =
            questions_.importLargePicture(path, std::move(picture)))
        placeImported(*chosen);
}

void DocumentFile::placeImported(const QImage& chosen) {
    // The chosen picture's transparent-colour parts become the icon's transparent pixels.
    editor_.mutableImage().setEmptyPicture();
    copyImage(editor_.mutableImage().image(), QPoint(0, 0), chosen);
}

std::optional<QString> DocumentFile::chooseFileToOpen(const QString& filter,
                                                      const DialogSettingKeys& keys) {
    fileDialog_.fileName.clear();
    fileDialog_.fileMustExist = true;
    fileDialog_.promptOverwrite = fileDialog_.refuseReadOnly = false;
    fileDialog_.filter = filter;
    if (Status chosen = showRememberedFileDialog(dialogs_, fileDialog_, FileDialogKind::Open, keys);
        !chosen) {
        if (!chosen.error().cancelled()) showError(chosen.error());
        return std::nullopt;
    }
    return fileDialog_.fileName;
}

// ---- Save As ----

QString DocumentFile::suggestedSaveName(const QString& path) {
    const qsizetype dot = path.lastIndexOf('.');
    if (dot < 0) return QStringLiteral("Created");
    const qsizetype slash = path.lastIndexOf('/');
    // A dot in a folder name only: the file's own name.
    if (dot < slash) return path.mid(slash + 1).toLower();
    return path.mid(slash + 1, dot - slash - 1).toLower();
}

DocumentFile::SaveTarget DocumentFile::saveTargetFor(const QString& typed, int filterIndex) {
    static const QString extensions[] = {QStringLiteral("ico"), QStringLiteral("bmp"),
                                         QStringLiteral("cur")};
    const QString extension = extensionOf(typed);
    for (int i = 0; i < 3; ++i)
        if (extension == extensions[i]) return {typed, i + 1};
    if (extension.isEmpty() && filterIndex >= 1 && filterIndex <= 3)
        return {withDefaultExtension(typed, extensions[filterIndex - 1]), filterIndex};
    return {typed, filterIndex};
}

bool DocumentFile::SaveAs() {
    fileDialog_.fileName = suggestedSaveName(editor_.doc().path);
    fileDialog_.promptOverwrite = fileDialog_.refuseReadOnly = true;
    fileDialog_.fileMustExist = false;
    fileDialog_.filter = SaveFilter;
    if (Status chosen = showRememberedFileDialog(
            dialogs_, fileDialog_, FileDialogKind::Save,
            {QStringLiteral("cdSaveAsDirSetting"), QStringLiteral("cdSaveAsIndexSetting")});
        !chosen) {
        if (!chosen.error().cancelled()) showError(chosen.error());
        return false;
    }
    const SaveTarget target = saveTargetFor(fileDialog_.fileName, fileDialog_.filterIndex);
    const QString path = target.path;
    if (path != fileDialog_.fileName &&
        !mayReplaceCompletedName(dialogs_, path, QStringLiteral("Save As")))
        return false;
    fileDialog_.fileName = path;
    if (target.filterIndex != fileDialog_.filterIndex) {
        // The type list follows the name, now and the next time it opens.
        fileDialog_.filterIndex = target.filterIndex;
        WriteDialogSetting(QStringLiteral("cdSaveAsIndexSetting"),
                           QString::number(target.filterIndex));
    }

    if (wholeIcon) {
        // The kept file's own kind writes every entry; any other asks first what it loses.
        if (fileDialog_.filterIndex == (wholeIcon->type == 2 ? 3 : 1)) {
            if (!saveWholeIcon(path)) return false;
            editor_.refresh();
            return true;
        }
        const int kept = editor_.doc().pages.empty() ? -1 : editor_.shownPage();
        if (editor_.doc().image.size() != QSize(IconSize, IconSize)) {
            // The single-image kinds are the design's 32 x 32 layouts.
            dialogs_.message(QStringLiteral("Only a 32 x 32 page can be saved as a single image. "
                                            "Show a 32 x 32 page first (Ctrl+Page Up or Down), "
                                            "or save as the file's own kind to keep every page."),
                             QStringLiteral("Save As"), Buttons::OK, MsgIcon::Exclamation);
            return false;
        }
        const QString loss = lossOfSavingAs(*wholeIcon, fileDialog_.filterIndex, kept);
        if (!loss.isEmpty() && dialogs_.message(loss, QStringLiteral("Save As"), Buttons::OKCancel,
                                                MsgIcon::Exclamation) != Answer::OK)
            return false;
    }

    bool saved = false;
    switch (fileDialog_.filterIndex) {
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
        return false;
    }
    if (!saved) return false;
    if (!editor_.doc().pages.empty()) {
        // The file now holds the one page the user agreed to keep: the document is that
        // image alone, its history starting again from it.
        editor_.dropPages();
        editor_.ClearHistory();
        editor_.RecordUndoState();
    }
    editor_.markSaved();
    editor_.refresh();
    return true;
}

bool DocumentFile::Save() {
    if (wholeIcon && editor_.doc().path != UntitledPath) return saveWholeIcon(editor_.doc().path);
    if (!saveFormat || editor_.doc().path == UntitledPath) return SaveAs();
    const SaveFormat format = *saveFormat;
    const Pixels image = toPixels(editor_.doc().image.image());
    // The same bytes Save As writes in that format.
    const FileKind kind = format.kind == SaveFormat::Kind::Icon     ? FileKind::Icon
                          : format.kind == SaveFormat::Kind::Cursor ? FileKind::Cursor
                                                                    : FileKind::Bitmap;
    const Result<Bytes> made = documentFileBytes(image, kind, format.depth, format.hotspot);
    if (!made) {
        showError(made.error());
        return false;
    }
    const Bytes& bytes = *made;
    if (format.kind != SaveFormat::Kind::Bitmap) SaveBitDepth = format.depth;
    if (!writeSaved(editor_.doc().path, bytes, format.kind != SaveFormat::Kind::Bitmap))
        return false;
    editor_.markSaved();
    editor_.refresh();
    return true;
}

bool DocumentFile::saveWholeIcon(const QString& path) {
    const bool pages = !editor_.doc().pages.empty();
    editor_.CommitImage();
    const Result<Bytes> bytes =
        pages ? wholeIconBytes(*wholeIcon, pageImages())
              : wholeIconBytes(*wholeIcon, toPixels(editor_.doc().image.image()));
    if (!bytes) {
        showError(bytes.error());
        return false;
    }
    if (!writeSaved(path, *bytes, !pages)) return false;
    if (pages && wholeIcon && wholeIcon->held.size() == std::size_t(editor_.pageCount())) {
        // Every page shows what the file now holds (a colour table's nearest colours).
        std::vector<QImage> saved;
        for (const HeldEntry& held : wholeIcon->held)
            saved.push_back(toQImage(held.asDocument).convertToFormat(QImage::Format_RGB32));
        editor_.replacePageImages(saved);
    }
    editor_.markSaved();
    editor_.refresh();
    return true;
}

QString DocumentFile::lossOfSavingAs(const WholeIcon& icon, int filterIndex, int keptEntry) {
    const int kept = keptEntry >= 0 && keptEntry < int(icon.held.size()) ? keptEntry : icon.shown;
    QStringList others;
    int other32 = 0;
    for (std::size_t i = 0; i < icon.entries.size(); ++i) {
        if (int(i) == kept) continue;
        const StoredIconEntry& e = icon.entries[i];
        if (e.width() == icon.entries[std::size_t(kept)].width() &&
            e.height() == icon.entries[std::size_t(kept)].height()) {
            ++other32;
            continue;
        }
        const QString size = e.width() == e.height()
                                 ? QString::number(e.width())
                                 : QStringLiteral("%1 x %2").arg(e.width()).arg(e.height());
        if (!others.contains(size)) others << size;
    }
    if (other32 > 0)
        others << QStringLiteral("other %1 x %2")
                      .arg(icon.entries[std::size_t(kept)].width())
                      .arg(icon.entries[std::size_t(kept)].height());
    QStringList lost;
    if (!others.isEmpty()) {
        const QString last = others.takeLast();
        lost << QStringLiteral("the %1 images")
                    .arg(others.isEmpty() ? last : others.join(", ") + " and " + last);
    }
    bool anyTransparent = false;
    bool softAlpha = false;
    for (Argb p : icon.held[std::size_t(kept)].image.data()) {
        anyTransparent = anyTransparent || argbAlpha(p) < 255;
        softAlpha = softAlpha || (argbAlpha(p) != 0 && argbAlpha(p) != 255);
    }
    if (softAlpha || (filterIndex == 2 && anyTransparent))
        lost << QStringLiteral("the transparency");
    if (icon.type == 2 && filterIndex != 3) lost << QStringLiteral("the hotspot");
    if (lost.isEmpty()) return QString();
    const QString what = lost.size() == 1
                             ? lost.first()
                             : lost.mid(0, lost.size() - 1).join(", ") + " and " + lost.last();
    const StoredIconEntry& keptRecord = icon.entries[std::size_t(kept)];
    return QStringLiteral("This keeps only the %1 x %2 image%3; %4 will be lost. Save anyway?")
        .arg(keptRecord.width())
        .arg(keptRecord.height())
        .arg(filterIndex == 2 ? QStringLiteral(" at 24 bits") : QString(), what);
}

bool DocumentFile::writeSaved(const QString& path, const Bytes& bytes, bool showSaved) {
    Status written = success();
    {
        Busy busy(questions_);
        written = writeWholeFile(path.toStdString(), bytes);
    }
    if (!written) {
        showError(written.error());
        return false;
    }
    savedAs(path, bytes);
    return !showSaved || reloadSaved(bytes);
}

void DocumentFile::savedAs(const QString& path, ByteView written) {
    editor_.setPath(path);
    takeFormatOfBytes(written);
}

bool DocumentFile::saveIcon(const QString& path) {
    const std::optional<int> depth = questions_.iconDepth();
    if (!depth) return false;
    SaveBitDepth = *depth;
    // At 24 bits the file is written, read back and written again pixel by pixel; the
    // bytes are composed first and written once.
    const Result<Bytes> bytes =
        documentFileBytes(toPixels(editor_.doc().image.image()), FileKind::Icon, SaveBitDepth);
    if (!bytes) {
        showError(bytes.error());
        return false;
    }
    return writeSaved(path, *bytes, true);
}

bool DocumentFile::saveBitmap(const QString& path) {
    const Result<Bytes> bytes =
        documentFileBytes(toPixels(editor_.doc().image.image()), FileKind::Bitmap, 24);
    if (!bytes) {
        showError(bytes.error());
        return false;
    }
    return writeSaved(path, *bytes, false);
}

bool DocumentFile::saveCursor(const QString& path) {
    SaveBitDepth = questions_.cursorInColour() ? 24 : 1;
    const QString tempIcon = TempIconPath();
    QFile::remove(tempIcon);
    if (Status written =
            writeWholeFile(tempIcon.toStdString(),
                           cursorTempIcon(toPixels(editor_.doc().image.image()), SaveBitDepth));
        !written) {
        showError(written.error());
        return false;
    }
    const Result<HotspotOutcome> hotspot =
        questions_.cursorHotspot(path, tempIcon, currentHotspot());
    if (!hotspot) {
        showError(hotspot.error());
        return false;
    }
    if (*hotspot == HotspotOutcome::Cancelled) return false;
    if (*hotspot == HotspotOutcome::NoHotspot) {
        // Closed before any click: this save wrote no cursor, and a file already at the
        // path is not this image, so it must not be taken as the saved one.
        showError({ErrorNumber::FileNotFound,
                   "File not found (no hotspot was set, so no cursor was written)"});
        return false;
    }
    editor_.setPath(path);
    const Result<Bytes> cursor = readWholeFile(path.toStdString());
    if (!cursor) {
        showError(cursor.error());
        return false;
    }
    savedAs(path, *cursor);
    return reloadSaved(*cursor);
}

bool DocumentFile::reloadSaved(ByteView savedFile) {
    editor_.mutableImage().setBackground(TransparentKey);
    const Result<Pixels> reloaded = reloadedImage(savedFile);
    if (!reloaded) {
        showError(reloaded.error());
        return false;
    }
    editor_.setPicture(toQImage(*reloaded));
    editor_.showImage();
    return true;
}

// ---- Closing ----

bool DocumentFile::QueryClose() {
    bool cancelled = false;
    if (editor_.doc().ImageModified) {
        switch (questions_.saveBeforeClosing()) {
        case SaveChoice::Cancel:
            cancelled = true;
            break;
        case SaveChoice::Save:
            // Closing would lose the work the save did not keep.
            cancelled = !SaveAs();
            break;
        case SaveChoice::DontSave:
            break;
        }
    }
    QFile::remove(TempIconPath());
    // A transparent-colour pick waiting for its click ends without changing the image.
    if (!cancelled) editor_.abandonWaits();
    return !cancelled;
}

void DocumentFile::showError(const AppError& error) {
    dialogs_.message(toQString(error.message()), ProgramTitle, Buttons::OK);
}

} // namespace tessary
