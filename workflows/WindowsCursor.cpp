#include "workflows/WindowsCursor.h"

#include "formats/AlphaIconFormat.h"
#include "formats/AniFormat.h"
#include "workflows/AniSteps.h"
#include "workflows/XcursorConversion.h"

#include <algorithm>

namespace tessary {

namespace {

constexpr int WindowsSide = 32;
// An .ani's chunks besides its frames: RIFF and ACON, the INFO list of its title and
// artist, anih, the fram list; and each frame's chunk header and pad byte, and its rate.
constexpr qint64 AniBytes = 12 + 100 + 44 + 8 + 12, AniFrameBytes = 8 + 1 + 4;

AppError overflow(const QString& what) {
    return AppError{ErrorNumber::Overflow, QStringLiteral("Overflow (%1)").arg(what)};
}

// A picture past MaxWindowsCursorSide brought down to it, its hotspot with it.
AlphaIconEntry entryOf(const XcursorImage& image) {
    const QSize from = image.image.size();
    if (std::max(from.width(), from.height()) <= MaxWindowsCursorSide)
        return {image.image, image.hotspot};
    const Pixels picture = scaledPointerPicture(image.image, MaxWindowsCursorSide);
    return {picture, scaledHotspot(image.hotspot, from, picture.size())};
}

} // namespace

qint64 windowsCursorBytes(const QList<qint64>& frames) {
    if (frames.size() == 1) return frames.first();
    qint64 bytes = AniBytes;
    for (qint64 frame : frames)
        bytes += AniFrameBytes + frame;
    return bytes;
}

Result<WindowsCursor> windowsCursorOf(const QList<XcursorImage>& images,
                                      std::optional<QPoint> hotspot) {
    if (images.isEmpty()) return invalidPicture("no images in the Xcursor file");
    const quint32 reference = nearestXcursorSize(images, WindowsSide);
    // Counted before any frame is made: an .ani holds at most MaxAniFrames.
    const qsizetype frames = xcursorFrameCountAt(images, reference);
    if (frames > MaxAniFrames)
        return overflow(QStringLiteral("%1 frames at size %2, at most %3")
                            .arg(frames)
                            .arg(reference)
                            .arg(MaxAniFrames));
    QList<quint32> nominals = xcursorSizes(images);
    if (nominals.size() > MaxXcursorSizes)
        return overflow(QStringLiteral("%1 sizes, at most %2 in a cursor")
                            .arg(nominals.size())
                            .arg(MaxXcursorSizes));
    std::sort(nominals.begin(), nominals.end());
    QList<int> sizes;
    for (quint32 n : nominals)
        sizes << int(std::clamp<quint32>(n, 1, MaxXcursorSide));

    const XcursorImage& first = xcursorImageNear(images, WindowsSide);
    if (hotspot && !first.image.rect().contains(*hotspot))
        return AppError{ErrorNumber::InvalidArgument,
                        QStringLiteral("the hotspot %1,%2 lies outside the %3 x %4 picture")
                            .arg(hotspot->x())
                            .arg(hotspot->y())
                            .arg(first.image.width())
                            .arg(first.image.height())};
    const QSize hotspotFrom = first.image.size();

    // Every size with the reference's frames, counted before any is made.
    const Result<XcursorPlan> plan = xcursorPlanAtSizes(images, sizes, MaxWindowsCursorSide);
    if (!plan) return plan.error();
    if (plan->cursorBytes > MaxWindowsCursorBytes)
        return overflow(QStringLiteral("%1 frames at %2 sizes would make a %3 MB cursor, more "
                                       "than %4 MB")
                            .arg(frames)
                            .arg(sizes.size())
                            .arg((plan->cursorBytes + (1 << 20) - 1) >> 20)
                            .arg(MaxWindowsCursorBytes >> 20));
    const Result<QList<XcursorImage>> all = xcursorAtSizes(images, sizes);
    if (!all) return all.error();

    QList<QByteArray> cursors;
    QList<quint32> rates;
    for (qsizetype f = 0; f < frames; ++f) {
        QList<AlphaIconEntry> entries;
        for (qsizetype s = 0; s < sizes.size(); ++s) {
            XcursorImage image = (*all)[s * frames + f];
            if (hotspot) image.hotspot = scaledHotspot(*hotspot, hotspotFrom, image.image.size());
            entries << entryOf(image);
        }
        cursors << writeAlphaIcon(entries, 2);
        if (cursors.last().isEmpty()) return invalidPicture("a picture no cursor can hold");
        rates << aniRateForMs((*all)[f].delayMs);
    }
    if (cursors.size() == 1) return WindowsCursor{false, cursors.first()};
    return WindowsCursor{true, writeAniWithRates(cursors, rates)};
}

} // namespace tessary
