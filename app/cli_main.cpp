// tessary-cli: the program's file conversions without its window, for scripts and batch
// work. It writes exactly the files Save As writes (formats/SaveOutput.h).
#include "app/CliCommands.h"
#include "app/CliSupport.h"
#include "formats/AlphaIconFormat.h"
#include "formats/AniFormat.h"
#include "formats/FileIO.h"
#include "formats/IconFormat.h"
#include "formats/PictureLoader.h"
#include "formats/SaveOutput.h"
#include "formats/XcursorFormat.h"
#include "platform/MessageLog.h"
#include "platform/PixelOps.h"
#include "platform/PngCodec.h"
#include "workflows/AniSteps.h"
#include "workflows/FitPicture.h"
#include "workflows/IconSet.h"
#include "workflows/ImportPreview.h"
#include "workflows/PointerTheme.h"
#include "workflows/WindowsCursor.h"
#include "workflows/XcursorConversion.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSet>
#include <QStringList>
#include <QTextStream>
#include <algorithm>
#include <csignal>
#include <cstdio>
#include <optional>
#include <sys/stat.h>
#include <variant>

using namespace tessary;
using namespace tessary::cli;

namespace {

const char Usage[] =
    "Usage:\n"
    "  tessary-cli convert IN OUT [--bits 1|4|8|24|32] [--hotspot X,Y] [--fit aspect|fill]\n"
    "                            [--frame N]\n"
    "  tessary-cli convert IN... FOLDER [--to ico|cur|bmp] [options as above]\n"
    "  tessary-cli convert - FOLDER [--to ico|cur|bmp] [options as above]\n"
    "  tessary-cli convert IN OUT.ico|OUT.cur --sizes LIST [--png large|never|always]\n"
    "                      [--size-file N=FILE]... [--pixel-art] [--hotspot X,Y]\n"
    "  tessary-cli convert IN DIR --to hicolor --name NAME [--size-file N=FILE]...\n"
    "                      [--pixel-art]\n"
    "  tessary-cli convert IN.ico OUT.png --size N\n"
    "  tessary-cli convert IN-XCURSOR OUT.cur|OUT.ani [--hotspot X,Y]\n"
    "  tessary-cli ani OUT --interval MS FRAME...\n"
    "  tessary-cli xcursor IN OUT [--sizes LIST]\n"
    "  tessary-cli theme OUTDIR --name NAME [--sizes LIST] [--replace]\n"
    "                    ROLE=FILE... | --inf Install.inf [--strict]\n"
    "  tessary-cli theme --install --name NAME [--sizes LIST] [--replace]\n"
    "                    ROLE=FILE... | --inf Install.inf [--strict]\n"
    "  tessary-cli theme --apply DIR | --restore | --check THEMEDIR\n"
    "  tessary-cli pack OUTDIR --name NAME [--replace] ROLE=FILE... | --from-theme DIR\n"
    "  tessary-cli info FILE\n"
    "  tessary-cli thumbnail IN OUT SIZE\n"
    "  tessary-cli --help\n"
    "\n"
    "convert  reads IN (.ico .cur .bmp .jpg .gif .png .wmf), places a picture of at\n"
    "         most 32 x 32 pixels at the top left of a 32 x 32 image over the\n"
    "         transparent colour RGB(197,197,197) and writes OUT as the kind its\n"
    "         extension names. A larger picture needs --fit: 'aspect' keeps its\n"
    "         proportions (the longer side becomes 32 pixels, centred), 'fill'\n"
    "         stretches it to 32 x 32, as the import window does for the whole picture.\n"
    "           .ico  icon at --bits 1, 4, 8, 24 (default) or 32 (with alpha)\n"
    "           .cur  cursor at --bits 1 (black and white), 24 (colour, default)\n"
    "                 or 32 (with alpha),\n"
    "                 hotspot --hotspot X,Y from the top left (default 0,0)\n"
    "           .bmp  24-bit bitmap\n"
    "         With an existing FOLDER in place of OUT, every IN becomes a file in it\n"
    "         named as IN with the extension --to gives (default ico); '-' reads the\n"
    "         names of the inputs from standard input, one a line. Each input that\n"
    "         fails gives its line on standard error and the others go on. A batch\n"
    "         that would write over one of its inputs, or give two inputs one output\n"
    "         name (a.bmp and a.BMP), is refused before anything is written.\n"
    "         --frame N takes frame N (from 1, as info numbers them) of the animated\n"
    "         cursor IN; a cursor made from it keeps the frame's hotspot (moved with\n"
    "         the picture by --fit) unless --hotspot says otherwise.\n"
    "         --sizes writes one image of each size: windows (256 64 48 40 32 24 20\n"
    "         16), favicon (48 32 16), classic (48 32 16 at 32 bits and at 8 and 4\n"
    "         bits: each image's own 256 or 16 colours by median cut, with Floyd-\n"
    "         Steinberg error diffusion), or at most 16 numbers up to 256 (an .ico or\n"
    "         .cur holds no larger), at 32 bits. Each is made from the picture,\n"
    "         proportions kept, centred on transparency, by area averaging in linear\n"
    "         light; pixel art (64 x 64 or less, or --pixel-art) by nearest\n"
    "         neighbour. --size-file N=FILE takes size N as drawn in FILE (a PNG, BMP\n"
    "         or an .ico/.cur with an N x N entry), exactly N x N. --png: large (the\n"
    "         default) stores 256 as PNG, never makes every entry a bitmap (as GTK\n"
    "         reads them), always stores every 32-bit entry as PNG (smallest).\n"
    "         A cursor's --hotspot X,Y is in the picture's pixels and moves with it.\n"
    "         --to hicolor writes DIR/hicolor/SIZExSIZE/apps/NAME.png for 16 to 256\n"
    "         (and 512 from a picture that large), a Linux application's icon; its\n"
    "         contents go into ~/.local/share/icons/hicolor (or /usr/share/icons).\n"
    "         --size N writes the N-pixel image of the icon or cursor IN as a PNG.\n"
    "         An Xcursor file (a Linux pointer) IN becomes a .cur of 32-bit entries with\n"
    "         alpha, one for each of its sizes with its own hotspot, or an .ani of such\n"
    "         cursors when it is animated, with the frames and delays of its 32 size or\n"
    "         the nearest; --hotspot X,Y, in that picture's pixels, moves with it to each\n"
    "         size. --bits 1 or 24 makes the editor's 32 x 32 cursor of it instead.\n"
    "ani      writes the animated cursor OUT from the FRAME files (.cur or .ico, copied\n"
    "         unchanged, at most 4095) shown in order, each for MS milliseconds (stored\n"
    "         in sixtieths of a second, rounded, at least one).\n"
    "xcursor  writes IN (.cur, .ico or .ani) as the Xcursor file OUT that Linux desktops\n"
    "         use as a pointer, at the nominal sizes LIST (default 24,32,48,64,96; at\n"
    "         most 16), each from the cursor's own entry of that size, else the nearest\n"
    "         larger one brought down, else the largest enlarged as pixel art; the\n"
    "         hotspot goes with the centre of its pixel. Pixels that invert the screen\n"
    "         become black with a white edge. An animated cursor keeps its steps and\n"
    "         delays. A file past 32 MB (or a theme past 256 MB) is refused.\n"
    "theme    writes the pointer theme OUTDIR/DIR (index.theme, cursor.theme and\n"
    "         cursors/) from Windows cursors: ROLE=FILE for each role (Arrow, Help,\n"
    "         AppStarting, Wait, Crosshair, IBeam, NWPen, No, SizeNS, SizeWE, SizeNWSE,\n"
    "         SizeNESW, SizeAll, UpArrow, Hand, or any X or CSS name of one: left_ptr,\n"
    "         text, pointer ..., in any case), or the roles a cursor pack's Install.inf\n"
    "         names: each role is reported on standard error (taken, missing, damaged)\n"
    "         and the theme is made of the rest, or with --strict not at all when one\n"
    "         is skipped. Prints the folder. DIR is made from NAME: lower-case ASCII\n"
    "         letters, digits and '-' (\"Mon Thème\" makes mon-theme); Name= keeps\n"
    "         NAME as given. Every name a desktop asks for links to its role's file. An\n"
    "         existing theme in DIR is replaced only with --replace, and only when\n"
    "         Tessary wrote it (never a symbolic link, nor another icon theme).\n"
    "         --install writes it into $XDG_DATA_HOME/icons (~/.local/share/icons) and\n"
    "         links ~/.icons/DIR to it, where older programs look, when nothing else is\n"
    "         there; then reports what --check finds.\n"
    "         --apply DIR makes the installed theme DIR the pointer through the\n"
    "         desktop's own setting ($XDG_CURRENT_DESKTOP: GNOME, Unity, Budgie and\n"
    "         Pantheon, Cinnamon and MATE by gsettings, KDE by plasma-apply-cursortheme,\n"
    "         XFCE by xfconf-query), else by ~/.icons/default/index.theme, remembering\n"
    "         what was there; --restore puts that back.\n"
    "         --check prints one line per problem of THEMEDIR (missing common names,\n"
    "         broken links, sizes, hotspots, delays and frames that disagree, missing\n"
    "         theme files, an unsafe folder name); exit status 1 when there is one.\n"
    "info     prints one line per image of FILE: kind, width x height, bits per\n"
    "         pixel and, for cursors, the hotspot. For an animated cursor, one line\n"
    "         per frame, then its steps, rates and sequence.\n"
    "pack     writes the Windows cursor pack OUTDIR/NAME (NAME made safe for Windows):\n"
    "         a 32-bit .cur (an .ani when animated) at 32, 48, 64, 96 and 128 for each\n"
    "         role (ROLE=FILE as for theme, Pin and Person too; FILE a cursor or an\n"
    "         Xcursor file), or for each role a pointer theme's folder DIR holds, and an\n"
    "         Install.inf that Windows' right-click Install makes a cursor scheme of.\n"
    "         Prints the pack's folder. An existing one is replaced only with\n"
    "         --replace, and only when Tessary wrote it. A pack past 256 MB is refused.\n"
    "thumbnail writes OUT as a PNG of the icon or cursor IN for a file manager: the\n"
    "         image nearest to SIZE pixels (an animated cursor's first frame, a Linux\n"
    "         pointer's largest picture), brought down to SIZE when it is larger,\n"
    "         never enlarged, with its transparency.\n"
    "\n"
    "Exit status: 0 done, 1 failed (the reason on standard error), 2 wrong usage.\n";

enum class OutputKind { Icon, Cursor, Bitmap, AnimatedCursor };

struct ConvertOptions {
    QStringList in; // "-": the names come from standard input
    QString out;    // the file, or the folder of a batch
    bool batch = false;
    OutputKind kind = OutputKind::Icon;
    int bits = 24;
    QPoint hotspot;
    std::optional<FitMode> fit;
    std::optional<int> frame; // of an animated cursor, from 1
    bool hotspotGiven = false;
    bool bitsGiven = false;
};

// A picture of at most 32 x 32 is taken as it is; a larger one is brought down as the
// import window does with the whole picture selected, or refused without --fit. The size
// comes from the header, so a refused picture is never decoded, and a metafile is drawn
// straight at the size the fit gives it.
Result<Pixels> iconPicture(QByteArrayView bytes, QSize size, std::optional<FitMode> fit) {
    if (size.width() <= 32 && size.height() <= 32) return decodePicture(bytes);
    if (!fit)
        return AppError{ErrorNumber::InvalidPicture,
                        QStringLiteral("the picture is %1 x %2 pixels, larger than 32 x 32; use "
                                       "--fit aspect or --fit fill to bring it down")
                            .arg(size.width())
                            .arg(size.height())};
    const QSize drawn = *fit == FitMode::Fill ? QSize(32, 32) : importing::letterbox(size).size();
    const auto picture = decodePicture(bytes, drawn);
    if (!picture.ok()) return picture.error();
    return fitWholePicture(picture.value(), *fit);
}

// Reads convert's arguments; an error text when they do not make sense.
std::variant<ConvertOptions, QString> parseConvert(QStringList args) {
    ConvertOptions o;
    std::optional<QString> bits, hotspot, fit, to, frame;
    QStringList positional;
    while (!args.isEmpty()) {
        const QString a = args.takeFirst();
        if (a == "--bits" || a == "--hotspot" || a == "--fit" || a == "--to" || a == "--frame") {
            if (args.isEmpty()) return QString("%1 needs a value").arg(a);
            (a == "--bits"    ? bits
             : a == "--fit"   ? fit
             : a == "--to"    ? to
             : a == "--frame" ? frame
                              : hotspot) = args.takeFirst();
        } else if (a.startsWith("--to=")) {
            to = a.mid(5);
        } else if (a.startsWith("--fit=")) {
            fit = a.mid(6);
        } else if (a.startsWith("--bits=")) {
            bits = a.mid(7);
        } else if (a.startsWith("--hotspot=")) {
            hotspot = a.mid(10);
        } else if (a.startsWith("--frame=")) {
            frame = a.mid(8);
        } else if (a.startsWith("--") && a.size() > 2) {
            return QString("unknown option %1").arg(a);
        } else {
            positional << a;
        }
    }
    if (positional.size() < 2) return QString("convert needs IN and OUT");
    o.out = positional.takeLast();
    o.in = positional;
    o.batch = QFileInfo(o.out).isDir();
    if (!o.batch && o.in.size() > 1)
        return QString("%1 is no folder: several inputs need a folder to go to").arg(o.out);
    if (!o.batch && o.in.first() == "-")
        return QString("the inputs from standard input need a folder to go to");
    if (o.batch && o.in.size() > 1 && o.in.contains("-"))
        return QString("'-' stands alone: the inputs are then read from standard input");
    if (!o.batch && to) return QString("--to is for a batch into a folder");
    const QString ext =
        o.batch ? to.value_or("ico").toLower() : QFileInfo(o.out).suffix().toLower();
    if (o.batch && ext != "ico" && ext != "cur" && ext != "bmp")
        return QString("--to must be ico, cur or bmp");
    if (ext == "ico")
        o.kind = OutputKind::Icon;
    else if (ext == "cur")
        o.kind = OutputKind::Cursor;
    else if (ext == "bmp")
        o.kind = OutputKind::Bitmap;
    else if (ext == "ani" && !o.batch)
        o.kind = OutputKind::AnimatedCursor;
    else
        return QString("OUT must end in .ico, .cur or .bmp (or .ani from an Xcursor file)");
    if (o.kind == OutputKind::AnimatedCursor && (bits || fit || hotspot || frame))
        return QString("an .ani is made from an Xcursor file as it is, without options");

    if (bits) {
        if (o.kind == OutputKind::Bitmap) return QString("--bits is for .ico and .cur files");
        bool ok = false;
        o.bits = bits->toInt(&ok);
        o.bitsGiven = true;
        const bool allowed =
            o.kind == OutputKind::Icon
                ? (o.bits == 1 || o.bits == 4 || o.bits == 8 || o.bits == 24 || o.bits == 32)
                : (o.bits == 1 || o.bits == 24 || o.bits == 32);
        if (!ok || !allowed)
            return o.kind == OutputKind::Icon ? QString("--bits must be 1, 4, 8, 24 or 32")
                                              : QString("a cursor has --bits 1, 24 or 32");
    }
    if (fit) {
        if (*fit == "aspect")
            o.fit = FitMode::AspectRatio;
        else if (*fit == "fill")
            o.fit = FitMode::Fill;
        else
            return QString("--fit must be aspect or fill");
    }
    if (hotspot) {
        if (o.kind != OutputKind::Cursor) return QString("--hotspot is for .cur files");
        const auto point = parseHotspot(*hotspot);
        if (!point) return QString("--hotspot must be X,Y with both from 0 to 31");
        o.hotspot = *point;
        o.hotspotGiven = true;
    }
    if (frame) {
        bool ok = false;
        o.frame = frame->toInt(&ok);
        if (!ok || *o.frame < 1) return QString("--frame must be a frame number from 1");
    }
    return o;
}

// Where a conversion stopped, and on whose file.
struct Failure {
    QString subject;
    AppError error;
};

// Where a point of a picture of size lands in the 32 x 32 image iconPicture makes of it.
QPoint placedPoint(QPoint point, QSize size, std::optional<FitMode> fit) {
    if ((size.width() <= 32 && size.height() <= 32) || !fit) return point; // at the top left
    const QRect to = *fit == FitMode::Fill ? QRect(0, 0, 32, 32) : importing::letterbox(size);
    return {to.x() + point.x() * to.width() / size.width(),
            to.y() + point.y() * to.height() / size.height()};
}

// Frame `number` (from 1) of an animated cursor: its own icon or cursor file.
Result<QByteArray> aniFrame(const QByteArray& file, int number) {
    const auto ani = decodeAni(file);
    if (!ani.ok()) return ani.error();
    if (number > ani->frameBytes.size())
        return AppError{ErrorNumber::InvalidArgument,
                        QStringLiteral("there is no frame %1: the animated cursor has %2 frames")
                            .arg(number)
                            .arg(ani->frameBytes.size())};
    return ani->frameBytes.at(number - 1);
}

// An Xcursor file as a Windows cursor of 32-bit entries, one for each of its sizes: a .cur,
// or an .ani when it is animated (or asked for).
std::optional<Failure> convertXcursor(const QString& in, const QString& out,
                                      const ConvertOptions& o, QByteArrayView input) {
    DecodeBudget budget;
    const auto images = decodeXcursor(input, budget);
    if (!images.ok()) return Failure{in, images.error()};
    const auto cursor = windowsCursorOf(
        images.value(), o.hotspotGiven ? std::optional<QPoint>(o.hotspot) : std::nullopt);
    if (!cursor.ok()) return Failure{in, cursor.error()};
    QByteArray bytes = cursor->bytes;
    if (o.kind == OutputKind::Cursor && cursor->animated)
        return Failure{in, invalidPicture("an animated pointer: write it as .ani")};
    if (o.kind == OutputKind::AnimatedCursor && !cursor->animated) bytes = writeAni({bytes}, 1);
    const Status written = writeWholeFile(out, bytes);
    if (!written.ok()) return Failure{out, written.error()};
    return std::nullopt;
}

std::optional<Failure> convertOne(const QString& in, const QString& out, ConvertOptions o) {
    auto input = readPictureFile(in);
    if (!input.ok()) return Failure{in, input.error()};
    // A pointer keeps its sizes, alpha and hotspots unless a classic depth or a fit asks
    // for the editor's 32 x 32 picture.
    if (isXcursor(input.value()) &&
        (o.kind == OutputKind::AnimatedCursor ||
         (o.kind == OutputKind::Cursor && (!o.bitsGiven || o.bits == 32) && !o.fit)))
        return convertXcursor(in, out, o, input.value());
    if (o.kind == OutputKind::AnimatedCursor)
        return Failure{in, invalidPicture("an .ani is made from an Xcursor file here; "
                                          "'tessary-cli ani' makes one from cursors")};
    std::optional<QPoint> frameHotspot;
    if (isXcursor(input.value())) {
        // The picture Open takes, and its hotspot with it.
        DecodeBudget budget;
        if (const auto images = decodeXcursor(input.value(), budget); images.ok())
            frameHotspot = xcursorImageNear(images.value(), 32).hotspot;
    }
    if (o.frame) {
        input = aniFrame(input.value(), *o.frame);
        if (!input.ok()) return Failure{in, input.error()};
        if (const auto frame = decodeIcon(input.value()); frame.ok() && frame->type == 2)
            frameHotspot = frame->preferred().hotspot;
    } else if (isAnimatedCursor(input.value())) {
        return Failure{in, invalidPicture("an animated cursor: choose one of its frames "
                                          "with --frame N")};
    }
    const auto size = pictureSize(input.value());
    if (!size.ok()) return Failure{in, size.error()};
    // The frame's own hotspot travels with it into a cursor, to where the fit puts it.
    if (frameHotspot && !o.hotspotGiven) {
        const QPoint placed = placedPoint(*frameHotspot, size.value(), o.fit);
        o.hotspot = QPoint(std::clamp(placed.x(), 0, 31), std::clamp(placed.y(), 0, 31));
    }
    const auto picture = iconPicture(input.value(), size.value(), o.fit);
    if (!picture.ok()) return Failure{in, picture.error()};
    const Pixels image = documentImageFrom(picture.value());

    QByteArray bytes;
    switch (o.kind) {
    case OutputKind::Icon:
        bytes = o.bits == 32 ? writeAlphaIcon({{alphaFromKey(image), {}}})
                             : iconFileAsSaved(image, o.bits);
        break;
    case OutputKind::Bitmap:
        bytes = encodeBmp(image); // at 96 dpi, as the window writes it
        break;
    case OutputKind::Cursor: {
        if (o.bits == 32) {
            bytes = writeAlphaIcon({{alphaFromKey(image), o.hotspot}}, 2);
            break;
        }
        const auto cursor = cursorFileFromTempIcon(cursorTempIcon(image, o.bits), o.hotspot);
        if (!cursor.ok()) return Failure{out, cursor.error()};
        bytes = cursor.value();
        break;
    }
    case OutputKind::AnimatedCursor:
        break; // made from Xcursor files only, above
    }
    const Status written = writeWholeFile(out, bytes);
    if (!written.ok()) return Failure{out, written.error()};
    return std::nullopt;
}

// The file a batch writes for an input: its name with the batch's extension, in the folder.
QString batchOutput(const QString& in, const ConvertOptions& o) {
    const QString extension = o.kind == OutputKind::Icon     ? "ico"
                              : o.kind == OutputKind::Cursor ? "cur"
                                                             : "bmp";
    return QDir(o.out).filePath(QFileInfo(in).completeBaseName() + '.' + extension);
}

// Why a batch must not start, before anything is written: an output that is one of the
// inputs (the same file, by device and inode, whatever path names it: the input would be
// lost), or two inputs that give one output name, case aside (a.bmp and a.BMP: one would
// replace the other, and a folder on a disk that ignores case holds one of them anyway).
std::optional<Failure> batchClash(const QStringList& inputs, const ConvertOptions& o) {
    QSet<QPair<quint64, quint64>> inputFiles;
    for (const QString& in : inputs) {
        struct stat st {};
        if (stat(QFile::encodeName(in).constData(), &st) == 0)
            inputFiles.insert({quint64(st.st_dev), quint64(st.st_ino)});
    }
    QHash<QString, QString> inputByName; // output name, case folded -> the input giving it
    for (const QString& in : inputs) {
        const QString out = batchOutput(in, o);
        struct stat st {};
        if (stat(QFile::encodeName(out).constData(), &st) == 0 &&
            inputFiles.contains({quint64(st.st_dev), quint64(st.st_ino)}))
            return Failure{out,
                           {ErrorNumber::FileAlreadyExists,
                            QStringLiteral("File already exists (it is the input %1, which "
                                           "the batch would write over; nothing was "
                                           "converted)")
                                .arg(in)}};
        const QString name = QFileInfo(out).fileName().toCaseFolded();
        if (const auto first = inputByName.constFind(name); first != inputByName.cend())
            return Failure{out,
                           {ErrorNumber::FileAlreadyExists,
                            QStringLiteral("File already exists (%1 and %2 would both be "
                                           "written as %3; nothing was converted)")
                                .arg(*first, in, QFileInfo(out).fileName())}};
        inputByName.insert(name, in);
    }
    return std::nullopt;
}

int convert(const ConvertOptions& o) {
    if (!o.batch) {
        const auto failure = convertOne(o.in.first(), o.out, o);
        return failure ? failed(failure->subject, failure->error) : ExitDone;
    }
    // One process for the whole batch: the start-up is paid once, not once a picture. The
    // names from standard input are all read first, so the batch is checked as a whole.
    QStringList inputs = o.in;
    if (o.in.first() == "-") {
        inputs.clear();
        QTextStream names(stdin);
        QString line;
        while (names.readLineInto(&line))
            if (!line.isEmpty()) inputs << line;
    }
    if (const auto clash = batchClash(inputs, o)) return failed(clash->subject, clash->error);
    int status = ExitDone;
    for (const QString& in : std::as_const(inputs))
        if (const auto failure = convertOne(in, batchOutput(in, o), o))
            status = failed(failure->subject, failure->error);
    return status;
}

QString describe(const IconImage& image, int type) {
    QString line = QStringLiteral("%1 %2x%3 %4-bit")
                       .arg(type == 2 ? "cursor" : "icon")
                       .arg(image.image.width())
                       .arg(image.image.height())
                       .arg(image.bitCount);
    if (image.png) line += " png";
    if (type == 2)
        line += QStringLiteral(" hotspot %1,%2").arg(image.hotspot.x()).arg(image.hotspot.y());
    return line;
}

QStringList describeAni(const AniFile& ani) {
    QStringList lines;
    for (int i = 0; i < ani.frames.size(); ++i) {
        const IconFile& frame = ani.frames.at(i);
        lines << QStringLiteral("frame %1 %2")
                     .arg(i + 1)
                     .arg(describe(frame.preferred(), frame.type));
    }
    auto numbers = [](const QList<quint32>& values) {
        QStringList text;
        for (quint32 v : values)
            text << QString::number(v);
        return text.join(' ');
    };
    lines << QStringLiteral("steps %1 rate %2").arg(ani.stepCount).arg(ani.displayRate);
    if (!ani.rates.isEmpty()) lines << "rates " + numbers(ani.rates);
    if (!ani.sequence.isEmpty()) lines << "sequence " + numbers(ani.sequence);
    return lines;
}

int info(const QString& path) {
    const auto bytes = readWholeFile(path);
    if (!bytes.ok()) return failed(path, bytes.error());
    QStringList lines;
    DecodeBudget budget;
    if (isXcursor(bytes.value())) {
        const auto images = decodeXcursor(bytes.value(), budget);
        if (!images.ok()) return failed(path, images.error());
        for (const XcursorImage& i : images.value())
            lines << QStringLiteral("xcursor %1x%2 size %3 hotspot %4,%5 delay %6")
                         .arg(i.image.width())
                         .arg(i.image.height())
                         .arg(i.nominalSize)
                         .arg(i.hotspot.x())
                         .arg(i.hotspot.y())
                         .arg(i.delayMs);
    } else if (isAnimatedCursor(bytes.value())) {
        const auto ani = decodeAni(bytes.value());
        if (!ani.ok()) return failed(path, ani.error());
        lines = describeAni(ani.value());
    } else if (const auto icon = decodeIcon(bytes.value(), budget, IconPlanes::PictureOnly);
               icon.ok()) {
        for (const IconImage& image : icon->images)
            lines << describe(image, icon->type);
    } else {
        // Not an icon or cursor (or a damaged one): the size its header gives.
        const auto size = pictureSize(bytes.value());
        if (!size.ok()) return failed(path, size.error());
        lines << QStringLiteral("picture %1x%2").arg(size->width()).arg(size->height());
    }
    for (const QString& line : lines)
        std::printf("%s\n", qPrintable(line));
    return ExitDone;
}

int ani(QStringList args) {
    const qsizetype flag = args.indexOf("--interval");
    if (flag < 0 || flag + 1 >= args.size()) return usageError("ani needs --interval MS");
    const double interval = numberAtStart(args.at(flag + 1));
    args.remove(flag, 2);
    if (args.size() < 2) return usageError("ani needs OUT and at least one FRAME");
    const QString out = args.takeFirst();
    if (interval < 1) return failed(out, {ErrorNumber::InvalidArgument, "Invalid interval"});
    if (args.size() > MaxAniFrames)
        return failed(out, {ErrorNumber::Overflow,
                            QStringLiteral("Overflow (at most %1 frames)").arg(MaxAniFrames)});
    QList<QByteArray> frames;
    for (const QString& frame : std::as_const(args)) {
        auto bytes = readWholeFile(frame);
        if (!bytes.ok()) return failed(frame, bytes.error());
        frames << std::move(bytes.value());
    }
    if (Status written = writeWholeFile(out, writeAni(frames, aniRateForMs(interval))); !written)
        return failed(out, written.error());
    return ExitDone;
}

// convert IN.ico OUT.png --size N: the entry of that size as it is stored.
int convertEntryToPng(QStringList args) {
    bool ok = false;
    const int size = takeValue(args, "--size").value_or(QString()).toInt(&ok);
    if (!ok || size < 1) return usageError("--size must be a number of pixels");
    if (args.size() != 2 || QFileInfo(args[1]).suffix().toLower() != "png")
        return usageError("convert --size needs IN and OUT.png");
    const auto bytes = readPictureFile(args[0]);
    if (!bytes.ok()) return failed(args[0], bytes.error());
    DecodeBudget budget;
    const auto icon = decodeIcon(bytes.value(), budget, IconPlanes::PictureOnly);
    if (!icon.ok()) return failed(args[0], icon.error());
    const IconImage* chosen = nullptr;
    for (const IconImage& image : icon->images)
        if (image.image.width() == size && (!chosen || image.bitCount > chosen->bitCount))
            chosen = &image;
    if (!chosen)
        return failed(args[0], AppError{ErrorNumber::InvalidArgument,
                                        QStringLiteral("there is no %1-pixel image").arg(size)});
    const Status written = writeWholeFile(args[1], encodePng(chosen->image));
    if (!written.ok()) return failed(args[1], written.error());
    return ExitDone;
}

} // namespace

int main(int argc, char** argv) {
    // Scripts see one line on failure: ours, not the image readers' own.
    installMessageLog("tessary-cli");
    // A write past the file-size limit then fails with EFBIG, which is reported as a full
    // disk, instead of ending the program with the old file's fate unknown.
    std::signal(SIGXFSZ, SIG_IGN);
    QCoreApplication app(argc, argv);
    QStringList args = app.arguments().mid(1);
    if (args.isEmpty()) return usageError("no command given");
    const QString command = args.takeFirst();
    // Every option takes its value as --opt value or --opt=value.
    for (qsizetype i = 0; i < args.size(); ++i) {
        const qsizetype eq = args[i].indexOf('=');
        if (args[i].startsWith("--") && eq > 2) {
            args.insert(i + 1, args[i].mid(eq + 1));
            args[i].truncate(eq);
            ++i;
        }
    }
    if (command == "--help" || command == "-h" || command == "help") {
        std::fputs(Usage, stdout);
        return ExitDone;
    }
    if (args.contains("--help") || args.contains("-h")) {
        std::fputs(Usage, stdout);
        return ExitDone;
    }
    if (command == "convert") {
        if (args.contains("--sizes")) return convertIconSet(args);
        if (args.contains("--size")) return convertEntryToPng(args);
        if (const qsizetype to = args.indexOf("--to");
            to >= 0 && to + 1 < args.size() && args[to + 1] == "hicolor")
            return convertHicolor(args);
        auto parsed = parseConvert(args);
        if (const QString* why = std::get_if<QString>(&parsed)) return usageError(*why);
        return convert(std::get<ConvertOptions>(parsed));
    }
    if (command == "ani") return ani(args);
    if (command == "xcursor") return runXcursor(args);
    if (command == "theme") return runTheme(args);
    if (command == "pack") return runPack(args);
    if (command == "info") {
        if (args.size() != 1) return usageError("info needs exactly one FILE");
        return info(args.first());
    }
    if (command == "thumbnail") return runThumbnail(args);
    return usageError(QString("unknown command %1").arg(command));
}
