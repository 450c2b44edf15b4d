/*
 * Builds a throwaway user session on disk and writes shell scripts that take the place of the
 * desktop tools. The test side and the scripts share no memory, only files: one file per setting
 * under values, and one log to which each script appends its command line. Setters write the files
 * that the scripts read, and getters read what the scripts wrote, so either side can prepare or
 * check the state of the other. A script logs its call before it can misbehave, so a refused or
 * hanging change is recorded too.
 */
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

// A missing file and an empty one both read as an empty string, so the getters below don't tell
// them apart.
QString readText(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

// PATH holds only the stand-ins, so they name every other program by its full path. Each
// calls misbehave before it changes anything: StandInSession::misbehave chooses how.
const char Misbehave[] = R"sh(#!/bin/sh
misbehave() {
  case "$(/bin/cat '@VALUES@/misbehave-@TOOL@' 2>/dev/null)" in
  hang) exec /bin/sleep 600 ;;
  fail) echo '@TOOL@: the change was refused' >&2; exit 1 ;;
  ignore) exit 0 ;;
  child) /bin/sleep 600 & echo $! > '@VALUES@/child-pid'; exec /bin/sleep 600 ;;
  esac
}
)sh";

// $2 is the schema and $4 the new value; the key in $3 is logged but not checked. A schema exists
// when its file does, so get and set fail until setGsettings has written it, whereas reset creates
// the file. get adds the single quotes that the real tool prints around a string, and does not go
// through misbehave.
const char Gsettings[] = R"sh(
printf 'gsettings %s\n' "$*" >> '@LOG@'
f='@VALUES@'/"gsettings-$2"
case "$1" in
get) [ -f "$f" ] || { echo "No such schema \"$2\"" >&2; exit 1; }
     printf "'%s'\n" "$(/bin/cat "$f")" ;;
set) [ -f "$f" ] || { echo "No such schema \"$2\"" >&2; exit 1; }
     misbehave; printf '%s' "$4" > "$f" ;;
reset) misbehave; printf 'Adwaita' > "$f" ;;
*) exit 1 ;;
esac
)sh";

// The theme goes to XDG_CONFIG_HOME as the caller's environment gives it, not to values, and the
// whole kcminputrc is replaced.
const char Plasma[] = R"sh(
printf 'plasma-apply-cursortheme %s\n' "$*" >> '@LOG@'
misbehave
/bin/mkdir -p "$XDG_CONFIG_HOME"
printf '[Mouse]\ncursorTheme=%s\n' "$1" > "$XDG_CONFIG_HOME/kcminputrc"
)sh";

// Channel and property arguments match no case and are passed over. set is kept apart from value
// so that setting an empty string still counts as a change. Without -n, setting a property that
// has no file fails; -r wins over -s.
const char Xfconf[] = R"sh(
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
if [ -n "$reset" ]; then misbehave; /bin/rm -f "$f"; exit 0; fi
if [ -n "$set" ]; then
  misbehave
  if [ ! -f "$f" ] && [ -z "$new" ]; then
    echo 'Property "/Gtk/CursorThemeName" does not exist on channel "xsettings".' >&2; exit 1
  fi
  printf '%s' "$value" > "$f"; exit 0
fi
[ -f "$f" ] || { echo 'Property "/Gtk/CursorThemeName" does not exist on channel "xsettings".' >&2; exit 1; }
/bin/cat "$f"; echo
)sh";

// The X resource database as xrdb shows it: -query prints it, -merge FILE adds the lines
// of the file (and replaces a resource of the same name); -nocpp is taken and ignored.
const char Xrdb[] = R"sh(
printf 'xrdb %s\n' "$*" >> '@LOG@'
db='@VALUES@/xrdb'
case "$1$2" in
-query) [ -f "$db" ] && /bin/cat "$db"; exit 0 ;;
-nocpp-merge) misbehave
  name=$(/usr/bin/cut -d: -f1 "$3")
  { [ -f "$db" ] && /bin/grep -v "^$name:" "$db"; /usr/bin/sed 's/: */:\t/' "$3"; } > "$db.new"
  /bin/mv "$db.new" "$db" ;;
*) exit 1 ;;
esac
)sh";

} // namespace

// Folders come first, as the scripts are written into bin and have the paths of log and values put
// into their text.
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
    desktop.toolTimeoutMs = 2000;
    const QList<std::pair<QString, const char*>> scripts{{"gsettings", Gsettings},
                                                         {"plasma-apply-cursortheme", Plasma},
                                                         {"xfconf-query", Xfconf},
                                                         {"xrdb", Xrdb}};
    // Misbehave goes in front because it holds the #! line, which must open the file, and defines
    // the function that the tool's own part calls. A tool left out of the list has no script in
    // bin, the only folder on PATH.
    for (const auto& [name, text] : scripts)
        if (tools.contains(name))
            writeText(bin + '/' + name,
                      QString(QString::fromUtf8(Misbehave) + QString::fromUtf8(text))
                          .replace("@LOG@", log)
                          .replace("@VALUES@", values)
                          .replace("@TOOL@", name),
                      true);
}

void StandInSession::setGsettings(const QString& schema, const QString& value) const {
    writeText(values + "/gsettings-" + schema, value);
}

QString StandInSession::gsettings(const QString& schema) const {
    return readText(values + "/gsettings-" + schema);
}

// The scripts read this file anew at each changing call, so the mode can be switched between
// calls. An empty text matches no case and the change goes ahead.
void StandInSession::misbehave(const QString& tool, const QString& how) const {
    writeText(values + "/misbehave-" + tool, how);
}

// Gives 0 when no child has been started, since an empty text does not convert to a number.
qint64 StandInSession::childPid() const {
    return readText(values + "/child-pid").trimmed().toLongLong();
}

QString StandInSession::xResources() const {
    return readText(values + "/xrdb");
}

// The text is stored as given and -query prints it unchanged, so it must already have the tab
// after the colon that -merge would write.
void StandInSession::setXResources(const QString& text) const {
    writeText(values + "/xrdb", text);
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

// Starts from the environment of the test program and overrides what would lead to the real user's
// files.
QProcessEnvironment StandInSession::environment() const {
    QProcessEnvironment e = QProcessEnvironment::systemEnvironment();
    // Both variables steer libXcursor's search, so values from the developer's own session would
    // change the results.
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
