#include "workflows/AniSteps.h"

#include <cmath>

namespace tessary {

int aniRateToMs(std::uint32_t rate) {
    return int((std::int64_t(rate) * 1000 + 30) / 60);
}

std::uint32_t aniRateForMs(double ms) {
    const double jiffies = std::round(ms * 60 / 1000);
    if (!(jiffies >= 1)) return 1;
    return jiffies >= 4294967295.0 ? 0xFFFFFFFFu : std::uint32_t(jiffies);
}

Point aniFrameHotspot(const IconFile& frame) {
    const IconImage& image = frame.preferred();
    return frame.type == 2 ? image.hotspot
                           : Point(image.image.width() / 2, image.image.height() / 2);
}

std::vector<AniStepFrame> aniStepFrames(const AniFile& animation) {
    std::vector<AniStepFrame> steps;
    for (int step = 0; step < int(animation.stepCount); ++step) {
        // A step of rate 0 is never shown: the frame before it stays until a step that has
        // a rate, rather than the pointer switching as fast as a timer can fire.
        const std::uint32_t rate = animation.rateAtStep(step);
        if (rate > 0) steps.push_back({animation.frameAtStep(step), aniRateToMs(rate)});
    }
    // Without any rate the first step is shown still.
    if (steps.empty() && animation.stepCount > 0) steps.push_back({animation.frameAtStep(0), 0});
    return steps;
}

std::vector<AniStep> aniSteps(const AniFile& animation) {
    std::vector<AniStep> steps;
    for (const AniStepFrame& step : aniStepFrames(animation)) {
        const IconFile& frame = animation.frames.at(std::size_t(step.frame));
        steps.push_back(AniStep{frame.preferred().image, aniFrameHotspot(frame), step.durationMs});
    }
    return steps;
}

} // namespace tessary
