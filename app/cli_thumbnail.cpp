// tessary-cli thumbnail: the PNG a file manager shows for an icon, a cursor, an animated
// cursor or a Linux pointer, made inside limits of its own.
#include "app/CliCommands.h"
#include "app/CliSupport.h"
#include "app/ThumbnailWalls.h"
#include "formats/AniFormat.h"
#include "formats/FileIO.h"
#include "formats/IconFormat.h"
#include "formats/XcursorFormat.h"
#include "platform/AreaScale.h"
#include "platform/PngCodec.h"
#include "workflows/IconChoice.h"
#include "workflows/PointerPictures.h"

#include <cstdint>
#include <cstdio>
#include <new>
#include <optional>

namespace tessary::cli {

namespace {

void limitThumbnailer(const std::string& in) {
    char message[512];
    std::snprintf(message, sizeof message,
                  "tessary-cli: %s: Error # 481 - Invalid picture (takes too long to read)\n",
                  in.c_str());
    raiseProcessWalls(ThumbnailWalls, message, ExitFailed);
}

// What a file manager shows for an icon or cursor file: an icon's or cursor's image of the
// size or the nearest larger one (brought down after), an animated cursor's first frame, a Linux
// pointer's largest picture. A cursor's screen-inverting pixels are shown as the pointer themes
// show them.
Result<Pixels> thumbnailPicture(ByteView bytes, int size) {
    DecodeBudget budget;
    if (isXcursor(bytes)) {
        const auto images = decodeXcursor(bytes, budget);
        if (!images.ok()) return images.error();
        return xcursorImageNear(images.value(), 0xFFFFFFFFu).image;
    }
    std::optional<AniFile> ani;
    if (isAnimatedCursor(bytes)) {
        auto decoded = decodeAni(bytes);
        if (!decoded.ok()) return decoded.error();
        ani = std::move(decoded.value());
        // The reader kept one entry a frame; the first frame is read again for all of its.
        bytes = ani->frameBytes.at(ani->frameAtStep(0));
    }
    const auto icon = decodeIcon(bytes, budget, IconPlanes::PictureOnly);
    if (!icon.ok()) return icon.error();
    const IconImage& entry = LargerIconImage(icon.value(), size);
    return icon->type == 2 ? visiblePointerPicture(entry) : entry.image;
}

// The size of a picture brought to fit within side x side, its proportions kept.
Size fittedSize(Size picture, int side) {
    if (picture.width() == 0 || picture.height() == 0) return {side, side};
    const std::int64_t width = std::int64_t(side) * picture.width() / picture.height();
    if (width <= side) return {int(width), side};
    return {side, int(std::int64_t(side) * picture.height() / picture.width())};
}

int thumbnail(const std::string& in, const std::string& out, const std::string& sizeText) try {
    int size = 0;
    const bool ok = readInt(sizeText, size);
    if (!ok || size < 1 || size > 1024) return usageError("SIZE must be from 1 to 1024 pixels");
    const auto bytes = readWholeFile(in);
    if (!bytes.ok()) return failed(in, bytes.error());
    auto picture = thumbnailPicture(bytes.value(), size);
    if (!picture.ok()) return failed(in, picture.error());
    Pixels image = std::move(picture.value());
    if (image.width() > size || image.height() > size) {
        // The longer side becomes SIZE, the other in proportion (at least 1 pixel), by the
        // icon sets' area averaging.
        const Size to = fittedSize(image.size(), size);
        image = areaScaled(image, std::max(1, to.width()), std::max(1, to.height()));
    }
    const Bytes png = encodePng(image);
    if (png.empty()) return failed(in, AppError{ErrorNumber::OutOfMemory, "Out of memory"});
    const Status written = writeWholeFile(out, png);
    if (!written.ok()) return failed(out, written.error());
    return ExitDone;
} catch (const std::bad_alloc&) {
    // The address-space limit reached: nothing has been written.
    return failed(in, AppError{ErrorNumber::OutOfMemory, "Out of memory"});
}

} // namespace

// thumbnail takes no option.
OptionTable thumbnailOptions() {
    return {};
}

int runThumbnail(Strings args) {
    auto options = parseOptions(thumbnailOptions(), args);
    if (const std::string* why = std::get_if<std::string>(&options)) return usageError(*why);
    const Strings& positional = std::get<ParsedOptions>(options).positional;
    if (positional.size() != 3) return usageError("thumbnail needs IN, OUT and SIZE");
    limitThumbnailer(positional[0]);
    return thumbnail(positional[0], positional[1], positional[2]);
}

} // namespace tessary::cli
