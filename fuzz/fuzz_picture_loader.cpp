// Fuzz target: the picture loader's front on arbitrary bytes: format detection, the
// header checks that run before any decoder (sizes, cut-off files), our icon decoder and
// Qt's readers behind them. Metafiles stop at the helper, which is not run here (it is a
// process of its own, fuzzed by fuzz_metafile when libwmf is present).
#include "formats/PictureLoader.h"

#include <QCoreApplication>
#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    qputenv("TESSARY_WMF_HELPER", "/nonexistent/tessary-wmf");
    // Qt's image plug-ins (JPEG, GIF) are found through the application object.
    static int count = *argc;
    static QCoreApplication app(count, *argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArrayView bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    const auto picture = tessary::decodePicture(bytes);
    if (picture.ok()) {
        const tessary::Pixels& image = *picture;
        if (image.isNull() || qint64(image.width()) * image.height() > 100'000'000)
            __builtin_trap();
        if (image.data().size() != std::size_t(image.width()) * std::size_t(image.height()))
            __builtin_trap();
        // The first and last rows must be there in full.
        volatile quint32 sum = 0;
        for (int y : {0, image.height() - 1})
            for (int x = 0; x < image.width(); ++x)
                sum = sum + image.pixel(x, y);
    }
    return 0;
}
