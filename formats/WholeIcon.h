#pragma once
// An icon or cursor file kept whole while the editor works on its entries, one page each. Windows
// icons hold several sizes and depths (16, 32, 48 and 256, 32-bit with soft edges, PNG entries),
// and a cursor a hotspot per entry; saving must give every entry back. An entry nobody changed is
// written byte for byte as it was read; an entry is written again in its own kind and depth only
// when its pixels changed, and its untouched pixels keep the colour and alpha they had.
#include "platform/Bytes.h"
#include "platform/ErrorInfo.h"
#include "platform/Pixels.h"

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

namespace tessary {

// One entry as the file stores it: its 16-byte directory record and its image's bytes.
struct StoredIconEntry {
    std::array<std::uint8_t, 16> directory{};
    Bytes data;

    int width() const { return directory[0] == 0 ? 256 : directory[0]; }
    int height() const { return directory[1] == 0 ? 256 : directory[1]; }
};

// The entries of an icon (type 1) or cursor (type 2) file in their order, every size and
// offset checked against the bytes present; Invalid picture otherwise.
Result<std::vector<StoredIconEntry>> storedIconEntries(ByteView file);
// The file of these entries: the header, the directory with each entry's size and offset
// worked out again, and the images in order.
Bytes assembleIconFile(int type, const std::vector<StoredIconEntry>& entries);

// One entry as decoded: how it is stored, its pixels with alpha, and the editor's image of
// it (the entry over the transparent colour) as the file was read.
struct HeldEntry {
    int bitCount = 0;
    bool png = false;
    Pixels image;
    Pixels asDocument;
};

struct WholeIcon {
    Bytes original; // the file as read
    int type = 1;   // 1 icon, 2 cursor
    std::vector<StoredIconEntry> entries;
    std::vector<HeldEntry> held; // one per entry, in the file's order
    // The entry the editor shows first: the deepest 32 x 32 one, else the nearest size.
    int shown = 0;
    int bitCount = 0;  // its depth as stored
    bool png = false;  // stored as PNG
    Pixels shownImage; // its pixels as decoded, with alpha
    // The editor's image as the file was read: the entry over the transparent colour.
    Pixels shownAsDocument;

    // Entries were added or removed since the file was read: saving writes the file again
    // even when no image changed.
    bool reshaped = false;

    // The entry the editor shows has alpha other than fully opaque or fully transparent.
    bool hasSoftAlpha() const;
};

// The file kept whole, when it is an icon or cursor whose every entry could be read;
// nothing for any other file.
std::optional<WholeIcon> holdWholeIcon(ByteView file);

// The file with the editor's images of its entries, one per entry in order: the bytes as
// read when every image is as it was read; otherwise each changed entry written again at
// its own depth as below.
Result<Bytes> wholeIconBytes(const WholeIcon& icon, const std::vector<Pixels>& documentImages);

// An entry's pixels with the editor's image of it: unchanged pixels as the file had them,
// changed ones opaque in the editor's colour, or transparent where it is the transparent
// colour.
Pixels editedPixels(const HeldEntry& entry, const Pixels& documentImage);

// An entry made from a picture at a depth (1, 4, 8, 24 or 32 bits, or PNG), put in at index
// (insert) or in place of the entry there; a cursor's entry takes the hotspot. What is held
// is then what the file will hold: the entry as written and read back. False, nothing
// changed, when it cannot be written (a depth or size the writers refuse).
bool putEntry(WholeIcon& icon, std::size_t index, bool insert, const Pixels& picture, int bits,
              bool png, Point hotspot = {});
// Takes an entry out; the last one stays.
bool removeEntry(WholeIcon& icon, std::size_t index);

// The colour table a 1-, 4- or 8-bit bitmap entry stores; empty for any other.
std::vector<Argb> storedColourTable(const StoredIconEntry& entry, int bitCount);

// The file with the editor's image as the shown entry (the others as read): the bytes as read when
// the image is as it was read; otherwise that entry written again at its own depth (1, 4, 8 or 24
// bits as a bitmap, 32 bits as a bitmap or PNG; a 16-bit entry at 24), its hotspot kept. A pixel
// the editor did not change keeps its colour and alpha; a changed one is opaque, or fully
// transparent where it is the transparent colour.
Result<Bytes> wholeIconBytes(const WholeIcon& icon, const Pixels& documentImage);

} // namespace tessary
