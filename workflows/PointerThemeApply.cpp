#include "workflows/PointerThemeApply.h"

#include "formats/FileIO.h"
#include "platform/FileAccess.h"
#include "workflows/PointerSettings.h"
#include "workflows/PointerThemeInstall.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>

namespace tessary {

namespace {

// The default theme's index.theme is a few lines; a larger one is not a file we change.
constexpr qint64 MaxDefaultIndexBytes = 64 * 1024;
// The line that tells the default index.theme Tessary wrote: Restore removes only that one.
const QString WrittenByTessary = QStringLiteral("Comment=The pointer theme chosen with Tessary");
// The record of the default theme file in pointer-before.ini.
const QString FileRecord = QStringLiteral("default-index-theme");
const QString RestartNote =
    QStringLiteral("Programs that are already running may keep the old pointer until they are "
                   "started again.");

QString stateFile(const UserDesktop& desktop) {
    return desktop.tessaryStateFolder() + QStringLiteral("/pointer-before.ini");
}

QString savedDefaultIndex(const UserDesktop& desktop) {
    return desktop.tessaryStateFolder() + QStringLiteral("/default-index.theme");
}

enum class Remembered { Not, Now, Already };

// Remembers a setting's earlier value unless one is remembered already; Not when it
// cannot be written down (then nothing is changed, for it could not be undone).
Remembered remember(const UserDesktop& desktop, const QString& id,
                    const PointerSettingValue& before) {
    if (!QDir().mkpath(desktop.tessaryStateFolder())) return Remembered::Not;
    QSettings state(stateFile(desktop), QSettings::IniFormat);
    if (state.childGroups().contains(id)) return Remembered::Already;
    state.beginGroup(id);
    state.setValue("present", before.present);
    state.setValue("value", before.value);
    state.endGroup();
    state.sync();
    return state.status() == QSettings::NoError ? Remembered::Now : Remembered::Not;
}

void forget(const UserDesktop& desktop, const QString& id) {
    QSettings state(stateFile(desktop), QSettings::IniFormat);
    state.remove(id);
    state.sync();
}

// Why the default theme's file may not be touched; empty when it may. It is only ever
// written as a regular file of its own in a folder of its own: never through a link, but
// for ~/.icons itself being a link to the icons folder we install into.
QString defaultFileRefusal(const UserDesktop& desktop) {
    const QString legacy = desktop.legacyIconsFolder();
    const QString folder = legacy + QStringLiteral("/default");
    const QString index = defaultPointerThemeFile(desktop);
    const QFileInfo legacyInfo(legacy);
    if (legacyInfo.isSymLink() &&
        legacyInfo.canonicalFilePath() != QFileInfo(desktop.iconsFolder()).canonicalFilePath())
        return QStringLiteral("%1 is a symbolic link to another folder").arg(legacy);
    if (QFileInfo(folder).isSymLink() || (entryExists(folder) && !QFileInfo(folder).isDir()))
        return QStringLiteral("%1 is no folder of its own (a link or a file)").arg(folder);
    const QFileInfo file(index);
    if (file.isSymLink()) return QStringLiteral("%1 is a symbolic link").arg(index);
    if (entryExists(index) && (!file.isFile() || file.size() > MaxDefaultIndexBytes))
        return QStringLiteral("%1 is no small file").arg(index);
    return {};
}

// The file as it is now; empty when it cannot be read.
QByteArray contentsOf(const QString& path) {
    const Result<QByteArray> bytes = readWholeFile(path, MaxDefaultIndexBytes);
    return bytes ? *bytes : QByteArray();
}

QString home(const UserDesktop& desktop, const QString& path) {
    return path.startsWith(desktop.home + '/') ? '~' + path.mid(desktop.home.size()) : path;
}

// The bare X way: ~/.icons/default/index.theme inherits DIR. A line for done or
// notDone.
bool applyDefaultFile(const UserDesktop& desktop, const QString& dir, QStringList& done,
                      QStringList& notDone) {
    const QString index = defaultPointerThemeFile(desktop);
    const QString shown = home(desktop, index);
    if (const QString refusal = defaultFileRefusal(desktop); !refusal.isEmpty()) {
        notDone << QStringLiteral("%1 was not changed: %2; it is left as it is.")
                       .arg(shown, home(desktop, refusal));
        return false;
    }
    QSettings state(stateFile(desktop), QSettings::IniFormat);
    if (!state.childGroups().contains(FileRecord)) {
        const bool present = entryExists(index);
        if (present) {
            const Result<QByteArray> earlier = readWholeFile(index, MaxDefaultIndexBytes);
            if (!earlier || !QDir().mkpath(desktop.tessaryStateFolder()) ||
                !writeWholeFile(savedDefaultIndex(desktop), *earlier)) {
                notDone
                    << QStringLiteral("%1 was not changed: it could not be kept first.").arg(shown);
                return false;
            }
        }
        if (remember(desktop, FileRecord, {present, {}}) == Remembered::Not) {
            notDone << QStringLiteral("%1 was not changed: %2 could not be written.")
                           .arg(shown, stateFile(desktop));
            return false;
        }
    }
    const QByteArray text = (QStringLiteral("[Icon Theme]\nName=Default\n") + WrittenByTessary +
                             QStringLiteral("\nInherits=%1\n").arg(dir))
                                .toUtf8();
    const Status written = QDir().mkpath(QFileInfo(index).absolutePath())
                               ? writeWholeFile(index, text)
                               : Status(AppError{ErrorNumber::PathNotFound, "Path not found"});
    if (!written || contentsOf(index) != text) {
        notDone << QStringLiteral("%1 could not be written%2.")
                       .arg(shown, written ? QString() : ": " + written.error().message());
        return false;
    }
    done << QStringLiteral("%1 now names %2 (Inherits=%2), the default theme X programs fall "
                           "back to when the desktop names none.")
                .arg(shown, dir);
    return true;
}

// Puts the default theme's file back as it was. A line for done or notDone.
bool restoreDefaultFile(const UserDesktop& desktop, bool present, QStringList& done,
                        QStringList& notDone) {
    const QString index = defaultPointerThemeFile(desktop);
    const QString shown = home(desktop, index);
    if (const QString refusal = defaultFileRefusal(desktop); !refusal.isEmpty()) {
        notDone << QStringLiteral("%1 was not put back: %2.").arg(shown, home(desktop, refusal));
        return false;
    }
    if (!present) {
        const Result<QByteArray> now = readWholeFile(index, MaxDefaultIndexBytes);
        if (now && !now->contains(WrittenByTessary.toUtf8())) {
            notDone << QStringLiteral("%1 was changed since Tessary wrote it; it is left as it "
                                      "is.")
                           .arg(shown);
            return false;
        }
        if (now && !QFile::remove(index)) {
            notDone << QStringLiteral("%1 could not be removed.").arg(shown);
            return false;
        }
        // The folder too, when it held nothing else (rmdir leaves a folder that is not empty).
        QDir().rmdir(QFileInfo(index).absolutePath());
        done << QStringLiteral("%1, which Tessary wrote, is removed again.").arg(shown);
        return true;
    }
    const Result<QByteArray> earlier =
        readWholeFile(savedDefaultIndex(desktop), MaxDefaultIndexBytes);
    if (!earlier) {
        notDone << QStringLiteral("%1 could not be put back: its copy %2 is gone.")
                       .arg(shown, home(desktop, savedDefaultIndex(desktop)));
        return false;
    }
    if (!writeWholeFile(index, *earlier) || contentsOf(index) != *earlier) {
        notDone << QStringLiteral("%1 could not be written.").arg(shown);
        return false;
    }
    QFile::remove(savedDefaultIndex(desktop));
    done << QStringLiteral("%1 is as it was before.").arg(shown);
    return true;
}

QString shownValue(const PointerSettingValue& value) {
    return value.present ? value.value : QStringLiteral("the desktop's default");
}

QString report(const QStringList& done, const QStringList& notDone) {
    QStringList lines = done;
    lines << notDone;
    return lines.join('\n');
}

} // namespace

QString defaultPointerThemeFile(const UserDesktop& desktop) {
    return desktop.legacyIconsFolder() + QStringLiteral("/default/index.theme");
}

Result<QString> applyPointerTheme(const UserDesktop& desktop, const QString& dir) {
    if (const Result<QString> theme = installedPointerTheme(desktop, dir); !theme)
        return theme.error();
    QStringList done, notDone;
    const std::unique_ptr<PointerSetting> setting =
        pointerSettingOf(desktop, pointerDesktopOf(desktop.currentDesktop));
    if (setting) {
        QString why;
        const std::optional<PointerSettingValue> before = setting->read(&why);
        const Remembered remembered =
            before ? remember(desktop, setting->id(), *before) : Remembered::Not;
        std::optional<PointerSettingValue> after;
        if (!before) {
            notDone << QStringLiteral("%1 could not be read (%2), so it was not changed.")
                           .arg(setting->title(), why);
        } else if (remembered == Remembered::Not) {
            notDone << QStringLiteral("%1 was not changed: %2 could not be written to remember "
                                      "it.")
                           .arg(setting->title(), stateFile(desktop));
        } else {
            // Read back whatever the tool answered: one that fails on a theme that is set
            // already has still set it, and one that says yes may not have.
            const QString failed = setting->write({true, dir});
            after = setting->read(&why);
            if (after && after->present && after->value == dir)
                done << QStringLiteral("%1 is now %2 (it was %3).")
                            .arg(setting->title(), dir, shownValue(*before));
            else if (!failed.isEmpty())
                notDone
                    << QStringLiteral("%1 could not be set (%2).").arg(setting->title(), failed);
            else
                notDone << QStringLiteral("%1 was set, but reads back as %2, not %3.")
                               .arg(setting->title(),
                                    after ? shownValue(*after)
                                          : QStringLiteral("nothing (%1)").arg(why),
                                    dir);
        }
        // A setting that failed and is as it was leaves nothing to restore.
        if (done.isEmpty() && remembered == Remembered::Now) {
            if (!after) after = setting->read(&why);
            if (after && after->present == before->present && after->value == before->value)
                forget(desktop, setting->id());
        }
    }
    // A desktop whose own setting took the theme needs nothing more; X programs follow it.
    if (done.isEmpty()) {
        if (setting) notDone.last() += QStringLiteral(" The default theme is used instead.");
        applyDefaultFile(desktop, dir, done, notDone);
    }
    if (done.isEmpty())
        return AppError{ErrorNumber::PathFileAccess,
                        QStringLiteral("%1 could not be made your pointer.\n").arg(dir) +
                            report(done, notDone)};
    return QStringLiteral("Your pointer theme is now %1.\n").arg(dir) + report(done, notDone) +
           '\n' + RestartNote;
}

Result<QString> restorePreviousPointer(const UserDesktop& desktop) {
    QSettings state(stateFile(desktop), QSettings::IniFormat);
    const QStringList records = state.childGroups();
    if (records.isEmpty())
        return AppError{ErrorNumber::FileNotFound,
                        QStringLiteral("There is no earlier pointer to go back to: Tessary has "
                                       "not changed it, or it was restored already.")};
    QStringList done, notDone;
    for (const QString& id : records) {
        state.beginGroup(id);
        const PointerSettingValue before{state.value("present").toBool(),
                                         state.value("value").toString()};
        state.endGroup();
        if (id == FileRecord) {
            if (restoreDefaultFile(desktop, before.present, done, notDone)) forget(desktop, id);
            continue;
        }
        const std::unique_ptr<PointerSetting> setting = pointerSettingWithId(desktop, id);
        if (!setting) {
            forget(desktop, id);
            continue;
        }
        QString why = setting->write(before);
        std::optional<PointerSettingValue> after;
        if (why.isEmpty()) after = setting->read(&why);
        // Plasma's default is written back by name, so it reads back as that name.
        const bool back = after && (after->present == before.present || id == "kde") &&
                          (!before.present || after->value == before.value);
        if (back) {
            done << QStringLiteral("%1 is %2 again.").arg(setting->title(), shownValue(before));
            forget(desktop, id);
        } else {
            notDone << QStringLiteral("%1 could not be put back to %2 (%3).")
                           .arg(setting->title(), shownValue(before),
                                why.isEmpty() ? QStringLiteral("it reads back as %1")
                                                    .arg(after ? shownValue(*after) : QString())
                                              : why);
        }
    }
    if (done.isEmpty())
        return AppError{ErrorNumber::PathFileAccess,
                        QStringLiteral("The earlier pointer could not be put back.\n") +
                            report(done, notDone)};
    return QStringLiteral("Your earlier pointer is back.\n") + report(done, notDone) + '\n' +
           RestartNote;
}

bool hasPreviousPointer(const UserDesktop& desktop) {
    if (!QFileInfo::exists(stateFile(desktop))) return false;
    return !QSettings(stateFile(desktop), QSettings::IniFormat).childGroups().isEmpty();
}

} // namespace tessary
