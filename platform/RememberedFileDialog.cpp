/*
 * Opens a file dialog at the folder stored from an earlier choice, and works out names for saved
 * files. The stored values go into the dialog before it is shown, and new ones are written only
 * after it succeeds. withDefaultExtension relies on extensionOf to tell whether a name needs
 * completing, and mayReplaceCompletedName looks on disk before it asks anything.
 */
#include "platform/RememberedFileDialog.h"

#include "platform/Settings.h"

#include <QCoreApplication>
#include <QFileInfo>

namespace tessary {

Status showRememberedFileDialog(Dialogs& dialogs, CommonDialog& dialog, FileDialogKind kind,
                                const DialogSettingKeys& keys) {
    const bool remembersIndex = !keys.filterIndex.isEmpty();
    const QString folder = ReadDialogSetting(keys.folder);
    const QString index = remembersIndex ? ReadDialogSetting(keys.filterIndex) : QString();
    if (!folder.isEmpty() && (!remembersIndex || !index.isEmpty())) {
        // Text that is not a number gives index 0, as toInt returns 0 on failure.
        if (remembersIndex) dialog.filterIndex = qint16(index.toInt());
        dialog.initDir = folder;
    }
    const Status chosen =
        kind == FileDialogKind::Open ? dialogs.showOpen(dialog) : dialogs.showSave(dialog);
    if (!chosen) return chosen;
    WriteDialogSetting(keys.folder, folderOf(dialog.fileName));
    if (remembersIndex) WriteDialogSetting(keys.filterIndex, QString::number(dialog.filterIndex));
    return chosen;
}

QString extensionOf(const QString& path) {
    const QString name = path.mid(path.lastIndexOf('/') + 1);
    const qsizetype dot = name.lastIndexOf('.');
    // No dot gives -1 and a leading dot gives 0, so ".profile" has no extension, while "a.tar.GZ"
    // gives "gz".
    return dot <= 0 ? QString() : name.mid(dot + 1).toLower();
}

QString withDefaultExtension(const QString& path, const QString& extension) {
    return extensionOf(path).isEmpty() ? path + '.' + extension : path;
}

bool mayReplaceCompletedName(Dialogs& dialogs, const QString& path, const QString& title) {
    if (!QFileInfo::exists(path)) return true;
    const QString text = QCoreApplication::translate("Dialogs", "%1 already exists.\nDo you want "
                                                                "to replace it?")
                             .arg(QFileInfo(path).fileName());
    return dialogs.message(text, title, Buttons::YesNo, MsgIcon::Exclamation) == Answer::Yes;
}

} // namespace tessary
