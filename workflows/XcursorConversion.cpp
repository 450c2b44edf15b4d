#include "workflows/XcursorConversion.h"

#include "formats/AniFormat.h"
#include "formats/IconFormat.h"
#include "formats/SaveOutput.h"
#include "platform/AreaScale.h"
#include "workflows/AniSteps.h"

#include <QStringList>
#include <cmath>
#include <memory>

namespace tessary {

namespace {

constexpr int MinNominalSize = 8, MaxNominalSize = 256;
constexpr int WindowsSide = 32;

// The pointer a .cur, .ico or .ani holds: its decoded file and the pictures it shows in
// turn, each named by where it lives in the file, so that what a conversion would make is
// counted before any picture is copied or scaled.
struct Pointer {
    struct Step {
        const Pixels* picture = nullptr;
        QPoint hotspot;
        quint32 delayMs = 0;
    };
    std::optional<AniFile> ani;
    std::optional<IconFile> icon;
    QList<Step> steps;
};

Result<std::unique_ptr<Pointer>> pointerOf(QByteArrayView file) {
    auto pointer = std::make_unique<Pointer>();
    if (isAnimatedCursor(file)) {
        Result<AniFile> ani = decodeAni(file);
        if (!ani) return ani.error();
        pointer->ani = std::move(ani.value());
        // The steps as the pointer plays them: a step of rate 0 is held by the one before.
        for (const AniStepFrame& s : aniStepFrames(*pointer->ani)) {
            const IconFile& frame = pointer->ani->frames.at(s.frame);
            pointer->steps << Pointer::Step{&frame.preferred().image, aniFrameHotspot(frame),
                                            quint32(s.durationMs)};
        }
        return pointer;
    }
    DecodeBudget budget;
    Result<IconFile> icon = decodeIcon(file, budget, IconPlanes::PictureOnly);
    if (!icon) return icon.error();
    pointer->icon = std::move(icon.value());
    const IconImage& image = pointer->icon->preferred();
    const QPoint hotspot = pointer->icon->type == 2
                               ? image.hotspot
                               : QPoint(image.image.width() / 2, image.image.height() / 2);
    pointer->steps << Pointer::Step{&image.image, hotspot, 0};
    return pointer;
}

int longerSide(const Pixels& picture) {
    return std::max(picture.width(), picture.height());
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

QSize scaledPixelArtSize(QSize picture, int side) {
    const int from = std::max(picture.width(), picture.height());
    return {std::max(1, picture.width() * side / from),
            std::max(1, picture.height() * side / from)};
}

Pixels scaledPixelArt(const Pixels& picture, int side) {
    const QSize to = scaledPixelArtSize(picture.size(), side);
    return nearestScaled(picture, to.width(), to.height());
}

QPoint scaledHotspot(QPoint hotspot, int from, int side) {
    auto scaled = [&](int v) { return std::clamp(v * side / from, 0, side - 1); };
    return {scaled(hotspot.x()), scaled(hotspot.y())};
}

namespace {

// The file's size: its header, and for each image a table entry, a chunk header and the
// pixels at the size they are scaled to.
XcursorPlan planOf(const Pointer& pointer, const QList<int>& sizes) {
    XcursorPlan plan{pointer.steps.size(), sizes.size(), XcursorFileHeaderBytes};
    for (int size : sizes)
        for (const Pointer::Step& step : pointer.steps) {
            const QSize to = scaledPixelArtSize(step.picture->size(), size);
            plan.bytes += XcursorImageOverheadBytes + 4LL * to.width() * to.height();
        }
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
    if (Status fits = fitsOneFile(planOf(**pointer, sizes)); !fits) return fits.error();
    QList<XcursorImage> images;
    images.reserve((*pointer)->steps.size() * sizes.size());
    // All frames of one size together, in order: that is how a reader finds an animation.
    for (int size : sizes)
        for (const Pointer::Step& step : (*pointer)->steps) {
            const int from = longerSide(*step.picture);
            XcursorImage image{quint32(size), scaledPixelArt(*step.picture, size),
                               scaledHotspot(step.hotspot, from, size), step.delayMs};
            image.hotspot.setX(std::min(image.hotspot.x(), image.image.width() - 1));
            image.hotspot.setY(std::min(image.hotspot.y(), image.image.height() - 1));
            images << image;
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

Result<WindowsCursor> windowsCursorOf(const QList<XcursorImage>& images) {
    if (images.isEmpty()) return invalidPicture("no images in the Xcursor file");
    const quint32 size = nearestXcursorSize(images, WindowsSide);
    // Counted before any frame is made: an .ani holds at most MaxAniFrames.
    if (xcursorFrameCountAt(images, size) > MaxAniFrames)
        return AppError{ErrorNumber::Overflow,
                        QStringLiteral("Overflow (%1 frames at size %2, at most %3)")
                            .arg(xcursorFrameCountAt(images, size))
                            .arg(size)
                            .arg(MaxAniFrames)};
    QList<QByteArray> cursors;
    QList<quint32> rates;
    for (const XcursorImage& frame : images) {
        if (frame.nominalSize != size) continue;
        Pixels picture = frame.image;
        QPoint hotspot = frame.hotspot;
        const int from = longerSide(picture);
        if (from != WindowsSide) {
            picture = scaledPixelArt(picture, WindowsSide);
            hotspot = scaledHotspot(hotspot, from, WindowsSide);
        }
        const Result<QByteArray> cursor =
            cursorFileFromTempIcon(cursorTempIcon(documentImageFrom(picture), 24), hotspot);
        if (!cursor) return cursor.error();
        cursors << *cursor;
        rates << aniRateForMs(frame.delayMs);
    }
    if (cursors.size() == 1) return WindowsCursor{false, cursors.first()};
    return WindowsCursor{true, writeAniWithRates(cursors, rates)};
}

} // namespace tessary
