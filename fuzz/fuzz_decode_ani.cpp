// Fuzz target: our .ani reader on arbitrary bytes, then what the viewer does with a file
// it read (every step's frame and rate, every frame's pixels).
#include "formats/AniFormat.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArrayView bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    const auto ani = tessary::decodeAni(bytes);
    if (!ani.ok()) return 0;
    quint64 sum = 0;
    for (int step = 0; step < int(ani->stepCount); ++step) {
        const tessary::IconImage& frame = ani->frames.at(ani->frameAtStep(step)).preferred();
        sum += ani->rateAtStep(step) + quint64(frame.image.pixel(0, 0));
    }
    return sum == 0x12345678 ? 1 : 0;
}
