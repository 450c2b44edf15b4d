#include "workflows/AniSteps.h"

namespace tessary {

int aniRateToMs(quint32 rate) {
    return int((qint64(rate) * 1000 + 30) / 60);
}

QList<AniStep> aniSteps(const AniFile& animation) {
    auto stepAt = [&animation](int step, int durationMs) {
        const IconFile& frame = animation.frames.at(animation.frameAtStep(step));
        const IconImage& image = frame.preferred();
        const QPoint hotspot = frame.type == 2
                                   ? image.hotspot
                                   : QPoint(image.image.width() / 2, image.image.height() / 2);
        return AniStep{image.image, hotspot, durationMs};
    };
    QList<AniStep> steps;
    steps.reserve(animation.stepCount);
    for (int step = 0; step < int(animation.stepCount); ++step) {
        // A step of rate 0 is never shown: the frame before it stays until a step that has
        // a rate, rather than the pointer switching as fast as a timer can fire.
        const quint32 rate = animation.rateAtStep(step);
        if (rate > 0) steps.append(stepAt(step, aniRateToMs(rate)));
    }
    // Without any rate the first step is shown still.
    if (steps.isEmpty() && animation.stepCount > 0) steps.append(stepAt(0, 0));
    return steps;
}

} // namespace tessary
