/*
 * Reads and writes strings in per-user INI files through a QSettings object made afresh in each
 * call, so no state is held here between calls.
 */
#include "platform/Settings.h"

#include <QSettings>

namespace tessary {

// The organisation is the program; each application name gets its own file.
#define TESSARY_STORE(s, application)                                                              \
    QSettings s(QSettings::IniFormat, QSettings::UserScope, AppName, application);                 \
    s.beginGroup(section)

QString ReadSetting(const QString& application, const QString& section, const QString& key) {
    TESSARY_STORE(s, application);
    return s.value(key).toString();
}

void WriteSetting(const QString& application, const QString& section, const QString& key,
                  const QString& value) {
    TESSARY_STORE(s, application);
    // The store goes out of scope on return, and its destructor writes the pending change out.
    s.setValue(key, value);
}

#undef TESSARY_STORE

void setSettingsFolder(const QString& folder) {
    // setPath affects only QSettings objects created afterwards.
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, folder);
}

} // namespace tessary
