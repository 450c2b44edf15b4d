// Whole-file reads and writes. Writes go through a temporary file in the target's folder
// that replaces the target only once it is complete, so a full disk or a crash in the
// middle never leaves half a file where a good one was.
#include "formats/FileIO.h"

#include "platform/FileAccess.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <optional>
#include <unistd.h>

namespace tessary {

namespace {

AppError fileNotFound() {
    return {ErrorNumber::FileNotFound, QStringLiteral("File not found")};
}
AppError pathNotFound() {
    return {ErrorNumber::PathNotFound, QStringLiteral("Path not found")};
}
AppError permissionDenied() {
    return {ErrorNumber::PermissionDenied, QStringLiteral("Permission denied")};
}
AppError accessError() {
    return {ErrorNumber::PathFileAccess, QStringLiteral("Path/File access error")};
}
AppError deviceError() {
    return {ErrorNumber::DeviceIO, QStringLiteral("Device I/O error")};
}
AppError diskFull() {
    return {ErrorNumber::DiskFull, QStringLiteral("Disk full")};
}

AppError fromFileError(QFileDevice::FileError error) {
    switch (error) {
    case QFileDevice::PermissionsError:
        return permissionDenied();
    case QFileDevice::ResourceError:
        return diskFull(); // what a write reports for ENOSPC
    case QFileDevice::ReadError:
    case QFileDevice::WriteError:
        return deviceError();
    default:
        return accessError();
    }
}

bool folderExists(const QString& path) {
    const QFileInfo folder(QFileInfo(path).absolutePath());
    return folder.exists() && folder.isDir();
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

// A file that is not there yet has nothing to protect: it is written in place, created
// only if still absent, and removed again if the write fails. This skips the wait for the
// disk that replacing a file needs (a batch of a thousand new icons would spend most of
// its time there). Nothing when the file appeared meanwhile: the caller replaces it safely.
std::optional<Status> writeNewFile(const QString& path, const QByteArray& bytes) {
    const QByteArray name = QFile::encodeName(path);
    const int fd = ::open(name.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0) {
        if (errno == EEXIST) return std::nullopt;
        return Status(fromErrno(errno));
    }
    const char* at = bytes.constData();
    qsizetype left = bytes.size();
    int failure = 0;
    while (left > 0) {
        const ssize_t n = ::write(fd, at, size_t(left));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            failure = n < 0 ? errno : ENOSPC;
            break;
        }
        at += n;
        left -= n;
    }
    if (::close(fd) != 0 && failure == 0) failure = errno;
    if (failure != 0) {
        ::unlink(name.constData());
        return Status(fromErrno(failure));
    }
    return success();
}

} // namespace

Result<QByteArray> readWholeFile(const QString& path, qint64 maxBytes) {
    const QFileInfo info(path);
    if (path.isEmpty()) return fileNotFound();
    if (!info.exists()) return folderExists(path) ? fileNotFound() : pathNotFound();
    // Folders, pipes and devices are no files to read: a pipe or /dev/zero would never end.
    if (!info.isFile()) return accessError();
    if (info.size() > maxBytes)
        return AppError{
            ErrorNumber::OutOfMemory,
            QStringLiteral("Out of memory (the file is larger than %1 bytes)").arg(maxBytes)};
    QFile file(path);
    // Unbuffered: the bytes go straight into the result, not through Qt's own buffer.
    if (!file.open(QIODevice::ReadOnly | QIODevice::Unbuffered))
        return file.error() == QFileDevice::PermissionsError || !info.isReadable()
                   ? permissionDenied()
                   : accessError();
    // The size measured, and one byte more to see whether the file grew since; only then
    // is the rest read, a block at a time up to one byte more than allowed. (Asking for
    // the whole allowance at once would reserve that much memory for every file.)
    QByteArray bytes = file.read(info.size() + 1);
    if (bytes.size() > info.size()) {
        constexpr qint64 Block = 64 * 1024;
        QByteArray more;
        while (bytes.size() <= maxBytes && file.error() == QFileDevice::NoError &&
               !(more = file.read(std::min(Block, maxBytes + 1 - bytes.size()))).isEmpty())
            bytes += more;
    }
    if (file.error() != QFileDevice::NoError) return deviceError();
    if (bytes.size() > maxBytes)
        return AppError{
            ErrorNumber::OutOfMemory,
            QStringLiteral("Out of memory (the file is larger than %1 bytes)").arg(maxBytes)};
    return bytes;
}

Status writeWholeFile(const QString& path, const QByteArray& bytes) {
    if (path.isEmpty()) return pathNotFound();
    if (!folderExists(path)) return pathNotFound();
    const QFileInfo info(path);
    if (info.isDir()) return accessError();
    // Renaming over a read-only file would succeed; the user asked it to be kept.
    if (isReadOnlyFile(info)) return permissionDenied();

    if (!info.exists()) {
        if (const auto fresh = writeNewFile(path, bytes)) return *fresh;
    }

    QSaveFile file(path);
    // Unbuffered, so a full disk shows in write(): a buffered QSaveFile flushes only
    // inside commit(), which then renames the short file over the target regardless.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered)) {
        const QFileInfo folder(info.absolutePath());
        return file.error() == QFileDevice::PermissionsError || !folder.isWritable()
                   ? permissionDenied()
                   : fromFileError(file.error());
    }
    if (file.write(bytes) != bytes.size() || !file.flush()) {
        // A write stopped by the file-size limit (EFBIG) or a quota is a full disk to the
        // user; Qt calls it no more than a write error.
        const int why = errno;
        const AppError error = why == EFBIG || why == ENOSPC || why == EDQUOT
                                   ? diskFull()
                                   : fromFileError(file.error());
        file.cancelWriting();
        return error;
    }
    if (!file.commit()) return fromFileError(file.error());
    return success();
}

} // namespace tessary
