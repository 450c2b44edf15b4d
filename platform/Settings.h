#pragma once
// The per-user store of dialog settings: strings addressed by application, section and
// key. A key never written reads as the empty string.
#include <QString>

namespace tessary {

QString ReadSetting(const QString& application, const QString& section, const QString& key);
void WriteSetting(const QString& application, const QString& section, const QString& key,
                  const QString& value);

// Points the store at another folder (tests use a temporary one).
void setSettingsFolder(const QString& folder);

// The names the program uses.
inline const QString AppName = QStringLiteral("Tessary");
inline const QString DialogSection = QStringLiteral("ComDiaSettings");
inline QString ReadDialogSetting(const QString& key) {
    return ReadSetting(AppName, DialogSection, key);
}
inline void WriteDialogSetting(const QString& key, const QString& value) {
    WriteSetting(AppName, DialogSection, key, value);
}

// The support page opened by the notice and the help menu; empty opens nothing.
inline const QString SupportSection = QStringLiteral("Support");
inline const QString SupportPageSetting = QStringLiteral("SupportPageSetting");

} // namespace tessary
