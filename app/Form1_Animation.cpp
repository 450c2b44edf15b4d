// The other-options menu's animated cursors and pointer themes: the builder, the viewer and
// the pointer theme window, each shown in place of the main window.
#include "app/Form1.h"
#include "extras/PointerThemeWindow.h"
#include "extras/ViewAni.h"
#include "extras/frmAni.h"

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

void Form1::openPointerTheme() {
    showInstead(new PointerThemeWindow(dialogs, userIconsFolder(), QDir::homePath(),
                                       QStandardPaths::findExecutable(QStringLiteral("gsettings")),
                                       this));
}

} // namespace tessary
