// load_theme_with_libxcursor THEME NAME SIZE...: what an X program gets when it asks
// libXcursor for the pointer NAME of THEME, searched as libXcursor searches on its own
// (XCURSOR_PATH, else its built-in path under $HOME). Prints the search path, then one
// line per size asked for:
//   SIZE nominal N WIDTHxHEIGHT frames F centre AARRGGBB
// or "SIZE none" when it finds nothing. (libXcursor falls back to the "default" theme
// when THEME is not found, so the picture tells whose pointer it is.)
#include <X11/Xcursor/Xcursor.h>
#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv) {
    if (argc < 4) {
        std::fprintf(stderr, "usage: load_theme_with_libxcursor THEME NAME SIZE...\n");
        return 2;
    }
    std::printf("path %s\n", XcursorLibraryPath());
    for (int i = 3; i < argc; ++i) {
        const int size = std::atoi(argv[i]);
        XcursorImages* images = XcursorLibraryLoadImages(argv[2], argv[1], size);
        if (!images || images->nimage == 0) {
            std::printf("%d none\n", size);
        } else {
            const XcursorImage* first = images->images[0];
            const unsigned centre =
                first->pixels[(first->height / 2) * first->width + first->width / 2];
            std::printf("%d nominal %u %ux%u frames %d centre %08x\n", size, first->size,
                        first->width, first->height, images->nimage, centre);
        }
        if (images) XcursorImagesDestroy(images);
    }
    return 0;
}
