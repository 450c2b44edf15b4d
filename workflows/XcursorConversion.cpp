#include "workflows/XcursorConversion.h"

#include "formats/AlphaIconFormat.h"
#include "formats/AniFormat.h"
#include "formats/IconFormat.h"
#include "workflows/AniSteps.h"
#include "workflows/WindowsCursor.h"

#include <algorithm>
#include <map>
#include <memory>
#include <unordered_map>

namespace tessary {

namespace {

constexpr int MinNominalSize = 8, MaxNominalSize = 256;

// The pointer a .cur, .ico or .ani holds: its frames, each with every entry (pictures
// only), and the steps that show them in turn, so that what a conversion would make is
// counted before any picture is copied or scaled.
struct Pointer {
    struct Step {
        int frame = 0;
        std::uint32_t delayMs = 0;
    };
    std::vector<IconFile> frames;
    std::vector<Step> steps;

    const IconImage& entryAt(const Step& step, int size) const {
        const IconFile& frame = frames.at(std::size_t(step.frame));
        return frame.images.at(std::size_t(entryServing(frame.images, size)));
    }
};

Result<std::unique_ptr<Pointer>> pointerOf(ByteView file) {
    auto pointer = std::make_unique<Pointer>();
    DecodeBudget budget;
    if (isAnimatedCursor(file)) {
        const Result<AniFile> ani = decodeAni(file);
        if (!ani) return ani.error();
        // The reader keeps one entry a frame; every entry of each is read again, all of
        // them within one allowance, as the reader read them.
        for (const Bytes& bytes : ani->frameBytes) {
            Result<IconFile> frame = decodeIcon(bytes, budget, IconPlanes::PictureOnly);
            if (!frame) return frame.error();
            pointer->frames.push_back(std::move(frame.value()));
        }
        // The steps as the pointer plays them: a step of rate 0 is held by the one before.
        for (const AniStepFrame& s : aniStepFrames(*ani))
            pointer->steps.push_back(Pointer::Step{s.frame, std::uint32_t(s.durationMs)});
        return pointer;
    }
    Result<IconFile> icon = decodeIcon(file, budget, IconPlanes::PictureOnly);
    if (!icon) return icon.error();
    pointer->frames.push_back(std::move(icon.value()));
    pointer->steps.push_back(Pointer::Step{0, 0});
    return pointer;
}

// The image of a frame at a nominal size whose pictures are side pixels: the entry that
// serves the side, made visible, scaled, its hotspot with it.
XcursorImage imageAt(const IconFile& frame, int size, int side) {
    const IconImage& entry = frame.images.at(std::size_t(entryServing(frame.images, side)));
    const Pixels picture = pointerPictureAt(entry, scaledPixelArtSize(entry.image.size(), side));
    return {std::uint32_t(size), picture,
            scaledHotspot(entryHotspot(entry, frame.type), entry.image.size(), picture.size()), 0};
}

} // namespace

const std::vector<int>& defaultXcursorSizes() {
    static const std::vector<int> sizes{24, 32, 48, 64, 96};
    return sizes;
}

std::optional<std::vector<int>> parseXcursorSizes(const std::string& text) {
    std::vector<int> sizes;
    for (const std::string& part : split(text, ',')) {
        int size = 0;
        const bool ok = parseInt(trimmed(part), size);
        if (!ok || size < MinNominalSize || size > MaxNominalSize ||
            std::find(sizes.begin(), sizes.end(), size) != sizes.end() ||
            sizes.size() == std::size_t(MaxXcursorSizes))
            return std::nullopt;
        sizes.push_back(size);
    }
    return sizes;
}

namespace {

// The file's size: its header, and for each image a table entry, a chunk header and the
// pixels at the size they are scaled to.
// The side of the pictures at each of sizes: sides[i], or the size itself.
int sideAt(const std::vector<int>& sizes, const std::vector<int>& sides, std::size_t i) {
    return i < sides.size() ? sides[i] : sizes[i];
}

XcursorPlan planOf(const Pointer& pointer, const std::vector<int>& sizes,
                   const std::vector<int>& sides) {
    XcursorPlan plan{std::int64_t(pointer.steps.size()), std::int64_t(sizes.size()),
                     XcursorFileHeaderBytes};
    std::vector<std::int64_t> cursorFrames;
    for (const Pointer::Step& step : pointer.steps) {
        std::vector<Size> entries;
        for (std::size_t i = 0; i < sizes.size(); ++i) {
            const int side = sideAt(sizes, sides, i);
            const Size to = scaledPixelArtSize(pointer.entryAt(step, side).image.size(), side);
            plan.bytes += XcursorImageOverheadBytes + 4LL * to.width() * to.height();
            entries.push_back(to);
        }
        cursorFrames.push_back(alphaIconBytes(entries));
    }
    plan.cursorBytes = windowsCursorBytes(cursorFrames);
    return plan;
}

Status fitsOneFile(const XcursorPlan& plan) {
    if (plan.bytes <= MaxXcursorFileBytes) return success();
    return AppError{ErrorNumber::Overflow,
                    "Overflow (" + number(plan.frames) + " frames at " + number(plan.sizes) +
                        " sizes would make a " + megabytes(plan.bytes) +
                        " MB Xcursor file, more than " + megabytes(MaxXcursorFileBytes) + " MB)"};
}

} // namespace

Result<XcursorPlan> xcursorPlanOf(ByteView cursorFile, const std::vector<int>& sizes,
                                  const std::vector<int>& sides) {
    const Result<std::unique_ptr<Pointer>> pointer = pointerOf(cursorFile);
    if (!pointer) return pointer.error();
    const XcursorPlan plan = planOf(**pointer, sizes, sides);
    if (Status fits = fitsOneFile(plan); !fits) return fits.error();
    return plan;
}

Result<std::vector<XcursorImage>>
xcursorImagesOf(ByteView cursorFile, const std::vector<int>& sizes, const std::vector<int>& sides) {
    const Result<std::unique_ptr<Pointer>> pointer = pointerOf(cursorFile);
    if (!pointer) return pointer.error();
    const Pointer& p = **pointer;
    if (Status fits = fitsOneFile(planOf(p, sizes, sides)); !fits) return fits.error();
    std::vector<XcursorImage> images;
    images.reserve(p.steps.size() * sizes.size());
    // All frames of one size together, in order: that is how a reader finds an animation.
    // A frame shown by many steps is made once a size.
    for (std::size_t i = 0; i < sizes.size(); ++i) {
        std::unordered_map<int, XcursorImage> made;
        for (const Pointer::Step& step : p.steps) {
            auto found = made.find(step.frame);
            if (found == made.end())
                found = made.emplace(step.frame, imageAt(p.frames[std::size_t(step.frame)],
                                                         sizes[i], sideAt(sizes, sides, i)))
                            .first;
            images.push_back(found->second);
            images.back().delayMs = step.delayMs;
        }
    }
    return images;
}

Status pointerThemeFits(const std::vector<XcursorPlan>& cursors) {
    XcursorPlan all{};
    for (const XcursorPlan& plan : cursors) {
        all.frames += plan.frames;
        all.sizes = std::max(all.sizes, plan.sizes);
        all.bytes += plan.bytes;
    }
    if (all.bytes <= MaxPointerThemeBytes) return success();
    return AppError{ErrorNumber::Overflow,
                    "Overflow (" + number(std::int64_t(cursors.size())) + " cursors of " +
                        number(all.frames) + " frames in all at " + number(all.sizes) +
                        " sizes would make a " + megabytes(all.bytes) + " MB theme, more than " +
                        megabytes(MaxPointerThemeBytes) + " MB)"};
}

namespace {

// A picture of a nominal size as it is drawn at another: both sides by the ratio of the
// sizes, at least one pixel.
Size atNominal(Size picture, int to, std::uint32_t from) {
    if (from == std::uint32_t(to)) return picture;
    const std::int64_t f = std::max<std::int64_t>(1, from);
    return {
        int(std::clamp<std::int64_t>(picture.width() * std::int64_t(to) / f, 1, MaxXcursorSide)),
        int(std::clamp<std::int64_t>(picture.height() * std::int64_t(to) / f, 1, MaxXcursorSide))};
}

int longerSide(Size size) {
    return std::max(size.width(), size.height());
}

// How a size asked for is matched with the file's images: by their nominal sizes (a
// desktop's sizes), or by their pictures' pixels (a Windows cursor's entries).
enum class Match { Nominal, Pixels };

// The size a picture of the serving group is brought to for a size asked for.
Size scaledTo(Size picture, int size, std::uint32_t serving, Match match) {
    return match == Match::Nominal ? atNominal(picture, size, serving)
                                   : scaledPixelArtSize(picture, size);
}

using Indexes = std::vector<std::size_t>;

// Which nominal size of the file serves each of sizes, and what the images made of them
// would take.
struct ServedSizes {
    std::map<std::uint32_t, Indexes> framesOf; // the images of each nominal size, in order
    Indexes shown;                             // those of the size nearest 32
    std::vector<std::uint32_t> serving;        // for each of sizes
    XcursorPlan plan;

    // The images of a nominal size; none for a size the file does not have.
    Indexes framesAt(std::uint32_t nominal) const {
        const auto found = framesOf.find(nominal);
        return found == framesOf.end() ? Indexes() : found->second;
    }
};

Result<ServedSizes> servedSizes(const std::vector<XcursorImage>& images,
                                const std::vector<int>& sizes, int cursorSide, Match match) {
    if (images.empty()) return invalidPicture("no images in the Xcursor file");
    ServedSizes served;
    for (std::size_t i = 0; i < images.size(); ++i)
        served.framesOf[images[i].nominalSize].push_back(i);
    served.shown = served.framesAt(nearestXcursorSize(images, 32));
    const std::size_t frames = served.shown.size();
    // Only sizes with the reference's frames serve: their frame i is its frame i. A size
    // serves by its nominal size, or by the longer side of its largest picture.
    std::vector<std::uint32_t> nominals;
    std::vector<int> sides;
    for (std::uint32_t n : xcursorSizes(images)) {
        const Indexes group = served.framesAt(n);
        if (group.size() != frames) continue;
        nominals.push_back(n);
        int side = int(std::min<std::uint32_t>(n, MaxXcursorSide));
        if (match == Match::Pixels) {
            side = 0;
            for (std::size_t i : group)
                side = std::max(side, longerSide(images[i].image.size()));
        }
        sides.push_back(side);
    }
    served.plan = {std::int64_t(frames), std::int64_t(sizes.size()), XcursorFileHeaderBytes};
    std::vector<std::vector<Size>> entries(frames);
    for (int size : sizes) {
        served.serving.push_back(nominals[std::size_t(sideServing(sides, size))]);
        const Indexes from = served.framesAt(served.serving.back());
        for (std::size_t f = 0; f < frames; ++f) {
            const Size to = match == Match::Pixels ? Size(size, size)
                                                   : atNominal(images[from[f]].image.size(), size,
                                                               served.serving.back());
            served.plan.bytes += XcursorImageOverheadBytes + 4LL * to.width() * to.height();
            entries[f].push_back(to.boundedTo({cursorSide, cursorSide}));
        }
    }
    std::vector<std::int64_t> cursorFrames;
    for (const std::vector<Size>& frame : entries)
        cursorFrames.push_back(alphaIconBytes(frame));
    served.plan.cursorBytes = windowsCursorBytes(cursorFrames);
    return served;
}

// A picture on a see-through square of side pixels, at its top left (where its hotspot
// stays); a square picture as it is.
Pixels onSquare(const Pixels& picture, int side) {
    if (picture.size() == Size(side, side)) return picture;
    Pixels square(side, side, Pixels::Alpha::Straight);
    square.fill(0);
    for (int y = 0; y < std::min(side, picture.height()); ++y)
        std::copy_n(picture.constScanLine(y), std::min(side, picture.width()), square.scanLine(y));
    return square;
}

Result<std::vector<XcursorImage>> imagesAtSizes(const std::vector<XcursorImage>& images,
                                                const std::vector<int>& sizes, Match match) {
    const Result<ServedSizes> served = servedSizes(images, sizes, MaxXcursorSide, match);
    if (!served) return served.error();
    if (Status fits = fitsOneFile(served->plan); !fits) return fits.error();
    const Indexes& shown = served->shown;
    const std::vector<std::uint32_t>& serving = served->serving;
    std::vector<XcursorImage> out;
    out.reserve(shown.size() * sizes.size());
    for (std::size_t s = 0; s < sizes.size(); ++s) {
        const Indexes frames = served->framesAt(serving[s]);
        for (std::size_t f = 0; f < frames.size(); ++f) {
            const XcursorImage& from = images[frames[f]];
            const Size to = scaledTo(from.image.size(), sizes[s], serving[s], match);
            Pixels picture = scaledPointerPicture(from.image, to);
            if (match == Match::Pixels) picture = onSquare(picture, sizes[s]);
            out.push_back(XcursorImage{std::uint32_t(sizes[s]), std::move(picture),
                                       scaledHotspot(from.hotspot, from.image.size(), to),
                                       images[shown[f]].delayMs});
        }
    }
    return out;
}

} // namespace

Result<XcursorPlan> xcursorPlanAtSizes(const std::vector<XcursorImage>& images,
                                       const std::vector<int>& sizes, int cursorSide) {
    const Result<ServedSizes> served = servedSizes(images, sizes, cursorSide, Match::Nominal);
    if (!served) return served.error();
    if (Status fits = fitsOneFile(served->plan); !fits) return fits.error();
    return served->plan;
}

Result<std::vector<XcursorImage>> xcursorAtSizes(const std::vector<XcursorImage>& images,
                                                 const std::vector<int>& sizes) {
    return imagesAtSizes(images, sizes, Match::Nominal);
}

Result<XcursorPlan> xcursorPlanAtPixelSizes(const std::vector<XcursorImage>& images,
                                            const std::vector<int>& sides) {
    const Result<ServedSizes> served =
        servedSizes(images, sides, MaxWindowsCursorSide, Match::Pixels);
    if (!served) return served.error();
    if (Status fits = fitsOneFile(served->plan); !fits) return fits.error();
    return served->plan;
}

Result<std::vector<XcursorImage>> xcursorAtPixelSizes(const std::vector<XcursorImage>& images,
                                                      const std::vector<int>& sides) {
    return imagesAtSizes(images, sides, Match::Pixels);
}

} // namespace tessary
