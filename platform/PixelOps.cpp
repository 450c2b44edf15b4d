#include "platform/PixelOps.h"

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <vector>

namespace tessary {

void stretchCopyRows(Argb* dst, Size dstSize, std::int64_t dstStride, Rect dstRect, const Argb* src,
                     Size srcSize, std::int64_t srcStride, Rect srcRect, RasterOp op) {
    const int dw = dstRect.width(), dh = dstRect.height();
    const int sw = srcRect.width(), sh = srcRect.height();
    if (dw == 0 || dh == 0 || sw == 0 || sh == 0 || srcSize.isEmpty()) return;
    // A negative extent on one side only mirrors: the copy runs backwards.
    const bool mirrorX = (dw < 0) != (sw < 0), mirrorY = (dh < 0) != (sh < 0);
    const int adw = std::abs(dw), adh = std::abs(dh), asw = std::abs(sw), ash = std::abs(sh);
    const int dLeft = dw < 0 ? dstRect.x() + dw + 1 : dstRect.x();
    const int dTop = dh < 0 ? dstRect.y() + dh + 1 : dstRect.y();
    const int sLeft = sw < 0 ? srcRect.x() + sw + 1 : srcRect.x();
    const int sTop = sh < 0 ? srcRect.y() + sh + 1 : srcRect.y();
    // Only the part that lands inside dst is visited, however large the rectangle.
    const int jFrom = int(std::clamp<std::int64_t>(-std::int64_t(dTop), 0, adh));
    const int jTo = int(std::clamp<std::int64_t>(std::int64_t(dstSize.height()) - dTop, 0, adh));
    const int iFrom = int(std::clamp<std::int64_t>(-std::int64_t(dLeft), 0, adw));
    const int iTo = int(std::clamp<std::int64_t>(std::int64_t(dstSize.width()) - dLeft, 0, adw));
    const int sourceWidth = srcSize.width();
    // The source column of each destination column, worked out once rather than per row.
    std::vector<int> sourceColumn(std::max(0, iTo - iFrom));
    for (int i = iFrom; i < iTo; ++i) {
        int si = int((std::int64_t(i) * asw) / adw);
        if (mirrorX) si = asw - 1 - si;
        sourceColumn[i - iFrom] = sLeft + si;
    }
    for (int j = jFrom; j < jTo; ++j) {
        const int dy = dTop + j;
        int sj = int((std::int64_t(j) * ash) / adh);
        if (mirrorY) sj = ash - 1 - sj;
        const int sy = sTop + sj;
        Argb* drow = dst + dy * dstStride;
        const bool srcRowValid = sy >= 0 && sy < srcSize.height();
        const Argb* srow = srcRowValid ? src + sy * srcStride : nullptr;
        for (int i = iFrom; i < iTo; ++i) {
            const int dx = dLeft + i;
            const int sx = sourceColumn[i - iFrom];
            const Argb s = (srow && sx >= 0 && sx < sourceWidth) ? srow[sx] : 0xFF000000u;
            switch (op) {
            case RasterOp::Copy:
                drow[dx] = s | 0xFF000000u;
                break;
            case RasterOp::And:
                drow[dx] = (drow[dx] & s) | 0xFF000000u;
                break;
            case RasterOp::Or:
                drow[dx] = (drow[dx] | s) | 0xFF000000u;
                break;
            }
        }
    }
}

void stretchCopy(Pixels& dst, Rect dstRect, const Pixels& src, Rect srcRect, RasterOp op) {
    if (dst.hasAlphaChannel()) dst = dst.opaque();
    if (dst.isNull()) return;
    stretchCopyRows(dst.scanLine(0), dst.size(), dst.width(), dstRect, src.constScanLine(0),
                    src.size(), src.width(), srcRect, op);
}

Pixels filledPixels(Size size, ColorRef colour) {
    Pixels image(size);
    image.fill(toQRgb(colour));
    return image;
}

Pixels keyedPixels(Pixels picture, ColorRef key) {
    if (!picture.hasAlphaChannel()) return picture;
    const Argb keyed = toQRgb(key) | 0xFF000000u;
    for (int y = 0; y < picture.height(); ++y) {
        Argb* line = picture.scanLine(y);
        for (int x = 0; x < picture.width(); ++x)
            line[x] = argbAlpha(line[x]) < 128 ? keyed : (line[x] | 0xFF000000u);
    }
    return picture.opaque();
}

Pixels documentPixelsFrom(const Pixels& picture) {
    Pixels image = filledPixels(Size(32, 32), TransparentKey);
    if (!picture.isNull()) copyPixels(image, Point(0, 0), keyedPixels(picture, TransparentKey));
    return image;
}

Pixels pagePixelsFrom(const Pixels& picture) {
    Pixels image = filledPixels(picture.size(), TransparentKey);
    if (!picture.isNull()) copyPixels(image, Point(0, 0), keyedPixels(picture, TransparentKey));
    return image;
}

namespace {

std::vector<Argb> makePalette(int depth) {
    // The 16 colours of the standard VGA palette, black first and white last.
    const std::vector<Argb> vga = {
        makeArgb(0, 0, 0),      makeArgb(128, 0, 0),     makeArgb(0, 128, 0),
        makeArgb(128, 128, 0),  makeArgb(0, 0, 128),     makeArgb(128, 0, 128),
        makeArgb(0, 128, 128),  makeArgb(192, 192, 192), makeArgb(128, 128, 128),
        makeArgb(255, 0, 0),    makeArgb(0, 255, 0),     makeArgb(255, 255, 0),
        makeArgb(0, 0, 255),    makeArgb(255, 0, 255),   makeArgb(0, 255, 255),
        makeArgb(255, 255, 255)};
    switch (depth) {
    case 1:
        return {makeArgb(0, 0, 0), makeArgb(255, 255, 255)};
    case 4:
        return vga;
    case 8: {
        // The 16 VGA colours but white (0-14), a 6 x 6 x 6 colour cube in steps of 51
        // (15-230), 24 greys from 10 to 240 (231-254), then white (255).
        std::vector<Argb> p(vga.begin(), vga.end() - 1);
        for (int r = 0; r < 6; ++r)
            for (int g = 0; g < 6; ++g)
                for (int b = 0; b < 6; ++b)
                    p.push_back(makeArgb(51 * r, 51 * g, 51 * b));
        for (int i = 1; p.size() < 255; ++i)
            p.push_back(makeArgb(10 * i, 10 * i, 10 * i));
        p.push_back(makeArgb(255, 255, 255));
        return p;
    }
    default:
        return {};
    }
}

} // namespace

const std::vector<Argb>& fixedPalette(int depth) {
    static const std::vector<Argb> p1 = makePalette(1), p4 = makePalette(4), p8 = makePalette(8),
                                   none;
    switch (depth) {
    case 1:
        return p1;
    case 4:
        return p4;
    case 8:
        return p8;
    default:
        return none;
    }
}

int nearestPaletteIndex(const std::vector<Argb>& palette, Argb colour) {
    int best = 0, bestDistance = INT_MAX;
    for (int i = 0; i < int(palette.size()); ++i) {
        const int dr = argbRed(palette[i]) - argbRed(colour),
                  dg = argbGreen(palette[i]) - argbGreen(colour),
                  db = argbBlue(palette[i]) - argbBlue(colour);
        const int d = dr * dr + dg * dg + db * db;
        if (d < bestDistance) {
            best = i;
            bestDistance = d;
            if (d == 0) break;
        }
    }
    return best;
}

namespace {

// nearestPaletteIndex over the 8-bit palette without trying all 256 entries. Within the
// cube the nearest entry is the nearest step on each channel (never a tie, as the steps'
// midpoints are not whole numbers), at most 25 away on each, so at most 3 * 25^2 away in
// all. Another entry can only be as near when it is that close: a table made once gives,
// for each 16 x 16 x 16 block of colours, the VGA colours, greys and white close enough to
// some colour of the block (rarely more than two). Those and the cube entry are compared
// in index order, so the first of equals still wins.
constexpr int CubeReach = 3 * 25 * 25;
constexpr int BlockShift = 4, BlocksPerChannel = 256 >> BlockShift;

struct NearCandidates {
    // For each block, the entries to compare besides the cube's: below 15 (VGA) first,
    // then from 231 (greys, white). Offsets into indices; the last block's end at the end.
    std::vector<std::uint8_t> indices;
    std::vector<std::uint16_t> start;
};

const NearCandidates& nearCandidates(const std::vector<Argb>& palette) {
    static const NearCandidates table = [&palette] {
        NearCandidates t;
        t.start.reserve(BlocksPerChannel * BlocksPerChannel * BlocksPerChannel + 1);
        // The square distance from a channel value to the nearest value of a block.
        auto gap = [](int value, int block) {
            const int low = block << BlockShift, high = low + (1 << BlockShift) - 1;
            const int d = value < low ? low - value : value > high ? value - high : 0;
            return d * d;
        };
        for (int rb = 0; rb < BlocksPerChannel; ++rb)
            for (int gb = 0; gb < BlocksPerChannel; ++gb)
                for (int bb = 0; bb < BlocksPerChannel; ++bb) {
                    t.start.push_back(std::uint16_t(t.indices.size()));
                    for (int i = 0; i < 256; ++i) {
                        if (i == 15) i = 231; // the cube entries are found directly
                        const Argb e = palette[i];
                        if (gap(argbRed(e), rb) + gap(argbGreen(e), gb) + gap(argbBlue(e), bb) <=
                            CubeReach)
                            t.indices.push_back(std::uint8_t(i));
                    }
                }
        t.start.push_back(std::uint16_t(t.indices.size()));
        return t;
    }();
    return table;
}

int nearestIn8BitPalette(const std::vector<Argb>& palette, Argb colour) {
    const int r = argbRed(colour), g = argbGreen(colour), b = argbBlue(colour);
    auto distance = [&](int i) {
        const int dr = argbRed(palette[i]) - r, dg = argbGreen(palette[i]) - g,
                  db = argbBlue(palette[i]) - b;
        return dr * dr + dg * dg + db * db;
    };
    const int cube = 15 + 36 * ((r + 25) / 51) + 6 * ((g + 25) / 51) + (b + 25) / 51;
    const NearCandidates& near = nearCandidates(palette);
    const int block =
        ((r >> BlockShift) * BlocksPerChannel + (g >> BlockShift)) * BlocksPerChannel +
        (b >> BlockShift);
    int best = -1, bestDistance = INT_MAX;
    auto consider = [&](int i) {
        if (const int d = distance(i); d < bestDistance) {
            best = i;
            bestDistance = d;
        }
    };
    bool cubeDone = false;
    for (int k = near.start[block]; k < near.start[block + 1]; ++k) {
        const int i = near.indices[k];
        if (i > cube && !cubeDone) {
            consider(cube);
            cubeDone = true;
        }
        consider(i);
    }
    if (!cubeDone) consider(cube);
    return best;
}

} // namespace

ReadOut readOut(const Pixels& source, int depth) {
    ReadOut out;
    if (depth != 1 && depth != 4 && depth != 8 && depth != 24) return out;
    const int w = source.width(), h = source.height();
    const int stride = ((w * depth + 31) / 32) * 4;
    out.bits = Bytes(std::size_t(stride) * std::size_t(h), 0);
    if (depth != 24) out.palette = fixedPalette(depth);
    // Colours repeat a lot in icons; remember the last lookup.
    Argb lastColour = 0;
    int lastIndex = -1;
    for (int y = 0; y < h; ++y) {
        const auto* row = source.constScanLine(y);
        auto* dst = out.bits.data() + (h - 1 - y) * stride;
        for (int x = 0; x < w; ++x) {
            const Argb c = row[x] & 0x00FFFFFF;
            if (depth == 24) {
                dst[3 * x] = std::uint8_t(argbBlue(c));
                dst[3 * x + 1] = std::uint8_t(argbGreen(c));
                dst[3 * x + 2] = std::uint8_t(argbRed(c));
                continue;
            }
            if (lastIndex < 0 || c != lastColour) {
                lastColour = c;
                lastIndex = depth == 8 ? nearestIn8BitPalette(out.palette, c)
                                       : nearestPaletteIndex(out.palette, c);
            }
            const int bitPos = x * depth;
            const int shift = 8 - depth - (bitPos % 8);
            dst[bitPos / 8] |= std::uint8_t(lastIndex << shift);
        }
    }
    return out;
}

Bytes encodeBmp(const Pixels& src) {
    // The file and info headers of a 24-bit bottom-up bitmap, then the rows, each padded
    // to a multiple of 4 bytes.
    const std::int64_t stride = (std::int64_t(src.width()) * 3 + 3) / 4 * 4;
    const std::int64_t imageBytes = stride * src.height();
    Bytes out(std::size_t(54 + imageBytes), 0);
    Byte* b = out.data();
    auto put32 = [b](int at, std::uint32_t v) {
        for (int i = 0; i < 4; ++i)
            b[at + i] = std::uint8_t(v >> (8 * i));
    };
    b[0] = 'B';
    b[1] = 'M';
    put32(2, std::uint32_t(out.size()));
    put32(10, 54);
    put32(14, 40);
    put32(18, std::uint32_t(src.width()));
    put32(22, std::uint32_t(src.height()));
    b[26] = 1;  // planes
    b[28] = 24; // bits per pixel
    put32(34, std::uint32_t(imageBytes));
    // 96 dots per inch, whatever the screen.
    put32(38, 3780);
    put32(42, 3780);
    for (int y = 0; y < src.height(); ++y) {
        const Argb* row = src.constScanLine(y);
        Byte* to = b + 54 + (src.height() - 1 - y) * stride;
        for (int x = 0; x < src.width(); ++x) {
            to[3 * x] = std::uint8_t(argbBlue(row[x]));
            to[3 * x + 1] = std::uint8_t(argbGreen(row[x]));
            to[3 * x + 2] = std::uint8_t(argbRed(row[x]));
        }
    }
    return out;
}

} // namespace tessary
