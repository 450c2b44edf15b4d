#include "workflows/IconSet.h"

#include "formats/FileIO.h"
#include "formats/IconFormat.h"
#include "formats/PictureLoader.h"
#include "platform/AreaScale.h"
#include "platform/ColourReduction.h"
#include "platform/PngCodec.h"

#include <QDir>
#include <QFileInfo>
#include <QStringList>
#include <algorithm>

namespace tessary {

namespace {

constexpr int PixelArtLimit = 64;

// The picture's size inside side x side with its proportions, and where it sits.
QRect fitted(QSize picture, int side) {
    const int longer = std::max(picture.width(), picture.height());
    const int width = std::max(1, int((qint64(picture.width()) * side + longer / 2) / longer));
    const int height = std::max(1, int((qint64(picture.height()) * side + longer / 2) / longer));
    return QRect((side - width) / 2, (side - height) / 2, width, height);
}

QList<SetSize> atBits(const QList<int>& sides, const QList<int>& depths) {
    QList<SetSize> out;
    for (int side : sides)
        for (int bits : depths)
            out << SetSize{side, bits};
    return out;
}

AppError invalidSizes(const QString& why) {
    return AppError{ErrorNumber::InvalidArgument, why};
}

} // namespace

const char* const ClassicColourNote =
    "4 and 8 bits: each image's own 16 or 256 colours by median cut, with Floyd-Steinberg "
    "error diffusion";

Pixels entryAsWritten(const AlphaIconEntry& entry) {
    if (entry.bits == 32) return entry.image;
    return diffusedToPalette(entry.image, medianCutPalette(entry.image, 1 << entry.bits));
}

const QList<IconSetPreset>& iconSetPresets() {
    static const QList<IconSetPreset> presets{
        {QStringLiteral("windows"), atBits({256, 64, 48, 40, 32, 24, 20, 16}, {32})},
        {QStringLiteral("favicon"), atBits({48, 32, 16}, {32})},
        {QStringLiteral("classic"), atBits({48, 32, 16}, {32, 8, 4})},
    };
    return presets;
}

Result<QList<SetSize>> iconSetSizes(const QString& text) {
    const QString name = text.trimmed().toLower();
    for (const IconSetPreset& preset : iconSetPresets())
        if (preset.name == name) return preset.sizes;
    const QStringList parts = text.split(',');
    if (parts.size() > MaxIconSetSizes)
        return invalidSizes(QStringLiteral("%1 sizes are listed; a set has at most %2")
                                .arg(parts.size())
                                .arg(MaxIconSetSizes));
    QList<SetSize> sizes;
    for (const QString& part : parts) {
        bool ok = false;
        const int side = part.trimmed().toInt(&ok);
        if (ok && side > MaxIconSetSide)
            return invalidSizes(QStringLiteral("%1 is larger than an .ico or .cur can hold: its "
                                               "sizes go up to %2 pixels")
                                    .arg(side)
                                    .arg(MaxIconSetSide));
        if (!ok || side < 1)
            return invalidSizes(QStringLiteral("the sizes are windows, favicon, classic or "
                                               "numbers from 1 to %1 separated by commas")
                                    .arg(MaxIconSetSide));
        if (sizes.contains(SetSize{side, 32}))
            return invalidSizes(QStringLiteral("%1 is listed twice").arg(side));
        sizes << SetSize{side, 32};
    }
    return sizes;
}

QString describeSizes(const QList<SetSize>& sizes) {
    QList<int> sides, depths;
    for (const SetSize& s : sizes) {
        if (!sides.contains(s.side)) sides << s.side;
        if (!depths.contains(s.bits)) depths << s.bits;
    }
    std::sort(sides.begin(), sides.end(), std::greater<int>());
    std::sort(depths.begin(), depths.end());
    QStringList sideTexts, depthTexts;
    for (int side : sides)
        sideTexts << QString::number(side);
    for (int bits : depths)
        depthTexts << QString::number(bits);
    QString depthText = depthTexts.join(QStringLiteral(", "));
    if (depthTexts.size() > 1)
        depthText = QStringList(depthTexts.mid(0, depthTexts.size() - 1)).join(", ") + " and " +
                    depthTexts.last();
    return QStringLiteral("%1 at %2 bits").arg(sideTexts.join(QStringLiteral(", ")), depthText);
}

std::optional<PngEntries> pngEntriesFrom(const QString& text) {
    if (text == QLatin1String("large")) return PngEntries::Large;
    if (text == QLatin1String("never")) return PngEntries::Never;
    if (text == QLatin1String("always")) return PngEntries::Always;
    return std::nullopt;
}

QList<int> hicolorSizes(QSize source) {
    QList<int> sizes{16, 22, 24, 32, 48, 64, 128, 256};
    if (std::max(source.width(), source.height()) >= 512) sizes << 512;
    return sizes;
}

QList<SetSize> asSetSizes(const QList<int>& sides) {
    return atBits(sides, {32});
}

bool looksLikePixelArt(QSize source) {
    return source.width() <= PixelArtLimit && source.height() <= PixelArtLimit;
}

Pixels iconAtSize(const Pixels& picture, int side, bool pixelArt) {
    const QRect place = fitted(picture.size(), side);
    Pixels scaled = pixelArt ? nearestScaled(picture, place.width(), place.height())
                             : areaScaled(picture, place.width(), place.height());
    if (scaled.size() == QSize(side, side)) return scaled;
    Pixels out(side, side, Pixels::Alpha::Straight);
    out.fill(0);
    for (int y = 0; y < scaled.height(); ++y)
        std::copy_n(scaled.constScanLine(y), scaled.width(),
                    reinterpret_cast<Argb*>(out.scanLine(place.y() + y)) + place.x());
    return out;
}

Pixels broughtDown(const Pixels& picture, int side) {
    if (picture.width() <= side && picture.height() <= side) return picture;
    const QRect place = fitted(picture.size(), side);
    return areaScaled(picture, place.width(), place.height());
}

std::optional<QList<AlphaIconEntry>> iconSetEntries(const Pixels& picture,
                                                    const IconSetRequest& request,
                                                    const std::function<bool(int, int)>& progress) {
    // Each side is made once, whatever depths it is stored at.
    QList<int> sides;
    for (const SetSize& s : request.sizes)
        if (!sides.contains(s.side)) sides << s.side;
    QMap<int, Pixels> made;
    for (int i = 0; i < sides.size(); ++i) {
        if (progress && !progress(i, int(sides.size()))) return std::nullopt;
        const int side = sides[i];
        made.insert(side, request.drawn.contains(side)
                              ? request.drawn.value(side)
                              : iconAtSize(picture, side, request.pixelArt));
    }
    if (progress && !progress(int(sides.size()), int(sides.size()))) return std::nullopt;
    QList<AlphaIconEntry> entries;
    for (const SetSize& s : request.sizes)
        entries << AlphaIconEntry{made.value(s.side),
                                  hotspotAtSize(request.hotspot, picture.size(), s.side), s.bits};
    return entries;
}

Result<Pixels> drawnSize(QByteArrayView bytes, int side) {
    const bool iconFile = bytes.size() >= 4 && bytes[0] == 0 && bytes[1] == 0 &&
                          (bytes[2] == 1 || bytes[2] == 2) && bytes[3] == 0;
    auto wrongSize = [side](const QString& found) {
        return AppError{
            ErrorNumber::InvalidPicture,
            QStringLiteral("Invalid picture (%1 where %2 x %2 is needed)").arg(found).arg(side)};
    };
    if (iconFile) {
        const Result<IconFile> icon = decodeIcon(bytes);
        if (!icon) return icon.error();
        const IconImage* best = nullptr;
        QStringList found;
        for (const IconImage& image : icon->images) {
            found << QStringLiteral("%1 x %2").arg(image.image.width()).arg(image.image.height());
            if (image.image.size() == QSize(side, side) &&
                (!best || image.bitCount > best->bitCount))
                best = &image;
        }
        if (!best) return wrongSize(QStringLiteral("entries of ") + found.join(", "));
        return best->image.withAlpha();
    }
    Result<Pixels> picture = decodePicture(bytes);
    if (!picture) return picture.error();
    if (picture->size() != QSize(side, side))
        return wrongSize(QStringLiteral("%1 x %2").arg(picture->width()).arg(picture->height()));
    return picture->withAlpha();
}

QString hicolorIconName(const QString& name) {
    if (name.endsWith(QLatin1String(".png"), Qt::CaseInsensitive) && name.size() > 4)
        return name.chopped(4);
    return name;
}

QString hicolorInstallNote(const QString& name) {
    return QStringLiteral(
               "A desktop finds them by name (Icon=%1 in the application's desktop entry) "
               "once the hicolor folder's contents are in ~/.local/share/icons/hicolor, for "
               "you alone, or in /usr/share/icons/hicolor, for everyone.")
        .arg(name);
}

QList<PreparedFile> hicolorFiles(const QString& folder, const QString& name,
                                 const QList<AlphaIconEntry>& images) {
    QList<PreparedFile> files;
    for (const AlphaIconEntry& e : images)
        files << PreparedFile{QStringLiteral("%1/hicolor/%2x%2/apps/%3.png")
                                  .arg(folder)
                                  .arg(e.image.width())
                                  .arg(hicolorIconName(name)),
                              encodePng(e.image), true};
    return files;
}

Status writePreparedFiles(const QList<PreparedFile>& files) {
    for (const PreparedFile& f : files) {
        if (f.makeFolder && !QDir().mkpath(QFileInfo(f.path).path()))
            return AppError{ErrorNumber::PathNotFound, QStringLiteral("Path not found")};
        if (Status written = writeWholeFile(f.path, f.bytes); !written) return written;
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
