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
using Plane = std::vector<std::array<double, 4>>;

} // namespace

Pixels nearestScaled(const Pixels& picture, int width, int height) {
    width = std::max(1, width);
    height = std::max(1, height);
    const Pixels source = picture.withAlpha();
    Pixels out(width, height, Pixels::Alpha::Straight);
    for (int y = 0; y < height; ++y) {
        const Argb* in = source.constScanLine(int(qint64(y) * source.height() / height));
        auto* line = out.scanLine(y);
        for (int x = 0; x < width; ++x)
            line[x] = in[qint64(x) * source.width() / width];
    }
    return out;
}

Pixels areaScaled(const Pixels& picture, int width, int height) {
    width = std::max(1, width);
    height = std::max(1, height);
    const Pixels source = picture.withAlpha();
    const int sw = source.width(), sh = source.height();
    const auto& linear = linearTable();

    // Across first: sh rows of width pixels.
    const std::vector<Span> across = spans(sw, width), down = spans(sh, height);
    Plane rows(std::size_t(sh) * width);
    for (int y = 0; y < sh; ++y) {
        const auto* line = source.constScanLine(y);
        for (int x = 0; x < width; ++x) {
            std::array<double, 4> sum{};
            const Span& s = across[x];
            for (std::size_t k = 0; k < s.weights.size(); ++k) {
                const Argb p = line[s.first + int(k)];
                const double a = argbAlpha(p) / 255.0 * s.weights[k];
                sum[0] += linear[argbRed(p)] * a;
                sum[1] += linear[argbGreen(p)] * a;
                sum[2] += linear[argbBlue(p)] * a;
                sum[3] += a;
            }
            rows[std::size_t(y) * width + x] = sum;
        }
    }
    Pixels out(width, height, Pixels::Alpha::Straight);
    const double area = (double(sw) / width) * (double(sh) / height);
    for (int y = 0; y < height; ++y) {
        auto* line = out.scanLine(y);
        const Span& s = down[y];
        for (int x = 0; x < width; ++x) {
            std::array<double, 4> sum{};
            for (std::size_t k = 0; k < s.weights.size(); ++k) {
                const auto& r = rows[std::size_t(s.first + int(k)) * width + x];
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
