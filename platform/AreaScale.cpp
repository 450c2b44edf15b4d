#include "platform/AreaScale.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

namespace tessary {

namespace {

// sRGB's curve, both ways.
double toLinear(double c) {
    return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}
int toSrgb(double linear) {
    const double c =
        linear <= 0.0031308 ? linear * 12.92 : 1.055 * std::pow(linear, 1 / 2.4) - 0.055;
    return std::clamp(int(std::lround(c * 255.0)), 0, 255);
}

const std::array<double, 256>& linearTable() {
    static const std::array<double, 256> table = [] {
        std::array<double, 256> t{};
        for (int i = 0; i < 256; ++i)
            t[i] = toLinear(i / 255.0);
        return t;
    }();
    return table;
}

// For each result pixel along one axis: the source pixels it covers and how much of each.
struct Span {
    int first = 0;
    std::vector<double> weights;
};

std::vector<Span> spans(int from, int to) {
    std::vector<Span> out(to);
    const double scale = double(from) / to;
    for (int i = 0; i < to; ++i) {
        const double begin = i * scale, end = (i + 1) * scale;
        Span& s = out[i];
        s.first = int(std::floor(begin));
        const int last = std::min(from - 1, int(std::ceil(end)) - 1);
        for (int p = s.first; p <= last; ++p)
            s.weights.push_back(std::min(end, p + 1.0) - std::max(begin, double(p)));
    }
    return out;
}

// Four channels a pixel: linear red, green and blue premultiplied by alpha, and alpha.
using Channels = std::array<double, 4>;

// One source row brought to the result's width: each result pixel the weighted sum of the
// source pixels its span covers.
void acrossRow(const Pixels& source, int y, const std::vector<Span>& across, Channels* row) {
    const auto& linear = linearTable();
    const Argb opaque = source.hasAlphaChannel() ? 0 : 0xFF000000u;
    const Argb* line = source.constScanLine(y);
    for (std::size_t x = 0; x < across.size(); ++x) {
        Channels sum{};
        const Span& s = across[x];
        for (std::size_t k = 0; k < s.weights.size(); ++k) {
            const Argb p = line[s.first + int(k)] | opaque;
            const double a = argbAlpha(p) / 255.0 * s.weights[k];
            sum[0] += linear[argbRed(p)] * a;
            sum[1] += linear[argbGreen(p)] * a;
            sum[2] += linear[argbBlue(p)] * a;
            sum[3] += a;
        }
        row[x] = sum;
    }
}

} // namespace

Pixels nearestScaled(const Pixels& picture, int width, int height) {
    width = std::max(1, width);
    height = std::max(1, height);
    const Argb opaque = picture.hasAlphaChannel() ? 0 : 0xFF000000u;
    Pixels out(width, height, Pixels::Alpha::Straight);
    // The source pixel under the centre of result pixel d is floor((d + 1/2) * from / to).
    auto source = [](int d, int from, int to) {
        return int((2 * std::int64_t(d) + 1) * from / (2 * to));
    };
    for (int y = 0; y < height; ++y) {
        const Argb* in = picture.constScanLine(source(y, picture.height(), height));
        auto* line = out.scanLine(y);
        for (int x = 0; x < width; ++x)
            line[x] = in[source(x, picture.width(), width)] | opaque;
    }
    return out;
}

Pixels areaScaled(const Pixels& picture, int width, int height) {
    width = std::max(1, width);
    height = std::max(1, height);
    const int sw = picture.width(), sh = picture.height();

    // Across first, then down. Only the source rows the current result row covers are
    // kept, brought to the result's width, in a ring of as many rows as the longest span
    // down: memory in proportion to the result, one pass over the source.
    const std::vector<Span> across = spans(sw, width), down = spans(sh, height);
    std::size_t ringRows = 1;
    for (const Span& s : down)
        ringRows = std::max(ringRows, s.weights.size());
    std::vector<Channels> ring(ringRows * std::size_t(width));
    std::vector<int> ringHolds(ringRows, -1); // the source row in each place of the ring
    auto sourceRow = [&](int y) {
        const std::size_t place = std::size_t(y) % ringRows;
        Channels* row = ring.data() + place * std::size_t(width);
        if (ringHolds[place] != y) {
            acrossRow(picture, y, across, row);
            ringHolds[place] = y;
        }
        return static_cast<const Channels*>(row);
    };

    Pixels out(width, height, Pixels::Alpha::Straight);
    const double area = (double(sw) / width) * (double(sh) / height);
    std::vector<const Channels*> rows;
    for (int y = 0; y < height; ++y) {
        auto* line = out.scanLine(y);
        const Span& s = down[y];
        rows.clear();
        for (std::size_t k = 0; k < s.weights.size(); ++k)
            rows.push_back(sourceRow(s.first + int(k)));
        for (int x = 0; x < width; ++x) {
            Channels sum{};
            for (std::size_t k = 0; k < s.weights.size(); ++k) {
                const Channels& r = rows[k][x];
                for (int c = 0; c < 4; ++c)
                    sum[c] += r[c] * s.weights[k];
            }
            const double alpha = sum[3] / area;
            if (sum[3] <= 0) {
                line[x] = 0;
                continue;
            }
            line[x] =
                makeArgb(toSrgb(sum[0] / sum[3]), toSrgb(sum[1] / sum[3]), toSrgb(sum[2] / sum[3]),
                         std::clamp(int(std::lround(alpha * 255.0)), 0, 255));
        }
    }
    return out;
}

} // namespace tessary
