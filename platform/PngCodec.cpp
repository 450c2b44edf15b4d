/*
 * Decodes and encodes PNG pictures in memory with libpng, whose row pointers lead straight into a
 * Pixels, so no second copy of the picture is made. Decoding reads the header, compares its size
 * with the expected one, and only then allocates the picture and reads the rows. The steps that
 * can fail return false after libpng's jump, and Reader and Writer free its structures on every
 * way out. The callbacks find their source or target through the io pointer.
 */
#include "platform/PngCodec.h"

#include <png.h>

#include <csetjmp>
#include <cstdint>
#include <cstring>

namespace tessary {

namespace {

// libpng reports an error by calling this, which must not return: it jumps back to the
// setjmp of the step that was running. The steps below hold nothing with a destructor
// between their setjmp and their end, so the jump skips no clean-up; the C++ objects
// live in their callers, which the jump never leaves.
[[noreturn]] void jumpOnError(png_structp png, png_const_charp) {
    png_longjmp(png, 1);
}
void ignoreWarning(png_structp, png_const_charp) {}

struct ReadSource {
    const unsigned char* data;
    std::size_t size, at;
};

void readFromMemory(png_structp png, png_bytep out, png_size_t length) {
    auto* source = static_cast<ReadSource*>(png_get_io_ptr(png));
    // at never passes size, so the subtraction cannot wrap; png_error does not return, so a short
    // copy is never made.
    if (length > source->size - source->at) png_error(png, "stream cut short");
    std::memcpy(out, source->data + source->at, length);
    source->at += length;
}

// Reads the header and sets the transformations to 8-bit BGRA in memory (0xAARRGGBB as a
// little-endian word). False on damage.
bool readHeader(png_structp png, png_infop info, png_uint_32* width, png_uint_32* height,
                bool* alpha) {
    // Each step sets its own jump target, as one left by a function that has returned is no longer
    // valid.
    if (setjmp(png_jmpbuf(png))) return false;
    png_read_info(png, info);
    int bitDepth = 0, colourType = 0;
    png_get_IHDR(png, info, width, height, &bitDepth, &colourType, nullptr, nullptr, nullptr);
    *alpha = (colourType & PNG_COLOR_MASK_ALPHA) || png_get_valid(png, info, PNG_INFO_tRNS);
    // These requests are applied by png_read_update_info below, after which png_get_rowbytes
    // counts the converted row.
    png_set_expand(png);
    png_set_scale_16(png);
    // A palette type has the colour bit set and becomes RGB through the expansion, so only grey
    // pictures need this.
    if (!(colourType & PNG_COLOR_MASK_COLOR)) png_set_gray_to_rgb(png);
    if (!*alpha) png_set_filler(png, 0xFF, PNG_FILLER_AFTER);
    png_set_bgr(png);
    png_set_interlace_handling(png);
    png_read_update_info(png, info);
    // The rows go into lines of exactly width 32-bit words; a longer row would run over into the
    // next line or past the picture.
    return png_get_rowbytes(png, info) == png_size_t(*width) * 4;
}

bool readRows(png_structp png, png_infop info, png_bytepp rows) {
    if (setjmp(png_jmpbuf(png))) return false;
    png_read_image(png, rows);
    png_read_end(png, info);
    return true;
}

struct Reader {
    png_structp png = nullptr;
    png_infop info = nullptr;
    ~Reader() { png_destroy_read_struct(&png, &info, nullptr); }
};

void appendToArray(png_structp png, png_bytep data, png_size_t length) {
    Bytes& bytes = *static_cast<Bytes*>(png_get_io_ptr(png));
    bytes.insert(bytes.end(), data, data + length);
}
void noFlush(png_structp) {}

bool writeAll(png_structp png, png_infop info, const Pixels& picture, png_bytepp rows) {
    if (setjmp(png_jmpbuf(png))) return false;
    const bool alpha = picture.hasAlphaChannel();
    png_set_IHDR(png, info, png_uint_32(picture.width()), png_uint_32(picture.height()), 8,
                 alpha ? PNG_COLOR_TYPE_RGB_ALPHA : PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_BASE, PNG_FILTER_TYPE_BASE);
    png_set_pHYs(png, info, 3937, 3937, PNG_RESOLUTION_METER);
    png_write_info(png, info);
    // Set after png_write_info, as libpng wants when writing: the header describes the file, these
    // calls the rows in memory.
    png_set_bgr(png);
    // An opaque picture's rows carry a fourth byte that the file leaves out.
    if (!alpha) png_set_filler(png, 0, PNG_FILLER_AFTER);
    png_write_image(png, rows);
    png_write_end(png, info);
    return true;
}

struct Writer {
    png_structp png = nullptr;
    png_infop info = nullptr;
    ~Writer() { png_destroy_write_struct(&png, &info); }
};

} // namespace

Result<Pixels> decodePngStream(ByteView stream, Size expected) {
    Reader r;
    r.png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, jumpOnError, ignoreWarning);
    if (r.png) r.info = png_create_info_struct(r.png);
    if (!r.png || !r.info) return AppError{ErrorNumber::OutOfMemory, "Out of memory"};
    ReadSource source{stream.data(), stream.size(), 0};
    png_set_read_fn(r.png, &source, readFromMemory);
    png_uint_32 width = 0, height = 0;
    bool alpha = false;
    if (!readHeader(r.png, r.info, &width, &height, &alpha))
        return invalidPicture("damaged PNG image");
    // Compared in 64 bits and before the allocation: past this point both values fit an int, and
    // the picture is no larger than the caller allowed for.
    if (std::int64_t(width) != expected.width() || std::int64_t(height) != expected.height())
        return invalidPicture("damaged PNG image");
    Pixels picture(int(width), int(height), alpha ? Pixels::Alpha::Straight : Pixels::Alpha::None);
    std::vector<png_bytep> rows(height);
    for (png_uint_32 y = 0; y < height; ++y)
        rows[y] = reinterpret_cast<png_bytep>(picture.scanLine(int(y)));
    if (!readRows(r.png, r.info, rows.data())) return invalidPicture("damaged PNG image");
    return picture;
}

Bytes encodePng(const Pixels& picture) {
    if (picture.isNull()) return {};
    Writer w;
    w.png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, jumpOnError, ignoreWarning);
    if (w.png) w.info = png_create_info_struct(w.png);
    if (!w.png || !w.info) return {};
    Bytes bytes;
    png_set_write_fn(w.png, &bytes, appendToArray, noFlush);
    std::vector<png_bytep> rows(std::size_t(picture.height()));
    // libpng's row pointers are not const, but writing only reads through them: the
    // transformations work on libpng's own copy of a row.
    for (int y = 0; y < picture.height(); ++y)
        rows[std::size_t(y)] =
            reinterpret_cast<png_bytep>(const_cast<Argb*>(picture.constScanLine(y)));
    // Bytes written before an error are dropped, so the caller gets a whole file or nothing.
    if (!writeAll(w.png, w.info, picture, rows.data())) return {};
    return bytes;
}

} // namespace tessary
