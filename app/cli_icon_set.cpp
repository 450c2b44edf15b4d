// tessary-cli's icon sets: one .ico or .cur of many sizes, or a Linux application's
// icons in the hicolor layout, from one picture.
#include "app/CliCommands.h"
#include "app/CliSupport.h"
#include "formats/AlphaIconFormat.h"
#include "formats/FileIO.h"
#include "formats/PictureLoader.h"
#include "workflows/IconSet.h"

#include <QFileInfo>

namespace tessary::cli {

namespace {

// The source picture of a set, at its own size.
Result<Pixels> setSource(const QString& in) {
    const auto bytes = readPictureFile(in);
    if (!bytes.ok()) return bytes.error();
    return decodePicture(bytes.value());
}

} // namespace

// convert IN OUT.ico|OUT.cur --sizes LIST [--bits 32] [--pixel-art] [--hotspot X,Y]
int convertIconSet(QStringList args) {
    const auto sizesText = takeValue(args, "--sizes");
    if (sizesText && sizesText->split(',').size() > MaxIconSetSizes)
        return usageError(QString("--sizes lists %1 sizes; a set has at most %2")
                              .arg(sizesText->split(',').size())
                              .arg(MaxIconSetSizes));
    const auto sizes = sizesText ? iconSetSizes(*sizesText) : std::nullopt;
    if (!sizes)
        return usageError("--sizes must be windows, favicon, classic or sizes from 1 to 1024");
    const std::optional<QString> bits = takeValue(args, "--bits");
    if (bits && *bits != "32") return usageError("a set of sizes is written at --bits 32");
    const bool pixelArtAsked = takeFlag(args, "--pixel-art");
    const std::optional<QString> hotspotText = takeValue(args, "--hotspot");
    if (args.size() != 2) return usageError("convert with --sizes needs IN and OUT");
    const QString in = args[0], out = args[1];
    const QString ext = QFileInfo(out).suffix().toLower();
    if (ext != "ico" && ext != "cur") return usageError("a set of sizes is an .ico or .cur");
    if (Status fits = iconSetFits(*sizes); !fits) return failed(out, fits.error());
    const auto picture = setSource(in);
    if (!picture.ok()) return failed(in, picture.error());
    QPoint hotspot;
    if (hotspotText) {
        if (ext != "cur") return usageError("--hotspot is for .cur files");
        const auto point = parseHotspot(*hotspotText, picture->size());
        if (!point) return usageError("--hotspot must be X,Y inside the picture");
        hotspot = *point;
    }
    const bool pixelArt = pixelArtAsked || looksLikePixelArt(picture->size());
    const auto entries = iconSetEntries(picture.value(), *sizes, pixelArt, hotspot);
    const Status written = writeWholeFile(out, writeAlphaIcon(*entries, ext == "cur" ? 2 : 1));
    if (!written.ok()) return failed(out, written.error());
    return ExitDone;
}

// convert IN DIR --to hicolor --name NAME [--pixel-art]
int convertHicolor(QStringList args) {
    takeValue(args, "--to");
    const std::optional<QString> name = takeValue(args, "--name");
    const bool pixelArtAsked = takeFlag(args, "--pixel-art");
    if (!name || name->isEmpty() || name->contains('/') || name->startsWith('.'))
        return usageError("--to hicolor needs --name NAME, a name without a slash");
    if (args.size() != 2) return usageError("convert --to hicolor needs IN and DIR");
    const QString in = args[0], folder = args[1];
    const auto picture = setSource(in);
    if (!picture.ok()) return failed(in, picture.error());
    const bool pixelArt = pixelArtAsked || looksLikePixelArt(picture->size());
    const auto entries = iconSetEntries(picture.value(), hicolorSizes(picture->size()), pixelArt);
    const Status written = writeHicolorIcons(folder, *name, *entries);
    if (!written.ok()) return failed(folder + "/hicolor", written.error());
    return ExitDone;
}

} // namespace tessary::cli
