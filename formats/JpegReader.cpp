// JPEG pictures through libjpeg-turbo, decoded as the library does by default (accurate
// integer DCT, smooth chroma upsampling). libjpeg reports errors by calling error_exit,
// which must not return: ours jumps back to the setjmp of the step that was running. The
// steps hold nothing with a destructor, so the jump skips no clean-up.
#include "formats/RasterReaders.h"

#include "formats/FileAllowance.h"

#include <algorithm>
#include <csetjmp>
#include <cstdint>
#include <cstdio>
#include <jerror.h>
#include <jpeglib.h>

namespace tessary {

namespace {

struct ErrorJump {
    jpeg_error_mgr manager;
    std::jmp_buf jump;
};

[[noreturn]] void jumpOnError(j_common_ptr info) {
    std::longjmp(reinterpret_cast<ErrorJump*>(info->err)->jump, 1);
}
void noMessage(j_common_ptr) {}

// A progressive JPEG may split its data into any number of scans, and each one makes the
// decoder pass over the whole picture again; real files have about ten. The monitor ends
// the decoding, as an error, past the scans the picture's size leaves room for, and never
// allows more than this many.
constexpr int MaxScans = 500;

struct ScanLimit {
    jpeg_progress_mgr manager{}; // first, so that the library's pointer is ours
    int maxScans = MaxScans;
    bool reached = false;
};

void limitScans(j_common_ptr info) {
    const auto* decompress = reinterpret_cast<j_decompress_ptr>(info);
    auto* limit = reinterpret_cast<ScanLimit*>(decompress->progress);
    if (decompress->input_scan_number > limit->maxScans) {
        limit->reached = true;
        jumpOnError(info);
    }
}

bool readHeader(jpeg_decompress_struct* info, ErrorJump* error, jpeg_progress_mgr* progress,
                const unsigned char* data, unsigned long size) {
    if (setjmp(error->jump)) return false;
    jpeg_create_decompress(info);
    info->progress = progress;
    jpeg_mem_src(info, data, size);
    return jpeg_read_header(info, TRUE) == JPEG_HEADER_OK;
}

// Starts the decoder with 4 bytes a pixel out: BGRX for colour and grey pictures (as a
// little-endian 0xFFRRGGBB word), CMYK for CMYK ones.
bool start(jpeg_decompress_struct* info, ErrorJump* error) {
    if (setjmp(error->jump)) return false;
    info->out_color_space = info->jpeg_color_space == JCS_CMYK || info->jpeg_color_space == JCS_YCCK
                                ? JCS_CMYK
                                : JCS_EXT_BGRX;
    return jpeg_start_decompress(info) == TRUE;
}

bool readRows(jpeg_decompress_struct* info, ErrorJump* error, Argb* pixels, int width) {
    if (setjmp(error->jump)) return false;
    while (info->output_scanline < info->output_height) {
        JSAMPROW row =
            reinterpret_cast<JSAMPROW>(pixels + std::int64_t(info->output_scanline) * width);
        if (jpeg_read_scanlines(info, &row, 1) != 1) return false;
    }
    jpeg_finish_decompress(info);
    return true;
}

struct Decoder {
    jpeg_decompress_struct info{};
    ErrorJump error{};
    ScanLimit progress{};
    bool created = false;
    Decoder() {
        info.err = jpeg_std_error(&error.manager);
        error.manager.error_exit = jumpOnError;
        error.manager.output_message = noMessage;
        progress.manager.progress_monitor = limitScans;
    }
    ~Decoder() { jpeg_destroy_decompress(&info); }
    bool header(ByteView bytes) {
        created = true;
        return readHeader(&info, &error, &progress.manager, bytes.data(),
                          static_cast<unsigned long>(bytes.size()));
    }
    // Why decoding stopped: a limit of ours, or damage.
    AppError failure() const {
        if (progress.reached) return invalidPicture("more scans than its size leaves room for");
        if (error.manager.msg_code == JERR_NO_BACKING_STORE)
            return invalidPicture("needs more memory than a file of its size may take");
        return invalidPicture();
    }
};

} // namespace

Result<Size> jpegSize(ByteView bytes) {
    Decoder d;
    if (!d.header(bytes) || d.info.image_width == 0 || d.info.image_height == 0)
        return invalidPicture();
    return Size(int(d.info.image_width), int(d.info.image_height));
}

Result<Pixels> decodeJpeg(ByteView bytes, std::int64_t maxPixels) {
    Decoder d;
    if (!d.header(bytes) || d.info.image_width == 0 || d.info.image_height == 0)
        return invalidPicture();
    const std::int64_t pixels = std::int64_t(d.info.image_width) * d.info.image_height;
    if (pixels > maxPixels) return invalidPicture();
    d.progress.maxScans =
        int(std::clamp<std::int64_t>(allowance::ScanPixels / pixels, 1, MaxScans));
    // The whole-picture coefficients a progressive JPEG needs (2 bytes a sample, four
    // samples a pixel for CMYK) come out of what the file may cost besides the picture;
    // past it the library stops with an error instead of taking the memory.
    d.info.mem->max_memory_to_use = long(
        std::max<std::int64_t>(1, allowance::memoryFor(std::int64_t(bytes.size())) - 4 * pixels));
    if (!start(&d.info, &d.error) || d.info.output_components != 4) return d.failure();
    Pixels picture(int(d.info.output_width), int(d.info.output_height));
    if (!readRows(&d.info, &d.error, picture.scanLine(0), picture.width())) return d.failure();
    if (d.info.out_color_space == JCS_CMYK) {
        // Inverted CMYK, as Adobe's programs write it: each ink times the black.
        for (int y = 0; y < picture.height(); ++y) {
            Argb* line = picture.scanLine(y);
            for (int x = 0; x < picture.width(); ++x) {
                const auto* b = reinterpret_cast<const unsigned char*>(line + x);
                const int k = b[3];
                line[x] = makeArgb(b[0] * k / 255, b[1] * k / 255, b[2] * k / 255);
            }
        }
    }
    return picture;
}

} // namespace tessary
