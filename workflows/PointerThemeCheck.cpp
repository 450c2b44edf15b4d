#include "workflows/PointerThemeCheck.h"

#include "formats/FileIO.h"
#include "formats/XcursorFormat.h"
#include "platform/Paths.h"
#include "platform/Utf8.h"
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

// index.theme is a few lines; libXcursor reads it a line at a time.
constexpr std::int64_t MaxIndexThemeBytes = 1024 * 1024;
// The most sizes, or sizes with their frame counts, one line lists.
constexpr std::size_t MaxListed = 8;

std::string shown(std::string_view name) {
    return escapedForTerminal(name);
}

// "a, b, c", or the first MaxListed of them and how many more there are.
std::string shortList(const Strings& items) {
    if (items.size() <= MaxListed) return join(items, ", ");
    const Strings first(items.begin(), items.begin() + MaxListed);
    return join(first, ", ") + " and " + number(std::int64_t(items.size() - MaxListed)) + " more";
}

// The names in a folder besides "." and "..", hidden ones and links whose target is gone
// included, in order of their UTF-16 units (a byte that starts no character is U+FFFD, as
// a folder is listed): at most max of them, and whether there were more.
Strings folderEntries(const std::string& folder, std::int64_t max, bool& more) {
    std::vector<std::pair<std::u16string, std::string>> names;
    more = false;
    DIR* dir = ::opendir(folder.c_str());
    if (!dir) return {};
    while (const dirent* entry = ::readdir(dir)) {
        const std::string name = entry->d_name;
        if (name == "." || name == "..") continue;
        if (std::int64_t(names.size()) == max) {
            more = true;
            break;
        }
        names.emplace_back(utf16Of(name), name);
    }
    ::closedir(dir);
    std::sort(names.begin(), names.end());
    Strings sorted;
    for (auto& [key, name] : names)
        sorted.push_back(std::move(name));
    return sorted;
}

// A folder name a desktop can be handed: printable ASCII, nothing libXcursor splits a list
// of themes at (spaces, ',' and ';'), no '/', not "." or "..".
bool isPortableThemeFolderName(std::string_view name) {
    if (name.empty() || name == "." || name == "..") return false;
    return std::all_of(name.begin(), name.end(), [](char c) {
        return c > ' ' && c < 0x7F && c != '/' && c != ',' && c != ';';
    });
}

// The themes an index.theme inherits, as libXcursor reads them (through a link, as
// /usr/share/icons/default/index.theme is one): the first line that starts with "Inherits"
// and '=', its value split at spaces, ',' and ';'.
Strings inheritedThemes(const std::string& indexTheme) {
    const Result<Bytes> bytes = readWholeFile(indexTheme, MaxIndexThemeBytes);
    if (!bytes) return {};
    for (const std::string& line : split(ByteView(*bytes).text(), '\n')) {
        if (!startsWith(line, "Inherits")) continue;
        const std::string_view rest = trimmed(std::string_view(line).substr(8));
        if (!startsWith(rest, "=")) continue;
        Strings themes;
        std::string current;
        for (char c : rest.substr(1)) {
            if (c == ' ' || c == '\t' || c == '\r' || c == ',' || c == ';') {
                if (!current.empty()) themes.push_back(current);
                current.clear();
            } else {
                current += c;
            }
        }
        if (!current.empty()) themes.push_back(current);
        return themes;
    }
    return {};
}

// The themes a theme inherits and those they inherit in turn, looked for as libXcursor
// looks: a theme in the first of the folders that holds it, its own cursors first, then
// what it inherits, left to right. Each index.theme is read once, and a hostile chain
// (themes that inherit thousands, or each other) is cut short.
class InheritedThemes {
  public:
    explicit InheritedThemes(const Strings& folders) : folders_(folders) {}

    // The theme that holds the cursor name; empty when none does.
    std::string themeWith(const std::string& name, const Strings& inherits,
                          const std::string& self) {
        std::set<std::string> seen{self};
        return search(name, inherits, seen, 0);
    }

  private:
    static constexpr int MaxDepth = 8;          // libXcursor stops only at a theme naming itself
    static constexpr std::size_t MaxNamed = 16; // themes one Inherits= line is taken for
    static constexpr std::size_t MaxSeen = 64;  // themes one search looks at

    std::string search(const std::string& name, const Strings& inherits,
                       std::set<std::string>& seen, int depth) {
        if (depth > MaxDepth) return {};
        for (std::size_t i = 0; i < inherits.size() && i < MaxNamed; ++i) {
            const std::string& theme = inherits[i];
            if (theme.find('/') != std::string::npos || theme == "." || theme == "..") continue;
            if (seen.size() >= MaxSeen || !seen.insert(theme).second) continue;
            for (const std::string& folder : folders_)
                if (existsThroughLinks(filePath(folder, theme) + "/cursors/" + name)) return theme;
            const std::string found = search(name, inheritsOf(theme), seen, depth + 1);
            if (!found.empty()) return found;
        }
        return {};
    }

    // What the theme inherits, from the first of its folders whose index.theme says.
    const Strings& inheritsOf(const std::string& theme) {
        auto [at, fresh] = inherits_.try_emplace(theme);
        if (fresh)
            for (const std::string& folder : folders_)
                if (at->second.empty())
                    at->second = inheritedThemes(filePath(folder, theme) + "/index.theme");
        return at->second;
    }

    Strings folders_;
    std::map<std::string, Strings> inherits_;
};

// What one cursor file gives libXcursor: for each desktop size, the nominal size it takes
// and the side of that size's first picture.
struct Picks {
    Sizes nominal, side;
};

// The frames of one nominal size: how many, and their delays in order.
struct SizeFrames {
    std::int64_t firstImage = 0;
    std::vector<std::uint32_t> delays;
};

// A cursor's frames grouped by nominal size, in one pass over its images.
struct CursorFrames {
    Sizes order; // nominal sizes in the order of the file's table
    std::map<std::uint32_t, SizeFrames> bySize;

    explicit CursorFrames(const std::vector<XcursorImage>& images) {
        for (std::size_t i = 0; i < images.size(); ++i) {
            auto [at, fresh] = bySize.try_emplace(images[i].nominalSize);
            if (fresh) {
                order.push_back(images[i].nominalSize);
                at->second.firstImage = std::int64_t(i);
            }
            at->second.delays.push_back(images[i].delayMs);
        }
    }
};

// Frame counts that differ between sizes, a delay of 0 in an animation, and delays that
// differ between sizes: one line each at most.
void checkFrames(const std::string& entry, const CursorFrames& frames, Strings& problems) {
    std::set<std::size_t> counts;
    std::uint32_t zeroAt = 0, zeroFrame = 0;
    std::int64_t zeroSizes = 0;
    const SizeFrames* reference = nullptr;
    std::uint32_t referenceSize = 0;
    std::string delayMismatch;
    for (const auto& [size, group] : frames.bySize) {
        counts.insert(group.delays.size());
        if (group.delays.size() < 2) continue;
        const auto zero = std::find(group.delays.begin(), group.delays.end(), 0u);
        if (zero != group.delays.end() && zeroSizes++ == 0)
            zeroAt = size, zeroFrame = std::uint32_t(zero - group.delays.begin() + 1);
        if (!reference) {
            reference = &group, referenceSize = size;
        } else if (delayMismatch.empty() && group.delays.size() == reference->delays.size()) {
            for (std::size_t f = 0; f < group.delays.size(); ++f)
                if (group.delays[f] != reference->delays[f]) {
                    delayMismatch = entry + ": frame " + number(std::int64_t(f + 1)) + " waits " +
                                    number(reference->delays[f]) + " ms at size " +
                                    number(referenceSize) + " but " + number(group.delays[f]) +
                                    " ms at size " + number(size);
                    break;
                }
        }
    }
    if (counts.size() > 1) {
        Strings countList;
        for (const auto& [size, group] : frames.bySize) {
            countList.push_back(number(std::int64_t(group.delays.size())) + " at " + number(size));
            if (countList.size() > MaxListed) break;
        }
        countList.resize(frames.bySize.size()); // counted, not shown, past MaxListed
        problems.push_back(entry + ": the frame counts differ between sizes (" +
                           shortList(countList) + ")");
    }
    if (zeroSizes > 0)
        problems.push_back(entry + ": frame " + number(zeroFrame) + " at size " + number(zeroAt) +
                           " of the animation has a delay of 0" +
                           (zeroSizes > 1
                                ? " (and a frame at " + number(zeroSizes - 1) + " more sizes)"
                                : std::string()));
    if (!delayMismatch.empty()) problems.push_back(delayMismatch);
}

// What libXcursor takes for each desktop size: the nominal size nearest to it, of two
// equally near the first in the table (a size of 0 is taken as none yet).
Picks libXcursorPicks(const CursorFrames& frames, const std::vector<XcursorImage>& images) {
    Picks picks;
    for (std::uint32_t want : desktopPointerSizes()) {
        std::uint32_t best = 0;
        std::int64_t bestDistance = -1;
        for (std::uint32_t size : frames.order) {
            const std::int64_t distance = std::abs(std::int64_t(size) - std::int64_t(want));
            if (best == 0 || distance < bestDistance) best = size, bestDistance = distance;
        }
        const Pixels& first = images[std::size_t(frames.bySize.at(best).firstImage)].image;
        picks.nominal.push_back(best);
        picks.side.push_back(std::uint32_t(std::max(first.width(), first.height())));
    }
    return picks;
}

// The findings of one decoded cursor, in time proportional to its images. Gives what
// libXcursor would take of it.
Picks checkCursor(const std::string& entry, const std::vector<XcursorImage>& images,
                  Strings& problems, Strings& notes) {
    const CursorFrames frames(images);
    checkFrames(entry, frames, problems);
    const Picks picks = libXcursorPicks(frames, images);
    // A larger size asked for should never give a smaller picture.
    const Sizes& wants = desktopPointerSizes();
    for (std::size_t i = 1; i < wants.size(); ++i)
        for (std::size_t j = 0; j < i; ++j)
            if (picks.side[i] < picks.side[j]) {
                notes.push_back(entry + ": asked for " + number(wants[i]) +
                                ", libXcursor takes a picture of " + number(picks.side[i]) +
                                " pixels (size " + number(picks.nominal[i]) +
                                "), smaller than the one of " + number(picks.side[j]) +
                                " pixels it takes for " + number(wants[j]) + " (size " +
                                number(picks.nominal[j]) + ")");
                return picks;
            }
    return picks;
}

// The link's findings: it is looked at, never read through; its target is read as an
// entry of its own.
void checkLink(const std::string& entry, const std::string& path,
               const std::string& canonicalCursors, Strings& problems, Strings& notes) {
    const std::string target = canonicalPath(path);
    if (target.empty())
        problems.push_back(entry + ": broken link (to " + shown(linkTarget(path)) + ")");
    else if (!isFile(target))
        problems.push_back(entry + ": the link leads to no file (to " + shown(linkTarget(path)) +
                           ")");
    else if (folderOf(target) != canonicalCursors)
        notes.push_back(entry + ": the link leads out of the theme's cursors/ (to " +
                        shown(linkTarget(path)) + "); it was not followed");
}

// Notes on cursors that libXcursor gives other sizes than most of the theme's cursors, for
// one desktop size or more: the pointer changes size as it changes shape.
void compareSizes(const std::map<std::string, Picks>& picksOf, Strings& notes) {
    const Sizes& wants = desktopPointerSizes();
    Sizes usual(wants.size());
    for (std::size_t i = 0; i < wants.size(); ++i) {
        std::map<std::uint32_t, int> votes;
        for (const auto& [entry, picks] : picksOf)
            ++votes[picks.nominal[i]];
        int most = 0;
        for (const auto& [size, count] : votes)
            if (count > most) most = count, usual[i] = size;
    }
    for (const auto& [entry, picks] : picksOf) {
        Strings differ;
        for (std::size_t i = 0; i < wants.size(); ++i)
            if (picks.nominal[i] != usual[i])
                differ.push_back(number(picks.nominal[i]) + " for " + number(wants[i]) +
                                 " (most cursors " + number(usual[i]) + ")");
        if (!differ.empty())
            notes.push_back(entry +
                            ": libXcursor takes other sizes of it than of most of the "
                            "theme's cursors: " +
                            join(differ, ", "));
    }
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

Strings pointerThemeFolders(const UserDesktop& desktop) {
    Strings folders{desktop.iconsFolder(), desktop.legacyIconsFolder()};
    for (const std::string& data : desktop.dataDirs)
        folders.push_back(data + "/icons");
    folders.push_back("/usr/share/pixmaps");
    return folders;
}

const std::vector<std::uint32_t>& desktopPointerSizes() {
    static const Sizes sizes{24, 32, 36, 48, 64, 72, 96};
    return sizes;
}

Result<PointerThemeFindings> checkPointerTheme(const std::string& themeDir,
                                               const Strings& themeFolders) {
    const std::string root = absolutePath(themeDir);
    if (!isFolder(root))
        return AppError{ErrorNumber::PathNotFound, shown(themeDir) + " is no folder"};
    PointerThemeFindings found;
    Strings& problems = found.problems;
    Strings& notes = found.notes;

    const std::string index = root + "/index.theme";
    if (!existsThroughLinks(index))
        problems.push_back("index.theme is missing");
    else if (!isFile(index))
        problems.push_back("index.theme is no file");
    const Strings inherits = inheritedThemes(index);

    const std::string cursors = root + "/cursors";
    std::map<std::string, Picks> picksOf; // what libXcursor takes of each cursor file
    if (isLink(cursors) && existsThroughLinks(cursors)) {
        notes.push_back("cursors/ is a link (to " + shown(linkTarget(cursors)) +
                        "); it was not followed");
    } else if (!isFolder(cursors)) {
        if (inherits.empty()) problems.push_back("cursors/ is missing");
    } else {
        const std::string canonicalCursors = canonicalPath(cursors);
        bool more = false;
        const Strings entries = folderEntries(cursors, MaxCheckedThemeEntries, more);
        if (more)
            notes.push_back("cursors/ holds more than " + number(MaxCheckedThemeEntries) +
                            " entries; only the first " + number(MaxCheckedThemeEntries) +
                            " read were looked at");
        std::int64_t bytesLeft = MaxPointerThemeBytes;
        for (const std::string& name : entries) {
            const std::string entry = "cursors/" + shown(name);
            const std::string path = cursors + '/' + name;
            if (isLink(path)) {
                checkLink(entry, path, canonicalCursors, problems, notes);
                continue;
            }
            struct stat info;
            if (::stat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) {
                problems.push_back(entry + " is no file");
                continue;
            }
            if (std::int64_t(info.st_size) > bytesLeft) {
                notes.push_back("the theme's files hold more than " +
                                megabytes(MaxPointerThemeBytes) + " MB; " + entry +
                                " and the files after it were not read");
                break;
            }
            const Result<Bytes> bytes = readWholeFile(path, MaxXcursorFileBytes);
            if (!bytes) {
                problems.push_back(entry + " cannot be read: " + bytes.error().message());
                continue;
            }
            bytesLeft -= std::int64_t(bytes->size());
            if (!isXcursor(*bytes)) {
                problems.push_back(entry + " is no Xcursor file");
                continue;
            }
            DecodeBudget budget;
            const Result<std::vector<XcursorImage>> images = decodeXcursor(*bytes, budget);
            if (!images) {
                problems.push_back(entry + " cannot be read: " + images.error().description);
                continue;
            }
            picksOf.emplace(entry, checkCursor(entry, *images, problems, notes));
        }
    }
    compareSizes(picksOf, notes);

    // Names the theme leaves to those it inherits are no problem: said in one line.
    std::map<std::string, int> inheritedFrom;
    Strings nowhere;
    InheritedThemes inherited(themeFolders);
    for (const std::string& name : commonPointerNames()) {
        if (isLink(cursors + '/' + name) || existsThroughLinks(cursors + '/' + name)) continue;
        const std::string theme = inherited.themeWith(name, inherits, std::string(fileName(root)));
        if (theme.empty())
            nowhere.push_back(name);
        else
            ++inheritedFrom[theme];
    }
    for (const auto& [theme, count] : inheritedFrom)
        notes.push_back(number(count) + (count == 1 ? " name comes from " : " names come from ") +
                        shown(theme));
    if (!nowhere.empty())
        notes.push_back(number(std::int64_t(nowhere.size())) +
                        (nowhere.size() == 1 ? " name GTK and Qt ask for is missing"
                                             : " names GTK and Qt ask for are missing") +
                        ", here and in what the theme inherits: " + shortList(nowhere));

    const std::string dirName(fileName(root));
    if (!isPortableThemeFolderName(dirName))
        notes.push_back("the folder name " + shown(dirName) +
                        " is not safe to hand to a desktop (spaces, '/', ',', ';', controls "
                        "and characters beyond ASCII are not)");
    return found;
}

} // namespace tessary
