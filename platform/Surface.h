#pragma once
// A drawing surface: 24-bit RGB pixels, (0,0) top left, keeping what is drawn on it.
// It has a background colour, a committed picture drawn over the background, and the
// working drawing on top. Every view, buffer and swatch of the program is one.
#include "platform/Color.h"
#include "platform/PixelOps.h"

#include <QFont>
#include <QImage>
#include <QPoint>
#include <QRect>
#include <QString>
#include <optional>

namespace tessary {

struct FontSpec {
    QString name;
    double size = 8.25; // points, at 96 dots per inch
    bool bold = false;
    bool italic = false;
    bool underline = false;
    bool strikethrough = false;
    bool operator==(const FontSpec&) const = default;
};

// The Qt font of the six values, at 96 dots per inch.
QFont toQFont(const FontSpec& spec);

class Surface {
  public:
    explicit Surface(int width = 0, int height = 0, ColorRef background = White);

    int width() const { return image_.width(); }
    int height() const { return image_.height(); }
    QSize size() const { return image_.size(); }
    // Changes the size; the surface is redrawn as background plus committed picture.
    void resize(int width, int height);
    // An auto-sizing surface takes the size of each picture it is given.
    void setAutoSize(bool on) { autoSize_ = on; }

    ColorRef background() const { return background_; }
    // Fills the surface: the drawing is gone, the committed picture stays.
    void setBackground(ColorRef colour);

    // Replaces the committed picture and redraws: background, then the picture at
    // (0,0) at its own size, its transparent parts showing the background.
    void setPicture(const QImage& picture);
    void setEmptyPicture() { setPicture(QImage()); }
    const QImage& picture() const { return picture_; }

    // The working drawing, always Format_RGB32.
    const QImage& image() const { return image_; }
    QImage& image() { return image_; }
    // The committed picture becomes what the surface shows now.
    void commit() { picture_ = image_; }
    // The committed picture is let go; what the surface shows stays as it is.
    void forgetPicture() { picture_ = QImage(); }
    // Back to background plus committed picture.
    void clear();

    ColorRef pixel(int x, int y) const;
    void setPixel(int x, int y, ColorRef colour);

    // Line from a to b, 1 pixel wide, leaving the end pixel out.
    void line(QPoint a, QPoint b, ColorRef colour);
    // Rectangle outline or filled rectangle, both corners included, in either order.
    void box(QPoint a, QPoint b, ColorRef colour);
    void filledBox(QPoint a, QPoint b, ColorRef colour);
    // A box drawn at a single point with a wide pen: a penWidth x penWidth square
    // centred on the point (x - penWidth/2 .. x + penWidth/2 - 1).
    void boxAtPoint(QPoint p, int penWidth, ColorRef colour);
    // Ellipse by centre and semi-axes (halves and zero allowed); the inside is filled
    // with fill when one is given.
    void ellipse(QPointF centre, double rx, double ry, ColorRef outline,
                 std::optional<ColorRef> fill = std::nullopt);
    // Every pixel 4-connected to p that has exactly p's colour takes the fill colour.
    void floodFill(QPoint p, ColorRef fill);
    void invert(QRect r);
    // One line of text with its top-left corner at topLeft; the background stays.
    void text(QPoint topLeft, const QString& text, const FontSpec& font, ColorRef colour);
    // A one-pixel sunken frame on r (right and bottom edges exclusive): shadow on the
    // top and left sides, highlight on the bottom and right sides.
    void sunkenEdge(QRect r, ColorRef shadow, ColorRef highlight);

  private:
    void redraw();

    QImage image_;
    QImage picture_;
    ColorRef background_;
    bool autoSize_ = false;
};

// Copies src's srcRect into dstRect of dst with a raster operation. A destination of
// another size stretches (enlarging replicates pixels); a negative width or height of
// either rectangle mirrors: QRect(x, y, -w, h) runs from column x leftwards to x - w + 1.
// Parts falling outside dst are dropped. A dst that is not 32 bits a pixel is first
// converted to the surface format.
void stretchCopy(QImage& dst, QRect dstRect, const QImage& src, QRect srcRect,
                 RasterOp op = RasterOp::Copy);
inline void copyImage(QImage& dst, QPoint at, const QImage& src, RasterOp op = RasterOp::Copy) {
    stretchCopy(dst, QRect(at, src.size()), src, src.rect(), op);
}

// A 1-bit picture of src: 1 (white) where the pixel equals key, 0 (black) elsewhere.
QImage maskByColour(const QImage& src, ColorRef key);

// A rectangle of a picture as a new picture; parts outside read as black.
QImage cutOut(const QImage& src, QRect r);

// Picture of a given size in the surface pixel format, filled with one colour.
QImage filledImage(QSize size, ColorRef colour);

// A picture with transparency as the plain bitmap the editor keeps: a pixel with alpha
// below half becomes the key colour, any other keeps its own colour, unblended, so that
// no halo of near-grey pixels appears around an icon's edges. A picture without alpha is
// only converted. Converted in place: a caller that moves a large picture in keeps one
// copy of it, not two.
QImage keyedBitmap(QImage picture, ColorRef key);

} // namespace tessary
