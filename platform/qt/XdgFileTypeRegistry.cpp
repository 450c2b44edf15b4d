#include "platform/qt/XdgFileTypeRegistry.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSaveFile>
#include <QStandardPaths>
#include <cerrno>
#include <fcntl.h>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>

namespace tessary {

namespace {

// mimeapps.list is a few lines; a file far larger is no list of ours to edit.
constexpr qint64 MaxMimeappsListBytes = 1024 * 1024;

// Where a chain of symbolic links ends: the path itself when it is no link. A list kept in
// a dotfile repository and linked into place is edited there, and the link stays. Empty
// when the links go round.
QString linkEnd(const QString& path) {
    QFileInfo at(path);
    for (int hops = 0; at.isSymLink(); ++hops) {
        if (hops == 40) return {};
        at.setFile(at.symLinkTarget());
    }
    return at.filePath();
}

// The list's bytes, empty when there is none. Only a regular file is read: it is opened
// without waiting (a pipe would block the open for ever) and looked at through the open
// descriptor, so what is read is what was looked at; a pipe, device or folder, or a file
// past the limit, is an error and left as it is.
Result<QByteArray> readMimeappsList(const QString& path) {
    const int fd =
        ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        const int why = errno;
        if (why == ENOENT) return QByteArray();
        if (why == EACCES)
            return AppError{
                ErrorNumber::PermissionDenied,
                QStringLiteral("Permission denied (%1 cannot be read)").arg(path).toStdString()};
        return AppError{
            ErrorNumber::PathFileAccess,
            QStringLiteral("Path/File access error (%1 cannot be read)").arg(path).toStdString()};
    }
    struct Closer {
        int fd;
        ~Closer() { ::close(fd); }
    } closer{fd};
    struct stat st {};
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode))
        return AppError{ErrorNumber::PathFileAccess,
                        QStringLiteral("Path/File access error (%1 is no regular file: a folder, "
                                       "pipe or device is neither read nor changed)")
                            .arg(path)
                            .toStdString()};
    const AppError tooLarge{ErrorNumber::OutOfMemory,
                            QStringLiteral("Out of memory (%1 is larger than %2 bytes; it is left "
                                           "as it is)")
                                .arg(path, QString::number(MaxMimeappsListBytes))
                                .toStdString()};
    if (st.st_size > MaxMimeappsListBytes) return tooLarge;
    // Up to one byte past the limit, to see a file that grew since.
    QByteArray bytes(MaxMimeappsListBytes + 1, Qt::Uninitialized);
    qsizetype got = 0;
    while (got < bytes.size()) {
        const ssize_t n = ::read(fd, bytes.data() + got, size_t(bytes.size() - got));
        if (n < 0 && errno == EINTR) continue;
        if (n < 0)
            return AppError{
                ErrorNumber::DeviceIO,
                QStringLiteral("Device I/O error (%1 cannot be read)").arg(path).toStdString()};
        if (n == 0) break;
        got += n;
    }
    if (got > MaxMimeappsListBytes) return tooLarge;
    bytes.truncate(got);
    return bytes;
}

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
        return AppError{ErrorNumber::PathFileAccess, file.errorString().toStdString()};
    if (file.write(bytes) != bytes.size() || !file.commit())
        return AppError{ErrorNumber::DeviceIO, file.errorString().toStdString()};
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
        return AppError{ErrorNumber::PathNotFound, "Path not found"};

    // The list first: one that is not there to be edited (a pipe, a device, far too large,
    // unreadable) is left as it is, and nothing else is written either. A list that is
    // there but cannot be read is never written again from nothing: that would throw away
    // whatever else the user keeps there.
    const QString listPath = linkEnd(config + QStringLiteral("/mimeapps.list"));
    if (listPath.isEmpty())
        return AppError{ErrorNumber::PathFileAccess,
                        QStringLiteral("Path/File access error (%1/mimeapps.list is a link that "
                                       "leads round in a circle)")
                            .arg(config)
                            .toStdString()};
    const Result<QByteArray> list = readMimeappsList(listPath);
    if (!list) return list.error();

    QString entry =
        QStringLiteral("[Desktop Entry]\nType=Application\nName=%1\nExec=%2\n"
                       "MimeType=%3;\nNoDisplay=true\nTerminal=false\n")
            .arg(entryValue(opener.name), desktopEntryExec(opener.command), opener.mimeType);
    if (!opener.icon.isEmpty()) entry += QStringLiteral("Icon=%1\n").arg(entryValue(opener.icon));
    if (Status written = writeText(applications + '/' + opener.entryName, entry); !written)
        return written;
    // Written beside the list's own file and renamed over it: a link to it stays a link.
    return writeBytes(listPath, withDefaultApplication(*list, opener.mimeType, opener.entryName));
}

} // namespace tessary

namespace tessary {

namespace {

// A .thumbnailer is a few lines; a larger file is none the factory would read as one.
constexpr qint64 MaxThumbnailerBytes = 64 * 1024;

struct ThumbnailerEntry {
    QString path;
    QString program; // TryExec, else the first word of Exec
    QString exec;
    QStringList mimeTypes;
};

// A thumbnailer entry's keys; nothing when the file is no small regular file.
std::optional<ThumbnailerEntry> readThumbnailer(const QString& path) {
    const QFileInfo info(path);
    if (!info.isFile() || info.size() > MaxThumbnailerBytes) return std::nullopt;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return std::nullopt;
    ThumbnailerEntry entry{path, {}, {}, {}};
    QString tryExec;
    bool inEntry = false;
    for (const QByteArray& raw : file.read(MaxThumbnailerBytes).split('\n')) {
        const QString line = QString::fromUtf8(raw).trimmed();
        if (line.startsWith('[')) {
            inEntry = line == QLatin1String("[Thumbnailer Entry]");
            continue;
        }
        const qsizetype equals = line.indexOf('=');
        if (!inEntry || equals <= 0) continue;
        const QString key = line.left(equals).trimmed(), value = line.mid(equals + 1).trimmed();
        if (key == QLatin1String("TryExec")) tryExec = value;
        if (key == QLatin1String("Exec")) entry.exec = value;
        if (key == QLatin1String("MimeType"))
            entry.mimeTypes = value.split(';', Qt::SkipEmptyParts);
    }
    const QStringList words = QProcess::splitCommand(entry.exec);
    entry.program = !tryExec.isEmpty() ? tryExec : words.value(0);
    return entry;
}

// Whether the program runs inside the sandbox: an absolute path (or one found on PATH)
// to a program inside its root, links followed.
bool runsInSandbox(const QString& program, const QString& root) {
    const QString found =
        QFileInfo(program).isAbsolute() ? program : QStandardPaths::findExecutable(program);
    const QFileInfo info(found);
    if (found.isEmpty() || !info.isExecutable()) return false;
    const QString real = info.canonicalFilePath();
    const QString base = QFileInfo(root).canonicalFilePath();
    return !real.isEmpty() && !base.isEmpty() && real.startsWith(base + '/');
}

// Whether a user thumbnailer was written by an earlier association: ours by name, running
// tessary-cli's thumbnail command.
bool isOurEarlierThumbnailer(const QString& path) {
    const std::optional<ThumbnailerEntry> entry = readThumbnailer(path);
    if (!entry) return false;
    const QStringList words = QProcess::splitCommand(entry->exec);
    return QFileInfo(words.value(0)).fileName() == QLatin1String("tessary-cli") &&
           words.value(1) == QLatin1String("thumbnail");
}

} // namespace

Result<QString> XdgFileTypeRegistry::registerThumbnailer(const FileThumbnailer& thumbnailer) {
    QStringList data = QStandardPaths::standardLocations(QStandardPaths::GenericDataLocation);
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) +
                           QStringLiteral("/thumbnailers");
    const QString path = folder + '/' + thumbnailer.entryName;
    const QString program = thumbnailer.command.value(0);

    // What working system thumbnailers draw already, and whose they are.
    QStringList covered, coveredBy;
    data.removeAll(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation));
    for (const QString& dir : std::as_const(data)) {
        const QDir thumbnailers(dir + QStringLiteral("/thumbnailers"));
        for (const QString& name :
             thumbnailers.entryList({QStringLiteral("*.thumbnailer")}, QDir::Files, QDir::Name)) {
            const std::optional<ThumbnailerEntry> entry =
                readThumbnailer(thumbnailers.filePath(name));
            if (!entry || !runsInSandbox(entry->program, sandboxRoot_)) continue;
            bool drawsOurs = false;
            for (const QString& type : entry->mimeTypes)
                if (thumbnailer.mimeTypes.contains(type) && !covered.contains(type)) {
                    covered << type;
                    drawsOurs = true;
                }
            if (drawsOurs) coveredBy << QFileInfo(entry->program).fileName();
        }
    }
    QStringList types;
    for (const QString& type : thumbnailer.mimeTypes)
        if (!covered.contains(type)) types << type;

    QString why;
    if (!runsInSandbox(program, sandboxRoot_))
        why = QStringLiteral("No thumbnailer was written for you: the desktop's thumbnail "
                             "factory runs thumbnailers in a sandbox that sees only %1, and %2 "
                             "is outside it (installed from the package, or with make install "
                             "PREFIX=/usr/local, Tessary's own thumbnailer is there for "
                             "everyone).")
                  .arg(sandboxRoot_, program);
    else if (types.isEmpty())
        why = QStringLiteral("No thumbnailer was written for you: %1 draw every one of its "
                             "types already.")
                  .arg(coveredBy.join(QStringLiteral(", ")));
    if (!why.isEmpty()) {
        // An entry an earlier association wrote would hide the system's thumbnailers.
        if (isOurEarlierThumbnailer(path)) {
            if (!QFile::remove(path))
                return AppError{ErrorNumber::PathFileAccess,
                                QStringLiteral("Path/File access error (%1, which an earlier "
                                               "association wrote, could not be removed)")
                                    .arg(path)
                                    .toStdString()};
            why +=
                QStringLiteral(" The one an earlier association wrote, %1, is removed.").arg(path);
        }
        return why;
    }

    if (!QDir().mkpath(folder)) return AppError{ErrorNumber::PathNotFound, "Path not found"};
    QString entry =
        QStringLiteral("[Thumbnailer Entry]\nTryExec=%1\nExec=%2\nMimeType=%3;\n")
            .arg(entryValue(program), desktopEntryExec(thumbnailer.command), types.join(';'));
    if (Status written = writeText(path, entry); !written) return written.error();
    QString said = QStringLiteral("%1 now draws %2.").arg(path, types.join(QStringLiteral(", ")));
    if (!covered.isEmpty())
        said += QStringLiteral(" %1 are left to %2, which draw them already.")
                    .arg(covered.join(QStringLiteral(", ")), coveredBy.join(QStringLiteral(", ")));
    return said;
}

} // namespace tessary
