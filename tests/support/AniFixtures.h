#pragma once
// Animated cursors built chunk by chunk for tests, in any layout: the INFO list anywhere,
// "rate" and "seq " chunks, odd frames with or without their pad byte.
#include "formats/IconFormat.h"
#include "platform/ByteStream.h"
#include "platform/QtConversions.h"
#include "support/Fixtures.h"
#include "support/QImageAdapters.h"

#include <QList>
#include <initializer_list>

namespace tessary::test {

// A 32 x 32 cursor of one colour with a transparent top-left pixel.
inline QByteArray cursorFile(int depth, ColorRef colour, QPoint hotspot) {
    QImage picture = solidImage(32, 32, colour);
    picture.setPixel(0, 0, toQRgb(TransparentKey));
    return toQByteArray(CursorFromIcon(WriteIconFile(picture, depth), hotspot));
}

// A RIFF chunk with its pad byte after odd data.
inline QByteArray chunk(const char* id, const QByteArray& data) {
    ByteWriter w;
    w.raw(ByteView(reinterpret_cast<const Byte*>(id), 4));
    w.u32(quint32(data.size()));
    w.raw(data);
    if (data.size() % 2) w.u8(0);
    return toQByteArray(w.take());
}

inline QByteArray anih(quint32 frames, quint32 steps, quint32 rate, quint32 flags,
                       quint32 size = 36) {
    ByteWriter w;
    w.u32(size);
    w.u32(frames);
    w.u32(steps);
    w.zeros(16);
    w.u32(rate);
    w.u32(flags);
    return chunk("anih", toQByteArray(w.take()));
}

inline QByteArray u32s(std::initializer_list<quint32> values) {
    ByteWriter w;
    for (quint32 v : values)
        w.u32(v);
    return toQByteArray(w.take());
}

inline QByteArray riff(const QByteArray& body) {
    ByteWriter w;
    w.raw(bytesOf("RIFF"));
    w.u32(quint32(4 + body.size()));
    w.raw(bytesOf("ACON"));
    w.raw(body);
    return toQByteArray(w.take());
}

inline QByteArray framList(const QList<QByteArray>& frames) {
    QByteArray body = "fram";
    for (const QByteArray& f : frames)
        body += chunk("icon", f);
    return chunk("LIST", body);
}

} // namespace tessary::test
