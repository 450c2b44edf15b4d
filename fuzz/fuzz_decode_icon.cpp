// Fuzz target: the ICO/CUR decoder on arbitrary bytes, and what the program does next
// with a decoded file (pick the image, make a cursor of the bytes).
#include "formats/IconFormat.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const tessary::ByteView bytes(data, size);
    const auto decoded = tessary::decodeIcon(bytes);
    if (decoded.ok()) {
        const tessary::IconImage& image = decoded->preferred();
        // Touch every pixel so that a wrongly sized image shows up under ASan.
        std::uint32_t sum = 0;
        for (const tessary::Pixels* picture : {&image.image, &image.colour, &image.mask})
            for (int y = 0; y < picture->height(); ++y)
                for (int x = 0; x < picture->width(); ++x)
                    sum += picture->pixel(x, y);
        if (sum == 0x12345678) return 0;
    }
    tessary::CursorFromIcon(bytes, tessary::Point(1, 2));
    return 0;
}
