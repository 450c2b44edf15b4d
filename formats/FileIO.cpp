// Whole-file reads and writes. Writes go through a temporary file in the target's folder
// that replaces the target only once it is complete, so a full disk or a crash in the
// middle never leaves half a file where a good one was.
#include "formats/FileIO.h"

#include "platform/FileAccess.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <cerrno>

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
    if (!file.open(QIODevice::ReadOnly))
        return file.error() == QFileDevice::PermissionsError || !info.isReadable()
                   ? permissionDenied()
                   : accessError();
    // Read at most one byte more than allowed, in case the file grew since it was measured.
    QByteArray bytes = file.read(maxBytes + 1);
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
