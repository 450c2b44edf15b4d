/*
 * Joins, cleans and takes apart path strings, and asks the system what lies at them. The functions
 * build on each other: absolutePath puts the current folder before a relative path and hands it to
 * cleanPath, and linkTarget uses both, with folderOf, to place a relative target. The checks keep
 * no state, so an answer holds only for the moment of the call. WorkFolder owns a folder on disk
 * from its constructor to its destructor.
 */
#include "platform/Paths.h"

#include "platform/FileAccess.h"
#include "platform/Text.h"

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>

namespace tessary {

std::string filePath(std::string_view folder, std::string_view name) {
    if (startsWith(name, "/")) return std::string(name);
    std::string path(folder.empty() ? "." : folder);
    // One trailing '/' is dropped (not the root's), as the folder's own name has none.
    if (path.size() > 1 && path.back() == '/') path.pop_back();
    if (name.empty()) return path;
    // The root kept its '/' above, so "/" and "x" give "/x".
    if (path.back() != '/') path += '/';
    return path.append(name);
}

std::string cleanPath(std::string_view path) {
    if (path.empty()) return {};
    const bool absolute = path.front() == '/';
    Strings parts;
    for (const std::string& part : split(path, '/', true)) {
        if (part == ".") continue;
        // A ".." takes back the part before it, unless that is a ".." itself: "a/../../b" drops
        // "a", keeps the second ".." and gives "../b".
        if (part == ".." && !parts.empty() && parts.back() != "..")
            parts.pop_back();
        else
            parts.push_back(part);
    }
    const std::string joined = join(parts, "/");
    if (absolute) return '/' + joined;
    return joined.empty() ? std::string(".") : joined;
}

std::string currentFolder() {
    std::string buffer(256, '\0');
    while (!::getcwd(buffer.data(), buffer.size())) {
        // ERANGE means the buffer was too small; a larger one would not help with other errors.
        if (errno != ERANGE) return {};
        buffer.resize(buffer.size() * 2);
    }
    // Copying from c_str() stops at the terminator and leaves off the unused rest of the buffer.
    return buffer.c_str();
}

std::string absolutePath(std::string_view path) {
    return cleanPath(startsWith(path, "/") ? std::string(path)
                                           : currentFolder() + '/' + std::string(path));
}

std::string folderOf(std::string_view path) {
    const std::size_t slash = path.rfind('/');
    if (slash == std::string_view::npos) return ".";
    if (slash == 0) return "/";
    return std::string(path.substr(0, slash));
}

// The result points into the caller's text, which must outlive it; the same goes for suffix and
// completeBaseName.
std::string_view fileName(std::string_view path) {
    const std::size_t slash = path.rfind('/');
    return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

std::string_view suffix(std::string_view path) {
    const std::string_view name = fileName(path);
    const std::size_t dot = name.rfind('.');
    return dot == std::string_view::npos ? std::string_view() : name.substr(dot + 1);
}

std::string_view completeBaseName(std::string_view path) {
    const std::string_view name = fileName(path);
    return name.substr(0, name.rfind('.'));
}

bool isLink(const std::string& path) {
    struct stat info {};
    return ::lstat(path.c_str(), &info) == 0 && S_ISLNK(info.st_mode);
}

bool isFolder(const std::string& path) {
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

bool isFile(const std::string& path) {
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

// A link whose target is gone gives false here, though isLink gives true.
bool existsThroughLinks(const std::string& path) {
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0;
}

std::string canonicalPath(const std::string& path) {
    char* resolved = ::realpath(path.c_str(), nullptr);
    if (!resolved) return {};
    std::string out = resolved;
    std::free(resolved);
    return out;
}

std::string linkTarget(const std::string& path) {
    std::string target(256, '\0');
    for (;;) {
        const ssize_t length = ::readlink(path.c_str(), target.data(), target.size());
        if (length <= 0) return {};
        // readlink cuts a long target without saying so, so a full buffer may hold only part of it
        // and is doubled.
        if (std::size_t(length) < target.size()) {
            target.resize(std::size_t(length));
            break;
        }
        target.resize(target.size() * 2);
    }
    // A link "/a/b/l" to "../c" becomes "/a/b/../c", then "/a/c".
    if (!startsWith(target, "/")) target = folderOf(absolutePath(path)) + '/' + target;
    return cleanPath(target);
}

bool makeFolders(const std::string& path) {
    if (path.empty()) return false;
    std::error_code error;
    std::filesystem::create_directories(path, error);
    return !error && isFolder(path);
}

WorkFolder::WorkFolder(const std::string& pattern) {
    std::string name = pattern;
    // mkdtemp writes the chosen name over the X's, hence the copy; path_ stays empty on failure.
    if (::mkdtemp(name.data())) path_ = name;
}

WorkFolder::~WorkFolder() {
    if (!path_.empty() && entryExists(path_)) removeWithoutFollowingLinks(path_);
}

} // namespace tessary
