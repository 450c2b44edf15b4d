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

// A saved file's name typed without an extension gets the kind's: "/a/noext" ->
// "/a/noext.ico". A dot in a folder's name or at the start of the file's name is none.
QString withDefaultExtension(const QString& path, const QString& extension);
// The extension of a path's file name, in lower case; empty when it has none.
QString extensionOf(const QString& path);

// The save dialog asked about replacing the name as typed; a name the program completed
// is asked about here. True when nothing is at path or the answer is Yes.
bool mayReplaceCompletedName(Dialogs& dialogs, const QString& path, const QString& title);

} // namespace tessary
