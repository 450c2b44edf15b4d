// tessary-cli's pointer commands: xcursor (one cursor as a Linux pointer), theme (a whole
// pointer theme from a Windows cursor scheme) and pack (a Windows cursor pack from cursors or
// a pointer theme).
#include "app/CliCommands.h"
#include "app/CliOptions.h"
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

// The sizes "--sizes LIST" gives; the default sizes without it, and the reason when it is
// bad.
std::variant<std::vector<int>, std::string> readSizes(const std::optional<std::string>& text) {
    // Without the option the default list is returned as if it had been given, so callers handle
    // one kind of success.
    if (!text) return defaultXcursorSizes();
    // The count is looked at before the sizes are parsed so that a list that is merely too long
    // gets a message saying so: 17 entries give "--sizes lists 17 sizes", where the general
    // message below would leave the user guessing.
    if (split(*text, ',').size() > std::size_t(MaxXcursorSizes))
        return "--sizes lists " + number(std::int64_t(split(*text, ',').size())) +
               " sizes; a pointer has at most " + number(MaxXcursorSizes);
    const auto sizes = parseXcursorSizes(*text);
    if (!sizes) return std::string("--sizes must be sizes from 8 to 256, each once: 24,32,48");
    return *sizes;
}

// Takes "ROLE=FILE" into files by the role's key; the reason when the role is unknown.
std::optional<std::string> takeRoleFile(const std::string& arg,
                                        std::map<std::string, std::string>& files) {
    // The first '=' divides the two, so a file name may contain more of them: "Arrow=a=b.cur"
    // gives the role Arrow and the file "a=b.cur".
    const std::size_t eq = arg.find('=');
    const std::string name = arg.substr(0, eq);
    const PointerRole* role = pointerRole(name);
    if (!role) return "unknown role " + name;
    // Stored under the role's key and not the name typed, so different names of one role meet in
    // one entry and the last argument given wins.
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
    // Goes through the whole report before deciding anything: the user sees the state of every
    // role even when the command then fails.
    for (const InfRole& role : report.value()) {
        std::string line = describeInfRole(role);
        if (role.state == InfRole::State::Taken) {
            files[role.key] = role.file;
            // The role stays in files all the same; the added words only tell the user that the
            // theme will have no pointer for it. The lookup relies on the report's keys being ones
            // pointerRole knows.
            if (pointerRole(role.key)->names.empty())
                line += " (no Linux pointer: left out of the theme)";
        }
        // Only these two states count against --strict. A role in another state is reported but
        // does not stop the theme.
        if (role.state == InfRole::State::Missing || role.state == InfRole::State::Damaged)
            ++skipped;
        std::fprintf(stderr, "tessary-cli: %s: %s\n", infName.c_str(), line.c_str());
    }
    // Comes before the test for an empty result, so with --strict a pack whose cursors are all
    // missing is refused with the number skipped. The int returned is an exit status that runTheme
    // passes straight on.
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

// The sizes of the pointer theme a pack was made from, when its Install.inf tells them:
// each nominal size drawn at the pixels of the pack's entries that came from it.
void takeThemeSizes(const std::string& inf, PointerThemeRequest& request) {
    const std::vector<PackThemeSize> sizes = packThemeSizes(inf);
    // A pack that tells no sizes leaves the request with those it already has, the defaults
    // runTheme put in.
    if (sizes.empty()) return;
    // The defaults must go first, or the theme's sizes would be added after them and no longer
    // line up with sides. From here on the two lists run in step: a nominal 24 drawn at 32 pixels
    // puts 24 in sizes and 32 at the same place in sides, and reads "24 (32 pixels)" in the
    // message.
    request.sizes.clear();
    Strings said;
    for (const PackThemeSize& size : sizes) {
        request.sizes.push_back(size.nominal);
        request.sides.push_back(size.pixels);
        said.push_back(number(size.nominal) + " (" + number(size.pixels) + " pixels)");
    }
    // On standard error, because standard output carries only the folder of the finished theme,
    // which a script may read.
    std::fprintf(stderr, "tessary-cli: %s: the sizes of the theme the pack was made from: %s\n",
                 std::string(fileName(inf)).c_str(), join(said, ", ").c_str());
}

const OptionSpec XcursorOptions[] = {
    {"--sizes", true, "LIST", "nominal sizes, at most 16 (default 24,32,48,64,96)"},
};

// --apply, --restore and --check are listed so that parseOptions accepts them and the usage text
// shows them, though runThemeOnDesktop then reads them from the arguments itself.
const OptionSpec ThemeOptions[] = {
    {"--name", true, "NAME", "the theme's name"},
    {"--sizes", true, "LIST",
     "nominal sizes, as for xcursor (with --inf of a pack made from a theme, the theme's)"},
    {"--replace", false, "", "replace a theme Tessary wrote"},
    {"--inf", true, "Install.inf", "the roles a cursor pack's Install.inf names"},
    {"--strict", false, "", "with --inf: nothing when a role is skipped"},
    {"--install", false, "", "into the user's icons folder"},
    {"--apply", true, "DIR", "make the installed theme DIR the pointer"},
    {"--restore", false, "", "put back the pointer --apply replaced"},
    {"--check", true, "THEMEDIR", "one line per problem of THEMEDIR"},
};

const OptionSpec PackOptions[] = {
    {"--name", true, "NAME", "the pack's name"},
    {"--replace", false, "", "replace a pack Tessary wrote"},
    {"--from-theme", true, "DIR", "the roles of the pointer theme DIR"},
};

// Takes the ROLE=FILE arguments into files and leaves the others; the reason when one
// names no role.
std::optional<std::string> takeRoleFiles(Strings& positional,
                                         std::map<std::string, std::string>& files) {
    Strings rest;
    for (const std::string& a : positional) {
        // An '=' is all that marks a role, so an OUTDIR with one in its name is taken for a role
        // too.
        if (contains(a, "=")) {
            // Stops at the first bad argument with files partly filled and positional unchanged;
            // the callers then give up, so neither is used.
            if (auto why = takeRoleFile(a, files)) return why;
        } else {
            rest.push_back(a);
        }
    }
    positional = std::move(rest);
    return std::nullopt;
}

} // namespace

// These three functions let the usage text in cli_main reach tables that are private to this file;
// the commands below parse with the same tables.
OptionTable xcursorOptions() {
    return XcursorOptions;
}
OptionTable themeOptions() {
    return ThemeOptions;
}
OptionTable packOptions() {
    return PackOptions;
}

int runXcursor(Strings args) {
    auto options = parseOptions(XcursorOptions, args);
    if (const std::string* why = std::get_if<std::string>(&options)) return usageError(*why);
    const ParsedOptions& o = std::get<ParsedOptions>(options);
    const auto sizes = readSizes(o.value("--sizes"));
    if (const std::string* why = std::get_if<std::string>(&sizes)) return usageError(*why);
    if (o.positional.size() != 2) return usageError("xcursor needs IN and OUT");
    const std::string &in = o.positional[0], &out = o.positional[1];
    const auto bytes = readPictureFile(in);
    if (!bytes.ok()) return failed(in, bytes.error());
    // The input is read and converted completely before OUT is opened for writing, so a bad IN
    // leaves an existing OUT as it was.
    const auto images = xcursorImagesOf(bytes.value(), std::get<std::vector<int>>(sizes));
    if (!images.ok()) return failed(in, images.error());
    const Status written = writeWholeFile(out, writeXcursor(images.value()));
    if (!written.ok()) return failed(out, written.error());
    return ExitDone;
}

int runTheme(Strings args) {
    auto options = parseOptions(ThemeOptions, args);
    if (const std::string* why = std::get_if<std::string>(&options)) return usageError(*why);
    // Not const, unlike in runXcursor: takeRoleFiles removes the ROLE=FILE arguments from
    // positional, and what remains can only be OUTDIR.
    ParsedOptions& o = std::get<ParsedOptions>(options);
    // Decided before the checks for building a theme, which would ask for a name and a folder
    // these three do not need. The arguments are handed on in place of the parsed options because
    // the other side takes words out of the list and refuses what is left over.
    if (o.given("--apply") || o.given("--restore") || o.given("--check"))
        return runThemeOnDesktop(splitOptionValues(std::move(args)));
    const bool install = o.flag("--install");
    const auto sizes = readSizes(o.value("--sizes"));
    if (const std::string* why = std::get_if<std::string>(&sizes)) return usageError(*why);
    PointerThemeRequest request;
    request.sizes = std::get<std::vector<int>>(sizes);
    request.name = o.value("--name").value_or(std::string());
    request.replace = o.flag("--replace");
    const std::string inf = o.value("--inf").value_or(std::string());
    const bool strict = o.flag("--strict");
    if (const auto why = takeRoleFiles(o.positional, request.files)) return usageError(*why);
    if (o.positional.size() > 1) return usageError("unexpected " + o.positional[1]);
    const std::string folder = o.positional.empty() ? std::string() : o.positional.front();
    // This test and the next together demand exactly one destination, OUTDIR or --install.
    if (install && !folder.empty())
        return usageError("theme --install writes into the user's icons folder: give no OUTDIR");
    if (!install && folder.empty()) return usageError("theme needs OUTDIR or --install");
    if (!isPointerThemeName(request.name)) return usageError("theme needs --name NAME");
    if (!inf.empty() && !request.files.empty())
        return usageError("give the roles' files or --inf, not both");
    if (strict && inf.empty()) return usageError("--strict is for --inf");
    // The pack is read only after the checks above, so a mistake in the options is reported
    // without a list of roles before it.
    if (!inf.empty()) {
        auto files = filesOfInf(inf, strict);
        if (const int* status = std::get_if<int>(&files)) return *status;
        request.files = std::get<std::map<std::string, std::string>>(std::move(files));
        // A pack made from a pointer theme gives its pictures back at the theme's own sizes.
        if (!o.given("--sizes")) takeThemeSizes(inf, request);
    }
    // Can only fail without --inf, since filesOfInf returns an error status rather than an empty
    // map.
    if (request.files.empty()) return usageError("theme needs ROLE=FILE or --inf");
    if (install) return installTheme(request);
    const Status written = writePointerTheme(folder, request);
    // writePointerTheme is given the parent folder; the theme's own path is worked out here, both
    // to name it in an error and to print it.
    const std::string theme = filePath(folder, pointerThemeFolderName(request.name));
    if (!written.ok()) return failed(theme, written.error());
    std::fprintf(stdout, "%s\n", theme.c_str());
    return ExitDone;
}

int runPack(Strings args) {
    auto options = parseOptions(PackOptions, args);
    if (const std::string* why = std::get_if<std::string>(&options)) return usageError(*why);
    ParsedOptions& o = std::get<ParsedOptions>(options);
    CursorPackRequest request;
    request.name = o.value("--name").value_or(std::string());
    request.replace = o.flag("--replace");
    const std::string theme = o.value("--from-theme").value_or(std::string());
    if (const auto why = takeRoleFiles(o.positional, request.files)) return usageError(*why);
    if (o.positional.size() > 1) return usageError("unexpected " + o.positional[1]);
    const std::string folder = o.positional.empty() ? std::string() : o.positional.front();
    if (folder.empty()) return usageError("pack needs OUTDIR");
    // A name of nothing but blanks is refused like a missing one. The request keeps the name as
    // typed, blanks at its ends included.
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
    // A failed result carries no path, so the pack's folder is worked out from its name for the
    // message; on success the path printed is the one writeCursorPack returns.
    if (!written.ok())
        return failed(filePath(folder, cursorPackName(request.name)), written.error());
    std::printf("%s\n", written.value().c_str());
    return ExitDone;
}

} // namespace tessary::cli
