/*
 * Registers the program with a Linux desktop by writing small text files under the user's data and
 * configuration folders. An opener gets a desktop entry and then a line in mimeapps.list that
 * makes it the default for its type; a thumbnailer gets one entry of its own. Command lines pass
 * through two layers of escaping, first quotedArgument for each argument and then entryValue for
 * the joined line, and that order matters. The files are written through writeText, whose failure
 * is handed back to the caller.
 */
#include "platform/XdgFileTypeRegistry.h"

#include <QDir>
#include <QFile>
#include <QSaveFile>
#include <QStandardPaths>

namespace tessary {

namespace {

QString quotedArgument(const QString& argument) {
    // A field code counts only as a whole argument. Inside a longer one its percent is doubled, so
    // --in=%f would become --in=%%f and stay literal.
    static const QStringList fieldCodes = {"%f", "%i", "%o", "%s"};
    if (fieldCodes.contains(argument)) return argument;
    static const QString reserved = QStringLiteral(" \t\n\"'\\><~|&;$*?#()`");
    QString escaped;
    // An empty argument is written as a pair of quotes; unquoted it would vanish when the
    // arguments are joined.
    bool needsQuotes = argument.isEmpty();
    for (QChar c : argument) {
        if (reserved.contains(c)) needsQuotes = true;
        // Inside quotes these four take a backslash; a literal percent is doubled.
        if (c == '"' || c == '`' || c == '$' || c == '\\') escaped += '\\';
        if (c == '%') escaped += '%';
        escaped += c;
    }
    return needsQuotes ? '"' + escaped + '"' : escaped;
}

// A desktop entry's values are themselves escaped strings: a backslash is written twice.
QString entryValue(const QString& text) {
    QString out = text;
    // Backslashes go first; the other way round, the backslash of each new \n would itself be
    // doubled.
    out.replace('\\', QLatin1String("\\\\"));
    out.replace('\n', QLatin1String("\\n"));
    return out;
}

Status writeText(const QString& path, const QString& text) {
    QSaveFile file(path);
    // Unbuffered, so a full disk shows up in write() rather than as an empty file.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        return AppError{ErrorNumber::PathFileAccess, file.errorString()};
    const QByteArray bytes = text.toUtf8();
    // The old file is replaced only by commit, so a failed write leaves it as it was.
    if (file.write(bytes) != bytes.size() || !file.commit())
        return AppError{ErrorNumber::DeviceIO, file.errorString()};
    return success();
}

} // namespace

QString desktopEntryExec(const QStringList& command) {
    QStringList parts;
    for (const QString& argument : command)
        parts << quotedArgument(argument);
    // An argument a$b is quoted as "a\$b" and, once escaped as a value, stands in the file as
    // "a\\$b".
    return entryValue(parts.join(' '));
}

QString withDefaultApplication(const QString& mimeappsList, const QString& mimeType,
                               const QString& entryName) {
    const QString section = QStringLiteral("[Default Applications]");
    const QString line = mimeType + '=' + entryName;
    QStringList lines = mimeappsList.split('\n');
    // A final line break leaves an empty last piece, and so does splitting an empty list. Dropping
    // it keeps blank lines from piling up, as each return adds one break.
    if (!lines.isEmpty() && lines.last().isEmpty()) lines.removeLast();
    qsizetype start = lines.indexOf(section);
    if (start < 0) {
        if (!lines.isEmpty()) lines << QString();
        lines << section << line;
        return lines.join('\n') + '\n';
    }
    // The section runs to the next line that starts with a bracket, or to the end, so the same
    // type under another heading is left alone.
    qsizetype end = start + 1;
    while (end < lines.size() && !lines[end].startsWith('['))
        ++end;
    for (qsizetype i = start + 1; i < end; ++i) {
        if (lines[i].section('=', 0, 0).trimmed() == mimeType) {
            // The whole line is replaced, including further applications it may have named for the
            // type.
            lines[i] = line;
            return lines.join('\n') + '\n';
        }
    }
    lines.insert(start + 1, line);
    return lines.join('\n') + '\n';
}

Status XdgFileTypeRegistry::registerOpener(const FileTypeOpener& opener) {
    const QString data = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    const QString config = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
    const QString applications = data + QStringLiteral("/applications");
    if (!QDir().mkpath(applications) || !QDir().mkpath(config))
        return AppError{ErrorNumber::PathNotFound, QStringLiteral("Path not found")};

    // Filling the markers in one call means a %1 inside the name or command is not taken for a
    // marker.
    QString entry =
        QStringLiteral("[Desktop Entry]\nType=Application\nName=%1\nExec=%2\n"
                       "MimeType=%3;\nNoDisplay=true\nTerminal=false\n")
            .arg(entryValue(opener.name), desktopEntryExec(opener.command), opener.mimeType);
    if (!opener.icon.isEmpty()) entry += QStringLiteral("Icon=%1\n").arg(entryValue(opener.icon));
    // The entry is written before the list, so a failure here leaves no default pointing to an
    // entry that was not written.
    if (Status written = writeText(applications + '/' + opener.entryName, entry); !written)
        return written;

    const QString listPath = config + QStringLiteral("/mimeapps.list");
    QString list;
    if (QFile file(listPath); file.open(QIODevice::ReadOnly))
        list = QString::fromUtf8(file.readAll());
    return writeText(listPath, withDefaultApplication(list, opener.mimeType, opener.entryName));
}

} // namespace tessary

namespace tessary {

Status XdgFileTypeRegistry::registerThumbnailer(const FileThumbnailer& thumbnailer) {
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) +
                           QStringLiteral("/thumbnailers");
    if (!QDir().mkpath(folder))
        return AppError{ErrorNumber::PathNotFound, QStringLiteral("Path not found")};
    QString entry = QStringLiteral("[Thumbnailer Entry]\n");
    // TryExec names just the program, so it is escaped as a value but not quoted as an argument.
    if (!thumbnailer.command.isEmpty())
        entry += QStringLiteral("TryExec=%1\n").arg(entryValue(thumbnailer.command.first()));
    entry += QStringLiteral("Exec=%1\nMimeType=%2;\n")
                 .arg(desktopEntryExec(thumbnailer.command), thumbnailer.mimeTypes.join(';'));
    return writeText(folder + '/' + thumbnailer.entryName, entry);
}

} // namespace tessary
