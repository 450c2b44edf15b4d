// BMP pictures: the file header around a device-independent bitmap (formats/DibReader.h:
// the OS/2 and Windows headers, 1 to 32 bits, bit fields, RLE8 and RLE4, rows bottom-up or
// top-down). Every offset, count and row is checked against the bytes present; 32-bit
// pixels carry alpha only when a bit field names it.
#include "formats/DibReader.h"
#include "formats/RasterReaders.h"
#include "platform/ByteStream.h"

#include <cstdint>

namespace tessary {

namespace {

constexpr std::int64_t FileHeaderSize = 14;

struct Bitmap {
    dib::Header header;
    std::int64_t pixelsAt = 0; // from the start of the file
};

Result<Bitmap> readBitmap(ByteView bytes) {
    ByteReader in(bytes);
    if (bytes.size() < 26 || bytes[0] != 'B' || bytes[1] != 'M') return invalidPicture();
    Bitmap b;
    b.pixelsAt = in.u32(10);
    Result<dib::Header> header = dib::readHeader(bytes.sliced(FileHeaderSize));
    if (!header) return header.error();
    b.header = *header;
    return b;
}

} // namespace

Result<Size> bmpSize(ByteView bytes) {
    const Result<Bitmap> b = readBitmap(bytes);
    if (!b) return b.error();
    return Size(int(b->header.width), int(b->header.height));
}

Result<Pixels> decodeBmp(ByteView bytes, std::int64_t maxPixels) {
    const Result<Bitmap> bitmap = readBitmap(bytes);
    if (!bitmap) return bitmap.error();
    const dib::Header& h = bitmap->header;
    if (h.width * h.height > maxPixels) return invalidPicture();
    const ByteView info = bytes.sliced(FileHeaderSize);
    const Result<std::vector<Argb>> table = dib::readColourTable(info, h);
    if (!table) return table.error();

    Pixels picture(int(h.width), int(h.height),
                   h.alpha.mask ? Pixels::Alpha::Straight : Pixels::Alpha::None);
    ByteReader in(bytes);
    if (h.compression == dib::BI_RLE8 || h.compression == dib::BI_RLE4) {
        // Pixels a run does not reach stay as the first colour of the table.
        picture.fill(table->front());
        if (bitmap->pixelsAt > std::int64_t(bytes.size())) return invalidPicture();
        if (Status rle = dib::decodeRle(bytes.sliced(bitmap->pixelsAt), h, *table, picture); !rle)
            return rle.error();
        return picture;
    }

    const std::int64_t stride = dib::rowStride(h);
    if (!in.has(bitmap->pixelsAt, stride * h.height)) return invalidPicture();
    const Byte* data = bytes.data();
    for (std::int64_t fileRow = 0; fileRow < h.height; ++fileRow)
        dib::decodeRow(data + bitmap->pixelsAt + fileRow * stride, h, *table,
                       picture.scanLine(int(h.topDown ? fileRow : h.height - 1 - fileRow)));
    return picture;
}

} // namespace tessary
