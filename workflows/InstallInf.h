#pragma once
// A Windows cursor pack's Install.inf, read for the files of its scheme.
#include "platform/ErrorInfo.h"
#include "platform/Text.h"
#include <map>
#include <vector>

namespace tessary {

// What a cursor pack's Install.inf gives one role of the scheme.
struct InfRole {
    enum class State {
        Taken,   // its file is beside the .inf and is a cursor the program reads
        Missing, // the scheme names a file that is not there
        Damaged, // the file is there but is no cursor the program reads
        Unnamed, // the scheme names no file for it
    };
    std::string key;
    State state = State::Unnamed;
    std::string file; // Taken, Damaged: the file found; Missing: the name the scheme gives
    std::string why;  // Damaged: what the reader said
};

// Every role of the scheme (schemeRoles, in order) with what the .inf gives it: the files
// of its scheme line (in [Scheme.Reg]), with the %variables% of [Strings] filled in, each
// looked up in the .inf's folder ignoring case and read. An .inf without a scheme line is
// an error, and so is one whose files grow past 64 K characters when their variables are
// filled in.
Result<std::vector<InfRole>> installInfReport(const std::string& infPath);

// The role as one line for the user: "IBeam (Text select): taken, text.cur".
std::string describeInfRole(const InfRole& role);

// The taken roles' files by role key; an error when no role is taken.
Result<std::map<std::string, std::string>> rolesFromInstallInf(const std::string& infPath);

} // namespace tessary
