// tessary-cli's icon sets: one .ico or .cur of many sizes, or a Linux application's
// icons in the hicolor layout, from one picture, with any size drawn by hand instead.
#include "app/CliCommands.h"
#include "app/CliSupport.h"
#include "formats/AlphaIconFormat.h"
#include "formats/FileIO.h"
#include "formats/PictureLoader.h"
#include "workflows/IconSet.h"

#include <QFileInfo>
#include <QMap>
#include <variant>

namespace tessary::cli {

namespace {

// The source picture of a set, at its own size.
Result<Pixels> setSource(const QString& in) {
    const auto bytes = readPictureFile(in);
    if (!bytes.ok()) return bytes.error();
    return decodePicture(bytes.value());
}

// Every --size-file N=FILE, taken out of args and read: each N one of sides, each file
// exactly N x N. The exit status on the first that is not, having said why.
std::variant<QMap<int, Pixels>, int> takeSizeFiles(QStringList& args, const QList<int>& sides) {
    QMap<int, Pixels> drawn;
    while (const std::optional<QString> given = takeValue(args, "--size-file")) {
        const qsizetype eq = given->indexOf('=');
        bool ok = false;
        const int side = eq > 0 ? given->left(eq).toInt(&ok) : 0;
        const QString file = given->mid(eq + 1);
        if (!ok || file.isEmpty()) return usageError("--size-file takes N=FILE");
        if (!sides.contains(side))
            return usageError(QString("--size-file %1: %1 is not one of the sizes").arg(side));
        if (drawn.contains(side))
            return usageError(QString("--size-file %1 is given twice").arg(side));
        const auto bytes = readPictureFile(file);
        if (!bytes.ok()) return failed(file, bytes.error());
        Result<Pixels> picture = drawnSize(bytes.value(), side);
        if (!picture.ok()) return failed(file, picture.error());
        drawn.insert(side, std::move(picture.value()));
    }
    return drawn;
}

QList<int> sidesOf(const QList<SetSize>& sizes) {
    QList<int> sides;
    for (const SetSize& s : sizes)
        if (!sides.contains(s.side)) sides << s.side;
    return sides;
}

} // namespace

// convert IN OUT.ico|OUT.cur --sizes LIST [--png large|never|always] [--size-file N=FILE]...
//         [--bits 32] [--pixel-art] [--hotspot X,Y]
int convertIconSet(QStringList args) {
    const auto sizesText = takeValue(args, "--sizes");
    if (sizesText && sizesText->split(',').size() > MaxIconSetSizes)
        return usageError(QString("--sizes lists %1 sizes; a set has at most %2")
                              .arg(sizesText->split(',').size())
                              .arg(MaxIconSetSizes));
    const Result<QList<SetSize>> sizes = iconSetSizes(sizesText.value_or(QString()));
    if (!sizes.ok()) return usageError("--sizes: " + sizes.error().description);
    const std::optional<QString> bits = takeValue(args, "--bits");
    if (bits && *bits != "32")
        return usageError("a set of sizes is written at 32 bits (--sizes classic adds 4 and 8)");
    const std::optional<QString> pngText = takeValue(args, "--png");
    const auto png = pngText ? pngEntriesFrom(*pngText) : PngEntries::Large;
    if (!png) return usageError("--png must be large, never or always");
    const bool pixelArtAsked = takeFlag(args, "--pixel-art");
    const std::optional<QString> hotspotText = takeValue(args, "--hotspot");
    auto drawn = takeSizeFiles(args, sidesOf(sizes.value()));
    if (const int* status = std::get_if<int>(&drawn)) return *status;
    if (args.size() != 2) return usageError("convert with --sizes needs IN and OUT");
    const QString in = args[0], out = args[1];
    const QString ext = QFileInfo(out).suffix().toLower();
    if (ext != "ico" && ext != "cur") return usageError("a set of sizes is an .ico or .cur");
    const auto picture = setSource(in);
    if (!picture.ok()) return failed(in, picture.error());
    IconSetRequest request{sizes.value(),
                           pixelArtAsked || looksLikePixelArt(picture->size()),
                           {},
                           std::get<QMap<int, Pixels>>(std::move(drawn))};
    if (hotspotText) {
        if (ext != "cur") return usageError("--hotspot is for .cur files");
        const auto point = parseHotspot(*hotspotText, picture->size());
        if (!point) return usageError("--hotspot must be X,Y inside the picture");
        request.hotspot = *point;
    }
    const auto entries = iconSetEntries(picture.value(), request);
    const Status written =
        writeWholeFile(out, writeAlphaIcon(*entries, ext == "cur" ? 2 : 1, *png));
    if (!written.ok()) return failed(out, written.error());
    return ExitDone;
}

// convert IN DIR --to hicolor --name NAME [--size-file N=FILE]... [--pixel-art]
int convertHicolor(QStringList args) {
    takeValue(args, "--to");
    const std::optional<QString> nameGiven = takeValue(args, "--name");
    const QString name = hicolorIconName(nameGiven.value_or(QString()));
    const bool pixelArtAsked = takeFlag(args, "--pixel-art");
    if (name.isEmpty() || name.contains('/') || name.startsWith('.'))
        return usageError("--to hicolor needs --name NAME, a name without a slash");
    // The sizes depend on the picture's; a size file for 512 is checked against them below.
    auto drawn = takeSizeFiles(args, hicolorSizes(QSize(512, 512)));
    if (const int* status = std::get_if<int>(&drawn)) return *status;
    if (args.size() != 2) return usageError("convert --to hicolor needs IN and DIR");
    const QString in = args[0], folder = args[1];
    const auto picture = setSource(in);
    if (!picture.ok()) return failed(in, picture.error());
    const QList<int> sides = hicolorSizes(picture->size());
    QMap<int, Pixels> sizeFiles = std::get<QMap<int, Pixels>>(std::move(drawn));
    if (sizeFiles.contains(512) && !sides.contains(512))
        return usageError("--size-file 512: 512 is made only from a picture that large");
    const IconSetRequest request{asSetSizes(sides),
                                 pixelArtAsked || looksLikePixelArt(picture->size()),
                                 {},
                                 std::move(sizeFiles)};
    const auto entries = iconSetEntries(picture.value(), request);
    const Status written = writeHicolorIcons(folder, name, *entries);
    if (!written.ok()) return failed(folder + "/hicolor", written.error());
    return ExitDone;
}

} // namespace tessary::cli
