// The icon and cursor files this program writes. Every header value is fixed per depth,
// including the odd ones (planes 5 and bit count 7 at 1 bit, the constant image sizes,
// the one-entry colour table at 24 bits): other programs and our own animated-cursor
// builder have been reading exactly these files for years.
#include "formats/IconFormat.h"

#include "platform/ByteStream.h"
#include "platform/PixelOps.h"

#include <array>
#include <cstdint>
#include <string>

namespace tessary {

namespace {

constexpr int IconSide = 32;
constexpr int DirectorySize = 22;
constexpr int BitmapHeaderSize = 40;
constexpr int MaskBytes = IconSide * IconSide / 8; // 32 rows of 4 bytes

// The values that differ between the four depths.
struct DepthLayout {
    int depth;
    std::uint8_t bColorCount;
    std::uint16_t wPlanes, wBitCount;
    std::uint32_t dwBytesInRes;
    std::uint32_t biSizeImage;
    std::uint32_t biClrUsed;
};

constexpr std::array<DepthLayout, 4> Layouts = {{
    {1, 0, 5, 7, 304, 128, 0},
    {4, 16, 0, 0, 744, 2, 0},
    {8, 0, 0, 0, 2216, 1152, 256},
    {24, 0, 0, 0, 3244, 1153, 1},
}};

const DepthLayout* layoutFor(int depth) {
    for (const auto& l : Layouts)
        if (l.depth == depth) return &l;
    return nullptr;
}

void writeDirectory(ByteWriter& out, const IconHeader& h) {
    out.u16(h.idReserved);
    out.u16(h.idType);
    out.u16(h.idCount);
    out.u8(h.bWidth);
    out.u8(h.bHeight);
    out.u8(h.bColorCount);
    out.u8(h.bReserved);
    out.u16(h.wPlanes);
    out.u16(h.wBitCount);
    out.u32(h.dwBytesInRes);
    out.u32(h.dwImageOffset);
}

void writeBitmapHeader(ByteWriter& out, const IconHeader& h) {
    out.u32(h.biSize);
    out.i32(h.biWidth);
    out.i32(h.biHeight);
    out.u16(h.biPlanes);
    out.u16(h.biBitCount);
    out.u32(h.biCompression);
    out.u32(h.biSizeImage);
    out.i32(h.biXPelsPerMeter);
    out.i32(h.biYPelsPerMeter);
    out.u32(h.biClrUsed);
    out.u32(h.biClrImportant);
}

// The AND mask: 1-bit rows, bottom row first, bit 7 of a row's first byte leftmost;
// 1 where the picture holds exactly the key colour.
// picture is the 32 x 32 RGB32 surface asIconSurface gives.
Bytes keyMaskBits(const Pixels& picture) {
    const Argb key = toQRgb(TransparentKey) & 0x00FFFFFF;
    Bytes bits(MaskBytes, 0);
    for (int y = 0; y < IconSide; ++y) {
        const auto* in = picture.constScanLine(y);
        std::uint8_t* row = bits.data() + (IconSide - 1 - y) * 4;
        for (int x = 0; x < IconSide; ++x)
            if ((in[x] & 0x00FFFFFF) == key) row[x / 8] |= std::uint8_t(0x80 >> (x % 8));
    }
    return bits;
}

// The picture as a 32 x 32 surface; a picture of another size is cut off or padded
// with the key colour, so the padding comes out transparent.
Pixels asIconSurface(const Pixels& source) {
    if (source.size() == Size(IconSide, IconSide) && source.hasAlphaChannel() == false)
        return source;
    Pixels surface = filledPixels(Size(IconSide, IconSide), TransparentKey);
    if (!source.isNull()) copyPixels(surface, Point(0, 0), source.opaque());
    return surface;
}

// Reads a pixel the way SaveImageFile expects: 24-bit value, red in the low byte; a
// pixel outside the picture reads as black.
ColorRef colourAt(const Pixels& image, int x, int y) {
    if (x >= image.width() || y >= image.height()) return Black;
    return fromQRgb(image.pixel(x, y));
}

} // namespace

IconHeader InitIconHeader() {
    IconHeader h;
    h.idReserved = 0;
    h.idType = 1;
    h.idCount = 1;
    h.bWidth = 32;
    h.bHeight = 32;
    h.bColorCount = 0;
    h.bReserved = 0;
    h.wPlanes = 1;
    h.wBitCount = 24;
    h.dwBytesInRes = 3240;
    h.dwImageOffset = 22;
    h.biSize = 40;
    h.biWidth = 32;
    h.biHeight = 64;
    h.biPlanes = 1;
    h.biBitCount = 24;
    h.biCompression = 0;
    h.biSizeImage = 3200;
    h.biXPelsPerMeter = 0;
    h.biYPelsPerMeter = 0;
    h.biClrUsed = 0;
    h.biClrImportant = 0;
    return h;
}

bool ChangePixels(const Pixels& source, int x, int y, int width, int height, ColorRef keyColor,
                  ColorRef newColor, Pixels& destination) {
    if (width <= 0 || height <= 0 || source.isNull() || destination.isNull()) return false;
    if (destination.hasAlphaChannel()) destination = destination.opaque();
    const Pixels src = source.hasAlphaChannel() == false ? source : source.opaque();
    const Argb key = toQRgb(keyColor) & 0x00FFFFFF;
    const Argb replacement = toQRgb(newColor);
    // Only the part of the area that lies on both pictures is copied.
    const Rect area =
        Rect(x, y, width, height).intersected(src.rect()).intersected(destination.rect());
    for (int py = area.top(); py <= area.bottom(); ++py) {
        const auto* in = src.constScanLine(py);
        auto* out = destination.scanLine(py);
        for (int px = area.left(); px <= area.right(); ++px)
            out[px] = (in[px] & 0x00FFFFFF) == key ? replacement : (in[px] | 0xFF000000);
    }
    return true;
}

Bytes WriteIconFile(const Pixels& source, int depth) {
    const DepthLayout* layout = layoutFor(depth);
    if (!layout) return {};
    const Pixels picture = asIconSurface(source);

    // Key pixels are written black under a mask bit of 1: mask 1 over any other colour
    // would invert the screen behind the icon instead of showing it.
    Pixels colour = filledPixels(Size(IconSide, IconSide), Black);
    ChangePixels(picture, 0, 0, IconSide, IconSide, TransparentKey, Black, colour);

    IconHeader h;
    h.bColorCount = layout->bColorCount;
    h.wPlanes = layout->wPlanes;
    h.wBitCount = layout->wBitCount;
    h.dwBytesInRes = layout->dwBytesInRes;
    h.dwImageOffset = DirectorySize;
    h.biBitCount = std::uint16_t(depth);
    h.biSizeImage = layout->biSizeImage;
    h.biClrUsed = layout->biClrUsed;

    const ReadOut bits = readOut(colour, depth);
    ByteWriter out(DirectorySize + std::size_t(layout->dwBytesInRes));
    writeDirectory(out, h);
    writeBitmapHeader(out, h);
    if (depth == 24) {
        out.u32(0x20202020);
    } else {
        for (Argb c : bits.palette) {
            out.u8(std::uint8_t(argbBlue(c)));
            out.u8(std::uint8_t(argbGreen(c)));
            out.u8(std::uint8_t(argbRed(c)));
            out.u8(0);
        }
    }
    out.raw(bits.bits);
    out.raw(keyMaskBits(picture));
    return out.take();
}

Bytes SaveImageFile(const Pixels& picImage, const Pixels& picMask) {
    const IconHeader h = InitIconHeader();
    ByteWriter out(3262);
    writeDirectory(out, h);
    writeBitmapHeader(out, h);
    for (int y = IconSide - 1; y >= 0; --y) {
        for (int x = 0; x < IconSide; ++x) {
            if (colourAt(picMask, x, y) == White) {
                out.u8(0);
                out.u8(0);
                out.u8(0);
                continue;
            }
            const ColorRef c = colourAt(picImage, x, y);
            out.u8(std::uint8_t(blueOf(c)));
            out.u8(std::uint8_t(greenOf(c)));
            out.u8(std::uint8_t(redOf(c)));
        }
    }
    std::string bitText;
    for (int y = IconSide - 1; y >= 0; --y) {
        for (int x = 0; x < IconSide; ++x) {
            bitText += colourAt(picMask, x, y) == White ? '1' : '0';
            if (bitText.size() == 8) {
                out.u8(BitStringToByte(bitText));
                bitText.clear();
            }
        }
    }
    return out.take();
}

std::uint8_t BitStringToByte(const std::string& bits) {
    std::uint8_t value = 0;
    for (std::size_t i = 0; i < 8 && i < bits.size(); ++i)
        if (bits[i] == '1') value |= std::uint8_t(1u << (7 - i));
    return value;
}

Bytes CursorFromIcon(ByteView iconFile, Point hotspot) {
    // The image block is the dwBytesInRes bytes right after the 22-byte directory, where
    // our icons put it; an icon too short for its own directory gives no cursor.
    ByteReader in(iconFile);
    const std::uint32_t bytesInRes = in.u32(14);
    const ByteView whole = in.bytes(0, DirectorySize + std::int64_t(bytesInRes));
    if (!in.ok()) return {};
    ByteWriter cursor(whole.size());
    cursor.raw(whole);
    cursor.setU16(2, 2);
    cursor.setU16(10, std::uint16_t(std::int16_t(hotspot.x())));
    cursor.setU16(12, std::uint16_t(std::int16_t(hotspot.y())));
    return cursor.take();
}

} // namespace tessary
