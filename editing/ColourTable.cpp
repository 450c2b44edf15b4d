/*
 * Maps colours to a page's table by exhaustive search; the whole-image pass goes through the
 * single-colour function, so a drawn colour and a snapped pixel get the same entry.
 */
#include "editing/ColourTable.h"

#include <unordered_map>

namespace tessary {

namespace {

// The table must not be empty, since front() is read first; both callers return early on an empty
// one.
Argb nearestEntry(const ColourTable& table, Argb colour) {
    Argb best = table.front();
    int bestDistance = -1;
    for (const Argb entry : table) {
        const int r = argbRed(colour) - argbRed(entry);
        const int g = argbGreen(colour) - argbGreen(entry);
        const int b = argbBlue(colour) - argbBlue(entry);
        const int distance = r * r + g * g + b * b;
        // Strict comparison keeps the earlier of equals: for red 100, entries with red 90 and 110
        // both score 100, and the first stays.
        if (bestDistance < 0 || distance < bestDistance) {
            best = entry;
            bestDistance = distance;
        }
    }
    return best;
}

} // namespace

ColorRef nearestTableColour(const ColourTable& table, ColorRef colour) {
    if (table.empty() || colour == TransparentKey) return colour;
    const ColorRef nearest = fromQRgb(nearestEntry(table, toQRgb(colour)));
    // Returning the key here would turn a drawn cell transparent.
    return nearest == TransparentKey ? NearTransparentKey : nearest;
}

void snapToTable(QImage& image, const ColourTable& table) {
    if (table.empty()) return;
    // A page holds few colours: each is looked up once.
    std::unordered_map<Argb, Argb> shown;
    const Argb key = toQRgb(TransparentKey);
    for (int y = 0; y < image.height(); ++y) {
        auto* line = reinterpret_cast<Argb*>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            // Alpha is forced to 255 so that equal colours compare equal to the key and share one
            // map entry.
            const Argb pixel = line[x] | 0xFF000000u;
            if (pixel == key) continue;
            auto found = shown.find(pixel);
            if (found == shown.end())
                found =
                    shown.emplace(pixel, toQRgb(nearestTableColour(table, fromQRgb(pixel)))).first;
            line[x] = found->second;
        }
    }
}

} // namespace tessary
