#pragma once
// Tessary as the desktop's program for icon files: the desktop entry that opens .ico
// files with "<program folder>/tessary" /open <file>, made the user's default for the
// type, and the thumbnailer that lets icon and cursor files show their own image.
#include "platform/FileTypeRegistry.h"

namespace tessary {

// The program file in the folder it was started from: one "/" between them, also when
// the folder already ends in one.
QString ProgramInFolder(const QString& folder, const QString& fileName);

FileTypeOpener IcoFileOpener(const QString& programFolder);
FileThumbnailer IconThumbnailer(const QString& programFolder);

// Registers the opener, then the thumbnailer; one that fails does not stop the other.
// What was done with each and why, a line each (the window shows none of it).
QString AssociateIcoFiles(FileTypeRegistry& registry, const QString& programFolder);

} // namespace tessary
