#pragma once
// Colours as the program passes them around: one integer, red in the low byte,
// green in the middle byte, blue in the high byte. A pixel read outside a surface is -1.
#include "platform/Pixels.h"

namespace tessary {

using ColorRef = int;

constexpr ColorRef RGB(int r, int g, int b) {
    return r | (g << 8) | (b << 16);
}
constexpr int redOf(ColorRef c) {
    return c & 0xFF;
}
constexpr int greenOf(ColorRef c) {
    return (c >> 8) & 0xFF;
}
constexpr int blueOf(ColorRef c) {
    return (c >> 16) & 0xFF;
}

constexpr ColorRef NoColor = -1;
constexpr ColorRef Black = RGB(0, 0, 0);
constexpr ColorRef White = RGB(255, 255, 255);

// The one colour that means "transparent" everywhere in the program.
constexpr ColorRef TransparentKey = RGB(197, 197, 197);
// What the colour dialog gives instead of the key, so a chosen colour is never transparent.
constexpr ColorRef NearTransparentKey = RGB(196, 196, 196);

// The same colour as a 32-bit pixel (opaque) and back; the windows' QRgb is this pixel.
constexpr Argb toQRgb(ColorRef c) {
    return makeArgb(redOf(c), greenOf(c), blueOf(c));
}
constexpr ColorRef fromQRgb(Argb c) {
    return RGB(argbRed(c), argbGreen(c), argbBlue(c));
}

} // namespace tessary
