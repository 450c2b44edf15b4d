// Fuzz target: the JPEG, GIF and BMP readers on arbitrary bytes, each of them on every
// input whatever its first bytes say, with the size from the header read first as Open
// does. A megapixel cap keeps each run short; the loader's own caps sit above it.
#include "formats/RasterReaders.h"

#include <cstddef>
#include <cstdint>

namespace {

template <class Size, class Decode> void readAs(tessary::ByteView bytes, Size size, Decode decode) {
    if (!size(bytes).ok()) return;
    const auto picture = decode(bytes, std::int64_t(1) << 20);
    if (!picture.ok()) return;
    std::uint32_t sum = 0;
    for (int y = 0; y < picture->height(); ++y)
        sum += picture->pixel(0, y) ^ picture->pixel(picture->width() - 1, y);
    static volatile std::uint32_t sink;
    sink = sum; // the pixels are read, not optimised away
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const tessary::ByteView bytes(data, size);
    readAs(bytes, tessary::jpegSize, tessary::decodeJpeg);
    readAs(bytes, tessary::gifSize, tessary::decodeGif);
    readAs(bytes, tessary::bmpSize, tessary::decodeBmp);
    return 0;
}
