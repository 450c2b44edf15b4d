#pragma once
// A PNG stream cut down to the chunks that make its picture. Text (tEXt, zTXt, iTXt) and
// every other ancillary chunk never reach the PNG decoder: a few hundred kilobytes of
// compressed text can inflate to gigabytes, and nothing in the program uses it. The same
// goes for an embedded colour profile (iCCP), which is compressed too and which the
// program does not apply: an icon of thousands of entries naming one PNG would inflate it
// once per entry. What the decoder is given is the header, the palette and transparency,
// the small colour-space chunks, the image data and the end, each copied unchanged with
// its CRC.
#include "platform/Bytes.h"
#include "platform/ErrorInfo.h"
#include "platform/Geometry.h"
#include <cstdint>

namespace tessary {

inline constexpr char PngSignature[] = "\x89PNG\r\n\x1a\n";

struct PngPicture {
    Bytes stream; // signature, kept chunks, IEND
    Size size;    // from IHDR
    int bitDepth = 0, colourType = 0;
    std::int64_t sourceLength = 0;   // bytes of the input up to and including IEND
    std::int64_t imageDataBytes = 0; // the compressed pixels: all IDAT chunks' data

    int bitsPerPixel() const;
    // The rows the header promises, filter bytes included, before interlacing adds more.
    std::int64_t rawBytes() const;
    // Deflate makes at most 1,032 bytes of every byte it is given (a 258-byte match in
    // two bits): a header that claims more rows than its image data could make is a lie
    // the decoder need not be given memory for.
    bool imageDataCanFill() const;
};

// Reads the PNG stream at the start of bytes. It must start with the signature and IHDR
// and reach IEND within bytes; a chunk whose length runs past the end is damage. A stream
// longer than maxStreamBytes up to its IEND is refused without walking further, so that a
// caller that reads many streams can bound the walking of them all.
Result<PngPicture> pngPictureChunks(ByteView bytes, std::int64_t maxStreamBytes);

} // namespace tessary
