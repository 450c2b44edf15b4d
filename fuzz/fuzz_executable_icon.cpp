// Fuzz target: the icon of a Windows program read from arbitrary bytes, and the .ico file
// it gives read back by the icon decoder.
#include "formats/ExecutableIcon.h"
#include "formats/IconFormat.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const tessary::ByteView bytes(data, size);
    tessary::IsWindowsExecutable(bytes);
    const auto icon = tessary::IconFileFromExecutable(bytes);
    if (icon.ok() && !icon->empty()) {
        const auto decoded = tessary::decodeIcon(*icon);
        if (decoded.ok()) {
            const tessary::Pixels& image = decoded->preferred().image;
            // Touch every pixel so that a wrongly sized image shows up under ASan.
            std::uint32_t sum = 0;
            for (int y = 0; y < image.height(); ++y)
                for (int x = 0; x < image.width(); ++x)
                    sum += image.pixel(x, y);
            if (sum == 0x12345678) return 0;
        }
    }
    return 0;
}
