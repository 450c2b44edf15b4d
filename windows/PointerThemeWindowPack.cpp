// The Pointer Theme window's "Export as Windows cursor pack...": the roles' cursors as a
// folder a Windows user installs as a cursor scheme.
#include "windows/PointerThemeWindow.h"

#include "platform/FileAccess.h"
#include "platform/QtConversions.h"
#include "workflows/CursorPack.h"

#include <QDir>
#include <QFileInfo>
#include <QLineEdit>

namespace tessary {

bool PointerThemeWindow::exportPack() {
    const QString title = windowTitle();
    CursorPackRequest request{txtName->text().trimmed().toStdString(), {}, false};
    for (const PointerRole& role : pointerRoles())
        if (const QString file = fileFor(toQString(role.key)); !file.isEmpty())
            request.files[role.key] = file.toStdString();
    if (request.files.empty()) {
        dialogs_.message(tr("Choose a cursor for at least one role first."), title, Buttons::OK,
                         MsgIcon::Exclamation);
        return false;
    }
    // The folder is chosen as a save dialog chooses a file: where, and under which name.
    CommonDialog dialog = fileDialog_;
    dialog.fileName = toQString(cursorPackName(request.name));
    dialog.filter = tr("Windows cursor pack (a folder)|*");
    dialog.fileMustExist = false;
    if (!dialogs_.showSave(dialog)) return false;
    const QString folder = QFileInfo(dialog.fileName).absolutePath();
    request.name = QFileInfo(dialog.fileName).fileName().toStdString();
    const QString packName = toQString(cursorPackName(request.name));
    const std::string target = QDir(folder).filePath(packName).toStdString();
    if (entryExists(target)) {
        // What Tessary did not write is not offered for replacing at all.
        if (const Status ours = replaceableCursorPack(target); !ours) {
            dialogs_.message(toQString(ours.error().message()), title, Buttons::OK,
                             MsgIcon::Critical);
            return false;
        }
        if (dialogs_.message(
                tr("A cursor pack named %1 is in %2 already. Replace it?").arg(packName, folder),
                title, Buttons::YesNo, MsgIcon::Question) != Answer::Yes)
            return false;
        request.replace = true;
    }
    const Result<std::string> written = writeCursorPack(folder.toStdString(), request);
    if (!written) {
        dialogs_.message(toQString(written.error().message()), title, Buttons::OK,
                         MsgIcon::Critical);
        return false;
    }
    dialogs_.message(tr("The Windows cursor pack is in %1. On Windows, right-click "
                        "its Install.inf and choose Install; the scheme %2 is then "
                        "in the mouse settings (Pointers).")
                         .arg(toQString(*written), packName),
                     title, Buttons::OK, MsgIcon::Information);
    return true;
}

} // namespace tessary
