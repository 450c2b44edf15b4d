/*
 * Turns one picture into the images of an icon set and the texts and file paths that go with them.
 * A list of sizes comes from a preset, typed text or the hicolor sides; iconSetEntries then makes
 * each side once, from the source or a hand-drawn image, and repeats it for every depth asked.
 * Entries keep their full-colour picture: the palette reduction is shown separately by
 * entryAsWritten. Scaling and hotspots share one fitting rule, so a hotspot stays on the same spot
 * of the picture.
 */
#include "workflows/IconSet.h"

#include "formats/FileIO.h"
#include "formats/IconFormat.h"
#include "formats/PictureLoader.h"
#include "platform/AreaScale.h"
#include "platform/ColourReduction.h"
#include "platform/Paths.h"
#include "platform/PngCodec.h"
#include "workflows/FitPicture.h"

#include <algorithm>
#include <cstdint>

namespace tessary {

namespace {

constexpr int PixelArtLimit = 64;

// The picture's size inside side x side with its proportions, and where it sits.
Rect fitted(Size picture, int side) {
    // Sides are rounded to nearest by adding half the divisor: 100 x 50 at side 32 gives 32 x 16,
    // placed at (0, 8). A very thin picture such as 1000 x 1 would round to no height at all,
    // hence the minimum of 1. The longer side is the divisor, so the picture must not be empty.
    const int longer = std::max(picture.width(), picture.height());
    const int width =
        std::max(1, int((std::int64_t(picture.width()) * side + longer / 2) / longer));
    const int height =
        std::max(1, int((std::int64_t(picture.height()) * side + longer / 2) / longer));
    return Rect((side - width) / 2, (side - height) / 2, width, height);
}

// All depths of one side come together before the next side, in the order given: 48 at 32, 8 and 4
// bits, then 32 at the same three.
std::vector<SetSize> atBits(const std::vector<int>& sides, const std::vector<int>& depths) {
    std::vector<SetSize> out;
    for (int side : sides)
        for (int bits : depths)
            out.push_back(SetSize{side, bits});
    return out;
}

AppError invalidSizes(const std::string& why) {
    return AppError{ErrorNumber::InvalidArgument, why};
}

template <class T> bool holds(const std::vector<T>& list, const T& value) {
    return std::find(list.begin(), list.end(), value) != list.end();
}

} // namespace

const char* const ClassicColourNote =
    "4 and 8 bits: each image's own 16 or 256 colours by median cut, with Floyd-Steinberg "
    "error diffusion";

// The shift gives the palette size: 16 colours at 4 bits, 256 at 8.
Pixels entryAsWritten(const AlphaIconEntry& entry) {
    if (entry.bits == 32) return entry.image;
    return diffusedToPalette(entry.image, medianCutPalette(entry.image, 1 << entry.bits));
}

// The names must stay in lower case, because iconSetSizes lowers the typed text before it
// compares.
const std::vector<IconSetPreset>& iconSetPresets() {
    static const std::vector<IconSetPreset> presets{
        {"windows", atBits({256, 64, 48, 40, 32, 24, 20, 16}, {32})},
        {"favicon", atBits({48, 32, 16}, {32})},
        {"classic", atBits({48, 32, 16}, {32, 8, 4})},
    };
    return presets;
}

Result<std::vector<SetSize>> iconSetSizes(const std::string& text) {
    const std::string name = toLowerAscii(trimmed(text));
    for (const IconSetPreset& preset : iconSetPresets())
        if (preset.name == name) return preset.sizes;
    // The count is checked before any number is read, so an overlong list gets the message about
    // its length even when its parts are also wrong. An empty text matches no preset and is
    // refused as well.
    const Strings parts = split(text, ',');
    if (parts.size() > std::size_t(MaxIconSetSizes))
        return invalidSizes(number(std::int64_t(parts.size())) +
                            " sizes are listed; a set has at most " + number(MaxIconSetSizes));
    std::vector<SetSize> sizes;
    for (const std::string& part : parts) {
        int side = 0;
        const bool ok = parseInt(trimmed(part), side);
        // Tested ahead of the general range check, so that 300 is told the format's limit and not
        // just the list of accepted forms.
        if (ok && side > MaxIconSetSide)
            return invalidSizes(number(side) +
                                " is larger than an .ico or .cur can hold: its sizes go up to " +
                                number(MaxIconSetSide) + " pixels");
        if (!ok || side < 1)
            return invalidSizes("the sizes are windows, favicon, classic or numbers from 1 to " +
                                number(MaxIconSetSide) + " separated by commas");
        // Every entry here has 32 bits, so comparing whole entries comes down to comparing sides.
        if (holds(sizes, SetSize{side, 32})) return invalidSizes(number(side) + " is listed twice");
        sizes.push_back(SetSize{side, 32});
    }
    return sizes;
}

std::string describeSizes(const std::vector<SetSize>& sizes) {
    std::vector<int> sides, depths;
    // Sides and depths are collected apart, each value once, so the text does not say which side
    // comes at which depth; it reads exactly only when every side has the same depths.
    for (const SetSize& s : sizes) {
        if (!holds(sides, s.side)) sides.push_back(s.side);
        if (!holds(depths, s.bits)) depths.push_back(s.bits);
    }
    std::sort(sides.begin(), sides.end(), std::greater<int>());
    std::sort(depths.begin(), depths.end());
    Strings sideTexts, depthTexts;
    for (int side : sides)
        sideTexts.push_back(number(side));
    for (int bits : depths)
        depthTexts.push_back(number(bits));
    std::string depthText = join(depthTexts, ", ");
    // The last depth is joined with "and", the ones before it with commas: 4, 8, 32 becomes "4, 8
    // and 32".
    if (depthTexts.size() > 1)
        depthText = join(Strings(depthTexts.begin(), depthTexts.end() - 1), ", ") + " and " +
                    depthTexts.back();
    return join(sideTexts, ", ") + " at " + depthText + " bits";
}

std::optional<PngEntries> pngEntriesFrom(const std::string& text) {
    if (text == "large") return PngEntries::Large;
    if (text == "never") return PngEntries::Never;
    if (text == "always") return PngEntries::Always;
    return std::nullopt;
}

std::vector<int> hicolorSizes(Size source) {
    std::vector<int> sizes{16, 22, 24, 32, 48, 64, 128, 256};
    // The longer side decides, so a 512 x 100 source gets the 512 size too.
    if (std::max(source.width(), source.height()) >= 512) sizes.push_back(512);
    return sizes;
}

std::vector<SetSize> asSetSizes(const std::vector<int>& sides) {
    return atBits(sides, {32});
}

bool looksLikePixelArt(Size source) {
    return source.width() <= PixelArtLimit && source.height() <= PixelArtLimit;
}

Pixels iconAtSize(const Pixels& picture, int side, bool pixelArt) {
    const Rect place = fitted(picture.size(), side);
    Pixels scaled = pixelArt ? nearestScaled(picture, place.width(), place.height())
                             : areaScaled(picture, place.width(), place.height());
    // A square source fills the whole side and needs no margin, so the copy below is skipped.
    if (scaled.size() == Size(side, side)) return scaled;
    // The canvas starts fully transparent and the scaled rows are copied into the middle. A 64 x
    // 32 picture at side 16 becomes 16 x 8 and fills rows 4 to 11.
    Pixels out(side, side, Pixels::Alpha::Straight);
    out.fill(0);
    for (int y = 0; y < scaled.height(); ++y)
        std::copy_n(scaled.constScanLine(y), scaled.width(),
                    reinterpret_cast<Argb*>(out.scanLine(place.y() + y)) + place.x());
    return out;
}

Pixels broughtDown(const Pixels& picture, int side) {
    // Never enlarges, and unlike iconAtSize the result keeps its proportions without being padded
    // to a square.
    if (picture.width() <= side && picture.height() <= side) return picture;
    const Rect place = fitted(picture.size(), side);
    return areaScaled(picture, place.width(), place.height());
}

std::optional<std::vector<AlphaIconEntry>>
iconSetEntries(const Pixels& picture, const IconSetRequest& request,
               const std::function<bool(int, int)>& progress) {
    // Each side is made once, whatever depths it is stored at.
    std::vector<int> sides;
    for (const SetSize& s : request.sizes)
        if (!holds(sides, s.side)) sides.push_back(s.side);
    std::map<int, Pixels> made;
    for (std::size_t i = 0; i < sides.size(); ++i) {
        // Called with 0 up to one less than the total before each side, then once more below with
        // the total. That last call can still cancel, and the finished images are then dropped.
        if (progress && !progress(int(i), int(sides.size()))) return std::nullopt;
        const int side = sides[i];
        // A hand-drawn side skips scaling altogether, so pixelArt has no effect on it.
        const auto drawn = request.drawn.find(side);
        made[side] = drawn != request.drawn.end() ? drawn->second
                                                  : iconAtSize(picture, side, request.pixelArt);
    }
    if (progress && !progress(int(sides.size()), int(sides.size()))) return std::nullopt;
    // The hotspot is placed by the source picture's fit even where the side was drawn by hand.
    std::vector<AlphaIconEntry> entries;
    for (const SetSize& s : request.sizes)
        entries.push_back(AlphaIconEntry{
            made[s.side], hotspotAtSize(request.hotspot, picture.size(), s.side), s.bits});
    return entries;
}

Result<Pixels> drawnSize(ByteView bytes, int side) {
    // The header of an icon file: two zero bytes, then the type as a little-endian word, 1 for an
    // icon and 2 for a cursor. Anything else goes to the general picture decoder below.
    const bool iconFile = bytes.size() >= 4 && bytes[0] == 0 && bytes[1] == 0 &&
                          (bytes[2] == 1 || bytes[2] == 2) && bytes[3] == 0;
    auto wrongSize = [side](const std::string& found) {
        return AppError{ErrorNumber::InvalidPicture, "Invalid picture (" + found + " where " +
                                                         number(side) + " x " + number(side) +
                                                         " is needed)"};
    };
    if (iconFile) {
        const Result<IconFile> icon = decodeIcon(bytes);
        if (!icon) return icon.error();
        const IconImage* best = nullptr;
        Strings found;
        // Each size is noted as it passes, so the error can list what the file does hold. Among
        // images of the right size the deepest wins, and the first one of equally deep.
        for (const IconImage& image : icon->images) {
            found.push_back(number(image.image.width()) + " x " + number(image.image.height()));
            if (image.image.size() == Size(side, side) &&
                (!best || image.bitCount > best->bitCount))
                best = &image;
        }
        if (!best) return wrongSize("entries of " + join(found, ", "));
        return best->image.withAlpha();
    }
    Result<Pixels> picture = decodePicture(bytes);
    if (!picture) return picture.error();
    if (picture->size() != Size(side, side))
        return wrongSize(number(picture->width()) + " x " + number(picture->height()));
    return picture->withAlpha();
}

std::string hicolorIconName(const std::string& name) {
    // A name that is just ".png" is left alone, since cutting it would leave nothing.
    if (endsWithIgnoringCase(name, ".png") && name.size() > 4)
        return name.substr(0, name.size() - 4);
    return name;
}

std::string hicolorInstallNote(const std::string& name) {
    return "A desktop finds them by name (Icon=" + name +
           " in the application's desktop entry) once the hicolor folder's contents are in "
           "~/.local/share/icons/hicolor, for you alone, or in /usr/share/icons/hicolor, for "
           "everyone.";
}

std::vector<PreparedFile> hicolorFiles(const std::string& folder, const std::string& name,
                                       const std::vector<AlphaIconEntry>& images) {
    std::vector<PreparedFile> files;
    // The folder is named after the image's actual width. The final true lets the size folders be
    // made when missing.
    for (const AlphaIconEntry& e : images) {
        const std::string side = number(e.image.width());
        files.push_back(PreparedFile{folder + "/hicolor/" + side + "x" + side + "/apps/" +
                                         hicolorIconName(name) + ".png",
                                     encodePng(e.image), true});
    }
    return files;
}

// For (10, 10) in a 64 x 32 picture at side 32, the fit is 32 x 16 at (0, 8), so the hotspot lands
// at (5, 13).
Point hotspotAtSize(Point hotspot, Size picture, int side) {
    // The centre of the hotspot's pixel goes with the picture, as in every other scaling.
    const Point placed = placedInRect(hotspot, picture, fitted(picture, side));
    return {std::clamp(placed.x(), 0, side - 1), std::clamp(placed.y(), 0, side - 1)};
}

} // namespace tessary
