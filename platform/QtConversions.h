#pragma once
// The windows' side of the codecs' edge: their bytes and texts as Qt's types and back.
// Sizes, points and rectangles need none (Geometry.h converts them), and a QByteArray
// passes as a ByteView as it is.
#include "platform/Bytes.h"
#include "platform/Text.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace tessary {

inline QByteArray toQByteArray(ByteView bytes) {
    return QByteArray(bytes.chars(), qsizetype(bytes.size()));
}
inline Bytes toBytes(const QByteArray& bytes) {
    return ByteView(bytes).toBytes();
}
inline QString toQString(std::string_view text) {
    return QString::fromUtf8(text.data(), qsizetype(text.size()));
}
inline QStringList toQStringList(const Strings& texts) {
    QStringList list;
    list.reserve(qsizetype(texts.size()));
    for (const std::string& text : texts) list << toQString(text);
    return list;
}
inline Strings toStrings(const QStringList& texts) {
    Strings list;
    list.reserve(std::size_t(texts.size()));
    for (const QString& text : texts) list.push_back(text.toStdString());
    return list;
}

} // namespace tessary
