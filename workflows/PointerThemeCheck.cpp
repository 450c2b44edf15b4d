#include "workflows/PointerThemeCheck.h"

#include "formats/FileIO.h"
#include "formats/XcursorFormat.h"
#include "platform/Paths.h"
#include "platform/Utf8.h"
#include "workflows/PointerThemeName.h"
#include "workflows/XcursorConversion.h"

#include <algorithm>
#include <dirent.h>
#include <map>
#include <set>
#include <sys/stat.h>
#include <vector>

namespace tessary {

namespace {

using Sizes = std::vector<std::uint32_t>;

std::string sizeList(const Sizes& sizes) {
    Strings shown;
    for (std::uint32_t s : sizes)
        shown.push_back(number(s));
    return join(shown, ", ");
}

// A name sorts by its UTF-16 units, as the entries of a folder are listed; a byte that
// starts no character is U+FFFD.
struct ByUtf16 {
    bool operator()(const std::string& a, const std::string& b) const {
        return utf16Of(a) < utf16Of(b);
    }
};

// The names in a folder besides "." and "..", hidden ones and links whose target is gone
// included, in order of their UTF-16 units.
Strings folderEntries(const std::string& folder) {
    Strings names;
    DIR* dir = ::opendir(folder.c_str());
    if (!dir) return names;
    while (const dirent* entry = ::readdir(dir)) {
        const std::string name = entry->d_name;
        if (name != "." && name != "..") names.push_back(name);
    }
    ::closedir(dir);
    std::sort(names.begin(), names.end(), ByUtf16());
    return names;
}

// The sizes of a cursor that break the rule of whole multiples (see the header).
Sizes sizesOutOfStep(const Sizes& sorted) {
    Sizes odd;
    for (std::size_t i = 1; i < sorted.size(); ++i) {
        const std::uint32_t s = sorted[i];
        bool fits = std::find(sorted.begin(), sorted.end(), 2 * s) != sorted.end();
        for (std::size_t j = 0; j < i && !fits; ++j)
            fits = s % sorted[j] == 0;
        if (!fits) odd.push_back(s);
    }
    return odd;
}

// The findings of one decoded cursor.
void checkCursor(const std::string& entry, const std::vector<XcursorImage>& images,
                 Strings& findings) {
    Sizes sizes = xcursorSizes(images);
    std::sort(sizes.begin(), sizes.end());
    for (std::uint32_t odd : sizesOutOfStep(sizes))
        findings.push_back(entry + ": size " + number(odd) +
                           " is a whole multiple of no smaller size (" + sizeList(sizes) +
                           ") and has no double");
    Strings counts;
    std::set<std::size_t> distinct;
    for (std::uint32_t size : sizes) {
        const std::vector<XcursorImage> frames = xcursorFramesAt(images, size);
        counts.push_back(number(std::int64_t(frames.size())) + " at " + number(size));
        distinct.insert(frames.size());
        if (frames.size() < 2) continue;
        for (std::size_t f = 0; f < frames.size(); ++f)
            if (frames[f].delayMs == 0) {
                findings.push_back(entry + ": frame " + number(std::int64_t(f + 1)) + " at size " +
                                   number(size) + " of the animation has a delay of 0");
                break;
            }
    }
    if (distinct.size() > 1)
        findings.push_back(entry + ": the frame counts differ between sizes (" +
                           join(counts, ", ") + ")");
}

} // namespace

const Strings& commonPointerNames() {
    static const Strings names{
        "default",   "pointer",   "text",        "vertical-text", "wait",        "progress",
        "crosshair", "help",      "move",        "all-scroll",    "not-allowed", "no-drop",
        "ns-resize", "ew-resize", "nesw-resize", "nwse-resize",   "col-resize",  "row-resize",
        "n-resize",  "e-resize",  "s-resize",    "w-resize",      "ne-resize",   "nw-resize",
        "se-resize", "sw-resize"};
    return names;
}

Result<Strings> checkPointerTheme(const std::string& themeDir) {
    const std::string root = absolutePath(themeDir);
    if (!isFolder(root)) return AppError{ErrorNumber::PathNotFound, themeDir + " is no folder"};
    Strings findings;
    const std::string dirName(fileName(root));
    if (!isSafeThemeFolderName(dirName))
        findings.push_back("the folder name " + dirName +
                           " is not safe to hand to a desktop (it should be lower-case ASCII "
                           "letters, digits and '-')");
    for (const char* file : {"index.theme", "cursor.theme"}) {
        const std::string path = root + '/' + file;
        if (isLink(path))
            findings.push_back(std::string(file) + " is a symbolic link, not a file of the theme");
        else if (!isFile(path))
            findings.push_back(std::string(file) + " is missing");
    }
    const std::string cursors = root + "/cursors";
    if (isLink(cursors) || !isFolder(cursors)) {
        findings.push_back("cursors/ is missing (or is a link)");
        return findings;
    }
    const std::string canonicalCursors = canonicalPath(cursors);

    Strings entries = folderEntries(cursors);
    if (std::int64_t(entries.size()) > MaxCheckedThemeEntries) {
        findings.push_back("cursors/ holds " + number(std::int64_t(entries.size())) +
                           " entries; only the first " + number(MaxCheckedThemeEntries) +
                           " were looked at");
        entries.resize(std::size_t(MaxCheckedThemeEntries));
    }
    std::int64_t bytesLeft = MaxPointerThemeBytes;
    std::map<std::string, Sizes, ByUtf16> sizesOf; // each cursor file's nominal sizes
    for (const std::string& name : entries) {
        const std::string entry = "cursors/" + name;
        const std::string path = cursors + '/' + name;
        if (isLink(path)) {
            // Looked at, never read through: its target is read as an entry of its own.
            const std::string target = canonicalPath(path);
            if (target.empty() || !isFile(target))
                findings.push_back(entry + ": broken link (to " + linkTarget(path) + ")");
            else if (folderOf(target) != canonicalCursors)
                findings.push_back(entry + ": the link leads out of the theme's cursors/ (to " +
                                   linkTarget(path) + ")");
            continue;
        }
        struct stat info;
        if (::stat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) {
            findings.push_back(entry + " is no file");
            continue;
        }
        if (std::int64_t(info.st_size) > bytesLeft) {
            findings.push_back("the theme's files hold more than " +
                               megabytes(MaxPointerThemeBytes) + " MB; " + entry +
                               " and the files after it were not read");
            break;
        }
        const Result<Bytes> bytes = readWholeFile(path, MaxXcursorFileBytes);
        if (!bytes) {
            findings.push_back(entry + " cannot be read: " + bytes.error().message());
            continue;
        }
        bytesLeft -= std::int64_t(bytes->size());
        if (!isXcursor(*bytes)) {
            findings.push_back(entry + " is no Xcursor file");
            continue;
        }
        DecodeBudget budget;
        const Result<std::vector<XcursorImage>> images = decodeXcursor(*bytes, budget);
        if (!images) {
            findings.push_back(entry + " cannot be read: " + images.error().description);
            continue;
        }
        if (images->empty()) {
            findings.push_back(entry + " holds no picture");
            continue;
        }
        checkCursor(entry, *images, findings);
        Sizes sizes = xcursorSizes(*images);
        std::sort(sizes.begin(), sizes.end());
        sizesOf.emplace(entry, sizes);
    }

    // The sizes most cursors hold are the theme's; a cursor with others stands out.
    std::map<Sizes, int> votes;
    for (const auto& [entry, sizes] : sizesOf)
        ++votes[sizes];
    Sizes usual;
    int most = 0;
    for (const auto& [sizes, count] : votes)
        if (count > most) most = count, usual = sizes;
    for (const auto& [entry, sizes] : sizesOf)
        if (sizes != usual)
            findings.push_back(entry + ": its sizes (" + sizeList(sizes) +
                               ") differ from the other cursors' (" + sizeList(usual) + ")");

    for (const std::string& name : commonPointerNames())
        if (!isLink(cursors + '/' + name) && !existsThroughLinks(cursors + '/' + name))
            findings.push_back("cursors/" + name + " is missing (a name GTK and Qt ask for)");
    return findings;
}

} // namespace tessary
