// tessary-cli's pointer theme commands for the user's own desktop: theme --install (into
// the user's icons folder, visible from ~/.icons), --apply DIR, --restore and --check.
#include "app/CliCommands.h"
#include "app/CliSupport.h"
#include "platform/Utf8.h"
#include "workflows/PointerThemeApply.h"
#include "workflows/PointerThemeCheck.h"
#include "workflows/PointerThemeInstall.h"

#include <cstdio>

namespace tessary::cli {

namespace {

// Carries out the theme commands that touch the user's own desktop, each starting from the
// UserDesktop of the running session. runThemeOnDesktop takes the words it knows out of the
// argument list and treats leftovers as wrong usage, while installTheme gets a request already
// checked by runTheme. Results go to standard output. What installTheme has to add goes to
// standard error, so its output is the installed path alone.
void printLines(std::FILE* to, const std::string& text, const char* prefix = "") {
    for (const std::string& line : split(text, '\n'))
        std::fprintf(to, "%s%s\n", prefix, line.c_str());
}

// The problems, then the notes; a failure when there is a problem.
int check(const UserDesktop& desktop, const std::string& themeDir) {
    const auto found = checkPointerTheme(themeDir, pointerThemeFolders(desktop));
    if (!found) return failed(escapedForTerminal(themeDir), found.error());
    for (const std::string& problem : found->problems)
        std::fprintf(stdout, "%s\n", problem.c_str());
    for (const std::string& note : found->notes)
        std::fprintf(stdout, "note: %s\n", note.c_str());
    // Tested after both lists are printed, so the notes appear even when the status is a failure.
    // Notes alone do not cause one.
    if (!found->problems.empty()) return ExitFailed;
    std::fprintf(stdout, "%s: no problems found\n", escapedForTerminal(themeDir).c_str());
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
    // runTheme comes here only with one of the three options present, so without --restore or
    // --apply it must be --check.
    const bool apply = has(args, "--apply");
    const std::optional<std::string> value = takeValue(args, apply ? "--apply" : "--check");
    if (!value) return usageError(apply ? "--apply needs DIR" : "--check needs THEMEDIR");
    // Also catches two of the options together: "--apply A --check B" leaves --check in the list.
    if (!args.empty()) return usageError("unexpected " + args.front());
    if (!apply) return check(desktop, *value);
    const Result<std::string> done = applyPointerTheme(desktop, *value);
    if (!done) return failed(*value, done.error());
    printLines(stdout, *done);
    return ExitDone;
}

int installTheme(const PointerThemeRequest& request) {
    const UserDesktop desktop = UserDesktop::ofThisSession();
    const Result<InstalledTheme> installed = installPointerTheme(desktop, request);
    if (!installed) return failed(request.name, installed.error());
    std::fprintf(stdout, "%s\n", installed->path.c_str());
    for (const std::string& note : installed->notes)
        printLines(stderr, note, "tessary-cli: note: ");
    // What the theme lacks is worth knowing, but it is installed all the same.
    if (const auto found = checkPointerTheme(installed->path, pointerThemeFolders(desktop))) {
        // Problems do not change the exit status here, unlike in check.
        for (const std::string& problem : found->problems)
            std::fprintf(stderr, "tessary-cli: check: %s\n", problem.c_str());
        for (const std::string& note : found->notes)
            std::fprintf(stderr, "tessary-cli: check: note: %s\n", note.c_str());
    }
    return ExitDone;
}

} // namespace tessary::cli
