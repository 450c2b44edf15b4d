#include "workflows/XcursorConversion.h"

#include "formats/AlphaIconFormat.h"
#include "formats/AniFormat.h"
#include "formats/IconFormat.h"
#include "workflows/AniSteps.h"
#include "workflows/WindowsCursor.h"

#include <QHash>
#include <QStringList>
#include <memory>

namespace tessary {

namespace {

constexpr int MinNominalSize = 8, MaxNominalSize = 256;

// The pointer a .cur, .ico or .ani holds: its frames, each with every entry (pictures
// only), and the steps that show them in turn, so that what a conversion would make is
// counted before any picture is copied or scaled.
struct Pointer {
    struct Step {
        int frame = 0;
        quint32 delayMs = 0;
    };
    QList<IconFile> frames;
    QList<Step> steps;

    const IconImage& entryAt(const Step& step, int size) const {
        const IconFile& frame = frames.at(step.frame);
        return frame.images.at(entryServing(frame.images, size));
    }
};

Result<std::unique_ptr<Pointer>> pointerOf(QByteArrayView file) {
    auto pointer = std::make_unique<Pointer>();
    DecodeBudget budget;
    if (isAnimatedCursor(file)) {
        const Result<AniFile> ani = decodeAni(file);
        if (!ani) return ani.error();
        // The reader keeps one entry a frame; every entry of each is read again, all of
        // them within one allowance, as the reader read them.
        for (const QByteArray& bytes : ani->frameBytes) {
            Result<IconFile> frame = decodeIcon(bytes, budget, IconPlanes::PictureOnly);
            if (!frame) return frame.error();
            pointer->frames << std::move(frame.value());
        }
        // The steps as the pointer plays them: a step of rate 0 is held by the one before.
        for (const AniStepFrame& s : aniStepFrames(*ani))
            pointer->steps << Pointer::Step{s.frame, quint32(s.durationMs)};
        return pointer;
    }
    Result<IconFile> icon = decodeIcon(file, budget, IconPlanes::PictureOnly);
    if (!icon) return icon.error();
    pointer->frames << std::move(icon.value());
    pointer->steps << Pointer::Step{0, 0};
    return pointer;
}

// The image of a frame at a nominal size: the entry that serves the size, made visible,
// scaled, its hotspot with it.
XcursorImage imageAt(const IconFile& frame, int size) {
    const IconImage& entry = frame.images.at(entryServing(frame.images, size));
    const Pixels picture = pointerPictureAt(entry, scaledPixelArtSize(entry.image.size(), size));
    return {quint32(size), picture,
            scaledHotspot(entryHotspot(entry, frame.type), entry.image.size(), picture.size()), 0};
}

} // namespace

const QList<int>& defaultXcursorSizes() {
    static const QList<int> sizes{24, 32, 48, 64, 96};
    return sizes;
}

std::optional<QList<int>> parseXcursorSizes(const QString& text) {
    QList<int> sizes;
    for (const QString& part : text.split(',')) {
        bool ok = false;
        const int size = part.trimmed().toInt(&ok);
        if (!ok || size < MinNominalSize || size > MaxNominalSize || sizes.contains(size) ||
            sizes.size() == MaxXcursorSizes)
            return std::nullopt;
        sizes << size;
    }
    return sizes;
}

namespace {

// The file's size: its header, and for each image a table entry, a chunk header and the
// pixels at the size they are scaled to.
XcursorPlan planOf(const Pointer& pointer, const QList<int>& sizes) {
    XcursorPlan plan{pointer.steps.size(), sizes.size(), XcursorFileHeaderBytes};
    QList<qint64> cursorFrames;
    for (const Pointer::Step& step : pointer.steps) {
        QList<QSize> entries;
        for (int size : sizes) {
            const QSize to = scaledPixelArtSize(pointer.entryAt(step, size).image.size(), size);
            plan.bytes += XcursorImageOverheadBytes + 4LL * to.width() * to.height();
            entries << to;
        }
        cursorFrames << alphaIconBytes(entries);
    }
    plan.cursorBytes = windowsCursorBytes(cursorFrames);
    return plan;
}

QString megabytes(qint64 bytes) {
    return QString::number((bytes + (1 << 20) - 1) >> 20);
}

Status fitsOneFile(const XcursorPlan& plan) {
    if (plan.bytes <= MaxXcursorFileBytes) return success();
    return AppError{ErrorNumber::Overflow,
                    QStringLiteral("Overflow (%1 frames at %2 sizes would make a %3 MB Xcursor "
                                   "file, more than %4 MB)")
                        .arg(plan.frames)
                        .arg(plan.sizes)
                        .arg(megabytes(plan.bytes), megabytes(MaxXcursorFileBytes))};
}

} // namespace

Result<XcursorPlan> xcursorPlanOf(QByteArrayView cursorFile, const QList<int>& sizes) {
    const Result<std::unique_ptr<Pointer>> pointer = pointerOf(cursorFile);
    if (!pointer) return pointer.error();
    const XcursorPlan plan = planOf(**pointer, sizes);
    if (Status fits = fitsOneFile(plan); !fits) return fits.error();
    return plan;
}

Result<QList<XcursorImage>> xcursorImagesOf(QByteArrayView cursorFile, const QList<int>& sizes) {
    const Result<std::unique_ptr<Pointer>> pointer = pointerOf(cursorFile);
    if (!pointer) return pointer.error();
    const Pointer& p = **pointer;
    if (Status fits = fitsOneFile(planOf(p, sizes)); !fits) return fits.error();
    QList<XcursorImage> images;
    images.reserve(p.steps.size() * sizes.size());
    // All frames of one size together, in order: that is how a reader finds an animation.
    // A frame shown by many steps is made once a size.
    for (int size : sizes) {
        QHash<int, XcursorImage> made;
        for (const Pointer::Step& step : p.steps) {
            auto found = made.find(step.frame);
            if (found == made.end())
                found = made.insert(step.frame, imageAt(p.frames[step.frame], size));
            images << *found;
            images.last().delayMs = step.delayMs;
        }
    }
    return images;
}

Status pointerThemeFits(const QList<XcursorPlan>& cursors) {
    XcursorPlan all{};
    for (const XcursorPlan& plan : cursors) {
        all.frames += plan.frames;
        all.sizes = std::max(all.sizes, plan.sizes);
        all.bytes += plan.bytes;
    }
    if (all.bytes <= MaxPointerThemeBytes) return success();
    return AppError{ErrorNumber::Overflow,
                    QStringLiteral("Overflow (%1 cursors of %2 frames in all at %3 sizes would "
                                   "make a %4 MB theme, more than %5 MB)")
                        .arg(cursors.size())
                        .arg(all.frames)
                        .arg(all.sizes)
                        .arg(megabytes(all.bytes), megabytes(MaxPointerThemeBytes))};
}

namespace {

// A picture of a nominal size as it is drawn at another: both sides by the ratio of the
// sizes, at least one pixel.
QSize atNominal(QSize picture, int to, quint32 from) {
    if (from == quint32(to)) return picture;
    const qint64 f = std::max<qint64>(1, from);
    return {int(std::clamp<qint64>(picture.width() * qint64(to) / f, 1, MaxXcursorSide)),
            int(std::clamp<qint64>(picture.height() * qint64(to) / f, 1, MaxXcursorSide))};
}

// Which nominal size of the file serves each of sizes, and what the images made of them
// would take.
struct ServedSizes {
    QHash<quint32, QList<qsizetype>> framesOf; // the images of each nominal size, in order
    QList<qsizetype> shown;                    // those of the size nearest 32
    QList<quint32> serving;                    // for each of sizes
    XcursorPlan plan;
};

Result<ServedSizes> servedSizes(const QList<XcursorImage>& images, const QList<int>& sizes,
                                int cursorSide) {
    if (images.isEmpty()) return invalidPicture("no images in the Xcursor file");
    ServedSizes served;
    for (qsizetype i = 0; i < images.size(); ++i)
        served.framesOf[images[i].nominalSize] << i;
    served.shown = served.framesOf.value(nearestXcursorSize(images, 32));
    const qsizetype frames = served.shown.size();
    // Only sizes with the reference's frames serve: their frame i is its frame i.
    QList<quint32> nominals;
    QList<int> sides;
    for (quint32 n : xcursorSizes(images))
        if (served.framesOf.value(n).size() == frames) {
            nominals << n;
            sides << int(std::min<quint32>(n, MaxXcursorSide));
        }
    served.plan = {frames, sizes.size(), XcursorFileHeaderBytes};
    QList<QList<QSize>> entries(frames);
    for (int size : sizes) {
        served.serving << nominals[sideServing(sides, size)];
        const QList<qsizetype> from = served.framesOf.value(served.serving.last());
        for (qsizetype f = 0; f < frames; ++f) {
            const QSize to = atNominal(images[from[f]].image.size(), size, served.serving.last());
            served.plan.bytes += XcursorImageOverheadBytes + 4LL * to.width() * to.height();
            entries[f] << to.boundedTo({cursorSide, cursorSide});
        }
    }
    QList<qint64> cursorFrames;
    for (const QList<QSize>& frame : entries)
        cursorFrames << alphaIconBytes(frame);
    served.plan.cursorBytes = windowsCursorBytes(cursorFrames);
    return served;
}

} // namespace

Result<XcursorPlan> xcursorPlanAtSizes(const QList<XcursorImage>& images, const QList<int>& sizes,
                                       int cursorSide) {
    const Result<ServedSizes> served = servedSizes(images, sizes, cursorSide);
    if (!served) return served.error();
    if (Status fits = fitsOneFile(served->plan); !fits) return fits.error();
    return served->plan;
}

Result<QList<XcursorImage>> xcursorAtSizes(const QList<XcursorImage>& images,
                                           const QList<int>& sizes) {
    const Result<ServedSizes> served = servedSizes(images, sizes, MaxXcursorSide);
    if (!served) return served.error();
    if (Status fits = fitsOneFile(served->plan); !fits) return fits.error();
    const QList<qsizetype>& shown = served->shown;
    const QList<quint32>& serving = served->serving;
    QList<XcursorImage> out;
    out.reserve(shown.size() * sizes.size());
    for (qsizetype s = 0; s < sizes.size(); ++s) {
        const QList<qsizetype> frames = served->framesOf.value(serving[s]);
        for (qsizetype f = 0; f < frames.size(); ++f) {
            const XcursorImage& from = images[frames[f]];
            const QSize to = atNominal(from.image.size(), sizes[s], serving[s]);
            out << XcursorImage{quint32(sizes[s]), scaledPointerPicture(from.image, to),
                                scaledHotspot(from.hotspot, from.image.size(), to),
                                images[shown[f]].delayMs};
        }
    }
    return out;
}

} // namespace tessary
