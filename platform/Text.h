#pragma once
// Text as the codecs hold it: std::string in UTF-8 (paths too), with the few operations
// they need. Case changes and trimming touch ASCII only, as file names, role names and
// the keys of the files we read are ASCII where they matter.
#include <string>
#include <string_view>
#include <vector>

namespace tessary {

using Strings = std::vector<std::string>;

inline bool startsWith(std::string_view text, std::string_view prefix) {
    return text.substr(0, prefix.size()) == prefix;
}
inline bool endsWith(std::string_view text, std::string_view suffix) {
    return text.size() >= suffix.size() && text.substr(text.size() - suffix.size()) == suffix;
}
inline bool contains(std::string_view text, std::string_view part) {
    return text.find(part) != std::string_view::npos;
}
inline char lowerAscii(char c) {
    return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c;
}
inline char upperAscii(char c) {
    return c >= 'a' && c <= 'z' ? char(c - 'a' + 'A') : c;
}
std::string toLowerAscii(std::string_view text);
std::string toUpperAscii(std::string_view text);
bool equalsIgnoringCase(std::string_view a, std::string_view b);
bool startsWithIgnoringCase(std::string_view text, std::string_view prefix);
bool endsWithIgnoringCase(std::string_view text, std::string_view suffix);
// Without the ASCII white space at either end: spaces, tabs, line feeds, carriage returns,
// form feeds and vertical tabs.
std::string_view trimmed(std::string_view text);
// The parts between separators; empty parts kept unless skipEmpty.
Strings split(std::string_view text, char separator, bool skipEmpty = false);
std::string join(const Strings& parts, std::string_view separator);
// Every occurrence of from replaced by to.
std::string replaced(std::string_view text, std::string_view from, std::string_view to);
// A whole decimal number, optionally signed, and nothing else; false otherwise or when it
// does not fit an int.
bool parseInt(std::string_view text, int& value);
// A number in decimal as text: a shorter std::to_string for the messages.
inline std::string number(long long value) {
    return std::to_string(value);
}
// A size in bytes as whole mebibytes, rounded up, as the messages give a limit: "2" of
// 1.5 MiB.
inline std::string megabytes(long long bytes) {
    return number((bytes + (1 << 20) - 1) >> 20);
}

} // namespace tessary
