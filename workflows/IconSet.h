#pragma once
// A whole set of icon sizes from one picture, for today's desktops and yesterday's: a
// Windows icon (256 down to 16), a favicon, the classic 4- and 8-bit entries beside the
// 32-bit ones, Linux application icons in the hicolor theme. Each size is made from the
// source picture itself, keeping its proportions, centred on transparency, unless the user
// drew that size by hand.
#include "formats/AlphaIconFormat.h"
#include "platform/ErrorInfo.h"

#include "platform/Bytes.h"
#include "platform/Pixels.h"
#include "platform/Text.h"
#include "workflows/FileSet.h"
#include <functional>
#include <map>
#include <optional>
#include <vector>

namespace tessary {

// One image of a set: its side and the bits per pixel it is stored at (4, 8 or 32).
struct SetSize {
    int side = 0;
    int bits = 32;
    friend bool operator==(const SetSize&, const SetSize&) = default;
};

// The most sizes one set is made at, and the largest side an .ico or .cur holds: its
// directory gives width and height a byte each, 0 meaning 256.
constexpr int MaxIconSetSizes = 16;
constexpr int MaxIconSetSide = 256;

// A named set: "windows" (256, 64, 48, 40, 32, 24, 20, 16), "favicon" (48, 32, 16) and
// "classic" (48, 32, 16, each at 32, 8 and 4 bits), all largest first as written.
struct IconSetPreset {
    std::string name;
    std::vector<SetSize> sizes;
};
const std::vector<IconSetPreset>& iconSetPresets();

// A preset's name, or at most MaxIconSetSizes sides from 1 to MaxIconSetSide separated by
// commas, each once, at 32 bits; an InvalidArgument error that says what is wrong
// otherwise (a side past 256 is told apart: the format has no room for it).
Result<std::vector<SetSize>> iconSetSizes(const std::string& text);

// "256, 64, 48 at 32 bits" or "48, 32, 16 at 4, 8 and 32 bits": the sides largest first and
// the depths they come at.
std::string describeSizes(const std::vector<SetSize>& sizes);

// How the 4- and 8-bit entries are brought down to their colours, for the user to read.
extern const char* const ClassicColourNote;
// The entry's picture as a reader shows it: at 4 and 8 bits, in the colours written.
Pixels entryAsWritten(const AlphaIconEntry& entry);

// "large" (the default), "never" or "always"; nothing for anything else.
std::optional<PngEntries> pngEntriesFrom(const std::string& text);

// The sizes of a Linux application's icon in the hicolor theme: 16 to 256, and 512 when
// the source is at least that large.
std::vector<int> hicolorSizes(Size source);
std::vector<SetSize> asSetSizes(const std::vector<int>& sides);

// Whether the source counts as pixel art by its size alone (at most 64 x 64).
bool looksLikePixelArt(Size source);

// The picture at side x side: scaled to fit with its proportions kept and centred on
// transparency. Pixel art is scaled by nearest neighbour, so that every pixel keeps one of
// the source's colours and edges stay crisp (a whole multiple where the side is one);
// everything else by area averaging in linear light.
Pixels iconAtSize(const Pixels& picture, int side, bool pixelArt);

// The picture brought down once by area averaging to fit side x side with its proportions,
// as a preview makes every smaller size from; the picture itself when it already fits.
Pixels broughtDown(const Pixels& picture, int side);

// What a set is made of besides its source picture.
struct IconSetRequest {
    std::vector<SetSize> sizes;
    bool pixelArt = false;
    Point hotspot; // in the source's pixels; moved to each size
    // Sizes drawn by hand, used as they are at every depth of their side.
    std::map<int, Pixels> drawn;
};

// The set's images in the order of request.sizes. progress is asked before each side is
// made with how many are done; false stops the work and gives nothing.
std::optional<std::vector<AlphaIconEntry>>
iconSetEntries(const Pixels& picture, const IconSetRequest& request,
               const std::function<bool(int done, int total)>& progress = {});

// A size drawn by hand from a file's bytes: the side x side image of an .ico or .cur (its
// deepest), or a picture (PNG, BMP ...) of exactly side x side, taken as it is. An
// InvalidPicture error that names the size found otherwise.
Result<Pixels> drawnSize(ByteView bytes, int side);

// The name of hicolor icons without a trailing ".png", which the theme adds itself.
std::string hicolorIconName(const std::string& name);
// Where a user's own hicolor icons go so that the desktop finds them by name.
std::string hicolorInstallNote(const std::string& name);

// Each image as folder/hicolor/SIZExSIZE/apps/name.png.
std::vector<PreparedFile> hicolorFiles(const std::string& folder, const std::string& name,
                                       const std::vector<AlphaIconEntry>& images);
// Writes them into folder, the whole set or nothing (writePreparedFiles).
inline Status writeHicolorIcons(const std::string& folder, const std::string& name,
                                const std::vector<AlphaIconEntry>& images) {
    return writePreparedFiles(folder, hicolorFiles(folder, name, images));
}

// Where a hotspot of the picture lands at side: the pixel holding the centre of the
// original hotspot pixel after the same fit and centring (placedInRect, FitPicture.h).
Point hotspotAtSize(Point hotspot, Size picture, int side);

} // namespace tessary
