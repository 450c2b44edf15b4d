#pragma once
// The user's desktop session as the pointer theme workflows see it: where the user's
// files go (the XDG base folders), which desktop is running and where its tools are. It
// is handed in rather than read from the process, so that a test runs a GNOME, a KDE or
// a bare X session with stand-in tools inside one process.
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

namespace tessary {

struct UserDesktop {
    QString home;
    QString dataHome;       // $XDG_DATA_HOME, else home/.local/share
    QStringList dataDirs;   // $XDG_DATA_DIRS, else /usr/local/share and /usr/share
    QString configHome;     // $XDG_CONFIG_HOME, else home/.config
    QString stateHome;      // $XDG_STATE_HOME, else home/.local/state
    QString currentDesktop; // $XDG_CURRENT_DESKTOP, as it is ("ubuntu:GNOME", "KDE")
    QStringList path;       // $PATH's folders, where the desktop's tools are looked for

    // From an environment; the XDG rules apply: a variable that is empty or not an
    // absolute path counts as unset.
    static UserDesktop fromEnvironment(const QProcessEnvironment& environment);
    // This session's.
    static UserDesktop ofThisSession();

    // Where the user's own themes go: dataHome/icons.
    QString iconsFolder() const;
    // The folder older readers (Debian 12's libXcursor among them) search: home/.icons.
    QString legacyIconsFolder() const;
    // Where Tessary keeps what it must remember between sessions: stateHome/tessary.
    QString tessaryStateFolder() const;
    // The program of that name in one of the path's folders; empty when there is none.
    QString findTool(const QString& name) const;
    // What a tool is started with: this process's environment with this desktop's home,
    // XDG folders and PATH, so that the tool acts on the same files as we do.
    QProcessEnvironment toolEnvironment() const;
};

// What running one of the desktop's tools gave.
struct ToolRun {
    QString program;  // as looked up on the path; empty when it was not found
    bool ran = false; // it started and ended by itself within the time
    int exitCode = -1;
    QString out, err; // what it printed, trimmed
    bool succeeded() const { return ran && exitCode == 0; }
    // For the user: "not found", "did not finish in 10 s", "exit status 1: <its message>".
    QString failure() const;
};

// Runs the tool found on the desktop's path with the arguments, directly (never through a
// shell: a theme name is one argument, whatever it holds), waiting at most timeoutMs.
ToolRun runDesktopTool(const UserDesktop& desktop, const QString& tool, const QStringList& args,
                       int timeoutMs = 10000);

} // namespace tessary
