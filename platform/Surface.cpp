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
    const int dw = dstRect.width(), dh = dstRect.height();
    const int sw = srcRect.width(), sh = srcRect.height();
    if (dw == 0 || dh == 0 || sw == 0 || sh == 0 || src.isNull()) return;
    // A negative extent on one side only mirrors: the copy runs backwards.
    const bool mirrorX = (dw < 0) != (sw < 0), mirrorY = (dh < 0) != (sh < 0);
    const int adw = std::abs(dw), adh = std::abs(dh), asw = std::abs(sw), ash = std::abs(sh);
    const int dLeft = dw < 0 ? dstRect.x() + dw + 1 : dstRect.x();
    const int dTop = dh < 0 ? dstRect.y() + dh + 1 : dstRect.y();
    const int sLeft = sw < 0 ? srcRect.x() + sw + 1 : srcRect.x();
    const int sTop = sh < 0 ? srcRect.y() + sh + 1 : srcRect.y();
    const QImage source = asSurfaceFormat(src);
    // The loops below write whole 32-bit pixels.
    if (dst.depth() != 32) dst = asSurfaceFormat(dst);
    // Only the part that lands inside dst is visited, however large the rectangle.
    const int jFrom = int(std::clamp<qint64>(-qint64(dTop), 0, adh));
    const int jTo = int(std::clamp<qint64>(qint64(dst.height()) - dTop, 0, adh));
    const int iFrom = int(std::clamp<qint64>(-qint64(dLeft), 0, adw));
    const int iTo = int(std::clamp<qint64>(qint64(dst.width()) - dLeft, 0, adw));
    const int sourceWidth = source.width();
    // The source column of each destination column, worked out once rather than per row.
    std::vector<int> sourceColumn(std::max(0, iTo - iFrom));
    for (int i = iFrom; i < iTo; ++i) {
        int si = int((qint64(i) * asw) / adw);
        if (mirrorX) si = asw - 1 - si;
        sourceColumn[i - iFrom] = sLeft + si;
    }
    for (int j = jFrom; j < jTo; ++j) {
        const int dy = dTop + j;
        int sj = int((qint64(j) * ash) / adh);
        if (mirrorY) sj = ash - 1 - sj;
        const int sy = sTop + sj;
        auto* drow = reinterpret_cast<QRgb*>(dst.scanLine(dy));
        const bool srcRowValid = sy >= 0 && sy < source.height();
        const auto* srow =
            srcRowValid ? reinterpret_cast<const QRgb*>(source.constScanLine(sy)) : nullptr;
        for (int i = iFrom; i < iTo; ++i) {
            const int dx = dLeft + i;
            const int sx = sourceColumn[i - iFrom];
            const QRgb s = (srow && sx >= 0 && sx < sourceWidth) ? srow[sx] : 0xFF000000u;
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

namespace {

QVector<QRgb> makePalette(int depth) {
    // The 16 colours of the standard VGA palette, black first and white last.
    const QVector<QRgb> vga = {
        qRgb(0, 0, 0),       qRgb(128, 0, 0),   qRgb(0, 128, 0),   qRgb(128, 128, 0),
        qRgb(0, 0, 128),     qRgb(128, 0, 128), qRgb(0, 128, 128), qRgb(192, 192, 192),
        qRgb(128, 128, 128), qRgb(255, 0, 0),   qRgb(0, 255, 0),   qRgb(255, 255, 0),
        qRgb(0, 0, 255),     qRgb(255, 0, 255), qRgb(0, 255, 255), qRgb(255, 255, 255)};
    switch (depth) {
    case 1:
        return {qRgb(0, 0, 0), qRgb(255, 255, 255)};
    case 4:
        return vga;
    case 8: {
        // The 16 VGA colours but white (0-14), a 6 x 6 x 6 colour cube in steps of 51
        // (15-230), 24 greys from 10 to 240 (231-254), then white (255).
        QVector<QRgb> p(vga.begin(), vga.end() - 1);
        for (int r = 0; r < 6; ++r)
            for (int g = 0; g < 6; ++g)
                for (int b = 0; b < 6; ++b)
                    p.append(qRgb(51 * r, 51 * g, 51 * b));
        for (int i = 1; p.size() < 255; ++i)
            p.append(qRgb(10 * i, 10 * i, 10 * i));
        p.append(qRgb(255, 255, 255));
        return p;
    }
    default:
        return {};
    }
}

} // namespace

const QVector<QRgb>& fixedPalette(int depth) {
    static const QVector<QRgb> p1 = makePalette(1), p4 = makePalette(4), p8 = makePalette(8), none;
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

int nearestPaletteIndex(const QVector<QRgb>& palette, QRgb colour) {
    int best = 0, bestDistance = INT_MAX;
    for (int i = 0; i < palette.size(); ++i) {
        const int dr = qRed(palette[i]) - qRed(colour), dg = qGreen(palette[i]) - qGreen(colour),
                  db = qBlue(palette[i]) - qBlue(colour);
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
    std::vector<quint8> indices;
    std::vector<quint16> start;
};

const NearCandidates& nearCandidates(const QVector<QRgb>& palette) {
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
                    t.start.push_back(quint16(t.indices.size()));
                    for (int i = 0; i < 256; ++i) {
                        if (i == 15) i = 231; // the cube entries are found directly
                        const QRgb e = palette[i];
                        if (gap(qRed(e), rb) + gap(qGreen(e), gb) + gap(qBlue(e), bb) <= CubeReach)
                            t.indices.push_back(quint8(i));
                    }
                }
        t.start.push_back(quint16(t.indices.size()));
        return t;
    }();
    return table;
}

int nearestIn8BitPalette(const QVector<QRgb>& palette, QRgb colour) {
    const int r = qRed(colour), g = qGreen(colour), b = qBlue(colour);
    auto distance = [&](int i) {
        const int dr = qRed(palette[i]) - r, dg = qGreen(palette[i]) - g,
                  db = qBlue(palette[i]) - b;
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

ReadOut readOut(const QImage& src, int depth) {
    ReadOut out;
    if (depth != 1 && depth != 4 && depth != 8 && depth != 24) return out;
    const QImage source = asSurfaceFormat(src);
    const int w = source.width(), h = source.height();
    const int stride = ((w * depth + 31) / 32) * 4;
    out.bits = QByteArray(stride * h, '\0');
    if (depth != 24) out.palette = fixedPalette(depth);
    // Colours repeat a lot in icons; remember the last lookup.
    QRgb lastColour = 0;
    int lastIndex = -1;
    for (int y = 0; y < h; ++y) {
        const auto* row = reinterpret_cast<const QRgb*>(source.constScanLine(y));
        auto* dst = reinterpret_cast<uchar*>(out.bits.data()) + (h - 1 - y) * stride;
        for (int x = 0; x < w; ++x) {
            const QRgb c = row[x] & 0x00FFFFFF;
            if (depth == 24) {
                dst[3 * x] = uchar(qBlue(c));
                dst[3 * x + 1] = uchar(qGreen(c));
                dst[3 * x + 2] = uchar(qRed(c));
                continue;
            }
            if (lastIndex < 0 || c != lastColour) {
                lastColour = c;
                lastIndex = depth == 8 ? nearestIn8BitPalette(out.palette, c)
                                       : nearestPaletteIndex(out.palette, c);
            }
            const int bitPos = x * depth;
            const int shift = 8 - depth - (bitPos % 8);
            dst[bitPos / 8] |= uchar(lastIndex << shift);
        }
    }
    return out;
}

QByteArray encodePng(const QImage& src) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    src.save(&buffer, "PNG");
    return bytes;
}

QByteArray encodeBmp(const QImage& src) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImage image = asSurfaceFormat(src).convertToFormat(QImage::Format_RGB888);
    // The header's resolution would otherwise depend on the screen.
    image.setDotsPerMeterX(DotsPerMeterAt96Dpi);
    image.setDotsPerMeterY(DotsPerMeterAt96Dpi);
    image.save(&buffer, "BMP");
    return bytes;
}

} // namespace tessary
