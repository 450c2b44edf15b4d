#pragma once
// Bringing a picture down to few colours for the 4- and 8-bit entries of an icon. The
// palette is the picture's own, by median cut: the opaque pixels' colours are split, box by
// box, across the widest channel at the median of their pixels, until there are as many
// boxes as colours, and each box gives its average. The fixed 16 VGA colours would turn an
// orange-to-navy logo into a red and yellow checkerboard; its own 16 keep its hues. Then
// each opaque pixel takes the nearest palette colour and hands what it missed on to the pixels
// not yet done (Floyd-Steinberg error diffusion, row by row in alternating directions, so
// no drift builds up along one side). Plain nearest colours band a gradient into a few flat
// steps; diffusion keeps its average shade. Transparent pixels neither take nor pass any
// error: a shape's edge against transparency stays clean.
#include "platform/Pixels.h"

#include <cstdint>
#include <vector>

namespace tessary {

// Below this alpha a pixel counts as transparent, as the AND mask of an icon says.
constexpr int MaskAlphaBelow = 128;

// At most `colours` colours for the picture's opaque pixels, black first (transparent
// pixels are written black under the mask); the picture's own colours exactly when it has
// no more than that.
std::vector<Argb> medianCutPalette(const Pixels& picture, int colours);

// One palette index a pixel, rows top to bottom; a transparent pixel gets
// transparentIndex. The same picture gives the same indices every time.
std::vector<std::uint8_t> diffusedIndices(const Pixels& picture, const std::vector<Argb>& palette,
                                          int transparentIndex);

// The picture as those indices show it: palette colours, alpha 255, and alpha 0 where it
// is transparent.
Pixels diffusedToPalette(const Pixels& picture, const std::vector<Argb>& palette);

} // namespace tessary
