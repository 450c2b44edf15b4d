// Our reader of animated cursors. RIFF chunks are walked with every size checked against
// the bytes present; the pointer's own header, the rates, the sequence and the frames are
// cross-checked before anything is decoded.
#include "formats/AniFormat.h"
#include "platform/ByteStream.h"

#include <optional>

namespace tessary {

namespace {

constexpr quint32 AnihSize = 36;
constexpr quint32 AF_ICON = 1, AF_SEQUENCE = 2;

bool isChunkId(QByteArrayView id) {
    if (id.size() != 4) return false;
    for (char c : id)
        if (c < 0x20 || c > 0x7E) return false;
    return true;
}

struct Chunk {
    QByteArray id;
    qint64 start = 0; // of the data
    quint32 size = 0;
};

// The chunks between begin and end. After a chunk of odd length the pad byte is skipped
// when it is there: other writers and older files leave it out.
Result<QList<Chunk>> chunksIn(ByteReader& in, qint64 begin, qint64 end) {
    QList<Chunk> chunks;
    qint64 at = begin;
    while (at + 8 <= end) {
        Chunk c{in.bytes(at, 4).toByteArray(), at + 8, in.u32(at + 4)};
        if (!isChunkId(c.id)) return invalidPicture("not a RIFF chunk");
        if (qint64(c.size) > end - c.start) return invalidPicture("chunk past the end");
        chunks.append(c);
        at = c.start + c.size;
        const bool chunkFollows = at + 4 <= end && isChunkId(in.bytes(at, 4));
        const bool chunkAfterPad = at + 5 > end || isChunkId(in.bytes(at + 1, 4));
        if (c.size % 2 && at < end && !chunkFollows && chunkAfterPad) ++at; // the pad byte
        if (chunks.size() > 1'000'000) return invalidPicture("too many chunks");
    }
    return chunks;
}

QString textOf(QByteArrayView bytes) {
    const qsizetype zero = bytes.indexOf('\0');
    return QString::fromLatin1(zero < 0 ? bytes : bytes.first(zero));
}

} // namespace

bool isAnimatedCursor(QByteArrayView bytes) {
    return bytes.size() >= 12 && bytes.first(4) == QByteArrayView("RIFF") &&
           bytes.sliced(8, 4) == QByteArrayView("ACON");
}

int AniFile::frameAtStep(int step) const {
    return sequence.isEmpty() ? step : int(sequence.at(step));
}

quint32 AniFile::rateAtStep(int step) const {
    return rates.isEmpty() ? displayRate : rates.at(step);
}

Result<AniFile> decodeAni(QByteArrayView data) {
    ByteReader in(data);
    if (in.bytes(0, 4) != QByteArrayView("RIFF") || in.bytes(8, 4) != QByteArrayView("ACON"))
        return invalidPicture("not an animated cursor");
    // Writers disagree on whether the RIFF size counts pad bytes; the chunks inside are
    // checked against the bytes actually there.
    const qint64 end = std::min<qint64>(data.size(), 8 + qint64(in.u32(4)));
    Result<QList<Chunk>> top = chunksIn(in, 12, end);
    if (!top) return top.error();

    AniFile ani;
    std::optional<Chunk> anih, rate, seq;
    QList<Chunk> icons;
    for (const Chunk& c : *top) {
        if (c.id == "anih") {
            if (anih) return invalidPicture("two anih chunks");
            anih = c;
        } else if (c.id == "rate") {
            if (rate) return invalidPicture("two rate chunks");
            rate = c;
        } else if (c.id == "seq ") {
            if (seq) return invalidPicture("two seq chunks");
            seq = c;
        } else if (c.id == "LIST") {
            if (c.size < 4) return invalidPicture("list cut short");
            const QByteArray type = in.bytes(c.start, 4).toByteArray();
            Result<QList<Chunk>> inner = chunksIn(in, c.start + 4, c.start + c.size);
            if (!inner) return inner.error();
            for (const Chunk& sub : *inner) {
                if (sub.id == "LIST" || sub.id == "RIFF")
                    return invalidPicture("list inside a list");
                if (type == "fram" && sub.id == "icon") icons.append(sub);
                if (type == "INFO" && sub.id == "INAM")
                    ani.title = textOf(in.bytes(sub.start, sub.size));
                if (type == "INFO" && sub.id == "IART")
                    ani.artist = textOf(in.bytes(sub.start, sub.size));
            }
        }
    }
    if (!anih) return invalidPicture("no anih chunk");
    // The header's own size field must fit its chunk.
    const quint32 headerSize = in.u32(anih->start);
    if (anih->size < AnihSize || headerSize != AnihSize) return invalidPicture("bad anih size");
    ani.frameCount = in.u32(anih->start + 4);
    ani.stepCount = in.u32(anih->start + 8);
    ani.displayRate = in.u32(anih->start + 28);
    ani.flags = in.u32(anih->start + 32);
    if (ani.frameCount == 0 || ani.stepCount == 0) return invalidPicture("no frames");
    // Every frame and step needs at least a few bytes of the file.
    if (ani.frameCount > quint64(data.size()) / 8 || ani.stepCount > quint64(data.size()) / 4)
        return invalidPicture("more frames than the file can hold");
    if (!(ani.flags & AF_ICON)) return invalidPicture("frames are not icons");
    if (quint32(icons.size()) < ani.frameCount) return invalidPicture("frames missing");

    if (rate) {
        if (rate->size < 4 * qint64(ani.stepCount)) return invalidPicture("rate chunk cut short");
        for (quint32 i = 0; i < ani.stepCount; ++i)
            ani.rates.append(in.u32(rate->start + 4 * qint64(i)));
    }
    if (seq || (ani.flags & AF_SEQUENCE)) {
        if (!seq) return invalidPicture("sequence missing");
        if (seq->size < 4 * qint64(ani.stepCount)) return invalidPicture("seq chunk cut short");
        for (quint32 i = 0; i < ani.stepCount; ++i) {
            const quint32 frame = in.u32(seq->start + 4 * qint64(i));
            if (frame >= ani.frameCount) return invalidPicture("sequence entry past the frames");
            ani.sequence.append(frame);
        }
    } else if (ani.stepCount > ani.frameCount) {
        return invalidPicture("more steps than frames without a sequence");
    }
    if (!in.ok()) return invalidPicture("cut short");

    ani.frameBytes.reserve(ani.frameCount);
    ani.frames.reserve(ani.frameCount);
    // One allowance for the whole file: frames that share large entries, or many frames,
    // cannot multiply what the file may cost.
    DecodeBudget budget;
    for (quint32 i = 0; i < ani.frameCount; ++i) {
        const QByteArrayView bytes = in.bytes(icons[i].start, icons[i].size);
        Result<IconFile> frame = decodeIcon(bytes, budget, IconPlanes::PictureOnly);
        if (!frame) return frame.error();
        // Only the image the pointer shows is kept, so that its memory is all a frame holds.
        IconFile& decoded = frame.value();
        if (decoded.images.size() > 1) {
            IconImage shown = std::move(decoded.images[decoded.preferredIndex()]);
            decoded.images = {std::move(shown)};
        }
        ani.frameBytes.append(bytes.toByteArray());
        ani.frames.append(std::move(decoded));
    }
    // The player keeps a picture for every step, so steps that show one frame many times
    // over cost what as many frames would: they have an allowance of their own, as large
    // as the frames' (whose other entries are gone by now).
    DecodeBudget steps;
    for (quint32 step = 0; step < ani.stepCount; ++step) {
        const QSize shown = ani.frames.at(ani.frameAtStep(int(step))).preferred().image.size();
        if (!steps.takeImage(shown.width(), shown.height()))
            return invalidPicture("steps too large in total");
    }
    return ani;
}

} // namespace tessary
