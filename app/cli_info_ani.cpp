// tessary-cli info and ani: what an icon, cursor or animated cursor holds, one line per
// image, and an animated cursor put together from cursor files.
#include "app/CliCommands.h"
#include "app/CliOptions.h"
#include "app/CliSupport.h"
#include "formats/AniFormat.h"
#include "formats/FileIO.h"
#include "formats/IconFormat.h"
#include "formats/PictureLoader.h"
#include "formats/XcursorFormat.h"
#include "workflows/AniSteps.h"

#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>
#include <variant>
#include <vector>

using namespace tessary;
using namespace tessary::cli;

namespace {

// Tells what an icon, cursor or pointer file holds, and builds an animated cursor from single
// frames. info reads the whole file, chooses a decoder by its bytes rather than its extension, and
// gathers its lines through describe and describeAni before printing them, so a file that fails
// leaves nothing on standard output. runAni settles its options and the frame count first, then
// reads the frames, and writes OUT last. Both commands return the program's exit status, taken
// from failed or usageError when a step stops them.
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
        // Numbered from 1, as convert's --frame counts them. A frame is an icon file of its own
        // and may hold several images; the line tells only of the one preferred() gives.
        lines.push_back("frame " + number(std::int64_t(i + 1)) + ' ' +
                        describe(frame.preferred(), frame.type));
    }
    auto numbers = [](const std::vector<std::uint32_t>& values) {
        Strings text;
        for (std::uint32_t v : values)
            text.push_back(number(v));
        return join(text, " ");
    };
    // The step count stands apart from the number of frame lines above, because a sequence can
    // show one frame several times.
    lines.push_back("steps " + number(ani.stepCount) + " rate " + number(ani.displayRate));
    // Rates and sequence are optional in an animated cursor: an empty list gives no line at all,
    // not a bare word. The sequence numbers are printed as AniFile holds them, without the 1 added
    // to the frame numbers above.
    if (!ani.rates.empty()) lines.push_back("rates " + numbers(ani.rates));
    if (!ani.sequence.empty()) lines.push_back("sequence " + numbers(ani.sequence));
    return lines;
}

// The two tests on the bytes come first, and once one of them matches, a decoding error ends the
// command. Only the icon decoder is tried without a test before it, so its failure is not reported
// but leads on to the picture size, whose error is then the one shown.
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

// The parser in runAni and the usage text (through aniOptions) both read this table, so an option
// added here is accepted and listed at once; runAni must still act on it.
const OptionSpec AniTable[] = {
    {"--interval", true, "MS", "how long each frame is shown, in milliseconds"},
};

} // namespace

namespace tessary::cli {

int runAni(Strings given) {
    auto options = parseOptions(AniTable, given);
    if (const std::string* why = std::get_if<std::string>(&options)) return usageError(*why);
    const ParsedOptions& parsed = std::get<ParsedOptions>(options);
    const std::optional<std::string> intervalText = parsed.value("--interval");
    if (!intervalText) return usageError("ani needs --interval MS");
    const double interval = numberAtStart(*intervalText);
    Strings args = parsed.positional;
    if (args.size() < 2) return usageError("ani needs OUT and at least one FRAME");
    const std::string out = takeFirst(args);
    // The value is judged only after OUT is taken, because the message is given against OUT. An
    // interval of 0.5 is refused here, 1 is the least that passes.
    if (interval < 1) return failed(out, {ErrorNumber::InvalidArgument, "Invalid interval"});
    // Checked before the first frame is opened, so too long a list costs no reading.
    if (args.size() > std::size_t(MaxAniFrames))
        return failed(
            out, {ErrorNumber::Overflow, "Overflow (at most " + number(MaxAniFrames) + " frames)"});
    // All frames are held in memory until the last one is read: one unreadable FRAME ends the
    // command before OUT is touched.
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

int runInfo(Strings args) {
    auto options = parseOptions(OptionTable{}, args);
    if (const std::string* why = std::get_if<std::string>(&options)) return usageError(*why);
    // A reference into options, which therefore has to outlive it.
    const Strings& positional = std::get<ParsedOptions>(options).positional;
    if (positional.size() != 1) return usageError("info needs exactly one FILE");
    return info(positional.front());
}

OptionTable aniOptions() {
    return AniTable;
}

} // namespace tessary::cli
