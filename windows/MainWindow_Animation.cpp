// The other-options menu's animated cursors and pointer themes: the builder, the viewer and
// the pointer theme window, each shown in place of the main window; and the File menu's
// icon set export beside it.
#include "formats/AlphaIconFormat.h"
#include "formats/CodecsQImage.h"
#include "windows/AniBuilderWindow.h"
#include "windows/AniViewerWindow.h"
#include "windows/IconSetWindow.h"
#include "windows/MainWindow.h"
#include "windows/PointerThemeWindow.h"

namespace tessary {

void MainWindow::showInstead(QDialog* window) {
    // The pointer's test grabs the mouse for this window.
    services_.pointer.setGrabber(window);
    connect(window, &QObject::destroyed, this, [this] { show(); });
    hide();
    window->show();
}

void MainWindow::openAniBuilder() {
    showInstead(new AniBuilderWindow(dialogs, services_.pointer, this));
}

void MainWindow::openAniViewer() {
    showInstead(new AniViewerWindow(dialogs, services_.pointer, this));
}

void MainWindow::openIconSetExport() {
    // The window follows the editor: its preview and its export take the image as it is.
    auto* window = new IconSetWindow(
        dialogs, [this] { return alphaFromKey(editor_.doc().image.image()); }, this);
    connect(this, &MainWindow::imageEdited, window, &IconSetWindow::currentImageChanged);
    window->show();
}

void MainWindow::openPointerTheme() {
    showInstead(
        new PointerThemeWindow(dialogs, UserDesktop::ofThisSession(), this, &pointerThemeChoices_));
}

} // namespace tessary
