// Fuzz target: the picture loader's front on arbitrary bytes: format detection, the
// header checks that run before any decoder (sizes, cut-off files), our icon decoder and
// our raster readers behind them. Metafiles stop at the helper, which is not run here (it is a
// process of its own, fuzzed by fuzz_metafile when libwmf is present).
#include "formats/PictureLoader.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    setenv("TESSARY_WMF_HELPER", "/nonexistent/tessary-wmf", 1);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const tessary::ByteView bytes(data, size);
    const auto picture = tessary::decodePicture(bytes);
    if (picture.ok()) {
        const tessary::Pixels& image = *picture;
        if (image.isNull() || std::int64_t(image.width()) * image.height() > 100'000'000)
            __builtin_trap();
        if (image.data().size() != std::size_t(image.width()) * std::size_t(image.height()))
            __builtin_trap();
        // The first and last rows must be there in full.
        volatile std::uint32_t sum = 0;
        for (int y : {0, image.height() - 1})
            for (int x = 0; x < image.width(); ++x)
                sum = sum + image.pixel(x, y);
    }
    return 0;
}
