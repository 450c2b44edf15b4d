/*
 * Sorts a command's arguments into option values, flags and positional words by the command's own
 * table. parseOptions stops at the first argument that breaks the table and returns the message as
 * the variant's string; otherwise the caller asks the ParsedOptions by name, dashes included.
 * splitOptionValues and optionLines stand apart from that path: one rewrites arguments, the other
 * lays a table out as text.
 */
#include "app/CliOptions.h"

#include <algorithm>

namespace tessary::cli {

std::optional<std::string> ParsedOptions::value(std::string_view name) const {
    const auto it = values.find(name);
    if (it == values.end() || it->second.empty()) return std::nullopt;
    return it->second.back();
}

Strings ParsedOptions::all(std::string_view name) const {
    const auto it = values.find(name);
    return it == values.end() ? Strings{} : it->second;
}

namespace {

// Longer than two characters, so "-", "--" and a single-dash word such as "-5" count as
// positional.
bool isOption(const std::string& a) {
    return a.size() > 2 && a[0] == '-' && a[1] == '-';
}

} // namespace

std::variant<ParsedOptions, std::string> parseOptions(OptionTable table, const Strings& args) {
    ParsedOptions parsed;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        if (!isOption(a)) {
            parsed.positional.push_back(a);
            continue;
        }
        const std::size_t eq = a.find('=');
        // The first '=' alone splits, so "--name=a=b" gives the value "a=b".
        const std::string name = eq == std::string::npos ? a : a.substr(0, eq);
        const auto spec = std::find_if(table.begin(), table.end(),
                                       [&](const OptionSpec& s) { return s.name == name; });
        if (spec == table.end()) return "unknown option " + name;
        if (!spec->takesValue) {
            if (eq != std::string::npos) return name + " takes no value";
            parsed.flags.insert(name);
            continue;
        }
        std::string value;
        if (eq != std::string::npos) {
            value = a.substr(eq + 1);
        } else {
            if (i + 1 >= args.size()) return name + " needs a value";
            // The next argument is taken whatever it looks like, even when it starts with dashes;
            // stepping i keeps the loop from reading it again.
            value = args[++i];
        }
        // An option that is not repeatable keeps the value given last, as it always has.
        Strings& list = parsed.values[name];
        if (!spec->repeatable) list.clear();
        list.push_back(std::move(value));
    }
    return parsed;
}

Strings splitOptionValues(Strings args) {
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::size_t eq = args[i].find('=');
        if (isOption(args[i]) && eq != std::string::npos && eq > 2) {
            std::string value = args[i].substr(eq + 1);
            args[i].resize(eq);
            args.insert(args.begin() + std::int64_t(i) + 1, std::move(value));
            // Steps over the inserted value, so that one such as "--a=b" is not split in its turn.
            ++i;
        }
    }
    return args;
}

std::string optionLines(OptionTable table) {
    std::size_t width = 0;
    auto head = [](const OptionSpec& s) {
        std::string text(s.name);
        if (s.takesValue) text += ' ' + std::string(s.valueName);
        if (s.repeatable) text += "...";
        return text;
    };
    for (const OptionSpec& s : table)
        width = std::max(width, head(s).size());
    std::string lines;
    for (const OptionSpec& s : table) {
        std::string h = head(s);
        // Pads to the longest head: beside "--sizes LIST" (12 characters), "--name NAME" (11) gets
        // one space more, and the help texts line up.
        h.resize(width, ' ');
        lines += "    " + h + "  " + std::string(s.help) + '\n';
    }
    return lines;
}

} // namespace tessary::cli
