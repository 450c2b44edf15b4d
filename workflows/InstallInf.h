#pragma once
// A Windows cursor pack's Install.inf, read for the files of its scheme.
#include "platform/ErrorInfo.h"

#include <QMap>
#include <QString>

namespace tessary {

// The roles' files named by a Windows cursor pack's Install.inf: its scheme line (in
// [Scheme.Reg]), with the %variables% of [Strings] filled in, each file looked up in the
// .inf's folder ignoring case. A role whose file is missing is left out; an .inf without a
// scheme line is an error, and so is one whose files grow past 64 K characters when their
// variables are filled in.
Result<QMap<QString, QString>> rolesFromInstallInf(const QString& infPath);

} // namespace tessary
