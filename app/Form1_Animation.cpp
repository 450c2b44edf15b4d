// The other-options menu's animated cursors and pointer themes: the builder, the viewer and
// the pointer theme window, each shown in place of the main window; and the File menu's
// icon set export beside it.
#include "app/Form1.h"
#include "extras/IconSetWindow.h"
#include "extras/PointerThemeWindow.h"
#include "extras/ViewAni.h"
#include "extras/frmAni.h"
#include "formats/AlphaIconFormat.h"
#include "formats/CodecsQImage.h"

#include <QDir>
#include <QStandardPaths>

namespace tessary {

void Form1::showInstead(QDialog* window) {
    // The pointer's test grabs the mouse for this window.
    systemPointer.setGrabber(window);
    connect(window, &QObject::destroyed, this, [this] { show(); });
    hide();
    window->show();
}

void Form1::mnuAni_Click() {
    showInstead(new frmAni(dialogs, *pointer, this));
}

void Form1::nmuAni_Click() {
    showInstead(new ViewAni(dialogs, *pointer, this));
}

void Form1::openIconSetExport() {
    auto* window = new IconSetWindow(dialogs, alphaFromKey(editor.doc.image.image()), this);
    window->show();
}

void Form1::openPointerTheme() {
    showInstead(new PointerThemeWindow(dialogs, userIconsFolder(), QDir::homePath(),
                                       QStandardPaths::findExecutable(QStringLiteral("gsettings")),
                                       this));
}

} // namespace tessary
