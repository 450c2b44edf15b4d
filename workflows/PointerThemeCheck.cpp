#include "workflows/PointerThemeCheck.h"

#include "formats/FileIO.h"
#include "formats/XcursorFormat.h"
#include "workflows/PointerThemeName.h"
#include "workflows/XcursorConversion.h"

#include <QDir>
#include <QFileInfo>
#include <QMap>
#include <QSet>
#include <algorithm>

namespace tessary {

namespace {

QString sizeList(const QList<quint32>& sizes) {
    QStringList shown;
    for (quint32 s : sizes)
        shown << QString::number(s);
    return shown.join(", ");
}

// The sizes of a cursor that break the rule of whole multiples (see the header).
QList<quint32> sizesOutOfStep(const QList<quint32>& sorted) {
    QList<quint32> odd;
    for (qsizetype i = 1; i < sorted.size(); ++i) {
        const quint32 s = sorted[i];
        bool fits = sorted.contains(2 * s);
        for (qsizetype j = 0; j < i && !fits; ++j)
            fits = s % sorted[j] == 0;
        if (!fits) odd << s;
    }
    return odd;
}

// The findings of one decoded cursor.
void checkCursor(const QString& entry, const QList<XcursorImage>& images, QStringList& findings) {
    QList<quint32> sizes = xcursorSizes(images);
    std::sort(sizes.begin(), sizes.end());
    for (quint32 odd : sizesOutOfStep(sizes))
        findings << QStringLiteral("%1: size %2 is a whole multiple of no smaller size (%3) and "
                                   "has no double")
                        .arg(entry)
                        .arg(odd)
                        .arg(sizeList(sizes));
    QStringList counts;
    QSet<qsizetype> distinct;
    for (quint32 size : sizes) {
        const QList<XcursorImage> frames = xcursorFramesAt(images, size);
        counts << QStringLiteral("%1 at %2").arg(frames.size()).arg(size);
        distinct.insert(frames.size());
        if (frames.size() < 2) continue;
        for (qsizetype f = 0; f < frames.size(); ++f)
            if (frames[f].delayMs == 0) {
                findings << QStringLiteral("%1: frame %2 at size %3 of the animation has a delay "
                                           "of 0")
                                .arg(entry)
                                .arg(f + 1)
                                .arg(size);
                break;
            }
    }
    if (distinct.size() > 1)
        findings << QStringLiteral("%1: the frame counts differ between sizes (%2)")
                        .arg(entry, counts.join(", "));
}

} // namespace

const QStringList& commonPointerNames() {
    static const QStringList names{
        "default",   "pointer",   "text",        "vertical-text", "wait",        "progress",
        "crosshair", "help",      "move",        "all-scroll",    "not-allowed", "no-drop",
        "ns-resize", "ew-resize", "nesw-resize", "nwse-resize",   "col-resize",  "row-resize",
        "n-resize",  "e-resize",  "s-resize",    "w-resize",      "ne-resize",   "nw-resize",
        "se-resize", "sw-resize"};
    return names;
}

Result<QStringList> checkPointerTheme(const QString& themeDir) {
    const QString root = QDir(themeDir).absolutePath();
    if (!QFileInfo(root).isDir())
        return AppError{ErrorNumber::PathNotFound, QStringLiteral("%1 is no folder").arg(themeDir)};
    QStringList findings;
    const QString dirName = QFileInfo(root).fileName();
    if (!isSafeThemeFolderName(dirName))
        findings << QStringLiteral("the folder name %1 is not safe to hand to a desktop (it "
                                   "should be lower-case ASCII letters, digits and '-')")
                        .arg(dirName);
    for (const char* file : {"index.theme", "cursor.theme"}) {
        const QFileInfo info(root + '/' + QLatin1String(file));
        if (info.isSymLink())
            findings << QStringLiteral("%1 is a symbolic link, not a file of the theme").arg(file);
        else if (!info.isFile())
            findings << QStringLiteral("%1 is missing").arg(file);
    }
    const QString cursors = root + QStringLiteral("/cursors");
    const QFileInfo cursorsInfo(cursors);
    if (cursorsInfo.isSymLink() || !cursorsInfo.isDir()) {
        findings << QStringLiteral("cursors/ is missing (or is a link)");
        return findings;
    }
    const QString canonicalCursors = cursorsInfo.canonicalFilePath();

    QStringList entries = QDir(cursors).entryList(
        QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
    if (entries.size() > MaxCheckedThemeEntries) {
        findings << QStringLiteral("cursors/ holds %1 entries; only the first %2 were looked at")
                        .arg(entries.size())
                        .arg(MaxCheckedThemeEntries);
        entries = entries.mid(0, MaxCheckedThemeEntries);
    }
    qint64 bytesLeft = MaxPointerThemeBytes;
    QMap<QString, QList<quint32>> sizesOf; // each cursor file's nominal sizes
    for (const QString& name : entries) {
        const QString entry = QStringLiteral("cursors/") + name;
        const QFileInfo info(cursors + '/' + name);
        if (info.isSymLink()) {
            // Looked at, never read through: its target is read as an entry of its own.
            const QString target = info.canonicalFilePath();
            if (target.isEmpty() || !QFileInfo(target).isFile())
                findings
                    << QStringLiteral("%1: broken link (to %2)").arg(entry, info.symLinkTarget());
            else if (QFileInfo(target).absolutePath() != canonicalCursors)
                findings << QStringLiteral("%1: the link leads out of the theme's cursors/ (to "
                                           "%2)")
                                .arg(entry, info.symLinkTarget());
            continue;
        }
        if (!info.isFile()) {
            findings << QStringLiteral("%1 is no file").arg(entry);
            continue;
        }
        if (info.size() > bytesLeft) {
            findings << QStringLiteral("the theme's files hold more than %1 MB; %2 and the "
                                       "files after it were not read")
                            .arg(MaxPointerThemeBytes >> 20)
                            .arg(entry);
            break;
        }
        const Result<QByteArray> bytes = readWholeFile(info.filePath(), MaxXcursorFileBytes);
        if (!bytes) {
            findings << QStringLiteral("%1 cannot be read: %2").arg(entry, bytes.error().message());
            continue;
        }
        bytesLeft -= bytes->size();
        if (!isXcursor(*bytes)) {
            findings << QStringLiteral("%1 is no Xcursor file").arg(entry);
            continue;
        }
        DecodeBudget budget;
        const Result<QList<XcursorImage>> images = decodeXcursor(*bytes, budget);
        if (!images) {
            findings
                << QStringLiteral("%1 cannot be read: %2").arg(entry, images.error().description);
            continue;
        }
        if (images->isEmpty()) {
            findings << QStringLiteral("%1 holds no picture").arg(entry);
            continue;
        }
        checkCursor(entry, *images, findings);
        QList<quint32> sizes = xcursorSizes(*images);
        std::sort(sizes.begin(), sizes.end());
        sizesOf.insert(entry, sizes);
    }

    // The sizes most cursors hold are the theme's; a cursor with others stands out.
    QMap<QList<quint32>, int> votes;
    for (const QList<quint32>& sizes : sizesOf)
        ++votes[sizes];
    QList<quint32> usual;
    int most = 0;
    for (auto it = votes.cbegin(); it != votes.cend(); ++it)
        if (it.value() > most) most = it.value(), usual = it.key();
    for (auto it = sizesOf.cbegin(); it != sizesOf.cend(); ++it)
        if (it.value() != usual)
            findings << QStringLiteral("%1: its sizes (%2) differ from the other cursors' (%3)")
                            .arg(it.key(), sizeList(it.value()), sizeList(usual));

    for (const QString& name : commonPointerNames())
        if (!QFileInfo(cursors + '/' + name).isSymLink() &&
            !QFileInfo::exists(cursors + '/' + name))
            findings
                << QStringLiteral("cursors/%1 is missing (a name GTK and Qt ask for)").arg(name);
    return findings;
}

} // namespace tessary
