#include "editing/ViewGeometry.h"

#include <array>
#include <cstring>

namespace tessary {

void paintEnlarged(QImage& view, const QImage& image, ColorRef gridColour) {
    const int vw = view.width(), vh = view.height();
    const int iw = image.width(), ih = image.height();
    if (vw == 0 || vh == 0 || iw == 0 || ih == 0) return;
    // Rows are copied as whole 32-bit pixels.
    if (view.format() != QImage::Format_RGB32) view = view.convertToFormat(QImage::Format_RGB32);
    const QRgb grid = toQRgb(gridColour);
    const QImage source = image.format() == QImage::Format_RGB32
                              ? image
                              : image.convertToFormat(QImage::Format_RGB32);
    // One prepared view row per image row, vertical grid lines included; every view row
    // is then a copy of its prepared row, or all grid colour on a horizontal grid line.
    QImage rows(vw, ih + 1, QImage::Format_RGB32);
    for (int y = 0; y < ih; ++y) {
        const auto* src = reinterpret_cast<const QRgb*>(source.constScanLine(y));
        auto* dst = reinterpret_cast<QRgb*>(rows.scanLine(y));
        for (int c = 0; c < vw; ++c)
            dst[c] = c % CellSize == 0 ? grid : (src[(iw * c) / vw] | 0xFF000000u);
    }
    auto* gridRow = reinterpret_cast<QRgb*>(rows.scanLine(ih));
    std::fill(gridRow, gridRow + vw, grid);
    const size_t rowBytes = size_t(vw) * sizeof(QRgb);
    for (int r = 0; r < vh; ++r) {
        const int from = r % CellSize == 0 ? ih : (ih * r) / vh;
        std::memcpy(view.scanLine(r), rows.constScanLine(from), rowBytes);
    }
}

} // namespace tessary
