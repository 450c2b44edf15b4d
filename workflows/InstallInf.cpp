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
// All the cursor lines of one .inf with their %variables% filled in: those of a real pack
// are a few thousand characters.
constexpr std::size_t MaxExpandedLines = 1024 * 1024;

// The registry's value types an AddReg line may give (its flags), and the flags that say
// what is done with the value.
constexpr std::uint32_t TypeMask = 0xFFFF0001u, TextValue = 0x00000000u,
                        ExpandableValue = 0x00020000u, DeleteValue = 0x00000004u,
                        KeyOnly = 0x00000010u;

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

bool equalIgnoringCase(TextView text, std::string_view ascii) {
    return equalIgnoringCase(codePoints(text), std::u32string(ascii.begin(), ascii.end()));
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

// One line of a section: "key = field, field, ..." or just the fields, each with its
// quotes taken off ("" inside quotes is one "), white space outside quotes trimmed.
struct InfLine {
    std::optional<Text> key;
    std::vector<Text> fields;

    // The field, empty when the line has fewer.
    TextView field(std::size_t i) const { return i < fields.size() ? fields[i] : TextView(); }
};

// The lines of each [section] of an .inf, by the section's name in lower case; sections
// of one name are one. Comments start at a ';' outside quotes; a '\' that ends a line
// joins the next to it.
std::map<Text, std::vector<InfLine>> infSections(TextView text) {
    std::map<Text, std::vector<InfLine>> sections;
    std::vector<InfLine>* current = &sections[Text()];
    std::size_t at = 0;
    while (at < text.size()) {
        // A section's name: [name] at the start of a line.
        while (at < text.size() && text[at] != u'\n' && isUnicodeSpace(text[at]))
            ++at;
        if (at < text.size() && text[at] == u'[') {
            const std::size_t close = text.find_first_of(u"]\n", at);
            if (close != TextView::npos && text[close] == u']') {
                current = &sections[toLower(trimmed(text.substr(at + 1, close - at - 1)))];
                at = text.find(u'\n', close);
                continue;
            }
        }
        InfLine line;
        Text field;
        std::size_t kept = 0; // the field's length up to its last quoted character
        bool inQuotes = false, started = false, any = false;
        auto endField = [&] {
            std::size_t end = field.size();
            while (end > kept && isUnicodeSpace(field[end - 1]))
                --end;
            field.resize(end);
            line.fields.push_back(std::move(field));
            field.clear();
            kept = 0;
            started = false;
        };
        for (; at < text.size(); ++at) {
            const char16_t c = text[at];
            if (c == u'\n') break;
            if (inQuotes) {
                if (c == u'"' && at + 1 < text.size() && text[at + 1] == u'"') {
                    field += u'"';
                    ++at;
                } else if (c == u'"') {
                    inQuotes = false;
                } else {
                    field += c;
                }
                kept = field.size();
                continue;
            }
            if (c == u';') {
                at = text.find(u'\n', at);
                if (at == TextView::npos) at = text.size();
                break;
            }
            if (c == u'\\') {
                // A backslash with nothing after it but white space joins the next line.
                std::size_t next = at + 1;
                while (next < text.size() && text[next] != u'\n' && isUnicodeSpace(text[next]))
                    ++next;
                if (next >= text.size() || text[next] == u'\n') {
                    at = next;
                    continue;
                }
            }
            any = true;
            if (c == u'"') {
                inQuotes = started = true;
            } else if (c == u',') {
                endField();
            } else if (c == u'=' && !line.key && line.fields.empty()) {
                endField();
                line.key = std::move(line.fields.back());
                line.fields.clear();
            } else if (started || !isUnicodeSpace(c)) {
                field += c;
                started = true;
            }
        }
        if (any) {
            endField();
            current->push_back(std::move(line));
        }
        if (at < text.size()) ++at; // past the line's end
    }
    return sections;
}

// The text of an .inf: Windows reads these files as UTF-16 (little-endian, with its mark
// or without it, the first character then a plain one followed by a zero byte) or in its
// ANSI code page, of which the names that matter here are plain letters.
Text infText(const Bytes& bytes) {
    Text text;
    const bool marked = bytes.size() >= 2 && bytes[0] == 0xFF && bytes[1] == 0xFE;
    const bool unmarked = bytes.size() >= 2 && bytes[0] != 0 && bytes[1] == 0;
    if (marked || unmarked) {
        bool swapped = false;
        for (std::size_t at = marked ? 2 : 0; at + 1 < bytes.size(); at += 2) {
            char16_t unit = char16_t(bytes[at] | (bytes[at + 1] << 8));
            if (swapped) unit = char16_t((unit >> 8) | (unit << 8));
            // A second mark after the first says the order again, and is no character.
            if (marked && at == 2 && (unit == 0xFEFF || unit == 0xFFFE)) {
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

// Whether path, with every link on its way resolved, lies in the folder (itself resolved)
// or a folder within it.
bool staysInside(const std::string& path, const std::string& folder) {
    const std::string real = canonicalPath(path), inside = canonicalPath(folder);
    return !real.empty() && !inside.empty() &&
           startsWith(real, inside == "/" ? inside : inside + '/');
}

// The .inf read as Windows' setup reads it for [DefaultInstall]: its strings, the files its
// CopyFiles sections copy, and the cursor values its AddReg sections write.
class InfReader {
  public:
    InfReader(const std::string& path, TextView text) : path_(path), sections_(infSections(text)) {
        for (const InfLine& line : section(u"strings"))
            if (line.key) strings_[toLower(*line.key)] = line.field(0);
    }

    // The lines of a section; none when there is no such section.
    const std::vector<InfLine>& section(TextView name) const {
        static const std::vector<InfLine> none;
        const auto found = sections_.find(toLower(name));
        return found != sections_.end() ? found->second : none;
    }

    std::vector<Text> sectionNames() const {
        std::vector<Text> names;
        for (const auto& [name, lines] : sections_)
            names.push_back(name);
        return names;
    }

    // The section setup installs: [DefaultInstall], or its form for 64-bit Windows NT or
    // any Windows NT when the file has one.
    Text installSection() const {
        for (const TextView name : {u"defaultinstall.ntamd64", u"defaultinstall.nt"})
            if (sections_.count(Text(name))) return Text(name);
        return u"defaultinstall";
    }

    // The sections an install directive (AddReg, CopyFiles) of the install section names,
    // in order.
    std::vector<Text> directive(std::string_view name) const {
        std::vector<Text> named;
        for (const InfLine& line : section(installSection()))
            if (line.key && equalIgnoringCase(trimmed(*line.key), name))
                for (const Text& field : line.fields)
                    if (!field.empty()) named.push_back(field);
        return named;
    }

    // The text with its %variables% filled in from [Strings] ("%%" is one '%'; a variable
    // [Strings] does not set, such as %10%, the Windows folder, is empty); nothing when it
    // grows past the allowance of one value or of the whole file.
    std::optional<Text> expanded(TextView value) {
        Text out;
        std::size_t at = 0;
        auto add = [&](TextView part) {
            made_ += part.size();
            if (made_ > MaxExpandedLines || out.size() + part.size() > MaxExpandedScheme)
                return false;
            out += part;
            return true;
        };
        while (at < value.size()) {
            const std::size_t open = value.find(u'%', at);
            const std::size_t close = open == TextView::npos ? open : value.find(u'%', open + 1);
            if (close == TextView::npos)
                return add(value.substr(at)) ? std::optional(out) : std::nullopt;
            if (!add(value.substr(at, open - at))) return std::nullopt;
            if (close == open + 1) {
                if (!add(u"%")) return std::nullopt;
            } else {
                const auto found = strings_.find(toLower(value.substr(open + 1, close - open - 1)));
                if (found != strings_.end() && !add(found->second)) return std::nullopt;
            }
            at = close + 1;
        }
        return out;
    }

    AppError tooLong() const {
        if (made_ > MaxExpandedLines)
            return AppError{ErrorNumber::OutOfMemory,
                            "Out of memory (the cursor lines of " + path_ + " grow past " +
                                number(std::int64_t(MaxExpandedLines)) +
                                " characters in all with their %variables% filled in)"};
        return AppError{ErrorNumber::OutOfMemory,
                        "Out of memory (the cursor scheme of " + path_ + " grows past " +
                            number(std::int64_t(MaxExpandedScheme)) +
                            " characters with its %variables% filled in)"};
    }

  private:
    std::string path_;
    std::map<Text, std::vector<InfLine>> sections_;
    std::map<Text, Text> strings_;
    std::size_t made_ = 0;
};

// The file names of a value, one for each role: each path's last part.
TextView fileNameOf(TextView path) {
    return trimmed(lastPart(lastPart(trimmed(path), u'\\'), u'/'));
}

// What the AddReg sections write for the cursors: the first scheme's files in role order,
// and the files of the roles set one by one, by role key.
struct CursorValues {
    std::optional<Text> schemeName;
    std::vector<Text> scheme;
    std::map<std::string, Text> roles;
};

Result<CursorValues> cursorValues(InfReader& inf, const std::string& infPath) {
    // An .inf without an install section that names any is read whole.
    std::vector<Text> sections = inf.directive("AddReg");
    if (sections.empty()) sections = inf.sectionNames();
    CursorValues values;
    bool any = false;
    for (const Text& name : sections)
        for (const InfLine& line : inf.section(name)) {
            // Setup knows the roots by their short names alone.
            if (!equalIgnoringCase(line.field(0), "HKCU")) continue;
            const std::optional<Text> key = inf.expanded(line.field(1));
            if (!key) return inf.tooLong();
            const bool roleKey = equalIgnoringCase(trimmed(*key), "Control Panel\\Cursors");
            const bool schemesKey =
                equalIgnoringCase(trimmed(*key), "Control Panel\\Cursors\\Schemes");
            if (!roleKey && !schemesKey) continue;
            std::uint32_t flags = 0;
            const std::string flagText = utf8Of(trimmed(line.field(3)));
            if (!flagText.empty()) {
                try {
                    flags = std::uint32_t(std::stoul(flagText, nullptr, 0));
                } catch (...) {
                    continue; // setup skips a line whose flags it cannot read
                }
            }
            const std::uint32_t type = flags & TypeMask;
            if ((flags & KeyOnly) || (type != TextValue && type != ExpandableValue)) continue;
            const std::optional<Text> valueName = inf.expanded(line.field(2));
            const std::optional<Text> value = inf.expanded(line.field(4));
            if (!valueName || !value) return inf.tooLong();
            const bool deleted = flags & DeleteValue;
            if (schemesKey) {
                // The first scheme the file writes; a later line of that name replaces it.
                if (values.schemeName && toLower(*values.schemeName) != toLower(*valueName))
                    continue;
                values.schemeName = *valueName;
                values.scheme.clear();
                if (!deleted)
                    for (const TextView path : split(*value, u','))
                        values.scheme.emplace_back(fileNameOf(path));
                any = true;
                continue;
            }
            for (const PointerRole& role : schemeRoles())
                if (equalIgnoringCase(trimmed(*valueName), role.key)) {
                    if (deleted)
                        values.roles.erase(role.key);
                    else
                        values.roles[role.key] = Text(fileNameOf(*value));
                    any = true;
                }
        }
    if (!any)
        return AppError{ErrorNumber::InvalidPicture,
                        infPath + " names no cursor scheme (none of its AddReg sections sets "
                                  "HKCU\\Control Panel\\Cursors)"};
    return values;
}

// The names setup copies files under, each to the name of the file it copies: a CopyFiles
// line is "destination[,source]"; "@file" copies one file under its own name.
std::map<Text, Text> copiedNames(const InfReader& inf) {
    std::map<Text, Text> sources;
    for (const Text& name : inf.directive("CopyFiles")) {
        if (name.front() == u'@') continue;
        for (const InfLine& line : inf.section(name)) {
            const TextView destination = trimmed(line.field(0));
            const TextView source = trimmed(line.field(1));
            if (!destination.empty() && !source.empty())
                sources[toLower(destination)] = Text(source);
        }
    }
    return sources;
}

} // namespace

Result<std::vector<InfRole>> installInfReport(const std::string& infPath) {
    const Result<Bytes> bytes = readWholeFile(infPath, MaxInfBytes);
    if (!bytes) return bytes.error();
    InfReader inf(infPath, infText(*bytes));
    const Result<CursorValues> values = cursorValues(inf, infPath);
    if (!values) return values.error();
    const std::map<Text, Text> sources = copiedNames(inf);

    const std::string folder = folderOf(absolutePath(infPath));
    std::map<std::string, std::string> checked; // why each file read is no cursor
    std::vector<InfRole> roles;
    for (std::size_t i = 0; i < schemeRoles().size(); ++i) {
        InfRole role;
        role.key = schemeRoles()[i].key;
        // A role set by itself is what setup makes the cursor; the scheme gives the others.
        const auto own = values->roles.find(role.key);
        TextView name = own != values->roles.end()  ? TextView(own->second)
                        : i < values->scheme.size() ? TextView(values->scheme[i])
                                                    : TextView();
        // The registry names the copy; the file beside the .inf may have another name.
        if (const auto copied = sources.find(toLower(name)); copied != sources.end())
            name = copied->second;
        if (!name.empty()) {
            role.file = fileInFolder(folder, name);
            role.state = InfRole::State::Taken;
            if (role.file.empty()) {
                role.file = utf8Of(name);
                role.state = InfRole::State::Missing;
            } else if (!staysInside(role.file, folder)) {
                role.state = InfRole::State::Damaged;
                role.why = "a link that leads out of the pack's folder, not followed";
            } else {
                const std::string real = canonicalPath(role.file);
                if (!checked.count(real)) checked[real] = unreadable(role.file);
                role.why = checked[real];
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
