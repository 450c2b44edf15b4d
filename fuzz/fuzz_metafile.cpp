// Fuzz target: our metafile back end in-process, behind libwmf's record player, on
// arbitrary bytes given a placeable header. The program itself only ever runs this in the
// tessary-wmf helper; here the sanitizers watch our drawing code (libwmf is not
// instrumented, so its own faults show only where they reach our code).
#include "formats/wmf/MetafileRenderer.h"

#include <QGuiApplication>
#include <cstddef>
#include <cstdint>

// Fontconfig keeps what it learns about each font name the input asks for: caches, not
// leaks of ours.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libfontconfig.so\nleak:libfreetype.so\n";
}

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static int count = *argc;
    static QGuiApplication app(count, *argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // Pictures stay small so that each run is quick: the size comes from the header.
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    const auto result = tessary::wmf::renderMetafile(bytes, 512 * 512);
    if (!result.image.isNull() && result.image.size() != tessary::wmf::placeableSize(bytes))
        __builtin_trap();
    return 0;
}
