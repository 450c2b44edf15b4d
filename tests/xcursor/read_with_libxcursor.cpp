// read_with_libxcursor FILE: what libXcursor, the library X programs load pointers with,
// reads from an Xcursor file. Prints one line per image:
//   image SIZE WIDTHxHEIGHT hotspot X,Y delay MS pixels AARRGGBB...
// with the pixels as libXcursor hands them over (premultiplied), rows top to bottom;
// "error" when it refuses the file.
#include <X11/Xcursor/Xcursor.h>
#include <cstdio>

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: read_with_libxcursor FILE\n");
        return 2;
    }
    XcursorImages* images = XcursorFilenameLoadAllImages(argv[1]);
    if (!images) {
        std::printf("error\n");
        return 1;
    }
    for (int i = 0; i < images->nimage; ++i) {
        const XcursorImage* image = images->images[i];
        std::printf("image %u %ux%u hotspot %u,%u delay %u pixels", image->size, image->width,
                    image->height, image->xhot, image->yhot, image->delay);
        for (unsigned p = 0; p < image->width * image->height; ++p)
            std::printf(" %08x", (unsigned)image->pixels[p]);
        std::printf("\n");
    }
    XcursorImagesDestroy(images);
    return 0;
}
