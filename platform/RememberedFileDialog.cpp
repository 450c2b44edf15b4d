#include "platform/RememberedFileDialog.h"

#include "platform/Settings.h"

namespace tessary {

Status showRememberedFileDialog(Dialogs& dialogs, CommonDialog& dialog, FileDialogKind kind,
                                const DialogSettingKeys& keys) {
    const bool remembersIndex = !keys.filterIndex.isEmpty();
    const QString folder = ReadDialogSetting(keys.folder);
    const QString index = remembersIndex ? ReadDialogSetting(keys.filterIndex) : QString();
    if (!folder.isEmpty() && (!remembersIndex || !index.isEmpty())) {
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

} // namespace tessary
