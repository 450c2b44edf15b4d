#include "workflows/PointerThemeInstall.h"

#include "platform/FileAccess.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace tessary {

namespace {

// The same folder, however reached.
bool sameFolder(const QString& a, const QString& b) {
    const QString ca = QFileInfo(a).canonicalFilePath(), cb = QFileInfo(b).canonicalFilePath();
    return !ca.isEmpty() && ca == cb;
}

// Makes ~/.icons/DIR a link to the installed theme; what stops it, for the user.
QString linkIntoLegacyFolder(const UserDesktop& desktop, const QString& dir, const QString& theme) {
    const QString legacy = desktop.legacyIconsFolder();
    const QString link = legacy + '/' + dir;
    if (sameFolder(legacy, desktop.iconsFolder())) return {}; // one folder: found already
    const QString unseen = QStringLiteral(" Programs that search only ~/.icons (as Debian 12's "
                                          "libXcursor does) will not find this theme.");
    if (QFileInfo(legacy).isSymLink())
        return QStringLiteral("%1 is a symbolic link to another folder, so nothing was made "
                              "in it.")
                   .arg(legacy) +
               unseen;
    if (entryExists(link)) {
        const QFileInfo there(link);
        if (there.isSymLink() && QDir::cleanPath(there.symLinkTarget()) == QDir::cleanPath(theme))
            return {};
        return QStringLiteral("%1 is there already and is not Tessary's link to %2; it is "
                              "left as it is.")
                   .arg(link, theme) +
               unseen;
    }
    if (!QDir().mkpath(legacy) || !QFile::link(theme, link))
        return QStringLiteral("The link %1 to %2 could not be made.").arg(link, theme) + unseen;
    return {};
}

} // namespace

Result<QString> pointerThemeInstallPath(const UserDesktop& desktop, const QString& name) {
    if (!isPointerThemeName(name))
        return AppError{ErrorNumber::InvalidArgument, QStringLiteral("Invalid theme name")};
    const QString dir = pointerThemeFolderName(name);
    const QString target = desktop.iconsFolder() + '/' + dir;
    if (entryExists(target)) {
        if (Status ours = replaceablePointerTheme(target); !ours) return ours.error();
        return target;
    }
    // An icon theme of the same name installed for everyone: the user's folder comes first
    // in every search, so ours would take its place for this user.
    for (const QString& data : desktop.dataDirs) {
        const QString other = data + QStringLiteral("/icons/") + dir;
        if (QFileInfo(other).isDir() && !replaceablePointerTheme(other))
            return AppError{ErrorNumber::PathFileAccess,
                            QStringLiteral("%1 is the icon theme in %2; a pointer theme of "
                                           "that name would hide it. Choose another name.")
                                .arg(dir, other)};
    }
    return target;
}

Result<InstalledTheme> installPointerTheme(const UserDesktop& desktop,
                                           const PointerThemeRequest& request) {
    const Result<QString> target = pointerThemeInstallPath(desktop, request.name);
    if (!target) return target.error();
    if (Status written = writePointerTheme(desktop.iconsFolder(), request); !written)
        return written.error();
    InstalledTheme installed{pointerThemeFolderName(request.name), *target, {}};
    if (const QString note = linkIntoLegacyFolder(desktop, installed.folderName, *target);
        !note.isEmpty())
        installed.notes << note;
    return installed;
}

Result<QString> installedPointerTheme(const UserDesktop& desktop, const QString& dir) {
    if (!isThemeFolderComponent(dir))
        return AppError{ErrorNumber::InvalidArgument,
                        QStringLiteral("%1 is no theme folder name").arg(dir)};
    QStringList folders{desktop.iconsFolder(), desktop.legacyIconsFolder()};
    for (const QString& data : desktop.dataDirs)
        folders << data + QStringLiteral("/icons");
    for (const QString& folder : folders) {
        const QString theme = folder + '/' + dir;
        if (QFileInfo(theme + QStringLiteral("/cursors")).isDir()) return theme;
    }
    return AppError{ErrorNumber::PathNotFound,
                    QStringLiteral("no pointer theme %1 is installed (looked for %1/cursors in "
                                   "%2)")
                        .arg(dir, folders.join(", "))};
}

} // namespace tessary
