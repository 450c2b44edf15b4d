#include "support/DesktopStandIns.h"

#include "platform/QtConversions.h"
#include "support/Fixtures.h"

#include <QDir>
#include <QFile>

namespace tessary::test {

namespace {

void writeText(const QString& path, const QString& text, bool executable = false) {
    QFile file(path);
    if (file.open(QIODevice::WriteOnly)) file.write(text.toUtf8());
    file.close();
    if (executable) file.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

QString readText(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

// PATH holds only the stand-ins, so they name every other program by its full path.
const char Gsettings[] = R"sh(#!/bin/sh
printf 'gsettings %s\n' "$*" >> '@LOG@'
f='@VALUES@'/"gsettings-$2"
case "$1" in
get) [ -f "$f" ] || { echo "No such schema \"$2\"" >&2; exit 1; }
     printf "'%s'\n" "$(/bin/cat "$f")" ;;
set) [ -f "$f" ] || { echo "No such schema \"$2\"" >&2; exit 1; }
     [ -f '@VALUES@/gsettings-ignores-set' ] || printf '%s' "$4" > "$f" ;;
reset) printf 'Adwaita' > "$f" ;;
*) exit 1 ;;
esac
)sh";

const char Plasma[] = R"sh(#!/bin/sh
printf 'plasma-apply-cursortheme %s\n' "$*" >> '@LOG@'
/bin/mkdir -p "$XDG_CONFIG_HOME"
printf '[Mouse]\ncursorTheme=%s\n' "$1" > "$XDG_CONFIG_HOME/kcminputrc"
)sh";

const char Xfconf[] = R"sh(#!/bin/sh
printf 'xfconf-query %s\n' "$*" >> '@LOG@'
f='@VALUES@/xfconf-cursor-theme'
new=; value=; reset=; set=
while [ $# -gt 0 ]; do
  case "$1" in
    -n) new=1 ;;
    -r) reset=1 ;;
    -s) shift; value=$1; set=1 ;;
  esac
  shift
done
if [ -n "$reset" ]; then /bin/rm -f "$f"; exit 0; fi
if [ -n "$set" ]; then
  if [ ! -f "$f" ] && [ -z "$new" ]; then
    echo 'Property "/Gtk/CursorThemeName" does not exist on channel "xsettings".' >&2; exit 1
  fi
  printf '%s' "$value" > "$f"; exit 0
fi
[ -f "$f" ] || { echo 'Property "/Gtk/CursorThemeName" does not exist on channel "xsettings".' >&2; exit 1; }
/bin/cat "$f"; echo
)sh";

} // namespace

StandInSession::StandInSession(const QString& currentDesktop, const QStringList& tools) {
    root = scratchFolder();
    bin = root + "/bin";
    values = root + "/values";
    log = root + "/calls";
    QDir().mkpath(bin);
    QDir().mkpath(values);
    QDir().mkpath(root + "/system");
    const QString home = root + "/home";
    QDir().mkpath(home);
    desktop.home = home.toStdString();
    desktop.dataHome = (home + "/.local/share").toStdString();
    desktop.configHome = (home + "/.config").toStdString();
    desktop.stateHome = (home + "/.local/state").toStdString();
    desktop.dataDirs = {(root + "/system").toStdString()};
    desktop.currentDesktop = currentDesktop.toStdString();
    desktop.path = {bin.toStdString()};
    const QList<std::pair<QString, const char*>> scripts{
        {"gsettings", Gsettings}, {"plasma-apply-cursortheme", Plasma}, {"xfconf-query", Xfconf}};
    for (const auto& [name, text] : scripts)
        if (tools.contains(name))
            writeText(bin + '/' + name,
                      QString::fromUtf8(text).replace("@LOG@", log).replace("@VALUES@", values),
                      true);
}

void StandInSession::setGsettings(const QString& schema, const QString& value) const {
    writeText(values + "/gsettings-" + schema, value);
}

QString StandInSession::gsettings(const QString& schema) const {
    return readText(values + "/gsettings-" + schema);
}

void StandInSession::makeGsettingsIgnoreSet() const {
    writeText(values + "/gsettings-ignores-set", {});
}

QString StandInSession::xfconf() const {
    return readText(values + "/xfconf-cursor-theme");
}

void StandInSession::setXfconf(const QString& value) const {
    writeText(values + "/xfconf-cursor-theme", value);
}

QStringList StandInSession::calls() const {
    return readText(log).split('\n', Qt::SkipEmptyParts);
}

void StandInSession::clearCalls() const {
    QFile::remove(log);
}

QProcessEnvironment StandInSession::environment() const {
    QProcessEnvironment e = QProcessEnvironment::systemEnvironment();
    e.remove("XCURSOR_PATH");
    e.remove("XCURSOR_THEME");
    e.insert("HOME", toQString(desktop.home));
    e.insert("XDG_DATA_HOME", toQString(desktop.dataHome));
    e.insert("XDG_CONFIG_HOME", toQString(desktop.configHome));
    e.insert("XDG_STATE_HOME", toQString(desktop.stateHome));
    e.insert("XDG_DATA_DIRS", toQString(join(desktop.dataDirs, ":")));
    e.insert("XDG_CURRENT_DESKTOP", toQString(desktop.currentDesktop));
    e.insert("PATH", toQString(join(desktop.path, ":")));
    return e;
}

} // namespace tessary::test
