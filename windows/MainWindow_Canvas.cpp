// The views' side of editing: what the editor model reports becomes repaints, readouts,
// the pointer over the enlarged view, the history buttons and the colour swatches; the
// effects menu and the transparent-colour change hand their commands to the model.
#include "editing/Transform.h"
#include "editing/TransparentChange.h"
#include "windows/Artwork.h"
#include "windows/DrawTextDialog.h"
#include "windows/MainWindow.h"

#include <QCoreApplication>
#include <QMenu>

namespace tessary {

namespace {
art::Pointer artFor(ViewPointer pointer) {
    switch (pointer) {
    case ViewPointer::Pencil:
        return art::Pointer::Pencil;
    case ViewPointer::Eraser:
        return art::Pointer::Eraser;
    case ViewPointer::Flood:
        return art::Pointer::Flood;
    case ViewPointer::Text:
        return art::Pointer::Text;
    case ViewPointer::ColorPicker:
        return art::Pointer::ColorPicker;
    case ViewPointer::Hand:
        return art::Pointer::Hand;
    }
    return art::Pointer::Pencil;
}
} // namespace

void MainWindow::viewChanged(const QRect& area) {
    picContainer->updateView(area);
}

void MainWindow::imageChanged(const QRect& area) {
    // An edit marks the image changed before it reports its pixels.
    showModified();
    if (area.isNull())
        picReal->update();
    else
        picReal->update(area);
    emit imageEdited();
}

void MainWindow::viewRebuilt(ColorRef) {
    picContainer->update();
    // The frame around picReal takes the scheme's colour.
    client->update(QRect(210, 5, 34, 34));
}

void MainWindow::refreshWindow() {
    // Only the two views and the frame around the actual-size one show the image; the
    // palettes, buttons and labels repaint themselves when they change.
    picReal->update();
    picContainer->update();
    client->update(QRect(210, 5, 34, 34));
    showModified();
    emit imageEdited();
}

void MainWindow::readoutsChanged(const QString& position, ColorRef colour) {
    lblMsePos->setText(position);
    showColorReadout(colour);
}

void MainWindow::pointerChanged(ViewPointer pointer) {
    picContainer->setCursor(art::pointer(artFor(pointer)));
}

void MainWindow::historyChanged(bool canUndo, bool canRedo) {
    cmdUndo->setVisible(canUndo);
    cmdRedo->setVisible(canRedo);
    showModified();
}

void MainWindow::coloursChanged(ColorRef left, ColorRef right) {
    PicMseColor.setBackground(left);
    PicMseColorR.setBackground(right);
    PicMseColorView->update();
    PicMseColorRView->update();
}

void MainWindow::toolStateReset() {
    picReal16Surface.setEmptyPicture();
    picReal16->update();
}

void MainWindow::selectionBlink(bool running) {
    if (running)
        Timer1->start();
    else
        Timer1->stop();
}

void MainWindow::showSelectionMenu(QPointF at) {
    const PageZoom zoom = picContainer->zoom();
    const QPointF shown = zoom.origin() + at * zoom.cell() / double(CellSize);
    mnuPopUp->popup(picContainer->mapToGlobal(shown.toPoint()));
}

void MainWindow::toolChosen(ToolButton button) {
    shSel->move(toolButton(button)->pos() - QPoint(2, 2));
    // The region tool keeps the focus where it was.
    if (button != ToolButton::Region) picContainer->setFocus();
}

std::optional<TextEntry> MainWindow::askText(ColorRef colour) {
    QCoreApplication::processEvents();
    if (!form4_) form4_ = std::make_unique<DrawTextDialog>(dialogs, this);
    switch (form4_->ask(colour)) {
    case DrawTextDialog::Outcome::OK:
        return form4_->entry();
    case DrawTextDialog::Outcome::Cancelled:
        return std::nullopt;
    case DrawTextDialog::Outcome::Closed:
        break;
    }
    // Closed by its close box: the next use starts again from "Text" and the default font.
    form4_.reset();
    return std::nullopt;
}

void MainWindow::mnuHorz_Click() {
    ApplyTransform(editor_, Transform::FlipHorizontal);
}

void MainWindow::mnuVert_Click() {
    ApplyTransform(editor_, Transform::FlipVertical);
}

void MainWindow::mnuRotateRight_Click() {
    ApplyTransform(editor_, Transform::RotateRight);
}

void MainWindow::mnuRotateLeft_Click() {
    ApplyTransform(editor_, Transform::RotateLeft);
}

void MainWindow::mnuChgPix_Click() {
    ChangeTransparentColour(editor_);
}

} // namespace tessary
