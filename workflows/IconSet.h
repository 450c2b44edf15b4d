#pragma once
// A whole set of icon sizes from one picture, for today's desktops: a Windows icon
// (256 down to 16), a favicon, Linux application icons in the hicolor theme. Each size is
// made from the source picture itself, keeping its proportions, centred on transparency.
#include "formats/AlphaIconFormat.h"
#include "platform/ErrorInfo.h"

#include "platform/Pixels.h"
#include <QList>
#include <QPoint>
#include <QString>
#include <functional>
#include <optional>

namespace tessary {

// The most sizes one set is made at, and the largest icon or cursor file it makes.
constexpr int MaxIconSetSizes = 16;
constexpr qint64 MaxIconSetFileBytes = 32LL << 20;

// "windows" (256, 64, 48, 40, 32, 24, 20, 16), "favicon" and "classic" (48, 32, 16), or
// at most MaxIconSetSizes numbers from 1 to 1024 separated by commas, each once; nothing
// when it is neither.
std::optional<QList<int>> iconSetSizes(const QString& text);

// The most bytes an .ico or .cur of the sizes takes: each entry as a 32-bit bitmap with
// its mask, which is more than a PNG of the same pixels ever takes (its row filters and
// stored blocks add far less than the mask's eighth of the pixels).
qint64 iconSetFileBytes(const QList<int>& sides);
// Whether the file of the sizes stays within MaxIconSetFileBytes; an Overflow error with the
// number of sizes and the largest otherwise. Asked before any size is made.
Status iconSetFits(const QList<int>& sides);

// The sizes of a Linux application's icon in the hicolor theme: 16 to 256, and 512 when
// the source is at least that large.
QList<int> hicolorSizes(QSize source);

// Whether the source counts as pixel art by its size alone (at most 64 x 64).
bool looksLikePixelArt(QSize source);

// The picture at side x side: scaled to fit with its proportions kept and centred on
// transparency. Pixel art is enlarged by a whole multiple with nearest neighbour where the
// side allows one; everything else (and pixel art made smaller, or by a fraction) by area
// averaging in linear light.
Pixels iconAtSize(const Pixels& picture, int side, bool pixelArt);

// The set's images at each of the sides, with the hotspot (in the picture's pixels) moved
// to each. progress is asked before each size with how many are done; false stops the
// work and gives nothing.
std::optional<QList<AlphaIconEntry>>
iconSetEntries(const Pixels& picture, const QList<int>& sides, bool pixelArt, QPoint hotspot = {},
               const std::function<bool(int done, int total)>& progress = {});

// Writes each image as folder/hicolor/SIZExSIZE/apps/name.png, each file whole or not at
// all.
Status writeHicolorIcons(const QString& folder, const QString& name,
                         const QList<AlphaIconEntry>& images);

// Where a hotspot of the picture lands at side (the pixel holding the top-left corner of
// the original hotspot pixel, after the same fit and centring).
QPoint hotspotAtSize(QPoint hotspot, QSize picture, int side);

} // namespace tessary
