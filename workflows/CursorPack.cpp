#include "workflows/CursorPack.h"

#include "formats/FileIO.h"
#include "formats/XcursorFormat.h"
#include "platform/FileAccess.h"
#include "platform/Paths.h"
#include "platform/Utf8.h"
#include "workflows/PointerRoles.h"
#include "workflows/PointerThemeName.h"
#include "workflows/WindowsCursor.h"
#include "workflows/XcursorConversion.h"

#include <algorithm>
#include <cstring>

namespace tessary {

namespace {

// The comment line in Install.inf that marks a pack Tessary wrote: only such a folder is
// ever replaced.
constexpr char PackMark[] = "; X-Tessary-Cursor-Pack=true";
constexpr char InfName[] = "Install.inf";
// The comment line that tells, for a pack made from a pointer theme, the theme's nominal
// sizes with the pixels of their pictures ("24:32,36:48,48:64").
constexpr char ThemeSizesMark[] = "; X-Tessary-Theme-Sizes=";
constexpr int MinThemeSize = 8, MaxThemeSize = 256;
// Install.inf of a pack we wrote is a few dozen lines.
constexpr std::int64_t MaxInfBytes = 64 * 1024;
constexpr std::size_t MaxNameLength = 64;

AppError refused(const std::string& why) {
    return AppError{ErrorNumber::PathFileAccess, why};
}

AppError onFile(const std::string& path, const AppError& error) {
    return AppError{error.number, path + ": " + error.description};
}

// The text in the code page an .inf without a byte-order mark is read in: each character
// up to U+00FF as its byte, each other a '?' (two for one beyond U+FFFF, as Windows counts
// it in two halves; one for a byte that starts no character).
std::string latin1Of(std::string_view utf8) {
    std::string out;
    for (const char32_t c : codePoints(utf8)) {
        if (c <= 0xFF)
            out += char(c);
        else
            out += c > 0xFFFF ? "??" : "?";
    }
    return out;
}

// Whether a character may stay in a pack's name.
bool isNameChar(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == ' ' ||
           c == '_' || c == '.' || c == '(' || c == ')' || c == '-';
}

// Windows refuses a folder named after a device, whatever follows a dot.
bool isDeviceName(std::string_view name) {
    std::size_t length = 0;
    for (const std::string_view device : {"CON", "PRN", "AUX", "NUL"})
        if (startsWithIgnoringCase(name, device)) length = 3;
    for (const std::string_view device : {"COM", "LPT"})
        if (startsWithIgnoringCase(name, device) && name.size() > 3 && name[3] >= '0' &&
            name[3] <= '9')
            length = 4;
    return length > 0 && (name.size() == length || name[length] == '.');
}

// A role's file as a Windows cursor at the pack's sizes, and what it would take, counted
// before it is made. An Xcursor file's pictures serve by their pixels, not the nominal
// sizes a theme gives them (Breeze draws its 32-pixel pictures for size 24): the pack's
// 32-pixel entry is the theme's 32-pixel picture itself.
Result<XcursorPlan> packPlan(ByteView file) {
    if (!isXcursor(file)) return xcursorPlanOf(file, cursorPackSizes());
    DecodeBudget budget;
    const Result<std::vector<XcursorImage>> images = decodeXcursor(file, budget);
    if (!images) return images.error();
    return xcursorPlanAtPixelSizes(*images, cursorPackSizes());
}

Result<std::vector<XcursorImage>> packImages(ByteView file) {
    if (!isXcursor(file)) return xcursorImagesOf(file, cursorPackSizes());
    DecodeBudget budget;
    const Result<std::vector<XcursorImage>> read = decodeXcursor(file, budget);
    if (!read) return read.error();
    return xcursorAtPixelSizes(*read, cursorPackSizes());
}

// The sizes of the pointer theme the cursors come from, by the theme's arrow (else its
// first role in the scheme's order that is an Xcursor file): each nominal size of the file
// with the longer side of its largest picture; nothing when no cursor is an Xcursor file.
std::vector<PackThemeSize> themeSizesOf(const std::map<std::string, Bytes>& cursors) {
    for (const PointerRole& role : schemeRoles()) {
        const auto found = cursors.find(role.key);
        if (found == cursors.end() || !isXcursor(found->second)) continue;
        DecodeBudget budget;
        const Result<std::vector<XcursorImage>> images = decodeXcursor(found->second, budget);
        if (!images) return {};
        std::map<int, int> sides; // by nominal size
        for (const XcursorImage& image : *images)
            if (image.nominalSize >= MinThemeSize && image.nominalSize <= MaxThemeSize) {
                int& side = sides[int(image.nominalSize)];
                side = std::max({side, image.image.width(), image.image.height()});
            }
        std::vector<PackThemeSize> sizes;
        for (const auto& [nominal, side] : sides)
            if (side >= MinThemeSize && side <= MaxThemeSize &&
                sizes.size() < std::size_t(MaxXcursorSizes))
                sizes.push_back({nominal, side});
        return sizes;
    }
    return {};
}

} // namespace

const std::vector<int>& cursorPackSizes() {
    static const std::vector<int> sizes{32, 48, 64, 96, 128};
    return sizes;
}

std::string cursorPackName(const std::string& name) {
    // Accents come off their letters; every run of anything else outside the safe set is
    // one '-'.
    std::string safe;
    bool inRun = false;
    for (const char c : asciiForm(name, '\177')) {
        if (isNameChar(c)) {
            safe += c;
            inRun = false;
        } else if (!inRun) {
            safe += '-';
            inRun = true;
        }
    }
    // Runs of spaces made one, none at either end.
    std::string simple;
    for (const char c : safe)
        if (c != ' ' || (!simple.empty() && simple.back() != ' ')) simple += c;
    if (!simple.empty() && simple.back() == ' ') simple.pop_back();
    if (simple.size() > MaxNameLength) simple.resize(MaxNameLength);
    // No space, dot or '-' at either end.
    const std::size_t first = simple.find_first_not_of(" .-");
    if (first == std::string::npos) return "Tessary cursors";
    std::string kept = simple.substr(first, simple.find_last_not_of(" .-") + 1 - first);
    if (isDeviceName(kept)) kept += " cursors";
    return kept;
}

Bytes cursorPackInf(const std::string& scheme, const std::map<std::string, std::string>& fileOfRole,
                    const std::vector<PackThemeSize>& themeSizes) {
    Strings sizes;
    for (const PackThemeSize& size : themeSizes)
        sizes.push_back(number(size.nominal) + ':' + number(size.pixels));
    const std::string sizesLine =
        sizes.empty() ? std::string() : std::string(ThemeSizesMark) + join(sizes, ",") + '\n';
    Strings places, files, strings;
    for (const PointerRole& role : schemeRoles()) {
        const auto found = fileOfRole.find(role.key);
        const std::string file = found != fileOfRole.end() ? found->second : std::string();
        if (file.empty()) {
            places.emplace_back(); // Windows' own cursor stays in that slot
            continue;
        }
        places.push_back("%10%\\%CUR_DIR%\\%" + role.infName + '%');
        files.push_back(file);
        std::string variable = role.infName;
        if (variable.size() < 11) variable.resize(11, ' ');
        strings.push_back(variable + " = \"" + file + '"');
    }
    const std::string text = "; The Windows cursor pack \"" + scheme +
                             "\", made with Tessary.\n"
                             "; Right-click this file and choose Install, then choose the scheme " +
                             scheme + " in the mouse settings (Pointers).\n" + PackMark + "\n" +
                             sizesLine +
                             "\n"
                             "[Version]\nsignature=\"$CHICAGO$\"\n\n"
                             "[DefaultInstall]\nCopyFiles = Scheme.Cur\nAddReg    = Scheme.Reg\n\n"
                             "[DestinationDirs]\nScheme.Cur = 10,\"%CUR_DIR%\"\n\n"
                             "[Scheme.Reg]\nHKCU,\"Control Panel\\Cursors\\Schemes\","
                             "\"%SCHEME_NAME%\",,\"" +
                             join(places, ",") + "\"\n\n[Scheme.Cur]\n" + join(files, "\n") +
                             "\n\n[Strings]\nCUR_DIR     = \"Cursors\\" + scheme +
                             "\"\nSCHEME_NAME = \"" + scheme + "\"\n" + join(strings, "\n") + '\n';
    // Windows reads an .inf without a byte-order mark in its ANSI code page: the names are
    // ASCII, and the lines end as Windows ends them.
    const std::string ansi = replaced(latin1Of(text), "\n", "\r\n");
    return Bytes(ansi.begin(), ansi.end());
}

Status replaceableCursorPack(const std::string& pack) {
    if (isLink(pack))
        return refused(pack + " is a symbolic link: a pack is never replaced through a link; it "
                              "and what it points to are left as they are");
    if (!isFolder(pack)) return refused(pack + " is no folder; it is left as it is");
    const AppError notOurs = refused(pack +
                                     " is no cursor pack Tessary wrote (its Install.inf "
                                     "has no \"" +
                                     PackMark + "\" line); it is left as it is");
    const std::string infPath = filePath(pack, InfName);
    if (isLink(infPath) || !isFile(infPath)) return notOurs;
    const Result<Bytes> text = readWholeFile(infPath, MaxInfBytes);
    if (!text) return notOurs;
    for (const std::string& line : split(ByteView(*text).text(), '\n'))
        if (trimmed(line) == PackMark) return success();
    return notOurs;
}

std::vector<PackThemeSize> packThemeSizes(const std::string& infPath) {
    if (isLink(infPath) || !isFile(infPath)) return {};
    const Result<Bytes> text = readWholeFile(infPath, MaxInfBytes);
    if (!text) return {};
    for (const std::string& line : split(ByteView(*text).text(), '\n')) {
        const std::string kept(trimmed(line));
        if (!startsWith(kept, ThemeSizesMark)) continue;
        std::vector<PackThemeSize> sizes;
        for (const std::string& pair : split(kept.substr(std::strlen(ThemeSizesMark)), ',')) {
            const std::size_t colon = pair.find(':');
            PackThemeSize size;
            if (colon == std::string::npos || !parseInt(pair.substr(0, colon), size.nominal) ||
                !parseInt(pair.substr(colon + 1), size.pixels))
                return {};
            for (const int n : {size.pixels, size.nominal})
                if (n < MinThemeSize || n > MaxThemeSize) return {};
            for (const PackThemeSize& earlier : sizes)
                if (earlier.nominal == size.nominal) return {};
            sizes.push_back(size);
            if (sizes.size() > std::size_t(MaxXcursorSizes)) return {};
        }
        return sizes;
    }
    return {};
}

Status cursorPackFits(std::int64_t bytes, std::int64_t cursors) {
    if (bytes <= MaxCursorPackBytes) return success();
    return AppError{ErrorNumber::Overflow,
                    "Overflow (" + number(cursors) + " cursors would make a " + megabytes(bytes) +
                        " MB pack, more than " + megabytes(MaxCursorPackBytes) + " MB)"};
}

Result<std::string> writeCursorPack(const std::string& folder, const CursorPackRequest& request) {
    const std::string name = cursorPackName(request.name);
    if (request.files.empty())
        return AppError{ErrorNumber::InvalidArgument, "No cursors for the pack"};
    const std::string target = filePath(folder, name);
    const bool replacing = entryExists(target);
    if (replacing && !request.replace)
        return refused(target + " exists; it is replaced only when asked");
    if (replacing)
        if (Status ours = replaceableCursorPack(target); !ours) return ours.error();

    // Every cursor is read and counted before the first file is made.
    std::map<std::string, std::string> files; // by role key
    for (const auto& [roleName, file] : request.files) {
        const PointerRole* role = pointerRole(roleName);
        if (!role) return AppError{ErrorNumber::InvalidArgument, "unknown role " + roleName};
        files[role->key] = file;
    }
    std::map<std::string, Bytes> cursors;
    std::int64_t total = 0;
    for (const auto& [key, file] : files) {
        Result<Bytes> bytes = readWholeFile(file);
        if (!bytes) return onFile(file, bytes.error());
        const Result<XcursorPlan> plan = packPlan(*bytes);
        if (!plan) return onFile(file, plan.error());
        if (plan->cursorBytes > MaxWindowsCursorBytes)
            return onFile(file,
                          AppError{ErrorNumber::Overflow,
                                   "Overflow (" + number(plan->frames) + " frames at " +
                                       number(plan->sizes) + " sizes would make a " +
                                       megabytes(plan->cursorBytes) + " MB cursor, more than " +
                                       megabytes(MaxWindowsCursorBytes) + " MB)"});
        total += plan->cursorBytes;
        cursors[key] = std::move(bytes.value());
    }
    const std::vector<PackThemeSize> themeSizes = themeSizesOf(cursors);
    if (Status fits = cursorPackFits(total, std::int64_t(files.size())); !fits) return fits.error();

    if (!makeFolders(folder)) return refused(folder + " cannot be made");
    // Made beside its place and moved there whole.
    const WorkFolder work(filePath(folder, ".tessary-pack-XXXXXX"));
    if (!work.made()) return refused(folder + " is not writable");
    std::map<std::string, std::string> fileOfRole;
    for (const auto& [key, bytes] : cursors) {
        const Result<std::vector<XcursorImage>> images = packImages(bytes);
        if (!images) return onFile(files.at(key), images.error());
        const Result<WindowsCursor> cursor = windowsCursorOf(*images);
        if (!cursor) return onFile(files.at(key), cursor.error());
        const std::string file = key + (cursor->animated ? ".ani" : ".cur");
        if (Status written = writeWholeFile(filePath(work.path(), file), cursor->bytes); !written)
            return written.error();
        fileOfRole[key] = file;
    }
    if (Status written = writeWholeFile(filePath(work.path(), InfName),
                                        cursorPackInf(name, fileOfRole, themeSizes));
        !written)
        return written.error();

    // Into place whole; once moved, the work folder is no longer there to remove.
    const Status placed =
        moveFolderIntoPlace(work.path(), target, replacing, replaceableCursorPack, "pack");
    if (!placed) return placed.error();
    return target;
}

Result<std::map<std::string, std::string>> rolesFromPointerTheme(const std::string& theme) {
    const std::string cursors = filePath(theme, "cursors");
    if (!isFolder(cursors))
        return AppError{ErrorNumber::PathNotFound,
                        theme + " is no pointer theme (it has no cursors folder)"};
    std::map<std::string, std::string> files;
    for (const PointerRole& role : pointerRoles())
        for (const std::string& name : role.names)
            if (isFile(filePath(cursors, name))) {
                files[role.key] = filePath(cursors, name);
                break;
            }
    if (files.empty())
        return AppError{ErrorNumber::FileNotFound, theme + " holds no pointer of any role"};
    return files;
}

} // namespace tessary
