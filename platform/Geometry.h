/*
 * Each shape comes as a small value class held in plain numbers, and a concept beside it
 * recognises foreign types by their accessors. A foreign value enters through a converting
 * constructor that copies its numbers, and leaves through a conversion operator that builds the
 * foreign type from them. Rect is assembled from Point and Size, and its tests and intersections
 * work on the inclusive edges it derives. Nothing is clamped or checked on the way, so negative
 * sizes are stored as given and sums must fit the number type. PointF and RectF repeat the pattern
 * with doubles and edges that are not inclusive.
 */
#pragma once
// Sizes, points and rectangles of whole pixels, with the meanings the windows' own types
// give them: a default size is invalid (-1 x -1), right() is the last column inside
// (x + width - 1). The windows pass their QSize, QPoint and QRect and get them back
// without naming a conversion: any type with the same int accessors converts both ways,
// so the codecs name no toolkit.
#include <algorithm>
#include <concepts>
#include <cstdlib>
#include <type_traits>

namespace tessary {

// Declared ahead because the concepts below name these classes to exclude them, before they are
// defined.
class Size;
class Point;
class Rect;

// The exclusion of Size comes first and stops the check there, so Size's own accessors are not
// examined while it is being defined. The accessors must return int by value: one returning double
// or a reference to int does not match.
template <class S>
concept SizeLike = !std::same_as<std::remove_cvref_t<S>, Size> && requires(const S& s) {
    { s.width() } -> std::same_as<int>;
    { s.height() } -> std::same_as<int>;
    // A rectangle has a width and height too; refusing anything with x() keeps it from turning
    // into a Size and silently losing its position.
    requires !requires {
        s.x();
    };
};
template <class P>
concept PointLike = !std::same_as<std::remove_cvref_t<P>, Point> && requires(const P& p) {
    { p.x() } -> std::same_as<int>;
    { p.y() } -> std::same_as<int>;
    // Refuses rectangles, which would otherwise pass as points by their x() and y().
    requires !requires {
        p.width();
    };
};
template <class R>
concept RectLike = !std::same_as<std::remove_cvref_t<R>, Rect> && requires(const R& r) {
    { r.x() } -> std::same_as<int>;
    { r.y() } -> std::same_as<int>;
    { r.width() } -> std::same_as<int>;
    { r.height() } -> std::same_as<int>;
};

class Size {
  public:
    constexpr Size() = default;
    constexpr Size(int width, int height) : w_(width), h_(height) {}
    template <SizeLike S> constexpr Size(const S& s) : w_(s.width()), h_(s.height()) {}
    // Converting back also needs a constructor taking width, then height; a type with the
    // accessors alone converts in but not out.
    template <SizeLike S>
    requires std::constructible_from<S, int, int>
    constexpr operator S() const { return S(w_, h_); }

    constexpr int width() const { return w_; }
    constexpr int height() const { return h_; }
    constexpr void setWidth(int w) { w_ = w; }
    constexpr void setHeight(int h) { h_ = h; }
    // The three tests differ: 0 x 5 is valid and empty but not null, while the default -1 x -1 is
    // empty but neither valid nor null.
    constexpr bool isValid() const { return w_ >= 0 && h_ >= 0; }
    constexpr bool isEmpty() const { return w_ < 1 || h_ < 1; }
    constexpr bool isNull() const { return w_ == 0 && h_ == 0; }
    // Each dimension is limited by itself, without keeping proportions: 40 x 10 bounded to 20 x 20
    // gives 20 x 10. A default size on either side brings its -1 into the result.
    constexpr Size boundedTo(Size o) const { return {std::min(w_, o.w_), std::min(h_, o.h_)}; }
    constexpr Size expandedTo(Size o) const { return {std::max(w_, o.w_), std::max(h_, o.h_)}; }
    constexpr Size transposed() const { return {h_, w_}; }
    friend constexpr bool operator==(Size a, Size b) { return a.w_ == b.w_ && a.h_ == b.h_; }
    // Takes the foreign type as it is; otherwise a type with its own operator== could leave the
    // compiler unable to choose which side to convert.
    template <SizeLike S> friend constexpr bool operator==(Size a, const S& b) {
        return a == Size(b);
    }

  private:
    int w_ = -1, h_ = -1;
};

class Point {
  public:
    constexpr Point() = default;
    constexpr Point(int x, int y) : x_(x), y_(y) {}
    template <PointLike P> constexpr Point(const P& p) : x_(p.x()), y_(p.y()) {}
    template <PointLike P>
    requires std::constructible_from<P, int, int>
    constexpr operator P() const { return P(x_, y_); }

    constexpr int x() const { return x_; }
    constexpr int y() const { return y_; }
    constexpr void setX(int x) { x_ = x; }
    constexpr void setY(int y) { y_ = y; }
    // Gives the coordinate itself for changing in place, as in p.rx() += 3; the reference must not
    // outlive the point.
    constexpr int& rx() { return x_; }
    constexpr int& ry() { return y_; }
    constexpr bool isNull() const { return x_ == 0 && y_ == 0; }
    constexpr int manhattanLength() const { return std::abs(x_) + std::abs(y_); }
    friend constexpr bool operator==(Point a, Point b) { return a.x_ == b.x_ && a.y_ == b.y_; }
    template <PointLike P> friend constexpr bool operator==(Point a, const P& b) {
        return a == Point(b);
    }
    friend constexpr Point operator+(Point a, Point b) { return {a.x_ + b.x_, a.y_ + b.y_}; }
    friend constexpr Point operator-(Point a, Point b) { return {a.x_ - b.x_, a.y_ - b.y_}; }

  private:
    int x_ = 0, y_ = 0;
};

// Only the top left corner and the size are stored; the other edges are worked out on each call,
// so they cannot fall out of step.
class Rect {
  public:
    constexpr Rect() = default;
    constexpr Rect(int x, int y, int width, int height) : x_(x), y_(y), w_(width), h_(height) {}
    // A default Size makes a -1 x -1 rectangle, which is empty but, unlike a default Rect, not
    // null.
    constexpr Rect(Point topLeft, Size size)
        : x_(topLeft.x()), y_(topLeft.y()), w_(size.width()), h_(size.height()) {}
    template <RectLike R>
    constexpr Rect(const R& r) : x_(r.x()), y_(r.y()), w_(r.width()), h_(r.height()) {}
    template <RectLike R>
    requires std::constructible_from<R, int, int, int, int>
    constexpr operator R() const { return R(x_, y_, w_, h_); }

    constexpr int x() const { return x_; }
    constexpr int y() const { return y_; }
    constexpr int width() const { return w_; }
    constexpr int height() const { return h_; }
    constexpr int left() const { return x_; }
    constexpr int top() const { return y_; }
    // With x 10 and width 5 this is 14. With width 0 it is x - 1, left of left(), so edges of an
    // empty rectangle mean little.
    constexpr int right() const { return x_ + w_ - 1; }
    constexpr int bottom() const { return y_ + h_ - 1; }
    constexpr Size size() const { return {w_, h_}; }
    constexpr Point topLeft() const { return {x_, y_}; }
    constexpr Point bottomRight() const { return {right(), bottom()}; }
    // With an even width the middle falls between two columns and the left one is taken: x 0 and
    // width 4 give 1, width 5 gives 2.
    constexpr Point center() const { return {x_ + (w_ - 1) / 2, y_ + (h_ - 1) / 2}; }
    constexpr bool isEmpty() const { return w_ <= 0 || h_ <= 0; }
    constexpr bool isNull() const { return w_ == 0 && h_ == 0; }
    // The exact opposite of isEmpty(), unlike in Size, where 0 x 0 is valid.
    constexpr bool isValid() const { return w_ > 0 && h_ > 0; }
    constexpr bool contains(int x, int y) const {
        return !isEmpty() && x >= x_ && y >= y_ && x <= right() && y <= bottom();
    }
    constexpr bool contains(Point p) const { return contains(p.x(), p.y()); }
    // The test of r matters: a zero-width r has its right() before its x and could pass the edge
    // comparisons. A rectangle contains its equal.
    constexpr bool contains(const Rect& r) const {
        return !isEmpty() && !r.isEmpty() && r.x_ >= x_ && r.y_ >= y_ && r.right() <= right() &&
               r.bottom() <= bottom();
    }
    // The common part; an empty rectangle when there is none.
    constexpr Rect intersected(const Rect& r) const {
        if (isEmpty() || r.isEmpty()) return {};
        const int l = std::max(x_, r.x_), t = std::max(y_, r.y_);
        const int rr = std::min(right(), r.right()), b = std::min(bottom(), r.bottom());
        // Rectangles that only touch share no pixel: columns 0 to 9 and 10 to 14 give l = 10 and
        // rr = 9.
        if (rr < l || b < t) return {};
        // Both ends are inside, hence the + 1: columns 0 to 9 and 5 to 14 share 5 to 9, a width of
        // 5.
        return {l, t, rr - l + 1, b - t + 1};
    }
    constexpr bool intersects(const Rect& r) const { return !intersected(r).isEmpty(); }
    constexpr Rect translated(int dx, int dy) const { return {x_ + dx, y_ + dy, w_, h_}; }
    constexpr Rect translated(Point d) const { return translated(d.x(), d.y()); }
    // Moves the top left corner by the first pair and the bottom right by the second, so the width
    // changes by dx2 - dx1. Adjusting 10 x 10 at (5, 5) by (-1, -1, 1, 1) gives 12 x 12 at (4, 4);
    // shrinking too far gives a negative size.
    constexpr Rect adjusted(int dx1, int dy1, int dx2, int dy2) const {
        return {x_ + dx1, y_ + dy1, w_ + dx2 - dx1, h_ + dy2 - dy1};
    }
    constexpr void moveTo(int x, int y) {
        x_ = x;
        y_ = y;
    }
    constexpr void moveTo(Point p) { moveTo(p.x(), p.y()); }
    // Compares position as well as size, so two empty rectangles at different places are not
    // equal.
    friend constexpr bool operator==(const Rect& a, const Rect& b) {
        return a.x_ == b.x_ && a.y_ == b.y_ && a.w_ == b.w_ && a.h_ == b.h_;
    }
    template <RectLike R> friend constexpr bool operator==(const Rect& a, const R& b) {
        return a == Rect(b);
    }

  private:
    int x_ = 0, y_ = 0, w_ = 0, h_ = 0;
};

class PointF;
class RectF;
// The accessors must return exactly double, so a whole-pixel Point does not become a PointF unless
// its coordinates are passed one by one.
template <class P>
concept PointFLike = !std::same_as<std::remove_cvref_t<P>, PointF> && requires(const P& p) {
    { p.x() } -> std::same_as<double>;
    { p.y() } -> std::same_as<double>;
    requires !requires {
        p.width();
    };
};
template <class R>
concept RectFLike = !std::same_as<std::remove_cvref_t<R>, RectF> && requires(const R& r) {
    { r.x() } -> std::same_as<double>;
    { r.width() } -> std::same_as<double>;
    { r.height() } -> std::same_as<double>;
};

// A point between pixels, such as where the pointer is over a scaled picture.
class PointF {
  public:
    constexpr PointF() = default;
    constexpr PointF(double x, double y) : x_(x), y_(y) {}
    template <PointFLike P> constexpr PointF(const P& p) : x_(p.x()), y_(p.y()) {}
    template <PointFLike P>
    requires std::constructible_from<P, double, double>
    constexpr operator P() const { return P(x_, y_); }
    constexpr double x() const { return x_; }
    constexpr double y() const { return y_; }
    // Exact comparison without tolerance: coordinates reached by different calculations may differ
    // in the last bit and so be unequal.
    friend constexpr bool operator==(PointF a, PointF b) { return a.x_ == b.x_ && a.y_ == b.y_; }
    template <PointFLike P> friend constexpr bool operator==(PointF a, const P& b) {
        return a == PointF(b);
    }

  private:
    double x_ = 0, y_ = 0;
};

// A rectangle between pixels: right() is x + width, the edge itself.
class RectF {
  public:
    constexpr RectF() = default;
    constexpr RectF(double x, double y, double width, double height)
        : x_(x), y_(y), w_(width), h_(height) {}
    template <RectFLike R>
    constexpr RectF(const R& r) : x_(r.x()), y_(r.y()), w_(r.width()), h_(r.height()) {}
    template <RectFLike R>
    requires std::constructible_from<R, double, double, double, double>
    constexpr operator R() const { return R(x_, y_, w_, h_); }
    constexpr double x() const { return x_; }
    constexpr double y() const { return y_; }
    constexpr double width() const { return w_; }
    constexpr double height() const { return h_; }
    constexpr double left() const { return x_; }
    constexpr double top() const { return y_; }
    // With x 10 and width 5 this is 15, where Rect gives 14; carry x and width between the two
    // types, not the right edge.
    constexpr double right() const { return x_ + w_; }
    constexpr double bottom() const { return y_ + h_; }
    friend constexpr bool operator==(const RectF& a, const RectF& b) {
        return a.x_ == b.x_ && a.y_ == b.y_ && a.w_ == b.w_ && a.h_ == b.h_;
    }
    template <RectFLike R> friend constexpr bool operator==(const RectF& a, const R& b) {
        return a == RectF(b);
    }

  private:
    double x_ = 0, y_ = 0, w_ = 0, h_ = 0;
};

} // namespace tessary
