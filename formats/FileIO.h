#pragma once
// Reading and writing whole files, with failures as the program's numbered errors.
#include "platform/Bytes.h"
#include "platform/ErrorInfo.h"
#include "platform/Text.h"
#include <cstdint>

namespace tessary {

// Reads a file of at most maxBytes bytes.
Result<Bytes> readWholeFile(const std::string& path, std::int64_t maxBytes = 256 * 1024 * 1024);

// Writes bytes to a temporary file beside path and renames it over path only when every
// byte is on disk, so a failed write leaves the file that was there before. A file that is
// not there yet is written in place and removed again if the write fails. Only a file is
// written over (through links to it): a folder, a pipe, a device or a socket at path, or at
// the end of a link there, is refused and left as it is.
Status writeWholeFile(const std::string& path, const Bytes& bytes);

// Success when an output may go to path: nothing is there, or a file is (itself or at the
// end of links). Otherwise the refusal writeWholeFile gives: a folder, a pipe, a device or
// a socket is never written over.
Status outputAllowed(const std::string& path);

} // namespace tessary
