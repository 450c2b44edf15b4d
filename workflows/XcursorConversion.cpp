#include "workflows/XcursorConversion.h"

#include "formats/AniFormat.h"
#include "formats/IconFormat.h"
#include "formats/SaveOutput.h"
#include "platform/AreaScale.h"
#include "workflows/AniSteps.h"

#include <QStringList>
#include <cmath>

namespace tessary {

namespace {

constexpr int MinNominalSize = 8, MaxNominalSize = 256;
constexpr int WindowsSide = 32;

// One picture of the pointer: a .cur's image, or a step of an .ani.
struct Step {
    Pixels picture;
    QPoint hotspot;
    quint32 delayMs = 0;
};

Result<QList<Step>> stepsOf(QByteArrayView file) {
    QList<Step> steps;
    if (isAnimatedCursor(file)) {
        const Result<AniFile> ani = decodeAni(file);
        if (!ani) return ani.error();
        // The steps as the pointer plays them: a step of rate 0 is held by the one before.
        for (const AniStep& f : aniSteps(*ani))
            steps << Step{f.picture, f.hotspot, quint32(f.durationMs)};
        return steps;
    }
    DecodeBudget budget;
    const Result<IconFile> icon = decodeIcon(file, budget, IconPlanes::PictureOnly);
    if (!icon) return icon.error();
    const IconImage& image = icon->preferred();
    const QPoint hotspot =
        icon->type == 2 ? image.hotspot : QPoint(image.image.width() / 2, image.image.height() / 2);
    steps << Step{image.image, hotspot, 0};
    return steps;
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
        if (!ok || size < MinNominalSize || size > MaxNominalSize || sizes.contains(size))
            return std::nullopt;
        sizes << size;
    }
    return sizes;
}

Pixels scaledPixelArt(const Pixels& picture, int side) {
    const int from = longerSide(picture);
    return nearestScaled(picture, std::max(1, picture.width() * side / from),
                         std::max(1, picture.height() * side / from));
}

QPoint scaledHotspot(QPoint hotspot, int from, int side) {
    auto scaled = [&](int v) { return std::clamp(v * side / from, 0, side - 1); };
    return {scaled(hotspot.x()), scaled(hotspot.y())};
}

Result<QList<XcursorImage>> xcursorImagesOf(QByteArrayView cursorFile, const QList<int>& sizes) {
    const Result<QList<Step>> steps = stepsOf(cursorFile);
    if (!steps) return steps.error();
    QList<XcursorImage> images;
    // All frames of one size together, in order: that is how a reader finds an animation.
    for (int size : sizes)
        for (const Step& step : *steps) {
            const int from = longerSide(step.picture);
            XcursorImage image{quint32(size), scaledPixelArt(step.picture, size),
                               scaledHotspot(step.hotspot, from, size), step.delayMs};
            image.hotspot.setX(std::min(image.hotspot.x(), image.image.width() - 1));
            image.hotspot.setY(std::min(image.hotspot.y(), image.image.height() - 1));
            images << image;
        }
    return images;
}

Result<WindowsCursor> windowsCursorOf(const QList<XcursorImage>& images) {
    if (images.isEmpty()) return invalidPicture("no images in the Xcursor file");
    const quint32 size = nearestXcursorSize(images, WindowsSide);
    QList<QByteArray> cursors;
    QList<quint32> rates;
    for (const XcursorImage& frame : xcursorFramesAt(images, size)) {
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
        // Milliseconds to sixtieths of a second, rounded; a frame shows for a jiffy at least.
        rates << std::max<quint32>(1, quint32(std::lround(frame.delayMs * 60.0 / 1000.0)));
    }
    if (cursors.size() == 1) return WindowsCursor{false, cursors.first()};
    if (cursors.size() > MaxAniFrames)
        return AppError{ErrorNumber::Overflow,
                        QStringLiteral("Overflow (at most %1 frames)").arg(MaxAniFrames)};
    return WindowsCursor{true, writeAniWithRates(cursors, rates)};
}

} // namespace tessary
