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
// not there yet is written in place and removed again if the write fails.
Status writeWholeFile(const std::string& path, const Bytes& bytes);

} // namespace tessary
