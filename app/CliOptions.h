#pragma once
// The options of tessary-cli's commands, each command's declared once in a table: the
// table reads the arguments and writes the option lines of the usage text. Every option
// that takes a value takes it as --opt value or as --opt=value.
#include "platform/Text.h"

#include <map>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <string_view>
#include <variant>

namespace tessary::cli {

struct OptionSpec {
    std::string_view name;      // with its dashes: "--sizes"
    bool takesValue = false;    // else a flag
    std::string_view valueName; // "LIST", for the usage text
    std::string_view help;      // what the option does, one line
    bool repeatable = false;    // may be given more than once (values kept in order)
};

using OptionTable = std::span<const OptionSpec>;

struct ParsedOptions {
    std::map<std::string, Strings, std::less<>> values; // every value given, in order
    std::set<std::string, std::less<>> flags;
    Strings positional; // the other arguments, in order ("-" and "--" among them)

    bool given(std::string_view name) const { return values.count(name) || flags.count(name); }
    bool flag(std::string_view name) const { return flags.count(name) > 0; }
    // The value given last; nothing when the option was not given.
    std::optional<std::string> value(std::string_view name) const;
    // Every value given, in order.
    Strings all(std::string_view name) const;
};

// Reads args by the table: "unknown option X" for an option it does not list, "X needs a
// value" for one given without its value, "X takes no value" for a flag given one.
std::variant<ParsedOptions, std::string> parseOptions(OptionTable table, const Strings& args);

// "--opt=value" arguments written as "--opt" "value", for the code that still reads its
// options by position.
Strings splitOptionValues(Strings args);

// The table's lines for the usage text: "    --sizes LIST   help", one an option.
std::string optionLines(OptionTable table);

} // namespace tessary::cli
