#include "platform/Surface.h"

#include <QBuffer>
#include <QFont>
#include <QPainter>
#include <QSet>
#include <algorithm>
#include <cmath>
#include <vector>

namespace tessary {

namespace {

// Text sizes are in points at 96 dots per inch, as on the desktops icons are made for.
constexpr int DotsPerMeterAt96Dpi = 3780;

QImage asSurfaceFormat(const QImage& image) {
    return image.format() == QImage::Format_RGB32 ? image
                                                  : image.convertToFormat(QImage::Format_RGB32);
}

} // namespace

QImage keyedBitmap(QImage picture, ColorRef key) {
    if (!picture.hasAlphaChannel()) {
        picture.convertTo(QImage::Format_RGB32);
        return picture;
    }
    // Unpremultiplied, so that each pixel holds its own colour.
    picture.convertTo(QImage::Format_ARGB32);
    const QRgb keyed = toQRgb(key) | 0xFF000000u;
    for (int y = 0; y < picture.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(picture.scanLine(y));
        for (int x = 0; x < picture.width(); ++x)
            line[x] = qAlpha(line[x]) < 128 ? keyed : (line[x] | 0xFF000000u);
    }
    picture.reinterpretAsFormat(QImage::Format_RGB32);
    return picture;
}

QImage filledImage(QSize size, ColorRef colour) {
    QImage image(size, QImage::Format_RGB32);
    image.fill(toQRgb(colour));
    return image;
}

Surface::Surface(int width, int height, ColorRef background)
    : image_(filledImage(QSize(width, height), background)), background_(background) {}

void Surface::resize(int width, int height) {
    image_ = QImage(width, height, QImage::Format_RGB32);
    redraw();
}

void Surface::setBackground(ColorRef colour) {
    background_ = colour;
    redraw();
}

void Surface::setPicture(const QImage& picture) {
    picture_ = picture;
    if (autoSize_ && !picture.isNull()) image_ = QImage(picture.size(), QImage::Format_RGB32);
    redraw();
}

void Surface::clear() {
    redraw();
}

void Surface::redraw() {
    image_.fill(toQRgb(background_));
    if (picture_.isNull()) return;
    if (!picture_.hasAlphaChannel()) {
        copyImage(image_, QPoint(0, 0), asSurfaceFormat(picture_));
        return;
    }
    // Pixels less than half opaque show the background; the others their own colour.
    copyImage(image_, QPoint(0, 0), keyedBitmap(picture_, background_));
}

ColorRef Surface::pixel(int x, int y) const {
    if (!image_.valid(x, y)) return NoColor;
    return fromQRgb(image_.pixel(x, y));
}

void Surface::setPixel(int x, int y, ColorRef colour) {
    if (image_.valid(x, y)) image_.setPixel(x, y, toQRgb(colour));
}

void Surface::line(QPoint a, QPoint b, ColorRef colour) {
    // Bresenham's algorithm; like the classic LineTo, the last point is not drawn.
    int x = a.x(), y = a.y();
    const int dx = std::abs(b.x() - x), sx = x < b.x() ? 1 : -1;
    const int dy = -std::abs(b.y() - y), sy = y < b.y() ? 1 : -1;
    int err = dx + dy;
    while (x != b.x() || y != b.y()) {
        setPixel(x, y, colour);
        const int e2 = 2 * err;
        if (e2 >= dy) {
            err += dy;
            x += sx;
        }
        if (e2 <= dx) {
            err += dx;
            y += sy;
        }
    }
}

void Surface::box(QPoint a, QPoint b, ColorRef colour) {
    const int left = std::min(a.x(), b.x()), right = std::max(a.x(), b.x());
    const int top = std::min(a.y(), b.y()), bottom = std::max(a.y(), b.y());
    for (int x = left; x <= right; ++x) {
        setPixel(x, top, colour);
        setPixel(x, bottom, colour);
    }
    for (int y = top; y <= bottom; ++y) {
        setPixel(left, y, colour);
        setPixel(right, y, colour);
    }
}

void Surface::filledBox(QPoint a, QPoint b, ColorRef colour) {
    // Not QRect(a, b).normalized(): with b above or left of a that drops both corners.
    const QRect r = QRect(QPoint(std::min(a.x(), b.x()), std::min(a.y(), b.y())),
                          QPoint(std::max(a.x(), b.x()), std::max(a.y(), b.y())))
                        .intersected(image_.rect());
    if (r.isEmpty()) return;
    const QRgb rgb = toQRgb(colour);
    for (int y = r.top(); y <= r.bottom(); ++y) {
        auto* row = reinterpret_cast<QRgb*>(image_.scanLine(y));
        std::fill(row + r.left(), row + r.right() + 1, rgb);
    }
}

void Surface::boxAtPoint(QPoint p, int penWidth, ColorRef colour) {
    const int half = penWidth / 2;
    filledBox(p - QPoint(half, half), p + QPoint(penWidth - half - 1, penWidth - half - 1), colour);
}

namespace {

// One quarter of a pixel-art ellipse outline (x, y >= 0) with semi-axes a and b through the
// centres of its extreme pixels: for every column the row nearest the ideal curve, and for
// every row the column nearest it, so the outline has no gaps on the flat or the steep
// parts; steps that would double up at a corner are left out.
QList<QPoint> quarterOutline(double a, double b) {
    const int w = int(std::floor(a)), h = int(std::floor(b));
    auto nearest = [](double extent, double along, double axis, int limit) {
        const double e =
            axis > 0 ? extent * std::sqrt(std::max(0.0, 1.0 - (along / axis) * (along / axis)))
                     : extent;
        return std::min(limit, int(std::floor(e + 0.5)));
    };
    QSet<QPoint> points;
    for (int x = 0; x <= w; ++x)
        points.insert({x, nearest(b, x, a, h)});
    for (int y = 0; y <= h; ++y)
        points.insert({nearest(a, y, b, w), y});
    // Along the curve, a pixel with one outline neighbour beside it and one above or below
    // it, those two touching diagonally, only thickens the step: it goes.
    QList<QPoint> ordered(points.cbegin(), points.cend());
    std::sort(ordered.begin(), ordered.end(),
              [](QPoint p, QPoint q) { return p.x() != q.x() ? p.x() < q.x() : p.y() > q.y(); });
    QList<QPoint> out;
    for (QPoint p : std::as_const(ordered)) {
        const bool onAxis = p.x() == 0 || p.y() == 0;
        const bool corner =
            !onAxis &&
            ((points.contains(p + QPoint(-1, 0)) && points.contains(p + QPoint(0, -1))) ||
             (points.contains(p + QPoint(1, 0)) && points.contains(p + QPoint(0, 1))));
        if (corner)
            points.remove(p);
        else
            out << p;
    }
    return out;
}

} // namespace

void Surface::ellipse(QPointF centre, double rx, double ry, ColorRef outline,
                      std::optional<ColorRef> fill) {
    // Drawn as pixel-art editors draw it: the outline through the centres of the extreme
    // pixels (semi-axis r reaches floor(r) pixels from the centre pixel: 0 and 0.5 give one
    // pixel, 2.5 gives 5, 3 gives 7), one pixel wide, corners left out, the same in all
    // four quarters. The fill is every pixel between the outline's ends on each row.
    const QPoint c(int(std::floor(centre.x())), int(std::floor(centre.y())));
    const int h = int(std::floor(std::max(0.0, ry)));
    const QList<QPoint> quarter = quarterOutline(std::max(0.0, rx), std::max(0.0, ry));
    QVector<int> rowEnd(h + 1, -1);
    for (QPoint p : quarter)
        rowEnd[p.y()] = std::max(rowEnd[p.y()], p.x());
    if (fill) {
        for (int y = 0; y <= h; ++y)
            for (int x = -rowEnd[y]; x <= rowEnd[y]; ++x)
                for (int sy : {-1, 1})
                    setPixel(c.x() + x, c.y() + sy * y, *fill);
    }
    for (QPoint p : quarter)
        for (int sx : {-1, 1})
            for (int sy : {-1, 1})
                setPixel(c.x() + sx * p.x(), c.y() + sy * p.y(), outline);
}

void Surface::floodFill(QPoint p, ColorRef fill) {
    if (!image_.valid(p)) return;
    const QRgb target = image_.pixel(p), replacement = toQRgb(fill);
    if (target == replacement) return;
    const int w = image_.width(), h = image_.height();
    auto at = [&](int x, int y) -> QRgb& { return reinterpret_cast<QRgb*>(image_.scanLine(y))[x]; };
    // Scan-line fill: fill a whole run, then queue the runs above and below it.
    std::vector<QPoint> stack{p};
    while (!stack.empty()) {
        const QPoint s = stack.back();
        stack.pop_back();
        int y = s.y(), left = s.x();
        if (at(left, y) != target) continue;
        while (left > 0 && at(left - 1, y) == target)
            --left;
        int right = s.x();
        while (right + 1 < w && at(right + 1, y) == target)
            ++right;
        for (int x = left; x <= right; ++x)
            at(x, y) = replacement;
        for (int ny : {y - 1, y + 1}) {
            if (ny < 0 || ny >= h) continue;
            for (int x = left; x <= right; ++x) {
                if (at(x, ny) == target && (x == left || at(x - 1, ny) != target))
                    stack.emplace_back(x, ny);
            }
        }
    }
}

void Surface::invert(QRect r) {
    r = r.normalized().intersected(image_.rect());
    for (int y = r.top(); y <= r.bottom(); ++y) {
        auto* row = reinterpret_cast<QRgb*>(image_.scanLine(y));
        for (int x = r.left(); x <= r.right(); ++x)
            row[x] = row[x] ^ 0x00FFFFFF;
    }
}

QFont toQFont(const FontSpec& spec) {
    QFont font(spec.name);
    font.setPointSizeF(spec.size);
    font.setBold(spec.bold);
    font.setItalic(spec.italic);
    font.setUnderline(spec.underline);
    font.setStrikeOut(spec.strikethrough);
    return font;
}

void Surface::text(QPoint topLeft, const QString& text, const FontSpec& spec, ColorRef colour) {
    if (text.isEmpty()) return;
    image_.setDotsPerMeterX(DotsPerMeterAt96Dpi);
    image_.setDotsPerMeterY(DotsPerMeterAt96Dpi);
    QFont font = toQFont(spec);
    // Icons are drawn pixel by pixel: every text pixel gets exactly the chosen colour.
    font.setStyleStrategy(QFont::NoAntialias);
    QPainter painter(&image_);
    painter.setFont(font);
    painter.setPen(QColor(toQRgb(colour)));
    const int ascent = painter.fontMetrics().ascent();
    painter.drawText(topLeft + QPoint(0, ascent), text);
}

void Surface::sunkenEdge(QRect r, ColorRef shadow, ColorRef highlight) {
    const int left = r.left(), top = r.top(), right = r.right(), bottom = r.bottom();
    for (int x = left; x <= right; ++x) {
        setPixel(x, top, shadow);
        setPixel(x, bottom, highlight);
    }
    for (int y = top; y <= bottom; ++y) {
        setPixel(left, y, shadow);
        setPixel(right, y, highlight);
    }
    setPixel(left, bottom, shadow);
    setPixel(right, top, highlight);
}

void stretchCopy(QImage& dst, QRect dstRect, const QImage& src, QRect srcRect, RasterOp op) {
    if (src.isNull()) return;
    const QImage source = asSurfaceFormat(src);
    // The rows are written as whole 32-bit pixels.
    if (dst.depth() != 32) dst = asSurfaceFormat(dst);
    if (dst.isNull()) return;
    stretchCopyRows(reinterpret_cast<Argb*>(dst.scanLine(0)), dst.size(), dst.bytesPerLine() / 4,
                    dstRect, reinterpret_cast<const Argb*>(source.constScanLine(0)), source.size(),
                    source.bytesPerLine() / 4, srcRect, op);
}

QImage maskByColour(const QImage& src, ColorRef key) {
    QImage mask(src.size(), QImage::Format_Mono);
    mask.setColorTable({qRgb(0, 0, 0), qRgb(255, 255, 255)});
    mask.fill(0);
    const QImage source = asSurfaceFormat(src);
    const QRgb k = toQRgb(key) & 0x00FFFFFF;
    for (int y = 0; y < source.height(); ++y) {
        const auto* row = reinterpret_cast<const QRgb*>(source.constScanLine(y));
        for (int x = 0; x < source.width(); ++x)
            if ((row[x] & 0x00FFFFFF) == k) mask.setPixel(x, y, 1);
    }
    return mask;
}

QImage cutOut(const QImage& src, QRect r) {
    QImage out = filledImage(r.size(), Black);
    copyImage(out, QPoint(0, 0), src.copy(r));
    return out;
}

} // namespace tessary
