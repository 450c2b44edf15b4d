#pragma once
// A page stored at 1, 4 or 8 bits keeps its file's colour table, and every colour drawn on it
// becomes the table's nearest entry (the least sum of squared red, green and blue
// differences, the first of equals: the choice Save makes), so the page shows what the file
// will store. The transparent colour stays transparent; an entry that is the transparent
// colour itself is drawn one step off it, as a chosen colour is.
#include "platform/Color.h"

#include <QImage>
#include <vector>

namespace tessary {

// A page's colour table; empty for a page of 24 or 32 bits or stored as PNG.
using ColourTable = std::vector<Argb>;

// The colour a page with this table shows for colour: colour itself when the table is empty
// or colour is the transparent colour.
ColorRef nearestTableColour(const ColourTable& table, ColorRef colour);

// Every pixel of a Format_RGB32 image that is not the transparent colour becomes the table's
// nearest colour; nothing changes when the table is empty.
void snapToTable(QImage& image, const ColourTable& table);

} // namespace tessary
