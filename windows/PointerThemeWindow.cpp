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
// The checker's lines shown after Install; the rest are counted, so the message stays on
// the screen.
constexpr int ShownFindings = 12;

QString findingsText(const QStringList& findings) {
    if (findings.isEmpty()) return PointerThemeWindow::tr("The checker found no problems.");
    QString text = PointerThemeWindow::tr("The checker found:") + QLatin1Char('\n') +
                   findings.mid(0, ShownFindings).join('\n');
    if (findings.size() > ShownFindings)
        text += QLatin1Char('\n') +
                PointerThemeWindow::tr("... and %1 more.").arg(findings.size() - ShownFindings);
    return text;
}

QPixmap onWhite(const QImage& picture) {
    QImage shown(PreviewSide, PreviewSide, QImage::Format_ARGB32);
    shown.fill(Qt::white);
    if (!picture.isNull()) {
        QImage scaled = picture.width() > PreviewSide || picture.height() > PreviewSide
                            ? toQImage(scaledPixelArt(toPixels(picture), PreviewSide))
                            : picture;
        for (int y = 0; y < scaled.height(); ++y)
            for (int x = 0; x < scaled.width(); ++x)
                if (qAlpha(scaled.pixel(x, y)) >= 128) shown.setPixel(x, y, scaled.pixel(x, y));
    }
    return QPixmap::fromImage(shown);
}

} // namespace

PointerThemeWindow::PointerThemeWindow(Dialogs& dialogs, UserDesktop desktop, QWidget* parent)
    : QDialog(parent), dialogs_(dialogs), desktop_(std::move(desktop)) {
    setObjectName(QStringLiteral("frmPointerTheme"));
    setWindowTitle(title());
    setAttribute(Qt::WA_DeleteOnClose);
    fileDialog_.filter = cursorFilter();
    fileDialog_.fileMustExist = true;

    auto* grid = new QGridLayout;
    int line = 0;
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
        r.frameDrawn = -1;
        r.path = new QLabel(tr("(none)"), this);
        r.path->setObjectName(QStringLiteral("lblRole") + r.key);
        r.path->setMinimumWidth(260);
        auto* choose = new QPushButton(QStringLiteral("..."), this);
        choose->setObjectName(QStringLiteral("cmdRole") + r.key);
        choose->setFixedWidth(32);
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
    showFolder();
    cmdRestore->setEnabled(hasPreviousPointer(desktop_));
    connect(cmdClose, &QPushButton::clicked, this, &QDialog::close);
    connect(&animation_, &QTimer::timeout, this, &PointerThemeWindow::showPreviews);
    clock_.start();
}

void PointerThemeWindow::showFolder() {
    const std::string name = txtName->text().trimmed().toStdString();
    lblFolder->setText(isPointerThemeName(name)
                           ? tr("Folder: %1").arg(toQString(pointerThemeFolderName(name)))
                           : QString());
}

PointerThemeWindow::RoleRow* PointerThemeWindow::row(const QString& key) {
    for (RoleRow& r : rows_)
        if (r.key.compare(key, Qt::CaseInsensitive) == 0) return &r;
    return nullptr;
}

const PointerThemeWindow::RoleRow* PointerThemeWindow::row(const QString& key) const {
    return const_cast<PointerThemeWindow*>(this)->row(key);
}

QString PointerThemeWindow::fileFor(const QString& role) const {
    const RoleRow* r = row(role);
    return r ? r->file : QString();
}

bool PointerThemeWindow::setFile(const QString& role, const QString& path) {
    RoleRow* r = row(role);
    if (!r) return false;
    const Result<Bytes> bytes = readWholeFile(path.toStdString());
    if (!bytes) return false;
    const Result<std::vector<XcursorImage>> images = xcursorImagesOf(*bytes, {PreviewSide});
    if (!images) return false;
    r->file = path;
    r->frames.clear();
    r->frameDrawn = -2; // drawn again, whatever frame shows
    for (const XcursorImage& i : *images)
        r->frames << PointerFrame{toQImage(i.image), i.hotspot, int(i.delayMs)};
    r->path->setText(QFileInfo(path).fileName());
    r->path->setToolTip(path);
    showPreviews();
    return true;
}

int PointerThemeWindow::frameShown(const RoleRow& r) const {
    qint64 total = 0;
    for (const PointerFrame& f : r.frames)
        total += f.durationMs;
    if (r.frames.size() < 2 || total <= 0) return 0;
    qint64 at = clock_.elapsed() % total;
    for (int i = 0; i < r.frames.size(); ++i) {
        if (at < r.frames[i].durationMs) return i;
        at -= r.frames[i].durationMs;
    }
    return 0;
}

QImage PointerThemeWindow::previewOf(const QString& role) const {
    const RoleRow* r = row(role);
    if (!r || r->frames.isEmpty()) return {};
    return r->frames[frameShown(*r)].picture;
}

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
    if (!animated) animation_.stop();
}

void PointerThemeWindow::chooseFile(const QString& role) {
    fileDialog_.fileName.clear();
    fileDialog_.filter = cursorFilter();
    if (!dialogs_.showOpen(fileDialog_)) return;
    fileDialog_.initDir = folderOf(fileDialog_.fileName);
    if (!setFile(role, fileDialog_.fileName))
        dialogs_.message(
            tr("%1 is no cursor Tessary can read.").arg(QFileInfo(fileDialog_.fileName).fileName()),
            title(), Buttons::OK, MsgIcon::Exclamation);
}

void PointerThemeWindow::fillFromInf() {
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
    bool skipped = false;
    for (const InfRole& role : *report) {
        QString line = toQString(describeInfRole(role));
        skipped = skipped || role.state == InfRole::State::Missing ||
                  role.state == InfRole::State::Damaged;
        if (role.state == InfRole::State::Taken) {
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
    if (txtName->text() == QLatin1String("Tessary"))
        txtName->setText(QFileInfo(QFileInfo(dialog.fileName).absolutePath()).fileName());
    dialogs_.message(tr("What %1 gives each role:\n\n%2")
                         .arg(QFileInfo(dialog.fileName).fileName(), lines.join('\n')),
                     title(), Buttons::OK, skipped ? MsgIcon::Exclamation : MsgIcon::Information);
}

bool PointerThemeWindow::install() {
    return installTheme(true) == Installed::Written;
}

PointerThemeWindow::Installed PointerThemeWindow::installTheme(bool announce) {
    PointerThemeRequest request{
        txtName->text().trimmed().toStdString(), defaultXcursorSizes(), {}, false};
    for (const RoleRow& r : rows_)
        if (!r.file.isEmpty()) request.files[r.key.toStdString()] = r.file.toStdString();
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
    const QString dir = toQString(pointerThemeFolderName(request.name));
    if (entryExists(*target)) {
        if (dialogs_.message(QStringLiteral("A pointer theme in the folder %1 is installed "
                                            "already. Replace it?")
                                 .arg(dir),
                             title(), Buttons::YesNo, MsgIcon::Question) != Answer::Yes)
            return Installed::Kept;
        request.replace = true;
    }
    const Result<InstalledTheme> installed = installPointerTheme(desktop_, request);
    if (!installed) {
        dialogs_.message(toQString(installed.error().message()), title(), Buttons::OK,
                         MsgIcon::Critical);
        return Installed::Not;
    }
    if (announce) {
        QStringList lines{QStringLiteral("The pointer theme %1 is installed in %2 (the folder "
                                         "desktops know it by is %3).")
                              .arg(toQString(request.name), toQString(installed->path), dir)};
        lines << toQStringList(installed->notes);
        const auto found = checkPointerTheme(installed->path, pointerThemeFolders(desktop_));
        QStringList findings;
        if (found) {
            findings = toQStringList(found->problems);
            for (const std::string& note : found->notes)
                findings << tr("Note: ") + toQString(note);
        }
        lines << (found ? findingsText(findings) : toQString(found.error().message()));
        dialogs_.message(lines.join('\n'), title(), Buttons::OK, MsgIcon::Information);
    }
    return Installed::Written;
}

void PointerThemeWindow::useAsMyPointer() {
    // What is shown is what is used: the theme is installed as it stands first (or, when
    // the user keeps the installed one of that name, that one is used).
    if (installTheme(false) == Installed::Not) return;
    const Result<std::string> done = applyPointerTheme(
        desktop_, pointerThemeFolderName(txtName->text().trimmed().toStdString()));
    cmdRestore->setEnabled(hasPreviousPointer(desktop_));
    if (!done) {
        dialogs_.message(toQString(done.error().message()), title(), Buttons::OK,
                         MsgIcon::Critical);
        return;
    }
    dialogs_.message(toQString(*done), title(), Buttons::OK, MsgIcon::Information);
}

void PointerThemeWindow::restorePrevious() {
    const Result<std::string> done = restorePreviousPointer(desktop_);
    cmdRestore->setEnabled(hasPreviousPointer(desktop_));
    if (!done) {
        dialogs_.message(toQString(done.error().message()), title(), Buttons::OK,
                         MsgIcon::Critical);
        return;
    }
    dialogs_.message(toQString(*done), title(), Buttons::OK, MsgIcon::Information);
}

} // namespace tessary
