// Fuzz target: our .ani reader on arbitrary bytes, then what the viewer does with a file
// it read (every step's frame and rate, every frame's pixels).
#include "formats/AniFormat.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const tessary::ByteView bytes(data, size);
    const auto ani = tessary::decodeAni(bytes);
    if (!ani.ok()) return 0;
    std::uint64_t sum = 0;
    for (int step = 0; step < int(ani->stepCount); ++step) {
        const tessary::IconImage& frame = ani->frames.at(ani->frameAtStep(step)).preferred();
        sum += ani->rateAtStep(step) + std::uint64_t(frame.image.pixel(0, 0));
    }
    return sum == 0x12345678 ? 1 : 0;
}
