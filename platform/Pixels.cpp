/*
 * Converts single colours between straight and premultiplied alpha, and builds, copies and
 * compares the pictures made of them. The top bytes of an opaque picture may hold anything, since
 * scanLine hands out raw memory, so the code that changes a picture's kind or compares two puts
 * 255 there first.
 */
#include "platform/Pixels.h"

namespace tessary {

Argb premultiplied(Argb p) {
    const unsigned a = p >> 24;
    if (a == 255) return p;
    // x * a / 255, rounded, without a division (the same values the windows' own
    // conversion gives).
    auto scale = [a](unsigned x) {
        // With x = 128 and a = 128, t is 16384 and the sum 16384 + 64 + 128 = 16576 shifts down to
        // 64, as 64.25 rounds.
        const unsigned t = x * a;
        return (t + (t >> 8) + 0x80) >> 8;
    };
    return (Argb(a) << 24) | (scale(argbRed(p)) << 16) | (scale(argbGreen(p)) << 8) |
           scale(argbBlue(p));
}

Argb unpremultiplied(Argb p) {
    const unsigned a = p >> 24;
    if (a == 255) return p;
    // No colour can be recovered at alpha 0, and the division below would be by zero.
    if (a == 0) return 0;
    // x * 255 / a rounded, exactly: the same on every machine.
    auto scale = [a](unsigned x) { return std::min((x * 255u + a / 2) / a, 255u); };
    return (Argb(a) << 24) | (scale(argbRed(p)) << 16) | (scale(argbGreen(p)) << 8) |
           scale(argbBlue(p));
}

Pixels::Pixels(int width, int height, Alpha alpha)
    : width_(std::max(width, 0)), height_(std::max(height, 0)), alpha_(alpha) {
    // A 5 x 0 picture becomes 0 x 0, so empty pictures of one kind compare equal.
    if (width_ == 0 || height_ == 0) width_ = height_ = 0;
    data_.assign(std::size_t(width_) * std::size_t(height_),
                 alpha == Alpha::None ? 0xFF000000u : 0u);
}

Pixels Pixels::withAlpha() const {
    Pixels out = *this;
    if (!hasAlphaChannel())
        for (Argb& p : out.data_)
            p |= 0xFF000000u;
    out.alpha_ = Alpha::Straight;
    return out;
}

Pixels Pixels::opaque() const {
    Pixels out = *this;
    for (Argb& p : out.data_)
        p |= 0xFF000000u;
    out.alpha_ = Alpha::None;
    return out;
}

Pixels Pixels::copy(Rect r) const {
    Pixels out(r.width(), r.height(), alpha_);
    if (!hasAlphaChannel()) std::fill(out.data_.begin(), out.data_.end(), 0u);
    const Rect inside = r.intersected(rect());
    // With r starting at (-2, -1), this picture's pixel (0, 0) lands at (2, 1) of the new one.
    for (int y = inside.top(); y <= inside.bottom(); ++y)
        std::copy_n(constScanLine(y) + inside.left(), inside.width(),
                    out.scanLine(y - r.top()) + (inside.left() - r.left()));
    return out;
}

bool Pixels::operator==(const Pixels& other) const {
    if (size() != other.size() || alpha_ != other.alpha_) return false;
    if (hasAlphaChannel()) return data_ == other.data_;
    for (std::size_t i = 0; i < data_.size(); ++i)
        if ((data_[i] | 0xFF000000u) != (other.data_[i] | 0xFF000000u)) return false;
    return true;
}

} // namespace tessary
