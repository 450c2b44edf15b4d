#pragma once
// The ICO/CUR file layouts this program writes (module WriteIconMod) and the decoder that
// reads them back together with everyone else's icons and cursors. Codecs are pure
// functions over bytes; reading and writing files happens in FileIO.
#include "formats/DecodeBudget.h"
#include "platform/Color.h"
#include "platform/ErrorInfo.h"

#include "platform/Bytes.h"
#include "platform/Pixels.h"
#include "platform/Text.h"
#include <cstdint>
#include <vector>

namespace tessary {

// The icon directory (header and one entry) and the bitmap header, field by field.
struct IconHeader {
    std::uint16_t idReserved = 0, idType = 1, idCount = 1;
    std::uint8_t bWidth = 32, bHeight = 32, bColorCount = 0, bReserved = 0;
    std::uint16_t wPlanes = 1, wBitCount = 24; // a cursor keeps its hotspot here
    std::uint32_t dwBytesInRes = 0, dwImageOffset = 22;
    std::uint32_t biSize = 40;
    std::int32_t biWidth = 32, biHeight = 64;
    std::uint16_t biPlanes = 1, biBitCount = 24;
    std::uint32_t biCompression = 0, biSizeImage = 0;
    std::int32_t biXPelsPerMeter = 0, biYPelsPerMeter = 0;
    std::uint32_t biClrUsed = 0, biClrImportant = 0;
};

// The default record that SaveImageFile writes (3262-byte 24-bit layout).
IconHeader InitIconHeader();

// The whole .ico file for a 32 x 32 picture at 1, 4, 8 or 24 bits per pixel; pixels of
// exactly TransparentKey become transparent. Any other depth gives an empty array.
Bytes WriteIconFile(const Pixels& source, int depth);

// Copies the width x height area at (x, y) of source to (x, y) of destination, with
// every pixel equal to keyColor replaced by newColor. False when the area is empty.
bool ChangePixels(const Pixels& source, int x, int y, int width, int height, ColorRef keyColor,
                  ColorRef newColor, Pixels& destination);

// The 3262-byte 24-bit icon written pixel by pixel from a colour picture and a mask
// picture (white where transparent), with the default header of InitIconHeader.
Bytes SaveImageFile(const Pixels& picImage, const Pixels& picMask);

// "10000000" -> 128: eight characters "0" or "1", most significant bit first.
std::uint8_t BitStringToByte(const std::string& bits);

// The cursor file made from an icon file's bytes: idType 2 and the hotspot in the
// planes and bit-count words; everything else is the icon's.
Bytes CursorFromIcon(ByteView iconFile, Point hotspot);

// One image of an icon or cursor file.
struct IconImage {
    Pixels image;  // ARGB32: transparent pixels have alpha 0
    Pixels colour; // RGB32: the colour bits as stored (the XOR image)
    Pixels mask;   // RGB32: white where the AND mask is 1, black elsewhere
    int bitCount = 0;
    bool png = false;
    // Its transparency is the AND mask's (no alpha channel): a pixel the mask leaves
    // see-through over colour that is not black inverts the screen under it, and image
    // keeps that colour at alpha 0, with or without the planes.
    bool masked = false;
    Point hotspot; // cursors only
};

// The deepest image of exactly this size (the first of equally deep ones); -1 when none
// is that size. Every choice of an icon's entry starts here: the one the program works
// with, the one shown at a size, the one the command line writes as a PNG.
int deepestImageOfSize(const std::vector<IconImage>& images, Size size);

struct IconFile {
    int type = 1; // 1 icon, 2 cursor
    std::vector<IconImage> images;
    // The image the program works with: the deepest 32 x 32 one, otherwise the first.
    int preferredIndex() const;
    const IconImage& preferred() const { return images.at(preferredIndex()); }
};

// What a caller keeps of each image: everything, or the picture alone (the colour and mask
// planes are then freed as each image is read, for callers that only show it).
enum class IconPlanes { All, PictureOnly };

// Reads any ICO or CUR: 1, 4, 8, 16, 24 and 32 bits, PNG entries, several entries.
// Every size, count and offset is checked against the bytes present; damage is an
// InvalidPicture error. A PNG entry's text and other ancillary chunks are never read.
// The file gets a budget of its own.
Result<IconFile> decodeIcon(ByteView data);
// The same within a budget shared with the rest of a containing file (the frames of an
// animated cursor): images past what is left are refused as too large in total.
Result<IconFile> decodeIcon(ByteView data, DecodeBudget& budget, IconPlanes planes);

} // namespace tessary
