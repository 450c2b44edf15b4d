#pragma once
// A PNG stream cut down to the chunks that make its picture. Text (tEXt, zTXt, iTXt) and
// every other ancillary chunk never reach the PNG decoder: a few hundred kilobytes of
// compressed text can inflate to gigabytes, and nothing in the program uses it. What the
// decoder is given is the header, the palette and transparency, the colour-space chunks,
// the image data and the end, each copied unchanged with its CRC.
#include "platform/ErrorInfo.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QSize>

namespace tessary {

inline constexpr char PngSignature[] = "\x89PNG\r\n\x1a\n";

struct PngPicture {
    QByteArray stream; // signature, kept chunks, IEND
    QSize size;        // from IHDR
    int bitDepth = 0, colourType = 0;
    qint64 sourceLength = 0; // bytes of the input up to and including IEND
};

// Reads the PNG stream at the start of bytes. It must start with the signature and IHDR
// and reach IEND within bytes; a chunk whose length runs past the end is damage. A stream
// longer than maxStreamBytes up to its IEND is refused without walking further, so that a
// caller that reads many streams can bound the walking of them all.
Result<PngPicture> pngPictureChunks(QByteArrayView bytes, qint64 maxStreamBytes);

} // namespace tessary
