/*
 * Gathers the window's choices into an IconSetRequest and has workers make pictures from it, for
 * the preview and for the export. Changes of sizes, target, PNG storage or drawn pictures go
 * through refresh, which brings the dependent controls into line and ends in schedulePreview. A
 * generation number ties the preview's steps together: schedulePreview raises it, startPreview
 * hands it to a worker, and showPreview displays only a result that still carries the newest.
 * exportSet takes its own snapshot of source and request, waits in a local event loop while a
 * worker makes the bytes, and writes the files back on the window's thread.
 */
#include "windows/IconSetWindow.h"

#include "formats/AlphaIconFormat.h"
#include "formats/FileIO.h"
#include "formats/PictureLoader.h"
#include "platform/PixelsQImage.h"
#include "platform/QtConversions.h"
#include "platform/qt/BusyPointer.h"
#include "windows/IconSetPreview.h"

#include <QCheckBox>
#include <QComboBox>
#include <QEventLoop>
#include <QFileInfo>
#include <QFormLayout>
#include <QFutureWatcher>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QProgressDialog>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QSpinBox>
#include <QVBoxLayout>
#include <QtConcurrent/QtConcurrentRun>
#include <algorithm>

namespace tessary {

namespace {

QString title() {
    return IconSetWindow::tr("Export Icon Set");
}
// How long typing pauses before the preview is made.
constexpr int PreviewDelayMs = 150;
// The preview's area: large enough for 256 over three backgrounds, small enough for a
// 1024 x 768 screen.
constexpr QSize PreviewArea(640, 300);

// The sizes as the window keeps them, and as the set's workflow takes them.
QList<SetSize> toQList(const std::vector<SetSize>& sizes) {
    return QList<SetSize>(sizes.begin(), sizes.end());
}
std::vector<SetSize> toVector(const QList<SetSize>& sizes) {
    return std::vector<SetSize>(sizes.begin(), sizes.end());
}

// The preset's list entry: its name and what it holds, as the user reads it.
QString presetItem(const IconSetPreset& preset) {
    // sizesFromText finds a chosen preset by comparing the box's text with this very string, so
    // the list and the lookup must both go on using this function.
    return toQString(preset.name) + QStringLiteral(": ") + toQString(describeSizes(preset.sizes));
}

// A preset's list entry as chosen, or what the user typed.
Result<QList<SetSize>> sizesFromText(const QString& text) {
    // Presets are tried first and must match the whole entry; an entry the user has altered is
    // parsed as typed text instead.
    for (const IconSetPreset& preset : iconSetPresets())
        if (text == presetItem(preset)) return toQList(preset.sizes);
    const Result<std::vector<SetSize>> typed = iconSetSizes(text.toStdString());
    if (!typed) return typed.error();
    return toQList(*typed);
}

// Each side once, in order of first appearance: 16 at 32 bits, 16 at 8 bits and 32 at 32 bits give
// 16, 32. A drawn picture belongs to a side and not to a depth, which is why callers want the
// depths folded together.
template <class Sizes> QList<int> sidesOf(const Sizes& sizes) {
    QList<int> sides;
    for (const SetSize& s : sizes)
        if (!sides.contains(s.side)) sides << s.side;
    return sides;
}

// Foretells for the label how an entry will be stored. Hicolor icons are PNG files whatever the
// PNG choice says; in an .ico or .cur an entry below 32 bits is never a PNG, even under Always,
// and otherwise the side decides from AlphaIconPngSide up.
bool storedAsPng(const SetSize& s, PngEntries png, bool hicolor) {
    if (hicolor) return true;
    if (s.bits != 32 || png == PngEntries::Never) return false;
    return png == PngEntries::Always || s.side >= AlphaIconPngSide;
}

// The one argument fills both %1 marks. A hand-drawn side of 16 at 8 bits reads "16 x 16, 8 bits,
// drawn"; 32 bits is the usual case and goes unmentioned.
QString itemLabel(const SetSize& s, bool png, bool drawn) {
    QString label = QStringLiteral("%1 x %1").arg(s.side);
    if (s.bits != 32) label += IconSetWindow::tr(", %1 bits").arg(s.bits);
    if (png) label += QStringLiteral(", PNG");
    if (drawn) label += IconSetWindow::tr(", drawn");
    return label;
}

} // namespace

// What a preview worker hands back to the window's thread: the pictures, the generation they were
// asked for under, and the brought-down source with the two values that say when it may be used
// again.
struct IconSetWindow::PreviewResult {
    int generation = 0;
    QList<PreviewItem> items;
    std::shared_ptr<const Pixels> workingFrom, working;
    int workingSide = 0;
};

// currentImage is called before the constructor returns, because useCurrentImage reaches it
// through refresh, so it must already work by then. The widgets have to exist before that call
// too.
IconSetWindow::IconSetWindow(Dialogs& dialogs, std::function<QImage()> currentImage,
                             QWidget* parent)
    : QDialog(parent), dialogs_(dialogs), currentImage_(std::move(currentImage)) {
    setObjectName(QStringLiteral("frmExportSet"));
    setWindowTitle(title());
    // Qt deletes the window once it closes, so it must be created with new, and its owner must not
    // hold on to a plain pointer past the close.
    setAttribute(Qt::WA_DeleteOnClose);
    pictureDialog_.filter =
        tr("Pictures (*.png;*.jpg;*.jpeg;*.gif;*.bmp;*.ico;*.cur;*.wmf)|*.png;*.jpg;*.jpeg;*.gif;"
           "*.bmp;*.ico;*.cur;*.wmf|All Files (*)|*");
    pictureDialog_.fileMustExist = true;
    drawnDialog_.filter = tr(
        "Pictures (*.png;*.bmp;*.ico;*.cur;*.gif)|*.png;*.bmp;*.ico;*.cur;*.gif|All Files (*)|*");
    drawnDialog_.fileMustExist = true;
    saveDialog_.promptOverwrite = true;
    previewDelay_.setSingleShot(true);
    previewDelay_.setInterval(PreviewDelayMs);
    connect(&previewDelay_, &QTimer::timeout, this, &IconSetWindow::startPreview);
    buildWidgets();
    useCurrentImage();
}

// QDialog closes on Escape, which would throw away the choices of someone who only meant to leave
// a field. Accepting the event here ends it, so neither the base class nor a parent sees it.
// Escape with a modifier, and other keys, take the normal path.
void IconSetWindow::keyPressEvent(QKeyEvent* event) {
    const QWidget* field = focusWidget();
    const bool typing = qobject_cast<const QAbstractSpinBox*>(field) ||
                        qobject_cast<const QLineEdit*>(field) ||
                        (qobject_cast<const QComboBox*>(field) &&
                         static_cast<const QComboBox*>(field)->isEditable());
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier && typing) {
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

// Generations start at 0 and only rise, so -1 matches none of them. The counter is shared with the
// workers and outlives the window, which lets one still running read it after the window is gone.
IconSetWindow::~IconSetWindow() {
    // Work still running finds itself stale and stops; its result goes nowhere.
    latest_->store(-1);
}

// Connections come last on purpose: filling cboSizes already changes its text, and a refresh at
// that moment would use widgets that are still null.
void IconSetWindow::buildWidgets() {
    optCurrent = new QRadioButton(tr("The current image"), this);
    optCurrent->setObjectName(QStringLiteral("optCurrent"));
    optCurrent->setChecked(true);
    optFile = new QRadioButton(tr("A picture file"), this);
    optFile->setObjectName(QStringLiteral("optFile"));
    lblFile = new QLabel(this);
    lblFile->setObjectName(QStringLiteral("lblFile"));
    // A long name is cut short rather than widening the window.
    lblFile->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    cmdChooseFile = new QPushButton(QStringLiteral("..."), this);
    cmdChooseFile->setObjectName(QStringLiteral("cmdChooseFile"));
    auto* fileRow = new QHBoxLayout;
    fileRow->addWidget(optFile);
    fileRow->addWidget(lblFile, 1);
    fileRow->addWidget(cmdChooseFile);

    cboSizes = new QComboBox(this);
    cboSizes->setObjectName(QStringLiteral("cboSizes"));
    cboSizes->setEditable(true);
    for (const IconSetPreset& preset : iconSetPresets())
        cboSizes->addItem(presetItem(preset));
    cboSizes->setToolTip(tr("A preset, or sizes from 1 to 256 separated by commas"));
    lblSizes = new QLabel(this);
    lblSizes->setObjectName(QStringLiteral("lblSizes"));
    lblSizes->setWordWrap(true);
    chkPixelArt = new QCheckBox(tr("Pixel art (nearest neighbour: crisp pixels)"), this);
    chkPixelArt->setObjectName(QStringLiteral("chkPixelArt"));
    cboTarget = new QComboBox(this);
    cboTarget->setObjectName(QStringLiteral("cboTarget"));
    // The order must follow the Target enum, since target() casts the index straight to it: 0 is
    // Icon, 1 Cursor, 2 Hicolor.
    cboTarget->addItems({tr("Windows icon (.ico)"), tr("Cursor (.cur)"),
                         tr("Linux application icons (hicolor folder)")});
    cboPng = new QComboBox(this);
    cboPng->setObjectName(QStringLiteral("cboPng"));
    // pngEntries() casts the index to PngEntries, so moving an entry here without moving the
    // enum's value changes what is written.
    cboPng->addItems({tr("PNG for 256 only"),
                      tr("Never: every entry a bitmap (GTK reads them all)"),
                      tr("Always: every 32-bit entry (smallest file)")});
    spnHotX = new QSpinBox(this);
    spnHotX->setObjectName(QStringLiteral("spnHotX"));
    spnHotY = new QSpinBox(this);
    spnHotY->setObjectName(QStringLiteral("spnHotY"));
    auto* hotspotRow = new QHBoxLayout;
    hotspotRow->addWidget(new QLabel(tr("Hotspot X"), this));
    hotspotRow->addWidget(spnHotX);
    hotspotRow->addWidget(new QLabel(QStringLiteral("Y"), this));
    hotspotRow->addWidget(spnHotY);
    hotspotRow->addStretch();

    cboDrawnSize = new QComboBox(this);
    cboDrawnSize->setObjectName(QStringLiteral("cboDrawnSize"));
    cmdDrawnFile = new QPushButton(tr("Use a picture..."), this);
    cmdDrawnFile->setObjectName(QStringLiteral("cmdDrawnFile"));
    cmdDrawnClear = new QPushButton(tr("Make it"), this);
    cmdDrawnClear->setObjectName(QStringLiteral("cmdDrawnClear"));
    lblDrawn = new QLabel(this);
    lblDrawn->setObjectName(QStringLiteral("lblDrawn"));
    lblDrawn->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    auto* drawnRow = new QHBoxLayout;
    drawnRow->addWidget(cboDrawnSize);
    drawnRow->addWidget(cmdDrawnFile);
    drawnRow->addWidget(cmdDrawnClear);
    drawnRow->addWidget(lblDrawn, 1);

    lblPreviewState = new QLabel(this);
    lblPreviewState->setObjectName(QStringLiteral("lblPreviewState"));
    picPreview = new IconSetPreview(this);
    picPreview->setFixedSize(PreviewArea);
    cmdExport = new QPushButton(tr("Export..."), this);
    cmdExport->setObjectName(QStringLiteral("cmdExport"));
    cmdExport->setDefault(true);
    cmdClose = new QPushButton(tr("Close"), this);
    cmdClose->setObjectName(QStringLiteral("cmdClose"));
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(lblPreviewState, 1);
    buttons->addWidget(cmdExport);
    buttons->addWidget(cmdClose);

    auto* form = new QFormLayout;
    form->addRow(tr("Source"), optCurrent);
    form->addRow(QString(), fileRow);
    form->addRow(tr("Sizes"), cboSizes);
    form->addRow(QString(), lblSizes);
    form->addRow(tr("Drawn by hand"), drawnRow);
    form->addRow(QString(), chkPixelArt);
    form->addRow(tr("Target"), cboTarget);
    form->addRow(tr("PNG entries"), cboPng);
    form->addRow(QString(), hotspotRow);
    auto* all = new QVBoxLayout(this);
    all->addLayout(form);
    all->addWidget(picPreview, 0, Qt::AlignHCenter);
    all->addLayout(buttons);
    // The window takes its size from its contents and the user can't drag it, so each widget's
    // size hint counts. That is why the labels holding file names ignore theirs.
    all->setSizeConstraint(QLayout::SetFixedSize);

    connect(optCurrent, &QRadioButton::toggled, this, [this](bool on) {
        if (on) useCurrentImage();
    });
    connect(cmdChooseFile, &QPushButton::clicked, this, [this] {
        pictureDialog_.fileName.clear();
        if (!dialogs_.showOpen(pictureDialog_)) return;
        // Remembered even when the picture turns out to be unreadable, so the next try opens in
        // the same folder.
        pictureDialog_.initDir = folderOf(pictureDialog_.fileName);
        if (!setPictureFile(pictureDialog_.fileName))
            dialogs_.message(tr("%1 is no picture Tessary can read.")
                                 .arg(QFileInfo(pictureDialog_.fileName).fileName()),
                             title(), Buttons::OK, MsgIcon::Exclamation);
    });
    connect(cmdDrawnFile, &QPushButton::clicked, this, [this] {
        // With no sizes the box is empty, its data converts to 0, and there is no side to choose a
        // picture for.
        const int side = cboDrawnSize->currentData().toInt();
        if (side <= 0) return;
        drawnDialog_.fileName.clear();
        if (!dialogs_.showOpen(drawnDialog_)) return;
        drawnDialog_.initDir = folderOf(drawnDialog_.fileName);
        setDrawnSize(side, drawnDialog_.fileName);
    });
    connect(cmdDrawnClear, &QPushButton::clicked, this, [this] {
        const int side = cboDrawnSize->currentData().toInt();
        // The picture and its name are kept under the same side in two maps and must come and go
        // together, or lblDrawn would name a picture that is not used. Removing a side that has
        // none changes nothing.
        drawn_.remove(side);
        drawnNames_.remove(side);
        refresh();
    });
    connect(cboSizes, &QComboBox::currentTextChanged, this, &IconSetWindow::refresh);
    connect(chkPixelArt, &QCheckBox::toggled, this, &IconSetWindow::refresh);
    connect(cboTarget, &QComboBox::currentIndexChanged, this, &IconSetWindow::refresh);
    connect(cboPng, &QComboBox::currentIndexChanged, this, &IconSetWindow::refresh);
    // The hotspot alters no other control, so a new preview is enough and refresh is not needed.
    connect(spnHotX, &QSpinBox::valueChanged, this, &IconSetWindow::schedulePreview);
    connect(spnHotY, &QSpinBox::valueChanged, this, &IconSetWindow::schedulePreview);
    connect(cmdExport, &QPushButton::clicked, this, &IconSetWindow::exportSet);
    connect(cmdClose, &QPushButton::clicked, this, &QDialog::close);
}

void IconSetWindow::showEvent(QShowEvent* event) {
    // Whatever the fonts and texts, the window stays on its screen.
    if (const QScreen* on = screen()) setMaximumSize(on->availableGeometry().size());
    QDialog::showEvent(event);
}

QSize IconSetWindow::sourceSize() const {
    const auto source = sourcePixels();
    return source ? QSize(source->size()) : QSize();
}

// A chosen file gives the same pointer on each call, null until one has been read. The current
// image is fetched and converted anew on each call, so its pointer differs every time;
// startPreview's reuse of the brought-down source rests on this difference.
std::shared_ptr<const Pixels> IconSetWindow::sourcePixels() const {
    if (optFile->isChecked()) return file_;
    return std::make_shared<const Pixels>(toPixels(currentImage_()).withAlpha());
}

// Returns only when the file is read, though events go on running in between. On failure the
// earlier source, its label and the radio buttons stay as they were, and telling the user is left
// to the caller.
bool IconSetWindow::setPictureFile(const QString& path) {
    // Read away from the window's thread: a large photo takes a second or more, and the
    // window keeps answering (and painting) meanwhile, with its controls held still.
    QFutureWatcher<Result<Pixels>> watcher;
    QEventLoop waiting;
    // Connected before the work starts, so its end can't be missed.
    connect(&watcher, &QFutureWatcherBase::finished, &waiting, &QEventLoop::quit);
    {
        const BusyPointer busy;
        setEnabled(false);
        watcher.setFuture(
            QtConcurrent::run([file = path.toStdString()] { return LoadPicture(file); }));
        // Work that is already done skips the wait. If it ends just after this check, the signal
        // arrives as an event inside the loop and still quits it. Timers run during the wait, so a
        // pending preview may start.
        if (!watcher.isFinished()) waiting.exec(QEventLoop::ExcludeUserInputEvents);
        setEnabled(true);
    }
    Result<Pixels> picture = watcher.result();
    if (!picture) return false;
    file_ = std::make_shared<const Pixels>(picture->withAlpha());
    lblFile->setText(QFileInfo(path).fileName());
    lblFile->setToolTip(path);
    const QSignalBlocker quiet(optFile);
    optFile->setChecked(true);
    // If this flips the box, its signal runs refresh at once, so file_ and optFile must be set by
    // now. The call below covers the case where the box keeps its state.
    chkPixelArt->setChecked(looksLikePixelArt(file_->size()));
    refresh();
    return true;
}

// Called from code while a file is chosen, the first line emits toggled and enters this method
// once more; the inner call finds the button already checked, so it goes no deeper.
void IconSetWindow::useCurrentImage() {
    optCurrent->setChecked(true);
    const QSignalBlocker quiet(chkPixelArt);
    chkPixelArt->setChecked(true); // the editor's 32 x 32 cells are pixel art
    refresh();
}

void IconSetWindow::currentImageChanged() {
    // Skipping refresh leaves sizes and hotspot ranges alone, which holds as long as the editor's
    // image keeps its size.
    if (optCurrent->isChecked()) schedulePreview();
}

IconSetWindow::Target IconSetWindow::target() const {
    return Target(cboTarget->currentIndex());
}

PngEntries IconSetWindow::pngEntries() const {
    return PngEntries(cboPng->currentIndex());
}

// For hicolor the sizes follow from the source picture and the text box is ignored. Text that
// can't be parsed gives an empty list, which callers take as nothing to make.
QList<SetSize> IconSetWindow::sizes() const {
    if (target() == Target::Hicolor) return toQList(asSetSizes(hicolorSizes(sourceSize())));
    const auto parsed = sizesFromText(cboSizes->currentText());
    return parsed ? parsed.value() : QList<SetSize>();
}

QString IconSetWindow::sizesProblem() const {
    if (target() == Target::Hicolor) return {};
    const auto parsed = sizesFromText(cboSizes->currentText());
    return parsed ? QString() : toQString(parsed.error().description);
}

// A copy of the choices as they are now, so a worker can use it while the user goes on changing
// them. The hotspot is in the source picture's own pixels and is scaled per size later.
IconSetRequest IconSetWindow::request() const {
    IconSetRequest r{
        toVector(sizes()), chkPixelArt->isChecked(), Point(spnHotX->value(), spnHotY->value()), {}};
    if (target() != Target::Cursor) r.hotspot = {};
    // Only sides in the present set are passed on. A picture drawn for 48 stays in drawn_ while
    // the sizes read 16, 32 and is used again once 48 returns.
    for (int side : sidesOf(r.sizes))
        if (drawn_.contains(side)) r.drawn.emplace(side, drawn_.value(side));
    return r;
}

// A failed read and a picture of the wrong size end in the same message, and either leaves an
// earlier picture for this side in place. Success replaces it.
bool IconSetWindow::setDrawnSize(int side, const QString& path) {
    const Result<Bytes> bytes = readPictureFile(path.toStdString());
    const Result<Pixels> picture = bytes ? drawnSize(bytes.value(), side) : bytes.error();
    if (!picture) {
        // Giving both texts to one arg call fills the marks in a single pass, so a percent sign in
        // the file name is not taken for a mark.
        dialogs_.message(QStringLiteral("%1: %2").arg(QFileInfo(path).fileName(),
                                                      toQString(picture.error().message())),
                         title(), Buttons::OK, MsgIcon::Exclamation);
        return false;
    }
    drawn_.insert(side, picture.value());
    drawnNames_.insert(side, QFileInfo(path).fileName());
    refresh();
    return true;
}

void IconSetWindow::refreshDrawn() {
    const QList<int> sides = sidesOf(sizes());
    const int chosen = cboDrawnSize->currentData().toInt();
    {
        const QSignalBlocker quiet(cboDrawnSize);
        cboDrawnSize->clear();
        for (int side : sides)
            cboDrawnSize->addItem(QStringLiteral("%1 x %1").arg(side), side);
        // Keeps the user's side through the rebuild. With 16, 32, 48 and 48 chosen the index is 2;
        // if 48 has left the set, indexOf gives -1 and the first side is selected.
        cboDrawnSize->setCurrentIndex(std::max(0, int(sides.indexOf(chosen))));
    }
    QStringList used;
    for (int side : sides)
        if (drawnNames_.contains(side))
            used << QStringLiteral("%1: %2").arg(side).arg(drawnNames_.value(side));
    lblDrawn->setText(used.isEmpty() ? tr("none: every size is made")
                                     : used.join(QStringLiteral(", ")));
    cmdDrawnFile->setEnabled(!sides.isEmpty());
}

// Can be called at any time and as often as wanted: it works everything out from the controls and
// the source. It always ends by asking for a preview, even with unusable sizes, because
// startPreview then empties the old one.
void IconSetWindow::refresh() {
    const QSize picture = sourceSize();
    const bool cursor = target() == Target::Cursor, hicolor = target() == Target::Hicolor;
    spnHotX->setEnabled(cursor);
    spnHotY->setEnabled(cursor);
    {
        // Narrowing a range can pull the value in and signal a change; the preview asked for at
        // the end covers that. Going from a 256-wide picture to a 32-wide one turns X 200 into 31.
        // A missing source has width -1, hence the lower bound of 0.
        const QSignalBlocker quietX(spnHotX), quietY(spnHotY);
        spnHotX->setRange(0, std::max(0, picture.width() - 1));
        spnHotY->setRange(0, std::max(0, picture.height() - 1));
    }
    cboSizes->setEnabled(!hicolor);
    cboPng->setEnabled(!hicolor);
    const QList<SetSize> chosen = sizes();
    const QString problem = sizesProblem();
    QString note = problem.isEmpty() ? toQString(describeSizes(toVector(chosen))) : problem;
    if (hicolor) note = tr("hicolor: ") + note + tr(", as PNG files");
    // One size below 32 bits is enough for the colour note, which is added once however many there
    // are.
    for (const SetSize& s : chosen)
        if (s.bits != 32) {
            note += QStringLiteral(". ") + QLatin1String(ClassicColourNote);
            break;
        }
    lblSizes->setText(note);
    lblSizes->setStyleSheet(problem.isEmpty() ? QString() : QStringLiteral("color: #b00000"));
    refreshDrawn();
    cmdExport->setEnabled(!picture.isEmpty() && !chosen.isEmpty());
    schedulePreview();
}

// ---- the preview ----

void IconSetWindow::schedulePreview() {
    // Whatever runs now is stale from here on.
    latest_->store(++generation_);
    // Starting a running timer begins its delay again: changes at 0, 100 and 200 ms lead to one
    // preview, at 350 ms.
    previewDelay_.start();
}

// True from the start, as the two numbers begin at -1 and 0, and again from each schedulePreview
// until showPreview accepts a result for the newest generation.
bool IconSetWindow::previewPending() const {
    return shownGeneration_ != generation_;
}

QList<QImage> IconSetWindow::images() const {
    return shown_;
}

// Runs on the window's thread and reads every control here, so that the worker needs none of them.
void IconSetWindow::startPreview() {
    lblPreviewState->setText(tr("Making the preview..."));
    const auto source = sourcePixels();
    const IconSetRequest wanted = request();
    if (!source || source->isNull() || wanted.sizes.empty()) {
        // Shown directly, without a worker: the area is emptied and previewPending still comes to
        // false, so nobody waits for a picture that can't be made.
        showPreview(PreviewResult{generation_, {}, {}, {}, 0});
        return;
    }
    // Every size is made from the source brought down once, to the largest side (at least
    // 256, so that typing smaller sizes brings nothing down again); pixel art needs none.
    int largest = 0;
    for (const SetSize& s : wanted.sizes)
        largest = std::max(largest, s.side);
    // Sizes 16, 32, 48 give MaxIconSetSide rather than 48, so adding or dropping small sizes keeps
    // this number and with it the kept copy. Only a larger side raises it.
    const int workingSide = std::max(largest, MaxIconSetSide);
    std::shared_ptr<const Pixels> working;
    // Compares pointers, not pixels. workingFrom_ keeps the old source alive, so a new picture
    // can't turn up at the same address and pass for it.
    if (workingFrom_ == source && workingSide_ == workingSide) working = working_;
    const bool hicolor = target() == Target::Hicolor, cursor = target() == Target::Cursor;
    const PngEntries png = pngEntries();
    const int generation = generation_;
    const auto latest = latest_;

    // Captures by value and uses no member of the window, which may be gone before the work ends.
    // It is mutable because it fills in its own copy of working.
    auto make = [=]() mutable {
        PreviewResult result{generation, {}, source, working, workingSide};
        auto stale = [&] { return latest->load() != generation; };
        if (!wanted.pixelArt && !working && !stale())
            result.working = working =
                std::make_shared<const Pixels>(broughtDown(*source, workingSide));
        const Pixels& from = wanted.pixelArt ? *source : *working;
        const auto entries = iconSetEntries(from, wanted, [&](int, int) { return !stale(); });
        // Stopped early: no items, but a source already brought down still travels back for
        // showPreview to keep.
        if (!entries) return result;
        // Entries and sizes are matched by position, so the request's order must be the order of
        // the entries.
        for (std::size_t i = 0; i < entries->size(); ++i) {
            const SetSize& s = wanted.sizes[i];
            PreviewItem item{
                toQImage(entryAsWritten((*entries)[i])),
                itemLabel(s, storedAsPng(s, png, hicolor), wanted.drawn.contains(s.side)),
                std::nullopt};
            // Scaled from the source's size and not the working side, since the spin boxes count
            // the source's pixels.
            if (cursor) item.hotspot = hotspotAtSize(wanted.hotspot, source->size(), s.side);
            result.items << item;
        }
        return result;
    };
    // Replacing the watcher drops the earlier one's connection, so its result no longer arrives;
    // its work is not waited for and ends by itself once it sees a newer generation.
    previewWatcher_ = std::make_unique<QFutureWatcher<PreviewResult>>();
    connect(previewWatcher_.get(), &QFutureWatcherBase::finished, this,
            [this] { showPreview(previewWatcher_->result()); });
    previewWatcher_->setFuture(QtConcurrent::run(make));
}

void IconSetWindow::showPreview(PreviewResult result) {
    // The source brought down is kept for the next preview, stale or not.
    if (result.working) {
        // The three belong together: the copy may be reused only for this source and this side.
        workingFrom_ = result.workingFrom;
        working_ = result.working;
        workingSide_ = result.workingSide;
    }
    if (result.generation != generation_) return;
    shownGeneration_ = result.generation;
    // Filled before the sort below, so images() keeps the order written. Sizes 32, 16, 48 come
    // back that way there, while the canvas shows 16, 32, 48.
    shown_.clear();
    for (const PreviewItem& item : result.items)
        shown_ << item.image;
    // Smallest first: the sizes most worth a look come into view before a 256 fills it.
    std::stable_sort(result.items.begin(), result.items.end(),
                     [](const PreviewItem& a, const PreviewItem& b) {
                         // Equal widths compare as equal and the sort is stable, so 16 at 32 bits
                         // and 16 at 8 bits stay in the order asked for.
                         return a.image.width() < b.image.width();
                     });
    picPreview->setItems(std::move(result.items));
    lblPreviewState->clear();
    // Emitted last, so a listener already finds previewPending() false and the new pictures in
    // images().
    emit previewShown();
}

// ---- the export ----

namespace {

struct Made {
    bool cancelled = false;
    std::vector<PreparedFile> files;
};

} // namespace

bool IconSetWindow::exportSet() {
    // The source as it is now: the editor's image with every stroke made so far.
    const auto picture = sourcePixels();
    // Taken before the save dialog opens, together with the source, so the export holds what was
    // chosen when it was asked for.
    const IconSetRequest wanted = request();
    if (!picture || picture->isNull() || wanted.sizes.empty()) {
        const QString problem = sizesProblem();
        dialogs_.message(problem.isEmpty() ? tr("Choose a picture and the sizes first.") : problem,
                         title(), Buttons::OK, MsgIcon::Exclamation);
        return false;
    }
    const Target kind = target();
    saveDialog_.filter = kind == Target::Icon     ? tr("Icon Files (*.ico)|*.ico")
                         : kind == Target::Cursor ? tr("Cursor Files (*.cur)|*.cur")
                                                  : tr("Application icon name|*");
    // A hicolor export asks for an icon's name and not for a file, hence the suggested name and no
    // question about overwriting.
    saveDialog_.fileName = kind == Target::Hicolor ? QStringLiteral("myapp") : QString();
    saveDialog_.promptOverwrite = kind != Target::Hicolor;
    if (!dialogs_.showSave(saveDialog_)) return false;
    QString path = saveDialog_.fileName;
    saveDialog_.initDir = folderOf(path);
    const QString suffix = kind == Target::Icon ? "ico" : "cur";
    // "app" becomes "app.ico" and "app.png" becomes "app.png.ico", while "app.ICO" stays as it is.
    // A hicolor name takes no suffix.
    if (kind != Target::Hicolor && QFileInfo(path).suffix().toLower() != suffix)
        path += '.' + suffix;
    const QString folder = QFileInfo(path).absolutePath();
    const QString name = toQString(hicolorIconName(QFileInfo(path).fileName().toStdString()));
    const PngEntries png = pngEntries();
    const std::string filePath = path.toStdString(), folderPath = folder.toStdString(),
                      iconName = name.toStdString();

    // The sizes are made, and the files' bytes, away from the window; the files are
    // written here once all of it is done and nobody cancelled.
    auto cancel = std::make_shared<std::atomic<bool>>(false);
    auto done = std::make_shared<std::atomic<int>>(0);
    // Copied here so that the worker calls its own copy and does not read the window's member from
    // another thread.
    const auto hook = progress;
    auto work = [=] {
        Made made;
        // Runs on the worker's thread, so it only leaves the count in an atomic for the window to
        // pick up. The hook and the Cancel button both end in the same flag, and returning false
        // stops the making.
        const auto entries = iconSetEntries(*picture, wanted, [&](int d, int total) {
            done->store(d);
            if (hook && !hook(d, total)) cancel->store(true);
            return !cancel->load();
        });
        if (!entries) return Made{true, {}};
        if (kind == Target::Hicolor)
            made.files = hicolorFiles(folderPath, iconName, *entries);
        else
            made.files.push_back(PreparedFile{
                filePath, writeAlphaIcon(*entries, kind == Target::Cursor ? 2 : 1, png)});
        return made;
    };
    QFutureWatcher<Made> watcher;
    QEventLoop waiting;
    connect(&watcher, &QFutureWatcherBase::finished, &waiting, &QEventLoop::quit);
    std::unique_ptr<QProgressDialog> shown;
    QTimer poll;
    if (!hook) {
        // The bar's range counts distinct sides, so 16 at two depths is one step.
        const int total = int(sidesOf(wanted.sizes).size());
        shown = std::make_unique<QProgressDialog>(tr("Making the sizes..."), tr("Cancel"), 0, total,
                                                  this);
        shown->setWindowModality(Qt::WindowModal);
        shown->setMinimumDuration(300);
        shown->setValue(0);
        connect(shown.get(), &QProgressDialog::canceled, this, [cancel] { cancel->store(true); });
        // Widgets may only be touched on the window's thread, so the bar is moved from a timer
        // here and not by the worker.
        connect(&poll, &QTimer::timeout, this, [&] { shown->setValue(done->load()); });
        poll.start(50);
    }
    watcher.setFuture(QtConcurrent::run(work));
    // User input is let through, unlike the wait in setPictureFile, because a click on Cancel has
    // to arrive.
    if (!watcher.isFinished()) waiting.exec();
    // Stopped before the dialog goes, since the timer's handler uses it. With a hook set the timer
    // never ran and this does nothing.
    poll.stop();
    shown.reset();
    const Made made = watcher.result();
    // The second test catches a Cancel that came after the last size was made: the bytes are
    // complete, but nothing is written.
    if (made.cancelled || cancel->load()) return false;

    if (Status written = writePreparedFiles(folderPath, made.files); !written) {
        dialogs_.message(toQString(written.error().message()), title(), Buttons::OK,
                         MsgIcon::Critical);
        return false;
    }
    const QString note = kind == Target::Hicolor
                             ? tr("The icons are written to %1/hicolor as %2.png. %3")
                                   .arg(folder, name, toQString(hicolorInstallNote(iconName)))
                             : tr("The icon set is written to %1.").arg(path);
    dialogs_.message(note, title(), Buttons::OK, MsgIcon::Information);
    return true;
}

} // namespace tessary
