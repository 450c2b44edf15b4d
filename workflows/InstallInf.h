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
        Damaged, // the file is there but is no cursor the program reads, or a link out of
                 // the .inf's folder
        Unnamed, // the scheme names no file for it
    };
    std::string key;
    State state = State::Unnamed;
    std::string file; // Taken, Damaged: the file found; Missing: the name the scheme gives
    std::string why;  // Damaged: what the reader said
};

// Every role of the scheme (schemeRoles, in order) with what the .inf gives it, read as
// Windows' setup installs it: the AddReg sections [DefaultInstall] names (every section
// when it names none) write a scheme (a value of HKCU\Control Panel\Cursors\Schemes, the
// files of the roles in order, separated by commas) or the roles' values one by one
// (HKCU\Control Panel\Cursors, Arrow ...); a role's own value goes before the scheme's
// file. %variables% come from [Strings]; quotes, comments and joined lines as setup reads
// them, in the ANSI code page or UTF-16 with or without its mark. Each file is looked up by
// the last part of its path in the .inf's folder ignoring case, under the name a CopyFiles
// line copies it from, and read once; a link that leads out of the folder is not followed.
// An .inf that sets no cursor is an error, and so is one whose values grow past 64 K
// characters when their variables are filled in.
Result<std::vector<InfRole>> installInfReport(const std::string& infPath);

// The role as one line for the user: "IBeam (Text select): taken, text.cur".
std::string describeInfRole(const InfRole& role);

// The taken roles' files by role key; an error when no role is taken.
Result<std::map<std::string, std::string>> rolesFromInstallInf(const std::string& infPath);

} // namespace tessary
