// tessary-cli's pointer commands: xcursor (one cursor as a Linux pointer) and theme (a
// whole pointer theme from a Windows cursor scheme).
#include "app/CliCommands.h"
#include "app/CliSupport.h"
#include "formats/FileIO.h"
#include "formats/PictureLoader.h"
#include "formats/XcursorFormat.h"
#include "workflows/PointerTheme.h"
#include "workflows/XcursorConversion.h"

#include <QDir>
#include <cstdio>
#include <variant>

namespace tessary::cli {

namespace {

// Takes "--sizes LIST" out of args; the default sizes without it, and the reason when it
// is bad.
std::variant<QList<int>, QString> takeSizes(QStringList& args) {
    if (!args.contains("--sizes")) return defaultXcursorSizes();
    const std::optional<QString> text = takeValue(args, "--sizes");
    if (text && text->split(',').size() > MaxXcursorSizes)
        return QString("--sizes lists %1 sizes; a pointer has at most %2")
            .arg(text->split(',').size())
            .arg(MaxXcursorSizes);
    const auto sizes = text ? parseXcursorSizes(*text) : std::nullopt;
    if (!sizes) return QString("--sizes must be sizes from 8 to 256, each once: 24,32,48");
    return *sizes;
}

} // namespace

int runXcursor(QStringList args) {
    const auto sizes = takeSizes(args);
    if (const QString* why = std::get_if<QString>(&sizes)) return usageError(*why);
    if (args.size() != 2) return usageError("xcursor needs IN and OUT");
    const auto bytes = readPictureFile(args[0]);
    if (!bytes.ok()) return failed(args[0], bytes.error());
    const auto images = xcursorImagesOf(bytes.value(), std::get<QList<int>>(sizes));
    if (!images.ok()) return failed(args[0], images.error());
    const Status written = writeWholeFile(args[1], writeXcursor(images.value()));
    if (!written.ok()) return failed(args[1], written.error());
    return ExitDone;
}

int runTheme(QStringList args) {
    if (args.contains("--apply") || args.contains("--restore") || args.contains("--check"))
        return runThemeOnDesktop(args);
    const bool install = takeFlag(args, "--install");
    const auto sizes = takeSizes(args);
    if (const QString* why = std::get_if<QString>(&sizes)) return usageError(*why);
    PointerThemeRequest request;
    request.sizes = std::get<QList<int>>(sizes);
    QString folder, inf;
    while (!args.isEmpty()) {
        const QString a = args.takeFirst();
        if (a == "--name" || a == "--inf") {
            if (args.isEmpty()) return usageError(QString("%1 needs a value").arg(a));
            (a == "--name" ? request.name : inf) = args.takeFirst();
        } else if (a == "--replace") {
            request.replace = true;
        } else if (a.startsWith("--")) {
            return usageError(QString("unknown option %1").arg(a));
        } else if (a.contains('=')) {
            const QString role = a.section('=', 0, 0);
            if (!pointerRole(role)) return usageError(QString("unknown role %1").arg(role));
            request.files[pointerRole(role)->key] = a.section('=', 1);
        } else if (folder.isEmpty()) {
            folder = a;
        } else {
            return usageError(QString("unexpected %1").arg(a));
        }
    }
    if (install && !folder.isEmpty())
        return usageError("theme --install writes into the user's icons folder: give no OUTDIR");
    if (!install && folder.isEmpty()) return usageError("theme needs OUTDIR or --install");
    if (!isPointerThemeName(request.name)) return usageError("theme needs --name NAME");
    if (!inf.isEmpty() && !request.files.isEmpty())
        return usageError("give the roles' files or --inf, not both");
    if (!inf.isEmpty()) {
        const auto files = rolesFromInstallInf(inf);
        if (!files.ok()) return failed(inf, files.error());
        request.files = files.value();
    }
    if (request.files.isEmpty()) return usageError("theme needs ROLE=FILE or --inf");
    if (install) return installTheme(request);
    const Status written = writePointerTheme(folder, request);
    const QString theme = QDir(folder).filePath(pointerThemeFolderName(request.name));
    if (!written.ok()) return failed(theme, written.error());
    std::fprintf(stdout, "%s\n", qPrintable(theme));
    return ExitDone;
}

} // namespace tessary::cli
