// tessary-cli: the program's file conversions without its window, for scripts and batch
// work: the table of its commands, the usage text made from their option tables, and the
// dispatch. Each command lives in a file of its own (CliCommands.h); the files it writes
// are the ones the window's Save writes (workflows/Conversion.h).
#include "app/CliCommands.h"
#include "app/CliOptions.h"
#include "app/CliSupport.h"
#include "platform/MessageLog.h"

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <string>
#include <vector>

using namespace tessary;
using namespace tessary::cli;

namespace {

// What each command does; the synopsis and option lines above it come from the tables.
const char Descriptions[] =
    "convert  reads IN (.ico .cur .bmp .jpg .gif .png .wmf), places a picture of at\n"
    "         most 32 x 32 pixels at the top left of a 32 x 32 image over the\n"
    "         transparent colour RGB(197,197,197) and writes OUT as the kind its\n"
    "         extension names. A larger picture needs --fit: 'aspect' keeps its\n"
    "         proportions (the longer side becomes 32 pixels, centred), 'fill'\n"
    "         stretches it to 32 x 32, as the import window does for the whole picture.\n"
    "           .ico  icon at --bits 1, 4, 8, 24 (default) or 32 (with alpha)\n"
    "           .cur  cursor at --bits 1 (black and white), 24 (colour, default)\n"
    "                 or 32 (with alpha),\n"
    "                 hotspot --hotspot X,Y from the top left (default 0,0)\n"
    "           .bmp  24-bit bitmap\n"
    "         With an existing FOLDER in place of OUT, every IN becomes a file in it\n"
    "         named as IN with the extension --to gives (default ico); '-' reads the\n"
    "         names of the inputs from standard input, one a line. Each input that\n"
    "         fails gives its line on standard error and the others go on. A batch\n"
    "         that would write over one of its inputs, or give two inputs one output\n"
    "         name (a.bmp and a.BMP), is refused before anything is written.\n"
    "         --frame N takes frame N (from 1, as info numbers them) of the animated\n"
    "         cursor IN; a cursor made from it keeps the frame's hotspot (moved with\n"
    "         the picture by --fit) unless --hotspot says otherwise.\n"
    "         --sizes writes one image of each size: windows (256 64 48 40 32 24 20\n"
    "         16), favicon (48 32 16), classic (48 32 16 at 32 bits and at 8 and 4\n"
    "         bits: each image's own 256 or 16 colours by median cut, with Floyd-\n"
    "         Steinberg error diffusion), or at most 16 numbers up to 256 (an .ico or\n"
    "         .cur holds no larger), at 32 bits. Each is made from the picture,\n"
    "         proportions kept, centred on transparency, by area averaging in linear\n"
    "         light; pixel art (64 x 64 or less, or --pixel-art) by nearest\n"
    "         neighbour. --size-file N=FILE takes size N as drawn in FILE (a PNG, BMP\n"
    "         or an .ico/.cur with an N x N entry), exactly N x N. --png: large (the\n"
    "         default) stores 256 as PNG, never makes every entry a bitmap (as GTK\n"
    "         reads them), always stores every 32-bit entry as PNG (smallest).\n"
    "         A cursor's --hotspot X,Y is in the picture's pixels and moves with it.\n"
    "         --to hicolor writes DIR/hicolor/SIZExSIZE/apps/NAME.png for 16 to 256\n"
    "         (and 512 from a picture that large), a Linux application's icon; its\n"
    "         contents go into ~/.local/share/icons/hicolor (or /usr/share/icons).\n"
    "         --size N writes the N-pixel image of the icon or cursor IN as a PNG.\n"
    "         An Xcursor file (a Linux pointer) IN becomes a .cur of 32-bit entries with\n"
    "         alpha, one for each of its sizes with its own hotspot, or an .ani of such\n"
    "         cursors when it is animated, with the frames and delays of its 32 size or\n"
    "         the nearest; --hotspot X,Y, in that picture's pixels, moves with it to each\n"
    "         size. --bits 1 or 24 makes the editor's 32 x 32 cursor of it instead.\n"
    "ani      writes the animated cursor OUT from the FRAME files (.cur or .ico, copied\n"
    "         unchanged, at most 4095) shown in order, each for MS milliseconds (stored\n"
    "         in sixtieths of a second, rounded, at least one).\n"
    "xcursor  writes IN (.cur, .ico or .ani) as the Xcursor file OUT that Linux desktops\n"
    "         use as a pointer, at the nominal sizes LIST (default 24,32,48,64,96; at\n"
    "         most 16), each from the cursor's own entry of that size, else the nearest\n"
    "         larger one brought down, else the largest enlarged as pixel art; the\n"
    "         hotspot goes with the centre of its pixel. Pixels that invert the screen\n"
    "         become black with a white edge. An animated cursor keeps its steps and\n"
    "         delays. A file past 32 MB (or a theme past 256 MB) is refused.\n"
    "theme    writes the pointer theme OUTDIR/DIR (index.theme, cursor.theme and\n"
    "         cursors/) from Windows cursors: ROLE=FILE for each role (Arrow, Help,\n"
    "         AppStarting, Wait, Crosshair, IBeam, NWPen, No, SizeNS, SizeWE, SizeNWSE,\n"
    "         SizeNESW, SizeAll, UpArrow, Hand, or any X or CSS name of one: left_ptr,\n"
    "         text, pointer ..., in any case), or the roles a cursor pack's Install.inf\n"
    "         names: each role is reported on standard error (taken, missing, damaged)\n"
    "         and the theme is made of the rest, or with --strict not at all when one\n"
    "         is skipped. Prints the folder. DIR is made from NAME: lower-case ASCII\n"
    "         letters, digits and '-' (\"Mon Thème\" makes mon-theme); Name= keeps\n"
    "         NAME as given. Every name a desktop asks for links to its role's file. An\n"
    "         existing theme in DIR is replaced only with --replace, and only when\n"
    "         Tessary wrote it (never a symbolic link, nor another icon theme).\n"
    "         --install writes it into $XDG_DATA_HOME/icons (~/.local/share/icons) and\n"
    "         links ~/.icons/DIR to it, where older programs look, when nothing else is\n"
    "         there; then reports what --check finds.\n"
    "         --apply DIR makes the installed theme DIR the pointer through the\n"
    "         desktop's own setting ($XDG_CURRENT_DESKTOP: GNOME, Unity, Budgie and\n"
    "         Pantheon, Cinnamon and MATE by gsettings, KDE by plasma-apply-cursortheme,\n"
    "         XFCE by xfconf-query), else by ~/.icons/default/index.theme, remembering\n"
    "         what was there; --restore puts that back.\n"
    "         --check prints one line per defect of THEMEDIR (broken links, files\n"
    "         that cannot be read, hotspots outside, frame counts or delays that\n"
    "         disagree, no index.theme), exit status 1 when there is one; then notes\n"
    "         (names left to inherited themes, sizes libXcursor would pick badly, an\n"
    "         unsafe folder name), which are no failure.\n"
    "info     prints one line per image of FILE: kind, width x height, bits per\n"
    "         pixel and, for cursors, the hotspot. For an animated cursor, one line\n"
    "         per frame, then its steps, rates and sequence.\n"
    "pack     writes the Windows cursor pack OUTDIR/NAME (NAME made safe for Windows):\n"
    "         a 32-bit .cur (an .ani when animated) at 32, 48, 64, 96 and 128 for each\n"
    "         role (ROLE=FILE as for theme, Pin and Person too; FILE a cursor or an\n"
    "         Xcursor file), or for each role a pointer theme's folder DIR holds, and an\n"
    "         Install.inf that Windows' right-click Install makes a cursor scheme of.\n"
    "         Prints the pack's folder. An existing one is replaced only with\n"
    "         --replace, and only when Tessary wrote it. A pack past 256 MB is refused.\n"
    "thumbnail writes OUT as a PNG of the icon or cursor IN for a file manager: the\n"
    "         image nearest to SIZE pixels (an animated cursor's first frame, a Linux\n"
    "         pointer's largest picture), brought down to SIZE when it is larger,\n"
    "         never enlarged, with its transparency.\n"
    "\n"
    "Exit status: 0 done, 1 failed (the reason on standard error), 2 wrong usage.\n";

// One form of a command, and the options it takes.
struct Form {
    // A view owns no text: it must point at something that lasts as long as the table, as the
    // string literals in commands() do.
    std::string_view usage; // after "tessary-cli "
    // A function rather than the table itself, since a command's table, such as AniTable, is
    // private to the file that parses with it. usageText calls it each time it builds the text;
    // main's dispatch makes no use of it.
    OptionTable (*options)();
};

// One row of the command table. main needs name and run to start a command, usageText needs forms
// to describe it. Nothing ties the two together, so a form changed here changes the help but not
// what run accepts.
struct Command {
    // Compared whole and with its case by main: "info" matches, "Info" is an unknown command.
    std::string_view name;
    // Gets the arguments after the command's name, as its own copy to take apart, and returns the
    // exit status of the whole program. For "tessary-cli info a.ico" it receives just "a.ico".
    int (*run)(Strings args);
    // Several forms can share one run, as convert's five do. Which of them the user meant is for
    // run to find out; main passes on no hint.
    std::vector<Form> forms;
};

// For a form with no options to list below it: either it takes none, like info, or its synopsis
// already spells them out, like theme's --apply, --restore and --check. Those three are explained
// in themeOptions, so naming that table again would print its lines twice.
OptionTable noOptions() {
    return {};
}

// Built on the first call and kept until the program ends, so the reference returned stays valid
// and later calls cost nothing. The order of the rows is the order of the usage text. A new
// command needs a row here, without which main does not find it, and a paragraph in Descriptions,
// which is not made from the table.
const std::vector<Command>& commands() {
    static const std::vector<Command> table = {
        {"convert",
         runConvert,
         {{"convert IN OUT [options], or IN... FOLDER, or - FOLDER", convertOptions},
          {"convert IN OUT.ico|OUT.cur --sizes LIST [options]", iconSetOptions},
          {"convert IN DIR --to hicolor --name NAME [options]", hicolorOptions},
          {"convert IN.ico OUT.png --size N", entryOptions},
          {"convert IN-XCURSOR OUT.cur|OUT.ani [--hotspot X,Y]", noOptions}}},
        {"ani", runAni, {{"ani OUT --interval MS FRAME...", aniOptions}}},
        {"xcursor", runXcursor, {{"xcursor IN OUT [--sizes LIST]", xcursorOptions}}},
        {"theme",
         runTheme,
         {{"theme OUTDIR|--install --name NAME ROLE=FILE...|--inf Install.inf [options]",
           themeOptions},
          {"theme --apply DIR | --restore | --check THEMEDIR", noOptions}}},
        {"pack",
         runPack,
         {{"pack OUTDIR --name NAME ROLE=FILE...|--from-theme DIR [--replace]", packOptions}}},
        {"info", runInfo, {{"info FILE", noOptions}}},
        {"thumbnail", runThumbnail, {{"thumbnail IN OUT SIZE", thumbnailOptions}}},
    };
    return table;
}

// Puts the text together in three parts: each form's synopsis followed by the lines of its
// options, the --help line, then Descriptions. For ani the first part is "  tessary-cli ani OUT
// --interval MS FRAME..." and below it whatever optionLines makes of the --interval entry. It is
// built on request only, so an ordinary run does not pay for it.
std::string usageText() {
    std::string text = "Usage:\n";
    for (const Command& command : commands())
        for (const Form& form : command.forms)
            text += "  tessary-cli " + std::string(form.usage) + '\n' + optionLines(form.options());
    // Written out by hand because --help has no row in commands(): main answers it before looking
    // there.
    text += "  tessary-cli --help\n\n";
    return text + Descriptions;
}

} // namespace

// Sets up what holds for the whole process, the message log and the signal, before any command can
// read or write a file, then hands over to one command and returns its status unchanged. The
// argument list starts after the program's own name; with an argc of 0, std::min keeps its start
// from passing its end, and the list is simply empty.
int main(int argc, char** argv) {
    // Scripts see one line on failure: ours, not the image readers' own.
    installMessageLog("tessary-cli");
    // A write past the file-size limit then fails with EFBIG, which is reported as a full
    // disk, instead of ending the program with the old file's fate unknown.
    std::signal(SIGXFSZ, SIG_IGN);
    // The arguments as given: UTF-8 text, and so the paths they name.
    Strings args(argv + std::min(argc, 1), argv + argc);
    // takeFirst below needs a first element, so the empty list has to be turned away here.
    if (args.empty()) return usageError("no command given");
    const std::string command = takeFirst(args);
    // Looked for ahead of the command table, so help is given even after a command that does not
    // exist. The two options count anywhere in the line: "theme --help" prints the usage and runs
    // nothing, and no command ever receives either word. The bare word "help" counts only in the
    // command's place, which leaves a file of that name usable as an argument.
    if (command == "--help" || command == "-h" || command == "help" || has(args, "--help") ||
        has(args, "-h")) {
        // Help that was asked for is a result, so it goes to standard output with status 0, and
        // can be piped to a pager.
        std::fputs(usageText().c_str(), stdout);
        return ExitDone;
    }
    // The arguments are moved into the command, which is sound only because the loop ends with
    // that return: args is not read again afterwards.
    for (const Command& c : commands())
        if (c.name == command) return c.run(std::move(args));
    // Reached only when no row's name matched, since a match returns from inside the loop.
    return usageError("unknown command " + command);
}
