#include "windows/CursorHotspotDialog.h"
#include "platform/PixelsQImage.h"

#include "formats/FileIO.h"
#include "formats/IconFormat.h"
#include "formats/PictureLoader.h"
#include "formats/SaveOutput.h"
#include "platform/QtConversions.h"
#include "platform/qt/ImageView.h"
#include "platform/qt/PixelLayout.h"

#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <algorithm>

namespace tessary {

CursorHotspotDialog::CursorHotspotDialog(Dialogs& dialogs, QString cursorPath, QString tempIconPath,
                                         QWidget* parent)
    : QDialog(parent), dialogs_(dialogs), cursorPath_(std::move(cursorPath)),
      tempIconPath_(std::move(tempIconPath)) {
    setObjectName(QStringLiteral("Form3"));
    setWindowTitle(QStringLiteral("Set Cursor Hotspots"));
    setFixedSize(299, 327);
    setMouseTracking(true);

    picIco = new ImageView(picIcoSurface, this);
    picIco->setGeometry(27, 12, 32, 32);
    placedLabel(this, QStringLiteral("X"), 81, 9, true);
    placedLabel(this, QStringLiteral("Y"), 81, 33, true);
    txtX = new QLineEdit(this);
    txtX->setGeometry(99, 6, 28, 19);
    txtX->setEnabled(false);
    txtY = new QLineEdit(this);
    txtY->setGeometry(99, 30, 28, 19);
    txtY->setEnabled(false);
    placedLabel(this, QStringLiteral("Click On Image To Set X,Y Hotspots"), 21, 66, true);
    auto* line = new QFrame(this);
    line->setGeometry(0, 105, 299, 2);
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    placedLabel(this, QStringLiteral("Hotspot Test Area - Click & Drag"), 42, 117, true);
    picTestArea = new ImageView(picTestAreaSurface, this);
    picTestArea->setGeometry(33, 135, 211, 121);
    cmdOK = new QPushButton(QStringLiteral("OK"), this);
    cmdOK->setGeometry(63, 267, 67, 25);
    cmdCancel = new QPushButton(QStringLiteral("Cancel"), this);
    cmdCancel->setGeometry(150, 267, 67, 25);
    auto* note = new QLabel(QStringLiteral("Note: cursors may be shown in black and white."), this);
    note->setObjectName(QStringLiteral("lblNote"));
    note->setWordWrap(true);
    // As tall as its text needs in the desktop's font (two lines in most), the dialog
    // growing below it so that none of it is cut off.
    const int noteWidth = width() - 24;
    const int noteHeight = std::max(20, note->heightForWidth(noteWidth));
    note->setGeometry(12, 303, noteWidth, noteHeight);
    setFixedSize(width(), std::max(height(), note->geometry().bottom() + 1 + 6));

    connect(picIco, &ImageView::moved, this, [this](int, int x, int y) {
        txtX->setText(QString::number(x));
        txtY->setText(QString::number(y));
    });
    connect(picIco, &ImageView::released, this, [this](int, int, int) {
        if (Status written = WriteCursorFile(); !written)
            dialogs_.message(toQString(written.error().message()), QStringLiteral("Tessary"),
                             Buttons::OK);
        else
            hotspotSet = true; // only once a cursor is really on disk
    });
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
    connect(cmdCancel, &QPushButton::clicked, this, [this] {
        SaveCancelled = true;
        accept();
    });
}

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
    picIcoSurface.setPicture(toQImage(*picture));
    picIco->update();
    return success();
}

Status CursorHotspotDialog::WriteCursorFile() {
    const QPoint hotspot(txtX->text().toInt(), txtY->text().toInt()); // empty counts as 0
    const Result<Bytes> cursor = cursorFileFromTempIcon(tempIcon_, hotspot);
    if (!cursor) return cursor.error();
    if (Status written = writeWholeFile(cursorPath_.toStdString(), *cursor); !written)
        return written;
    // The test area's pointer is the cursor just written, with its hotspot.
    if (const Result<Pixels> picture = decodePicture(*cursor)) {
        const QPoint inside(qBound(0, hotspot.x(), picture->width() - 1),
                            qBound(0, hotspot.y(), picture->height() - 1));
        picTestArea->setCursor(
            QCursor(QPixmap::fromImage(toQImage(*picture)), inside.x(), inside.y()));
    }
    return success();
}

void CursorHotspotDialog::okClicked() {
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
        cmdCancel->click();
        return;
    }
    QDialog::keyPressEvent(event);
}

void CursorHotspotDialog::mouseMoveEvent(QMouseEvent*) {
    // Over the dialog's background the position boxes empty.
    txtX->clear();
    txtY->clear();
}

} // namespace tessary
