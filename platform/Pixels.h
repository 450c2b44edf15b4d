#pragma once
// A picture as plain memory: width x height pixels of 32 bits, 0xAARRGGBB, rows top to
// bottom. The codecs, the command line and every picture operation below the windows work
// on it, so none of them needs Qt GUI; a window converts at its edge (PixelsQImage.h).
// An opaque picture (no alpha channel) reads every pixel with alpha 255, whatever its top
// byte holds, as a 32-bit RGB picture does in the windows.
#include "platform/Geometry.h"

#include <algorithm>
#include <cstdint>
#include <vector>

namespace tessary {

using Argb = std::uint32_t;

constexpr int argbAlpha(Argb p) {
    return int(p >> 24);
}
constexpr int argbRed(Argb p) {
    return int((p >> 16) & 0xFF);
}
constexpr int argbGreen(Argb p) {
    return int((p >> 8) & 0xFF);
}
constexpr int argbBlue(Argb p) {
    return int(p & 0xFF);
}
constexpr Argb makeArgb(int r, int g, int b, int a = 255) {
    return (Argb(a & 0xFF) << 24) | (Argb(r & 0xFF) << 16) | (Argb(g & 0xFF) << 8) | Argb(b & 0xFF);
}

// A colour with alpha scaled into it (premultiplied), each channel x * a / 255 rounded,
// and back. What Xcursor files hold.
Argb premultiplied(Argb p);
Argb unpremultiplied(Argb p);

class Pixels {
  public:
    enum class Alpha { None, Straight };

    Pixels() = default;
    // Every pixel 0: black for an opaque picture, transparent for one with alpha.
    Pixels(int width, int height, Alpha alpha = Alpha::None);
    explicit Pixels(Size size, Alpha alpha = Alpha::None)
        : Pixels(size.width(), size.height(), alpha) {}

    int width() const { return width_; }
    int height() const { return height_; }
    Size size() const { return {width_, height_}; }
    Rect rect() const { return {0, 0, width_, height_}; }
    bool isNull() const { return width_ == 0 || height_ == 0; }
    bool hasAlphaChannel() const { return alpha_ == Alpha::Straight; }
    bool valid(int x, int y) const { return x >= 0 && y >= 0 && x < width_ && y < height_; }

    Argb pixel(int x, int y) const {
        const Argb p = data_[std::size_t(y) * std::size_t(width_) + std::size_t(x)];
        return hasAlphaChannel() ? p : (p | 0xFF000000u);
    }
    void setPixel(int x, int y, Argb p) {
        data_[std::size_t(y) * std::size_t(width_) + std::size_t(x)] =
            hasAlphaChannel() ? p : (p | 0xFF000000u);
    }
    Argb* scanLine(int y) { return data_.data() + std::size_t(y) * std::size_t(width_); }
    const Argb* constScanLine(int y) const {
        return data_.data() + std::size_t(y) * std::size_t(width_);
    }
    void fill(Argb p) {
        std::fill(data_.begin(), data_.end(), hasAlphaChannel() ? p : (p | 0xFF000000u));
    }

    // The picture with an alpha channel (opaque pixels get alpha 255), or without one
    // (alpha dropped, colours kept unblended).
    Pixels withAlpha() const;
    Pixels opaque() const;
    // The area r as a new picture of r's size; parts outside this picture are 0.
    Pixels copy(Rect r) const;

    const std::vector<Argb>& data() const { return data_; }
    // Equal when of one size and kind and every pixel reads the same.
    bool operator==(const Pixels& other) const;

  private:
    int width_ = 0, height_ = 0;
    Alpha alpha_ = Alpha::None;
    std::vector<Argb> data_;
};

} // namespace tessary
