#pragma once
// The icon a Windows program or library (.exe, .dll, .ocx, .cpl, .scr) carries in its
// resources: the first icon group in resource order, the one the Windows shell shows,
// put together as the bytes of an .ico file for decodeIcon. A pure function over the
// file's bytes; PE32 and PE32+ files are read.
#include "platform/Bytes.h"
#include "platform/ErrorInfo.h"

namespace tessary {

// Whether the bytes start like a Windows program: an "MZ" header whose e_lfanew points
// at a "PE\0\0" signature. Says nothing about the rest of the file.
bool IsWindowsExecutable(ByteView data);

// The .ico file of the first icon group that has at least one of its icons in the file;
// the group's icons that are missing are left out. An empty array when the program has
// no icon. Damaged headers or a damaged resource directory are an InvalidPicture error.
// Every offset, size and count is checked against the bytes present, and a resource
// directory that leads back to one of its parents is damage.
Result<Bytes> IconFileFromExecutable(ByteView data);

} // namespace tessary
