#include "platform/FileAccess.h"

#include <QDir>
#include <QFile>

#include <dirent.h>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace tessary {

namespace {

// Empties the folder open as folderFd (which this takes over) entry by entry: each entry
// is looked at as it is (fstatat without following), and a folder is opened relative to
// its parent with O_NOFOLLOW, so a link put in a folder's place is never entered.
bool emptyFolder(int folderFd) {
    DIR* folder = fdopendir(folderFd);
    if (!folder) {
        ::close(folderFd);
        return false;
    }
    // The names first: removing while reading would leave readdir's order undefined.
    std::vector<std::string> names;
    while (const dirent* entry = readdir(folder)) {
        const std::string name = entry->d_name;
        if (name != "." && name != "..") names.push_back(name);
    }
    const int fd = dirfd(folder);
    bool ok = true;
    for (const std::string& name : names) {
        struct stat st {};
        if (fstatat(fd, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) {
            ok = false;
            continue;
        }
        if (S_ISDIR(st.st_mode)) {
            const int inner =
                openat(fd, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
            if (inner < 0 || !emptyFolder(inner) || unlinkat(fd, name.c_str(), AT_REMOVEDIR) != 0)
                ok = false;
        } else if (unlinkat(fd, name.c_str(), 0) != 0) {
            ok = false;
        }
    }
    closedir(folder);
    return ok;
}

} // namespace

bool isReadOnlyFile(const QFileInfo& file) {
    if (!file.exists()) return false;
    const QFile::Permissions anyWrite = QFile::WriteOwner | QFile::WriteGroup | QFile::WriteOther;
    return !(file.permissions() & anyWrite) || !file.isWritable();
}

bool entryExists(const QString& path) {
    struct stat st {};
    return !path.isEmpty() && lstat(QFile::encodeName(path).constData(), &st) == 0;
}

bool removeWithoutFollowingLinks(const QString& path) {
    const QByteArray name = QFile::encodeName(path);
    struct stat st {};
    if (path.isEmpty() || lstat(name.constData(), &st) != 0) return false;
    if (!S_ISDIR(st.st_mode)) return unlink(name.constData()) == 0;
    const int fd = open(name.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) return false;
    const bool emptied = emptyFolder(fd);
    return rmdir(name.constData()) == 0 && emptied;
}

Status moveFolderIntoPlace(const QString& made, const QString& target, bool replacing,
                           const std::function<Status(const QString&)>& replaceable,
                           const QString& kind) {
    auto refused = [](const QString& why) { return AppError{ErrorNumber::PathFileAccess, why}; };
    const QString old = made + QStringLiteral(".old");
    if (replacing) {
        if (!QDir().rename(target, old))
            return refused(QStringLiteral("%1 cannot be replaced").arg(target));
        if (Status ours = replaceable(old); !ours) {
            QDir().rename(old, target);
            return refused(QStringLiteral("%1 changed while the %2 was made; it is left as it is")
                               .arg(target, kind));
        }
    }
    if (!QDir().rename(made, target)) {
        if (replacing) QDir().rename(old, target);
        return refused(QStringLiteral("%1 cannot be written").arg(target));
    }
    // Readable by all (the folder it was made in was the user's alone).
    QFile::setPermissions(target, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner |
                                      QFile::ReadGroup | QFile::ExeGroup | QFile::ReadOther |
                                      QFile::ExeOther);
    if (replacing && !removeWithoutFollowingLinks(old))
        return refused(QStringLiteral("the %1 is in place, but the one it replaced could not be "
                                      "removed entirely from %2")
                           .arg(kind, old));
    return success();
}

} // namespace tessary
