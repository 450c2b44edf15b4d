#pragma once
// The user's desktop session as the pointer theme workflows see it: where the user's
// files go (the XDG base folders), which desktop is running and where its tools are. It
// is handed in rather than read from the process, so that a test runs a GNOME, a KDE or
// a bare X session with stand-in tools inside one process.
#include "platform/Text.h"

#include <map>

namespace tessary {

// Variables by name, as a process sees them or a tool is started with.
using Environment = std::map<std::string, std::string>;

struct UserDesktop {
    std::string home;
    std::string dataHome;       // $XDG_DATA_HOME, else home/.local/share
    Strings dataDirs;           // $XDG_DATA_DIRS, else /usr/local/share and /usr/share
    std::string configHome;     // $XDG_CONFIG_HOME, else home/.config
    std::string stateHome;      // $XDG_STATE_HOME, else home/.local/state
    std::string currentDesktop; // $XDG_CURRENT_DESKTOP, as it is ("ubuntu:GNOME", "KDE")
    Strings path;               // $PATH's folders, where the desktop's tools are looked for
    int toolTimeoutMs = 10000;  // how long one of its tools may take before it is ended

    // From an environment; the XDG rules apply: a variable that is empty or not an
    // absolute path counts as unset.
    static UserDesktop fromEnvironment(const Environment& environment);
    // This session's.
    static UserDesktop ofThisSession();

    // Where the user's own themes go: dataHome/icons.
    std::string iconsFolder() const;
    // The folder older readers (Debian 12's libXcursor among them) search: home/.icons.
    std::string legacyIconsFolder() const;
    // Where Tessary keeps what it must remember between sessions: stateHome/tessary.
    std::string tessaryStateFolder() const;
    // The program of that name in one of the path's folders; empty when there is none.
    std::string findTool(const std::string& name) const;
    // What a tool is started with: this process's environment with this desktop's home,
    // XDG folders and PATH, so that the tool acts on the same files as we do.
    Environment toolEnvironment() const;
};

// What running one of the desktop's tools gave.
struct ToolRun {
    std::string program; // as looked up on the path; empty when it was not found
    bool ran = false;    // it started and ended by itself within the time
    int timedOutMs = 0;  // the time it had, when it was ended for taking longer
    int exitCode = -1;
    std::string out, err; // what it printed, trimmed
    bool succeeded() const { return ran && exitCode == 0; }
    // For the user: "not found", "did not finish in 10 s", "exit status 1: <its message>".
    std::string failure() const;
};

// Runs the tool found on the desktop's path with the arguments, directly (never through a
// shell: a theme name is one argument, whatever it holds), in a process group of its own,
// waiting at most timeoutMs (negative: the desktop's toolTimeoutMs). One that takes longer
// is ended with everything it started.
ToolRun runDesktopTool(const UserDesktop& desktop, const std::string& tool, const Strings& args,
                       int timeoutMs = -1);

} // namespace tessary
