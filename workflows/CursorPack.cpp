#include "workflows/CursorPack.h"

#include "formats/FileIO.h"
#include "formats/XcursorFormat.h"
#include "platform/FileAccess.h"
#include "workflows/PointerRoles.h"
#include "workflows/WindowsCursor.h"
#include "workflows/XcursorConversion.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>

namespace tessary {

namespace {

// The comment line in Install.inf that marks a pack Tessary wrote: only such a folder is
// ever replaced.
constexpr char PackMark[] = "; X-Tessary-Cursor-Pack=true";
const QString InfName = QStringLiteral("Install.inf");
// Install.inf of a pack we wrote is a few dozen lines.
constexpr qint64 MaxInfBytes = 64 * 1024;
constexpr int MaxNameLength = 64;

AppError refused(const QString& why) {
    return AppError{ErrorNumber::PathFileAccess, why};
}

AppError onFile(const QString& path, const AppError& error) {
    return AppError{error.number, QStringLiteral("%1: %2").arg(path, error.description)};
}

QString megabytes(qint64 bytes) {
    return QString::number((bytes + (1 << 20) - 1) >> 20);
}

// A role's file as a Windows cursor at the pack's sizes, and what it would take, counted
// before it is made.
Result<XcursorPlan> packPlan(const QByteArray& file) {
    if (!isXcursor(file)) return xcursorPlanOf(file, cursorPackSizes());
    DecodeBudget budget;
    const Result<QList<XcursorImage>> images = decodeXcursor(file, budget);
    if (!images) return images.error();
    return xcursorPlanAtSizes(*images, cursorPackSizes(), MaxWindowsCursorSide);
}

Result<QList<XcursorImage>> packImages(const QByteArray& file) {
    if (!isXcursor(file)) return xcursorImagesOf(file, cursorPackSizes());
    DecodeBudget budget;
    const Result<QList<XcursorImage>> read = decodeXcursor(file, budget);
    if (!read) return read.error();
    return xcursorAtSizes(*read, cursorPackSizes());
}

} // namespace

const QList<int>& cursorPackSizes() {
    static const QList<int> sizes{32, 48, 64, 96, 128};
    return sizes;
}

QString cursorPackName(const QString& name) {
    // Accents come off their letters; everything else outside the safe set is a '-'.
    QString ascii;
    for (QChar c : name.normalized(QString::NormalizationForm_KD))
        if (!c.isMark()) ascii += c;
    static const QRegularExpression unsafe(QStringLiteral("[^A-Za-z0-9 _.()-]+"));
    QString safe = ascii.replace(unsafe, QStringLiteral("-")).simplified().left(MaxNameLength);
    static const QRegularExpression ends(QStringLiteral("^[ .-]+|[ .-]+$"));
    safe.remove(ends);
    if (safe.isEmpty()) return QStringLiteral("Tessary cursors");
    // Windows refuses a folder named after a device, whatever follows a dot.
    static const QRegularExpression device(QStringLiteral("^(CON|PRN|AUX|NUL|COM[0-9]|LPT[0-9])"
                                                          "(\\..*)?$"),
                                           QRegularExpression::CaseInsensitiveOption);
    if (device.match(safe).hasMatch()) safe += QStringLiteral(" cursors");
    return safe;
}

QByteArray cursorPackInf(const QString& scheme, const QMap<QString, QString>& fileOfRole) {
    QStringList places, files, strings;
    for (const PointerRole& role : schemeRoles()) {
        const QString file = fileOfRole.value(role.key);
        if (file.isEmpty()) {
            places << QString(); // Windows' own cursor stays in that slot
            continue;
        }
        places << QStringLiteral("%10%\\%CUR_DIR%\\%") + role.infName + '%';
        files << file;
        strings << QStringLiteral("%1 = \"%2\"").arg(role.infName.leftJustified(11), file);
    }
    const QString text =
        QStringLiteral("; The Windows cursor pack \"%1\", made with Tessary.\n"
                       "; Right-click this file and choose Install, then choose the scheme "
                       "%1 in the mouse settings (Pointers).\n"
                       "%2\n\n"
                       "[Version]\nsignature=\"$CHICAGO$\"\n\n"
                       "[DefaultInstall]\nCopyFiles = Scheme.Cur\nAddReg    = Scheme.Reg\n\n"
                       "[DestinationDirs]\nScheme.Cur = 10,\"%CUR_DIR%\"\n\n"
                       "[Scheme.Reg]\nHKCU,\"Control Panel\\Cursors\\Schemes\","
                       "\"%SCHEME_NAME%\",,\"%3\"\n\n"
                       "[Scheme.Cur]\n%4\n\n"
                       "[Strings]\nCUR_DIR     = \"Cursors\\%1\"\nSCHEME_NAME = \"%1\"\n%5\n")
            .arg(scheme, QLatin1String(PackMark), places.join(','), files.join('\n'),
                 strings.join('\n'));
    // Windows reads an .inf without a byte-order mark in its ANSI code page: the names are
    // ASCII, and the lines end as Windows ends them.
    return text.toLatin1().replace("\n", "\r\n");
}

Status replaceableCursorPack(const QString& pack) {
    const QFileInfo folder(pack);
    if (folder.isSymLink())
        return refused(QStringLiteral("%1 is a symbolic link: a pack is never replaced through a "
                                      "link; it and what it points to are left as they are")
                           .arg(pack));
    if (!folder.isDir())
        return refused(QStringLiteral("%1 is no folder; it is left as it is").arg(pack));
    const AppError notOurs = refused(
        QStringLiteral("%1 is no cursor pack Tessary wrote (its Install.inf has no \"%2\" line); "
                       "it is left as it is")
            .arg(pack, QLatin1String(PackMark)));
    const QString infPath = QDir(pack).filePath(InfName);
    const QFileInfo inf(infPath);
    if (inf.isSymLink() || !inf.isFile()) return notOurs;
    const Result<QByteArray> text = readWholeFile(infPath, MaxInfBytes);
    if (!text) return notOurs;
    for (const QByteArray& line : text->split('\n'))
        if (line.trimmed() == PackMark) return success();
    return notOurs;
}

Result<QString> writeCursorPack(const QString& folder, const CursorPackRequest& request) {
    const QString name = cursorPackName(request.name);
    if (request.files.isEmpty())
        return AppError{ErrorNumber::InvalidArgument, QStringLiteral("No cursors for the pack")};
    const QString target = QDir(folder).filePath(name);
    const bool replacing = entryExists(target);
    if (replacing && !request.replace)
        return refused(QStringLiteral("%1 exists; it is replaced only when asked").arg(target));
    if (replacing)
        if (Status ours = replaceableCursorPack(target); !ours) return ours.error();

    // Every cursor is read and counted before the first file is made.
    QMap<QString, QString> files; // by role key
    for (auto it = request.files.cbegin(); it != request.files.cend(); ++it) {
        const PointerRole* role = pointerRole(it.key());
        if (!role)
            return AppError{ErrorNumber::InvalidArgument,
                            QStringLiteral("unknown role %1").arg(it.key())};
        files[role->key] = it.value();
    }
    QMap<QString, QByteArray> cursors;
    qint64 total = 0;
    for (auto it = files.cbegin(); it != files.cend(); ++it) {
        Result<QByteArray> bytes = readWholeFile(it.value());
        if (!bytes) return onFile(it.value(), bytes.error());
        const Result<XcursorPlan> plan = packPlan(*bytes);
        if (!plan) return onFile(it.value(), plan.error());
        if (plan->cursorBytes > MaxWindowsCursorBytes)
            return onFile(
                it.value(),
                AppError{ErrorNumber::Overflow,
                         QStringLiteral("Overflow (%1 frames at %2 sizes would make a "
                                        "%3 MB cursor, more than %4 MB)")
                             .arg(plan->frames)
                             .arg(plan->sizes)
                             .arg(megabytes(plan->cursorBytes), megabytes(MaxWindowsCursorBytes))});
        total += plan->cursorBytes;
        cursors[it.key()] = std::move(bytes.value());
    }
    if (total > MaxCursorPackBytes)
        return AppError{ErrorNumber::Overflow,
                        QStringLiteral("Overflow (%1 cursors would make a %2 MB pack, more than "
                                       "%3 MB)")
                            .arg(files.size())
                            .arg(megabytes(total), megabytes(MaxCursorPackBytes))};

    if (!QDir().mkpath(folder)) return refused(QStringLiteral("%1 cannot be made").arg(folder));
    // Made beside its place and moved there whole.
    QTemporaryDir work(QDir(folder).filePath(QStringLiteral(".tessary-pack-XXXXXX")));
    if (!work.isValid()) return refused(QStringLiteral("%1 is not writable").arg(folder));
    const QDir made(work.path());
    QMap<QString, QString> fileOfRole;
    for (auto it = cursors.cbegin(); it != cursors.cend(); ++it) {
        const Result<QList<XcursorImage>> images = packImages(*it);
        if (!images) return onFile(files.value(it.key()), images.error());
        const Result<WindowsCursor> cursor = windowsCursorOf(*images);
        if (!cursor) return onFile(files.value(it.key()), cursor.error());
        const QString file = it.key() + (cursor->animated ? ".ani" : ".cur");
        if (Status written = writeWholeFile(made.filePath(file), cursor->bytes); !written)
            return written.error();
        fileOfRole[it.key()] = file;
    }
    if (Status written = writeWholeFile(made.filePath(InfName), cursorPackInf(name, fileOfRole));
        !written)
        return written.error();

    // Into place whole; the work folder is gone from under QTemporaryDir once moved.
    const Status placed =
        moveFolderIntoPlace(work.path(), target, replacing, replaceableCursorPack, "pack");
    if (!entryExists(work.path())) work.setAutoRemove(false);
    if (!placed) return placed.error();
    return target;
}

Result<QMap<QString, QString>> rolesFromPointerTheme(const QString& theme) {
    const QDir cursors(QDir(theme).filePath(QStringLiteral("cursors")));
    if (!cursors.exists())
        return AppError{
            ErrorNumber::PathNotFound,
            QStringLiteral("%1 is no pointer theme (it has no cursors folder)").arg(theme)};
    QMap<QString, QString> files;
    for (const PointerRole& role : pointerRoles())
        for (const QString& name : role.names)
            if (QFileInfo(cursors.filePath(name)).isFile()) {
                files[role.key] = cursors.filePath(name);
                break;
            }
    if (files.isEmpty())
        return AppError{ErrorNumber::FileNotFound,
                        QStringLiteral("%1 holds no pointer of any role").arg(theme)};
    return files;
}

} // namespace tessary
