/*
 * Settles where a pointer theme may go, writes it there and finds installed themes again. An
 * install asks for the target path first, so a refused name touches nothing on disk; then the
 * theme is written, and last the legacy folder is linked to it. A failure in the first two steps
 * is an error, while trouble with the link only adds a note to a finished install.
 */
#include "workflows/PointerThemeInstall.h"

#include "platform/FileAccess.h"
#include "platform/Paths.h"
#include "workflows/PointerThemeName.h"

#include <unistd.h>

namespace tessary {

namespace {

// The same folder, however reached.
bool sameFolder(const std::string& a, const std::string& b) {
    // Two empty results would compare equal, so an empty canonical path counts as no match.
    const std::string ca = canonicalPath(a), cb = canonicalPath(b);
    return !ca.empty() && ca == cb;
}

// Makes ~/.icons/DIR a link to the installed theme; what stops it, for the user.
std::string linkIntoLegacyFolder(const UserDesktop& desktop, const std::string& dir,
                                 const std::string& theme) {
    const std::string legacy = desktop.legacyIconsFolder();
    const std::string link = legacy + '/' + dir;
    // Has to come before the look at the link's path: with one shared folder that path is the
    // theme just written, which would be reported as a foreign entry.
    if (sameFolder(legacy, desktop.iconsFolder())) return {}; // one folder: found already
    const std::string unseen = " Programs that search only ~/.icons (as Debian 12's libXcursor "
                               "does) will not find this theme.";
    if (isLink(legacy))
        return legacy + " is a symbolic link to another folder, so nothing was made in it." +
               unseen;
    if (entryExists(link)) {
        // The link of an earlier install is accepted, so installing the same theme again adds no
        // note.
        if (isLink(link) && linkTarget(link) == cleanPath(theme)) return {};
        return link + " is there already and is not Tessary's link to " + theme +
               "; it is left as it is." + unseen;
    }
    // symlink never replaces an existing entry, so one that appears after the check above is kept
    // and ends in this note.
    if (!makeFolders(legacy) || ::symlink(theme.c_str(), link.c_str()) != 0)
        return "The link " + link + " to " + theme + " could not be made." + unseen;
    return {};
}

} // namespace

Result<std::string> pointerThemeInstallPath(const UserDesktop& desktop, const std::string& name) {
    if (!isPointerThemeName(name))
        return AppError{ErrorNumber::InvalidArgument, "Invalid theme name"};
    const std::string dir = pointerThemeFolderName(name);
    const std::string target = desktop.iconsFolder() + '/' + dir;
    if (entryExists(target)) {
        // What is at the target already decides alone; the data folders below are searched only
        // for a name new to the user's folder.
        if (Status ours = replaceablePointerTheme(target); !ours) return ours.error();
        return target;
    }
    // An icon theme of the same name installed for everyone: the user's folder comes first
    // in every search, so ours would take its place for this user.
    for (const std::string& data : desktop.dataDirs) {
        const std::string other = data + "/icons/" + dir;
        // Only a folder that may not be replaced refuses the name; a replaceable pointer theme in
        // a data folder may be hidden.
        if (isFolder(other) && !replaceablePointerTheme(other))
            return AppError{ErrorNumber::PathFileAccess,
                            dir + " is the icon theme in " + other +
                                "; a pointer theme of that name would hide it. Choose another "
                                "name."};
    }
    return target;
}

Result<InstalledTheme> installPointerTheme(const UserDesktop& desktop,
                                           const PointerThemeRequest& request) {
    const Result<std::string> target = pointerThemeInstallPath(desktop, request.name);
    if (!target) return target.error();
    if (Status written = writePointerTheme(desktop.iconsFolder(), request); !written)
        return written.error();
    InstalledTheme installed{pointerThemeFolderName(request.name), *target, {}};
    if (std::string note = linkIntoLegacyFolder(desktop, installed.folderName, *target);
        !note.empty())
        installed.notes.push_back(std::move(note));
    return installed;
}

Result<std::string> installedPointerTheme(const UserDesktop& desktop, const std::string& dir) {
    if (!isThemeFolderComponent(dir))
        return AppError{ErrorNumber::InvalidArgument, dir + " is no theme folder name"};
    Strings folders{desktop.iconsFolder(), desktop.legacyIconsFolder()};
    for (const std::string& data : desktop.dataDirs)
        folders.push_back(data + "/icons");
    for (const std::string& folder : folders) {
        const std::string theme = folder + '/' + dir;
        // The first match wins, and a folder without cursors/ is passed over, so a plain icon
        // theme in the user's folder does not end the search.
        if (isFolder(theme + "/cursors")) return theme;
    }
    return AppError{ErrorNumber::PathNotFound, "no pointer theme " + dir +
                                                   " is installed (looked for " + dir +
                                                   "/cursors in " + join(folders, ", ") + ")"};
}

} // namespace tessary
