/*
 * Derives a theme's folder name from its display name and checks names of both kinds. The display
 * name is reduced to ASCII by asciiForm, then to lower-case letters, digits and single dashes;
 * when nothing remains, a hash of the name stands in. Whichever way is taken, the result passes
 * isSafeThemeFolderName.
 */
#include "workflows/PointerThemeName.h"

#include "platform/UnicodeFolding.h"
#include "platform/Utf8.h"

#include <cstdint>
#include <nettle/sha2.h>
#include <nettle/version.h>

namespace tessary {

namespace {

// Besides the control ranges, U+2028 and U+2029 count, as they separate lines and paragraphs.
bool isControl(char32_t c) {
    return c < 0x20 || (c >= 0x7F && c <= 0x9F) || c == 0x2028 || c == 0x2029;
}

bool isSafeChar(char c) {
    return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-';
}

} // namespace

std::string asciiForm(std::string_view text, char outside) {
    std::string out;
    bool afterOutside = false;
    auto add = [&](char c) {
        if (c != NoAsciiForm) {
            out += c;
            afterOutside = false;
        } else if (!afterOutside) {
            out += outside;
            afterOutside = true;
        }
    };
    for (const char32_t c : codePoints(text)) {
        if (c < 0x80) {
            out += char(c);
            afterOutside = false;
            continue;
        }
        for (const char a : asciiFormOf(c))
            add(a);
    }
    return out;
}

bool isPointerThemeName(const std::string& name) {
    // Stays true for an empty name, which is therefore refused too.
    bool onlySpaces = true;
    for (const char32_t c : codePoints(name)) {
        if (isControl(c)) return false;
        if (!isUnicodeSpace(c)) onlySpaces = false;
    }
    return !onlySpaces;
}

std::string pointerThemeFolderName(const std::string& name) {
    // Compatibility decomposition splits "è" into "e" and its accent (and "ﬁ" into "fi");
    // the accents are marks, dropped.
    std::string folder;
    for (const char c : asciiForm(name, NoAsciiForm)) {
        const char lower = lowerAscii(c);
        // A dash is added only after a letter or digit: " A & B!" gives "a-b-", and the trim below
        // makes it "a-b".
        if ((lower >= 'a' && lower <= 'z') || (lower >= '0' && lower <= '9'))
            folder += lower;
        else if (!folder.empty() && folder.back() != '-')
            folder += '-';
    }
    // Cut before trimming, since the cut can expose a dash: 63 letters, a dash and more text
    // become 64 characters, then 63.
    if (folder.size() > std::size_t(MaxThemeFolderChars)) folder.resize(MaxThemeFolderChars);
    while (!folder.empty() && folder.back() == '-')
        folder.pop_back();
    // Compared after trimming, so that "Default!" is caught as well.
    if (folder == "default") folder = "default-pointers";
    if (folder.empty()) {
        // The hash of the name as UTF-8, any byte that starts no character read as U+FFFD.
        const std::string bytes = utf8Of(codePoints(name));
        sha256_ctx context;
        sha256_init(&context);
        sha256_update(&context, bytes.size(), reinterpret_cast<const std::uint8_t*>(bytes.data()));
        std::uint8_t digest[SHA256_DIGEST_SIZE];
#if NETTLE_VERSION_MAJOR > 3 || (NETTLE_VERSION_MAJOR == 3 && NETTLE_VERSION_MINOR >= 10)
        sha256_digest(&context, digest);
#else
        sha256_digest(&context, sizeof digest, digest);
#endif
        constexpr char hex[] = "0123456789abcdef";
        folder = "pointers-";
        // Four bytes give eight digits, high half first: 0xA7 adds "a7".
        for (int i = 0; i < 4; ++i) {
            folder += hex[digest[i] >> 4];
            folder += hex[digest[i] & 0xF];
        }
    }
    return folder;
}

bool isSafeThemeFolderName(const std::string& folder) {
    if (folder.empty() || folder.size() > std::size_t(MaxThemeFolderChars) ||
        folder.front() == '-' || folder.back() == '-')
        return false;
    for (const char c : folder)
        if (!isSafeChar(c)) return false;
    return true;
}

bool isThemeFolderComponent(const std::string& folder) {
    if (folder.empty() || contains(folder, "/") || folder == "." || folder == "..") return false;
    for (const char32_t c : codePoints(folder))
        if (isControl(c)) return false;
    return true;
}

} // namespace tessary
