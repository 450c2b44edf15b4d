/*
 * Picks a small palette for a picture and maps the picture's pixels onto a palette.
 * medianCutPalette counts the distinct opaque colours into one list and keeps splitting runs of
 * that list, so a box is just a pair of positions in it. diffusedIndices takes a finished palette
 * and walks the picture row by row, carrying the rounding error forward, and diffusedToPalette
 * turns its indices back into pixels. The functions keep no state between calls. They share one
 * test for transparency, alpha below MaskAlphaBelow in a picture that has an alpha channel, and
 * must go on agreeing on it.
 */
#include "platform/ColourReduction.h"

#include "platform/PixelOps.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>

namespace tessary {

namespace {

struct ColourCount {
    Argb colour;
    std::uint32_t count;
};

// Channel 0 is red, 1 is green and anything else blue, the numbering that Box::widest uses.
int channelOf(Argb c, int channel) {
    return channel == 0 ? argbRed(c) : channel == 1 ? argbGreen(c) : argbBlue(c);
}

// A box of the colour space: a run of the colour list.
struct Box {
    // Half-open: end is one past the last colour of the run.
    std::size_t begin, end;
    std::uint64_t pixels = 0;
    // The channel with the largest spread and that spread, high minus low; a range of 0 means the
    // box holds a single colour.
    int widest = 0, range = 0;
};

Box measured(const std::vector<ColourCount>& colours, std::size_t begin, std::size_t end) {
    Box box{begin, end};
    int low[3] = {255, 255, 255}, high[3] = {0, 0, 0};
    for (std::size_t i = begin; i < end; ++i) {
        box.pixels += colours[i].count;
        for (int c = 0; c < 3; ++c) {
            low[c] = std::min(low[c], channelOf(colours[i].colour, c));
            high[c] = std::max(high[c], channelOf(colours[i].colour, c));
        }
    }
    // The comparison is strict, so on a tie the earlier channel wins, red before green before
    // blue.
    for (int c = 0; c < 3; ++c)
        if (high[c] - low[c] > box.range) box.range = high[c] - low[c], box.widest = c;
    return box;
}

} // namespace

std::vector<Argb> medianCutPalette(const Pixels& picture, int colours) {
    std::vector<Argb> opaque;
    opaque.reserve(std::size_t(picture.width()) * std::size_t(picture.height()));
    for (int y = 0; y < picture.height(); ++y) {
        const Argb* line = picture.constScanLine(y);
        // The alpha byte is cleared so that pixels differing only in alpha count as one colour.
        for (int x = 0; x < picture.width(); ++x)
            if (!picture.hasAlphaChannel() || argbAlpha(line[x]) >= MaskAlphaBelow)
                opaque.push_back(line[x] & 0x00FFFFFFu);
    }
    // Sorting puts equal colours side by side, so one pass that looks only at the last entry can
    // count them.
    std::sort(opaque.begin(), opaque.end());
    std::vector<ColourCount> counted;
    for (Argb c : opaque)
        if (!counted.empty() && counted.back().colour == c)
            ++counted.back().count;
        else
            counted.push_back({c, 1});
    // Black is kept whatever the picture holds.
    std::vector<Argb> palette{makeArgb(0, 0, 0)};
    // Black already has its palette entry, so it must not take up a box as well; the boxes get one
    // place fewer than the colours asked for.
    std::erase_if(counted, [](const ColourCount& c) { return c.colour == 0; });
    const int wanted = colours - 1;
    std::vector<Box> boxes;
    if (!counted.empty()) boxes.push_back(measured(counted, 0, counted.size()));
    while (int(boxes.size()) < wanted) {
        // The box to split: the most pixels times its widest range, so a large area of a
        // gentle gradient is split before a few stray pixels.
        auto most = std::max_element(boxes.begin(), boxes.end(), [](const Box& a, const Box& b) {
            return a.pixels * std::uint64_t(a.range) < b.pixels * std::uint64_t(b.range);
        });
        if (most->range == 0) break;
        // A copy, because the entry behind most is overwritten with the first half before box.end
        // is needed for the second.
        const Box box = *most;
        const int c = box.widest;
        // Only this box's run is reordered, so the positions held by the other boxes stay valid.
        std::sort(counted.begin() + std::ptrdiff_t(box.begin),
                  counted.begin() + std::ptrdiff_t(box.end),
                  [c](const ColourCount& a, const ColourCount& b) {
                      return channelOf(a.colour, c) < channelOf(b.colour, c);
                  });
        // The median pixel, but never a split that leaves a box empty.
        std::uint64_t seen = 0;
        // Counts 6, 1, 1 cut after the first colour, as 6 * 2 reaches 8. Counts 1, 1, 6 never
        // reach half before the loop stops, so the cut falls before the last colour, which gets a
        // box to itself.
        std::size_t cut = box.begin + 1;
        for (std::size_t i = box.begin; i < box.end - 1; ++i) {
            seen += counted[i].count;
            cut = i + 1;
            if (seen * 2 >= box.pixels) break;
        }
        *most = measured(counted, box.begin, cut);
        boxes.push_back(measured(counted, cut, box.end));
    }
    for (const Box& box : boxes) {
        double sum[3] = {0, 0, 0};
        for (std::size_t i = box.begin; i < box.end; ++i)
            for (int c = 0; c < 3; ++c)
                sum[c] += double(channelOf(counted[i].colour, c)) * counted[i].count;
        // Weighted by pixel count: a channel value of 10 on three pixels and 20 on one gives 50 /
        // 4 = 12.5, rounded to 13. A box of one colour gives back exactly that colour.
        auto mean = [&](int c) { return int(std::lround(sum[c] / double(box.pixels))); };
        palette.push_back(makeArgb(mean(0), mean(1), mean(2)));
    }
    return palette;
}

// Indices are stored in a byte, so the palette may have at most 256 entries. Every place starts as
// transparentIndex, and the loop writes only the opaque ones.
std::vector<std::uint8_t> diffusedIndices(const Pixels& picture, const std::vector<Argb>& palette,
                                          int transparentIndex) {
    const int width = picture.width(), height = picture.height();
    std::vector<std::uint8_t> indices(std::size_t(width) * std::size_t(height),
                                      std::uint8_t(transparentIndex));
    if (palette.empty()) return indices;
    // The error still owed to the pixels of this row and the next, per channel.
    using Error = std::array<float, 3>;
    std::vector<Error> here(static_cast<std::size_t>(width)), below(here.size());
    const bool alpha = picture.hasAlphaChannel();
    for (int y = 0; y < height; ++y) {
        const Argb* line = picture.constScanLine(y);
        const bool rightward = y % 2 == 0;
        // After the swap this buffer still holds the shares already spent on an earlier row, so it
        // is emptied before collecting new ones.
        std::fill(below.begin(), below.end(), Error{});
        for (int i = 0; i < width; ++i) {
            const int x = rightward ? i : width - 1 - i;
            if (alpha && argbAlpha(line[x]) < MaskAlphaBelow) continue;
            const Error& owed = here[std::size_t(x)];
            // Kept unclamped: only the colour looked up is limited to 0..255. Red 250 with 10 owed
            // looks up 255, and if the palette gives 255, the missing 5 is still passed on.
            const float wanted[3] = {argbRed(line[x]) + owed[0], argbGreen(line[x]) + owed[1],
                                     argbBlue(line[x]) + owed[2]};
            auto channel = [](float v) { return std::clamp(int(std::lround(v)), 0, 255); };
            const int index = nearestPaletteIndex(
                palette, makeArgb(channel(wanted[0]), channel(wanted[1]), channel(wanted[2])));
            indices[std::size_t(y) * std::size_t(width) + std::size_t(x)] = std::uint8_t(index);
            const Argb got = palette[index];
            const float missed[3] = {wanted[0] - float(argbRed(got)),
                                     wanted[1] - float(argbGreen(got)),
                                     wanted[2] - float(argbBlue(got))};
            // 7/16 ahead, 3/16 below behind, 5/16 below, 1/16 below ahead; a share that
            // would land on a transparent pixel is dropped there.
            const int ahead = rightward ? 1 : -1;
            // Shares that would fall outside the picture are dropped too. nextY is the row the
            // target pixel lies in, needed for both the bottom edge and the alpha test.
            auto pass = [&](std::vector<Error>& row, int at, int nextY, float share) {
                if (at < 0 || at >= width || nextY >= height) return;
                if (alpha && argbAlpha(picture.constScanLine(nextY)[at]) < MaskAlphaBelow) return;
                for (int c = 0; c < 3; ++c)
                    row[std::size_t(at)][c] += missed[c] * share;
            };
            pass(here, x + ahead, y, 7.f / 16);
            pass(below, x - ahead, y + 1, 3.f / 16);
            pass(below, x, y + 1, 5.f / 16);
            pass(below, x + ahead, y + 1, 1.f / 16);
        }
        // What was collected for the row below becomes the error owed to the next row.
        std::swap(here, below);
    }
    return indices;
}

Pixels diffusedToPalette(const Pixels& picture, const std::vector<Argb>& palette) {
    // The 0 for transparent pixels is only a filler. Index 0 is also a real palette entry, so the
    // loop tests alpha again instead of relying on the index.
    const std::vector<std::uint8_t> indices = diffusedIndices(picture, palette, 0);
    Pixels out(picture.width(), picture.height(), Pixels::Alpha::Straight);
    const bool alpha = picture.hasAlphaChannel();
    for (int y = 0; y < picture.height(); ++y) {
        const Argb* in = picture.constScanLine(y);
        Argb* line = out.scanLine(y);
        for (int x = 0; x < picture.width(); ++x)
            line[x] = alpha && argbAlpha(in[x]) < MaskAlphaBelow
                          ? 0u
                          : palette[indices[std::size_t(y) * std::size_t(picture.width()) +
                                            std::size_t(x)]] |
                                0xFF000000u;
    }
    return out;
}

} // namespace tessary
