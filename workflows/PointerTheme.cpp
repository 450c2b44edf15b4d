#include "workflows/PointerTheme.h"

#include "formats/FileIO.h"
#include "platform/FileAccess.h"
#include "workflows/PointerRoles.h"
#include "workflows/XcursorConversion.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <optional>

namespace tessary {

namespace {

// The line in the [Icon Theme] section of index.theme that marks a folder as a pointer
// theme Tessary wrote: only such a folder is ever replaced.
constexpr char PointerThemeMark[] = "X-Tessary-Pointer-Theme";
// index.theme of a theme we wrote is a few lines.
constexpr qint64 MaxIndexThemeBytes = 64 * 1024;

Status fail(const QString& why) {
    return AppError{ErrorNumber::PathFileAccess, why};
}

} // namespace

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
    const QString dir = pointerThemeFolderName(request.name);
    if (request.files.isEmpty())
        return AppError{ErrorNumber::InvalidArgument, QStringLiteral("No cursors for the theme")};
    const QString target = QDir(folder).filePath(dir);
    // Whatever is there, a link whose target is gone included.
    const bool replacing = entryExists(target);
    if (replacing && !request.replace)
        return AppError{ErrorNumber::PathFileAccess,
                        QStringLiteral("%1 exists; it is replaced only when asked").arg(target)};
    if (replacing)
        if (Status ours = replaceablePointerTheme(target); !ours) return ours;

    // A scheme's Pin and Person have no pointer on Linux: their files are left out.
    QMap<QString, QString> files;
    for (auto it = request.files.cbegin(); it != request.files.cend(); ++it) {
        const PointerRole* role = pointerRole(it.key());
        if (!role)
            return AppError{ErrorNumber::InvalidArgument,
                            QStringLiteral("unknown role %1").arg(it.key())};
        if (!role->names.isEmpty()) files[role->key] = it.value();
    }
    if (files.isEmpty())
        return AppError{ErrorNumber::InvalidArgument,
                        QStringLiteral("No cursors for the theme (Pin and Person have no pointer "
                                       "on Linux)")};

    // Every cursor is read and counted before the first file is made: each fits one file,
    // and all of them together one theme.
    QList<QByteArray> cursors;
    QList<XcursorPlan> plans;
    for (auto it = files.cbegin(); it != files.cend(); ++it) {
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
    for (auto it = files.cbegin(); it != files.cend(); ++it, ++n) {
        const PointerRole* role = pointerRole(it.key());
        const Result<QList<XcursorImage>> images = xcursorImagesOf(cursors[n], request.sizes);
        if (!images)
            return AppError{images.error().number,
                            QStringLiteral("%1: %2").arg(it.value(), images.error().description)};
        const QString file = made.filePath(QStringLiteral("cursors/") + role->names.first());
        if (Status written = writeWholeFile(file, writeXcursor(*images)); !written) return written;
        for (qsizetype i = 1; i < role->names.size(); ++i)
            if (!QFile::link(role->names.first(),
                             made.filePath(QStringLiteral("cursors/") + role->names[i])))
                return fail(QStringLiteral("links cannot be made in %1").arg(folder));
    }
    const QString index = QStringLiteral("[Icon Theme]\nName=%1\nComment=Pointers made with "
                                         "Tessary\nInherits=Adwaita\n%2=true\n")
                              .arg(request.name, QLatin1String(PointerThemeMark));
    if (Status written = writeWholeFile(made.filePath(QStringLiteral("index.theme")), index.toUtf8());
        !written)
        return written;
    const QString cursorTheme =
        QStringLiteral("[Icon Theme]\nName=%1\nInherits=%2\n").arg(request.name, dir);
    if (Status written =
            writeWholeFile(made.filePath(QStringLiteral("cursor.theme")), cursorTheme.toUtf8());
        !written)
        return written;

    // Into place whole; the work folder is gone from under QTemporaryDir once moved.
    const Status placed =
        moveFolderIntoPlace(work.path(), target, replacing, replaceablePointerTheme, "theme");
    if (!entryExists(work.path())) work.setAutoRemove(false);
    return placed;
}

} // namespace tessary
