#include "workflows/PointerTheme.h"

#include "formats/FileIO.h"
#include "platform/FileAccess.h"
#include "platform/Paths.h"
#include "workflows/PointerRoles.h"
#include "workflows/XcursorConversion.h"

#include <unistd.h>

namespace tessary {

namespace {

// The line in the [Icon Theme] section of index.theme that marks a folder as a pointer
// theme Tessary wrote: only such a folder is ever replaced.
constexpr char PointerThemeMark[] = "X-Tessary-Pointer-Theme";
// index.theme of a theme we wrote is a few lines.
constexpr std::int64_t MaxIndexThemeBytes = 64 * 1024;

Status fail(const std::string& why) {
    return AppError{ErrorNumber::PathFileAccess, why};
}

} // namespace

Status replaceablePointerTheme(const std::string& theme) {
    if (isLink(theme))
        return fail(theme + " is a symbolic link: a theme is never replaced through a link; it "
                            "and what it points to are left as they are");
    if (!isFolder(theme)) return fail(theme + " is no folder; it is left as it is");
    const std::string notOurs = theme +
                                " is no pointer theme Tessary wrote (its index.theme has "
                                "no " +
                                PointerThemeMark + " line); it is left as it is";
    const std::string indexPath = filePath(theme, "index.theme");
    if (isLink(indexPath) || !isFile(indexPath)) return fail(notOurs);
    const Result<Bytes> text = readWholeFile(indexPath, MaxIndexThemeBytes);
    if (!text) return fail(notOurs);
    bool inIconTheme = false;
    for (const std::string& raw : split(ByteView(*text).text(), '\n')) {
        const std::string_view line = trimmed(raw);
        if (startsWith(line, "[")) {
            inIconTheme = line == "[Icon Theme]";
            continue;
        }
        const std::size_t equals = line.find('=');
        if (inIconTheme && equals != std::string_view::npos && equals > 0 &&
            trimmed(line.substr(0, equals)) == PointerThemeMark &&
            trimmed(line.substr(equals + 1)) == "true")
            return success();
    }
    return fail(notOurs);
}

Status writePointerTheme(const std::string& folder, const PointerThemeRequest& request) {
    if (!isPointerThemeName(request.name))
        return AppError{ErrorNumber::InvalidArgument, "Invalid theme name"};
    const std::string dir = pointerThemeFolderName(request.name);
    if (request.files.empty())
        return AppError{ErrorNumber::InvalidArgument, "No cursors for the theme"};
    const std::string target = filePath(folder, dir);
    // Whatever is there, a link whose target is gone included.
    const bool replacing = entryExists(target);
    if (replacing && !request.replace)
        return AppError{ErrorNumber::PathFileAccess,
                        target + " exists; it is replaced only when asked"};
    if (replacing)
        if (Status ours = replaceablePointerTheme(target); !ours) return ours;

    // A scheme's Pin and Person have no pointer on Linux: their files are left out.
    std::map<std::string, std::string> files;
    for (const auto& [roleName, file] : request.files) {
        const PointerRole* role = pointerRole(roleName);
        if (!role) return AppError{ErrorNumber::InvalidArgument, "unknown role " + roleName};
        if (!role->names.empty()) files[role->key] = file;
    }
    if (files.empty())
        return AppError{ErrorNumber::InvalidArgument,
                        "No cursors for the theme (Pin and Person have no pointer on Linux)"};

    // Every cursor is read and counted before the first file is made: each fits one file,
    // and all of them together one theme. A file that several roles name (a pack may give
    // one cursor for most of them) is read, counted and converted once.
    struct Source {
        Bytes bytes;
        XcursorPlan plan;
    };
    std::map<std::string, Source> sources;
    std::vector<XcursorPlan> plans;
    for (const auto& [key, file] : files) {
        auto [source, fresh] = sources.try_emplace(file);
        if (fresh) {
            Result<Bytes> bytes = readWholeFile(file);
            if (!bytes)
                return AppError{bytes.error().number, file + ": " + bytes.error().description};
            const Result<XcursorPlan> plan = xcursorPlanOf(*bytes, request.sizes, request.sides);
            if (!plan) return AppError{plan.error().number, file + ": " + plan.error().description};
            source->second = {std::move(bytes.value()), *plan};
        }
        plans.push_back(source->second.plan);
    }
    if (Status fits = pointerThemeFits(plans); !fits) return fits;

    if (!makeFolders(folder)) return fail(folder + " cannot be made");

    // Made beside its place and moved there whole.
    const WorkFolder work(filePath(folder, ".tessary-theme-XXXXXX"));
    if (!work.made()) return fail(folder + " is not writable");
    const std::string made = work.path();
    if (!makeFolders(filePath(made, "cursors"))) return fail(folder + " is not writable");

    std::map<std::string, Bytes> xcursorOf; // each source's Xcursor file
    for (const auto& [key, source] : files) {
        const PointerRole* role = pointerRole(key);
        auto [xcursor, fresh] = xcursorOf.try_emplace(source);
        if (fresh) {
            Bytes& bytes = sources.at(source).bytes;
            const Result<std::vector<XcursorImage>> images = xcursorImagesOf(bytes, request.sizes, request.sides);
            if (!images)
                return AppError{images.error().number, source + ": " + images.error().description};
            xcursor->second = writeXcursor(*images);
            bytes = Bytes(); // no longer needed
        }
        const std::string file = filePath(made, "cursors/" + role->names.front());
        if (Status written = writeWholeFile(file, xcursor->second); !written) return written;
        for (std::size_t i = 1; i < role->names.size(); ++i)
            if (::symlink(role->names.front().c_str(),
                          filePath(made, "cursors/" + role->names[i]).c_str()) != 0)
                return fail("links cannot be made in " + folder);
    }
    const std::string index = "[Icon Theme]\nName=" + request.name +
                              "\nComment=Pointers made with Tessary\nInherits=Adwaita\n" +
                              PointerThemeMark + "=true\n";
    if (Status written = writeWholeFile(filePath(made, "index.theme"), ByteView(index).toBytes());
        !written)
        return written;
    const std::string cursorTheme =
        "[Icon Theme]\nName=" + request.name + "\nInherits=" + dir + '\n';
    if (Status written =
            writeWholeFile(filePath(made, "cursor.theme"), ByteView(cursorTheme).toBytes());
        !written)
        return written;

    // Into place whole; once moved, the work folder is no longer there to remove.
    return moveFolderIntoPlace(made, target, replacing, replaceablePointerTheme, "theme");
}

} // namespace tessary
