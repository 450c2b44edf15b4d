#include "workflows/InstallInf.h"

#include "formats/AniFormat.h"
#include "formats/FileIO.h"
#include "formats/IconFormat.h"
#include "platform/Paths.h"
#include "platform/UnicodeFolding.h"
#include "platform/Utf8.h"
#include "workflows/PointerRoles.h"

#include <algorithm>
#include <dirent.h>
#include <optional>

namespace tessary {

namespace {

// An .inf is a small text file; anything far larger is something else.
constexpr std::int64_t MaxInfBytes = 1024 * 1024;
// A scheme line names seventeen files: with its %variables% filled in it is a few hundred
// characters, and one that grows past this is made to exhaust memory.
constexpr std::size_t MaxExpandedScheme = 64 * 1024;

// The text of an .inf is held as Windows holds it, in UTF-16: its lengths are counted in
// those units.
using Text = std::u16string;
using TextView = std::u16string_view;

Text toLower(TextView text) {
    Text out;
    for (const char32_t c : codePoints(text)) {
        if (c == 0x130)
            out += u"i\u0307"; // I with a dot: its lower case keeps the dot
        else
            appendUtf16(out, lowerCase(c));
    }
    return out;
}

bool equalIgnoringCase(const std::u32string& a, const std::u32string& b) {
    return a.size() == b.size() &&
           std::equal(a.begin(), a.end(), b.begin(),
                      [](char32_t x, char32_t y) { return foldedCase(x) == foldedCase(y); });
}

bool containsIgnoringCase(TextView text, std::string_view ascii) {
    const std::u32string haystack = codePoints(text);
    const auto found =
        std::search(haystack.begin(), haystack.end(), ascii.begin(), ascii.end(),
                    [](char32_t c, char a) { return foldedCase(c) == foldedCase(char32_t(a)); });
    return found != haystack.end() || ascii.empty();
}

// Without white space at either end: Unicode's spaces, which include the next line
// character of the old code pages.
TextView trimmed(TextView text) {
    while (!text.empty() && isUnicodeSpace(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && isUnicodeSpace(text.back()))
        text.remove_suffix(1);
    return text;
}

std::vector<TextView> split(TextView text, char16_t separator) {
    std::vector<TextView> parts;
    std::size_t from = 0;
    for (;;) {
        const std::size_t at = text.find(separator, from);
        parts.push_back(text.substr(from, at == TextView::npos ? TextView::npos : at - from));
        if (at == TextView::npos) return parts;
        from = at + 1;
    }
}

// What follows the last separator; all of the text when there is none.
TextView lastPart(TextView text, char16_t separator) {
    const std::size_t at = text.rfind(separator);
    return at == TextView::npos ? text : text.substr(at + 1);
}

Text textOf(std::string_view ascii) {
    return Text(ascii.begin(), ascii.end());
}

Text noEscapes(TextView value) {
    TextView out = trimmed(value);
    if (out.size() >= 2 && out.front() == u'"' && out.back() == u'"')
        out = out.substr(1, out.size() - 2);
    return Text(out);
}

// The lines of each [section] of an .inf, by the section's name in lower case.
std::map<Text, std::vector<Text>> infSections(TextView text) {
    std::map<Text, std::vector<Text>> sections;
    Text current;
    for (const TextView raw : split(text, u'\n')) {
        const TextView line = trimmed(raw);
        if (line.empty() || line.front() == u';') continue;
        if (line.front() == u'[' && line.back() == u']') {
            current = toLower(trimmed(line.substr(1, line.size() - 2)));
            continue;
        }
        sections[current].emplace_back(line);
    }
    return sections;
}

// The file of folder whose name is name ignoring case; empty when there is none. Of two
// such files the one first by name in lower case.
std::string fileInFolder(const std::string& folder, TextView name) {
    if (name.empty()) return {};
    const std::u32string wanted = codePoints(name);
    std::optional<std::pair<Text, std::string>> first;
    if (DIR* dir = ::opendir(folder.c_str())) {
        while (const dirent* entry = ::readdir(dir)) {
            const std::string file = entry->d_name;
            const std::u32string characters = codePoints(std::string_view(file));
            if (!equalIgnoringCase(characters, wanted)) continue;
            if (!isFile(filePath(folder, file))) continue;
            Text lower;
            for (const char32_t c : characters)
                appendUtf16(lower, c);
            std::pair<Text, std::string> candidate{toLower(lower), file};
            if (!first || candidate < *first) first = std::move(candidate);
        }
        ::closedir(dir);
    }
    if (!first) return {};
    return filePath(folder, first->second);
}

// Why a file is no cursor the program reads; empty when it is one.
std::string unreadable(const std::string& path) {
    const Result<Bytes> bytes = readWholeFile(path);
    if (!bytes) return bytes.error().message();
    if (isAnimatedCursor(*bytes)) {
        const Result<AniFile> ani = decodeAni(*bytes);
        return ani ? std::string() : ani.error().message();
    }
    DecodeBudget budget;
    const Result<IconFile> icon = decodeIcon(*bytes, budget, IconPlanes::PictureOnly);
    return icon ? std::string() : icon.error().message();
}

// The text of an .inf: Windows writes these files in its ANSI code page or as UTF-16
// (little-endian, with its mark); the names that matter here are plain letters either way.
Text infText(const Bytes& bytes) {
    Text text;
    if (bytes.size() >= 2 && bytes[0] == 0xFF && bytes[1] == 0xFE) {
        bool swapped = false;
        for (std::size_t at = 2; at + 1 < bytes.size(); at += 2) {
            char16_t unit = char16_t(bytes[at] | (bytes[at + 1] << 8));
            if (swapped) unit = char16_t((unit >> 8) | (unit << 8));
            // A second mark after the first says the order again, and is no character.
            if (at == 2 && (unit == 0xFEFF || unit == 0xFFFE)) {
                swapped = unit == 0xFFFE;
                continue;
            }
            text += unit;
        }
    } else {
        text.assign(bytes.begin(), bytes.end());
    }
    std::erase(text, u'\r');
    return text;
}

} // namespace

Result<std::vector<InfRole>> installInfReport(const std::string& infPath) {
    const Result<Bytes> bytes = readWholeFile(infPath, MaxInfBytes);
    if (!bytes) return bytes.error();
    const Text text = infText(*bytes);
    const std::map<Text, std::vector<Text>> sections = infSections(text);
    auto section = [&](std::string_view name) {
        const auto found = sections.find(textOf(name));
        return found != sections.end() ? found->second : std::vector<Text>();
    };

    std::map<Text, Text> strings;
    for (const Text& line : section("strings")) {
        const std::size_t equals = line.find(u'=');
        if (equals != Text::npos && equals > 0)
            strings[toLower(trimmed(TextView(line).substr(0, equals)))] =
                noEscapes(TextView(line).substr(equals + 1));
    }
    // %10% (the Windows folder) and any other variable [Strings] does not set are empty.
    // One pass over the text: each % is looked at once, and what is made counts against
    // the whole line's allowance.
    std::size_t made = 0;
    auto expand = [&](TextView value) -> std::optional<Text> {
        Text out;
        std::size_t at = 0;
        auto add = [&](TextView part) {
            made += part.size();
            if (made > MaxExpandedScheme) return false;
            out += part;
            return true;
        };
        while (at < value.size()) {
            const std::size_t open = value.find(u'%', at);
            const std::size_t close = open == TextView::npos ? open : value.find(u'%', open + 1);
            if (close == TextView::npos)
                return add(value.substr(at)) ? std::optional(out) : std::nullopt;
            if (!add(value.substr(at, open - at))) return std::nullopt;
            const auto found = strings.find(toLower(value.substr(open + 1, close - open - 1)));
            if (found != strings.end() && !add(found->second)) return std::nullopt;
            at = close + 1;
        }
        return out;
    };

    Text scheme;
    for (const Text& line : section("scheme.reg"))
        if (containsIgnoringCase(line, "Schemes")) scheme = line;
    if (scheme.empty())
        return AppError{ErrorNumber::InvalidPicture,
                        infPath + " names no cursor scheme ([Scheme.Reg])"};
    // The last quoted field holds the files, one for each role, separated by commas.
    const std::size_t close = scheme.rfind(u'"');
    const std::size_t open =
        close != Text::npos && close > 0 ? scheme.rfind(u'"', close - 1) : Text::npos;
    const TextView value =
        open != Text::npos ? TextView(scheme).substr(open + 1, close - open - 1) : TextView();

    const std::string folder = folderOf(absolutePath(infPath));
    std::map<std::string, std::string> whyOf; // each file is read once, whatever names it
    std::vector<InfRole> roles;
    const std::vector<TextView> paths = split(value, u',');
    for (std::size_t i = 0; i < schemeRoles().size(); ++i) {
        InfRole role;
        role.key = schemeRoles()[i].key;
        const std::optional<Text> expanded =
            i < paths.size() ? expand(trimmed(paths[i])) : std::optional(Text());
        if (!expanded)
            return AppError{ErrorNumber::OutOfMemory,
                            "Out of memory (the cursor scheme of " + infPath + " grows past " +
                                number(std::int64_t(MaxExpandedScheme)) +
                                " characters with its %variables% filled in)"};
        const TextView name = trimmed(lastPart(lastPart(*expanded, u'\\'), u'/'));
        if (!name.empty()) {
            role.file = fileInFolder(folder, name);
            role.state = InfRole::State::Taken;
            if (role.file.empty()) {
                role.file = utf8Of(name);
                role.state = InfRole::State::Missing;
            } else {
                auto [why, fresh] = whyOf.try_emplace(role.file);
                if (fresh) why->second = unreadable(role.file);
                role.why = why->second;
                if (!role.why.empty()) role.state = InfRole::State::Damaged;
            }
        }
        roles.push_back(role);
    }
    return roles;
}

std::string describeInfRole(const InfRole& role) {
    const PointerRole* scheme = pointerRole(role.key);
    const std::string who = role.key + " (" + (scheme ? scheme->title : std::string()) + ")";
    const std::string file(fileName(role.file));
    switch (role.state) {
    case InfRole::State::Taken:
        return who + ": taken, " + file;
    case InfRole::State::Missing:
        return who + ": missing, " + file + " is not beside the .inf";
    case InfRole::State::Damaged:
        return who + ": damaged, " + file + " is no cursor (" + role.why + ")";
    case InfRole::State::Unnamed:
        break;
    }
    return who + ": none in the scheme";
}

Result<std::map<std::string, std::string>> rolesFromInstallInf(const std::string& infPath) {
    const Result<std::vector<InfRole>> report = installInfReport(infPath);
    if (!report) return report.error();
    std::map<std::string, std::string> files;
    for (const InfRole& role : *report)
        if (role.state == InfRole::State::Taken) files[role.key] = role.file;
    if (files.empty())
        return AppError{ErrorNumber::FileNotFound,
                        "none of the cursors " + infPath + " names is beside it and readable"};
    return files;
}

} // namespace tessary
