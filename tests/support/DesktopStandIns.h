#pragma once
// A scratch user session for the pointer theme workflows: a home with its XDG folders, an
// empty system data folder, and on PATH stand-ins for the desktop tools (gsettings,
// plasma-apply-cursortheme, xfconf-query) that record how they were called and keep what
// they are given, so that reading back works as with the real ones.
#include "workflows/UserDesktop.h"

#include <QProcessEnvironment>
#include <QStringList>

namespace tessary::test {

struct StandInSession {
    QString root, bin, values, log;
    UserDesktop desktop;

    // tools: which stand-ins are on PATH; gsettings knows no schema until one is given.
    explicit StandInSession(const QString& currentDesktop = {},
                            const QStringList& tools = {"gsettings", "plasma-apply-cursortheme",
                                                        "xfconf-query"});

    // The value gsettings keeps for the schema's cursor-theme (the schema then exists).
    void setGsettings(const QString& schema, const QString& value) const;
    QString gsettings(const QString& schema) const;
    // A gsettings whose set answers success but changes nothing.
    void makeGsettingsIgnoreSet() const;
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
