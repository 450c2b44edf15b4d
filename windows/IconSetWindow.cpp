#include "windows/IconSetWindow.h"
#include "platform/PixelsQImage.h"

#include "formats/AlphaIconFormat.h"
#include "formats/FileIO.h"
#include "formats/PictureLoader.h"
#include "workflows/IconSet.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFileInfo>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QProgressDialog>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace tessary {

namespace {

const QString Title = QStringLiteral("Export Icon Set");
constexpr int Gap = 6;

// Each picture over white, near-black and a checkerboard side by side, at its own size:
// the large ones in a first row, the small ones in a second.
QPixmap previewOf(const QList<QImage>& images) {
    constexpr int LargeFrom = 128;
    QList<QImage> rows[2];
    for (const QImage& i : images)
        rows[i.width() >= LargeFrom ? 0 : 1] << i;
    auto rowWidth = [](const QList<QImage>& row) {
        int w = Gap;
        for (const QImage& i : row)
            w += 3 * i.width() + 2 + 2 * Gap;
        return w;
    };
    auto rowHeight = [](const QList<QImage>& row) {
        int h = 0;
        for (const QImage& i : row)
            h = std::max(h, i.height());
        return h;
    };
    const int width = std::max(rowWidth(rows[0]), rowWidth(rows[1]));
    const int height = Gap + rowHeight(rows[0]) + Gap + rowHeight(rows[1]) + Gap;
    QPixmap out(std::max(width, 1), height);
    out.fill(QColor(230, 230, 230));
    QPainter painter(&out);
    int y = Gap;
    for (const QList<QImage>& row : rows) {
        int x = Gap;
        for (const QImage& image : row) {
            for (int background = 0; background < 3; ++background) {
                const QRect box(x, y, image.width(), image.height());
                if (background == 0) painter.fillRect(box, Qt::white);
                if (background == 1) painter.fillRect(box, QColor(32, 32, 32));
                if (background == 2)
                    for (int cy = 0; cy < box.height(); cy += 4)
                        for (int cx = 0; cx < box.width(); cx += 4)
                            painter.fillRect(
                                QRect(box.x() + cx, box.y() + cy, 4, 4).intersected(box),
                                (cx / 4 + cy / 4) % 2 ? QColor(200, 200, 200) : Qt::white);
                painter.drawImage(box.topLeft(), image);
                x += image.width() + 1;
            }
            x += 2 * Gap - 1;
        }
        y += rowHeight(row) + Gap;
    }
    return out;
}

} // namespace

IconSetWindow::IconSetWindow(Dialogs& dialogs, QImage currentImage, QWidget* parent)
    : QDialog(parent), dialogs_(dialogs), current_(std::move(currentImage)) {
    setObjectName(QStringLiteral("frmExportSet"));
    setWindowTitle(Title);
    setAttribute(Qt::WA_DeleteOnClose);
    pictureDialog_.filter = QStringLiteral(
        "Pictures (*.png;*.jpg;*.jpeg;*.gif;*.bmp;*.ico;*.cur;*.wmf)|*.png;*.jpg;*.jpeg;*.gif;"
        "*.bmp;*.ico;*.cur;*.wmf|All Files (*)|*");
    pictureDialog_.fileMustExist = true;
    saveDialog_.promptOverwrite = true;

    optCurrent = new QRadioButton(QStringLiteral("The current image"), this);
    optCurrent->setObjectName(QStringLiteral("optCurrent"));
    optCurrent->setChecked(true);
    optFile = new QRadioButton(QStringLiteral("A picture file"), this);
    optFile->setObjectName(QStringLiteral("optFile"));
    lblFile = new QLabel(this);
    lblFile->setObjectName(QStringLiteral("lblFile"));
    cmdChooseFile = new QPushButton(QStringLiteral("..."), this);
    cmdChooseFile->setObjectName(QStringLiteral("cmdChooseFile"));
    auto* fileRow = new QHBoxLayout;
    fileRow->addWidget(optFile);
    fileRow->addWidget(lblFile, 1);
    fileRow->addWidget(cmdChooseFile);

    cboSizes = new QComboBox(this);
    cboSizes->setObjectName(QStringLiteral("cboSizes"));
    cboSizes->setEditable(true);
    cboSizes->addItems({"windows", "favicon", "classic"});
    chkPixelArt = new QCheckBox(QStringLiteral("Pixel art (enlarge pixel for pixel)"), this);
    chkPixelArt->setObjectName(QStringLiteral("chkPixelArt"));
    cboTarget = new QComboBox(this);
    cboTarget->setObjectName(QStringLiteral("cboTarget"));
    cboTarget->addItems({QStringLiteral("Windows icon (.ico)"), QStringLiteral("Cursor (.cur)"),
                         QStringLiteral("Linux application icons (hicolor folder)")});
    spnHotX = new QSpinBox(this);
    spnHotX->setObjectName(QStringLiteral("spnHotX"));
    spnHotY = new QSpinBox(this);
    spnHotY->setObjectName(QStringLiteral("spnHotY"));
    auto* hotspotRow = new QHBoxLayout;
    hotspotRow->addWidget(new QLabel(QStringLiteral("Hotspot X"), this));
    hotspotRow->addWidget(spnHotX);
    hotspotRow->addWidget(new QLabel(QStringLiteral("Y"), this));
    hotspotRow->addWidget(spnHotY);
    hotspotRow->addStretch();

    picPreview = new QLabel(this);
    picPreview->setObjectName(QStringLiteral("picPreview"));
    cmdExport = new QPushButton(QStringLiteral("Export..."), this);
    cmdExport->setObjectName(QStringLiteral("cmdExport"));
    cmdExport->setDefault(true);
    cmdClose = new QPushButton(QStringLiteral("Close"), this);
    cmdClose->setObjectName(QStringLiteral("cmdClose"));
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cmdExport);
    buttons->addWidget(cmdClose);

    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("Source"), optCurrent);
    form->addRow(QString(), fileRow);
    form->addRow(QStringLiteral("Sizes"), cboSizes);
    form->addRow(QString(), chkPixelArt);
    form->addRow(QStringLiteral("Target"), cboTarget);
    form->addRow(QString(), hotspotRow);
    auto* all = new QVBoxLayout(this);
    all->addLayout(form);
    all->addWidget(picPreview);
    all->addLayout(buttons);

    connect(optCurrent, &QRadioButton::toggled, this, [this](bool on) {
        if (on) useCurrentImage();
    });
    connect(cmdChooseFile, &QPushButton::clicked, this, [this] {
        pictureDialog_.fileName.clear();
        if (!dialogs_.showOpen(pictureDialog_)) return;
        pictureDialog_.initDir = folderOf(pictureDialog_.fileName);
        if (!setPictureFile(pictureDialog_.fileName))
            dialogs_.message(QStringLiteral("%1 is no picture Tessary can read.")
                                 .arg(QFileInfo(pictureDialog_.fileName).fileName()),
                             Title, Buttons::OK, MsgIcon::Exclamation);
    });
    connect(cboSizes, &QComboBox::currentTextChanged, this, &IconSetWindow::refresh);
    connect(chkPixelArt, &QCheckBox::toggled, this, &IconSetWindow::refresh);
    connect(cboTarget, &QComboBox::currentIndexChanged, this, &IconSetWindow::refresh);
    connect(cmdExport, &QPushButton::clicked, this, &IconSetWindow::exportSet);
    connect(cmdClose, &QPushButton::clicked, this, &QDialog::close);
    useCurrentImage();
}

QImage IconSetWindow::source() const {
    return optFile->isChecked() ? file_ : current_;
}

bool IconSetWindow::setPictureFile(const QString& path) {
    const Result<Pixels> picture = LoadPicture(path);
    if (!picture) return false;
    file_ = toQImage(picture->withAlpha());
    lblFile->setText(QFileInfo(path).fileName());
    optFile->setChecked(true);
    chkPixelArt->setChecked(looksLikePixelArt(file_.size()));
    refresh();
    return true;
}

void IconSetWindow::useCurrentImage() {
    optCurrent->setChecked(true);
    chkPixelArt->setChecked(true); // the editor's 32 x 32 cells are pixel art
    refresh();
}

QList<int> IconSetWindow::sizes() const {
    if (target() == Target::Hicolor) return hicolorSizes(source().size());
    return iconSetSizes(cboSizes->currentText()).value_or(QList<int>());
}

IconSetWindow::Target IconSetWindow::target() const {
    return Target(cboTarget->currentIndex());
}

QList<QImage> IconSetWindow::images() const {
    QList<QImage> out;
    const QImage picture = source();
    if (picture.isNull()) return out;
    for (int side : sizes())
        out << toQImage(iconAtSize(toPixels(picture), side, chkPixelArt->isChecked()));
    return out;
}

void IconSetWindow::refresh() {
    const QImage picture = source();
    const bool cursor = target() == Target::Cursor;
    spnHotX->setEnabled(cursor);
    spnHotY->setEnabled(cursor);
    spnHotX->setRange(0, std::max(0, picture.width() - 1));
    spnHotY->setRange(0, std::max(0, picture.height() - 1));
    cboSizes->setEnabled(target() != Target::Hicolor);
    picPreview->setPixmap(previewOf(images()));
    cmdExport->setEnabled(!picture.isNull() && !sizes().isEmpty());
    adjustSize();
}

bool IconSetWindow::exportSet() {
    const QImage picture = source();
    const QList<int> sides = sizes();
    if (picture.isNull() || sides.isEmpty()) {
        dialogs_.message(QStringLiteral("Choose a picture and the sizes first."), Title,
                         Buttons::OK, MsgIcon::Exclamation);
        return false;
    }
    const Target kind = target();
    // One file of all the sizes is bounded before the user picks where it goes.
    if (Status fits = iconSetFits(sides); kind != Target::Hicolor && !fits) {
        dialogs_.message(fits.error().message(), Title, Buttons::OK, MsgIcon::Critical);
        return false;
    }
    saveDialog_.filter = kind == Target::Icon     ? QStringLiteral("Icon Files (*.ico)|*.ico")
                         : kind == Target::Cursor ? QStringLiteral("Cursor Files (*.cur)|*.cur")
                                                  : QStringLiteral("Application icon name|*");
    saveDialog_.fileName = kind == Target::Hicolor ? QStringLiteral("myapp") : QString();
    saveDialog_.promptOverwrite = kind != Target::Hicolor;
    if (!dialogs_.showSave(saveDialog_)) return false;
    QString path = saveDialog_.fileName;
    saveDialog_.initDir = folderOf(path);
    const QString suffix = kind == Target::Icon ? "ico" : "cur";
    if (kind != Target::Hicolor && QFileInfo(path).suffix().toLower() != suffix)
        path += '.' + suffix;

    // Large pictures take a while a size: the user sees how far it is and may stop it.
    std::unique_ptr<QProgressDialog> shown;
    auto going = progress;
    if (!going) {
        shown =
            std::make_unique<QProgressDialog>(QStringLiteral("Making the sizes..."),
                                              QStringLiteral("Cancel"), 0, int(sides.size()), this);
        shown->setWindowModality(Qt::WindowModal);
        shown->setMinimumDuration(300);
        going = [&shown](int done, int) {
            shown->setValue(done);
            return !shown->wasCanceled();
        };
    }
    const auto entries = iconSetEntries(toPixels(picture), sides, chkPixelArt->isChecked(),
                                        QPoint(spnHotX->value(), spnHotY->value()), going);
    if (!entries) return false;

    Status written = success();
    QString where = path;
    if (kind == Target::Hicolor) {
        where = QFileInfo(path).absolutePath() + QStringLiteral("/hicolor");
        written =
            writeHicolorIcons(QFileInfo(path).absolutePath(), QFileInfo(path).fileName(), *entries);
    } else {
        written = writeWholeFile(path, writeAlphaIcon(*entries, kind == Target::Cursor ? 2 : 1));
    }
    if (!written) {
        dialogs_.message(written.error().message(), Title, Buttons::OK, MsgIcon::Critical);
        return false;
    }
    dialogs_.message(QStringLiteral("The icon set is written to %1.").arg(where), Title,
                     Buttons::OK, MsgIcon::Information);
    return true;
}

} // namespace tessary
