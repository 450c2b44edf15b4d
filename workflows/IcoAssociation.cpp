/*
 * Describes two desktop registrations for icon files, one program that opens them and one that
 * draws their thumbnails, and hands both to a registry. The descriptions are plain values built
 * from the program folder. Only the last function calls the registry, and it turns both outcomes
 * into text instead of returning an error.
 */
#include "workflows/IcoAssociation.h"

namespace tessary {

QString ProgramInFolder(const QString& folder, const QString& fileName) {
    return folder.endsWith('/') ? folder + fileName : folder + '/' + fileName;
}

FileTypeOpener IcoFileOpener(const QString& programFolder) {
    // The program's name is fixed, whatever name it was started under.
    return {QStringLiteral("image/vnd.microsoft.icon"),
            QStringLiteral("tessary-ico.desktop"),
            QStringLiteral("Tessary"),
            {ProgramInFolder(programFolder, QStringLiteral("tessary")), QStringLiteral("/open"),
             QStringLiteral("%f")},
            // The application icon an installed Tessary puts in the theme.
            QStringLiteral("org.tessary.Tessary")};
}

// The desktop fills in %i, %o and %s when it runs the command: the input file, the thumbnail to
// write and its size in pixels.
FileThumbnailer IconThumbnailer(const QString& programFolder) {
    return {QStringLiteral("tessary.thumbnailer"),
            // Icons, cursors, animated cursors and Linux pointers, as shared-mime-info
            // names them.
            {QStringLiteral("image/vnd.microsoft.icon"), QStringLiteral("image/x-win-bitmap"),
             QStringLiteral("application/x-navi-animation"), QStringLiteral("image/x-xcursor")},
            {ProgramInFolder(programFolder, QStringLiteral("tessary-cli")),
             QStringLiteral("thumbnail"), QStringLiteral("%i"), QStringLiteral("%o"),
             QStringLiteral("%s")}};
}

QString AssociateIcoFiles(FileTypeRegistry& registry, const QString& programFolder) {
    const FileTypeOpener opener = IcoFileOpener(programFolder);
    const Status opens = registry.registerOpener(opener);
    const Result<QString> draws = registry.registerThumbnailer(IconThumbnailer(programFolder));
    // Both values go in through one arg call, so a % sequence inside the path or the error text is
    // not taken for a placeholder.
    const QString first =
        opens
            ? QStringLiteral("%1 now opens %2 files.").arg(opener.command.first(), opener.mimeType)
            : QStringLiteral("%1 files are not opened with Tessary: %2")
                  .arg(opener.mimeType, QString::fromStdString(opens.error().message()));
    return first + '\n' +
           (draws ? *draws
                  : QStringLiteral("No thumbnailer was written: %1")
                        .arg(QString::fromStdString(draws.error().message())));
}

} // namespace tessary
