#include "workflows/PointerThemeApply.h"

#include "formats/FileIO.h"
#include "platform/FileAccess.h"
#include "platform/IniFile.h"
#include "platform/Paths.h"
#include "workflows/PointerSettings.h"
#include "workflows/PointerThemeInstall.h"

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <map>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tessary {

namespace {

// The default theme's index.theme is a few lines; a larger one is not a file we change.
constexpr std::int64_t MaxDefaultIndexBytes = 64 * 1024;
// pointer-before.ini holds a few lines for each desktop; a larger one is not ours.
constexpr std::int64_t MaxStateBytes = 1024 * 1024;
// The line that tells the default index.theme Tessary wrote: Restore removes only that one.
const std::string WrittenByTessary = "Comment=The pointer theme chosen with Tessary";
// The record of the default theme file in pointer-before.ini.
const std::string FileRecord = "default-index-theme";
const std::string RestartNote = "Programs that are already running may keep the old pointer "
                                "until they are started again.";

// pointer-before.ini: a [section] for each record with present=true|false and
// value=<the theme name>, in the ini format QSettings wrote it in before (IniFile.h).

// Reads the file into state; false when it is there but cannot be read. A file that is not
// there holds nothing.
bool loadState(const std::string& path, IniFile& state) {
    state = IniFile();
    if (!entryExists(path)) return true;
    const Result<Bytes> bytes = readWholeFile(path, MaxStateBytes);
    if (!bytes) return false;
    state = IniFile(ByteView(*bytes).text());
    return true;
}

void setRecord(IniFile& state, const std::string& id, const PointerSettingValue& value) {
    state.setValue(id + "/present", value.present ? "true" : "false");
    state.setValue(id + "/value", value.value);
}

// Holds the state folder for one change to pointer-before.ini, so that two Tessaries
// never read and write it at once; released when it goes.
class StateLock {
  public:
    explicit StateLock(const std::string& folder)
        : fd_(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)) {
        if (fd_ >= 0)
            while (::flock(fd_, LOCK_EX) != 0 && errno == EINTR) {
            }
    }
    ~StateLock() {
        if (fd_ >= 0) ::close(fd_);
    }
    StateLock(const StateLock&) = delete;
    StateLock& operator=(const StateLock&) = delete;

  private:
    int fd_;
};

std::string stateFile(const UserDesktop& desktop) {
    return desktop.tessaryStateFolder() + "/pointer-before.ini";
}

std::string savedDefaultIndex(const UserDesktop& desktop) {
    return desktop.tessaryStateFolder() + "/default-index.theme";
}

// Writes a file of the state folder, never through a link put in its place.
bool writeStateFile(const std::string& path, const Bytes& bytes) {
    return !isLink(path) && writeWholeFile(path, bytes).ok();
}

IniFile readState(const UserDesktop& desktop) {
    IniFile state;
    loadState(stateFile(desktop), state);
    return state;
}

// What is remembered of one place (a desktop's setting, the X resource, the default theme's
// file): its earlier value, and what Tessary left there (empty when that is not known, as
// in what an earlier version remembered).
struct Record {
    PointerSettingValue before;
    std::string wrote;
};

std::optional<Record> recordOf(const IniFile& state, const std::string& id) {
    if (!state.hasGroup(id)) return std::nullopt;
    return Record{{state.value(id + "/present").flag, state.value(id + "/value").text},
                  state.value(id + "/wrote").text};
}

// Changes pointer-before.ini under its lock; false when it cannot be read or written, or
// held lines that made no sense.
template <class Change> bool changeState(const UserDesktop& desktop, Change change) {
    if (!makeFolders(desktop.tessaryStateFolder())) return false;
    const StateLock lock(desktop.tessaryStateFolder());
    IniFile state;
    if (!loadState(stateFile(desktop), state)) return false;
    change(state);
    return writeStateFile(stateFile(desktop), state.text()) && state.wellFormed();
}

enum class Remembered { Not, Now, Already };

// Remembers a place's earlier value before Tessary changes it. A record kept from an
// earlier apply stays (Already) only while the place still holds what that apply left
// there; otherwise what is there now is the user's own and is remembered in its place
// (Now). Not when it cannot be written down: then nothing is changed, for it could not be
// undone.
Remembered remember(const UserDesktop& desktop, const std::string& id,
                    const PointerSettingValue& now) {
    const std::optional<Record> kept = recordOf(readState(desktop), id);
    if (kept && (kept->wrote.empty() || (now.present && now.value == kept->wrote)))
        return Remembered::Already;
    const bool written = changeState(desktop, [&](IniFile& state) {
        state.removeGroup(id);
        setRecord(state, id, now);
    });
    return written ? Remembered::Now : Remembered::Not;
}

void forget(const UserDesktop& desktop, const std::string& id) {
    changeState(desktop, [&](IniFile& state) { state.removeGroup(id); });
}

// Notes what Tessary left in the place, for Restore to know whether it is still there.
void rememberWritten(const UserDesktop& desktop, const std::string& id, const std::string& wrote) {
    changeState(desktop, [&](IniFile& state) {
        if (state.hasGroup(id)) state.setValue(id + "/wrote", wrote);
    });
}

// Why the default theme's file may not be touched; empty when it may. It is only ever
// written as a regular file of its own in a folder of its own: never through a link, but
// for ~/.icons itself being a link to the icons folder we install into.
std::string defaultFileRefusal(const UserDesktop& desktop) {
    const std::string legacy = desktop.legacyIconsFolder();
    const std::string folder = legacy + "/default";
    const std::string index = defaultPointerThemeFile(desktop);
    if (isLink(legacy) && canonicalPath(legacy) != canonicalPath(desktop.iconsFolder()))
        return legacy + " is a symbolic link to another folder";
    struct stat st {};
    if (isLink(folder) ||
        (entryExists(folder) && !(::stat(folder.c_str(), &st) == 0 && S_ISDIR(st.st_mode))))
        return folder + " is no folder of its own (a link or a file)";
    if (isLink(index)) return index + " is a symbolic link";
    if (entryExists(index) && !(::stat(index.c_str(), &st) == 0 && S_ISREG(st.st_mode) &&
                                st.st_size <= MaxDefaultIndexBytes))
        return index + " is no small file";
    return {};
}

// The file as it is now; empty when it cannot be read.
Bytes contentsOf(const std::string& path) {
    const Result<Bytes> bytes = readWholeFile(path, MaxDefaultIndexBytes);
    return bytes ? *bytes : Bytes();
}

std::string home(const UserDesktop& desktop, const std::string& path) {
    return startsWith(path, desktop.home + '/') ? '~' + path.substr(desktop.home.size()) : path;
}

// The default theme's index.theme as Tessary writes it for DIR.
Bytes defaultIndexText(const std::string& dir) {
    const std::string text =
        "[Icon Theme]\nName=Default\n" + WrittenByTessary + "\nInherits=" + dir + "\n";
    return Bytes(text.begin(), text.end());
}

// Whether the file holds what Tessary wrote there: the text for the theme it named, or,
// when that is not known, a file with Tessary's line.
bool holdsWhatTessaryWrote(const Bytes& now, const std::string& wrote) {
    return wrote.empty() ? contains(ByteView(now).text(), WrittenByTessary)
                         : now == defaultIndexText(wrote);
}

// What Restore did with one place.
enum class Outcome { PutBack, Left, Failed };

// What is reported back: each place's line, by what became of it.
struct Lines {
    Strings done, left, notDone;
};

// The bare X way: ~/.icons/default/index.theme inherits DIR. Its earlier text is kept
// unless the file still holds what an earlier apply wrote.
bool applyDefaultFile(const UserDesktop& desktop, const std::string& dir, Lines& lines) {
    const std::string index = defaultPointerThemeFile(desktop);
    const std::string shown = home(desktop, index);
    if (const std::string refusal = defaultFileRefusal(desktop); !refusal.empty()) {
        lines.notDone.push_back(shown + " was not changed: " + home(desktop, refusal) +
                                "; it is left as it is.");
        return false;
    }
    const bool present = entryExists(index);
    const Result<Bytes> now =
        present ? readWholeFile(index, MaxDefaultIndexBytes) : Result<Bytes>(Bytes());
    if (!now) {
        lines.notDone.push_back(shown + " was not changed: it could not be read.");
        return false;
    }
    const std::optional<Record> kept = recordOf(readState(desktop), FileRecord);
    const bool ours = kept && present && holdsWhatTessaryWrote(*now, kept->wrote);
    if (!ours) {
        // What is there now is the user's: kept, whatever an earlier apply remembered.
        if (present && (!makeFolders(desktop.tessaryStateFolder()) ||
                        !writeStateFile(savedDefaultIndex(desktop), *now))) {
            lines.notDone.push_back(shown + " was not changed: it could not be kept first.");
            return false;
        }
        if (!changeState(desktop, [&](IniFile& state) {
                state.removeGroup(FileRecord);
                setRecord(state, FileRecord, {present, {}});
            })) {
            lines.notDone.push_back(shown + " was not changed: " + stateFile(desktop) +
                                    " could not be written.");
            return false;
        }
    }
    const Bytes text = defaultIndexText(dir);
    const Status written = makeFolders(folderOf(index))
                               ? writeWholeFile(index, text)
                               : Status(AppError{ErrorNumber::PathNotFound, "Path not found"});
    if (!written || contentsOf(index) != text) {
        lines.notDone.push_back(shown + " could not be written" +
                                (written ? std::string() : ": " + written.error().message()) + ".");
        return false;
    }
    rememberWritten(desktop, FileRecord, dir);
    lines.done.push_back(shown + " now names " + dir + " (Inherits=" + dir +
                         "), the default theme X programs fall back to when the desktop names "
                         "none.");
    return true;
}

// Puts the default theme's file back as it was, when it still holds what Tessary wrote.
Outcome restoreDefaultFile(const UserDesktop& desktop, const Record& record, Lines& lines) {
    const std::string index = defaultPointerThemeFile(desktop);
    const std::string shown = home(desktop, index);
    if (const std::string refusal = defaultFileRefusal(desktop); !refusal.empty()) {
        lines.notDone.push_back(shown + " was not put back: " + home(desktop, refusal) + ".");
        return Outcome::Failed;
    }
    if (!entryExists(index)) {
        if (!record.before.present) {
            lines.done.push_back(shown + " is gone, as it was before.");
            return Outcome::PutBack;
        }
        lines.left.push_back(shown + " was removed after Tessary wrote it; it is left so.");
        return Outcome::Left;
    }
    const Result<Bytes> now = readWholeFile(index, MaxDefaultIndexBytes);
    if (!now) {
        lines.notDone.push_back(shown + " could not be read.");
        return Outcome::Failed;
    }
    if (!holdsWhatTessaryWrote(*now, record.wrote)) {
        lines.left.push_back(shown + " was changed after Tessary wrote it; it is left as it is.");
        return Outcome::Left;
    }
    if (!record.before.present) {
        if (::unlink(index.c_str()) != 0) {
            lines.notDone.push_back(shown + " could not be removed.");
            return Outcome::Failed;
        }
        // The folder too, when it held nothing else (rmdir leaves a folder that is not empty).
        ::rmdir(folderOf(index).c_str());
        lines.done.push_back(shown + ", which Tessary wrote, is removed again.");
        return Outcome::PutBack;
    }
    const Result<Bytes> earlier = readWholeFile(savedDefaultIndex(desktop), MaxDefaultIndexBytes);
    if (!earlier) {
        lines.notDone.push_back(shown + " could not be put back: its copy " +
                                home(desktop, savedDefaultIndex(desktop)) + " is gone.");
        return Outcome::Failed;
    }
    if (!writeWholeFile(index, *earlier) || contentsOf(index) != *earlier) {
        lines.notDone.push_back(shown + " could not be written.");
        return Outcome::Failed;
    }
    ::unlink(savedDefaultIndex(desktop).c_str());
    lines.done.push_back(shown + " is as it was before.");
    return Outcome::PutBack;
}

// A value as the user is told it; one that is no theme name is never printed.
std::string shownValue(const PointerSettingValue& value) {
    if (!value.present) return "the desktop's default";
    return isPlausibleThemeName(value.value) ? value.value : "something that is no theme name";
}

bool sameValue(const PointerSettingValue& a, const PointerSettingValue& b) {
    return a.present == b.present && (!a.present || a.value == b.value);
}

// Sets a desktop's setting (or the X resource) to DIR, remembering its earlier value
// first and reading it back after. A value that is no theme name is not remembered: the
// desktop's default stands for it when the place has one (defaultToGoBackTo), else the
// place is left as it is. Whether the setting now names DIR.
bool applySetting(const UserDesktop& desktop, const PointerSetting& setting, const std::string& dir,
                  bool defaultToGoBackTo, Lines& lines) {
    std::string why;
    const std::optional<PointerSettingValue> before = setting.read(&why);
    if (!before) {
        lines.notDone.push_back(setting.title() + " could not be read (" + why +
                                "), so it was not changed.");
        return false;
    }
    PointerSettingValue earlier = *before;
    if (earlier.present && !isPlausibleThemeName(earlier.value)) {
        if (!defaultToGoBackTo) {
            lines.notDone.push_back(setting.title() +
                                    " holds something that is no theme name; it was not "
                                    "changed, as it could not be put back.");
            return false;
        }
        lines.left.push_back(setting.title() +
                             " held something that is no theme name; it is not kept, and "
                             "Restore goes back to the desktop's default.");
        earlier = {};
    }
    const Remembered remembered = remember(desktop, setting.id(), earlier);
    if (remembered == Remembered::Not) {
        lines.notDone.push_back(setting.title() + " was not changed: " + stateFile(desktop) +
                                " could not be written to remember it.");
        return false;
    }
    // Read back whatever the tool answered: one that fails on a theme that is set already
    // has still set it, and one that says yes may not have.
    const std::string failed = setting.write({true, dir});
    const std::optional<PointerSettingValue> after = setting.read(&why);
    if (after && sameValue(*after, {true, dir})) {
        rememberWritten(desktop, setting.id(), dir);
        lines.done.push_back(setting.title() + " is now " + dir + " (it was " +
                             shownValue(*before) + ").");
        return true;
    }
    if (!failed.empty())
        lines.notDone.push_back(setting.title() + " could not be set (" + failed + ").");
    else
        lines.notDone.push_back(setting.title() + " was set, but reads back as " +
                                (after ? shownValue(*after) : "nothing (" + why + ")") + ", not " +
                                dir + ".");
    // A setting that failed and is as it was leaves nothing to restore.
    if (remembered == Remembered::Now && after && sameValue(*after, *before))
        forget(desktop, setting.id());
    return false;
}

// Puts a setting back to its earlier value, when it still holds what Tessary set.
Outcome restoreSetting(const PointerSetting& setting, const Record& record, Lines& lines) {
    std::string why;
    const std::optional<PointerSettingValue> now = setting.read(&why);
    if (!now) {
        lines.notDone.push_back(setting.title() + " could not be read (" + why +
                                "), so it was not put back.");
        return Outcome::Failed;
    }
    if (!record.wrote.empty() && !sameValue(*now, {true, record.wrote})) {
        lines.left.push_back(setting.title() + " is " + shownValue(*now) + ", not the " +
                             record.wrote + " Tessary set; it is left as it is.");
        return Outcome::Left;
    }
    // A remembered value that is no theme name (a file edited by hand) is never written.
    PointerSettingValue before = record.before;
    if (before.present && !isPlausibleThemeName(before.value)) before = {};
    why = setting.write(before);
    std::optional<PointerSettingValue> after;
    if (why.empty()) after = setting.read(&why);
    // The desktop's default reads back as whatever its tool makes of it (gsettings reset
    // gives the schema's default, Plasma's is written back by name).
    const bool back = after && (!before.present || sameValue(*after, before));
    if (back) {
        lines.done.push_back(setting.title() + " is " + shownValue(before) + " again.");
        return Outcome::PutBack;
    }
    lines.notDone.push_back(
        setting.title() + " could not be put back to " + shownValue(before) + " (" +
        (why.empty() ? "it reads back as " + (after ? shownValue(*after) : std::string()) : why) +
        ").");
    return Outcome::Failed;
}

std::string report(const Lines& lines) {
    Strings all = lines.done;
    all.insert(all.end(), lines.left.begin(), lines.left.end());
    all.insert(all.end(), lines.notDone.begin(), lines.notDone.end());
    return join(all, "\n");
}

// Why DIR may not be named by the default theme's file: it would name that theme itself
// (Inherits= is a list, split at commas, semicolons and blanks); empty when it may.
std::string selfInheritance(const UserDesktop& desktop, const std::string& dir) {
    std::string token;
    for (const char c : dir + ',') {
        if (c == ',' || c == ';' || c == ' ' || c == '\t') {
            if (token == "default")
                return dir + " would make " + home(desktop, defaultPointerThemeFile(desktop)) +
                       " inherit itself: the theme named default is that file's own.";
            token.clear();
        } else {
            token += c;
        }
    }
    return {};
}

} // namespace

std::string defaultPointerThemeFile(const UserDesktop& desktop) {
    return desktop.legacyIconsFolder() + "/default/index.theme";
}

Result<std::string> applyPointerTheme(const UserDesktop& desktop, const std::string& dir) {
    if (const std::string why = selfInheritance(desktop, dir); !why.empty())
        return AppError{ErrorNumber::InvalidArgument, why};
    const Result<std::string> theme = installedPointerTheme(desktop, dir);
    if (!theme) return theme.error();
    const std::string defaultFolder = desktop.legacyIconsFolder() + "/default";
    if (canonicalPath(*theme) == canonicalPath(defaultFolder))
        return AppError{ErrorNumber::InvalidArgument, dir + " is " + home(desktop, defaultFolder) +
                                                          " itself, which cannot inherit itself."};
    if (!isPlausibleThemeName(dir))
        return AppError{ErrorNumber::InvalidArgument, "a pointer theme's folder name may hold "
                                                      "no '\\' and is at most 128 bytes long"};
    Lines lines;
    const std::unique_ptr<PointerSetting> setting =
        pointerSettingOf(desktop, pointerDesktopOf(desktop.currentDesktop));
    if (setting && applySetting(desktop, *setting, dir, true, lines))
        // The desktop's own setting took the theme; X programs follow it.
        return "Your pointer theme is now " + dir + ".\n" + report(lines) + '\n' + RestartNote;

    // The bare X way, also where the desktop did not take it: the default theme, and the X
    // resource that comes before it when that names another theme.
    const bool fileWritten = applyDefaultFile(desktop, dir, lines);
    bool resourceSet = true;
    if (fileWritten && !desktop.findTool("xrdb").empty()) {
        const std::unique_ptr<PointerSetting> resource = xResourceSetting(desktop);
        std::string why;
        // No X server to ask, or no resource, or one naming this theme: nothing comes first.
        const std::optional<PointerSettingValue> now = resource->read(&why);
        if (now && now->present && now->value != dir)
            resourceSet = applySetting(desktop, *resource, dir, false, lines);
    }
    if (!fileWritten)
        return AppError{ErrorNumber::PathFileAccess,
                        dir + " could not be made your pointer.\n" + report(lines)};
    if (setting)
        return AppError{ErrorNumber::PathFileAccess,
                        dir +
                            " did not become your pointer: the desktop's own setting did not "
                            "take it; only the default theme names it, which programs follow "
                            "where the desktop names no theme.\n" +
                            report(lines)};
    if (!resourceSet)
        return AppError{ErrorNumber::PathFileAccess,
                        dir +
                            " did not become your pointer: the X resource Xcursor.theme, "
                            "which comes before the default theme, still names another.\n" +
                            report(lines)};
    return "Your pointer theme is now " + dir + ".\n" + report(lines) + '\n' + RestartNote;
}

Result<std::string> restorePreviousPointer(const UserDesktop& desktop) {
    const IniFile state = readState(desktop);
    const Strings records = state.groups();
    if (records.empty())
        return AppError{ErrorNumber::FileNotFound,
                        "There is no earlier pointer to go back to: Tessary has not changed it, "
                        "or it was restored already."};
    Lines lines;
    for (const std::string& id : records) {
        const Record record = *recordOf(state, id);
        Outcome outcome = Outcome::PutBack;
        if (id == FileRecord) {
            outcome = restoreDefaultFile(desktop, record, lines);
        } else if (const std::unique_ptr<PointerSetting> setting =
                       pointerSettingWithId(desktop, id)) {
            outcome = restoreSetting(*setting, record, lines);
        }
        // What was put back, or changed by the user since, is forgotten; a failure is
        // kept for another try.
        if (outcome != Outcome::Failed) forget(desktop, id);
    }
    if (lines.done.empty())
        return AppError{ErrorNumber::PathFileAccess,
                        "The earlier pointer was not put back.\n" + report(lines)};
    if (!lines.notDone.empty())
        return AppError{ErrorNumber::PathFileAccess,
                        "The earlier pointer was put back only in part.\n" + report(lines)};
    const std::string first = lines.left.empty()
                                  ? "Your earlier pointer is back."
                                  : "Your earlier pointer is back where Tessary's was still set.";
    return first + '\n' + report(lines) + '\n' + RestartNote;
}

bool hasPreviousPointer(const UserDesktop& desktop) {
    // Through a link, as the file is read.
    struct stat st {};
    if (::stat(stateFile(desktop).c_str(), &st) != 0) return false;
    return !readState(desktop).groups().empty();
}

} // namespace tessary
