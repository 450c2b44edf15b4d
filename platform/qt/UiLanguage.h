#pragma once
// The language of the windows' own texts. Their source texts are the design's Chinese
// captions, shown as they are to Chinese locales and to C/POSIX (the design's own
// setting); Chinese locales also get the Chinese of the program's texts beyond the design's
// (English in the sources). Every other locale gets the English translation built with the
// program, and Qt's own dialogs their translation where Qt ships one. The user may choose
// instead.
#include <QString>

namespace tessary {

enum class UiLanguage { FollowSystem, Chinese, English };

// The choice kept in the settings file; following the system when none is kept.
UiLanguage readLanguageSetting();
void writeLanguageSetting(UiLanguage language);

// The locale messages are asked in, as the C library finds it: LC_ALL, else LC_MESSAGES,
// else LANG, else "C".
QString messagesLocale();
// Whether a locale name such as "zh_CN.UTF-8" or "zh_TW" is Chinese; those get the Chinese
// of the texts beyond the design's besides the design's own.
bool isChineseLocale(const QString& localeName);
// Whether a locale name such as "zh_CN.UTF-8", "C" or "en_US.UTF-8" is shown the design's
// texts.
bool showsDesignTexts(const QString& localeName);

// Puts the translations for the language in place of those installed before; every
// widget then receives QEvent::LanguageChange. The system's language is read from
// messagesLocale().
void applyUiLanguage(UiLanguage language);

} // namespace tessary
