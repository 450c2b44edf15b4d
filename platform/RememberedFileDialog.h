#pragma once
// A file dialog that starts where the last one of its kind ended: its folder (and filter
// index) are read from the dialog settings before it is shown and written back after a
// file was chosen. A cancelled dialog writes nothing.
#include "platform/Dialogs.h"

namespace tessary {

enum class FileDialogKind { Open, Save };

// The settings keys of one dialog. Without an index key only the folder is remembered.
struct DialogSettingKeys {
    QString folder;
    QString filterIndex;
};

// With an index key, both stored values must be set for either to be used. The other
// properties of dialog are the caller's to set before.
Status showRememberedFileDialog(Dialogs& dialogs, CommonDialog& dialog, FileDialogKind kind,
                                const DialogSettingKeys& keys);

} // namespace tessary
