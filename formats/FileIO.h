#pragma once
// Reading and writing whole files, with failures as the program's numbered errors.
#include "platform/ErrorInfo.h"

#include <QByteArray>
#include <QString>

namespace tessary {

// Reads a file of at most maxBytes bytes.
Result<QByteArray> readWholeFile(const QString& path, qint64 maxBytes = 256 * 1024 * 1024);

// Writes bytes to a temporary file beside path and renames it over path only when every
// byte is on disk, so a failed write leaves the file that was there before. A file that is
// not there yet is written in place and removed again if the write fails.
Status writeWholeFile(const QString& path, const QByteArray& bytes);

} // namespace tessary
