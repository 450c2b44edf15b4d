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

enum class Remembered { Not, Now, Already };

// Remembers a setting's earlier value unless one is remembered already; Not when it
// cannot be written down (then nothing is changed, for it could not be undone), or when
// the file had lines that made no sense.
Remembered remember(const UserDesktop& desktop, const std::string& id,
                    const PointerSettingValue& before) {
    if (!makeFolders(desktop.tessaryStateFolder())) return Remembered::Not;
    const StateLock lock(desktop.tessaryStateFolder());
    IniFile state;
    if (!loadState(stateFile(desktop), state)) return Remembered::Not;
    if (state.hasGroup(id)) return Remembered::Already;
    setRecord(state, id, before);
    if (!writeStateFile(stateFile(desktop), state.text())) return Remembered::Not;
    return state.wellFormed() ? Remembered::Now : Remembered::Not;
}

void forget(const UserDesktop& desktop, const std::string& id) {
    const StateLock lock(desktop.tessaryStateFolder());
    IniFile state;
    if (loadState(stateFile(desktop), state) && state.removeGroup(id))
        writeStateFile(stateFile(desktop), state.text());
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

// The bare X way: ~/.icons/default/index.theme inherits DIR. A line for done or
// notDone.
bool applyDefaultFile(const UserDesktop& desktop, const std::string& dir, Strings& done,
                      Strings& notDone) {
    const std::string index = defaultPointerThemeFile(desktop);
    const std::string shown = home(desktop, index);
    if (const std::string refusal = defaultFileRefusal(desktop); !refusal.empty()) {
        notDone.push_back(shown + " was not changed: " + home(desktop, refusal) +
                          "; it is left as it is.");
        return false;
    }
    if (!readState(desktop).hasGroup(FileRecord)) {
        const bool present = entryExists(index);
        if (present) {
            const Result<Bytes> earlier = readWholeFile(index, MaxDefaultIndexBytes);
            if (!earlier || !makeFolders(desktop.tessaryStateFolder()) ||
                !writeStateFile(savedDefaultIndex(desktop), *earlier)) {
                notDone.push_back(shown + " was not changed: it could not be kept first.");
                return false;
            }
        }
        if (remember(desktop, FileRecord, {present, {}}) == Remembered::Not) {
            notDone.push_back(shown + " was not changed: " + stateFile(desktop) +
                              " could not be written.");
            return false;
        }
    }
    const std::string line =
        "[Icon Theme]\nName=Default\n" + WrittenByTessary + "\nInherits=" + dir + "\n";
    const Bytes text(line.begin(), line.end());
    const Status written = makeFolders(folderOf(index))
                               ? writeWholeFile(index, text)
                               : Status(AppError{ErrorNumber::PathNotFound, "Path not found"});
    if (!written || contentsOf(index) != text) {
        notDone.push_back(shown + " could not be written" +
                          (written ? std::string() : ": " + written.error().message()) + ".");
        return false;
    }
    done.push_back(shown + " now names " + dir + " (Inherits=" + dir +
                   "), the default theme X programs fall back to when the desktop names none.");
    return true;
}

// Puts the default theme's file back as it was. A line for done or notDone.
bool restoreDefaultFile(const UserDesktop& desktop, bool present, Strings& done, Strings& notDone) {
    const std::string index = defaultPointerThemeFile(desktop);
    const std::string shown = home(desktop, index);
    if (const std::string refusal = defaultFileRefusal(desktop); !refusal.empty()) {
        notDone.push_back(shown + " was not put back: " + home(desktop, refusal) + ".");
        return false;
    }
    if (!present) {
        const Result<Bytes> now = readWholeFile(index, MaxDefaultIndexBytes);
        if (now && !contains(ByteView(*now).text(), WrittenByTessary)) {
            notDone.push_back(shown + " was changed since Tessary wrote it; it is left as it is.");
            return false;
        }
        if (now && ::unlink(index.c_str()) != 0) {
            notDone.push_back(shown + " could not be removed.");
            return false;
        }
        // The folder too, when it held nothing else (rmdir leaves a folder that is not empty).
        ::rmdir(folderOf(index).c_str());
        done.push_back(shown + ", which Tessary wrote, is removed again.");
        return true;
    }
    const Result<Bytes> earlier = readWholeFile(savedDefaultIndex(desktop), MaxDefaultIndexBytes);
    if (!earlier) {
        notDone.push_back(shown + " could not be put back: its copy " +
                          home(desktop, savedDefaultIndex(desktop)) + " is gone.");
        return false;
    }
    if (!writeWholeFile(index, *earlier) || contentsOf(index) != *earlier) {
        notDone.push_back(shown + " could not be written.");
        return false;
    }
    ::unlink(savedDefaultIndex(desktop).c_str());
    done.push_back(shown + " is as it was before.");
    return true;
}

std::string shownValue(const PointerSettingValue& value) {
    return value.present ? value.value : std::string("the desktop's default");
}

std::string report(const Strings& done, const Strings& notDone) {
    Strings lines = done;
    lines.insert(lines.end(), notDone.begin(), notDone.end());
    return join(lines, "\n");
}

} // namespace

std::string defaultPointerThemeFile(const UserDesktop& desktop) {
    return desktop.legacyIconsFolder() + "/default/index.theme";
}

Result<std::string> applyPointerTheme(const UserDesktop& desktop, const std::string& dir) {
    if (const Result<std::string> theme = installedPointerTheme(desktop, dir); !theme)
        return theme.error();
    Strings done, notDone;
    const std::unique_ptr<PointerSetting> setting =
        pointerSettingOf(desktop, pointerDesktopOf(desktop.currentDesktop));
    if (setting) {
        std::string why;
        const std::optional<PointerSettingValue> before = setting->read(&why);
        const Remembered remembered =
            before ? remember(desktop, setting->id(), *before) : Remembered::Not;
        std::optional<PointerSettingValue> after;
        if (!before) {
            notDone.push_back(setting->title() + " could not be read (" + why +
                              "), so it was not changed.");
        } else if (remembered == Remembered::Not) {
            notDone.push_back(setting->title() + " was not changed: " + stateFile(desktop) +
                              " could not be written to remember it.");
        } else {
            // Read back whatever the tool answered: one that fails on a theme that is set
            // already has still set it, and one that says yes may not have.
            const std::string failed = setting->write({true, dir});
            after = setting->read(&why);
            if (after && after->present && after->value == dir)
                done.push_back(setting->title() + " is now " + dir + " (it was " +
                               shownValue(*before) + ").");
            else if (!failed.empty())
                notDone.push_back(setting->title() + " could not be set (" + failed + ").");
            else
                notDone.push_back(setting->title() + " was set, but reads back as " +
                                  (after ? shownValue(*after) : "nothing (" + why + ")") +
                                  ", not " + dir + ".");
        }
        // A setting that failed and is as it was leaves nothing to restore.
        if (done.empty() && remembered == Remembered::Now) {
            if (!after) after = setting->read(&why);
            if (after && after->present == before->present && after->value == before->value)
                forget(desktop, setting->id());
        }
    }
    // A desktop whose own setting took the theme needs nothing more; X programs follow it.
    if (done.empty()) {
        if (setting) notDone.back() += " The default theme is used instead.";
        applyDefaultFile(desktop, dir, done, notDone);
    }
    if (done.empty())
        return AppError{ErrorNumber::PathFileAccess,
                        dir + " could not be made your pointer.\n" + report(done, notDone)};
    return "Your pointer theme is now " + dir + ".\n" + report(done, notDone) + '\n' + RestartNote;
}

Result<std::string> restorePreviousPointer(const UserDesktop& desktop) {
    const IniFile state = readState(desktop);
    const Strings records = state.groups();
    if (records.empty())
        return AppError{ErrorNumber::FileNotFound,
                        "There is no earlier pointer to go back to: Tessary has not changed it, "
                        "or it was restored already."};
    Strings done, notDone;
    for (const std::string& id : records) {
        const PointerSettingValue before{state.value(id + "/present").flag,
                                         state.value(id + "/value").text};
        if (id == FileRecord) {
            if (restoreDefaultFile(desktop, before.present, done, notDone)) forget(desktop, id);
            continue;
        }
        const std::unique_ptr<PointerSetting> setting = pointerSettingWithId(desktop, id);
        if (!setting) {
            forget(desktop, id);
            continue;
        }
        std::string why = setting->write(before);
        std::optional<PointerSettingValue> after;
        if (why.empty()) after = setting->read(&why);
        // Plasma's default is written back by name, so it reads back as that name.
        const bool back = after && (after->present == before.present || id == "kde") &&
                          (!before.present || after->value == before.value);
        if (back) {
            done.push_back(setting->title() + " is " + shownValue(before) + " again.");
            forget(desktop, id);
        } else {
            notDone.push_back(
                setting->title() + " could not be put back to " + shownValue(before) + " (" +
                (why.empty() ? "it reads back as " + (after ? shownValue(*after) : std::string())
                             : why) +
                ").");
        }
    }
    if (done.empty())
        return AppError{ErrorNumber::PathFileAccess,
                        "The earlier pointer could not be put back.\n" + report(done, notDone)};
    return "Your earlier pointer is back.\n" + report(done, notDone) + '\n' + RestartNote;
}

bool hasPreviousPointer(const UserDesktop& desktop) {
    // Through a link, as the file is read.
    struct stat st {};
    if (::stat(stateFile(desktop).c_str(), &st) != 0) return false;
    return !readState(desktop).groups().empty();
}

} // namespace tessary
