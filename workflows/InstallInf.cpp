#include "workflows/InstallInf.h"

#include "formats/AniFormat.h"
#include "formats/FileIO.h"
#include "formats/IconFormat.h"
#include "workflows/PointerRoles.h"

#include <QDir>
#include <QFileInfo>
#include <optional>

namespace tessary {

namespace {

// An .inf is a small text file; anything far larger is something else.
constexpr qint64 MaxInfBytes = 1024 * 1024;
// A scheme line names seventeen files: with its %variables% filled in it is a few hundred
// characters, and one that grows past this is made to exhaust memory.
constexpr qsizetype MaxExpandedScheme = 64 * 1024;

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

// Why a file is no cursor the program reads; empty when it is one.
QString unreadable(const QString& path) {
    const Result<QByteArray> bytes = readWholeFile(path);
    if (!bytes) return bytes.error().message();
    if (isAnimatedCursor(*bytes)) {
        const Result<AniFile> ani = decodeAni(*bytes);
        return ani ? QString() : ani.error().message();
    }
    DecodeBudget budget;
    const Result<IconFile> icon = decodeIcon(*bytes, budget, IconPlanes::PictureOnly);
    return icon ? QString() : icon.error().message();
}

} // namespace

Result<QList<InfRole>> installInfReport(const QString& infPath) {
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
    QList<InfRole> roles;
    const QStringList paths = value.split(',');
    for (qsizetype i = 0; i < schemeRoles().size(); ++i) {
        InfRole role;
        role.key = schemeRoles()[i].key;
        const std::optional<QString> expanded =
            i < paths.size() ? expand(paths[i].trimmed()) : std::optional(QString());
        if (!expanded)
            return AppError{
                ErrorNumber::OutOfMemory,
                QStringLiteral("Out of memory (the cursor scheme of %1 grows past %2 characters "
                               "with its %variables% filled in)")
                    .arg(infPath, QString::number(MaxExpandedScheme))};
        const QString name = expanded->section('\\', -1).section('/', -1).trimmed();
        if (!name.isEmpty()) {
            role.file = fileInFolder(folder, name);
            role.state = InfRole::State::Taken;
            if (role.file.isEmpty()) {
                role.file = name;
                role.state = InfRole::State::Missing;
            } else if (role.why = unreadable(role.file); !role.why.isEmpty()) {
                role.state = InfRole::State::Damaged;
            }
        }
        roles << role;
    }
    return roles;
}

QString describeInfRole(const InfRole& role) {
    const PointerRole* scheme = pointerRole(role.key);
    const QString who = QStringLiteral("%1 (%2)").arg(role.key, scheme ? scheme->title : QString());
    const QString file = QFileInfo(role.file).fileName();
    switch (role.state) {
    case InfRole::State::Taken:
        return QStringLiteral("%1: taken, %2").arg(who, file);
    case InfRole::State::Missing:
        return QStringLiteral("%1: missing, %2 is not beside the .inf").arg(who, file);
    case InfRole::State::Damaged:
        return QStringLiteral("%1: damaged, %2 is no cursor (%3)").arg(who, file, role.why);
    case InfRole::State::Unnamed:
        break;
    }
    return QStringLiteral("%1: none in the scheme").arg(who);
}

Result<QMap<QString, QString>> rolesFromInstallInf(const QString& infPath) {
    const Result<QList<InfRole>> report = installInfReport(infPath);
    if (!report) return report.error();
    QMap<QString, QString> files;
    for (const InfRole& role : *report)
        if (role.state == InfRole::State::Taken) files[role.key] = role.file;
    if (files.isEmpty())
        return AppError{
            ErrorNumber::FileNotFound,
            QStringLiteral("none of the cursors %1 names is beside it and readable").arg(infPath)};
    return files;
}

} // namespace tessary
