#pragma once
// A scratch user session for the pointer theme workflows: a home with its XDG folders, an
// empty system data folder, and on PATH stand-ins for the desktop tools (gsettings,
// plasma-apply-cursortheme, xfconf-query, xrdb) that record how they were called and keep
// what they are given, so that reading back works as with the real ones, or misbehave.
#include "workflows/UserDesktop.h"

#include <QProcessEnvironment>
#include <QStringList>

namespace tessary::test {

struct StandInSession {
    QString root, bin, values, log;
    UserDesktop desktop;

    // tools: which stand-ins are on PATH; gsettings knows no schema until one is given.
    // Its tools are given 2 s before they are ended.
    explicit StandInSession(const QString& currentDesktop = {},
                            const QStringList& tools = {"gsettings", "plasma-apply-cursortheme",
                                                        "xfconf-query"});

    // The value gsettings keeps for the schema's cursor-theme (the schema then exists).
    void setGsettings(const QString& schema, const QString& value) const;
    QString gsettings(const QString& schema) const;
    // How the tool's calls that change something go wrong from now on: "hang", "fail",
    // "ignore" (says yes, changes nothing), "child" (starts a sleeping program, whose id
    // childPid gives, and hangs); empty for none.
    void misbehave(const QString& tool, const QString& how) const;
    qint64 childPid() const;
    // xrdb's resources, "name:\tvalue" lines; empty when there are none.
    QString xResources() const;
    void setXResources(const QString& text) const;
    // xfconf's /Gtk/CursorThemeName; empty when the property is not there.
    QString xfconf() const;
    void setXfconf(const QString& value) const;
    // Each tool's calls, one a line: "gsettings set org.gnome.desktop.interface cursor-theme x".
    QStringList calls() const;
    void clearCalls() const;
    // This session's environment, for a program run in it (tessary-cli); no XCURSOR_PATH.
    QProcessEnvironment environment() const;
};

} // namespace tessary::test
