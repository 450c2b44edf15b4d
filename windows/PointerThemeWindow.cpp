/*
 * Lets the user give each pointer role a cursor file, previews the cursors in motion, and installs
 * them as a theme, makes that theme the pointer or restores the previous one. A file enters a row
 * through setFile(), which takes it only if it can be read as a cursor. choices() gathers rows,
 * name and folder, and keepChoices() copies them to the caller's store. Installing and using share
 * installTheme(), which works from request(); installed_ holds the last request written, so using
 * the theme straight after installing it asks nothing.
 */
#include "windows/PointerThemeWindow.h"
#include "platform/PixelsQImage.h"

#include "formats/FileIO.h"
#include "platform/FileAccess.h"
#include "platform/QtConversions.h"
#include "workflows/PointerThemeApply.h"
#include "workflows/PointerThemeCheck.h"
#include "workflows/PointerThemeInstall.h"
#include "workflows/XcursorConversion.h"

#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPushButton>

namespace tessary {

namespace {

// A function like the filters below, not a constant, so that the text is translated when it is
// needed, with the translation then loaded.
QString title() {
    return PointerThemeWindow::tr("Pointer Theme");
}
QString cursorFilter() {
    return PointerThemeWindow::tr("Cursors (*.cur;*.ani;*.ico)|*.cur;*.ani;*.ico|All Files (*)|*");
}
QString infFilter() {
    return PointerThemeWindow::tr("Cursor pack (*.inf)|*.inf|All Files (*)|*");
}
constexpr int PreviewSide = 32;
// Often enough that the shortest frame an animated cursor asks for (a jiffy) is seen.
constexpr int AnimationTickMs = 16;

// Gives a white square with the picture at its top left. A smaller picture keeps its size, a
// larger one is scaled down, and a null one leaves the square blank.
QPixmap onWhite(const QImage& picture) {
    QImage shown(PreviewSide, PreviewSide, QImage::Format_ARGB32);
    shown.fill(Qt::white);
    if (!picture.isNull()) {
        QImage scaled = picture.width() > PreviewSide || picture.height() > PreviewSide
                            ? toQImage(scaledPixelArt(toPixels(picture), PreviewSide))
                            : picture;
        // A pixel is either taken or left white, with no blending: alpha 128 is taken, 127 is not.
        // The loops run over the scaled picture, which therefore must not exceed the square.
        for (int y = 0; y < scaled.height(); ++y)
            for (int x = 0; x < scaled.width(); ++x)
                if (qAlpha(scaled.pixel(x, y)) >= 128) shown.setPixel(x, y, scaled.pixel(x, y));
    }
    return QPixmap::fromImage(shown);
}

} // namespace

// The store behind kept may be null, and then nothing is remembered. Otherwise it is written to
// while the window lives and must outlive it.
PointerThemeWindow::PointerThemeWindow(Dialogs& dialogs, UserDesktop desktop, QWidget* parent,
                                       PointerThemeChoices* kept)
    : QDialog(parent), dialogs_(dialogs), desktop_(std::move(desktop)), kept_(kept) {
    setObjectName(QStringLiteral("frmPointerTheme"));
    setWindowTitle(title());
    // The window deletes itself when closed, so it has to be created with new and not used after
    // closing.
    setAttribute(Qt::WA_DeleteOnClose);
    fileDialog_.filter = cursorFilter();
    fileDialog_.fileMustExist = true;

    auto* grid = new QGridLayout;
    int line = 0;
    // The rows are made once, one for each known role, and their number does not change later;
    // row() can hand out pointers into the list for that reason.
    for (const PointerRole& role : pointerRoles()) {
        RoleRow r;
        r.key = toQString(role.key);
        // The role's name as Windows' mouse settings give it, in the user's language (the
        // translation file holds each of them).
        auto* title = new QLabel(tr(role.title.c_str()), this);
        r.preview = new QLabel(this);
        r.preview->setObjectName(QStringLiteral("picRole") + r.key);
        r.preview->setFixedSize(PreviewSide, PreviewSide);
        r.preview->setPixmap(onWhite({}));
        // -1 stands for the blank square just drawn. showPreviews() works out the same value for a
        // row without frames and so leaves it alone.
        r.frameDrawn = -1;
        r.path = new QLabel(tr("(none)"), this);
        r.path->setObjectName(QStringLiteral("lblRole") + r.key);
        r.path->setMinimumWidth(260);
        auto* choose = new QPushButton(QStringLiteral("..."), this);
        choose->setObjectName(QStringLiteral("cmdRole") + r.key);
        choose->setFixedWidth(32);
        // Copied for the lambda because the local row ends with this pass of the loop. The click
        // finds the stored row again by its key.
        const QString key = r.key;
        connect(choose, &QPushButton::clicked, this, [this, key] { chooseFile(key); });
        grid->addWidget(title, line, 0);
        grid->addWidget(r.preview, line, 1);
        grid->addWidget(r.path, line, 2);
        grid->addWidget(choose, line, 3);
        rows_ << r;
        ++line;
    }

    auto* nameRow = new QHBoxLayout;
    nameRow->addWidget(new QLabel(tr("Theme name"), this));
    txtName = new QLineEdit(QStringLiteral("Tessary"), this);
    txtName->setObjectName(QStringLiteral("txtName"));
    nameRow->addWidget(txtName);
    lblFolder = new QLabel(this);
    lblFolder->setObjectName(QStringLiteral("lblFolder"));
    nameRow->addWidget(lblFolder);
    cmdInf = new QPushButton(tr("Fill from Install.inf..."), this);
    cmdInf->setObjectName(QStringLiteral("cmdInf"));
    nameRow->addWidget(cmdInf);
    cmdExportPack = new QPushButton(tr("Export as Windows cursor pack..."), this);
    cmdExportPack->setObjectName(QStringLiteral("cmdExportPack"));
    nameRow->addWidget(cmdExportPack);

    auto* buttons = new QHBoxLayout;
    cmdInstall = new QPushButton(tr("Install"), this);
    cmdInstall->setObjectName(QStringLiteral("cmdInstall"));
    cmdUse = new QPushButton(tr("Use as my pointer"), this);
    cmdUse->setObjectName(QStringLiteral("cmdUse"));
    cmdRestore = new QPushButton(tr("Restore previous pointer"), this);
    cmdRestore->setObjectName(QStringLiteral("cmdRestore"));
    cmdClose = new QPushButton(tr("Close"), this);
    cmdClose->setObjectName(QStringLiteral("cmdClose"));
    buttons->addStretch();
    buttons->addWidget(cmdInstall);
    buttons->addWidget(cmdUse);
    buttons->addWidget(cmdRestore);
    buttons->addWidget(cmdClose);

    auto* all = new QVBoxLayout(this);
    all->addLayout(grid);
    all->addLayout(nameRow);
    all->addLayout(buttons);

    connect(cmdInf, &QPushButton::clicked, this, &PointerThemeWindow::fillFromInf);
    connect(cmdExportPack, &QPushButton::clicked, this, &PointerThemeWindow::exportPack);
    connect(cmdInstall, &QPushButton::clicked, this, &PointerThemeWindow::install);
    connect(cmdUse, &QPushButton::clicked, this, &PointerThemeWindow::useAsMyPointer);
    connect(cmdRestore, &QPushButton::clicked, this, &PointerThemeWindow::restorePrevious);
    connect(txtName, &QLineEdit::textChanged, this, &PointerThemeWindow::showFolder);
    // Called once by hand: the name was set before the signal was connected, so the label has not
    // been filled yet.
    showFolder();
    // Restoring is offered only when there is a previous pointer to go back to; this is asked
    // again after each use and each restore.
    cmdRestore->setEnabled(hasPreviousPointer(desktop_));
    connect(cmdClose, &QPushButton::clicked, this, &QDialog::close);
    connect(&animation_, &QTimer::timeout, this, &PointerThemeWindow::showPreviews);
    // One clock times all the previews. It must run before the kept files are set, because
    // setFile() draws previews and an animated one reads the clock.
    clock_.start();

    if (kept_) {
        // A copy is needed: setFile() calls keepChoices(), which overwrites the store with the
        // rows filled so far and the default name. Reading from the store itself would lose the
        // remaining files, the name and the folder after the first file.
        const PointerThemeChoices before = *kept_;
        // A file that is gone or changed into something else since leaves its role empty.
        for (auto it = before.files.cbegin(); it != before.files.cend(); ++it)
            setFile(it.key(), it.value());
        txtName->setText(before.name);
        fileDialog_.initDir = before.folder;
        // Writes the restored state back in full, so a file that could not be read again also
        // drops out of the store.
        keepChoices();
    }
    // Connected last, so that setting the kept name above does not store a half-restored window;
    // the folder is not yet back at that point.
    connect(txtName, &QLineEdit::textChanged, this, &PointerThemeWindow::keepChoices);
}

void PointerThemeWindow::keepChoices() {
    if (kept_) *kept_ = choices();
}

// Roles without a file are left out of the map, not stored as empty. The name is kept as typed,
// spaces included.
PointerThemeChoices PointerThemeWindow::choices() const {
    PointerThemeChoices now;
    for (const RoleRow& r : rows_)
        if (!r.file.isEmpty()) now.files[r.key] = r.file;
    now.name = txtName->text();
    now.folder = fileDialog_.initDir;
    return now;
}

// The form used for installing: the name is trimmed here, so "Blue " and "Blue" make equal
// requests when the files agree. installTheme() compares such requests with installed_.
PointerThemeWindow::Request PointerThemeWindow::request() const {
    const PointerThemeChoices now = choices();
    return {now.name.trimmed(), now.files};
}

// Follows each change of the name. A name that cannot serve as a theme name empties the label, so
// no folder is promised that would not be made.
void PointerThemeWindow::showFolder() {
    const std::string name = txtName->text().trimmed().toStdString();
    lblFolder->setText(isPointerThemeName(name)
                           ? tr("Folder: %1").arg(toQString(pointerThemeFolderName(name)))
                           : QString());
}

// Keys are compared without regard to case. The result is null for a role that has no row, and
// callers must check for it.
PointerThemeWindow::RoleRow* PointerThemeWindow::row(const QString& key) {
    for (RoleRow& r : rows_)
        if (r.key.compare(key, Qt::CaseInsensitive) == 0) return &r;
    return nullptr;
}

// Shares the search above. Casting const away is harmless here, as that search changes nothing and
// the result is const again.
const PointerThemeWindow::RoleRow* PointerThemeWindow::row(const QString& key) const {
    return const_cast<PointerThemeWindow*>(this)->row(key);
}

QString PointerThemeWindow::fileFor(const QString& role) const {
    const RoleRow* r = row(role);
    return r ? r->file : QString();
}

// Everything that can fail comes before the first change to the row, so on false the row still
// shows and holds its former file. False means an unknown role, an unreadable file, or one that no
// cursor images can be made from.
bool PointerThemeWindow::setFile(const QString& role, const QString& path) {
    RoleRow* r = row(role);
    if (!r) return false;
    const Result<Bytes> bytes = readWholeFile(path.toStdString());
    if (!bytes) return false;
    const Result<std::vector<XcursorImage>> images = xcursorImagesOf(*bytes, {PreviewSide});
    if (!images) return false;
    r->file = path;
    r->frames.clear();
    // -2 equals neither -1 nor any frame index. Going from one still cursor to another keeps frame
    // 0, and without this mark the old picture would stay.
    r->frameDrawn = -2; // drawn again, whatever frame shows
    for (const XcursorImage& i : *images)
        r->frames << PointerFrame{toQImage(i.image), i.hotspot, int(i.delayMs)};
    r->path->setText(QFileInfo(path).fileName());
    r->path->setToolTip(path);
    // Draws the new frames at once and starts or stops the timer to suit them.
    showPreviews();
    keepChoices();
    return true;
}

// Finds the frame by the time run so far, taken modulo the length of the whole animation. With
// frames of 100, 50 and 200 ms and 480 ms elapsed, 480 % 350 is 130; less the first 100 leaves 30,
// which falls in frame 1. Late timer ticks therefore skip frames instead of slowing the cursor.
int PointerThemeWindow::frameShown(const RoleRow& r) const {
    qint64 total = 0;
    for (const PointerFrame& f : r.frames)
        total += f.durationMs;
    // Fewer than two frames need no timing, and a total of zero must not reach the modulo. An
    // empty list gives 0 too, so callers check for frames before they use the index.
    if (r.frames.size() < 2 || total <= 0) return 0;
    qint64 at = clock_.elapsed() % total;
    for (int i = 0; i < r.frames.size(); ++i) {
        if (at < r.frames[i].durationMs) return i;
        at -= r.frames[i].durationMs;
    }
    return 0;
}

// Worked out from the clock, not read from the label, so it may be a tick ahead of what is drawn.
// An unknown role or an empty row gives a null image.
QImage PointerThemeWindow::previewOf(const QString& role) const {
    const RoleRow* r = row(role);
    if (!r || r->frames.isEmpty()) return {};
    return r->frames[frameShown(*r)].picture;
}

// Called by the timer and by setFile(). It looks at all rows each time, since one animated row is
// enough to keep the timer going.
void PointerThemeWindow::showPreviews() {
    bool animated = false;
    for (RoleRow& r : rows_) {
        animated = animated || r.frames.size() > 1;
        // A preview is drawn again only when its frame changes.
        const int frame = r.frames.isEmpty() ? -1 : frameShown(r);
        if (frame == r.frameDrawn) continue;
        r.preview->setPixmap(onWhite(frame < 0 ? QImage() : r.frames[frame].picture));
        r.frameDrawn = frame;
    }
    // The clock ticks only while something moves.
    if (animated && !animation_.isActive()) animation_.start(AnimationTickMs);
    // Reached with the timer running when the last animated cursor has been replaced by a still
    // one.
    if (!animated) animation_.stop();
}

// The dialog data is a member, so the folder carries over from one role to the next.
void PointerThemeWindow::chooseFile(const QString& role) {
    // The name of the last choice is cleared so that it isn't offered for another role.
    fileDialog_.fileName.clear();
    fileDialog_.filter = cursorFilter();
    if (!dialogs_.showOpen(fileDialog_)) return;
    // The folder is remembered even if the file then proves unreadable, as the user is likely to
    // pick a neighbour of it next.
    fileDialog_.initDir = folderOf(fileDialog_.fileName);
    keepChoices();
    if (!setFile(role, fileDialog_.fileName))
        dialogs_.message(
            tr("%1 is no cursor Tessary can read.").arg(QFileInfo(fileDialog_.fileName).fileName()),
            title(), Buttons::OK, MsgIcon::Exclamation);
}

// Fills the rows from a cursor pack's Install.inf and reports on each role it covers. Rows whose
// role brings no usable file keep what they had.
void PointerThemeWindow::fillFromInf() {
    // A copy, so that the filter and file name for .inf files stay out of the cursor dialog, while
    // the starting folder is shared.
    CommonDialog dialog = fileDialog_;
    dialog.fileName.clear();
    dialog.filter = infFilter();
    if (!dialogs_.showOpen(dialog)) return;
    const Result<std::vector<InfRole>> report = installInfReport(dialog.fileName.toStdString());
    if (!report) {
        dialogs_.message(toQString(report.error().message()), title(), Buttons::OK,
                         MsgIcon::Exclamation);
        return;
    }
    // Every role, each with what it got; a role this window has no row for (Pin, Person)
    // is said to be left out.
    QStringList lines;
    // Decides the icon of the report: set when a cursor was missing, damaged or could not be used.
    bool skipped = false;
    for (const InfRole& role : *report) {
        QString line = toQString(describeInfRole(role));
        skipped = skipped || role.state == InfRole::State::Missing ||
                  role.state == InfRole::State::Damaged;
        if (role.state == InfRole::State::Taken) {
            // A role without pointer names is left out without setting skipped, since nothing is
            // wrong with the pack. The other roles go through setFile(), so they meet the same
            // test as a file chosen by hand.
            if (pointerRole(role.key)->names.empty()) {
                line += tr(" (no pointer on Linux: left out)");
            } else if (!setFile(toQString(role.key), toQString(role.file))) {
                line += tr(" (no pointer can be made of it: left out)");
                skipped = true;
            }
        }
        lines << line;
    }
    fileDialog_.initDir = folderOf(dialog.fileName);
    keepChoices();
    // Only the default name gives way, to the name of the folder the file lies in:
    // Blue/Install.inf gives "Blue". A name the user has typed stays.
    if (txtName->text() == QLatin1String("Tessary"))
        txtName->setText(QFileInfo(QFileInfo(dialog.fileName).absolutePath()).fileName());
    // Both texts go into one arg() call, which fills the places in a single pass; a "%2" inside a
    // file name is then not taken for a place to fill.
    dialogs_.message(tr("What %1 gives each role:\n\n%2")
                         .arg(QFileInfo(dialog.fileName).fileName(), lines.join('\n')),
                     title(), Buttons::OK, skipped ? MsgIcon::Exclamation : MsgIcon::Information);
}

// True only if the theme was written. Declining to replace an installed one counts as false here,
// though useAsMyPointer() carries on in that case.
bool PointerThemeWindow::install() {
    return installTheme(true) == Installed::Written;
}

// Written means the files were put in place, Kept that an installed theme of that name was left as
// it is, Not that there is nothing to go on with and the user has been told why. With announce
// false, success is silent, as the caller has its own message.
PointerThemeWindow::Installed PointerThemeWindow::installTheme(bool announce) {
    const Request wanted = this->request();
    // The last field, replace, starts false and is set only after the user agrees to it.
    PointerThemeRequest request{wanted.name.toStdString(), defaultXcursorSizes(), {}, false};
    for (auto it = wanted.files.cbegin(); it != wanted.files.cend(); ++it)
        request.files[it.key().toStdString()] = it.value().toStdString();
    // Checked before the name, so an untouched window asks for a cursor first.
    if (request.files.empty()) {
        dialogs_.message(tr("Choose a cursor for at least one role first."), title(), Buttons::OK,
                         MsgIcon::Exclamation);
        return Installed::Not;
    }
    if (!isPointerThemeName(request.name)) {
        dialogs_.message(tr("The theme needs a name of one line."), title(), Buttons::OK,
                         MsgIcon::Exclamation);
        return Installed::Not;
    }
    // Someone's icon theme, or a link, is not offered for replacing at all.
    const Result<std::string> target = pointerThemeInstallPath(desktop_, request.name);
    if (!target) {
        dialogs_.message(toQString(target.error().message()), title(), Buttons::OK,
                         MsgIcon::Critical);
        return Installed::Not;
    }
    if (entryExists(*target)) {
        // What this window has just installed, unchanged since, is there already: Use as my
        // pointer takes it as it is.
        if (!announce && installed_ == wanted) return Installed::Kept;
        // Any answer but Yes leaves the installed theme alone and still returns Kept, so that Use
        // as my pointer can apply that one.
        if (dialogs_.message(tr("A pointer theme named “%1” is installed already (in the "
                                "folder %2). Replace it?")
                                 .arg(wanted.name, toQString(pointerThemeFolderName(request.name))),
                             title(), Buttons::YesNo, MsgIcon::Question) != Answer::Yes)
            return Installed::Kept;
        // Stays false when nothing was found at the target, so the installer is not told to
        // replace something the user was not asked about.
        request.replace = true;
    }
    const Result<InstalledTheme> installed = installPointerTheme(desktop_, request);
    if (!installed) {
        dialogs_.message(toQString(installed.error().message()), title(), Buttons::OK,
                         MsgIcon::Critical);
        return Installed::Not;
    }
    // Recorded only after success, in the form request() returns, so that the test above can
    // compare the two directly. A later change of name or files makes them differ, and the
    // question comes back.
    installed_ = wanted;
    if (announce) announceInstalled(wanted.name, toQString(installed->path), installed->notes);
    return Installed::Written;
}

// Builds two texts: a short summary for the message and the details with paths, notes and
// findings. The icon depends on the checker's problems alone.
void PointerThemeWindow::announceInstalled(const QString& name, const QString& path,
                                           const Strings& notes) {
    QStringList summary{tr("The pointer theme “%1” is installed.").arg(name)};
    qsizetype empty = 0;
    // Counts the roles without a file; one and several get separate sentences so that each can be
    // translated properly.
    for (const RoleRow& r : rows_)
        empty += r.file.isEmpty() ? 1 : 0;
    if (empty == 1)
        summary << tr("1 role takes the default pointer: no cursor was chosen for it.");
    else if (empty > 1)
        summary
            << tr("%1 roles take the default pointers: no cursor was chosen for them.").arg(empty);
    if (!notes.empty()) summary << tr("Some of it could not be done: see the details.");

    QStringList details{tr("It is in %1 (the folder desktops know it by is %2).")
                            .arg(path, toQString(pointerThemeFolderName(name.toStdString())))};
    details << toQStringList(notes);
    // The checker looks at the installed folder, not at the request, so it judges what was
    // actually written.
    const auto found = checkPointerTheme(path.toStdString(), pointerThemeFolders(desktop_));
    bool problems = false;
    // A check that could not run is reported but leaves problems false, so the message keeps its
    // information icon.
    if (!found) {
        summary << tr("The checker could not look at it: see the details.");
        details << toQString(found.error().message());
    } else {
        const qsizetype count = qsizetype(found->problems.size());
        problems = count > 0;
        summary << (count == 0   ? tr("The checker found no problems.")
                    : count == 1 ? tr("The checker found 1 problem.")
                                 : tr("The checker found %1 problems.").arg(count));
        // Problems come first, then the checker's notes marked as such. Notes appear in the
        // details without counting as problems.
        QStringList findings = toQStringList(found->problems);
        for (const std::string& note : found->notes)
            findings << tr("Note: ") + toQString(note);
        if (!findings.isEmpty()) details << tr("The checker found:") << findings;
    }
    dialogs_.detailedMessage(summary.join('\n'), details.join('\n'), title(), Buttons::OK,
                             problems ? MsgIcon::Exclamation : MsgIcon::Information);
}

// Both Written and Kept lead on to applying the theme; only Not stops here, its message already
// shown.
void PointerThemeWindow::useAsMyPointer() {
    // What is shown is what is used: the theme is installed as it stands first (or, when
    // the user keeps the installed one of that name, that one is used).
    if (installTheme(false) == Installed::Not) return;
    const QString name = txtName->text().trimmed();
    // The theme is applied by its folder name, the one desktops know it by, not by the name as
    // typed.
    const Result<std::string> done =
        applyPointerTheme(desktop_, pointerThemeFolderName(name.toStdString()));
    // Asked again before the result is looked at, so the button is right after a failure as well.
    cmdRestore->setEnabled(hasPreviousPointer(desktop_));
    // Said of the theme by the name the user gave it; what follows names the settings and
    // the folder they hold.
    if (!done) {
        dialogs_.message(tr("“%1” could not be made your pointer.").arg(name) + '\n' +
                             toQString(done.error().message()),
                         title(), Buttons::OK, MsgIcon::Critical);
        return;
    }
    // The first line of the result gives way to a sentence with the user's own name for the theme:
    // of "A\nB\nC" the part "B\nC" is kept.
    dialogs_.message(tr("Your pointer theme is now “%1”.").arg(name) + '\n' +
                         toQString(*done).section('\n', 1),
                     title(), Buttons::OK, MsgIcon::Information);
}

// Needs nothing from the rows or the name: it works on the desktop's settings alone, and the
// window's choices stay as they are.
void PointerThemeWindow::restorePrevious() {
    const Result<std::string> done = restorePreviousPointer(desktop_);
    // Whether a previous pointer is still there is asked again after success and failure alike, so
    // the button matches the present state.
    cmdRestore->setEnabled(hasPreviousPointer(desktop_));
    if (!done) {
        dialogs_.message(toQString(done.error().message()), title(), Buttons::OK,
                         MsgIcon::Critical);
        return;
    }
    dialogs_.message(toQString(*done), title(), Buttons::OK, MsgIcon::Information);
}

} // namespace tessary
