/*
 * Plays a placeable Windows metafile through libwmf and paints it with QPainter into a transparent
 * picture. renderMetafile checks the headers, creates the libwmf API with installDevice as its
 * set-up function, scans the file, works out which part of libwmf's device space is the picture,
 * and then plays the records. During play libwmf calls the drawing functions here, which share one
 * Device through api->device_data: its image, painter, scale and clip. That pointer is set only
 * around wmf_play, so functions that use it must not be reached earlier. Bitmap and font callbacks
 * such as bmpRead and stringWidth do without it.
 */
#include "formats/wmf/MetafileRenderer.h"

#include <QBuffer>
#include <QFont>
#include <QFontMetricsF>
#include <QImageReader>
#include <QPainter>
#include <QPainterPath>
#include <QRegion>
#include <QtEndian>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <vector>

#include <cstdlib>
#include <libwmf/api.h>
#include <libwmf/defs.h>
#include <libwmf/ipa.h>

namespace tessary::wmf {

namespace {

// The key opens the 22-byte placeable header; the metafile's standard header follows directly
// behind it, so offsets into that one are added to PlaceableHeaderBytes.
constexpr quint32 PlaceableKey = 0x9AC6CDD7;
constexpr int PlaceableHeaderBytes = 22;
constexpr quint16 MetaSetWindowOrg = 0x020B;
constexpr quint16 MetaSetWindowExt = 0x020C;
constexpr quint16 MetaSetMapMode = 0x0103;
constexpr quint16 MetaSetViewportOrg = 0x020D;
constexpr quint16 MetaSetViewportExt = 0x020E;
// Embedded bitmaps are decoded at most this large (pixels).
constexpr qint64 MaxEmbeddedPixels = 50'000'000;

// These three readers do not check the range; the caller must have made sure that the bytes at the
// offset exist. The offset need not be aligned.
quint16 u16(QByteArrayView b, qsizetype at) {
    return qFromLittleEndian<quint16>(b.data() + at);
}
qint16 s16(QByteArrayView b, qsizetype at) {
    return qFromLittleEndian<qint16>(b.data() + at);
}
quint32 u32(QByteArrayView b, qsizetype at) {
    return qFromLittleEndian<quint32>(b.data() + at);
}

// What the records say about the window, read before libwmf sees the file. Windows plays
// a placeable metafile with the window mapped onto the whole picture; libwmf instead keeps
// fixed units from the header, so the frame is worked out here.
struct WindowInfo {
    QSize ext;               // last SetWindowExt, empty when there is none
    bool ownMapping = false; // the file sets its own mapping mode or viewport
};

WindowInfo scanWindow(QByteArrayView b) {
    WindowInfo info;
    // Both headers, 22 and 18 bytes, must be there, or the window stays unknown and the caller
    // falls back on the header's bounds.
    if (b.size() < PlaceableHeaderBytes + 18) return info;
    // The standard header states its own length in 16-bit words: the usual 9 words put the first
    // record at 22 + 18 = 40.
    qsizetype at = PlaceableHeaderBytes + qsizetype(u16(b, PlaceableHeaderBytes + 2)) * 2;
    // Records: size in 16-bit words (including the 6-byte head), function, parameters.
    while (at + 6 <= b.size()) {
        const quint32 words = u32(b, at);
        const quint16 function = u16(b, at + 4);
        // Function 0 ends the file. A record shorter than its own 3-word head would not move the
        // loop on properly, and one of size 0 would hold it forever. The size is compared in words
        // with what is left, so with 60 bytes remaining at most 30 words are accepted.
        if (function == 0 || words < 3 || words > quint32((b.size() - at) / 2)) break;
        switch (function) {
        case MetaSetWindowExt:
            // The parameters are stored last first, so the height is at offset 6 and the width at
            // 8. Both together with the head need 5 words. A later record replaces an earlier one.
            if (words >= 5) info.ext = QSize(s16(b, at + 8), s16(b, at + 6));
            break;
        case MetaSetMapMode:
        case MetaSetViewportExt:
        case MetaSetViewportOrg:
            info.ownMapping = true;
            break;
        // The origin moves the window without changing its extent, so it has no part in
        // WindowInfo.
        case MetaSetWindowOrg:
        default:
            break;
        }
        at += qsizetype(words) * 2;
    }
    return info;
}

// Made by bmpRead, kept behind libwmf's bmp.data pointer and deleted by bmpFree. The image itself
// is upright; bottomUp remembers how the file stored its rows, because bmpDraw needs that to read
// the source rectangle.
struct EmbeddedBitmap {
    QImage image;
    bool bottomUp = true;
};

// State of one rendering, reached from libwmf's callbacks through API->device_data.
struct Device {
    // The image must stay declared before the painter: members are destroyed in reverse order, so
    // on an early exit the painter goes while the image it paints on still exists.
    QImage image;
    QRectF frame; // the part of libwmf's device space that becomes the picture
    // Picture pixels for one libwmf device unit, across and down. They differ when the asked size
    // has other proportions than the frame.
    double sx = 1, sy = 1;
    QPainter painter;
    // Meaningful only while clipped is true. It is kept beside the painter's own clip because
    // flood reads it directly and has to restore it after reopening the painter.
    QRegion clip;
    bool clipped = false;

    // With the frame at 0 and sx = 192 / 144, a point at x = 36 lands on pixel column 48.
    QPointF map(wmfD_Coord p) const {
        return {(p.x - frame.left()) * sx, (p.y - frame.top()) * sy};
    }
    QPoint mapRounded(wmfD_Coord p) const { return map(p).toPoint(); }
    // A rectangle as Windows fills it: left and top included, right and bottom not.
    QRect mapRect(wmfD_Coord tl, wmfD_Coord br) const {
        // A QRect made from two points includes both, hence the step back by one: corners (0, 0)
        // and (10, 5) give columns 0 to 9 and rows 0 to 4.
        return QRect(mapRounded(tl), mapRounded(br) - QPoint(1, 1)).normalized();
    }
};

// Gives a usable Device only while wmf_play runs; before and after it the pointer is not set.
Device* device(wmfAPI* api) {
    return static_cast<Device*>(api->device_data);
}

QColor colour(const wmfRGB& c) {
    return QColor(c.r, c.g, c.b);
}

// No clip is expressed by turning clipping off, not by an empty region, which would hide
// everything. It must be called after a change of clip and whenever the painter has been started
// again.
void applyClip(Device* d) {
    if (d->clipped)
        d->painter.setClipRegion(d->clip);
    else
        d->painter.setClipping(false);
}

// Raster operations that change what is drawn; the others draw as a plain copy.
bool skipsDrawing(wmfDC* dc) {
    return dc->ROPmode == R2_NOP;
}
// For these two modes the colour replaces that of pen and brush alike; nullopt leaves them their
// own.
std::optional<QColor> forcedColour(wmfDC* dc) {
    if (dc->ROPmode == R2_BLACK) return QColor(Qt::black);
    if (dc->ROPmode == R2_WHITE) return QColor(Qt::white);
    return std::nullopt;
}

QPen penFor(Device* d, wmfDC* dc) {
    const wmfPen* pen = dc->pen;
    // A missing pen and a null pen both mean no outline; fillAndOutline tests for that style
    // before stroking.
    if (!pen || (pen->lopnStyle & PS_STYLE_MASK) == PS_NULL) return Qt::NoPen;
    QPen p(forcedColour(dc).value_or(colour(pen->lopnColor)));
    // Pens of one logical unit are one pixel, as on a Windows device.
    const double width = pen->width * d->sx;
    // Width 0 is Qt's cosmetic pen, one pixel wide at any scale. At sx = 1.33 a pen of width 1
    // comes to 1.33 and becomes cosmetic, while one of width 2 comes to 2.66 and is drawn 3 wide.
    p.setWidthF(width < 1.5 ? 0 : std::round(width));
    switch (pen->lopnStyle & PS_STYLE_MASK) {
    case PS_DASH:
        p.setStyle(Qt::DashLine);
        break;
    case PS_DOT:
    case PS_ALTERNATE:
        p.setStyle(Qt::DotLine);
        break;
    case PS_DASHDOT:
        p.setStyle(Qt::DashDotLine);
        break;
    case PS_DASHDOTDOT:
        p.setStyle(Qt::DashDotDotLine);
        break;
    // Styles without a counterpart above are drawn solid, so an unfamiliar pen still shows.
    default:
        p.setStyle(Qt::SolidLine);
        break;
    }
    switch (pen->lopnStyle & PS_ENDCAP_MASK) {
    case PS_ENDCAP_SQUARE:
        p.setCapStyle(Qt::SquareCap);
        break;
    case PS_ENDCAP_FLAT:
        p.setCapStyle(Qt::FlatCap);
        break;
    // Round is the zero value of the cap bits in Windows, and of the join bits below, so a plain
    // pen that sets neither gets round caps and joins.
    default:
        p.setCapStyle(Qt::RoundCap);
        break;
    }
    switch (pen->lopnStyle & PS_JOIN_MASK) {
    case PS_JOIN_BEVEL:
        p.setJoinStyle(Qt::BevelJoin);
        break;
    case PS_JOIN_MITER:
        p.setJoinStyle(Qt::MiterJoin);
        break;
    default:
        p.setJoinStyle(Qt::RoundJoin);
        break;
    }
    return p;
}

Qt::BrushStyle hatchStyle(quint16 hatch) {
    switch (hatch) {
    case HS_HORIZONTAL:
        return Qt::HorPattern;
    case HS_VERTICAL:
        return Qt::VerPattern;
    case HS_FDIAGONAL:
        return Qt::BDiagPattern;
    case HS_BDIAGONAL:
        return Qt::FDiagPattern;
    case HS_CROSS:
        return Qt::CrossPattern;
    // Takes the diagonal cross and any hatch value not listed above.
    default:
        return Qt::DiagCrossPattern;
    }
}

// The brushes to fill with, back to front: a hatch over an opaque background is two.
std::vector<QBrush> brushesFor(wmfDC* dc) {
    const wmfBrush* brush = dc->brush;
    // An empty list means no filling. This comes before the forced colour, so a null brush paints
    // nothing even under R2_BLACK or R2_WHITE.
    if (!brush || brush->lbStyle == BS_NULL) return {};
    // The forced colour is tested before the style, which turns hatches and patterns into a solid
    // fill as well.
    if (auto c = forcedColour(dc)) return {QBrush(*c)};
    switch (brush->lbStyle) {
    case BS_HATCHED: {
        std::vector<QBrush> brushes;
        // The background goes in first because callers paint in list order; behind the hatch lines
        // it would otherwise cover them. In transparent mode the gaps of the hatch leave the
        // picture as it was.
        if (dc->bgmode == OPAQUE) brushes.emplace_back(colour(dc->bgcolor));
        brushes.emplace_back(colour(brush->lbColor), hatchStyle(brush->lbHatch));
        return brushes;
    }
    case BS_PATTERN:
    case BS_DIBPATTERN:
    case BS_DIBPATTERNPT:
        // A pattern whose bitmap could not be read has no data, and the fill then falls back on
        // the brush's plain colour.
        if (brush->bmp.data) {
            const auto* bitmap = static_cast<const EmbeddedBitmap*>(brush->bmp.data);
            if (!bitmap->image.isNull()) return {QBrush(bitmap->image)};
        }
        return {QBrush(colour(brush->lbColor))};
    default:
        return {QBrush(colour(brush->lbColor))};
    }
}

Qt::FillRule fillRule(wmfDC* dc) {
    return dc->polyfillmode == WINDING ? Qt::WindingFill : Qt::OddEvenFill;
}

// Fills the shape with the current brush, then outlines it with the current pen.
void fillAndOutline(Device* d, wmfDC* dc, const QPainterPath& shape, bool fill = true) {
    // Leaves out both fill and outline. The outline comes after the fill further down so that the
    // fill does not cover its inner half.
    if (skipsDrawing(dc)) return;
    if (fill) {
        for (const QBrush& brush : brushesFor(dc))
            d->painter.fillPath(shape, brush);
    }
    const QPen pen = penFor(d, dc);
    if (pen.style() != Qt::NoPen) d->painter.strokePath(shape, pen);
}

// libwmf gives the arc's end points relative to the ellipse's centre. Qt's arc angles are
// parametric on the ellipse, while Windows takes rays from the centre through the points,
// so each point becomes the parameter of the point where its ray meets the ellipse.
double arcAngle(const Device* d, const QRectF& r, wmfD_Coord fromCentre) {
    // The tiny lower bound keeps the division defined for an ellipse that is flat in one
    // direction.
    const double rx = std::max(r.width() / 2, 1e-9), ry = std::max(r.height() / 2, 1e-9);
    // The y is negated because device rows grow downwards while Qt's angles run counter-clockwise.
    // At scale 1 with radii 20 and 10, the point (10, -10) gives atan2(1, 0.5), about 63.4
    // degrees, although its ray stands at 45.
    return std::atan2(-fromCentre.y * d->sy / ry, fromCentre.x * d->sx / rx) * 180 / M_PI;
}

// The three differ in how the path is closed: an arc stays open and unfilled, a pie closes through
// the centre, and a chord closes straight from end to end.
enum class ArcKind { Arc, Pie, Chord };

void drawArc(wmfAPI* api, wmfDrawArc_t* arc, ArcKind kind) {
    Device* d = device(api);
    // The right and bottom edges are left out here too, as in mapRect, but the corners are not
    // rounded to pixels.
    const QRectF r = QRectF(d->map(arc->TL), d->map(arc->BR) - QPointF(1, 1)).normalized();
    // libwmf's "start" is the record's second point and its "end" the first; Windows goes
    // counter-clockwise from the first point to the second.
    const double start = arcAngle(d, r, arc->end);
    // Both angles lie between -180 and 180, so the difference may be negative: from 90 to 0 it is
    // -90, which becomes a sweep of 270.
    double span = arcAngle(d, r, arc->start) - start;
    // Counter-clockwise from start to end; equal points make a whole ellipse.
    while (span <= 0)
        span += 360;
    // For a pie, arcTo joins the centre to the start of the arc with a straight line, and closing
    // the path adds the way back. The other kinds move to the arc's start first, so no stray line
    // leads there.
    QPainterPath path;
    if (kind == ArcKind::Pie)
        path.moveTo(r.center());
    else
        path.arcMoveTo(r, start);
    path.arcTo(r, start, span);
    if (kind != ArcKind::Arc) path.closeSubpath();
    fillAndOutline(d, arc->dc, path, kind != ArcKind::Arc);
}

void drawPie(wmfAPI* api, wmfDrawArc_t* arc) {
    drawArc(api, arc, ArcKind::Pie);
}
void drawChord(wmfAPI* api, wmfDrawArc_t* arc) {
    drawArc(api, arc, ArcKind::Chord);
}
void drawOpenArc(wmfAPI* api, wmfDrawArc_t* arc) {
    drawArc(api, arc, ArcKind::Arc);
}

void drawEllipse(wmfAPI* api, wmfDrawArc_t* arc) {
    Device* d = device(api);
    QPainterPath path;
    // Goes through mapRect and so sits on whole pixels, unlike the ellipse under drawArc.
    path.addEllipse(QRectF(d->mapRect(arc->TL, arc->BR)));
    fillAndOutline(d, arc->dc, path);
}

void drawLine(wmfAPI* api, wmfDrawLine_t* line) {
    Device* d = device(api);
    QPainterPath path(d->map(line->from));
    path.lineTo(d->map(line->to));
    // A line has no inside, so the brush is left out and only the pen draws.
    fillAndOutline(d, line->dc, path, false);
}

// The points keep their fractions. The caller must have checked that the array is there and holds
// count points.
QPolygonF polygon(Device* d, const wmfD_Coord* pts, int count) {
    QPolygonF poly;
    poly.reserve(count);
    for (int i = 0; i < count; ++i)
        poly << d->map(pts[i]);
    return poly;
}

void drawPolyline(wmfAPI* api, wmfPolyLine_t* line) {
    Device* d = device(api);
    if (!line->pt || line->count < 2) return;
    QPainterPath path;
    path.addPolygon(polygon(d, line->pt, line->count));
    fillAndOutline(d, line->dc, path, false);
}

void drawPolygon(wmfAPI* api, wmfPolyLine_t* line) {
    Device* d = device(api);
    if (!line->pt || line->count < 2) return;
    QPainterPath path;
    // The rule matters where the outline crosses itself: a five-pointed star drawn in one stroke
    // keeps a hole in its middle under odd-even and is filled under winding.
    path.setFillRule(fillRule(line->dc));
    path.addPolygon(polygon(d, line->pt, line->count));
    // Adds the edge from the last point back to the first, so the pen draws it as well;
    // drawPolyline leaves that edge out.
    path.closeSubpath();
    fillAndOutline(d, line->dc, path);
}

void drawPolyPolygon(wmfAPI* api, wmfPolyPoly_t* poly) {
    Device* d = device(api);
    if (!poly->pt || !poly->count) return;
    // All polygons go into one path so that the fill rule works across them: under odd-even, one
    // lying inside another cuts a hole. Filling them one by one would lose that.
    QPainterPath path;
    path.setFillRule(fillRule(poly->dc));
    for (int i = 0; i < poly->npoly; ++i) {
        // A part without points, or with a single one, is skipped and the rest are still drawn.
        if (!poly->pt[i] || poly->count[i] < 2) continue;
        path.addPolygon(polygon(d, poly->pt[i], poly->count[i]));
        path.closeSubpath();
    }
    fillAndOutline(d, poly->dc, path);
}

void drawRectangle(wmfAPI* api, wmfDrawRectangle_t* rect) {
    Device* d = device(api);
    QPainterPath path;
    const QRectF r(d->mapRect(rect->TL, rect->BR));
    // The sizes are the full width and height of the corner's ellipse, while Qt wants radii, hence
    // the halves below: a corner width of 10 at sx = 2 gives a radius of 10 pixels.
    if (rect->width > 0 || rect->height > 0)
        path.addRoundedRect(r, rect->width * d->sx / 2, rect->height * d->sy / 2);
    else
        path.addRect(r);
    fillAndOutline(d, rect->dc, path);
}

void drawPixel(wmfAPI* api, wmfDrawPixel_t* pixel) {
    Device* d = device(api);
    const QPointF tl = d->map(pixel->pt);
    // A metafile pixel covers at least one picture pixel, so that it does not vanish when the
    // picture is scaled down.
    const double w = std::max(1.0, pixel->pixel_width * d->sx);
    const double h = std::max(1.0, pixel->pixel_height * d->sy);
    d->painter.fillRect(QRectF(tl, QSizeF(w, h)).toRect(), colour(pixel->color));
}

// Pattern blits: the rectangle takes the brush, black, white or its own inverse.
void ropDraw(wmfAPI* api, wmfROP_Draw_t* rop) {
    Device* d = device(api);
    const QRect r = d->mapRect(rop->TL, rop->BR);
    switch (rop->ROP) {
    case 0x00000042: // BLACKNESS
        d->painter.fillRect(r, Qt::black);
        break;
    case 0x00FF0062: // WHITENESS
        d->painter.fillRect(r, Qt::white);
        break;
    case 0x00550009: { // DSTINVERT
        // The state is saved so that the inverting mode ends with this rectangle; left in place it
        // would act on the drawing that follows.
        d->painter.save();
        d->painter.setCompositionMode(QPainter::RasterOp_NotDestination);
        d->painter.fillRect(r, Qt::white);
        d->painter.restore();
        break;
    }
    case 0x00AA0029: // the destination unchanged
        break;
    // The remaining codes all paint with the current brush, whatever they would combine it with;
    // with a null brush nothing is drawn.
    default:
        for (const QBrush& brush : brushesFor(rop->dc))
            d->painter.fillRect(r, brush);
        break;
    }
}

// The metafile holds device-independent bitmaps without the file header; Qt's BMP
// reader gets one put in front.
void bmpRead(wmfAPI*, wmfBMP_Read_t* read) {
    // Cleared first, so that each early return leaves a bitmap without data. bmpDraw and
    // brushesFor test for that.
    read->bmp.data = nullptr;
    read->bmp.width = read->bmp.height = 0;
    const QByteArrayView dib(reinterpret_cast<const char*>(read->buffer),
                             read->buffer ? read->length : 0);
    // 12 bytes is the size of the oldest and smallest bitmap header; the declared size is then
    // held to what is really there.
    if (dib.size() < 12) return;
    const quint32 headerSize = u32(dib, 0);
    if (headerSize < 12 || headerSize > quint32(dib.size())) return;
    quint32 paletteBytes = 0;
    bool bottomUp = true;
    if (headerSize == 12) {
        const quint16 bits = u16(dib, 10);
        // In the old header a palette entry has 3 bytes and the palette is complete: 8 bits mean
        // 256 * 3 = 768 bytes. The test on bits also keeps the shift in range.
        paletteBytes = bits <= 8 ? (1u << bits) * 3 : 0;
    } else if (headerSize >= 40) {
        // A negative height in the newer headers marks rows stored from the top down.
        bottomUp = qint32(u32(dib, 8)) > 0;
        const quint16 bits = u16(dib, 14);
        const quint32 compression = u32(dib, 16);
        const quint32 used = u32(dib, 32);
        // A colour count of 0 stands for the full palette up to 8 bits and for none above. With 4
        // bits and a count of 0 there are 16 colours, so 64 bytes of palette.
        const quint32 colours = used ? std::min<quint32>(used, 256) : (bits <= 8 ? 1u << bits : 0);
        paletteBytes = colours * 4;
        // Longer headers have room for the masks inside, so only the 40-byte one is followed by
        // them.
        if (compression == 3 && headerSize == 40) paletteBytes += 12; // the three colour masks
    } else {
        return;
    }
    // Added in 64 bits, so the sum cannot wrap round and pass the test.
    if (quint64(headerSize) + paletteBytes > quint64(dib.size())) return;
    QByteArray file("BM");
    // The bytes that resize adds are not set to anything, so the three writes below must cover all
    // of offsets 2 to 13: file size, reserved zeros, and where the pixels start. A 40-byte header
    // with 16 colours puts them at 14 + 40 + 64 = 118.
    file.resize(14);
    qToLittleEndian<quint32>(quint32(14 + dib.size()), file.data() + 2);
    qToLittleEndian<quint32>(0, file.data() + 6);
    qToLittleEndian<quint32>(14 + headerSize + paletteBytes, file.data() + 10);
    file.append(dib.data(), dib.size());
    QBuffer buffer(&file);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, "bmp");
    // Together with the fixed format name this keeps Qt from handing the bytes to the reader of
    // some other format.
    reader.setAutoDetectImageFormat(false);
    // The size is asked for before decoding, so an oversized bitmap is dropped before memory is
    // taken for its pixels.
    const QSize size = reader.size();
    if (!size.isValid() || qint64(size.width()) * size.height() > MaxEmbeddedPixels) return;
    QImage image;
    if (!reader.read(&image) || image.isNull()) return;
    // Ownership passes to libwmf's bitmap record through bmp.data below, until libwmf calls
    // bmpFree.
    auto* bitmap = new EmbeddedBitmap{image.convertToFormat(QImage::Format_ARGB32), bottomUp};
    // The fields given to libwmf are cut to 16 bits, so larger sides are held at 65535 instead of
    // wrapping round to small ones.
    read->bmp.width = quint16(std::min(image.width(), 0xFFFF));
    read->bmp.height = quint16(std::min(image.height(), 0xFFFF));
    read->bmp.data = bitmap;
}

void bmpFree(wmfAPI*, wmfBMP* bmp) {
    // Deleting null does nothing, so a bitmap that bmpRead turned down may come here too. Clearing
    // the pointer makes a second call on the same record harmless.
    delete static_cast<EmbeddedBitmap*>(bmp->data);
    bmp->data = nullptr;
}

void bmpDraw(wmfAPI* api, wmfBMP_Draw_t* draw) {
    Device* d = device(api);
    const auto* bitmap = static_cast<const EmbeddedBitmap*>(draw->bmp.data);
    if (!bitmap || bitmap->image.isNull()) return;
    const QImage& image = bitmap->image;
    // The source rectangle counts rows from the bottom in a bottom-up bitmap.
    const int top = bitmap->bottomUp ? image.height() - draw->crop.y - draw->crop.h : draw->crop.y;
    // For a bottom-up image 100 rows high, a crop at y = 0 with 30 rows starts at row 70 of the
    // upright image. The rectangle is then cut to the image.
    const QRect source = QRect(draw->crop.x, top, draw->crop.w, draw->crop.h) & image.rect();
    if (source.isEmpty()) return;
    const QPointF tl = d->map(draw->pt);
    // The target is sized from the cut source, not from the crop as given, so the scale stays the
    // same when part of the crop lies outside.
    const QSizeF size(source.width() * draw->pixel_width * d->sx,
                      source.height() * draw->pixel_height * d->sy);
    d->painter.drawImage(QRectF(tl, size).toRect(), image, source);
}

QFont fontFor(const wmfFont* font, int pixelSize) {
    // A missing font, or one without a face name, is replaced by a general sans serif face.
    QFont f(font && font->lfFaceName && *font->lfFaceName ? QString::fromLatin1(font->lfFaceName)
                                                          : QStringLiteral("Sans Serif"));
    // Qt refuses pixel sizes of 0 and below, hence the lower bound.
    f.setPixelSize(std::max(1, pixelSize));
    if (font) {
        f.setWeight(font->lfWeight >= 600 ? QFont::Bold : QFont::Normal);
        f.setItalic(font->lfItalic);
        f.setUnderline(font->lfUnderline);
        f.setStrikeOut(font->lfStrikeOut);
    }
    // Text gets hard edges like the shapes, for which renderMetafile turns antialiasing off.
    f.setStyleStrategy(QFont::NoAntialias);
    return f;
}

// There is nothing to prepare or keep for a font: fontFor builds the Qt font anew whenever one is
// measured or drawn.
void mapFont(wmfAPI*, wmfFont* font) {
    font->user_data = nullptr;
}

// libwmf lays text out with the width of the string at a size of one point.
float stringWidth(wmfAPI*, wmfFont* font, char* text) {
    if (!text) return 0;
    constexpr int Reference = 100;
    const QFontMetricsF metrics(fontFor(font, Reference));
    // Measuring at 100 pixels and dividing keeps the rounding of glyph widths small: a string 250
    // pixels wide at that size is reported as 2.5.
    return float(metrics.horizontalAdvance(QString::fromLatin1(text)) / Reference);
}

void drawText(wmfAPI* api, wmfDrawText_t* text) {
    Device* d = device(api);
    if (!text->str || !*text->str || skipsDrawing(text->dc)) return;
    const int pixelSize = int(std::lround(text->font_height * std::abs(d->sy)));
    // Text too small to show or absurdly large is left out, before a font of that size is built.
    if (pixelSize <= 0 || pixelSize > 4096) return;
    const QString str = QString::fromLatin1(text->str);
    const QFont font = fontFor(text->dc->font, pixelSize);
    // The escapement is in tenths of a degree counter-clockwise, whereas QPainter turns clockwise
    // for positive angles: 900 becomes -90, text that runs upwards.
    const double angle = text->dc->font ? -text->dc->font->lfEscapement / 10.0 : 0;
    d->painter.save();
    // Moving comes before turning, so the text turns about its own starting point. From here on
    // (0, 0) is the left end of the baseline.
    d->painter.translate(d->map(text->pt));
    d->painter.rotate(angle);
    d->painter.setFont(font);
    const QFontMetricsF metrics(font);
    // The box is painted before the text and in the turned coordinates, so it leans with the text;
    // it reaches from the ascent above the baseline over the full height.
    if (text->dc->bgmode == OPAQUE) {
        d->painter.fillRect(
            QRectF(0, -metrics.ascent(), metrics.horizontalAdvance(str), metrics.height()),
            colour(text->dc->bgcolor));
    }
    d->painter.setPen(colour(text->dc->textcolor));
    d->painter.drawText(QPointF(0, 0), str);
    d->painter.restore();
}

QRegion regionOf(Device* d, wmfPolyRectangle_t* rects) {
    QRegion region;
    // Without the rectangle arrays the region is empty, and painting or framing it draws nothing.
    if (!rects->TL || !rects->BR) return region;
    for (unsigned i = 0; i < rects->count; ++i)
        region += d->mapRect(rects->TL[i], rects->BR[i]);
    return region;
}

void regionPaint(wmfAPI* api, wmfPolyRectangle_t* rects) {
    Device* d = device(api);
    QPainterPath path;
    // The rectangles are joined into one region before filling, so places where they overlap are
    // painted once per brush.
    path.addRegion(regionOf(d, rects));
    for (const QBrush& brush : brushesFor(rects->dc))
        d->painter.fillPath(path, brush);
}

void regionFrame(wmfAPI* api, wmfPolyRectangle_t* rects) {
    Device* d = device(api);
    const QRegion region = regionOf(d, rects);
    const int w = std::max(1, int(std::lround(rects->width * d->sx)));
    const int h = std::max(1, int(std::lround(rects->height * d->sy)));
    // Inner keeps the pixels that are still in the region after shifts by w to both sides and by h
    // up and down. For columns 0 to 9 and w = 2 that leaves 2 to 7, so the frame gets columns 0,
    // 1, 8 and 9.
    const QRegion inner = region.translated(w, 0) & region.translated(-w, 0) &
                          region.translated(0, h) & region.translated(0, -h);
    QPainterPath path;
    path.addRegion(region - inner);
    for (const QBrush& brush : brushesFor(rects->dc))
        d->painter.fillPath(path, brush);
}

void regionClip(wmfAPI* api, wmfPolyRectangle_t* rects) {
    Device* d = device(api);
    // A call without rectangles lifts the clip; otherwise the new region replaces the old one and
    // is not intersected with it.
    d->clipped = rects->count > 0;
    d->clip = d->clipped ? regionOf(d, rects) : QRegion();
    applyClip(d);
}

// Flood fill works on the pixels directly: the painter is closed around it.
void flood(wmfAPI* api, wmfFlood_t* flood) {
    Device* d = device(api);
    const QPoint start = d->mapRounded(flood->pt);
    QImage& image = d->image;
    // These tests come before the painter is closed, so leaving here needs no reopening. The start
    // must lie in the image because its pixel is read.
    if (!image.rect().contains(start) || !flood->dc->brush || flood->dc->brush->lbStyle == BS_NULL)
        return;
    d->painter.end();
    const QRgb target = qRgb(flood->color.r, flood->color.g, flood->color.b);
    // Only the brush's plain colour is used, also for hatched and pattern brushes.
    const QRgb fill = colour(flood->dc->brush->lbColor).rgba();
    // Transparent pixels are no colour: never the border, never the surface.
    auto opaqueColour = [&](QPoint p) -> std::optional<QRgb> {
        const QRgb v = image.pixel(p);
        if (qAlpha(v) == 0) return std::nullopt;
        return v | 0xFF000000;
    };
    // There are two kinds of fill: a surface fill spreads while pixels have the given colour, the
    // other spreads until it meets that colour as a border, passing over transparent pixels.
    const bool surface = flood->type == FLOODFILLSURFACE;
    auto fills = [&](QPoint p) {
        const auto c = opaqueColour(p);
        if (surface) return c && *c == target;
        return !c || *c != target;
    };
    // The clip limits what is painted, not where the fill spreads: it can cross a clipped-out
    // strip and go on painting behind it.
    const QRegion allowed = d->clipped ? d->clip : QRegion(image.rect());
    // An explicit stack takes the place of recursion, which could run out of call stack on a large
    // area.
    std::vector<QPoint> stack{start};
    // Needed for the loop to end: a painted pixel may still satisfy fills, and one outside the
    // clip keeps its colour, so colour alone does not show that a pixel was handled.
    std::vector<bool> seen(size_t(image.width()) * image.height(), false);
    while (!stack.empty()) {
        const QPoint p = stack.back();
        stack.pop_back();
        if (!image.rect().contains(p)) continue;
        const size_t index = size_t(p.y()) * image.width() + p.x();
        if (seen[index] || !fills(p)) continue;
        seen[index] = true;
        if (allowed.contains(p)) image.setPixel(p, fill);
        // The four direct neighbours are pushed unchecked, since those outside the image are
        // dropped when they are taken off the stack. Diagonal gaps in a border do not let the fill
        // through.
        stack.insert(stack.end(),
                     {p + QPoint(1, 0), p - QPoint(1, 0), p + QPoint(0, 1), p - QPoint(0, 1)});
    }
    // Starting the painter resets its state, so the clip has to be set again before libwmf draws
    // the next record.
    d->painter.begin(&image);
    applyClip(d);
}

// These fill the entries that have nothing to do here: no data is attached to libwmf's objects,
// and renderMetafile itself sets up and closes the Device.
void noUserData(wmfAPI*, wmfUserData_t*) {}
void noDevice(wmfAPI*) {}

// Called by libwmf while the API is made: our back end's entry points and font handling.
void installDevice(wmfAPI* api) {
    auto* fr = static_cast<wmfFunctionReference*>(api->function_reference);
    fr->device_open = noDevice;
    fr->device_close = noDevice;
    fr->device_begin = noDevice;
    fr->device_end = noDevice;
    // One function serves both entries and tells the two kinds of fill apart by flood->type.
    fr->flood_interior = flood;
    fr->flood_exterior = flood;
    fr->draw_pixel = drawPixel;
    fr->draw_pie = drawPie;
    fr->draw_chord = drawChord;
    fr->draw_arc = drawOpenArc;
    fr->draw_ellipse = drawEllipse;
    fr->draw_line = drawLine;
    fr->poly_line = drawPolyline;
    fr->draw_polygon = drawPolygon;
    fr->draw_polypolygon = drawPolyPolygon;
    fr->draw_rectangle = drawRectangle;
    fr->rop_draw = ropDraw;
    fr->bmp_draw = bmpDraw;
    fr->bmp_read = bmpRead;
    fr->bmp_free = bmpFree;
    fr->draw_text = drawText;
    fr->udata_init = noUserData;
    fr->udata_copy = noUserData;
    fr->udata_set = noUserData;
    fr->udata_free = noUserData;
    fr->region_frame = regionFrame;
    fr->region_paint = regionPaint;
    fr->region_clip = regionClip;

    // Allocated with libwmf's own allocator, so the memory belongs to the API and goes when
    // wmf_lite_destroy runs. This function cannot report a failure; renderMetafile looks at
    // api->font_data instead.
    auto* fonts = static_cast<wmfFontData*>(wmf_malloc(api, sizeof(wmfFontData)));
    if (!fonts) return;
    fonts->map = mapFont;
    fonts->stringwidth = stringWidth;
    fonts->user_data = nullptr;
    api->font_data = fonts;
}

// Lets unique_ptr destroy the API on each of renderMetafile's later returns.
struct ApiDeleter {
    void operator()(wmfAPI* api) const { wmf_lite_destroy(api); }
};

} // namespace

QSize placeableSize(QByteArrayView b) {
    if (b.size() < PlaceableHeaderBytes || u32(b, 0) != PlaceableKey) return {};
    // The bounds are signed 16-bit values at offsets 6 to 12, subtracted in 64 bits; the absolute
    // value accepts files whose edges are swapped.
    const qint64 width = qAbs(qint64(s16(b, 10)) - s16(b, 6));
    const qint64 height = qAbs(qint64(s16(b, 12)) - s16(b, 8));
    const qint64 inch = u16(b, 14);
    // Zero units per inch would divide by zero below. The invalid size returned here is also what
    // keeps renderMetafile from dividing by it.
    if (inch == 0) return {};
    // The size is in pixels at 96 to the inch, and adding half the divisor rounds to the nearest:
    // 1000 units at 1440 to the inch are 66.67 pixels and give 67.
    return QSize(int((width * 96 + inch / 2) / inch), int((height * 96 + inch / 2) / inch));
}

RenderResult renderMetafile(const QByteArray& bytes, qint64 maxPixels, QSize asked) {
    const QSize own = placeableSize(bytes);
    if (!own.isValid() || own.isEmpty())
        return {{}, QStringLiteral("not a placeable metafile, or an empty one")};
    // The file's own size is held to the limit even when another size is asked for, and the asked
    // size is tested in its turn below.
    if (qint64(own.width()) * own.height() > maxPixels)
        return {{}, QStringLiteral("the picture is too large")};
    const QSize size = asked.isEmpty() ? own : asked;
    if (qint64(size.width()) * size.height() > maxPixels)
        return {{}, QStringLiteral("the picture is too large")};

    // libwmf sizes its record buffer from the header's largest record; no honest file has
    // a record larger than itself, and a lying header would have it allocate gigabytes.
    if (bytes.size() < PlaceableHeaderBytes + 18 ||
        u32(bytes, PlaceableHeaderBytes + 12) > quint32(bytes.size() / 2))
        return {{}, QStringLiteral("damaged metafile header")};

    wmfAPI_Options options{};
    options.function = installDevice;
    wmfAPI* raw = nullptr;
    // The first flag makes libwmf call options.function, which is how installDevice gets to run
    // inside wmf_lite_create.
    const unsigned long flags = WMF_OPT_FUNCTION | WMF_OPT_IGNORE_NONFATAL;
    if (wmf_lite_create(&raw, flags, &options) != wmf_E_None || !raw)
        return {{}, QStringLiteral("libwmf could not start")};
    // The API is owned from here on, before the first return that would otherwise leak it.
    std::unique_ptr<wmfAPI, ApiDeleter> api(raw);
    if (!api->font_data) return {{}, QStringLiteral("out of memory")};

    // libwmf only reads the buffer, whatever its signature says.
    auto* data = reinterpret_cast<unsigned char*>(const_cast<char*>(bytes.constData()));
    if (wmf_mem_open(api.get(), data, long(bytes.size())) != wmf_E_None)
        return {{}, QStringLiteral("unreadable metafile")};
    wmfD_Rect content{};
    // The scan runs while device_data is still unset. The rectangle it finds is used only for
    // files that set their own mapping.
    if (wmf_scan(api.get(), 0, &content) != wmf_E_None)
        return {{}, QStringLiteral("damaged metafile")};

    Device dev;
    const WindowInfo window = scanWindow(bytes);
    // The divisor is not zero, because placeableSize gave a valid size above. At 1440 units to the
    // inch one unit is 0.05 points.
    const double unit = 72.0 / u16(bytes, 14); // libwmf's device units are points
    if (window.ownMapping) {
        dev.frame =
            QRectF(QPointF(content.TL.x, content.TL.y), QPointF(content.BR.x, content.BR.y));
    } else {
        // A window extent that is missing, or zero or negative in either direction, gives way to
        // the header's bounds. These may be negative too when the edges are swapped, hence the
        // absolute values below.
        const QSize ext =
            window.ext.isEmpty() || window.ext.width() == 0 || window.ext.height() == 0
                ? QSize(s16(bytes, 10) - s16(bytes, 6), s16(bytes, 12) - s16(bytes, 8))
                : window.ext;
        dev.frame = QRectF(0, 0, std::abs(ext.width()) * unit, std::abs(ext.height()) * unit);
    }
    // Must come before the scale is worked out, since both sides are divisors there.
    if (dev.frame.width() <= 0 || dev.frame.height() <= 0)
        return {{}, QStringLiteral("the metafile has no extent")};
    // With an extent of 2880 units at 1440 to the inch the frame is 144 points wide; shown 192
    // pixels wide, that makes sx = 1.33.
    dev.sx = size.width() / dev.frame.width();
    dev.sy = size.height() / dev.frame.height();
    // Zeroed memory is transparent already, and the pages nothing is drawn on are never
    // touched: a large, mostly empty picture costs little more than its drawing.
    void* zeroed = std::calloc(size_t(size.width()) * size_t(size.height()), 4);
    if (!zeroed) return {{}, QStringLiteral("out of memory")};
    // The image uses the zeroed block without copying it and frees it through the given function
    // once its last copy is gone, so the block must not be freed here.
    dev.image = QImage(
        static_cast<uchar*>(zeroed), size.width(), size.height(), qsizetype(size.width()) * 4,
        QImage::Format_ARGB32_Premultiplied, [](void* pixels) { std::free(pixels); }, zeroed);
    dev.painter.begin(&dev.image);
    dev.painter.setRenderHint(QPainter::Antialiasing, false);
    // The Device is complete by now: frame, scale, image and an open painter. The drawing
    // functions count on all of them.
    api->device_data = &dev;

    wmfD_Rect played{};
    const wmf_error_t result = wmf_play(api.get(), 0, &played);
    // The painter has to let go of the image before the image is moved out to the caller.
    if (dev.painter.isActive()) dev.painter.end();
    // The API outlives the Device on this stack, so the pointer is taken back before the Device
    // goes.
    api->device_data = nullptr;
    // A failure halfway gives an error without the part already drawn.
    if (result != wmf_E_None) return {{}, QStringLiteral("damaged metafile")};
    return {std::move(dev.image), {}};
}

} // namespace tessary::wmf
