#include "platform/FileAccess.h"

#include <cerrno>
#include <cstdio>
#include <dirent.h>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace tessary {

std::function<void(int parentFd, const std::string& name)> betweenLookAndOpen;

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
            if (betweenLookAndOpen) betweenLookAndOpen(fd, name);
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

// Moves from to to, never over anything already at to (a link whose target is missing
// counts): false when to is taken, from is not there, or the move fails.
bool renameWithoutReplacing(const std::string& from, const std::string& to) {
    struct stat st {};
    if (from.empty() || to.empty() || stat(from.c_str(), &st) != 0) return false;
    if (renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return true;
    // Some file systems cannot refuse to replace: look first, then move.
    if (errno != EINVAL) return false;
    return lstat(to.c_str(), &st) != 0 && errno == ENOENT &&
           std::rename(from.c_str(), to.c_str()) == 0;
}

} // namespace

bool isReadOnlyFile(const std::string& path) {
    // The file a link leads to, as for every other question about the file.
    struct stat st {};
    if (path.empty() || stat(path.c_str(), &st) != 0) return false;
    const mode_t anyWrite = S_IWUSR | S_IWGRP | S_IWOTH;
    return !(st.st_mode & anyWrite) || access(path.c_str(), W_OK) != 0;
}

bool entryExists(const std::string& path) {
    struct stat st {};
    return !path.empty() && lstat(path.c_str(), &st) == 0;
}

bool removeWithoutFollowingLinks(const std::string& path) {
    const char* name = path.c_str();
    struct stat st {};
    if (path.empty() || lstat(name, &st) != 0) return false;
    if (!S_ISDIR(st.st_mode)) return unlink(name) == 0;
    if (betweenLookAndOpen) betweenLookAndOpen(AT_FDCWD, path);
    const int fd = open(name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) return false;
    const bool emptied = emptyFolder(fd);
    return rmdir(name) == 0 && emptied;
}

Status moveFolderIntoPlace(const std::string& made, const std::string& target, bool replacing,
                           const std::function<Status(const std::string&)>& replaceable,
                           const std::string& kind) {
    auto refused = [](const std::string& why) {
        return AppError{ErrorNumber::PathFileAccess, why};
    };
    const std::string old = made + ".old";
    if (replacing) {
        if (!renameWithoutReplacing(target, old)) return refused(target + " cannot be replaced");
        if (Status ours = replaceable(old); !ours) {
            renameWithoutReplacing(old, target);
            return refused(target + " changed while the " + kind +
                           " was made; it is left as it is");
        }
    }
    if (!renameWithoutReplacing(made, target)) {
        if (replacing) renameWithoutReplacing(old, target);
        return refused(target + " cannot be written");
    }
    // Readable by all (the folder it was made in was the user's alone).
    chmod(target.c_str(), 0755);
    if (replacing && !removeWithoutFollowingLinks(old))
        return refused("the " + kind + " is in place, but the one it replaced could not be " +
                       "removed entirely from " + old);
    return success();
}

} // namespace tessary
