/*
 * Makes a cursor file from the bytes of a temporary icon, with the hotspot the user picks.
 * ReadTempIcon has to succeed before the dialog is shown, because hotspotChosen writes nothing
 * while tempIcon_ is empty. The two spin boxes are the one store of the hotspot: clicks and typing
 * end up in them, and marking, writing and hotspot() read them back. Pressing and dragging only
 * move the values, while a release, a changed value or OK leads to a write. OK and Cancel both
 * accept the dialog, so the caller tells them apart by SaveCancelled.
 */
#include "windows/CursorHotspotDialog.h"
#include "platform/PixelsQImage.h"

#include "editing/ViewGeometry.h"
#include "formats/FileIO.h"
#include "formats/IconFormat.h"
#include "formats/PictureLoader.h"
#include "formats/SaveOutput.h"
#include "platform/QtConversions.h"
#include "platform/qt/ImageView.h"
#include "platform/qt/PixelLayout.h"

#include <QCoreApplication>
#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QVBoxLayout>
#include <algorithm>

namespace tessary {

namespace {

// The hotspot's cell is outlined in this colour.
constexpr ColorRef HotspotMark = RGB(255, 0, 0);
constexpr int NoValue = -1; // a blank box
constexpr int Cells = 32;   // the picture is Cells x Cells

// A free function has no tr() of the class, so the context is given by hand. The QT_TRANSLATE_NOOP
// marks in the constructor must name the same context, or the lookup finds no translation.
QString inDialog(const char* text) {
    return QCoreApplication::translate("CursorHotspotDialog", text);
}

// name: a text marked for translation in the dialog's context.
QSpinBox* hotspotBox(QWidget* parent, const char* name) {
    auto* box = new QSpinBox(parent);
    // The range starts one below the first cell because a spin box shows its special text only at
    // its minimum. A blank box thus has the value -1, and 0 to 31 remain real cells.
    box->setRange(NoValue, Cells - 1);
    // A space and not an empty string, which would turn the special text off and show -1.
    box->setSpecialValueText(QStringLiteral(" "));
    box->setValue(NoValue);
    box->setAccessibleName(inDialog(name));
    box->setAccessibleDescription(inDialog("From 0 to 31; a click on the picture sets it too"));
    return box;
}

QLabel* boldLabel(const QString& text, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    QFont f = label->font();
    f.setBold(true);
    label->setFont(f);
    return label;
}

} // namespace

CursorHotspotDialog::CursorHotspotDialog(Dialogs& dialogs, QString cursorPath, QString tempIconPath,
                                         QWidget* parent, std::optional<QPoint> current)
    : QDialog(parent), dialogs_(dialogs), cursorPath_(std::move(cursorPath)),
      tempIconPath_(std::move(tempIconPath)) {
    setObjectName(QStringLiteral("Form3"));
    setWindowTitle(QStringLiteral("Set Cursor Hotspots"));

    picIco = new ImageView(picIcoSurface, this);
    // The view is exactly as large as its surface, so pointer positions serve as surface pixels
    // without scaling. The test area relies on the same.
    picIco->setFixedSize(picIcoSurface.size());
    picIco->setCursor(Qt::CrossCursor);
    picIco->setAccessibleName(inDialog("Cursor picture, 32 by 32 cells"));
    picIco->setAccessibleDescription(inDialog("Click a cell to make it the hotspot"));
    auto* labelX = boldLabel(QStringLiteral("X"), this);
    auto* labelY = boldLabel(QStringLiteral("Y"), this);
    txtX = hotspotBox(this, QT_TRANSLATE_NOOP("CursorHotspotDialog", "Hotspot X"));
    txtY = hotspotBox(this, QT_TRANSLATE_NOOP("CursorHotspotDialog", "Hotspot Y"));
    labelX->setBuddy(txtX);
    labelY->setBuddy(txtY);
    auto* clickText = boldLabel(QStringLiteral("Click On Image To Set X,Y Hotspots"), this);
    auto* line = new QFrame(this);
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    auto* testText = boldLabel(QStringLiteral("Hotspot Test Area - Click & Drag"), this);
    picTestArea = new ImageView(picTestAreaSurface, this);
    picTestArea->setFixedSize(picTestAreaSurface.size());
    picTestArea->setAccessibleName(inDialog("Hotspot test area"));
    cmdOK = new QPushButton(QStringLiteral("OK"), this);
    cmdCancel = new QPushButton(QStringLiteral("Cancel"), this);
    auto* note = new QLabel(QStringLiteral("Note: cursors may be shown in black and white."), this);
    note->setObjectName(QStringLiteral("lblNote"));
    note->setWordWrap(true);

    auto* boxes = new QHBoxLayout;
    boxes->addWidget(labelX);
    boxes->addWidget(txtX);
    boxes->addSpacing(12);
    boxes->addWidget(labelY);
    boxes->addWidget(txtY);
    boxes->addStretch();
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(cmdOK);
    buttons->addWidget(cmdCancel);
    buttons->addStretch();
    auto* side = new QVBoxLayout;
    side->addLayout(boxes);
    side->addWidget(clickText);
    side->addWidget(line);
    side->addWidget(testText);
    side->addWidget(picTestArea);
    side->addLayout(buttons);
    side->addWidget(note);
    side->addStretch();
    auto* whole = new QHBoxLayout(this);
    whole->addWidget(picIco, 0, Qt::AlignTop);
    whole->addLayout(side);
    // The dialog takes the size its layout asks for, and the user cannot resize it.
    whole->setSizeConstraint(QLayout::SetFixedSize);
    // The note wraps within the side column, however wide its text.
    note->setMaximumWidth(std::max(picTestArea->width(), clickText->sizeHint().width()));

    // A hotspot outside the picture is pulled to the nearest cell: 40 becomes 31. The boxes are
    // filled before their signals are connected, so opening the dialog writes no file; okClicked
    // does that if the user changes nothing.
    if (current) {
        txtX->setValue(std::clamp(current->x(), 0, Cells - 1));
        txtY->setValue(std::clamp(current->y(), 0, Cells - 1));
    }
    showEnlarged();

    // The hotspot follows the pointer while the button is held, and is written where it is
    // released.
    connect(picIco, &ImageView::pressed, this, [this](int, int x, int y) { pointAt(x, y); });
    // Moves also arrive with no button held, and those must leave the hotspot alone.
    connect(picIco, &ImageView::moved, this, [this](int buttons, int x, int y) {
        if (buttons) pointAt(x, y);
    });
    connect(picIco, &ImageView::released, this, [this](int, int x, int y) {
        pointAt(x, y);
        hotspotChosen();
    });
    // Only typed or stepped values come this way: pointAt blocks these signals, so a drag does not
    // write the file at each cell it crosses.
    for (QSpinBox* box : {txtX, txtY})
        connect(box, &QSpinBox::valueChanged, this, [this] { hotspotChosen(); });
    connect(picTestArea, &ImageView::pressed, this, [this](int, int, int) { drawing = true; });
    connect(picTestArea, &ImageView::moved, this, [this](int, int x, int y) {
        // Events arrive at the pointer's hotspot.
        if (drawing) {
            picTestAreaSurface.setPixel(x, y, RGB(0, 0, 255));
            picTestArea->update(QRect(x, y, 1, 1));
        }
    });
    connect(picTestArea, &ImageView::released, this, [this](int, int, int) { drawing = false; });
    connect(cmdOK, &QPushButton::clicked, this, &CursorHotspotDialog::okClicked);
    // Accepting makes exec() return the same as for OK; only the flag marks the cancel. A cursor
    // file written by an earlier click stays as it is.
    connect(cmdCancel, &QPushButton::clicked, this, [this] {
        SaveCancelled = true;
        accept();
    });
}

// Whole-number division finds the cell: at 10 pixels a cell, 57 gives cell 5. The last grid line,
// at 320, would give 32, and a drag can leave the view altogether, hence the clamp to 0 to 31.
void CursorHotspotDialog::pointAt(int viewX, int viewY) {
    const QSignalBlocker blockX(txtX), blockY(txtY);
    txtX->setValue(std::clamp(viewX / CellSize, 0, Cells - 1));
    txtY->setValue(std::clamp(viewY / CellSize, 0, Cells - 1));
    showEnlarged();
}

// Nothing only while both boxes are blank. With X blank and Y at 7 the result is (0, 7).
std::optional<QPoint> CursorHotspotDialog::hotspot() const {
    if (txtX->value() == NoValue && txtY->value() == NoValue) return std::nullopt;
    return QPoint(std::max(0, txtX->value()), std::max(0, txtY->value()));
}

// The whole picture is painted again each time, which also removes the mark of the previous
// hotspot.
void CursorHotspotDialog::showEnlarged() {
    paintEnlarged(picIcoSurface.image(), pictureSurface.image(), StandardGrid);
    if (const std::optional<QPoint> at = hotspot()) {
        // On the grid lines, and a white ring inside them, so that it shows on any colour.
        QPainter painter(&picIcoSurface.image());
        // A one-pixel outline covers one pixel more than the rectangle's size, so cell 3 is framed
        // from 30 to 40, on both of its grid lines. Cell 31 ends at 320, the last pixel of the
        // 321-pixel surface.
        const QRect cell(at->x() * CellSize, at->y() * CellSize, CellSize, CellSize);
        painter.setPen(QColor(toQRgb(HotspotMark)));
        painter.drawRect(cell);
        painter.setPen(Qt::white);
        painter.drawRect(cell.adjusted(1, 1, -1, -1));
    }
    picIco->update();
}

void CursorHotspotDialog::hotspotChosen() {
    // A value typed in one box while the other is blank sets that one to 0.
    for (QSpinBox* box : {txtX, txtY})
        if (box->value() == NoValue && hotspot()) {
            // Unblocked, the change to 0 would come back here through valueChanged and write the
            // file a second time. Stepping X below 0 while Y is set also ends here, with X back at
            // 0.
            const QSignalBlocker block(box);
            box->setValue(0);
        }
    showEnlarged();
    if (!hotspot() || tempIcon_.empty()) return;
    if (Status written = WriteCursorFile(); !written)
        dialogs_.message(toQString(written.error().message()), QStringLiteral("Tessary"),
                         Buttons::OK);
    else
        hotspotSet = true; // only once a cursor is really on disk
}

// The conversion is a trial whose result is dropped. The members are set only after both checks
// have passed, so a failed read leaves the dialog's icon and picture untouched.
Status CursorHotspotDialog::ReadTempIcon() {
    const Result<Bytes> bytes = readWholeFile(tempIconPath_.toStdString());
    if (!bytes) return bytes.error();
    // The directory and the image block it announces must be there, and the picture must
    // show: otherwise the dialog does not open.
    if (const Result<Bytes> cursor = cursorFileFromTempIcon(*bytes, Point()); !cursor)
        return cursor.error();
    const Result<Pixels> picture = decodePicture(*bytes);
    if (!picture) return picture.error();
    tempIcon_ = *bytes;
    pictureSurface.setPicture(toQImage(*picture));
    // The constructor drew the enlarged view before there was a picture, so it is drawn again.
    showEnlarged();
    return success();
}

// Each write starts from the icon bytes kept in memory, so choosing hotspots repeatedly never
// builds on an earlier cursor file.
Status CursorHotspotDialog::WriteCursorFile() {
    const QPoint hotspot = this->hotspot().value_or(QPoint());
    const Result<Bytes> cursor = cursorFileFromTempIcon(tempIcon_, hotspot);
    if (!cursor) return cursor.error();
    if (Status written = writeWholeFile(cursorPath_.toStdString(), *cursor); !written)
        return written;
    // The test area's pointer is the cursor just written, with its hotspot.
    if (const Result<Pixels> picture = decodePicture(*cursor)) {
        // The picture may be smaller than 32 by 32: for one 16 wide, a hotspot X of 20 becomes 15.
        // This limits the test pointer only. If the decoding fails, the old pointer stays and the
        // write still counts as done.
        const QPoint inside(qBound(0, hotspot.x(), picture->width() - 1),
                            qBound(0, hotspot.y(), picture->height() - 1));
        picTestArea->setCursor(
            QCursor(QPixmap::fromImage(toQImage(*picture)), inside.x(), inside.y()));
    }
    return success();
}

void CursorHotspotDialog::okClicked() {
    // A hotspot shown but not written yet (the cursor's own, as the dialog opened) is
    // written now.
    if (!hotspotSet && hotspot()) hotspotChosen();
    // Still false when the boxes are blank or the write just tried has failed; the dialog then
    // stays open.
    if (!hotspotSet) {
        dialogs_.message(QStringLiteral("Hotspots not set."), QStringLiteral("Tessary"),
                         Buttons::OK);
        return;
    }
    accept();
}

int CursorHotspotDialog::exec() {
    centreOnScreen(*this);
    return QDialog::exec();
}

void CursorHotspotDialog::keyPressEvent(QKeyEvent* event) {
    // Escape cancels, as the Cancel button does.
    if (event->key() == Qt::Key_Escape) {
        // QDialog's own handling of Escape would reject the dialog and leave SaveCancelled false.
        cmdCancel->click();
        return;
    }
    QDialog::keyPressEvent(event);
}

} // namespace tessary
