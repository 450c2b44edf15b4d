#pragma once
// Writing a set of files that belong together (the sizes of an application's icon in the
// hicolor layout) all or none: a set half old and half new is never left behind.
#include "platform/Bytes.h"
#include "platform/ErrorInfo.h"
#include "platform/Text.h"

#include <vector>

namespace tessary {

// A file to write: its path, its bytes, and whether its folder is made when missing (the
// folders of the hicolor layout, which we make) or must be there (the user's own).
struct PreparedFile {
    std::string path;
    Bytes bytes;
    bool makeFolder = false;
};

// Writes the files, each path inside base, all or none. Each is made first in a work
// folder in base (.tessary-set-XXXXXX); only when every one is made and synced, and every
// place holds a file or nothing (never a folder, pipe, device or socket, nor a read-only
// file), are they moved to their places one by one, what they replace moved aside. A
// failure at any step puts back what was there: the error then says that nothing of the
// set was written and names the files of the earlier set that are kept, relative to base.
// A link at a place is replaced, never written through. The work folder, and what was
// moved aside, is removed at the end. A set of one file is written as writeWholeFile
// writes (over a link's target, keeping the file's permissions).
Status writePreparedFiles(const std::string& base, const std::vector<PreparedFile>& files);

} // namespace tessary
