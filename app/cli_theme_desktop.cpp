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

void printLines(std::FILE* to, const std::string& text, const char* prefix = "") {
    for (const std::string& line : split(text, '\n'))
        std::fprintf(to, "%s%s\n", prefix, line.c_str());
}

int check(const std::string& themeDir) {
    const Result<Strings> findings = checkPointerTheme(themeDir);
    if (!findings) return failed(themeDir, findings.error());
    for (const std::string& finding : *findings)
        std::fprintf(stdout, "%s\n", finding.c_str());
    if (!findings->empty()) return ExitFailed;
    std::fprintf(stdout, "%s: no problems found\n", themeDir.c_str());
    return ExitDone;
}

} // namespace

int runThemeOnDesktop(Strings args) {
    const UserDesktop desktop = UserDesktop::ofThisSession();
    if (takeFlag(args, "--restore")) {
        if (!args.empty()) return usageError("theme --restore takes nothing more");
        const Result<std::string> done = restorePreviousPointer(desktop);
        if (!done) return failed("theme --restore", done.error());
        printLines(stdout, *done);
        return ExitDone;
    }
    const bool apply = has(args, "--apply");
    const std::optional<std::string> value = takeValue(args, apply ? "--apply" : "--check");
    if (!value) return usageError(apply ? "--apply needs DIR" : "--check needs THEMEDIR");
    if (!args.empty()) return usageError("unexpected " + args.front());
    if (!apply) return check(*value);
    const Result<std::string> done = applyPointerTheme(desktop, *value);
    if (!done) return failed(*value, done.error());
    printLines(stdout, *done);
    return ExitDone;
}

int installTheme(const PointerThemeRequest& request) {
    const Result<InstalledTheme> installed =
        installPointerTheme(UserDesktop::ofThisSession(), request);
    if (!installed) return failed(request.name, installed.error());
    std::fprintf(stdout, "%s\n", installed->path.c_str());
    for (const std::string& note : installed->notes)
        printLines(stderr, note, "tessary-cli: note: ");
    // What the theme lacks is worth knowing, but it is installed all the same.
    if (const Result<Strings> findings = checkPointerTheme(installed->path); findings)
        for (const std::string& finding : *findings)
            std::fprintf(stderr, "tessary-cli: check: %s\n", finding.c_str());
    return ExitDone;
}

} // namespace tessary::cli
