#pragma once
// A Windows cursor pack made from pointers: a folder of 32-bit .cur and .ani files at the
// sizes Windows' own cursors hold, and an Install.inf that Windows' right-click Install
// takes, which copies them to %WINDIR%\Cursors\NAME and makes them a scheme with each file
// in its own slot, the seventeen slots of today's Windows.
#include "platform/Bytes.h"
#include "platform/ErrorInfo.h"
#include "platform/Text.h"
#include <cstdint>
#include <map>
#include <vector>

namespace tessary {

// The sizes of every file of a pack: those of Windows' own cursors.
const std::vector<int>& cursorPackSizes();

// The largest pack the program makes, as large as a pointer theme may be.
constexpr std::int64_t MaxCursorPackBytes = 256LL << 20;
// Whether cursors of `bytes` in all make a pack within MaxCursorPackBytes; an Overflow
// error that says so otherwise.
Status cursorPackFits(std::int64_t bytes, std::int64_t cursors);

struct CursorPackRequest {
    std::string name; // the scheme's name; the folder's is cursorPackName of it
    std::map<std::string, std::string> files; // role (any name pointerRole takes) -> .cur, .ico,
                                              // .ani or Xcursor file
    bool replace = false; // a pack of that name that Tessary wrote may be replaced
};

// The name a pack's folder and scheme take, safe on Windows and in Install.inf: ASCII
// letters (accents dropped), digits, spaces and - _ . ( ); any other run of characters is
// one '-'; at most 64 characters, no space, dot or '-' at either end. A name that keeps
// nothing is "Tessary cursors"; one of Windows' device names (CON, NUL, COM1 ...) gets
// " cursors" added.
std::string cursorPackName(const std::string& name);

// The nominal sizes of the pointer theme a pack was made from, each with the pixels of its
// pictures (Breeze: 24 at 32 pixels, 36 at 48, 48 at 64), so that a theme made of the pack
// draws its entries at the sizes they came from.
struct PackThemeSize {
    int nominal = 0;
    int pixels = 0;
};

// The Install.inf of a pack: the scheme name and each role's file (by role key) in the
// pack's folder. Its first comment lines say that Tessary wrote the pack and, for a pack
// made from a pointer theme, the theme's sizes.
Bytes cursorPackInf(const std::string& scheme, const std::map<std::string, std::string>& fileOfRole,
                    const std::vector<PackThemeSize>& themeSizes = {});

// The theme's sizes the Install.inf of a pack made from a pointer theme tells; nothing for
// another .inf, or a line that is no such list (each size from 8 to 256, the nominal sizes
// each once, at most MaxXcursorSizes).
std::vector<PackThemeSize> packThemeSizes(const std::string& infPath);

// Writes folder/cursorPackName(name), every role's cursor at cursorPackSizes with its
// hotspot at each (an animated one an .ani of such cursors; an Xcursor file's entries each
// from its pictures of that many pixels, as xcursorAtPixelSizes makes them), named by the
// role's key, and its Install.inf. Every cursor is read and counted before anything is
// made: a file past MaxWindowsCursorBytes or a pack past MaxCursorPackBytes is refused.
// The pack is made in a new folder beside its place and moved there whole; what is there
// already is replaced only when the request says so and replaceableCursorPack allows it,
// never through a link.
// Gives the pack's folder.
Result<std::string> writeCursorPack(const std::string& folder, const CursorPackRequest& request);

// Success when the folder is a pack Tessary wrote: a folder itself (not a link to one)
// whose Install.inf, a small file of its own, carries the mark. Otherwise the reason it is
// kept.
Status replaceableCursorPack(const std::string& pack);

// The Xcursor files of a pointer theme's roles: for each role a Linux theme holds, the
// first of its names found in theme/cursors. An error when no role is found.
Result<std::map<std::string, std::string>> rolesFromPointerTheme(const std::string& theme);

} // namespace tessary
