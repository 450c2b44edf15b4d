// tessary-cli's icon sets: one .ico or .cur of many sizes, or a Linux application's
// icons in the hicolor layout, from one picture, with any size drawn by hand instead.
#include "app/CliCommands.h"
#include "app/CliSupport.h"
#include "formats/AlphaIconFormat.h"
#include "formats/FileIO.h"
#include "formats/PictureLoader.h"
#include "platform/Paths.h"
#include "workflows/IconSet.h"

#include <algorithm>
#include <map>
#include <variant>

namespace tessary::cli {

namespace {

// The source picture of a set, at its own size.
Result<Pixels> setSource(const std::string& in) {
    // Reading and decoding fail separately, and either error goes back to the caller, which
    // reports it against the input's name.
    const auto bytes = readPictureFile(in);
    if (!bytes.ok()) return bytes.error();
    return decodePicture(bytes.value());
}

bool holds(const std::vector<int>& sides, int side) {
    return std::find(sides.begin(), sides.end(), side) != sides.end();
}

// Every --size-file N=FILE given, read: each N one of sides, each file exactly N x N. The
// exit status on the first that is not, having said why.
std::variant<std::map<int, Pixels>, int> readSizeFiles(const Strings& values,
                                                       const std::vector<int>& sides) {
    // Keyed by side, so a size can have at most one drawn picture.
    std::map<int, Pixels> drawn;
    for (const std::string& value : values) {
        const std::string* given = &value;
        const std::size_t eq = given->find('=');
        int side = 0;
        // Only the first '=' divides the value: "48=a=b.png" gives side 48 and file "a=b.png".
        // "=a.png" fails on eq > 0, and "48" alone fails for want of an '='.
        const bool ok = eq != std::string::npos && eq > 0 && readInt(given->substr(0, eq), side);
        const std::string file = eq == std::string::npos ? *given : given->substr(eq + 1);
        if (!ok || file.empty()) return usageError("--size-file takes N=FILE");
        // The side is checked before the file is opened, so a size outside the set is refused as a
        // usage error even if its file does not exist.
        if (!holds(sides, side))
            return usageError("--size-file " + number(side) + ": " + number(side) +
                              " is not one of the sizes");
        // Without this check emplace would keep the first picture and drop the second without a
        // word.
        if (drawn.count(side)) return usageError("--size-file " + number(side) + " is given twice");
        const auto bytes = readPictureFile(file);
        if (!bytes.ok()) return failed(file, bytes.error());
        // An error here, such as a picture of the wrong size, is reported against the drawn file
        // and not against the main input.
        Result<Pixels> picture = drawnSize(bytes.value(), side);
        if (!picture.ok()) return failed(file, picture.error());
        drawn.emplace(side, std::move(picture.value()));
    }
    return drawn;
}

// A set may list one side more than once, at different depths. Each side is kept once, in the
// order first met: 16, 16, 32 gives 16, 32.
std::vector<int> sidesOf(const std::vector<SetSize>& sizes) {
    std::vector<int> sides;
    for (const SetSize& s : sizes)
        if (!holds(sides, s.side)) sides.push_back(s.side);
    return sides;
}

// The second field tells whether an option takes a value; --pixel-art takes none and is read with
// flag(). --size-file alone has the trailing true, and is the one read with all().
const OptionSpec IconSetOptions[] = {
    {"--sizes", true, "LIST", "windows, favicon, classic or up to 16 sizes: 16,32,48"},
    {"--png", true, "large|never|always", "which entries are stored as PNG"},
    {"--size-file", true, "N=FILE", "size N as drawn in FILE", true},
    {"--pixel-art", false, "", "scale by nearest neighbour"},
    {"--hotspot", true, "X,Y", "a cursor's hotspot, in the picture's pixels"},
    {"--bits", true, "32", "the depth of the set's entries"},
};

// --to must be listed or parsing would not know it. Its value is not read again in convertHicolor,
// since runConvert comes here only when it is "hicolor".
const OptionSpec HicolorOptions[] = {
    {"--to", true, "hicolor", "a Linux application's icons"},
    {"--name", true, "NAME", "the icons' name"},
    {"--size-file", true, "N=FILE", "size N as drawn in FILE", true},
    {"--pixel-art", false, "", "scale by nearest neighbour"},
};

} // namespace

OptionTable iconSetOptions() {
    return IconSetOptions;
}
OptionTable hicolorOptions() {
    return HicolorOptions;
}

// convert IN OUT.ico|OUT.cur --sizes LIST [--png large|never|always] [--size-file N=FILE]...
//         [--bits 32] [--pixel-art] [--hotspot X,Y]
int convertIconSet(Strings args) {
    auto options = parseOptions(IconSetOptions, args);
    if (const std::string* why = std::get_if<std::string>(&options)) return usageError(*why);
    const ParsedOptions& o = std::get<ParsedOptions>(options);
    const auto sizesText = o.value("--sizes");
    // Counted before the list is interpreted, so that the message can give the number. A named set
    // such as "windows" has no comma and counts as one.
    if (sizesText && split(*sizesText, ',').size() > std::size_t(MaxIconSetSizes))
        return usageError("--sizes lists " + number(std::int64_t(split(*sizesText, ',').size())) +
                          " sizes; a set has at most " + number(MaxIconSetSizes));
    const Result<std::vector<SetSize>> sizes = iconSetSizes(sizesText.value_or(std::string()));
    if (!sizes.ok()) return usageError("--sizes: " + sizes.error().description);
    const std::optional<std::string> bits = o.value("--bits");
    // The text itself is compared, so only exactly "32" passes. The option selects nothing and is
    // not handed on.
    if (bits && *bits != "32")
        return usageError("a set of sizes is written at 32 bits (--sizes classic adds 4 and 8)");
    const std::optional<std::string> pngText = o.value("--png");
    // Large applies only when --png is absent; an unknown word gives no value and is refused on
    // the next line.
    const auto png = pngText ? pngEntriesFrom(*pngText) : PngEntries::Large;
    if (!png) return usageError("--png must be large, never or always");
    const bool pixelArtAsked = o.flag("--pixel-art");
    const std::optional<std::string> hotspotText = o.value("--hotspot");
    // The drawn sizes are read before IN and OUT are looked at, so a bad size file is reported
    // ahead of a missing argument. An int in the variant means the message is already out and only
    // the exit status is left to return.
    auto drawn = readSizeFiles(o.all("--size-file"), sidesOf(sizes.value()));
    if (const int* status = std::get_if<int>(&drawn)) return *status;
    if (o.positional.size() != 2) return usageError("convert with --sizes needs IN and OUT");
    const std::string in = o.positional[0], out = o.positional[1];
    const std::string ext = toLowerAscii(suffix(out));
    if (ext != "ico" && ext != "cur") return usageError("a set of sizes is an .ico or .cur");
    const auto picture = setSource(in);
    if (!picture.ok()) return failed(in, picture.error());
    // --pixel-art can only turn nearest neighbour on; without it the picture's size decides. The
    // empty third field is the hotspot, filled in below. drawn is moved from here and must not be
    // used afterwards.
    IconSetRequest request{sizes.value(),
                           pixelArtAsked || looksLikePixelArt(picture->size()),
                           {},
                           std::get<std::map<int, Pixels>>(std::move(drawn))};
    // This check has to wait for the decoded picture, because the hotspot is bounded by the
    // picture's own size rather than by that of an entry.
    if (hotspotText) {
        if (ext != "cur") return usageError("--hotspot is for .cur files");
        const auto point = parseHotspot(*hotspotText, picture->size());
        if (!point) return usageError("--hotspot must be X,Y inside the picture");
        request.hotspot = *point;
    }
    const auto entries = iconSetEntries(picture.value(), request);
    // In the header of the ICO format, type 1 marks an icon and 2 a cursor.
    const Status written =
        writeWholeFile(out, writeAlphaIcon(*entries, ext == "cur" ? 2 : 1, *png));
    if (!written.ok()) return failed(out, written.error());
    return ExitDone;
}

// convert IN DIR --to hicolor --name NAME [--size-file N=FILE]... [--pixel-art]
int convertHicolor(Strings args) {
    auto options = parseOptions(HicolorOptions, args);
    if (const std::string* why = std::get_if<std::string>(&options)) return usageError(*why);
    const ParsedOptions& o = std::get<ParsedOptions>(options);
    const std::optional<std::string> nameGiven = o.value("--name");
    const std::string name = hicolorIconName(nameGiven.value_or(std::string()));
    const bool pixelArtAsked = o.flag("--pixel-art");
    // The name is checked before any file is read. A slash would make it a path, and a leading dot
    // would make a hidden file; a dot further in, as in "org.app", is allowed.
    if (name.empty() || contains(name, "/") || startsWith(name, "."))
        return usageError("--to hicolor needs --name NAME, a name without a slash");
    // The sizes depend on the picture's; a size file for 512 is checked against them below.
    auto drawn = readSizeFiles(o.all("--size-file"), hicolorSizes(Size(512, 512)));
    if (const int* status = std::get_if<int>(&drawn)) return *status;
    if (o.positional.size() != 2) return usageError("convert --to hicolor needs IN and DIR");
    const std::string in = o.positional[0], folder = o.positional[1];
    const auto picture = setSource(in);
    if (!picture.ok()) return failed(in, picture.error());
    // These are the sizes really made. The earlier call with 512 x 512 only served to accept every
    // side that could be valid before the picture was known.
    const std::vector<int> sides = hicolorSizes(picture->size());
    std::map<int, Pixels> sizeFiles = std::get<std::map<int, Pixels>>(std::move(drawn));
    // A 512 drawing passes the first check for any picture, so it is looked at again here. With a
    // source too small for 512 the command ends before anything is written.
    if (sizeFiles.count(512) && !holds(sides, 512))
        return usageError("--size-file 512: 512 is made only from a picture that large");
    // No hotspot is set, as these are icons and not cursors.
    const IconSetRequest request{asSetSizes(sides),
                                 pixelArtAsked || looksLikePixelArt(picture->size()),
                                 {},
                                 std::move(sizeFiles)};
    const auto entries = iconSetEntries(picture.value(), request);
    const Status written = writeHicolorIcons(folder, name, *entries);
    // Many files may be involved, so the failure is reported against the hicolor folder as a
    // whole.
    if (!written.ok()) return failed(folder + "/hicolor", written.error());
    return ExitDone;
}

} // namespace tessary::cli
