#include "workflows/IconSet.h"

#include "formats/FileIO.h"
#include "platform/AreaScale.h"
#include "platform/PixelOps.h"
#include "platform/PngCodec.h"

#include <QDir>

#include <QStringList>
#include <algorithm>

namespace tessary {

namespace {

constexpr int MaxSide = 1024;
constexpr int PixelArtLimit = 64;

// The picture's size inside side x side with its proportions, and where it sits.
QRect fitted(QSize picture, int side) {
    const int longer = std::max(picture.width(), picture.height());
    const int width = std::max(1, int((qint64(picture.width()) * side + longer / 2) / longer));
    const int height = std::max(1, int((qint64(picture.height()) * side + longer / 2) / longer));
    return QRect((side - width) / 2, (side - height) / 2, width, height);
}

} // namespace

std::optional<QList<int>> iconSetSizes(const QString& text) {
    const QString preset = text.trimmed().toLower();
    if (preset == QLatin1String("windows")) return QList<int>{256, 64, 48, 40, 32, 24, 20, 16};
    if (preset == QLatin1String("favicon") || preset == QLatin1String("classic"))
        return QList<int>{48, 32, 16};
    QList<int> sizes;
    for (const QString& part : text.split(',')) {
        bool ok = false;
        const int size = part.trimmed().toInt(&ok);
        if (!ok || size < 1 || size > MaxSide || sizes.contains(size) ||
            sizes.size() == MaxIconSetSizes)
            return std::nullopt;
        sizes << size;
    }
    return sizes;
}

qint64 iconSetFileBytes(const QList<int>& sides) {
    constexpr qint64 DirectoryHeader = 6, DirectoryEntry = 16, BitmapHeader = 40;
    qint64 bytes = DirectoryHeader;
    for (int side : sides) {
        const qint64 maskRow = (side + 31) / 32 * 4;
        bytes += DirectoryEntry + BitmapHeader + (4LL * side + maskRow) * side;
    }
    return bytes;
}

Status iconSetFits(const QList<int>& sides) {
    const qint64 bytes = iconSetFileBytes(sides);
    if (bytes <= MaxIconSetFileBytes) return success();
    auto megabytes = [](qint64 b) { return QString::number((b + (1 << 20) - 1) >> 20); };
    return AppError{ErrorNumber::Overflow,
                    QStringLiteral("Overflow (%1 sizes up to %2 would make a %3 MB icon, more "
                                   "than %4 MB)")
                        .arg(sides.size())
                        .arg(*std::max_element(sides.cbegin(), sides.cend()))
                        .arg(megabytes(bytes), megabytes(MaxIconSetFileBytes))};
}

QList<int> hicolorSizes(QSize source) {
    QList<int> sizes{16, 22, 24, 32, 48, 64, 128, 256};
    if (std::max(source.width(), source.height()) >= 512) sizes << 512;
    return sizes;
}

bool looksLikePixelArt(QSize source) {
    return source.width() <= PixelArtLimit && source.height() <= PixelArtLimit;
}

Pixels iconAtSize(const Pixels& picture, int side, bool pixelArt) {
    const QRect place = fitted(picture.size(), side);
    Pixels scaled;
    const int longer = std::max(picture.width(), picture.height());
    if (pixelArt && side % longer == 0 && place.size() == picture.size() * (side / longer))
        scaled = nearestScaled(picture, place.width(), place.height());
    else
        scaled = areaScaled(picture, place.width(), place.height());
    if (scaled.size() == QSize(side, side)) return scaled;
    Pixels out(side, side, Pixels::Alpha::Straight);
    out.fill(0);
    for (int y = 0; y < scaled.height(); ++y)
        std::copy_n(scaled.constScanLine(y), scaled.width(),
                    reinterpret_cast<Argb*>(out.scanLine(place.y() + y)) + place.x());
    return out;
}

std::optional<QList<AlphaIconEntry>> iconSetEntries(const Pixels& picture, const QList<int>& sides,
                                                    bool pixelArt, QPoint hotspot,
                                                    const std::function<bool(int, int)>& progress) {
    QList<AlphaIconEntry> entries;
    for (int i = 0; i < sides.size(); ++i) {
        if (progress && !progress(i, int(sides.size()))) return std::nullopt;
        entries << AlphaIconEntry{iconAtSize(picture, sides[i], pixelArt),
                                  hotspotAtSize(hotspot, picture.size(), sides[i])};
    }
    if (progress) progress(int(sides.size()), int(sides.size()));
    return entries;
}

Status writeHicolorIcons(const QString& folder, const QString& name,
                         const QList<AlphaIconEntry>& images) {
    for (const AlphaIconEntry& e : images) {
        const QString dir =
            QStringLiteral("%1/hicolor/%2x%2/apps").arg(folder).arg(e.image.width());
        if (!QDir().mkpath(dir))
            return AppError{ErrorNumber::PathNotFound, QStringLiteral("Path not found")};
        if (Status written = writeWholeFile(dir + '/' + name + ".png", encodePng(e.image));
            !written)
            return written;
    }
    return success();
}

QPoint hotspotAtSize(QPoint hotspot, QSize picture, int side) {
    const QRect place = fitted(picture, side);
    auto scaled = [](int v, int from, int to) { return int(qint64(v) * to / from); };
    return {
        std::clamp(place.x() + scaled(hotspot.x(), picture.width(), place.width()), 0, side - 1),
        std::clamp(place.y() + scaled(hotspot.y(), picture.height(), place.height()), 0, side - 1)};
}

} // namespace tessary
