#include "workflows/Conversion.h"

#include "formats/AlphaIconFormat.h"
#include "formats/AniFormat.h"
#include "formats/IconFormat.h"
#include "formats/PictureLoader.h"
#include "formats/SaveOutput.h"
#include "formats/XcursorFormat.h"
#include "platform/PixelOps.h"
#include "platform/Text.h"
#include "workflows/ImportPreview.h"
#include "workflows/WindowsCursor.h"

namespace tessary {

namespace {

AppError depthRefused(int depth) {
    return {ErrorNumber::InvalidArgument,
            "Invalid argument (no such depth: " + number(depth) + ")"};
}

// A picture of at most 32 x 32 is taken as it is; a larger one is brought down as the
// import window does with the whole picture selected, or refused without a fit. The size
// comes from the header, so a refused picture is never decoded, and a metafile is drawn
// straight at the size the fit gives it.
Result<Pixels> iconPicture(ByteView bytes, Size size, std::optional<FitMode> fit) {
    if (size.width() <= 32 && size.height() <= 32) return decodePicture(bytes);
    if (!fit)
        return AppError{ErrorNumber::InvalidPicture,
                        "the picture is " + number(size.width()) + " x " + number(size.height()) +
                            " pixels, larger than 32 x 32; use --fit aspect or --fit fill to "
                            "bring it down"};
    const Size drawn = *fit == FitMode::Fill ? Size(32, 32) : importing::letterbox(size).size();
    const auto picture = decodePicture(bytes, drawn);
    if (!picture.ok()) return picture.error();
    return fitWholePicture(picture.value(), *fit);
}

// Frame `number` (from 1) of an animated cursor: its own icon or cursor file.
Result<Bytes> aniFrame(ByteView file, int number) {
    const auto ani = decodeAni(file);
    if (!ani.ok()) return ani.error();
    if (number < 1 || std::size_t(number) > ani->frameBytes.size())
        return AppError{ErrorNumber::InvalidArgument,
                        "there is no frame " + tessary::number(number) +
                            ": the animated cursor has " +
                            tessary::number(std::int64_t(ani->frameBytes.size())) + " frames"};
    return ani->frameBytes.at(std::size_t(number) - 1);
}

// An Xcursor file as a Windows cursor of 32-bit entries, one for each of its sizes: a .cur,
// or an .ani when it is animated (or asked for).
Result<Bytes> cursorOfXcursor(ByteView input, const Conversion& c) {
    DecodeBudget budget;
    const auto images = decodeXcursor(input, budget);
    if (!images.ok()) return images.error();
    const auto cursor = windowsCursorOf(images.value(), c.hotspot);
    if (!cursor.ok()) return cursor.error();
    if (c.kind == FileKind::Cursor && cursor->animated)
        return invalidPicture("an animated pointer: write it as .ani");
    if (c.kind == FileKind::AnimatedCursor && !cursor->animated)
        return writeAni(std::vector<Bytes>{cursor->bytes}, 1);
    return cursor->bytes;
}

} // namespace

Result<Bytes> documentFileBytes(const Pixels& image, FileKind kind, int depth, Point hotspot) {
    switch (kind) {
    case FileKind::Icon:
        if (depth == 32) return writeAlphaIcon({{alphaFromKey(image), {}}});
        if (depth == 1 || depth == 4 || depth == 8 || depth == 24)
            return iconFileAsSaved(image, depth);
        return depthRefused(depth);
    case FileKind::Cursor:
        if (depth == 32) return writeAlphaIcon({{alphaFromKey(image), hotspot}}, 2);
        if (depth == 1 || depth == 24)
            return cursorFileFromTempIcon(cursorTempIcon(image, depth), hotspot);
        return depthRefused(depth);
    case FileKind::Bitmap:
        return encodeBmp(image); // at 96 dpi, as the window writes it
    case FileKind::AnimatedCursor:
        break;
    }
    return AppError{ErrorNumber::InvalidArgument,
                    "Invalid argument (an animated cursor is not made of one image)"};
}

Result<Bytes> convertPicture(ByteView input, const Conversion& c) {
    const int depth = c.depth.value_or(24);
    // A pointer keeps its sizes, alpha and hotspots unless a classic depth or a fit asks
    // for the editor's 32 x 32 picture.
    if (isXcursor(input) &&
        (c.kind == FileKind::AnimatedCursor ||
         (c.kind == FileKind::Cursor && (!c.depth || *c.depth == 32) && !c.fit)))
        return cursorOfXcursor(input, c);
    if (c.kind == FileKind::AnimatedCursor)
        return invalidPicture("an .ani is made from an Xcursor file here; "
                              "'tessary-cli ani' makes one from cursors");
    std::optional<Point> ownHotspot;
    if (isXcursor(input)) {
        // The picture Open takes, and its hotspot with it.
        DecodeBudget budget;
        if (const auto images = decodeXcursor(input, budget); images.ok())
            ownHotspot = xcursorImageNear(images.value(), 32).hotspot;
    }
    Bytes frameBytes;
    if (c.frame) {
        auto frame = aniFrame(input, *c.frame);
        if (!frame.ok()) return frame.error();
        frameBytes = std::move(frame.value());
        input = frameBytes;
        if (const auto icon = decodeIcon(input); icon.ok() && icon->type == 2)
            ownHotspot = icon->preferred().hotspot;
    } else if (isAnimatedCursor(input)) {
        return invalidPicture("an animated cursor: choose one of its frames with --frame N");
    }
    const auto size = pictureSize(input);
    if (!size.ok()) return size.error();
    // The picture's own hotspot travels with it into a cursor, to where the fit puts it.
    Point hotspot = c.hotspot.value_or(Point(0, 0));
    if (ownHotspot && !c.hotspot) hotspot = placedPoint(*ownHotspot, size.value(), c.fit);
    const auto picture = iconPicture(input, size.value(), c.fit);
    if (!picture.ok()) return picture.error();
    return documentFileBytes(documentImageFrom(picture.value()), c.kind, depth, hotspot);
}

} // namespace tessary
