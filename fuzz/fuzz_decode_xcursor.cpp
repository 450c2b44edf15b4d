// Fuzz target: the Xcursor reader on arbitrary bytes, and a Windows cursor made of what it
// reads (the path of tessary-cli convert and of Open).
#include "formats/XcursorFormat.h"
#include "workflows/WindowsCursor.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const tessary::ByteView bytes(data, size);
    tessary::DecodeBudget budget;
    const auto images = tessary::decodeXcursor(bytes, budget);
    if (images.ok()) {
        std::uint32_t sum = 0;
        for (const tessary::XcursorImage& i : images.value())
            for (int y = 0; y < i.image.height(); ++y)
                for (int x = 0; x < i.image.width(); ++x)
                    sum += i.image.pixel(x, y);
        if (sum == 0x12345678) return 0;
        tessary::windowsCursorOf(images.value());
    }
    return 0;
}
