/*
 * Builds the path of the temporary icon, creating the folder and narrowing its permissions to the
 * owner only when it does not exist yet.
 */
#include "platform/UserPaths.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>

namespace tessary {

QString TempIconPath() {
    QString folder = qEnvironmentVariable("TESSARY_TEMP_DIR");
    if (folder.isEmpty())
        folder = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) +
                 QStringLiteral("/tessary");
    if (!QDir(folder).exists()) {
        QDir().mkpath(folder);
        // A folder needs the execute bit to be entered.
        QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
    return folder + QStringLiteral("/temp.ico");
}

} // namespace tessary
