#include "formats/PictureLoader.h"

#include "formats/FileAllowance.h"
#include "formats/FileIO.h"
#include "formats/IconFormat.h"
#include "formats/RasterReaders.h"
#include "formats/XcursorFormat.h"
#include "platform/ByteStream.h"
#include "platform/MessageLog.h"
#include "platform/PngChunks.h"
#include "platform/PngCodec.h"
#include "platform/Spawn.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <climits>
#include <csignal>
#include <cstdlib>
#include <ctime>
#include <fcntl.h>
#include <filesystem>
#include <optional>
#include <poll.h>
#include <pthread.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

namespace tessary {

namespace {

// A photo from a good camera is 50 megapixels; this leaves room for panoramas while
// keeping one decoded picture (4 bytes a pixel) under half a gigabyte.
constexpr std::int64_t MaxPixels = 100'000'000;
// A file larger than this is not a picture the program can use.
constexpr std::int64_t MaxFileBytes = 512LL * 1024 * 1024;
// A metafile's helper gets this long to turn it into pixels.
constexpr int MetafileTimeoutMs = 8000;
constexpr int PngMaxSide = 1'000'000;

AppError tooLarge(Size size) {
    return {ErrorNumber::InvalidPicture,
            "The picture is " + number(size.width()) + " x " + number(size.height()) +
                " pixels; the largest picture Tessary opens is 100 megapixels"};
}

bool fitsLimit(Size size) {
    return size.width() > 0 && size.height() > 0 &&
           std::int64_t(size.width()) * std::int64_t(size.height()) <= MaxPixels;
}

// The most pixels the file may decode to: the size cap, or less for a small file.
std::int64_t pixelsAllowed(ByteView bytes) {
    return std::min(MaxPixels, allowance::picturePixelsFor(std::int64_t(bytes.size())));
}

// Checked before a decoder takes any pixel memory: the picture within what its file may
// cost (the header's size alone is still told by pictureSize).
std::optional<AppError> beyondAllowance(Size size, ByteView bytes) {
    const std::int64_t pixels = std::int64_t(size.width()) * size.height();
    if (pixels <= pixelsAllowed(bytes)) return std::nullopt;
    return AppError{ErrorNumber::InvalidPicture,
                    "Invalid picture (" + number(size.width()) + " x " + number(size.height()) +
                        " pixels is more than a file of " + number(std::int64_t(bytes.size())) +
                        " bytes may make: at most " + number(pixelsAllowed(bytes) / 1'000'000) +
                        " megapixels)"};
}

enum class Kind { Unknown, Icon, Bmp, Jpeg, Gif, Png, Metafile, Xcursor };

bool startsWith(ByteView bytes, std::string_view prefix) {
    return bytes.startsWith(bytesOf(prefix));
}

// Where the first copy of part starts in bytes, or -1.
std::int64_t indexOf(ByteView bytes, ByteView part) {
    const auto at = std::search(bytes.begin(), bytes.end(), part.begin(), part.end());
    return at == bytes.end() ? -1 : std::int64_t(at - bytes.begin());
}
// Where the last copy of part starts in bytes, or -1.
std::int64_t lastIndexOf(ByteView bytes, ByteView part) {
    const auto at = std::find_end(bytes.begin(), bytes.end(), part.begin(), part.end());
    return at == bytes.end() ? -1 : std::int64_t(at - bytes.begin());
}

// The format is found from the first bytes: a file named .jpg that holds a PNG is read
// as the PNG it is.
Kind detect(ByteView b) {
    if (b.size() >= 6 && b[0] == 0 && b[1] == 0 && (b[2] == 1 || b[2] == 2) && b[3] == 0)
        return Kind::Icon;
    if (startsWith(b, "BM")) return Kind::Bmp;
    if (startsWith(b, "\xFF\xD8\xFF")) return Kind::Jpeg;
    if (startsWith(b, "GIF87a") || startsWith(b, "GIF89a")) return Kind::Gif;
    if (startsWith(b, "\x89PNG\r\n\x1A\n")) return Kind::Png;
    if (isXcursor(b)) return Kind::Xcursor;
    // Placeable metafile key, or the plain header (type 1 or 2, 9 words, version 1 or 3).
    if (startsWith(b, "\xD7\xCD\xC6\x9A")) return Kind::Metafile;
    if (b.size() >= 6 && (b[0] == 1 || b[0] == 2) && b[1] == 0 && b[2] == 9 && b[3] == 0 &&
        b[4] == 0 && (b[5] == 1 || b[5] == 3))
        return Kind::Metafile;
    return Kind::Unknown;
}

struct Promise {
    Size size;             // invalid when the header does not tell
    bool cutShort = false; // the file ends before what the header promises
};

Promise bitmapPromise(ByteView b) {
    Promise p;
    if (b.size() < 26) {
        p.cutShort = true;
        return p;
    }
    ByteReader in(b);
    const std::uint32_t offset = in.u32(10);
    const std::uint32_t headerSize = in.u32(14);
    std::int64_t width = 0, height = 0, bits = 0, compression = 0;
    if (headerSize == 12) {
        width = in.u16(18);
        height = in.u16(20);
        bits = in.u16(24);
    } else if (headerSize >= 40 && b.size() >= 34) {
        width = in.i32(18);
        height = std::abs(std::int64_t(in.i32(22)));
        bits = in.u16(28);
        compression = in.u32(30);
    } else {
        return p; // the bitmap reader judges a header of another size
    }
    if (width > 0 && height > 0 && width <= INT_MAX && height <= INT_MAX)
        p.size = Size(int(width), int(height));
    // Compressed rows have no fixed length; the others do.
    if (compression == 0 || compression == 3) {
        const std::int64_t rowBytes = (width * bits + 31) / 32 * 4;
        p.cutShort = double(offset) + double(rowBytes) * double(height) > double(b.size());
    }
    return p;
}

// A JPEG ends with its end-of-image marker after the scan; a thumbnail's end marker comes
// before the first scan and does not count.
Promise jpegPromise(ByteView b) {
    Promise p;
    const std::int64_t scan = indexOf(b, bytesOf("\xFF\xDA"));
    p.cutShort = scan < 0 || lastIndexOf(b, bytesOf("\xFF\xD9")) < scan;
    return p;
}

// Walks a GIF's blocks up to the end of its first image.
Promise gifPromise(ByteView b) {
    Promise p;
    p.cutShort = true;
    if (b.size() < 13) return p;
    ByteReader in(b);
    p.size = Size(in.u16(6), in.u16(8));
    const std::int64_t end = std::int64_t(b.size());
    std::int64_t at = 13;
    if (b[10] & 0x80) at += 3 * (2 << (b[10] & 7));
    auto skipSubBlocks = [&]() {
        while (at < end) {
            const int length = b[std::size_t(at)];
            ++at;
            if (length == 0) return true;
            at += length;
        }
        return false;
    };
    while (at < end) {
        const std::uint8_t block = b[std::size_t(at)];
        if (block == 0x21) { // extension: label, then sub-blocks
            at += 2;
            if (!skipSubBlocks()) return p;
        } else if (block == 0x2C) { // image: descriptor, colour table, code size, data
            if (at + 10 > end) return p;
            const std::uint8_t flags = b[std::size_t(at + 9)];
            at += 10;
            if (flags & 0x80) at += 3 * (2 << (flags & 7));
            at += 1;
            p.cutShort = !skipSubBlocks();
            return p;
        } else {
            return p; // the trailer, or noise, before any image
        }
    }
    return p;
}

// The size a reader finds, judged with what the header promised.
Result<Size> checkedSize(const Result<Size>& found, Promise promise) {
    if (promise.size.isValid() && !fitsLimit(promise.size)) return tooLarge(promise.size);
    if (!found || found->isEmpty()) return invalidPicture();
    if (!fitsLimit(*found)) return tooLarge(*found);
    if (promise.cutShort) return invalidPicture();
    return *found;
}

// Decoding costs in proportion to the pixels made, and a compressed stream can only hold so
// many of them: a long run of one colour costs a JPEG a few bits per 8 x 8 block and a GIF
// at best one 12-bit code per 4,096 pixels. A header that claims far more than its bytes
// can fill is refused before the decoder allocates and fills it.
constexpr std::int64_t MaxPixelsPerByte = 4096;
constexpr std::int64_t PixelsAnyFileMayClaim = 1 << 20;

Result<Pixels> decodeChecked(const Result<Size>& found, Promise promise,
                             Result<Pixels> (*decode)(ByteView, std::int64_t), ByteView bytes) {
    const Result<Size> size = checkedSize(found, promise);
    if (!size) return size.error();
    const std::int64_t claimed = std::int64_t(size->width()) * size->height();
    if (claimed > std::max(PixelsAnyFileMayClaim, std::int64_t(bytes.size()) * MaxPixelsPerByte))
        return invalidPicture("more pixels than its data can hold");
    if (auto refused = beyondAllowance(*size, bytes)) return *refused;
    return decode(bytes, pixelsAllowed(bytes));
}

Result<PngPicture> pngWithinLimit(ByteView bytes) {
    Result<PngPicture> png = pngPictureChunks(bytes, MaxFileBytes);
    if (!png) return png.error();
    // libpng takes at most a million pixels a side.
    if (png->size.isEmpty() || png->size.width() > PngMaxSide || png->size.height() > PngMaxSide)
        return invalidPicture();
    if (!fitsLimit(png->size)) return tooLarge(png->size);
    return png;
}

Result<Pixels> decodePng(ByteView bytes) {
    const Result<PngPicture> png = pngWithinLimit(bytes);
    if (!png) return png.error();
    if (!png->imageDataCanFill()) return invalidPicture("more pixels than its data can hold");
    if (auto refused = beyondAllowance(png->size, bytes)) return *refused;
    return decodePngStream(png->stream, png->size);
}

Result<Size> pngSize(ByteView bytes) {
    const Result<PngPicture> png = pngWithinLimit(bytes);
    if (!png) return png.error();
    return png->size;
}

Result<Pixels> decodeIconFile(ByteView bytes) {
    DecodeBudget budget;
    auto icon = decodeIcon(bytes, budget, IconPlanes::PictureOnly);
    if (!icon.ok()) return icon.error();
    if (icon->images.empty()) return invalidPicture();
    const Pixels& image = icon->preferred().image;
    if (image.isNull()) return invalidPicture();
    return image.withAlpha();
}

// A Linux pointer is opened as a cursor is: its first frame at the 32 size, or the
// nearest size there is.
Result<Pixels> decodeXcursorPicture(ByteView bytes) {
    DecodeBudget budget;
    const Result<std::vector<XcursorImage>> images = decodeXcursor(bytes, budget);
    if (!images) return images.error();
    return xcursorImageNear(*images, 32).image;
}

Result<Size> xcursorSize(ByteView bytes) {
    const Result<Pixels> picture = decodeXcursorPicture(bytes);
    if (!picture) return picture.error();
    return picture->size();
}

// The metafile's size in pixels from its placeable header, at 96 dots per inch.
Size placeableSize(ByteView b) {
    if (b.size() < 22 || !startsWith(b, "\xD7\xCD\xC6\x9A")) return {};
    auto word = [&](int at) { return std::int16_t(b[std::size_t(at)] | (b[std::size_t(at) + 1] << 8)); };
    const int left = word(6), top = word(8), right = word(10), bottom = word(12);
    const int inch = std::uint16_t(word(14));
    if (inch == 0) return {};
    const std::int64_t w = std::abs(std::int64_t(right) - left),
                       h = std::abs(std::int64_t(bottom) - top);
    return Size(int((w * 96 + inch / 2) / inch), int((h * 96 + inch / 2) / inch));
}

// Where the installed helper is, from the programs' folder (set by the install rules).
#ifndef TESSARY_HELPER_FROM_PROGRAMS
#define TESSARY_HELPER_FROM_PROGRAMS "../libexec/tessary"
#endif

// Whether this user may run path (links followed).
bool isExecutable(const std::string& path) {
    return !path.empty() && ::access(path.c_str(), X_OK) == 0;
}

// The folder of the running program, from the kernel's link to it; empty when unknown.
std::filesystem::path programFolder() {
    std::error_code error;
    const std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", error);
    return error ? std::filesystem::path() : program.parent_path();
}

// The first file of that name this user may run in a folder of PATH, as a shell finds it.
std::string findInPath(const std::string& name) {
    const char* path = std::getenv("PATH");
    return path ? findProgram(split(path, ':', true), name) : std::string();
}

std::string metafileHelperPath() {
    const char* fromEnv = std::getenv("TESSARY_WMF_HELPER");
    if (fromEnv && *fromEnv) return fromEnv;
    const std::string name = "tessary-wmf";
    // Beside the program in the build folder; in libexec/tessary once installed.
    const std::filesystem::path programs = programFolder();
    if (!programs.empty()) {
        for (const std::filesystem::path& candidate :
             {programs / name, programs / TESSARY_HELPER_FROM_PROGRAMS / name})
            if (isExecutable(candidate.string())) return candidate.lexically_normal().string();
    }
    return findInPath(name);
}

using Clock = std::chrono::steady_clock;

// The helper process: its stdin to write the metafile to, its stdout to read the pixels
// from, and the wall-clock deadline it works to. Killed and waited for unless it ended.
class HelperRun {
  public:
    HelperRun(ByteView input, Clock::time_point deadline) : input_(input), deadline_(deadline) {}
    HelperRun(const HelperRun&) = delete;
    HelperRun& operator=(const HelperRun&) = delete;
    ~HelperRun() {
        closeInput();
        if (out_ >= 0) ::close(out_);
        if (pid_ > 0) {
            ::kill(pid_, SIGKILL);
            waitFor(pid_);
        }
    }

    // Runs program with args, its standard error thrown away. No shell: the arguments are
    // passed as they are.
    bool start(const std::string& program, const Strings& args) {
        int in[2], out[2];
        if (::pipe2(in, O_CLOEXEC) != 0) return false;
        if (::pipe2(out, O_CLOEXEC) != 0) {
            ::close(in[0]);
            ::close(in[1]);
            return false;
        }
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, in[0], STDIN_FILENO);
        posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
        posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
        pid_t pid = 0;
        const int error = spawnProgram(pid, program, args, &actions);
        posix_spawn_file_actions_destroy(&actions);
        ::close(in[0]);
        ::close(out[1]);
        if (error != 0) {
            ::close(in[1]);
            ::close(out[0]);
            return false;
        }
        pid_ = pid;
        in_ = in[1];
        out_ = out[0];
        ::fcntl(in_, F_SETFL, ::fcntl(in_, F_GETFL) | O_NONBLOCK);
        ::fcntl(out_, F_SETFL, ::fcntl(out_, F_GETFL) | O_NONBLOCK);
        if (input_.empty()) closeInput();
        return true;
    }

    // Reads exactly count bytes of the helper's output into to by the deadline, feeding it
    // the rest of its input meanwhile (it may answer before it has read all of it). False
    // when the output ends first or time runs out.
    bool read(Byte* to, std::size_t count) {
        std::size_t got = 0;
        while (got < count) {
            const int wait = remainingMs();
            if (wait < 0) return false;
            pollfd fds[2] = {{out_, POLLIN, 0}, {in_, POLLOUT, 0}};
            const int n = ::poll(fds, in_ >= 0 ? 2 : 1, std::max(1, wait));
            if (n < 0 && errno != EINTR) return false;
            if (n <= 0) continue;
            if (in_ >= 0 && fds[1].revents) writeSome();
            if (fds[0].revents) {
                const ssize_t r = ::read(out_, to + got, count - got);
                if (r > 0) {
                    got += std::size_t(r);
                } else if (r == 0 || (errno != EINTR && errno != EAGAIN)) {
                    return false;
                }
            }
        }
        return true;
    }

    // Waits for the helper to end by the deadline; its exit status, or nothing when it was
    // still running at the deadline or ended by a signal.
    std::optional<int> finish() {
        closeInput();
        long pauseNs = 200'000;
        for (;;) {
            int status = 0;
            const pid_t ended = ::waitpid(pid_, &status, WNOHANG);
            if (ended == pid_) {
                pid_ = -1;
                if (!WIFEXITED(status)) return std::nullopt;
                return WEXITSTATUS(status);
            }
            if (ended < 0 && errno != EINTR) {
                pid_ = -1;
                return std::nullopt;
            }
            if (remainingMs() < 0) return std::nullopt;
            const timespec pause{0, pauseNs};
            ::nanosleep(&pause, nullptr);
            pauseNs = std::min(pauseNs * 2, 20'000'000L);
        }
    }

  private:
    int remainingMs() const {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline_ -
                                                                                Clock::now());
        return Clock::now() >= deadline_ ? -1 : int(left.count());
    }

    // Writes what the pipe takes of the input left; closes it once all is written or the
    // helper stopped reading. A write to a helper that has gone must not end this program
    // with SIGPIPE: the signal is held back for this thread meanwhile and, when this write
    // raised it, taken off again.
    void writeSome() {
        sigset_t pipeSignal, saved, pending;
        sigemptyset(&pipeSignal);
        sigaddset(&pipeSignal, SIGPIPE);
        sigpending(&pending);
        const bool alreadyPending = sigismember(&pending, SIGPIPE);
        pthread_sigmask(SIG_BLOCK, &pipeSignal, &saved);
        const std::size_t chunk = std::min<std::size_t>(input_.size() - written_, 1 << 16);
        const ssize_t n = ::write(in_, input_.data() + written_, chunk);
        const int error = errno;
        if (n < 0 && error == EPIPE && !alreadyPending) {
            const timespec now{0, 0};
            while (sigtimedwait(&pipeSignal, nullptr, &now) < 0 && errno == EINTR) {
            }
        }
        pthread_sigmask(SIG_SETMASK, &saved, nullptr);
        if (n > 0) written_ += std::size_t(n);
        if (written_ == input_.size() || (n < 0 && error != EAGAIN && error != EINTR))
            closeInput();
    }

    void closeInput() {
        if (in_ >= 0) ::close(in_);
        in_ = -1;
    }

    static void waitFor(pid_t pid) {
        while (::waitpid(pid, nullptr, 0) < 0 && errno == EINTR) {
        }
    }

    ByteView input_;
    std::size_t written_ = 0;
    Clock::time_point deadline_;
    pid_t pid_ = -1;
    int in_ = -1, out_ = -1;
};

// libwmf has a long record of memory-safety faults, so metafiles are rendered in a
// separate, resource-limited process; whatever goes wrong there is just an invalid
// picture here. The helper draws at the size asked for (the picture's own, or the few
// pixels an icon needs) and sends the pixels raw: an 8-byte size, then the rows,
// premultiplied.
Result<Pixels> decodeMetafile(ByteView bytes, Size renderSize) {
    const Size own = placeableSize(bytes);
    if (own.isValid() && !own.isEmpty() && !fitsLimit(own)) return tooLarge(own);
    const Size size = renderSize.isEmpty() ? own : renderSize;
    if (!fitsLimit(size)) return invalidPicture();
    if (auto refused = beyondAllowance(size, bytes)) return *refused;
    const std::string helper = metafileHelperPath();
    if (!isExecutable(helper)) return invalidPicture();
    HelperRun run(bytes, Clock::now() + std::chrono::milliseconds(MetafileTimeoutMs));
    if (!run.start(helper,
                   {"--size", number(size.width()) + "x" + number(size.height())}))
        return invalidPicture();

    Byte header[8];
    if (!run.read(header, 8)) return invalidPicture();
    ByteReader head(ByteView(header, 8));
    if (Size(int(head.u32(0)), int(head.u32(4))) != size) return invalidPicture();
    // The helper sends premultiplied ARGB words in this machine's byte order, the rows one
    // after another as the picture holds them.
    Pixels image(size, Pixels::Alpha::Straight);
    if (!run.read(reinterpret_cast<Byte*>(image.scanLine(0)),
                  std::size_t(size.width()) * std::size_t(size.height()) * sizeof(Argb)))
        return invalidPicture();
    if (run.finish() != 0) return invalidPicture();
    // In place: no second copy of a large picture.
    for (int y = 0; y < image.height(); ++y) {
        Argb* line = image.scanLine(y);
        for (int x = 0; x < image.width(); ++x)
            line[x] = unpremultiplied(line[x]);
    }
    return image;
}

Result<Size> iconSize(ByteView bytes) {
    DecodeBudget budget;
    auto icon = decodeIcon(bytes, budget, IconPlanes::PictureOnly);
    if (!icon.ok()) return icon.error();
    if (icon->images.empty() || icon->preferred().image.isNull()) return invalidPicture();
    return icon->preferred().image.size();
}

Result<Size> metafileSize(ByteView bytes) {
    const Size size = placeableSize(bytes);
    if (!size.isValid() || size.isEmpty()) return invalidPicture();
    if (!fitsLimit(size)) return tooLarge(size);
    return size;
}

} // namespace

Result<Pixels> decodePicture(ByteView bytes, Size metafileSize) {
    switch (detect(bytes)) {
    case Kind::Icon:
        return decodeIconFile(bytes);
    case Kind::Bmp:
        return decodeChecked(bmpSize(bytes), bitmapPromise(bytes), decodeBmp, bytes);
    case Kind::Jpeg:
        return decodeChecked(jpegSize(bytes), jpegPromise(bytes), decodeJpeg, bytes);
    case Kind::Gif:
        return decodeChecked(gifSize(bytes), gifPromise(bytes), decodeGif, bytes);
    case Kind::Png:
        return decodePng(bytes);
    case Kind::Metafile:
        return decodeMetafile(bytes, metafileSize);
    case Kind::Xcursor:
        return decodeXcursorPicture(bytes);
    case Kind::Unknown:
        break;
    }
    return invalidPicture();
}

Result<Size> pictureSize(ByteView bytes) {
    switch (detect(bytes)) {
    case Kind::Icon:
        return iconSize(bytes);
    case Kind::Bmp:
        return checkedSize(bmpSize(bytes), bitmapPromise(bytes));
    case Kind::Jpeg:
        return checkedSize(jpegSize(bytes), jpegPromise(bytes));
    case Kind::Gif:
        return checkedSize(gifSize(bytes), gifPromise(bytes));
    case Kind::Png:
        return pngSize(bytes);
    case Kind::Metafile:
        return metafileSize(bytes);
    case Kind::Xcursor:
        return xcursorSize(bytes);
    case Kind::Unknown:
        break;
    }
    return invalidPicture();
}

Result<Bytes> readPictureFile(const std::string& path) {
    return readWholeFile(path, MaxFileBytes);
}

Result<Pixels> LoadPicture(const std::string& path) {
    auto bytes = readPictureFile(path);
    if (!bytes.ok()) return bytes.error();
    return decodePicture(bytes.value());
}

} // namespace tessary
