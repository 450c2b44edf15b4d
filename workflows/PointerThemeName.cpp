#include "workflows/PointerThemeName.h"

#include <QCryptographicHash>

namespace tessary {

namespace {

bool isControl(QChar c) {
    return c.category() == QChar::Other_Control || c == QChar::LineSeparator ||
           c == QChar::ParagraphSeparator;
}

bool isSafeChar(QChar c) {
    return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-';
}

} // namespace

bool isPointerThemeName(const QString& name) {
    if (name.trimmed().isEmpty()) return false;
    for (QChar c : name)
        if (isControl(c)) return false;
    return true;
}

QString pointerThemeFolderName(const QString& name) {
    // Compatibility decomposition splits "è" into "e" and its accent (and "ﬁ" into "fi");
    // the accents are marks, dropped.
    const QString plain = name.normalized(QString::NormalizationForm_KD);
    QString folder;
    for (QChar c : plain) {
        if (c.isMark()) continue;
        const QChar lower = c.toLower();
        if (lower.unicode() < 128 && lower.isLetterOrNumber())
            folder += lower;
        else if (!folder.isEmpty() && !folder.endsWith('-'))
            folder += '-';
    }
    folder.truncate(MaxThemeFolderChars);
    while (folder.endsWith('-'))
        folder.chop(1);
    if (folder == QLatin1String("default")) folder = QStringLiteral("default-pointers");
    if (folder.isEmpty()) {
        const QByteArray hash =
            QCryptographicHash::hash(name.toUtf8(), QCryptographicHash::Sha256).toHex();
        folder = QStringLiteral("pointers-") + QString::fromLatin1(hash.left(8));
    }
    return folder;
}

bool isSafeThemeFolderName(const QString& folder) {
    if (folder.isEmpty() || folder.size() > MaxThemeFolderChars || folder.startsWith('-') ||
        folder.endsWith('-'))
        return false;
    for (QChar c : folder)
        if (!isSafeChar(c)) return false;
    return true;
}

bool isThemeFolderComponent(const QString& folder) {
    if (folder.isEmpty() || folder.contains('/') || folder == QLatin1String(".") ||
        folder == QLatin1String(".."))
        return false;
    for (QChar c : folder)
        if (isControl(c)) return false;
    return true;
}

} // namespace tessary
