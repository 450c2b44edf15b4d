#pragma once
// What every command of tessary-cli shares: its exit statuses, its one-line messages, the
// taking of options out of the argument list, and the reading of numbers, points and paths
// as the command line has always read them. Arguments and paths are UTF-8 text, as argv
// gives them.
#include "platform/ErrorInfo.h"
#include "platform/Geometry.h"
#include "platform/Text.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace tessary::cli {

constexpr int ExitDone = 0, ExitFailed = 1, ExitUsage = 2;

// "tessary-cli: WHY (try --help)" on standard error; ExitUsage.
int usageError(const std::string& why);
// "tessary-cli: SUBJECT: Error # N - ..." on standard error; ExitFailed.
int failed(const std::string& subject, const AppError& error);

// Where text first stands in args; -1 when it is not there.
std::int64_t indexOf(const Strings& args, std::string_view text);
inline bool has(const Strings& args, std::string_view text) {
    return indexOf(args, text) >= 0;
}
// The first argument, taken out; args must not be empty.
std::string takeFirst(Strings& args);

// The value after flag in args, taken out with it; nothing when the flag is not there
// (or is last, when it stays).
std::optional<std::string> takeValue(Strings& args, std::string_view flag);
// Whether the flag was in args; every one of them is taken out.
bool takeFlag(Strings& args, std::string_view flag);

// A whole decimal number in int range, with an optional sign, and spaces, tabs and line
// ends allowed on either side; false for anything else.
bool readInt(std::string_view text, int& value);
// The text without the white space at either end: ASCII's and Unicode's spaces and line
// separators (a no-break space, an ideographic space ...).
std::string_view trimmedBlanks(std::string_view text);

// "X,Y" inside a picture of the size given.
std::optional<Point> parseHotspot(std::string_view text, Size inside = Size(32, 32));

// The text with case set aside, as a disk that ignores case compares names: each letter
// by its simple Unicode case folding, so that a.BMP and a.bmp, or Ä.bmp and ä.bmp, are one
// name. Bytes that are no UTF-8 are kept as they are.
std::string caseFolded(std::string_view text);

} // namespace tessary::cli
