// The rules of Qt's QSettings ini files, written again: how a line is cut, how a section
// name or key is escaped, how a value is quoted and escaped. Text is handled in UTF-16 code
// units while it is read, as those rules are stated in them (a \x escape or a %U escape
// gives one unit).
#include "platform/IniFile.h"

#include "platform/Utf8.h"

#include <algorithm>
#include <iterator>
#include <map>

namespace tessary {

namespace {

constexpr std::string_view ByteOrderMark = "\xEF\xBB\xBF";

// The text of UTF-8 bytes in UTF-16, as QSettings decodes them (the longest start of a
// sequence that went wrong is one U+FFFD); a byte order mark at the start is dropped.
std::u16string textOf(std::string_view bytes) {
    if (startsWith(bytes, ByteOrderMark)) bytes.remove_prefix(ByteOrderMark.size());
    std::u16string text;
    decodeUtf8(bytes, text);
    return text;
}

int hexValue(char16_t c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

int octalValue(char c) {
    return c >= '0' && c <= '7' ? c - '0' : -1;
}

// One line of the file: from start, length bytes, the first '=' outside quotes at equals
// (npos when there is none). A line runs to the end of the text line, or past it while a
// quote is open or after a backslash; it ends before a ';' outside quotes (a comment),
// and a line that starts with ';' is a comment and skipped.
struct IniLine {
    std::size_t start = 0, length = 0, equals = std::string_view::npos;
};

bool nextIniLine(std::string_view data, std::size_t& at, IniLine& line) {
    const auto space = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; };
    const std::size_t size = data.size();
    bool inQuotes = false;
    line.equals = std::string_view::npos;
    std::size_t start = at;
    while (start < size && space(data[start]))
        ++start;
    std::size_t i = start;
    while (i < size) {
        const char c = data[i++];
        if (c == '=') {
            if (!inQuotes && line.equals == std::string_view::npos) line.equals = i - 1;
        } else if (c == '\n' || c == '\r') {
            if (i == start + 1) {
                ++start;
            } else if (!inQuotes) {
                --i;
                break;
            }
        } else if (c == '\\') {
            if (i < size) {
                const char escaped = data[i++];
                if (i < size) {
                    const char after = data[i];
                    if ((escaped == '\n' && after == '\r') || (escaped == '\r' && after == '\n'))
                        ++i;
                }
            }
        } else if (c == '"') {
            inQuotes = !inQuotes;
        } else if (c == ';') {
            if (i == start + 1) {
                while (i < size && data[i] != '\n' && data[i] != '\r')
                    ++i;
                while (i < size && space(data[i]))
                    ++i;
                start = i;
            } else if (!inQuotes) {
                --i;
                break;
            }
        }
    }
    at = i;
    line.start = start;
    line.length = i - start;
    return line.length > 0;
}

// A section name or key as written: '\' stands for '/', %XX for the character XX and
// %UXXXX for the UTF-16 unit XXXX; a '%' that starts no such escape is itself.
std::u16string unescapedKey(std::string_view key) {
    const std::u16string text = textOf(key);
    std::u16string result;
    std::size_t i = 0;
    while (i < text.size()) {
        const char16_t c = text[i];
        if (c == '\\') {
            result += u'/';
            ++i;
            continue;
        }
        if (c != '%' || i + 1 == text.size()) {
            result += c;
            ++i;
            continue;
        }
        std::size_t first = i + 1, digits = 2;
        if (text[first] == 'U') {
            ++first;
            digits = 4;
        }
        unsigned value = 0;
        bool ok = first + digits <= text.size();
        for (std::size_t d = 0; ok && d < digits; ++d) {
            const int v = hexValue(text[first + d]);
            ok = v >= 0;
            value = value * 16 + unsigned(std::max(v, 0));
        }
        if (!ok) {
            result += u'%';
            ++i;
            continue;
        }
        result += char16_t(value);
        i = first + digits;
    }
    return result;
}

// The other way: letters, digits, '_', '-' and '.' as they are, '/' as '\', anything else
// as %XX, or %UXXXX above U+00FF.
std::string escapedKey(std::string_view key) {
    static constexpr char Hex[] = "0123456789ABCDEF";
    std::string result;
    for (const char16_t c : textOf(key)) {
        if (c == '/') {
            result += '\\';
        } else if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                   c == '_' || c == '-' || c == '.') {
            result += char(c);
        } else if (c <= 0xFF) {
            result += '%';
            result += Hex[c >> 4];
            result += Hex[c & 0xF];
        } else {
            result += "%U";
            for (int shift = 12; shift >= 0; shift -= 4)
                result += Hex[(c >> shift) & 0xF];
        }
    }
    return result;
}

// A value as written: leading blanks dropped; quotes keep blanks and commas and are
// dropped themselves; C escapes (\n, \x41, \101, ...), an escaped line end continuing the
// value, an unknown escape dropped; trailing blanks outside quotes dropped. Commas outside
// quotes make a list: true, with the items in list.
bool unescapedValue(std::string_view raw, std::u16string& text, std::vector<std::u16string>& list) {
    static constexpr char Escapes[][2] = {{'a', '\a'}, {'b', '\b'},  {'f', '\f'}, {'n', '\n'},
                                          {'r', '\r'}, {'t', '\t'},  {'v', '\v'}, {'"', '"'},
                                          {'?', '?'},  {'\'', '\''}, {'\\', '\\'}};
    const auto chopBlanks = [&text](std::size_t limit) {
        while (text.size() > limit && (text.back() == ' ' || text.back() == '\t'))
            text.pop_back();
    };
    const auto skipBlanks = [&raw](std::size_t& i) {
        while (i < raw.size() && (raw[i] == ' ' || raw[i] == '\t'))
            ++i;
    };
    // The text between escapes and quotes is one UTF-8 stream: a character may be split by
    // a quote, and one cut off at the very end is dropped.
    std::string pending;
    bool started = false;
    const auto decode = [&](std::string_view run) {
        std::string bytes = pending + std::string(run);
        pending.clear();
        if (!started && startsWith(bytes, ByteOrderMark)) bytes.erase(0, ByteOrderMark.size());
        started = true;
        decodeUtf8(bytes, text, &pending);
    };
    bool isList = false, inQuotes = false, quoted = false;
    std::size_t i = 0;
    skipBlanks(i);
    std::size_t chopLimit = 0; // blanks before here were written on purpose
    while (i < raw.size()) {
        const char c = raw[i];
        if (c == '\\') {
            ++i;
            if (i >= raw.size()) { // a backslash at the very end: the blanks before it stay
                chopLimit = text.size();
                break;
            }
            const char e = raw[i++];
            const auto known = std::find_if(std::begin(Escapes), std::end(Escapes),
                                            [e](const char* pair) { return pair[0] == e; });
            if (known != std::end(Escapes)) {
                text += char16_t((*known)[1]);
            } else if (e == 'x' || octalValue(e) >= 0) {
                const bool hex = e == 'x';
                if (hex && (i >= raw.size() || hexValue(char16_t(raw[i])) < 0)) {
                    chopLimit = text.size();
                    continue;
                }
                char16_t unit = hex ? 0 : char16_t(octalValue(e));
                for (; i < raw.size(); ++i) {
                    const int digit = hex ? hexValue(char16_t(raw[i])) : octalValue(raw[i]);
                    if (digit < 0) break;
                    unit = char16_t((unit << (hex ? 4 : 3)) + digit);
                }
                text += unit;
            } else if ((e == '\n' || e == '\r') && i < raw.size() &&
                       (raw[i] == '\n' || raw[i] == '\r') && raw[i] != e) {
                ++i;
            }
            chopLimit = text.size();
        } else if (c == '"') {
            ++i;
            quoted = true;
            inQuotes = !inQuotes;
            if (!inQuotes) {
                skipBlanks(i);
                chopLimit = text.size();
            }
        } else if (c == ',' && !inQuotes) {
            if (!quoted) chopBlanks(chopLimit);
            isList = true;
            list.push_back(text);
            text.clear();
            quoted = false;
            ++i;
            skipBlanks(i);
            chopLimit = 0;
        } else {
            std::size_t j = i + 1;
            while (j < raw.size() && raw[j] != '\\' && raw[j] != '"' && raw[j] != ',')
                ++j;
            decode(raw.substr(i, j - i));
            i = j;
        }
    }
    if (!quoted) chopBlanks(chopLimit);
    if (isList) list.push_back(text);
    return isList;
}

// "false", "0" and nothing are no; anything else is yes.
bool flagOf(std::u16string_view text) {
    if (text.empty() || text == u"0") return false;
    if (text.size() != 5) return true;
    for (std::size_t i = 0; i < 5; ++i)
        if ((text[i] | 0x20) != u"false"[i]) return true;
    return false;
}

bool startsWith16(std::u16string_view text, std::u16string_view prefix) {
    return text.substr(0, prefix.size()) == prefix;
}

// The number of arguments in "@Rect(1 2 3 4)" from the '(' at open: one more than the
// spaces, and one for each ')' after the first.
std::size_t argumentCount(std::u16string_view text, std::size_t open) {
    std::size_t count = 0;
    for (std::size_t i = open + 1; i < text.size(); ++i)
        if (text[i] == ' ' || text[i] == ')') ++count;
    return count;
}

IniValue readValue(std::string_view raw) {
    std::u16string s;
    std::vector<std::u16string> list;
    if (unescapedValue(raw, s, list)) return {};
    if (startsWith16(s, u"@")) {
        if (s.back() == u')') {
            if (startsWith16(s, u"@ByteArray(")) {
                // Bytes, one a character; a character above U+00FF stands as '?'.
                std::string bytes;
                for (const char16_t c : std::u16string_view(s).substr(11, s.size() - 12))
                    bytes += c <= 0xFF ? char(c) : '?';
                return {utf8Of(textOf(bytes)), flagOf(textOf(bytes))};
            }
            if (startsWith16(s, u"@String(")) {
                const std::u16string inner = s.substr(8, s.size() - 9);
                return {utf8Of(inner), flagOf(inner)};
            }
            if (startsWith16(s, u"@Variant(") || startsWith16(s, u"@DateTime(") ||
                s == u"@Invalid()")
                return {};
            if ((startsWith16(s, u"@Rect(") && argumentCount(s, 5) == 4) ||
                (startsWith16(s, u"@Size(") && argumentCount(s, 5) == 2) ||
                (startsWith16(s, u"@Point(") && argumentCount(s, 6) == 2))
                return {};
        }
        if (startsWith16(s, u"@@")) s.erase(0, 1);
    }
    return {utf8Of(s), flagOf(s)};
}

// A text value as written: C escapes for control characters, '"' and '\'; in quotes when
// it holds ';', ',' or '=' or starts or ends with a space. One that starts with '@' gets
// another, and one that holds a NUL is written as @String(...).
std::string writtenValue(const std::string& value) {
    std::string text = value;
    if (contains(value, std::string_view("\0", 1)))
        text = "@String(" + value + ")";
    else if (startsWith(value, "@"))
        text = "@" + value;
    static constexpr char Hex[] = "0123456789abcdef";
    std::string result;
    bool needsQuotes = false, escapeHexDigit = false;
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (c == ';' || c == ',' || c == '=') needsQuotes = true;
        // After \x1 or \0, a hex digit would be read as part of the escape.
        if (escapeHexDigit && hexValue(char16_t(byte)) >= 0) {
            result += "\\x";
            result += Hex[byte >> 4];
            result += Hex[byte & 0xF];
            continue;
        }
        escapeHexDigit = false;
        switch (c) {
        case '\0':
            result += "\\0";
            escapeHexDigit = true;
            break;
        case '\a':
            result += "\\a";
            break;
        case '\b':
            result += "\\b";
            break;
        case '\f':
            result += "\\f";
            break;
        case '\n':
            result += "\\n";
            break;
        case '\r':
            result += "\\r";
            break;
        case '\t':
            result += "\\t";
            break;
        case '\v':
            result += "\\v";
            break;
        case '"':
        case '\\':
            result += '\\';
            result += c;
            break;
        default:
            if (byte <= 0x1F) {
                result += "\\x";
                if (byte >= 0x10) result += Hex[byte >> 4];
                result += Hex[byte & 0xF];
                escapeHexDigit = true;
            } else {
                result += c;
            }
        }
    }
    if (needsQuotes || startsWith(result, " ") || endsWith(result, " "))
        result = '"' + result + '"';
    return result;
}

} // namespace

Strings IniFile::groups() const {
    Strings names;
    for (const auto& [key, value] : entries_)
        if (const std::size_t slash = key.find('/'); slash != std::string::npos)
            names.push_back(key.substr(0, slash));
    std::sort(names.begin(), names.end());
    names.erase(std::unique(names.begin(), names.end()), names.end());
    return names;
}

bool IniFile::hasGroup(const std::string& group) const {
    const Strings names = groups();
    return std::find(names.begin(), names.end(), group) != names.end();
}

IniValue IniFile::value(const std::string& key) const {
    const auto found = entries_.find(key);
    return found == entries_.end() ? IniValue{} : readValue(found->second);
}

void IniFile::setValue(const std::string& key, const std::string& text) {
    entries_[key] = writtenValue(text);
}

bool IniFile::removeGroup(const std::string& group) {
    const std::size_t before = entries_.size();
    std::erase_if(entries_, [&group](const auto& entry) {
        return entry.first == group || startsWith(entry.first, group + '/');
    });
    return entries_.size() != before;
}

Bytes IniFile::text() const {
    std::map<std::string, std::map<std::string, std::string>> sections;
    for (const auto& [key, value] : entries_) {
        const std::size_t slash = key.find('/');
        if (slash == std::string::npos)
            sections[""][key] = value;
        else
            sections[key.substr(0, slash)][key.substr(slash + 1)] = value;
    }
    std::string out;
    for (const auto& [section, keys] : sections) {
        if (!out.empty()) out += '\n';
        const std::string name = escapedKey(section);
        if (name.empty())
            out += "[General]\n";
        else if (equalsIgnoringCase(name, "general"))
            out += "[%General]\n";
        else
            out += '[' + name + "]\n";
        for (const auto& [key, value] : keys)
            out += escapedKey(key) + '=' + value + '\n';
    }
    return Bytes(out.begin(), out.end());
}

IniFile::IniFile(std::string_view data) {
    parse(data);
}

// The sections are found first, and then the keys of each read from its lines. The lines
// before the first section are read from the very start of the file, a byte order mark
// included: it makes a line of its own, which is no key, unless a key follows it on the
// same line.
void IniFile::parse(std::string_view data) {
    struct Section {
        std::u16string prefix; // the name and '/', or empty for [General]
        std::size_t from, to;
    };
    std::vector<Section> sections{{u"", 0, data.size()}};
    std::size_t at = startsWith(data, ByteOrderMark) ? ByteOrderMark.size() : 0;
    IniLine line;
    while (nextIniLine(data, at, line)) {
        const std::string_view text = data.substr(line.start, line.length);
        if (!startsWith(text, "[")) continue;
        sections.back().to = line.start;
        std::size_t close = text.find(']');
        if (close == std::string_view::npos) {
            wellFormed_ = false;
            close = text.size();
        }
        const std::string_view name = trimmed(text.substr(1, close - 1));
        std::u16string prefix;
        if (equalsIgnoringCase(name, "%general"))
            prefix = textOf(name.substr(1)) + u"/";
        else if (!equalsIgnoringCase(name, "general"))
            prefix = unescapedKey(name) + u"/";
        sections.push_back({prefix, at, data.size()});
    }
    for (const Section& section : sections)
        parseKeys(section.prefix, data.substr(section.from, section.to - section.from));
}

void IniFile::parseKeys(const std::u16string& prefix, std::string_view data) {
    std::size_t at = 0;
    IniLine line;
    while (nextIniLine(data, at, line)) {
        const std::string_view text = data.substr(line.start, line.length);
        if (line.equals == std::string_view::npos) {
            if (!startsWith(text, ";")) wellFormed_ = false;
            continue;
        }
        const std::size_t equals = line.equals - line.start;
        const std::u16string key = prefix + unescapedKey(trimmed(text.substr(0, equals)));
        entries_[utf8Of(key)] = std::string(text.substr(equals + 1));
    }
}

} // namespace tessary
