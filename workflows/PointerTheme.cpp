#include "workflows/PointerTheme.h"

#include "formats/FileIO.h"
#include "platform/FileAccess.h"
#include "workflows/XcursorConversion.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <optional>

namespace tessary {

namespace {

// An .inf is a small text file; anything far larger is something else.
constexpr qint64 MaxInfBytes = 1024 * 1024;
// A scheme line names fifteen files: with its %variables% filled in it is a few hundred
// characters, and one that grows past this is made to exhaust memory.
constexpr qsizetype MaxExpandedScheme = 64 * 1024;

// The line in the [Icon Theme] section of index.theme that marks a folder as a pointer
// theme Tessary wrote: only such a folder is ever replaced.
constexpr char PointerThemeMark[] = "X-Tessary-Pointer-Theme";
// index.theme of a theme we wrote is a few lines.
constexpr qint64 MaxIndexThemeBytes = 64 * 1024;

QString noEscapes(const QString& value) {
    QString out = value.trimmed();
    if (out.size() >= 2 && out.startsWith('"') && out.endsWith('"'))
        out = out.mid(1, out.size() - 2);
    return out;
}

// The lines of each [section] of an .inf, by the section's name in lower case.
QMap<QString, QStringList> infSections(const QString& text) {
    QMap<QString, QStringList> sections;
    QString current;
    for (QString line : text.split('\n')) {
        line = line.trimmed();
        if (line.isEmpty() || line.startsWith(';')) continue;
        if (line.startsWith('[') && line.endsWith(']')) {
            current = line.mid(1, line.size() - 2).trimmed().toLower();
            continue;
        }
        sections[current] << line;
    }
    return sections;
}

// The entry of folder whose name is name ignoring case; empty when there is none.
QString fileInFolder(const QDir& folder, const QString& name) {
    if (name.isEmpty()) return {};
    for (const QString& entry : folder.entryList(QDir::Files | QDir::Hidden))
        if (entry.compare(name, Qt::CaseInsensitive) == 0) return folder.filePath(entry);
    return {};
}

Status fail(const QString& why) {
    return AppError{ErrorNumber::PathFileAccess, why};
}

Status writeFile(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.flush())
        return AppError{ErrorNumber::DeviceIO,
                        QStringLiteral("%1: %2").arg(path, file.errorString())};
    return success();
}

} // namespace

const QList<PointerRole>& pointerRoles() {
    // The file of each role is named for its X core cursor; the links are every other name
    // a toolkit asks for. Hash names are what GTK 2 and Qt 4/5 derive from the X core
    // cursors' bitmaps.
    static const QList<PointerRole> roles{
        {"Arrow",
         "Normal select",
         {"left_ptr", "default", "arrow", "top_left_arrow", "left_arrow"}},
        {"Help",
         "Help select",
         {"question_arrow", "help", "whats_this", "left_ptr_help",
          "d9ce0ab605698f320427677b458ad60b", "5c6cd98b3f3ebcb1f9c7f1c204630408"}},
        {"AppStarting",
         "Working in background",
         {"left_ptr_watch", "progress", "half-busy", "08e8e1c95fe2fc01f976f1e063a24ccd",
          "3ecb610c1bf2410f44200f48c40d3599", "00000000000000020006000e7e9ffc3f"}},
        {"Wait", "Busy", {"watch", "wait", "clock"}},
        {"Crosshair",
         "Precision select",
         {"crosshair", "cross", "tcross", "cross_reverse", "diamond_cross"}},
        {"IBeam", "Text select", {"xterm", "text", "ibeam", "vertical-text"}},
        {"NWPen", "Handwriting", {"pencil", "draft"}},
        {"No",
         "Unavailable",
         {"crossed_circle", "not-allowed", "no-drop", "forbidden", "circle", "dnd-no-drop",
          "03b6e0fcb3499374a867c041f52298f0"}},
        {"SizeNS",
         "Vertical resize",
         {"sb_v_double_arrow", "ns-resize", "v_double_arrow", "double_arrow", "row-resize",
          "n-resize", "s-resize", "top_side", "bottom_side", "size_ver", "split_v",
          "00008160000006810000408080010102", "2870a09082c103050810ffdffffe0204"}},
        {"SizeWE",
         "Horizontal resize",
         {"sb_h_double_arrow", "ew-resize", "h_double_arrow", "col-resize", "e-resize", "w-resize",
          "left_side", "right_side", "size_hor", "split_h", "028006030e0e7ebffc7f7070c0600140",
          "14fef782d02440884392942c11205230"}},
        {"SizeNWSE",
         "Diagonal resize 1",
         {"bd_double_arrow", "nwse-resize", "nw-resize", "se-resize", "top_left_corner",
          "bottom_right_corner", "size_fdiag", "c7088f0f3e6c8088236ef8e1e3e70000"}},
        {"SizeNESW",
         "Diagonal resize 2",
         {"fd_double_arrow", "nesw-resize", "ne-resize", "sw-resize", "top_right_corner",
          "bottom_left_corner", "size_bdiag", "fcf1c3c7cd4491d801f1e1c78f100000"}},
        {"SizeAll",
         "Move",
         {"fleur", "move", "all-scroll", "size_all", "4498f0e0c1937ffe01fd06f973665830",
          "9081237383d90e509aa00f00170e968f"}},
        {"UpArrow", "Alternate select", {"up_arrow", "center_ptr", "sb_up_arrow"}},
        {"Hand",
         "Link select",
         {"hand2", "pointer", "hand", "pointing_hand", "e29285e634086352946a0e7090d73106",
          "9d800788f1b08800ae810202380a0822"}},
    };
    return roles;
}

const PointerRole* pointerRole(const QString& key) {
    for (const PointerRole& role : pointerRoles())
        if (role.key.compare(key, Qt::CaseInsensitive) == 0) return &role;
    return nullptr;
}

QString userIconsFolder() {
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) +
           QStringLiteral("/icons");
}

Result<QString> useAsPointerTheme(const QString& name, const QString& home,
                                  const QString& gsettings) {
    if (!isPointerThemeName(name))
        return AppError{ErrorNumber::InvalidArgument, QStringLiteral("Invalid theme name")};
    if (!gsettings.isEmpty()) {
        // The name is one argument of a program started directly, never a shell's text.
        QProcess process;
        process.start(gsettings, {"set", "org.gnome.desktop.interface", "cursor-theme", name});
        if (process.waitForFinished(10000) && process.exitStatus() == QProcess::NormalExit &&
            process.exitCode() == 0)
            return QStringLiteral("GNOME's pointer setting (org.gnome.desktop.interface "
                                  "cursor-theme) is now %1.")
                .arg(name);
    }
    const QString index = home + QStringLiteral("/.icons/default/index.theme");
    if (!QDir().mkpath(QFileInfo(index).absolutePath()))
        return AppError{ErrorNumber::PathNotFound, QStringLiteral("Path not found")};
    const Status written = writeWholeFile(
        index, QStringLiteral("[Icon Theme]\nName=Default\nInherits=%1\n").arg(name).toUtf8());
    if (!written) return written.error();
    return QStringLiteral("%1 now names %2 as the default pointer theme; programs started from "
                          "now on show it.")
        .arg(index, name);
}

bool isPointerThemeName(const QString& name) {
    return !name.trimmed().isEmpty() && !name.contains('/') && !name.contains('\n') &&
           !name.contains('\r') && name != QLatin1String(".") && name != QLatin1String("..");
}

Result<QMap<QString, QString>> rolesFromInstallInf(const QString& infPath) {
    const Result<QByteArray> bytes = readWholeFile(infPath, MaxInfBytes);
    if (!bytes) return bytes.error();
    // Windows writes these files in its ANSI code page or as UTF-16; the names that matter
    // here are plain letters either way.
    QString text =
        bytes->startsWith("\xFF\xFE")
            ? QString::fromUtf16(reinterpret_cast<const char16_t*>(bytes->constData() + 2),
                                 (bytes->size() - 2) / 2)
            : QString::fromLatin1(*bytes);
    text.remove('\r');
    const QMap<QString, QStringList> sections = infSections(text);

    QMap<QString, QString> strings;
    for (const QString& line : sections.value("strings")) {
        const qsizetype equals = line.indexOf('=');
        if (equals > 0)
            strings[line.left(equals).trimmed().toLower()] = noEscapes(line.mid(equals + 1));
    }
    // %10% (the Windows folder) and any other variable [Strings] does not set are empty.
    // One pass over the text: each % is looked at once, and what is made counts against
    // the whole line's allowance.
    qsizetype made = 0;
    auto expand = [&](QStringView value) -> std::optional<QString> {
        QString out;
        qsizetype at = 0;
        auto add = [&](QStringView part) {
            made += part.size();
            if (made > MaxExpandedScheme) return false;
            out += part;
            return true;
        };
        while (at < value.size()) {
            const qsizetype open = value.indexOf('%', at);
            const qsizetype close = open < 0 ? -1 : value.indexOf('%', open + 1);
            if (close < 0) return add(value.mid(at)) ? std::optional(out) : std::nullopt;
            if (!add(value.mid(at, open - at))) return std::nullopt;
            const auto found =
                strings.constFind(value.mid(open + 1, close - open - 1).toString().toLower());
            if (found != strings.cend() && !add(*found)) return std::nullopt;
            at = close + 1;
        }
        return out;
    };

    QString scheme;
    for (const QString& line : sections.value("scheme.reg"))
        if (line.contains(QLatin1String("Schemes"), Qt::CaseInsensitive)) scheme = line;
    if (scheme.isEmpty())
        return AppError{ErrorNumber::InvalidPicture,
                        QStringLiteral("%1 names no cursor scheme ([Scheme.Reg])").arg(infPath)};
    // The last quoted field holds the files, one for each role, separated by commas.
    const qsizetype close = scheme.lastIndexOf('"');
    const qsizetype open = close > 0 ? scheme.lastIndexOf('"', close - 1) : -1;
    const QString value = open >= 0 ? scheme.mid(open + 1, close - open - 1) : QString();

    const QDir folder = QFileInfo(infPath).absoluteDir();
    QMap<QString, QString> files;
    const QStringList paths = value.split(',');
    for (qsizetype i = 0; i < paths.size() && i < pointerRoles().size(); ++i) {
        const std::optional<QString> expanded = expand(paths[i].trimmed());
        if (!expanded)
            return AppError{
                ErrorNumber::OutOfMemory,
                QStringLiteral("Out of memory (the cursor scheme of %1 grows past %2 characters "
                               "with its %variables% filled in)")
                    .arg(infPath, QString::number(MaxExpandedScheme))};
        const QString& path = *expanded;
        const QString name = path.section('\\', -1).section('/', -1).trimmed();
        const QString file = fileInFolder(folder, name);
        if (!file.isEmpty()) files[pointerRoles()[i].key] = file;
    }
    if (files.isEmpty())
        return AppError{ErrorNumber::FileNotFound,
                        QStringLiteral("none of the cursors %1 names is beside it").arg(infPath)};
    return files;
}

Status replaceablePointerTheme(const QString& theme) {
    const QFileInfo folder(theme);
    if (folder.isSymLink())
        return fail(QStringLiteral("%1 is a symbolic link: a theme is never replaced through a "
                                   "link; it and what it points to are left as they are")
                        .arg(theme));
    if (!folder.isDir())
        return fail(QStringLiteral("%1 is no folder; it is left as it is").arg(theme));
    const QString notOurs =
        QStringLiteral("%1 is no pointer theme Tessary wrote (its index.theme has no %2 line); "
                       "it is left as it is")
            .arg(theme, QLatin1String(PointerThemeMark));
    const QString indexPath = QDir(theme).filePath(QStringLiteral("index.theme"));
    const QFileInfo index(indexPath);
    if (index.isSymLink() || !index.isFile()) return fail(notOurs);
    const Result<QByteArray> text = readWholeFile(indexPath, MaxIndexThemeBytes);
    if (!text) return fail(notOurs);
    bool inIconTheme = false;
    for (const QByteArray& raw : text->split('\n')) {
        const QByteArray line = raw.trimmed();
        if (line.startsWith('[')) {
            inIconTheme = line == "[Icon Theme]";
            continue;
        }
        const qsizetype equals = line.indexOf('=');
        if (inIconTheme && equals > 0 && line.left(equals).trimmed() == PointerThemeMark &&
            line.mid(equals + 1).trimmed() == "true")
            return success();
    }
    return fail(notOurs);
}

Status writePointerTheme(const QString& folder, const PointerThemeRequest& request) {
    if (!isPointerThemeName(request.name))
        return AppError{ErrorNumber::InvalidArgument, QStringLiteral("Invalid theme name")};
    if (request.files.isEmpty())
        return AppError{ErrorNumber::InvalidArgument, QStringLiteral("No cursors for the theme")};
    const QString target = QDir(folder).filePath(request.name);
    // Whatever is there, a link whose target is gone included.
    const bool replacing = entryExists(target);
    if (replacing && !request.replace)
        return AppError{ErrorNumber::PathFileAccess,
                        QStringLiteral("%1 exists; it is replaced only when asked").arg(target)};
    if (replacing)
        if (Status ours = replaceablePointerTheme(target); !ours) return ours;

    // Every cursor is read and counted before the first file is made: each fits one file,
    // and all of them together one theme.
    QList<QByteArray> cursors;
    QList<XcursorPlan> plans;
    for (auto it = request.files.cbegin(); it != request.files.cend(); ++it) {
        if (!pointerRole(it.key()))
            return AppError{ErrorNumber::InvalidArgument,
                            QStringLiteral("unknown role %1").arg(it.key())};
        const Result<QByteArray> bytes = readWholeFile(it.value());
        if (!bytes)
            return AppError{bytes.error().number,
                            QStringLiteral("%1: %2").arg(it.value(), bytes.error().description)};
        const Result<XcursorPlan> plan = xcursorPlanOf(*bytes, request.sizes);
        if (!plan)
            return AppError{plan.error().number,
                            QStringLiteral("%1: %2").arg(it.value(), plan.error().description)};
        cursors << *bytes;
        plans << *plan;
    }
    if (Status fits = pointerThemeFits(plans); !fits) return fits;

    if (!QDir().mkpath(folder)) return fail(QStringLiteral("%1 cannot be made").arg(folder));

    // Made beside its place and moved there whole.
    QTemporaryDir work(QDir(folder).filePath(QStringLiteral(".tessary-theme-XXXXXX")));
    if (!work.isValid()) return fail(QStringLiteral("%1 is not writable").arg(folder));
    const QDir made(work.path());
    if (!made.mkpath(QStringLiteral("cursors")))
        return fail(QStringLiteral("%1 is not writable").arg(folder));

    qsizetype n = 0;
    for (auto it = request.files.cbegin(); it != request.files.cend(); ++it, ++n) {
        const PointerRole* role = pointerRole(it.key());
        const Result<QList<XcursorImage>> images = xcursorImagesOf(cursors[n], request.sizes);
        if (!images)
            return AppError{images.error().number,
                            QStringLiteral("%1: %2").arg(it.value(), images.error().description)};
        const QString file = made.filePath(QStringLiteral("cursors/") + role->names.first());
        if (Status written = writeFile(file, writeXcursor(*images)); !written) return written;
        for (qsizetype i = 1; i < role->names.size(); ++i)
            if (!QFile::link(role->names.first(),
                             made.filePath(QStringLiteral("cursors/") + role->names[i])))
                return fail(QStringLiteral("links cannot be made in %1").arg(folder));
    }
    const QString index = QStringLiteral("[Icon Theme]\nName=%1\nComment=Pointers made with "
                                         "Tessary\nInherits=Adwaita\n%2=true\n")
                              .arg(request.name, QLatin1String(PointerThemeMark));
    if (Status written = writeFile(made.filePath(QStringLiteral("index.theme")), index.toUtf8());
        !written)
        return written;

    // Into place: the old theme aside first, so that a failed move can put it back. What
    // was moved aside is looked at once more: should something else have taken the
    // theme's place since the look above, it goes back untouched.
    const QString old = work.path() + QStringLiteral(".old");
    if (replacing) {
        if (!QDir().rename(target, old))
            return fail(QStringLiteral("%1 cannot be replaced").arg(target));
        if (Status ours = replaceablePointerTheme(old); !ours) {
            QDir().rename(old, target);
            return fail(QStringLiteral("%1 changed while the theme was made; it is left as it "
                                       "is")
                            .arg(target));
        }
    }
    if (!QDir().rename(work.path(), target)) {
        if (replacing) QDir().rename(old, target);
        return fail(QStringLiteral("%1 cannot be written").arg(target));
    }
    work.setAutoRemove(false);
    // Readable by all, as an installed theme is (the work folder was the user's alone).
    QFile::setPermissions(target, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner |
                                      QFile::ReadGroup | QFile::ExeGroup | QFile::ReadOther |
                                      QFile::ExeOther);
    if (replacing && !removeWithoutFollowingLinks(old))
        return fail(QStringLiteral("the theme is in place, but the one it replaced could not be "
                                   "removed entirely from %1")
                        .arg(old));
    return success();
}

} // namespace tessary
