#pragma once
// Paths as text, and what is at them. A path is a std::string in UTF-8; the functions that
// work on the text alone (filePath, cleanPath, folderOf, fileName ...) never touch the disk,
// and those that look (isLink, isFolder ...) say whether they follow a symbolic link,
// because the themes and packs the program replaces must never be reached through one.
#include <string>
#include <string_view>

namespace tessary {

// name inside folder: "folder/name", a trailing '/' of the folder not doubled; name itself
// when it is absolute, and the folder itself when name is empty. An empty folder is the
// current one (".").
std::string filePath(std::string_view folder, std::string_view name);

// The path with "." and ".." worked out by the text alone, runs of slashes made one and a
// trailing slash dropped: "/a//b/../c/" is "/a/c", "a/.." is ".", and a ".." above the top
// stays ("/.." is "/.."). Empty stays empty.
std::string cleanPath(std::string_view path);

// The current folder; empty when it cannot be told.
std::string currentFolder();

// The path made absolute against the current folder, and cleaned.
std::string absolutePath(std::string_view path);

// The folder part of a path: "." for a bare file name, "/" for one at the top.
std::string folderOf(std::string_view path);

// The last part of a path: "b.tar.gz" of "a/b.tar.gz", empty for "dir/" and "/".
std::string_view fileName(std::string_view path);
// What follows the file name's last '.', as it is; empty when it has none.
std::string_view suffix(std::string_view path);
// The file name up to its last '.': "b.tar" of "a/b.tar.gz".
std::string_view completeBaseName(std::string_view path);

// Whether path is a symbolic link itself (whatever it points to).
bool isLink(const std::string& path);
// What is at path, through any link: a folder, a plain file, anything.
bool isFolder(const std::string& path);
bool isFile(const std::string& path);
bool existsThroughLinks(const std::string& path);

// The path with every link on the way resolved; empty when there is nothing at its end.
std::string canonicalPath(const std::string& path);

// Where the link at path leads, as an absolute clean path (a relative target taken from the
// link's folder); empty when path is no link.
std::string linkTarget(const std::string& path);

// Makes the folder and those above it that are missing; true when it is a folder now (a
// link to one counts). False for an empty path.
bool makeFolders(const std::string& path);

// A new empty folder made from a mkdtemp pattern ("folder/.name-XXXXXX", beside the place
// it is meant for), removed with all it holds, never through a link, when it goes, unless
// it has been moved away by then.
class WorkFolder {
  public:
    explicit WorkFolder(const std::string& pattern);
    ~WorkFolder();
    WorkFolder(const WorkFolder&) = delete;
    WorkFolder& operator=(const WorkFolder&) = delete;
    // Whether the folder could be made.
    bool made() const { return !path_.empty(); }
    const std::string& path() const { return path_; }

  private:
    std::string path_;
};

} // namespace tessary
