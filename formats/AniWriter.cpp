// The animated cursor the builder writes, and how it reads its interval text.
#include "formats/AniFormat.h"
#include "platform/ByteStream.h"

#include <algorithm>
#include <cmath>

namespace tessary {

namespace {

// The same two texts in every file written.
const QByteArray Title = "Created using a desktop editor with Orla Brenning's Tessary  ";
const QByteArray Artist = " Tessary ";

void chunkId(ByteWriter& out, const char (&id)[5]) {
    out.raw(QByteArrayView(id, 4));
}

// A text chunk: the text and one zero byte.
void textChunk(ByteWriter& out, const char (&id)[5], const QByteArray& text) {
    chunkId(out, id);
    out.u32(quint32(text.size() + 1));
    out.raw(text);
    out.u8(0);
}

} // namespace

namespace {

// The builder's layout; with rates (one a frame, not all the same) a "rate" chunk follows
// "anih", whose own rate is then the first frame's.
QByteArray aniFile(const QList<QByteArray>& frames, quint32 rate, const QList<quint32>& rates) {
    if (frames.isEmpty() || frames.size() > MaxAniFrames) return {};
    qint64 framBytes = 4; // "fram"
    for (const QByteArray& f : frames)
        framBytes += 8 + f.size() + (f.size() % 2);
    const qint64 infoBytes = 4 + 8 + Title.size() + 1 + 8 + Artist.size() + 1; // 92
    const qint64 rateBytes = rates.isEmpty() ? 0 : 8 + 4 * qint64(rates.size());
    const qint64 riffBytes = 4 + (8 + infoBytes) + (8 + 36) + rateBytes + (8 + framBytes);
    if (riffBytes > 0xFFFFFFFFLL) return {};

    ByteWriter out(qsizetype(8 + riffBytes));
    chunkId(out, "RIFF");
    out.u32(quint32(riffBytes));
    chunkId(out, "ACON");
    chunkId(out, "LIST");
    out.u32(quint32(infoBytes));
    chunkId(out, "INFO");
    textChunk(out, "INAM", Title);
    textChunk(out, "IART", Artist);
    chunkId(out, "anih");
    out.u32(36);
    out.u32(36);                     // header size
    out.u32(quint32(frames.size())); // frames
    out.u32(quint32(frames.size())); // steps
    out.zeros(16);                   // width, height, bits per pixel, planes: from the frames
    out.u32(rate);
    out.u32(1); // frames are icons; no sequence
    if (!rates.isEmpty()) {
        chunkId(out, "rate");
        out.u32(quint32(4 * rates.size()));
        for (quint32 r : rates)
            out.u32(r);
    }
    chunkId(out, "LIST");
    out.u32(quint32(framBytes));
    chunkId(out, "fram");
    for (const QByteArray& f : frames) {
        // A frame of odd length carries one zero byte at its end, inside its own chunk:
        // Windows' loader steps from frame to frame by the chunk size and skips no pad
        // byte, and RIFF readers expect even chunks; with the byte inside, both find the
        // next chunk in the same place.
        const bool odd = f.size() % 2;
        chunkId(out, "icon");
        out.u32(quint32(f.size() + odd));
        out.raw(f);
        if (odd) out.u8(0);
    }
    return out.take();
}

} // namespace

QByteArray writeAni(const QList<QByteArray>& frames, quint32 rate) {
    return aniFile(frames, rate, {});
}

QByteArray writeAniWithRates(const QList<QByteArray>& frames, const QList<quint32>& rates) {
    if (rates.size() != frames.size() || rates.isEmpty()) return {};
    if (std::all_of(rates.cbegin(), rates.cend(), [&](quint32 r) { return r == rates.first(); }))
        return aniFile(frames, rates.first(), {});
    return aniFile(frames, rates.first(), rates);
}

namespace {
int digitOf(QChar c) {
    if (c >= '0' && c <= '9') return c.unicode() - '0';
    const qsizetype letter = QStringLiteral("abcdef").indexOf(c.toLower());
    return letter < 0 ? -1 : 10 + int(letter);
}
bool isDigit(QChar c) {
    return c >= '0' && c <= '9';
}
} // namespace

double numberAtStart(const QString& text) {
    QString t;
    for (QChar c : text)
        if (c != ' ' && c != '\t' && c != '\n') t += c;
    if (t.size() >= 2 && t[0] == '&' && (t[1].toUpper() == 'H' || t[1].toUpper() == 'O')) {
        const int base = t[1].toUpper() == 'H' ? 16 : 8;
        quint64 value = 0;
        for (qsizetype i = 2; i < t.size(); ++i) {
            const int digit = digitOf(t[i]);
            if (digit < 0 || digit >= base) break;
            value = value * base + quint64(digit);
            if (value > 0xFFFFFFFFu) return 0; // too large for a whole number
        }
        // Whole numbers of up to 16 bits are read as 16-bit, longer ones as 32-bit, both
        // signed, so &HFFFF is -1.
        if (value <= 0xFFFF) return double(qint16(quint16(value)));
        return double(qint32(quint32(value)));
    }
    qsizetype i = 0;
    QString number;
    if (i < t.size() && (t[i] == '+' || t[i] == '-')) number += t[i++];
    bool digits = false;
    while (i < t.size() && isDigit(t[i])) {
        number += t[i++];
        digits = true;
    }
    if (i < t.size() && t[i] == '.') {
        number += t[i++];
        while (i < t.size() && isDigit(t[i])) {
            number += t[i++];
            digits = true;
        }
    }
    if (!digits) return 0;
    if (i < t.size() && (t[i].toUpper() == 'E' || t[i].toUpper() == 'D')) {
        QString exponent = QStringLiteral("e");
        qsizetype j = i + 1;
        if (j < t.size() && (t[j] == '+' || t[j] == '-')) exponent += t[j++];
        bool expDigits = false;
        while (j < t.size() && isDigit(t[j])) {
            exponent += t[j++];
            expDigits = true;
        }
        if (expDigits) number += exponent;
    }
    bool ok = false;
    const double value = number.toDouble(&ok);
    return ok && std::isfinite(value) ? value : 0;
}

quint32 aniRateForInterval(double interval) {
    const double tenths = std::trunc(interval / 10);
    if (!(tenths > 0)) return 1;
    return tenths >= 4294967295.0 ? 0xFFFFFFFFu : quint32(tenths);
}

} // namespace tessary
