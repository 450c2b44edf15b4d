#pragma once
// An animated cursor as the pictures it shows in turn: one per step with a rate, in the
// file's sequence, each with its hotspot and how long it shows. The pointer's player and
// the conversion to Xcursor both start from this.
#include "formats/AniFormat.h"
#include "platform/Pixels.h"
#include <cstdint>
#include <vector>

namespace tessary {

struct AniStep {
    Pixels picture;
    Point hotspot;
    int durationMs = 0; // how long the picture shows before the next one
};

// Sixtieths of a second (the unit of .ani rates) in whole milliseconds, rounded.
int aniRateToMs(std::uint32_t rate);
// Milliseconds as an .ani rate: the nearest number of sixtieths, at least one, so that a
// step always shows.
std::uint32_t aniRateForMs(double ms);

// The steps of the animation. A cursor frame keeps its hotspot; an icon frame is held by
// its centre. Each step shows the image the program works with (the deepest 32 x 32).
// Steps of rate 0 are left out (the step before stays); when no step has a rate, the
// first step is the one shown, still.
std::vector<AniStep> aniSteps(const AniFile& animation);

// The same steps as the frames they show (an index into the animation's frames) and how
// long each shows, without a copy of any picture: what a conversion counts before it makes
// anything.
struct AniStepFrame {
    int frame = 0;
    int durationMs = 0;
};
std::vector<AniStepFrame> aniStepFrames(const AniFile& animation);
// Where a frame's pointer is: a cursor frame's hotspot, an icon frame's centre.
Point aniFrameHotspot(const IconFile& frame);

} // namespace tessary
