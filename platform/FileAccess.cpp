#include "platform/FileAccess.h"

namespace tessary {

bool isReadOnlyFile(const QFileInfo& file) {
    if (!file.exists()) return false;
    const QFile::Permissions anyWrite = QFile::WriteOwner | QFile::WriteGroup | QFile::WriteOther;
    return !(file.permissions() & anyWrite) || !file.isWritable();
}

} // namespace tessary
