// Whole-file reads and writes. Writes go through a temporary file in the target's folder
// that replaces the target only once it is complete, so a full disk or a crash in the
// middle never leaves half a file where a good one was.
#include "formats/FileIO.h"

#include "platform/FileAccess.h"

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <filesystem>
#include <optional>
#include <random>
#include <sys/stat.h>
#include <unistd.h>

namespace tessary {

namespace {

AppError fileNotFound() {
    return {ErrorNumber::FileNotFound, "File not found"};
}
AppError pathNotFound() {
    return {ErrorNumber::PathNotFound, "Path not found"};
}
AppError permissionDenied() {
    return {ErrorNumber::PermissionDenied, "Permission denied"};
}
AppError accessError() {
    return {ErrorNumber::PathFileAccess, "Path/File access error"};
}
AppError deviceError() {
    return {ErrorNumber::DeviceIO, "Device I/O error"};
}
AppError diskFull() {
    return {ErrorNumber::DiskFull, "Disk full"};
}
// What is at an output's name that no write may replace: a folder, a pipe, a device or a
// socket (a program reading or writing there, or the system, needs it as it is).
AppError notAFile(mode_t mode) {
    const char* what = S_ISDIR(mode)                    ? "a folder"
                       : S_ISFIFO(mode)                 ? "a named pipe (FIFO)"
                       : S_ISCHR(mode) || S_ISBLK(mode) ? "a device"
                       : S_ISSOCK(mode)                 ? "a socket"
                                                        : "something other than a file";
    return {ErrorNumber::PathFileAccess, std::string("Path/File access error (") + what +
                                             " is there, not a file; it is left as it is)"};
}
AppError largerThan(std::int64_t maxBytes) {
    return {ErrorNumber::OutOfMemory,
            "Out of memory (the file is larger than " + number(maxBytes) + " bytes)"};
}

// The folder a path names an entry of, made absolute and cleaned of "." and ".." by the
// text alone (the folder of "a/missing/../b.ico" is "a"), a trailing slash dropped.
std::string folderOf(const std::string& path) {
    namespace fs = std::filesystem;
    std::error_code error;
    fs::path absolute = fs::absolute(fs::path(path), error);
    if (error) absolute = fs::path(path);
    absolute = absolute.lexically_normal();
    if (absolute.has_relative_path() && absolute.filename().empty())
        absolute = absolute.parent_path();
    fs::path folder = absolute.parent_path();
    return folder.empty() ? std::string(".") : folder.string();
}

// stat, which follows links as a reader of the file does.
bool statOf(const std::string& path, struct stat& st) {
    return !path.empty() && ::stat(path.c_str(), &st) == 0;
}

bool folderExists(const std::string& path) {
    struct stat st {};
    return statOf(folderOf(path), st) && S_ISDIR(st.st_mode);
}

AppError fromErrno(int error) {
    switch (error) {
    case EACCES:
    case EPERM:
    case EROFS:
        return permissionDenied();
    case ENOSPC:
    case EFBIG:
    case EDQUOT:
        return diskFull();
    case ENOENT:
    case ENOTDIR:
        return pathNotFound();
    case EIO:
        return deviceError();
    default:
        return accessError();
    }
}

// Writes every byte to fd; 0 when all are written, otherwise the error that stopped it (a
// write that takes nothing counts as a full disk).
int writeAll(int fd, const Bytes& bytes) {
    const Byte* at = bytes.data();
    std::size_t left = bytes.size();
    while (left > 0) {
        const ssize_t n = ::write(fd, at, left);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return n < 0 ? errno : ENOSPC;
        at += n;
        left -= std::size_t(n);
    }
    return 0;
}

// Reads up to count bytes into to, until the end of the file; the number read, or -1 with
// errno set.
ssize_t readUpTo(int fd, Byte* to, std::size_t count) {
    std::size_t got = 0;
    while (got < count) {
        const ssize_t n = ::read(fd, to + got, count - got);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return -1;
        if (n == 0) break;
        got += std::size_t(n);
    }
    return ssize_t(got);
}

// Removes the file a write made at name, and only that one: when something else has taken
// the name since (a link, another file), it stays. unlink never follows a link.
// made is what fstat said of the file right after the write created it.
void removeMade(const std::string& name, const struct stat& made) {
    struct stat now {};
    if (::lstat(name.c_str(), &now) == 0 && now.st_dev == made.st_dev && now.st_ino == made.st_ino)
        ::unlink(name.c_str());
}

// A file that is not there yet has nothing to protect: it is written in place, created
// only if still absent, and removed again if the write fails. This skips the wait for the
// disk that replacing a file needs (a batch of a thousand new icons would spend most of
// its time there). Nothing when the file appeared meanwhile: the caller replaces it safely.
std::optional<Status> writeNewFile(const std::string& path, const Bytes& bytes) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0) {
        if (errno == EEXIST) return std::nullopt;
        return Status(fromErrno(errno));
    }
    struct stat made {};
    ::fstat(fd, &made);
    int failure = writeAll(fd, bytes);
    if (::close(fd) != 0 && failure == 0) failure = errno;
    if (failure != 0) {
        removeMade(path, made);
        return Status(fromErrno(failure));
    }
    return success();
}

// The file a write to path replaces: path itself, or when path is a symbolic link the
// file at the end of its chain of links (the link stays a link to the new file). A chain
// that goes round, or deeper than 127 links, is replaced at path itself.
std::string replacedFile(const std::string& path) {
    namespace fs = std::filesystem;
    fs::path at(path);
    for (int depth = 0; depth < 127; ++depth) {
        struct stat st {};
        if (::lstat(at.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return at.string();
        std::error_code error;
        fs::path target = fs::read_symlink(at, error);
        if (error) return at.string();
        if (target.is_relative()) {
            fs::path base = fs::absolute(at, error);
            if (error) return at.string();
            target = base.parent_path() / target;
        }
        at = target.lexically_normal();
    }
    return path;
}

// A new file beside target, named target.XXXXXX, opened for writing: created as the
// target would be (mode 0666 less the umask) or, replacing a file, readable by this user
// alone until it takes the old file's permissions. -1 with errno set when none can be made.
int createBeside(const std::string& target, mode_t mode, std::string& made) {
    static constexpr char Letters[] =
        "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    thread_local std::mt19937 random{std::random_device{}()};
    std::uniform_int_distribution<int> pick(0, int(sizeof Letters) - 2);
    for (int attempt = 0; attempt < 1000; ++attempt) {
        std::string name = target + '.';
        for (int i = 0; i < 6; ++i)
            name += Letters[pick(random)];
        const int fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
        if (fd >= 0) {
            made = name;
            return fd;
        }
        if (errno != EEXIST) return -1;
    }
    errno = EEXIST;
    return -1;
}

// Replaces the file at path through a temporary file beside the file replaced, renamed
// over it only when every byte has been written and synced.
Status replaceFile(const std::string& path, const Bytes& bytes) {
    const std::string target = replacedFile(path);
    struct stat existing {};
    const bool exists = ::stat(target.c_str(), &existing) == 0;
    if (exists && !S_ISREG(existing.st_mode)) return notAFile(existing.st_mode);

    std::string temporary;
    const int fd = createBeside(target, exists ? 0600 : 0666, temporary);
    if (fd < 0) {
        // The folder the user named decides: a folder nobody may write into is refused.
        return ::access(folderOf(path).c_str(), W_OK) != 0 ? permissionDenied() : accessError();
    }
    if (exists) ::fchmod(fd, existing.st_mode & 0777);
    struct stat made {};
    ::fstat(fd, &made);

    auto abandon = [&](AppError error) {
        ::close(fd);
        removeMade(temporary, made);
        return Status(error);
    };
    if (const int failure = writeAll(fd, bytes)) {
        // A write stopped by the file-size limit or a quota is a full disk to the user.
        return abandon(failure == EFBIG || failure == ENOSPC || failure == EDQUOT ? diskFull()
                                                                                  : deviceError());
    }
    // The bytes reach the disk before the name moves to them, so that a crash leaves the
    // old file or the new one. A file system that cannot sync has nothing to wait for; one
    // that fails to (a full disk found only now, as on a network file system) is the write
    // failing.
    if (::fdatasync(fd) != 0) {
        const int failure = errno;
        if (failure != EINVAL && failure != EROFS && failure != ENOSYS && failure != ENOTSUP)
            return abandon(failure == ENOSPC || failure == EDQUOT ? diskFull() : deviceError());
    }
    if (::close(fd) != 0) {
        const int failure = errno;
        removeMade(temporary, made);
        return Status(failure == ENOSPC || failure == EDQUOT ? diskFull() : deviceError());
    }
    if (::rename(temporary.c_str(), target.c_str()) != 0) {
        removeMade(temporary, made);
        return accessError();
    }
    return success();
}

} // namespace

Result<Bytes> readWholeFile(const std::string& path, std::int64_t maxBytes) {
    if (path.empty()) return fileNotFound();
    struct stat info {};
    if (!statOf(path, info)) return folderExists(path) ? fileNotFound() : pathNotFound();
    // Folders, pipes and devices are no files to read: a pipe or /dev/zero would never end.
    if (!S_ISREG(info.st_mode)) return accessError();
    const std::int64_t measured = std::int64_t(info.st_size);
    if (measured > maxBytes) return largerThan(maxBytes);
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return errno == EACCES || ::access(path.c_str(), R_OK) != 0 ? permissionDenied()
                                                                    : accessError();
    // The size measured, and one byte more to see whether the file grew since; only then
    // is the rest read, a block at a time up to one byte more than allowed. (Asking for
    // the whole allowance at once would reserve that much memory for every file.)
    Bytes bytes(std::size_t(measured) + 1);
    ssize_t got = readUpTo(fd, bytes.data(), bytes.size());
    bool failed = got < 0;
    bytes.resize(failed ? 0 : std::size_t(got));
    if (!failed && std::int64_t(bytes.size()) > measured) {
        constexpr std::int64_t Block = 64 * 1024;
        while (std::int64_t(bytes.size()) <= maxBytes) {
            const std::size_t had = bytes.size();
            const std::int64_t want = std::min(Block, maxBytes + 1 - std::int64_t(had));
            bytes.resize(had + std::size_t(want));
            got = readUpTo(fd, bytes.data() + had, std::size_t(want));
            failed = got < 0;
            bytes.resize(had + (failed ? 0 : std::size_t(got)));
            if (failed || got == 0) break;
        }
    }
    ::close(fd);
    if (failed) return deviceError();
    if (std::int64_t(bytes.size()) > maxBytes) return largerThan(maxBytes);
    return bytes;
}

Status outputAllowed(const std::string& path) {
    struct stat info {};
    if (statOf(path, info) && !S_ISREG(info.st_mode)) return notAFile(info.st_mode);
    return success();
}

Status writeWholeFile(const std::string& path, const Bytes& bytes) {
    if (path.empty()) return pathNotFound();
    if (!folderExists(path)) return pathNotFound();
    struct stat info {};
    const bool exists = statOf(path, info);
    // Only a file is replaced, itself or at the end of a link.
    if (exists && !S_ISREG(info.st_mode)) return notAFile(info.st_mode);
    // Renaming over a read-only file would succeed; the user asked it to be kept.
    if (isReadOnlyFile(path)) return permissionDenied();

    if (!exists) {
        if (const auto fresh = writeNewFile(path, bytes)) return *fresh;
    }
    return replaceFile(path, bytes);
}

} // namespace tessary
