/*
 * Turns the images of an Xcursor file into the bytes of one Windows cursor. The size nearest 32 is
 * the reference: its frame count, its delays and its first picture govern the result.
 * windowsCursorOf checks the counts, the hotspot and the planned bytes, then has xcursorAtSizes
 * scale the images and packs them frame by frame, with entryOf bounding each picture.
 * windowsCursorBytes does the size arithmetic that the plan relies on, so the byte limit is tested
 * before pictures are scaled.
 */
#include "workflows/WindowsCursor.h"

#include "formats/AlphaIconFormat.h"
#include "formats/AniFormat.h"
#include "workflows/AniSteps.h"
#include "workflows/XcursorConversion.h"

#include <algorithm>
#include <cstdint>

namespace tessary {

namespace {

constexpr int WindowsSide = 32;
// An .ani's chunks besides its frames: RIFF and ACON, the INFO list of its title and
// artist, anih, the fram list; and each frame's chunk header and pad byte, and its rate.
constexpr std::int64_t AniBytes = 12 + 100 + 44 + 8 + 12, AniFrameBytes = 8 + 1 + 4;

AppError overflow(const std::string& what) {
    return AppError{ErrorNumber::Overflow, "Overflow (" + what + ")"};
}

// A picture past MaxWindowsCursorSide brought down to it, its hotspot with it.
AlphaIconEntry entryOf(const XcursorImage& image) {
    const Size from = image.image.size();
    if (std::max(from.width(), from.height()) <= MaxWindowsCursorSide)
        return {image.image, image.hotspot};
    const Pixels picture = scaledPointerPicture(image.image, MaxWindowsCursorSide);
    return {picture, scaledHotspot(image.hotspot, from, picture.size())};
}

} // namespace

// A single frame carries no .ani overhead. Two frames of 1000 bytes count as 176 + 2 * (13 + 1000)
// = 2202.
std::int64_t windowsCursorBytes(const std::vector<std::int64_t>& frames) {
    if (frames.size() == 1) return frames.front();
    std::int64_t bytes = AniBytes;
    for (std::int64_t frame : frames)
        bytes += AniFrameBytes + frame;
    return bytes;
}

Result<WindowsCursor> windowsCursorOf(const std::vector<XcursorImage>& images,
                                      std::optional<Point> hotspot) {
    if (images.empty()) return invalidPicture("no images in the Xcursor file");
    const std::uint32_t reference = nearestXcursorSize(images, WindowsSide);
    // Counted before any frame is made: an .ani holds at most MaxAniFrames.
    const std::int64_t frames = xcursorFrameCountAt(images, reference);
    if (frames > MaxAniFrames)
        return overflow(number(frames) + " frames at size " + number(reference) + ", at most " +
                        number(MaxAniFrames));
    std::vector<std::uint32_t> nominals = xcursorSizes(images);
    if (nominals.size() > std::size_t(MaxXcursorSizes))
        return overflow(number(std::int64_t(nominals.size())) + " sizes, at most " +
                        number(MaxXcursorSizes) + " in a cursor");
    std::sort(nominals.begin(), nominals.end());
    std::vector<int> sizes;
    // Clamped while still unsigned, so that a huge nominal size cannot turn negative as an int; 0
    // becomes 1.
    for (std::uint32_t n : nominals)
        sizes.push_back(int(std::clamp<std::uint32_t>(n, 1, MaxXcursorSide)));

    const XcursorImage& first = xcursorImageNear(images, WindowsSide);
    if (hotspot && !first.image.rect().contains(*hotspot))
        return AppError{ErrorNumber::InvalidArgument,
                        "the hotspot " + number(hotspot->x()) + "," + number(hotspot->y()) +
                            " lies outside the " + number(first.image.width()) + " x " +
                            number(first.image.height()) + " picture"};
    const Size hotspotFrom = first.image.size();

    // Every size with the reference's frames, counted before any is made.
    const Result<XcursorPlan> plan = xcursorPlanAtSizes(images, sizes, MaxWindowsCursorSide);
    if (!plan) return plan.error();
    // The plan was made with MaxWindowsCursorSide, so cursorBytes counts pictures no larger than
    // entryOf leaves them.
    if (plan->cursorBytes > MaxWindowsCursorBytes)
        return overflow(number(frames) + " frames at " + number(std::int64_t(sizes.size())) +
                        " sizes would make a " + megabytes(plan->cursorBytes) +
                        " MB cursor, more than " + megabytes(MaxWindowsCursorBytes) + " MB");
    const Result<std::vector<XcursorImage>> all = xcursorAtSizes(images, sizes);
    if (!all) return all.error();

    std::vector<Bytes> cursors;
    std::vector<std::uint32_t> rates;
    for (std::int64_t f = 0; f < frames; ++f) {
        std::vector<AlphaIconEntry> entries;
        for (std::size_t s = 0; s < sizes.size(); ++s) {
            // The images come grouped by size, with all frames of one size together: with 4
            // frames, frame 2 of the second size is at 1 * 4 + 2 = 6.
            XcursorImage image = (*all)[std::size_t(std::int64_t(s) * frames + f)];
            // Scaled from the reference picture to this one before entryOf, which moves the
            // hotspot again if it shrinks the picture.
            if (hotspot) image.hotspot = scaledHotspot(*hotspot, hotspotFrom, image.image.size());
            entries.push_back(entryOf(image));
        }
        cursors.push_back(writeAlphaIcon(entries, 2));
        // One frame that cannot be written fails the whole cursor; skipping it would put cursors
        // and rates out of step.
        if (cursors.back().empty()) return invalidPicture("a picture no cursor can hold");
        // Index f lies in the first size's group, which is enough because xcursorAtSizes gives
        // every size the reference's delays.
        rates.push_back(aniRateForMs((*all)[std::size_t(f)].delayMs));
    }
    if (cursors.size() == 1) return WindowsCursor{false, cursors.front()};
    return WindowsCursor{true, writeAniWithRates(cursors, rates)};
}

} // namespace tessary
