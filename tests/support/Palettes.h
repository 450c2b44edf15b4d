#pragma once
// The fixed palettes that pictures are read out with at 1, 4 and 8 bits, written out entry
// by entry, and a plain search for the nearest entry: the expected colour tables and pixel
// colours of every file saved at those depths. A change to a palette must fail a test.
#include <QRgb>
#include <QVector>

namespace tessary::test {

// The palette of a depth (1, 4 or 8) as opaque QRgb values, index order; empty otherwise.
const QVector<QRgb>& expectedPalette(int depth);
// The index of the entry nearest to the colour (smallest RGB distance, the first of
// equals), found by trying every entry.
int nearestEntry(const QVector<QRgb>& palette, QRgb colour);
// The colour a pixel of the given colour is stored as at depth 1, 4 or 8.
QRgb nearestColour(int depth, QRgb colour);

} // namespace tessary::test
