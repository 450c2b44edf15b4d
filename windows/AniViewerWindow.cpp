/*
 * Asks for an .ani file and plays it as the mouse pointer until a click or the closing of the
 * window ends it. cmdOpen_Click() leads from the file dialog to test_.start(), and lblProblem
 * carries the outcome of the last start.
 */
#include "windows/AniViewerWindow.h"

#include "platform/QtConversions.h"
#include "platform/RememberedFileDialog.h"
#include "workflows/AniPlayback.h"

#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QScreen>

namespace tessary {

AniViewerWindow::AniViewerWindow(Dialogs& dialogs, PointerControl& pointer, QWidget* parent)
    : QDialog(parent), dialogs_(dialogs), test_(pointer) {
    setObjectName(QStringLiteral("ViewAni"));
    setWindowTitle(QStringLiteral("View .ani Files"));
    // Closing deletes the window, so it must be created with new.
    setAttribute(Qt::WA_DeleteOnClose);
    cmdOpen = new QPushButton(QStringLiteral("Open .ani file"), this);
    cmdExit = new QPushButton(QStringLiteral("Exit"), this);
    lblProblem = new QLabel(this);
    lblProblem->setWordWrap(true);
    auto* grid = new QGridLayout(this);
    grid->addWidget(cmdOpen, 0, 0, Qt::AlignLeft | Qt::AlignTop);
    grid->addWidget(lblProblem, 1, 0, 1, 2);
    grid->addWidget(cmdExit, 2, 1, Qt::AlignRight | Qt::AlignBottom);
    // The label's row takes the spare height, which keeps the two buttons in opposite corners.
    grid->setRowStretch(1, 1);
    grid->setColumnStretch(0, 1);
    setMinimumSize(320, 160);
    connect(cmdOpen, &QPushButton::clicked, this, [this] { cmdOpen_Click(); });
    connect(cmdExit, &QPushButton::clicked, this, &QDialog::close);
    adjustSize();
    if (const QScreen* screen = this->screen())
        move(screen->availableGeometry().center() - rect().center());
}

void AniViewerWindow::cmdOpen_Click() {
    // ComDia is a member and still holds the last file chosen, so the name is emptied before each
    // use.
    ComDia.fileName.clear();
    ComDia.filter = QStringLiteral("Animated Cursors (*.ani)|*.ani");
    ComDia.fileMustExist = true;
    const Status chosen = showRememberedFileDialog(
        dialogs_, ComDia, FileDialogKind::Open,
        {QStringLiteral("cdViewAniDirSetting"), QStringLiteral("cdViewAniIndexSetting")});
    if (!chosen) {
        // Cancelling arrives as an error too, but is passed over silently; either way lblProblem
        // keeps its text.
        if (!chosen.error().cancelled())
            dialogs_.message(toQString(chosen.error().message()), QStringLiteral("Tessary"),
                             Buttons::OK);
        return;
    }
    const Status played = test_.start(ComDia.fileName);
    // Success empties the label. Both values go into one arg() call, so a file named 50%2.ani is
    // not itself taken for a place to fill.
    lblProblem->setText(played ? QString()
                               : tr("%1 cannot be played: %2")
                                     .arg(ComDia.fileName, toQString(played.error().message())));
}

void AniViewerWindow::mousePressEvent(QMouseEvent* event) {
    // While the mouse is grabbed every click anywhere comes here.
    stopTest();
    QDialog::mousePressEvent(event);
}

// The test ends before the close goes on to delete the window.
void AniViewerWindow::closeEvent(QCloseEvent* event) {
    stopTest();
    QDialog::closeEvent(event);
}

} // namespace tessary
