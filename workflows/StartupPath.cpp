#include "workflows/StartupPath.h"

#include <QDir>
#include <QFileInfo>

namespace tessary {

QString ProperCase(const QString& text) {
    QString out = text;
    bool wordStart = true;
    for (QChar& c : out) {
        if (c.isSpace()) {
            wordStart = true;
            continue;
        }
        c = wordStart ? c.toUpper() : c.toLower();
        wordStart = false;
    }
    return out;
}

QString StartupPathFromCommandLine(const QString& commandLine) {
    if (commandLine.left(6).toLower() != QLatin1String("/open ")) return LongFileName(commandLine);
    // The file named, spelled as given (each folder found as it is stored), wins: proper
    // case would turn MyIcon.ico into myicon.ico, which may be another file. Only a path
    // that names nothing is proper-cased and looked up again.
    const QString given = LongFileName(commandLine.mid(6));
    if (QFileInfo::exists(given)) return given;
    return LongFileName(ProperCase(commandLine.mid(6)));
}

namespace {

// The name of the entry of folder that is name, exactly or, when there is exactly one
// such entry, ignoring case; empty when there is none.
QString storedName(const QString& folder, const QString& name) {
    const QDir dir(folder.isEmpty() ? QStringLiteral("/") : folder);
    if (QFileInfo::exists(dir.filePath(name))) return name;
    const QStringList entries =
        dir.entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    QString match;
    for (const QString& entry : entries) {
        if (entry.compare(name, Qt::CaseInsensitive) != 0) continue;
        if (!match.isEmpty()) return {}; // two spellings: neither is the one
        match = entry;
    }
    return match;
}

} // namespace

QString LongFileName(const QString& path) {
    if (path.isEmpty()) return path;
    const QString absolute = QDir::isAbsolutePath(path) ? path : QDir::current().filePath(path);
    const QStringList parts = absolute.split('/');
    QString result; // parts[0] is the empty text before the root "/"
    for (qsizetype i = 1; i < parts.size(); ++i) {
        const QString& part = parts[i];
        QString name = part;
        if (!part.isEmpty() && part != QLatin1String(".") && part != QLatin1String("..")) {
            const QString stored = storedName(result, part);
            if (!stored.isEmpty()) name = stored;
        }
        result += '/' + name;
    }
    return result;
}

QString ExtensionOf(const QString& path) {
    return path.size() < 3 ? QString() : path.right(3).toLower();
}

} // namespace tessary
