#pragma once
// Whether the program may replace a file that is there, and removing what it wrote without
// ever reaching through a symbolic link.
#include "platform/ErrorInfo.h"

#include "platform/Text.h"
#include <functional>

namespace tessary {

// A file is read-only when none of its write bits is set (0444 and the like), or when this
// user may not write it. The bits decide for root too: root could write the file, but its
// owner marked it as not to be written, so root gets the same refusal as everybody else.
bool isReadOnlyFile(const std::string& path);

// Whether anything is at path, the link itself when it is a symbolic link: a link whose
// target is missing is there too (a plain stat follows links).
bool entryExists(const std::string& path);

// Removes path and, when it is a folder itself, everything in it. A symbolic link, named
// or found inside, is removed as a link: its target, file or folder, is never touched.
// False when anything could not be removed (what could be is gone).
bool removeWithoutFollowingLinks(const std::string& path);

// Called by removeWithoutFollowingLinks between looking at a folder (not following a link)
// and opening it (refusing a link), with the folder's parent open as parentFd (AT_FDCWD
// for the path named) and its name there. Empty but for tests, which use it to put a link
// in the folder's place at that moment, as another program racing the removal could.
extern std::function<void(int parentFd, const std::string& name)> betweenLookAndOpen;

// Moves the folder made, finished beside its place, to target, readable by all as an
// installed folder is. When replacing, what is at target is moved aside first and asked
// once more whether it is ours to replace (something else may have taken its place since
// the caller looked): if not, it goes back untouched. A failed move puts the old folder
// back; the old one is then removed without following any link. kind names the folder in
// messages ("theme", "pack").
Status moveFolderIntoPlace(const std::string& made, const std::string& target, bool replacing,
                           const std::function<Status(const std::string&)>& replaceable,
                           const std::string& kind);

} // namespace tessary
