#include "workflows/AniSteps.h"

#include <cmath>

namespace tessary {

int aniRateToMs(quint32 rate) {
    return int((qint64(rate) * 1000 + 30) / 60);
}

quint32 aniRateForMs(double ms) {
    const double jiffies = std::round(ms * 60 / 1000);
    if (!(jiffies >= 1)) return 1;
    return jiffies >= 4294967295.0 ? 0xFFFFFFFFu : quint32(jiffies);
}

QPoint aniFrameHotspot(const IconFile& frame) {
    const IconImage& image = frame.preferred();
    return frame.type == 2 ? image.hotspot
                           : QPoint(image.image.width() / 2, image.image.height() / 2);
}

QList<AniStepFrame> aniStepFrames(const AniFile& animation) {
    QList<AniStepFrame> steps;
    for (int step = 0; step < int(animation.stepCount); ++step) {
        // A step of rate 0 is never shown: the frame before it stays until a step that has
        // a rate, rather than the pointer switching as fast as a timer can fire.
        const quint32 rate = animation.rateAtStep(step);
        if (rate > 0) steps.append({animation.frameAtStep(step), aniRateToMs(rate)});
    }
    // Without any rate the first step is shown still.
    if (steps.isEmpty() && animation.stepCount > 0) steps.append({animation.frameAtStep(0), 0});
    return steps;
}

QList<AniStep> aniSteps(const AniFile& animation) {
    QList<AniStep> steps;
    for (const AniStepFrame& step : aniStepFrames(animation)) {
        const IconFile& frame = animation.frames.at(step.frame);
        steps.append(AniStep{frame.preferred().image, aniFrameHotspot(frame), step.durationMs});
    }
    return steps;
}

} // namespace tessary
