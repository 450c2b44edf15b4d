// tessary-cli convert: pictures to icons, cursors and bitmaps, one file or a batch into a
// folder, and an icon's entry as a PNG. The conversion itself is workflows/Conversion's,
// as the window's Save uses it; this file reads the options and the files and reports.
#include "app/CliCommands.h"
#include "app/CliOptions.h"
#include "app/CliSupport.h"
#include "formats/FileIO.h"
#include "formats/IconFormat.h"
#include "formats/PictureLoader.h"
#include "platform/Paths.h"
#include "platform/PngCodec.h"
#include "workflows/Conversion.h"

#include <cstdint>
#include <cstdio>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <sys/stat.h>
#include <utility>
#include <variant>

using namespace tessary;
using namespace tessary::cli;

namespace {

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

} // namespace

namespace tessary::cli {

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

OptionTable convertOptions() {
    return ConvertTable;
}
OptionTable entryOptions() {
    return EntryTable;
}

} // namespace tessary::cli
