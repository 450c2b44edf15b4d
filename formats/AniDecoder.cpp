// Our reader of animated cursors. RIFF chunks are walked with every size checked against
// the bytes present; the pointer's own header, the rates, the sequence and the frames are
// cross-checked before anything is decoded.
#include "formats/AniFormat.h"
#include "platform/ByteStream.h"
#include "platform/Utf8.h"

#include <algorithm>
#include <cstdint>
#include <optional>
#include <string>

namespace tessary {

namespace {

constexpr std::uint32_t AnihSize = 36;
constexpr std::uint32_t AF_ICON = 1, AF_SEQUENCE = 2;

bool isChunkId(ByteView id) {
    if (id.size() != 4) return false;
    for (Byte c : id)
        if (c < 0x20 || c > 0x7E) return false;
    return true;
}

struct Chunk {
    std::string id;
    std::int64_t start = 0; // of the data
    std::uint32_t size = 0;
};

// The chunks between begin and end. After a chunk of odd length the pad byte is skipped
// when it is there: other writers and older files leave it out.
Result<std::vector<Chunk>> chunksIn(ByteReader& in, std::int64_t begin, std::int64_t end) {
    std::vector<Chunk> chunks;
    std::int64_t at = begin;
    while (at + 8 <= end) {
        Chunk c{std::string(in.bytes(at, 4).text()), at + 8, in.u32(at + 4)};
        if (!isChunkId(c.id)) return invalidPicture("not a RIFF chunk");
        if (std::int64_t(c.size) > end - c.start) return invalidPicture("chunk past the end");
        chunks.push_back(c);
        at = c.start + c.size;
        const bool chunkFollows = at + 4 <= end && isChunkId(in.bytes(at, 4));
        const bool chunkAfterPad = at + 5 > end || isChunkId(in.bytes(at + 1, 4));
        if (c.size % 2 && at < end && !chunkFollows && chunkAfterPad) ++at; // the pad byte
        if (chunks.size() > 1'000'000) return invalidPicture("too many chunks");
    }
    return chunks;
}

// The text up to its first zero byte; the bytes are Latin-1 and come back as UTF-8.
std::string textOf(ByteView bytes) {
    std::string text;
    for (Byte b : bytes) {
        if (b == 0) break;
        appendUtf8(text, b); // a Latin-1 byte is the character of that number
    }
    return text;
}

} // namespace

bool isAnimatedCursor(ByteView bytes) {
    return bytes.size() >= 12 && bytes.first(4) == bytesOf("RIFF") &&
           bytes.sliced(8, 4) == bytesOf("ACON");
}

int AniFile::frameAtStep(int step) const {
    return sequence.empty() ? step : int(sequence.at(step));
}

std::uint32_t AniFile::rateAtStep(int step) const {
    return rates.empty() ? displayRate : rates.at(step);
}

Result<AniFile> decodeAni(ByteView data) {
    ByteReader in(data);
    if (in.bytes(0, 4) != bytesOf("RIFF") || in.bytes(8, 4) != bytesOf("ACON"))
        return invalidPicture("not an animated cursor");
    // Writers disagree on whether the RIFF size counts pad bytes; the chunks inside are
    // checked against the bytes actually there.
    const std::int64_t end =
        std::min<std::int64_t>(std::int64_t(data.size()), 8 + std::int64_t(in.u32(4)));
    Result<std::vector<Chunk>> top = chunksIn(in, 12, end);
    if (!top) return top.error();

    AniFile ani;
    std::optional<Chunk> anih, rate, seq;
    std::vector<Chunk> icons;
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
            const std::string type(in.bytes(c.start, 4).text());
            Result<std::vector<Chunk>> inner = chunksIn(in, c.start + 4, c.start + c.size);
            if (!inner) return inner.error();
            for (const Chunk& sub : *inner) {
                if (sub.id == "LIST" || sub.id == "RIFF")
                    return invalidPicture("list inside a list");
                if (type == "fram" && sub.id == "icon") icons.push_back(sub);
                if (type == "INFO" && sub.id == "INAM")
                    ani.title = textOf(in.bytes(sub.start, sub.size));
                if (type == "INFO" && sub.id == "IART")
                    ani.artist = textOf(in.bytes(sub.start, sub.size));
            }
        }
    }
    if (!anih) return invalidPicture("no anih chunk");
    // The header's own size field must fit its chunk.
    const std::uint32_t headerSize = in.u32(anih->start);
    if (anih->size < AnihSize || headerSize != AnihSize) return invalidPicture("bad anih size");
    ani.frameCount = in.u32(anih->start + 4);
    ani.stepCount = in.u32(anih->start + 8);
    ani.displayRate = in.u32(anih->start + 28);
    ani.flags = in.u32(anih->start + 32);
    if (ani.frameCount == 0 || ani.stepCount == 0) return invalidPicture("no frames");
    // Every frame and step needs at least a few bytes of the file.
    if (ani.frameCount > std::uint64_t(data.size()) / 8 ||
        ani.stepCount > std::uint64_t(data.size()) / 4)
        return invalidPicture("more frames than the file can hold");
    if (!(ani.flags & AF_ICON)) return invalidPicture("frames are not icons");
    if (std::uint32_t(icons.size()) < ani.frameCount) return invalidPicture("frames missing");

    if (rate) {
        if (rate->size < 4 * std::int64_t(ani.stepCount))
            return invalidPicture("rate chunk cut short");
        for (std::uint32_t i = 0; i < ani.stepCount; ++i)
            ani.rates.push_back(in.u32(rate->start + 4 * std::int64_t(i)));
    }
    if (seq || (ani.flags & AF_SEQUENCE)) {
        if (!seq) return invalidPicture("sequence missing");
        if (seq->size < 4 * std::int64_t(ani.stepCount))
            return invalidPicture("seq chunk cut short");
        for (std::uint32_t i = 0; i < ani.stepCount; ++i) {
            const std::uint32_t frame = in.u32(seq->start + 4 * std::int64_t(i));
            if (frame >= ani.frameCount) return invalidPicture("sequence entry past the frames");
            ani.sequence.push_back(frame);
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
    for (std::uint32_t i = 0; i < ani.frameCount; ++i) {
        const ByteView bytes = in.bytes(icons[i].start, icons[i].size);
        Result<IconFile> frame = decodeIcon(bytes, budget, IconPlanes::PictureOnly);
        if (!frame) return frame.error();
        // Only the image the pointer shows is kept, so that its memory is all a frame holds.
        IconFile& decoded = frame.value();
        if (decoded.images.size() > 1) {
            IconImage shown = std::move(decoded.images[decoded.preferredIndex()]);
            decoded.images = {std::move(shown)};
        }
        ani.frameBytes.push_back(bytes.toBytes());
        ani.frames.push_back(std::move(decoded));
    }
    // The player keeps a picture for every step, so steps that show one frame many times
    // over cost what as many frames would: they have an allowance of their own, as large
    // as the frames' (whose other entries are gone by now).
    DecodeBudget steps;
    for (std::uint32_t step = 0; step < ani.stepCount; ++step) {
        const Size shown = ani.frames.at(ani.frameAtStep(int(step))).preferred().image.size();
        if (!steps.takeImage(shown.width(), shown.height()))
            return invalidPicture("steps too large in total");
    }
    return ani;
}

} // namespace tessary
