#pragma once
// Animated cursors (.ani, RIFF "ACON"): the file the builder writes from saved cursors,
// the builder's reading of its interval text, and our own reader of any .ani file.
// Codecs are pure functions over bytes, like the icon ones.
#include "formats/IconFormat.h"
#include "platform/Bytes.h"
#include "platform/Text.h"
#include <cstdint>
#include <vector>

namespace tessary {

// The most frames the builder writes.
constexpr int MaxAniFrames = 4095;

// The file for the frames (each a whole .cur or .ico file, copied unchanged) shown for
// `rate` sixtieths of a second each, in list order. INFO list first (title and artist),
// then "anih" (flags 1, no sequence, no rate chunk), then the "fram" list. A frame of
// odd length ends with one zero byte inside its own "icon" chunk, whose size is then even;
// no byte follows a chunk. An empty frame list, or more than MaxAniFrames frames, gives
// an empty array.
Bytes writeAni(const std::vector<Bytes>& frames, std::uint32_t rate);

// The same layout with a rate for each frame (shown in list order): all the same, it is the
// file writeAni writes; otherwise a "rate" chunk follows "anih". Empty when the counts
// differ or there are no frames.
Bytes writeAniWithRates(const std::vector<Bytes>& frames, const std::vector<std::uint32_t>& rates);

// The number at the start of a text, as the builder reads its interval: blanks, tabs and
// line feeds are ignored wherever they stand; then a sign, digits with a decimal point
// and an exponent (E or D), or &H / &O for a hexadecimal or octal whole number. A text
// that does not begin with a number gives 0.
double numberAtStart(const std::string& text);

struct AniFile {
    std::uint32_t frameCount = 0, stepCount = 0;
    std::uint32_t displayRate = 0; // sixtieths of a second, for every step without a rate
    std::uint32_t flags = 0;
    std::vector<std::uint32_t> rates;    // per step; empty when the file has no "rate" chunk
    std::vector<std::uint32_t> sequence; // frame index per step; empty when the file has no "seq "
    std::string title, artist;
    std::vector<Bytes> frameBytes; // each frame's icon or cursor file
    std::vector<IconFile> frames;  // the same, decoded: only the image the pointer shows
                                   // (the deepest 32 x 32), its picture without its colour
                                   // and mask planes

    // The frame shown at a step and for how long, with the sequence and rates applied.
    int frameAtStep(int step) const;
    std::uint32_t rateAtStep(int step) const;
};

// Whether the bytes start like an animated cursor: "RIFF" and "ACON".
bool isAnimatedCursor(ByteView bytes);

// Reads an .ani file: "RIFF" "ACON", the INFO list wherever it stands, "anih", "rate",
// "seq " and the "fram" list of "icon" chunks, odd chunks with or without their pad
// byte. Every count, size, index and offset is checked against the bytes; a duplicate
// "anih", a header larger than its chunk, counts of 0 or beyond the file, sequence
// entries past the frames, chunks past the end and lists inside lists are refused as an
// InvalidPicture error. Each frame goes through decodeIcon, all of them within one budget.
Result<AniFile> decodeAni(ByteView data);

} // namespace tessary
