#include "platform/qt/XdgFileTypeRegistry.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStandardPaths>

namespace tessary {

namespace {

QString quotedArgument(const QString& argument) {
    static const QStringList fieldCodes = {"%f", "%i", "%o", "%s"};
    if (fieldCodes.contains(argument)) return argument;
    static const QString reserved = QStringLiteral(" \t\n\"'\\><~|&;$*?#()`");
    QString escaped;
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
    out.replace('\\', QLatin1String("\\\\"));
    out.replace('\n', QLatin1String("\\n"));
    return out;
}

Status writeBytes(const QString& path, const QByteArray& bytes) {
    QSaveFile file(path);
    // Unbuffered, so a full disk shows up in write() rather than as an empty file.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        return AppError{ErrorNumber::PathFileAccess, file.errorString()};
    if (file.write(bytes) != bytes.size() || !file.commit())
        return AppError{ErrorNumber::DeviceIO, file.errorString()};
    return success();
}

Status writeText(const QString& path, const QString& text) {
    return writeBytes(path, text.toUtf8());
}

} // namespace

QString desktopEntryExec(const QStringList& command) {
    QStringList arguments = command;
    // GLib looks for the program before it turns %% back into %, so a program whose path
    // holds a per cent sign is never found; the shell, found at once, starts it instead.
    if (!command.isEmpty() && command.first().contains('%'))
        arguments = QStringList{"/bin/sh", "-c", "exec \"$0\" \"$@\""} + command;
    QStringList parts;
    for (const QString& argument : std::as_const(arguments))
        parts << quotedArgument(argument);
    return entryValue(parts.join(' '));
}

QByteArray withDefaultApplication(const QByteArray& mimeappsList, const QString& mimeType,
                                  const QString& entryName) {
    // The file is the user's, written by other programs in whatever encoding and line
    // ends they chose: it is edited as bytes, line by line, each line with its own end.
    const QByteArray section = "[Default Applications]";
    const QByteArray type = mimeType.toUtf8();
    QList<QByteArray> lines; // each with its line end, the last perhaps without
    for (qsizetype at = 0; at < mimeappsList.size();) {
        const qsizetype end = mimeappsList.indexOf('\n', at);
        const qsizetype next = end < 0 ? mimeappsList.size() : end + 1;
        lines << mimeappsList.mid(at, next - at);
        at = next;
    }
    const QByteArray newline =
        !lines.isEmpty() && lines.first().endsWith("\r\n") ? QByteArray("\r\n") : "\n";
    const QByteArray entry = type + '=' + entryName.toUtf8();
    auto content = [](const QByteArray& line) { return line.trimmed(); };
    auto isSectionStart = [&](const QByteArray& line) { return content(line).startsWith('['); };

    qsizetype start = -1;
    for (qsizetype i = 0; i < lines.size() && start < 0; ++i)
        if (content(lines[i]) == section) start = i;
    if (start < 0) {
        QByteArray out = mimeappsList;
        if (!out.isEmpty() && !out.endsWith('\n')) out += newline;
        if (!out.isEmpty()) out += newline;
        return out + section + newline + entry + newline;
    }
    // Every line for the type in the section names the entry: gio takes the first it
    // reads, other programs the last.
    qsizetype end = start + 1;
    while (end < lines.size() && !isSectionStart(lines[end]))
        ++end;
    bool replaced = false;
    for (qsizetype i = start + 1; i < end; ++i) {
        const QByteArray line = content(lines[i]);
        if (line.startsWith('#') || line.split('=').first().trimmed() != type) continue;
        const QByteArray& old = lines[i];
        const QByteArray ending = old.endsWith("\r\n") ? QByteArray("\r\n")
                                  : old.endsWith('\n') ? QByteArray("\n")
                                                       : QByteArray();
        lines[i] = entry + ending;
        replaced = true;
    }
    if (!replaced) {
        if (!lines[start].endsWith('\n')) lines[start] += newline;
        lines.insert(start + 1, entry + newline);
    }
    return lines.join();
}

Status XdgFileTypeRegistry::registerOpener(const FileTypeOpener& opener) {
    const QString data = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    const QString config = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
    const QString applications = data + QStringLiteral("/applications");
    if (!QDir().mkpath(applications) || !QDir().mkpath(config))
        return AppError{ErrorNumber::PathNotFound, QStringLiteral("Path not found")};

    QString entry =
        QStringLiteral("[Desktop Entry]\nType=Application\nName=%1\nExec=%2\n"
                       "MimeType=%3;\nNoDisplay=true\nTerminal=false\n")
            .arg(entryValue(opener.name), desktopEntryExec(opener.command), opener.mimeType);
    if (!opener.icon.isEmpty()) entry += QStringLiteral("Icon=%1\n").arg(entryValue(opener.icon));
    if (Status written = writeText(applications + '/' + opener.entryName, entry); !written)
        return written;

    // A list that is there but cannot be read is left as it is: writing it again would
    // throw away whatever else the user keeps there.
    const QString listPath = config + QStringLiteral("/mimeapps.list");
    QByteArray list;
    if (QFileInfo::exists(listPath)) {
        QFile file(listPath);
        if (!file.open(QIODevice::ReadOnly))
            return AppError{ErrorNumber::PermissionDenied,
                            QStringLiteral("Permission denied (%1 cannot be read)").arg(listPath)};
        list = file.readAll();
        if (file.error() != QFileDevice::NoError)
            return AppError{ErrorNumber::DeviceIO, file.errorString()};
    }
    return writeBytes(listPath, withDefaultApplication(list, opener.mimeType, opener.entryName));
}

} // namespace tessary

namespace tessary {

Status XdgFileTypeRegistry::registerThumbnailer(const FileThumbnailer& thumbnailer) {
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) +
                           QStringLiteral("/thumbnailers");
    if (!QDir().mkpath(folder))
        return AppError{ErrorNumber::PathNotFound, QStringLiteral("Path not found")};
    QString entry = QStringLiteral("[Thumbnailer Entry]\n");
    if (!thumbnailer.command.isEmpty())
        entry += QStringLiteral("TryExec=%1\n").arg(entryValue(thumbnailer.command.first()));
    entry += QStringLiteral("Exec=%1\nMimeType=%2;\n")
                 .arg(desktopEntryExec(thumbnailer.command), thumbnailer.mimeTypes.join(';'));
    return writeText(folder + '/' + thumbnailer.entryName, entry);
}

} // namespace tessary
