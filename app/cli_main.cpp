// tessary-cli: the program's file conversions without its window, for scripts and batch
// work. It writes exactly the files Save As writes (formats/SaveOutput.h).
#include "app/CliCommands.h"
#include "app/CliOptions.h"
#include "app/CliSupport.h"
#include "formats/AniFormat.h"
#include "formats/FileIO.h"
#include "formats/IconFormat.h"
#include "formats/PictureLoader.h"
#include "formats/XcursorFormat.h"
#include "platform/MessageLog.h"
#include "platform/Paths.h"
#include "platform/PngCodec.h"
#include "workflows/AniSteps.h"
#include "workflows/Conversion.h"

#include <algorithm>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <map>
#include <optional>
#include <set>
#include <sys/stat.h>
#include <utility>
#include <variant>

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
    "         --check prints one line per problem of THEMEDIR (missing common names,\n"
    "         broken links, sizes, hotspots, delays and frames that disagree, missing\n"
    "         theme files, an unsafe folder name); exit status 1 when there is one.\n"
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

using OutputKind = FileKind;

struct ConvertOptions {
    Strings in;      // "-": the names come from standard input
    std::string out; // the file, or the folder of a batch
    bool batch = false;
    OutputKind kind = OutputKind::Icon;
    int bits = 24;
    Point hotspot;
    std::optional<FitMode> fit;
    std::optional<int> frame; // of an animated cursor, from 1
    bool hotspotGiven = false;
    bool bitsGiven = false;
};

// Reads convert's arguments; an error text when they do not make sense.
const OptionSpec ConvertTable[] = {
    {"--bits", true, "1|4|8|24|32", "the depth (default 24; a cursor 1, 24 or 32)"},
    {"--hotspot", true, "X,Y", "a cursor's hotspot (default 0,0)"},
    {"--fit", true, "aspect|fill", "how a picture larger than 32 x 32 is brought down"},
    {"--frame", true, "N", "frame N of an animated cursor, from 1"},
    {"--to", true, "ico|cur|bmp", "the kind a batch into a folder writes (default ico)"},
};

std::variant<ConvertOptions, std::string> parseConvert(const Strings& args) {
    ConvertOptions o;
    auto options = parseOptions(ConvertTable, args);
    if (const std::string* why = std::get_if<std::string>(&options)) return *why;
    const ParsedOptions& parsed = std::get<ParsedOptions>(options);
    const std::optional<std::string> bits = parsed.value("--bits"),
                                     hotspot = parsed.value("--hotspot"),
                                     fit = parsed.value("--fit"), to = parsed.value("--to"),
                                     frame = parsed.value("--frame");
    Strings positional = parsed.positional;
    if (positional.size() < 2) return std::string("convert needs IN and OUT");
    o.out = positional.back();
    positional.pop_back();
    o.in = positional;
    o.batch = isFolder(o.out);
    if (!o.batch && o.in.size() > 1)
        return o.out + " is no folder: several inputs need a folder to go to";
    if (!o.batch && o.in.front() == "-")
        return std::string("the inputs from standard input need a folder to go to");
    if (o.batch && o.in.size() > 1 && has(o.in, "-"))
        return std::string("'-' stands alone: the inputs are then read from standard input");
    if (!o.batch && to) return std::string("--to is for a batch into a folder");
    const std::string ext =
        o.batch ? toLowerAscii(to.value_or("ico")) : toLowerAscii(suffix(o.out));
    if (o.batch && ext != "ico" && ext != "cur" && ext != "bmp")
        return std::string("--to must be ico, cur or bmp");
    if (ext == "ico")
        o.kind = OutputKind::Icon;
    else if (ext == "cur")
        o.kind = OutputKind::Cursor;
    else if (ext == "bmp")
        o.kind = OutputKind::Bitmap;
    else if (ext == "ani" && !o.batch)
        o.kind = OutputKind::AnimatedCursor;
    else
        return std::string("OUT must end in .ico, .cur or .bmp (or .ani from an Xcursor file)");
    if (o.kind == OutputKind::AnimatedCursor && (bits || fit || hotspot || frame))
        return std::string("an .ani is made from an Xcursor file as it is, without options");

    if (bits) {
        if (o.kind == OutputKind::Bitmap) return std::string("--bits is for .ico and .cur files");
        const bool ok = readInt(*bits, o.bits);
        if (!ok) o.bits = 0;
        o.bitsGiven = true;
        const bool allowed =
            o.kind == OutputKind::Icon
                ? (o.bits == 1 || o.bits == 4 || o.bits == 8 || o.bits == 24 || o.bits == 32)
                : (o.bits == 1 || o.bits == 24 || o.bits == 32);
        if (!ok || !allowed)
            return std::string(o.kind == OutputKind::Icon ? "--bits must be 1, 4, 8, 24 or 32"
                                                          : "a cursor has --bits 1, 24 or 32");
    }
    if (fit) {
        if (*fit == "aspect")
            o.fit = FitMode::AspectRatio;
        else if (*fit == "fill")
            o.fit = FitMode::Fill;
        else
            return std::string("--fit must be aspect or fill");
    }
    if (hotspot) {
        if (o.kind != OutputKind::Cursor) return std::string("--hotspot is for .cur files");
        const auto point = parseHotspot(*hotspot);
        if (!point) return std::string("--hotspot must be X,Y with both from 0 to 31");
        o.hotspot = *point;
        o.hotspotGiven = true;
    }
    if (frame) {
        int number = 0;
        const bool ok = readInt(*frame, number);
        o.frame = number;
        if (!ok || *o.frame < 1) return std::string("--frame must be a frame number from 1");
    }
    return o;
}

// Where a conversion stopped, and on whose file.
struct Failure {
    std::string subject;
    AppError error;
};

std::optional<Failure> convertOne(const std::string& in, const std::string& out,
                                  const ConvertOptions& o) {
    const auto input = readPictureFile(in);
    if (!input.ok()) return Failure{in, input.error()};
    Conversion conversion;
    conversion.kind = o.kind;
    if (o.bitsGiven) conversion.depth = o.bits;
    if (o.hotspotGiven) conversion.hotspot = o.hotspot;
    conversion.fit = o.fit;
    conversion.frame = o.frame;
    const auto bytes = convertPicture(input.value(), conversion);
    if (!bytes.ok()) return Failure{in, bytes.error()};
    const Status written = writeWholeFile(out, bytes.value());
    if (!written.ok()) return Failure{out, written.error()};
    return std::nullopt;
}

// The file a batch writes for an input: its name with the batch's extension, in the folder.
std::string batchOutput(const std::string& in, const ConvertOptions& o) {
    const char* extension = o.kind == OutputKind::Icon     ? "ico"
                            : o.kind == OutputKind::Cursor ? "cur"
                                                           : "bmp";
    return filePath(o.out, std::string(completeBaseName(in)) + '.' + extension);
}

// Why a batch must not start, before anything is written: an output that is one of the
// inputs (the same file, by device and inode, whatever path names it: the input would be
// lost), or two inputs that give one output name, case aside (a.bmp and a.BMP: one would
// replace the other, and a folder on a disk that ignores case holds one of them anyway).
std::optional<Failure> batchClash(const Strings& inputs, const ConvertOptions& o) {
    std::set<std::pair<std::uint64_t, std::uint64_t>> inputFiles;
    for (const std::string& in : inputs) {
        struct stat st {};
        if (stat(in.c_str(), &st) == 0)
            inputFiles.insert({std::uint64_t(st.st_dev), std::uint64_t(st.st_ino)});
    }
    std::map<std::string, std::string> inputByName; // output name, case folded -> its input
    for (const std::string& in : inputs) {
        const std::string out = batchOutput(in, o);
        struct stat st {};
        if (stat(out.c_str(), &st) == 0 &&
            inputFiles.count({std::uint64_t(st.st_dev), std::uint64_t(st.st_ino)}))
            return Failure{out,
                           {ErrorNumber::FileAlreadyExists,
                            "File already exists (it is the input " + in +
                                ", which the batch would write over; nothing was converted)"}};
        const std::string outName(fileName(out));
        const auto [first, added] = inputByName.emplace(caseFolded(outName), in);
        if (!added)
            return Failure{
                out,
                {ErrorNumber::FileAlreadyExists, "File already exists (" + first->second + " and " +
                                                     in + " would both be written as " + outName +
                                                     "; nothing was converted)"}};
    }
    return std::nullopt;
}

// The names of a batch's inputs from standard input, one a line (LF or CR LF), empty
// lines passed over.
Strings namesFromStandardInput() {
    std::string text;
    char buffer[65536];
    while (const std::size_t got = std::fread(buffer, 1, sizeof buffer, stdin))
        text.append(buffer, got);
    if (startsWith(text, "\xEF\xBB\xBF")) text.erase(0, 3); // a byte order mark
    Strings names;
    for (std::string& line : split(text, '\n')) {
        if (endsWith(line, "\r")) line.pop_back();
        if (!line.empty()) names.push_back(std::move(line));
    }
    return names;
}

int convert(const ConvertOptions& o) {
    if (!o.batch) {
        const auto failure = convertOne(o.in.front(), o.out, o);
        return failure ? failed(failure->subject, failure->error) : ExitDone;
    }
    // One process for the whole batch: the start-up is paid once, not once a picture. The
    // names from standard input are all read first, so the batch is checked as a whole.
    const Strings inputs = o.in.front() == "-" ? namesFromStandardInput() : o.in;
    if (const auto clash = batchClash(inputs, o)) return failed(clash->subject, clash->error);
    int status = ExitDone;
    for (const std::string& in : inputs)
        if (const auto failure = convertOne(in, batchOutput(in, o), o))
            status = failed(failure->subject, failure->error);
    return status;
}

std::string describe(const IconImage& image, int type) {
    std::string line = std::string(type == 2 ? "cursor" : "icon") + ' ' +
                       number(image.image.width()) + 'x' + number(image.image.height()) + ' ' +
                       number(image.bitCount) + "-bit";
    if (image.png) line += " png";
    if (type == 2)
        line += " hotspot " + number(image.hotspot.x()) + ',' + number(image.hotspot.y());
    return line;
}

Strings describeAni(const AniFile& ani) {
    Strings lines;
    for (std::size_t i = 0; i < ani.frames.size(); ++i) {
        const IconFile& frame = ani.frames.at(i);
        lines.push_back("frame " + number(std::int64_t(i + 1)) + ' ' +
                        describe(frame.preferred(), frame.type));
    }
    auto numbers = [](const std::vector<std::uint32_t>& values) {
        Strings text;
        for (std::uint32_t v : values)
            text.push_back(number(v));
        return join(text, " ");
    };
    lines.push_back("steps " + number(ani.stepCount) + " rate " + number(ani.displayRate));
    if (!ani.rates.empty()) lines.push_back("rates " + numbers(ani.rates));
    if (!ani.sequence.empty()) lines.push_back("sequence " + numbers(ani.sequence));
    return lines;
}

int info(const std::string& path) {
    const auto bytes = readWholeFile(path);
    if (!bytes.ok()) return failed(path, bytes.error());
    Strings lines;
    DecodeBudget budget;
    if (isXcursor(bytes.value())) {
        const auto images = decodeXcursor(bytes.value(), budget);
        if (!images.ok()) return failed(path, images.error());
        for (const XcursorImage& i : images.value())
            lines.push_back("xcursor " + number(i.image.width()) + 'x' + number(i.image.height()) +
                            " size " + number(i.nominalSize) + " hotspot " + number(i.hotspot.x()) +
                            ',' + number(i.hotspot.y()) + " delay " + number(i.delayMs));
    } else if (isAnimatedCursor(bytes.value())) {
        const auto ani = decodeAni(bytes.value());
        if (!ani.ok()) return failed(path, ani.error());
        lines = describeAni(ani.value());
    } else if (const auto icon = decodeIcon(bytes.value(), budget, IconPlanes::PictureOnly);
               icon.ok()) {
        for (const IconImage& image : icon->images)
            lines.push_back(describe(image, icon->type));
    } else {
        // Not an icon or cursor (or a damaged one): the size its header gives.
        const auto size = pictureSize(bytes.value());
        if (!size.ok()) return failed(path, size.error());
        lines.push_back("picture " + number(size->width()) + 'x' + number(size->height()));
    }
    for (const std::string& line : lines)
        std::printf("%s\n", line.c_str());
    return ExitDone;
}

const OptionSpec AniTable[] = {
    {"--interval", true, "MS", "how long each frame is shown, in milliseconds"},
};

int ani(Strings given) {
    auto options = parseOptions(AniTable, given);
    if (const std::string* why = std::get_if<std::string>(&options)) return usageError(*why);
    const ParsedOptions& parsed = std::get<ParsedOptions>(options);
    const std::optional<std::string> intervalText = parsed.value("--interval");
    if (!intervalText) return usageError("ani needs --interval MS");
    const double interval = numberAtStart(*intervalText);
    Strings args = parsed.positional;
    if (args.size() < 2) return usageError("ani needs OUT and at least one FRAME");
    const std::string out = takeFirst(args);
    if (interval < 1) return failed(out, {ErrorNumber::InvalidArgument, "Invalid interval"});
    if (args.size() > std::size_t(MaxAniFrames))
        return failed(
            out, {ErrorNumber::Overflow, "Overflow (at most " + number(MaxAniFrames) + " frames)"});
    std::vector<Bytes> frames;
    for (const std::string& frame : args) {
        auto bytes = readWholeFile(frame);
        if (!bytes.ok()) return failed(frame, bytes.error());
        frames.push_back(std::move(bytes.value()));
    }
    if (Status written = writeWholeFile(out, writeAni(frames, aniRateForMs(interval))); !written)
        return failed(out, written.error());
    return ExitDone;
}

// convert IN.ico OUT.png --size N: the entry of that size as it is stored.
const OptionSpec EntryTable[] = {
    {"--size", true, "N", "the N-pixel image, as a PNG"},
};

int convertEntryToPng(const Strings& given) {
    auto options = parseOptions(EntryTable, given);
    if (const std::string* why = std::get_if<std::string>(&options)) return usageError(*why);
    const ParsedOptions& parsed = std::get<ParsedOptions>(options);
    const Strings& args = parsed.positional;
    int size = 0;
    const bool ok = readInt(parsed.value("--size").value_or(std::string()), size);
    if (!ok || size < 1) return usageError("--size must be a number of pixels");
    if (args.size() != 2 || toLowerAscii(suffix(args[1])) != "png")
        return usageError("convert --size needs IN and OUT.png");
    const auto bytes = readPictureFile(args[0]);
    if (!bytes.ok()) return failed(args[0], bytes.error());
    DecodeBudget budget;
    const auto icon = decodeIcon(bytes.value(), budget, IconPlanes::PictureOnly);
    if (!icon.ok()) return failed(args[0], icon.error());
    const int chosen = deepestImageOfSize(icon->images, Size(size, size));
    if (chosen < 0)
        return failed(args[0], AppError{ErrorNumber::InvalidArgument,
                                        "there is no " + number(size) + "-pixel image"});
    const Status written =
        writeWholeFile(args[1], encodePng(icon->images.at(std::size_t(chosen)).image));
    if (!written.ok()) return failed(args[1], written.error());
    return ExitDone;
}

int runConvert(Strings args) {
    // Which convert this is, by the options given in either form.
    const Strings split = splitOptionValues(args);
    if (has(split, "--sizes")) return convertIconSet(std::move(args));
    if (has(split, "--size")) return convertEntryToPng(args);
    if (const std::int64_t to = indexOf(split, "--to");
        to >= 0 && std::size_t(to) + 1 < split.size() && split[std::size_t(to) + 1] == "hicolor")
        return convertHicolor(std::move(args));
    auto parsed = parseConvert(args);
    if (const std::string* why = std::get_if<std::string>(&parsed)) return usageError(*why);
    return convert(std::get<ConvertOptions>(parsed));
}

int runInfo(Strings args) {
    auto options = parseOptions(OptionTable{}, args);
    if (const std::string* why = std::get_if<std::string>(&options)) return usageError(*why);
    const Strings& positional = std::get<ParsedOptions>(options).positional;
    if (positional.size() != 1) return usageError("info needs exactly one FILE");
    return info(positional.front());
}

// One form of a command, and the options it takes.
struct Form {
    std::string_view usage; // after "tessary-cli "
    OptionTable (*options)();
};

struct Command {
    std::string_view name;
    int (*run)(Strings args);
    std::vector<Form> forms;
};

OptionTable convertOptions() {
    return ConvertTable;
}
OptionTable entryOptions() {
    return EntryTable;
}
OptionTable aniOptions() {
    return AniTable;
}
OptionTable noOptions() {
    return {};
}

const std::vector<Command>& commands() {
    static const std::vector<Command> table = {
        {"convert",
         runConvert,
         {{"convert IN OUT [options], or IN... FOLDER, or - FOLDER", convertOptions},
          {"convert IN OUT.ico|OUT.cur --sizes LIST [options]", iconSetOptions},
          {"convert IN DIR --to hicolor --name NAME [options]", hicolorOptions},
          {"convert IN.ico OUT.png --size N", entryOptions},
          {"convert IN-XCURSOR OUT.cur|OUT.ani [--hotspot X,Y]", noOptions}}},
        {"ani", ani, {{"ani OUT --interval MS FRAME...", aniOptions}}},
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

std::string usageText() {
    std::string text = "Usage:\n";
    for (const Command& command : commands())
        for (const Form& form : command.forms)
            text += "  tessary-cli " + std::string(form.usage) + '\n' + optionLines(form.options());
    text += "  tessary-cli --help\n\n";
    return text + Descriptions;
}

} // namespace

int main(int argc, char** argv) {
    // Scripts see one line on failure: ours, not the image readers' own.
    installMessageLog("tessary-cli");
    // A write past the file-size limit then fails with EFBIG, which is reported as a full
    // disk, instead of ending the program with the old file's fate unknown.
    std::signal(SIGXFSZ, SIG_IGN);
    // The arguments as given: UTF-8 text, and so the paths they name.
    Strings args(argv + std::min(argc, 1), argv + argc);
    if (args.empty()) return usageError("no command given");
    const std::string command = takeFirst(args);
    if (command == "--help" || command == "-h" || command == "help" || has(args, "--help") ||
        has(args, "-h")) {
        std::fputs(usageText().c_str(), stdout);
        return ExitDone;
    }
    for (const Command& c : commands())
        if (c.name == command) return c.run(std::move(args));
    return usageError("unknown command " + command);
}
