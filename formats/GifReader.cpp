// The first frame of a GIF through giflib, on the file's logical screen: where the frame
// does not cover the screen, the screen shows transparency when the frame has a
// transparent colour, otherwise the background colour. Only the records up to the first
// image are read, so an animation of thousands of frames costs no more than its first.
#include "formats/RasterReaders.h"

#include <gif_lib.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

namespace tessary {

namespace {

// A read position over borrowed bytes: at is the offset of the next unread byte. The bytes are not
// copied, so they must outlive the reader.
struct Source {
    const unsigned char* data;
    std::int64_t size, at;
};

// giflib calls this whenever it needs more input. With 10 bytes left and 16 asked for, it copies
// 10, moves at to the end and returns 10; giflib takes the short count as a failed read, which is
// how a truncated file becomes an error.
int readFromMemory(GifFileType* gif, GifByteType* out, int length) {
    auto* source = static_cast<Source*>(gif->UserData);
    const int n = int(std::min<std::int64_t>(length, source->size - source->at));
    std::memcpy(out, source->data + source->at, std::size_t(std::max(n, 0)));
    source->at += std::max(n, 0);
    return n;
}

// Owns the giflib handle and closes it on every return path. giflib keeps the address of source as
// its UserData, so the object must stay where it was built while the handle is open.
struct Gif {
    GifFileType* file = nullptr;
    Source source;
    explicit Gif(ByteView bytes) : source{bytes.data(), std::int64_t(bytes.size()), 0} {
        int error = 0;
        file = DGifOpen(&source, readFromMemory, &error);
    }
    ~Gif() {
        int error = 0;
        if (file) DGifCloseFile(file, &error);
    }
};

} // namespace

// Opening the file already reads the screen descriptor, so the size is known without touching any
// record or pixel.
Result<Size> gifSize(ByteView bytes) {
    const Gif gif(bytes);
    if (!gif.file || gif.file->SWidth <= 0 || gif.file->SHeight <= 0) return invalidPicture();
    return Size(gif.file->SWidth, gif.file->SHeight);
}

Result<Pixels> decodeGif(ByteView bytes, std::int64_t maxPixels) {
    Gif gif(bytes);
    GifFileType* g = gif.file;
    if (!g || g->SWidth <= 0 || g->SHeight <= 0) return invalidPicture();
    // Widened to 64 bits before multiplying: 65535 x 65535 would overflow an int.
    if (std::int64_t(g->SWidth) * g->SHeight > maxPixels) return invalidPicture();
    // -1 matches no pixel index, so it stands for no transparent colour.
    int transparent = -1;
    for (;;) {
        GifRecordType record;
        if (DGifGetRecordType(g, &record) == GIF_ERROR) return invalidPicture();
        if (record == TERMINATE_RECORD_TYPE) return invalidPicture(); // no image at all
        if (record == EXTENSION_RECORD_TYPE) {
            int code = 0;
            GifByteType* block = nullptr;
            if (DGifGetExtension(g, &code, &block) == GIF_ERROR) return invalidPicture();
            // block[0] is the length of the data after it, so at least 4 is needed before
            // block[4], the transparent index, may be read. A later control block overrides an
            // earlier one.
            if (code == GRAPHICS_EXT_FUNC_CODE && block && block[0] >= 4)
                transparent = (block[1] & 1) ? block[4] : -1;
            // The remaining sub-blocks must be consumed before the next record type can be read.
            while (block)
                if (DGifGetExtensionNext(g, &block) == GIF_ERROR) return invalidPicture();
            continue;
        }
        if (record != IMAGE_DESC_RECORD_TYPE) continue;
        if (DGifGetImageDesc(g) == GIF_ERROR) return invalidPicture();
        const GifImageDesc& d = g->Image;
        const ColorMapObject* map = d.ColorMap ? d.ColorMap : g->SColorMap;
        // The frame has its own size, independent of the screen's, and it sizes the line and row
        // buffers below.
        if (d.Width <= 0 || d.Height <= 0 || std::int64_t(d.Width) * d.Height > maxPixels)
            return invalidPicture();
        auto colour = [&](int index) -> Argb {
            if (index == transparent) return 0;
            // An index past the end of the colour table, or a frame without one, gives opaque
            // black.
            if (!map || index >= map->ColorCount) return 0xFF000000u;
            const GifColorType& c = map->Colors[index];
            return makeArgb(c.Red, c.Green, c.Blue);
        };
        const bool alpha = transparent >= 0;
        Pixels picture(g->SWidth, g->SHeight,
                       alpha ? Pixels::Alpha::Straight : Pixels::Alpha::None);
        if (alpha) {
            picture.fill(0);
        } else {
            const ColorMapObject* screen = g->SColorMap;
            picture.fill(screen && g->SBackGroundColor < screen->ColorCount
                             ? makeArgb(screen->Colors[g->SBackGroundColor].Red,
                                        screen->Colors[g->SBackGroundColor].Green,
                                        screen->Colors[g->SBackGroundColor].Blue)
                             : 0xFF000000u);
        }
        std::vector<GifPixelType> line(std::size_t(d.Width));
        // Interlaced rows come in four passes: every 8th from 0, every 8th from 4, every 4th
        // from 2, every 2nd from 1.
        std::vector<int> rows;
        rows.reserve(std::size_t(d.Height));
        if (d.Interlace) {
            // For a height of 10 the order is 0, 8, then 4, then 2, 6, then 1, 3, 5, 7, 9.
            for (const auto& [first, step] : {std::pair{0, 8}, {4, 8}, {2, 4}, {1, 2}})
                for (int y = first; y < d.Height; y += step)
                    rows.push_back(y);
        } else {
            for (int y = 0; y < d.Height; ++y)
                rows.push_back(y);
        }
        for (int y : rows) {
            // Rows off the screen are still decoded, because the compressed data is one continuous
            // stream; only the drawing is skipped.
            if (DGifGetLine(g, line.data(), d.Width) == GIF_ERROR) return invalidPicture();
            const int py = d.Top + y;
            if (py < 0 || py >= picture.height()) continue;
            Argb* out = picture.scanLine(py);
            for (int x = 0; x < d.Width; ++x) {
                const int px = d.Left + x;
                if (px >= 0 && px < picture.width()) out[px] = colour(line[std::size_t(x)]);
            }
        }
        return picture;
    }
}

} // namespace tessary
