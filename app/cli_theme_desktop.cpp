// tessary-cli's pointer theme commands for the user's own desktop: theme --install (into
// the user's icons folder, visible from ~/.icons), --apply DIR, --restore and --check.
#include "app/CliCommands.h"
#include "app/CliSupport.h"
#include "workflows/PointerThemeApply.h"
#include "workflows/PointerThemeCheck.h"
#include "workflows/PointerThemeInstall.h"

#include <cstdio>

namespace tessary::cli {

namespace {

void printLines(std::FILE* to, const QString& text, const char* prefix = "") {
    for (const QString& line : text.split('\n'))
        std::fprintf(to, "%s%s\n", prefix, qPrintable(line));
}

int check(const QString& themeDir) {
    const Result<QStringList> findings = checkPointerTheme(themeDir);
    if (!findings) return failed(themeDir, findings.error());
    for (const QString& finding : *findings)
        std::fprintf(stdout, "%s\n", qPrintable(finding));
    if (!findings->isEmpty()) return ExitFailed;
    std::fprintf(stdout, "%s: no problems found\n", qPrintable(themeDir));
    return ExitDone;
}

} // namespace

int runThemeOnDesktop(QStringList args) {
    const UserDesktop desktop = UserDesktop::ofThisSession();
    if (takeFlag(args, "--restore")) {
        if (!args.isEmpty()) return usageError("theme --restore takes nothing more");
        const Result<QString> done = restorePreviousPointer(desktop);
        if (!done) return failed("theme --restore", done.error());
        printLines(stdout, *done);
        return ExitDone;
    }
    const bool apply = args.contains("--apply");
    const std::optional<QString> value = takeValue(args, apply ? "--apply" : "--check");
    if (!value) return usageError(apply ? "--apply needs DIR" : "--check needs THEMEDIR");
    if (!args.isEmpty()) return usageError(QString("unexpected %1").arg(args.first()));
    if (!apply) return check(*value);
    const Result<QString> done = applyPointerTheme(desktop, *value);
    if (!done) return failed(*value, done.error());
    printLines(stdout, *done);
    return ExitDone;
}

int installTheme(const PointerThemeRequest& request) {
    const Result<InstalledTheme> installed =
        installPointerTheme(UserDesktop::ofThisSession(), request);
    if (!installed) return failed(request.name, installed.error());
    std::fprintf(stdout, "%s\n", qPrintable(installed->path));
    for (const QString& note : installed->notes)
        printLines(stderr, note, "tessary-cli: note: ");
    // What the theme lacks is worth knowing, but it is installed all the same.
    if (const Result<QStringList> findings = checkPointerTheme(installed->path); findings)
        for (const QString& finding : *findings)
            std::fprintf(stderr, "tessary-cli: check: %s\n", qPrintable(finding));
    return ExitDone;
}

} // namespace tessary::cli
