#include "workflows/FileSet.h"

#include "formats/FileIO.h"
#include "platform/FileAccess.h"
#include "platform/Paths.h"

#include <cstdio>
#include <sys/stat.h>
#include <unistd.h>

namespace tessary {

namespace {

// A file moved into place: where it went, and where what it replaced waits meanwhile.
struct Moved {
    std::string target, aside;
    struct stat placed {}; // the file moved in, as lstat saw it right after
};

// Whether the name still holds the file we moved there: something else that took the name
// since (a link, another file) is never removed or replaced.
bool stillOurs(const Moved& m) {
    struct stat now {};
    return ::lstat(m.target.c_str(), &now) == 0 && now.st_dev == m.placed.st_dev &&
           now.st_ino == m.placed.st_ino;
}

// Puts back what the moves replaced, last first; a file that replaced nothing is removed.
// unlink and rename act on the name and never follow a link.
void moveBack(const std::vector<Moved>& moved) {
    for (auto it = moved.rbegin(); it != moved.rend(); ++it) {
        if (!stillOurs(*it)) continue;
        if (it->aside.empty())
            ::unlink(it->target.c_str());
        else
            std::rename(it->aside.c_str(), it->target.c_str());
    }
}

} // namespace

Status writePreparedFiles(const std::string& base, const std::vector<PreparedFile>& files) {
    if (files.empty()) return success();

    // What each failure keeps: the files of the earlier set that are there now.
    auto shown = [&](const std::string& path) {
        return startsWith(path, base + '/') ? path.substr(base.size() + 1) : path;
    };
    Strings earlier;
    for (const PreparedFile& f : files)
        if (isFile(f.path)) earlier.push_back(shown(f.path));
    auto failed = [&](const AppError& error) -> Status {
        std::string kept = "nothing of the set was written";
        if (!earlier.empty())
            kept += earlier.size() == 1
                        ? ", and the earlier file " + earlier.front() + " is kept"
                        : ", and the earlier files " + join(earlier, ", ") + " are kept";
        return AppError{error.number, error.description + "; " + kept};
    };

    // One file is whole or not there by itself: written as every other output is.
    if (files.size() == 1) {
        const PreparedFile& f = files.front();
        if (f.makeFolder && !makeFolders(folderOf(f.path)))
            return AppError{ErrorNumber::PathNotFound, "Path not found"};
        return writeWholeFile(f.path, f.bytes);
    }

    for (const PreparedFile& f : files) {
        if (Status allowed = outputAllowed(f.path); !allowed)
            return failed(AppError{allowed.error().number,
                                   allowed.error().description + " at " + shown(f.path)});
        if (isReadOnlyFile(f.path))
            return failed(AppError{ErrorNumber::PermissionDenied,
                                   "Permission denied (" + shown(f.path) + " is read-only)"});
    }
    bool makeBase = false;
    for (const PreparedFile& f : files)
        makeBase = makeBase || f.makeFolder;
    if (makeBase ? !makeFolders(base) : !isFolder(base))
        return failed(AppError{ErrorNumber::PathNotFound, "Path not found"});

    // Every file made in the work folder first.
    const WorkFolder work(filePath(base, ".tessary-set-XXXXXX"));
    if (!work.made())
        return failed(AppError{ErrorNumber::PermissionDenied,
                               "Permission denied (no file can be made in " + base + ")"});
    for (std::size_t i = 0; i < files.size(); ++i)
        if (Status written =
                writeWholeFile(filePath(work.path(), number(std::int64_t(i))), files[i].bytes);
            !written)
            return failed(written.error());
    for (const PreparedFile& f : files)
        if (f.makeFolder && !makeFolders(folderOf(f.path)))
            return failed(AppError{ErrorNumber::PathNotFound,
                                   "Path not found (" + folderOf(f.path) + " cannot be made)"});

    // Then into place one by one, what is there moved aside until all are in.
    std::vector<Moved> moved;
    for (std::size_t i = 0; i < files.size(); ++i) {
        const std::string& target = files[i].path;
        const std::string made = filePath(work.path(), number(std::int64_t(i)));
        Moved move{target, {}};
        // Asked again: something else may have taken the place since.
        Status allowed = outputAllowed(target);
        if (allowed && entryExists(target)) {
            move.aside = made + ".old";
            if (std::rename(target.c_str(), move.aside.c_str()) != 0)
                allowed = AppError{ErrorNumber::PathFileAccess,
                                   "Path/File access error (" + target + " cannot be replaced)"};
        }
        if (allowed && std::rename(made.c_str(), target.c_str()) != 0) {
            if (!move.aside.empty()) std::rename(move.aside.c_str(), target.c_str());
            allowed = AppError{ErrorNumber::PathFileAccess,
                               "Path/File access error (" + target + " cannot be written)"};
        }
        if (!allowed) {
            moveBack(moved);
            return failed(allowed.error());
        }
        ::lstat(target.c_str(), &move.placed);
        moved.push_back(move);
    }
    return success();
}

} // namespace tessary
