/*
 * Compares, cuts and converts strings byte by byte, independent of the locale. The prefix and
 * suffix tests build on equalsIgnoringCase. trimmed returns a view into its argument, which must
 * outlive the result, while split, join, replaced and the case conversions return strings of their
 * own.
 */
#include "platform/Text.h"

#include <charconv>

namespace tessary {

std::string toLowerAscii(std::string_view text) {
    std::string out(text);
    for (char& c : out)
        c = lowerAscii(c);
    return out;
}

std::string toUpperAscii(std::string_view text) {
    std::string out(text);
    for (char& c : out)
        c = upperAscii(c);
    return out;
}

bool equalsIgnoringCase(std::string_view a, std::string_view b) {
    // ASCII case changes never alter the length, so different sizes settle it.
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (lowerAscii(a[i]) != lowerAscii(b[i])) return false;
    return true;
}

bool startsWithIgnoringCase(std::string_view text, std::string_view prefix) {
    return text.size() >= prefix.size() &&
           equalsIgnoringCase(text.substr(0, prefix.size()), prefix);
}

bool endsWithIgnoringCase(std::string_view text, std::string_view suffix) {
    // The size test comes first because the unsigned subtraction would wrap for a longer suffix.
    return text.size() >= suffix.size() &&
           equalsIgnoringCase(text.substr(text.size() - suffix.size()), suffix);
}

std::string_view trimmed(std::string_view text) {
    constexpr std::string_view space = " \t\r\n\f\v";
    const auto first = text.find_first_not_of(space);
    if (first == std::string_view::npos) return {};
    return text.substr(first, text.find_last_not_of(space) - first + 1);
}

// "a,,b" gives "a", "" and "b". Empty text gives one empty part, or no parts with skipEmpty.
Strings split(std::string_view text, char separator, bool skipEmpty) {
    Strings parts;
    std::size_t from = 0;
    for (;;) {
        const std::size_t at = text.find(separator, from);
        const std::string_view part =
            text.substr(from, at == std::string_view::npos ? text.npos : at - from);
        if (!skipEmpty || !part.empty()) parts.emplace_back(part);
        if (at == std::string_view::npos) return parts;
        from = at + 1;
    }
}

std::string join(const Strings& parts, std::string_view separator) {
    std::string out;
    for (std::size_t i = 0; i < parts.size(); ++i) {
        if (i) out += separator;
        out += parts[i];
    }
    return out;
}

std::string replaced(std::string_view text, std::string_view from, std::string_view to) {
    // An empty pattern matches everywhere without advancing, so the loop below would never end.
    if (from.empty()) return std::string(text);
    std::string out;
    std::size_t at = 0;
    // The search resumes after the match, so inserted text is not searched again: "aaa" with "aa"
    // replaced by "b" gives "ba".
    for (std::size_t hit; (hit = text.find(from, at)) != std::string_view::npos;
         at = hit + from.size())
        out.append(text.substr(at, hit - at)).append(to);
    return out.append(text.substr(at));
}

bool parseInt(std::string_view text, int& value) {
    // from_chars takes a minus but no plus, so one plus is dropped; "+-5" keeps its plus and
    // fails.
    if (text.size() > 1 && text[0] == '+' && text[1] != '-') text.remove_prefix(1);
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // value counts only when this is true: "12x" stores 12 and still returns false.
    return !text.empty() && error == std::errc() && end == text.data() + text.size();
}

} // namespace tessary
