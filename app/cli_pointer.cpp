// tessary-cli's pointer commands: xcursor (one cursor as a Linux pointer), theme (a whole
// pointer theme from a Windows cursor scheme) and pack (a Windows cursor pack from cursors or
// a pointer theme).
#include "app/CliCommands.h"
#include "app/CliSupport.h"
#include "formats/FileIO.h"
#include "formats/PictureLoader.h"
#include "formats/XcursorFormat.h"
#include "platform/Paths.h"
#include "workflows/CursorPack.h"
#include "workflows/PointerTheme.h"
#include "workflows/XcursorConversion.h"

#include <cstdio>
#include <map>
#include <variant>

namespace tessary::cli {

namespace {

// Takes "--sizes LIST" out of args; the default sizes without it, and the reason when it
// is bad.
std::variant<std::vector<int>, std::string> takeSizes(Strings& args) {
    if (!has(args, "--sizes")) return defaultXcursorSizes();
    const std::optional<std::string> text = takeValue(args, "--sizes");
    if (text && split(*text, ',').size() > std::size_t(MaxXcursorSizes))
        return "--sizes lists " + number(std::int64_t(split(*text, ',').size())) +
               " sizes; a pointer has at most " + number(MaxXcursorSizes);
    const auto sizes = text ? parseXcursorSizes(*text) : std::nullopt;
    if (!sizes) return std::string("--sizes must be sizes from 8 to 256, each once: 24,32,48");
    return *sizes;
}

// Takes "ROLE=FILE" into files by the role's key; the reason when the role is unknown.
std::optional<std::string> takeRoleFile(const std::string& arg,
                                        std::map<std::string, std::string>& files) {
    const std::size_t eq = arg.find('=');
    const std::string name = arg.substr(0, eq);
    const PointerRole* role = pointerRole(name);
    if (!role) return "unknown role " + name;
    files[role->key] = eq == std::string::npos ? std::string() : arg.substr(eq + 1);
    return std::nullopt;
}

// Reports every role of the pack's Install.inf on standard error and gives the files of
// those taken; with strict, a role whose file is missing or damaged fails it all.
std::variant<std::map<std::string, std::string>, int> filesOfInf(const std::string& inf,
                                                                 bool strict) {
    const auto report = installInfReport(inf);
    if (!report.ok()) return failed(inf, report.error());
    std::map<std::string, std::string> files;
    std::int64_t skipped = 0;
    const std::string infName(fileName(inf));
    for (const InfRole& role : report.value()) {
        std::string line = describeInfRole(role);
        if (role.state == InfRole::State::Taken) {
            files[role.key] = role.file;
            if (pointerRole(role.key)->names.empty())
                line += " (no Linux pointer: left out of the theme)";
        }
        if (role.state == InfRole::State::Missing || role.state == InfRole::State::Damaged)
            ++skipped;
        std::fprintf(stderr, "tessary-cli: %s: %s\n", infName.c_str(), line.c_str());
    }
    if (strict && skipped > 0)
        return failed(inf, AppError{ErrorNumber::FileNotFound,
                                    "File not found (" + number(skipped) +
                                        " roles skipped, and --strict takes none: nothing was "
                                        "written)"});
    if (files.empty())
        return failed(inf, AppError{ErrorNumber::FileNotFound,
                                    "File not found (none of the cursors it names is beside it "
                                    "and readable)"});
    return files;
}

} // namespace

int runXcursor(Strings args) {
    const auto sizes = takeSizes(args);
    if (const std::string* why = std::get_if<std::string>(&sizes)) return usageError(*why);
    if (args.size() != 2) return usageError("xcursor needs IN and OUT");
    const auto bytes = readPictureFile(args[0]);
    if (!bytes.ok()) return failed(args[0], bytes.error());
    const auto images = xcursorImagesOf(bytes.value(), std::get<std::vector<int>>(sizes));
    if (!images.ok()) return failed(args[0], images.error());
    const Status written = writeWholeFile(args[1], writeXcursor(images.value()));
    if (!written.ok()) return failed(args[1], written.error());
    return ExitDone;
}

int runTheme(Strings args) {
    if (has(args, "--apply") || has(args, "--restore") || has(args, "--check"))
        return runThemeOnDesktop(args);
    const bool install = takeFlag(args, "--install");
    const auto sizes = takeSizes(args);
    if (const std::string* why = std::get_if<std::string>(&sizes)) return usageError(*why);
    PointerThemeRequest request;
    request.sizes = std::get<std::vector<int>>(sizes);
    std::string folder, inf;
    bool strict = false;
    while (!args.empty()) {
        const std::string a = takeFirst(args);
        if (a == "--name" || a == "--inf") {
            if (args.empty()) return usageError(a + " needs a value");
            (a == "--name" ? request.name : inf) = takeFirst(args);
        } else if (a == "--replace") {
            request.replace = true;
        } else if (a == "--strict") {
            strict = true;
        } else if (startsWith(a, "--")) {
            return usageError("unknown option " + a);
        } else if (contains(a, "=")) {
            if (const auto why = takeRoleFile(a, request.files)) return usageError(*why);
        } else if (folder.empty()) {
            folder = a;
        } else {
            return usageError("unexpected " + a);
        }
    }
    if (install && !folder.empty())
        return usageError("theme --install writes into the user's icons folder: give no OUTDIR");
    if (!install && folder.empty()) return usageError("theme needs OUTDIR or --install");
    if (!isPointerThemeName(request.name)) return usageError("theme needs --name NAME");
    if (!inf.empty() && !request.files.empty())
        return usageError("give the roles' files or --inf, not both");
    if (strict && inf.empty()) return usageError("--strict is for --inf");
    if (!inf.empty()) {
        auto files = filesOfInf(inf, strict);
        if (const int* status = std::get_if<int>(&files)) return *status;
        request.files = std::get<std::map<std::string, std::string>>(std::move(files));
    }
    if (request.files.empty()) return usageError("theme needs ROLE=FILE or --inf");
    if (install) return installTheme(request);
    const Status written = writePointerTheme(folder, request);
    const std::string theme = filePath(folder, pointerThemeFolderName(request.name));
    if (!written.ok()) return failed(theme, written.error());
    std::fprintf(stdout, "%s\n", theme.c_str());
    return ExitDone;
}

int runPack(Strings args) {
    CursorPackRequest request;
    std::string folder, theme;
    while (!args.empty()) {
        const std::string a = takeFirst(args);
        if (a == "--name" || a == "--from-theme") {
            if (args.empty()) return usageError(a + " needs a value");
            (a == "--name" ? request.name : theme) = takeFirst(args);
        } else if (a == "--replace") {
            request.replace = true;
        } else if (startsWith(a, "--")) {
            return usageError("unknown option " + a);
        } else if (contains(a, "=")) {
            if (const auto why = takeRoleFile(a, request.files)) return usageError(*why);
        } else if (folder.empty()) {
            folder = a;
        } else {
            return usageError("unexpected " + a);
        }
    }
    if (folder.empty()) return usageError("pack needs OUTDIR");
    if (trimmedBlanks(request.name).empty()) return usageError("pack needs --name NAME");
    if (!theme.empty() && !request.files.empty())
        return usageError("give the roles' files or --from-theme, not both");
    if (!theme.empty()) {
        const auto files = rolesFromPointerTheme(theme);
        if (!files.ok()) return failed(theme, files.error());
        request.files = files.value();
    }
    if (request.files.empty()) return usageError("pack needs ROLE=FILE or --from-theme");
    const auto written = writeCursorPack(folder, request);
    if (!written.ok())
        return failed(filePath(folder, cursorPackName(request.name)), written.error());
    std::printf("%s\n", written.value().c_str());
    return ExitDone;
}

} // namespace tessary::cli
