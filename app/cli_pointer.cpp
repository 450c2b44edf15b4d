// tessary-cli's pointer commands: xcursor (one cursor as a Linux pointer), theme (a whole
// pointer theme from a Windows cursor scheme) and pack (a Windows cursor pack from cursors or
// a pointer theme).
#include "app/CliCommands.h"
#include "app/CliSupport.h"
#include "formats/FileIO.h"
#include "formats/PictureLoader.h"
#include "formats/XcursorFormat.h"
#include "workflows/CursorPack.h"
#include "workflows/PointerTheme.h"
#include "workflows/XcursorConversion.h"

#include <QDir>
#include <QFileInfo>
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

// Takes "ROLE=FILE" into files by the role's key; the reason when the role is unknown.
std::optional<QString> takeRoleFile(const QString& arg, QMap<QString, QString>& files) {
    const QString name = arg.section('=', 0, 0);
    const PointerRole* role = pointerRole(name);
    if (!role) return QString("unknown role %1").arg(name);
    files[role->key] = arg.section('=', 1);
    return std::nullopt;
}

// Reports every role of the pack's Install.inf on standard error and gives the files of
// those taken; with strict, a role whose file is missing or damaged fails it all.
std::variant<QMap<QString, QString>, int> filesOfInf(const QString& inf, bool strict) {
    const auto report = installInfReport(inf);
    if (!report.ok()) return failed(inf, report.error());
    QMap<QString, QString> files;
    qsizetype skipped = 0;
    for (const InfRole& role : report.value()) {
        QString line = describeInfRole(role);
        if (role.state == InfRole::State::Taken) {
            files[role.key] = role.file;
            if (pointerRole(role.key)->names.isEmpty())
                line += QStringLiteral(" (no Linux pointer: left out of the theme)");
        }
        if (role.state == InfRole::State::Missing || role.state == InfRole::State::Damaged)
            ++skipped;
        std::fprintf(stderr, "tessary-cli: %s: %s\n", qPrintable(QFileInfo(inf).fileName()),
                     qPrintable(line));
    }
    if (strict && skipped > 0)
        return failed(inf, AppError{ErrorNumber::FileNotFound,
                                    QStringLiteral("File not found (%1 roles skipped, and "
                                                   "--strict takes none: nothing was written)")
                                        .arg(skipped)});
    if (files.isEmpty())
        return failed(inf, AppError{ErrorNumber::FileNotFound,
                                    QStringLiteral("File not found (none of the cursors it "
                                                   "names is beside it and readable)")});
    return files;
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
    bool strict = false;
    while (!args.isEmpty()) {
        const QString a = args.takeFirst();
        if (a == "--name" || a == "--inf") {
            if (args.isEmpty()) return usageError(QString("%1 needs a value").arg(a));
            (a == "--name" ? request.name : inf) = args.takeFirst();
        } else if (a == "--replace") {
            request.replace = true;
        } else if (a == "--strict") {
            strict = true;
        } else if (a.startsWith("--")) {
            return usageError(QString("unknown option %1").arg(a));
        } else if (a.contains('=')) {
            if (const auto why = takeRoleFile(a, request.files)) return usageError(*why);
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
    if (strict && inf.isEmpty()) return usageError("--strict is for --inf");
    if (!inf.isEmpty()) {
        auto files = filesOfInf(inf, strict);
        if (const int* status = std::get_if<int>(&files)) return *status;
        request.files = std::get<QMap<QString, QString>>(files);
    }
    if (request.files.isEmpty()) return usageError("theme needs ROLE=FILE or --inf");
    if (install) return installTheme(request);
    const Status written = writePointerTheme(folder, request);
    const QString theme = QDir(folder).filePath(pointerThemeFolderName(request.name));
    if (!written.ok()) return failed(theme, written.error());
    std::fprintf(stdout, "%s\n", qPrintable(theme));
    return ExitDone;
}

int runPack(QStringList args) {
    CursorPackRequest request;
    QString folder, theme;
    while (!args.isEmpty()) {
        const QString a = args.takeFirst();
        if (a == "--name" || a == "--from-theme") {
            if (args.isEmpty()) return usageError(QString("%1 needs a value").arg(a));
            (a == "--name" ? request.name : theme) = args.takeFirst();
        } else if (a == "--replace") {
            request.replace = true;
        } else if (a.startsWith("--")) {
            return usageError(QString("unknown option %1").arg(a));
        } else if (a.contains('=')) {
            if (const auto why = takeRoleFile(a, request.files)) return usageError(*why);
        } else if (folder.isEmpty()) {
            folder = a;
        } else {
            return usageError(QString("unexpected %1").arg(a));
        }
    }
    if (folder.isEmpty()) return usageError("pack needs OUTDIR");
    if (request.name.trimmed().isEmpty()) return usageError("pack needs --name NAME");
    if (!theme.isEmpty() && !request.files.isEmpty())
        return usageError("give the roles' files or --from-theme, not both");
    if (!theme.isEmpty()) {
        const auto files = rolesFromPointerTheme(theme);
        if (!files.ok()) return failed(theme, files.error());
        request.files = files.value();
    }
    if (request.files.isEmpty()) return usageError("pack needs ROLE=FILE or --from-theme");
    const auto written = writeCursorPack(folder, request);
    if (!written.ok())
        return failed(QDir(folder).filePath(cursorPackName(request.name)), written.error());
    std::printf("%s\n", qPrintable(written.value()));
    return ExitDone;
}

} // namespace tessary::cli
