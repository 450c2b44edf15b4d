#include "platform/qt/UiLanguage.h"
#include "platform/Settings.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>
#include <memory>

namespace tessary {

namespace {

const QString LanguageSection = QStringLiteral("Window");
const QString LanguageSetting = QStringLiteral("LanguageSetting");

// The translators in use; replaced as a whole when the language changes.
std::unique_ptr<QTranslator> programTranslator;
std::unique_ptr<QTranslator> qtTranslator;

// "de_DE.UTF-8@euro" -> "de_DE", as QLocale reads names.
QString localeWithoutCodeset(const QString& name) {
    return name.section('.', 0, 0).section('@', 0, 0);
}

} // namespace

UiLanguage readLanguageSetting() {
    const QString value = ReadSetting(AppName, LanguageSection, LanguageSetting);
    if (value == QLatin1String("zh")) return UiLanguage::Chinese;
    if (value == QLatin1String("en")) return UiLanguage::English;
    return UiLanguage::FollowSystem;
}

void writeLanguageSetting(UiLanguage language) {
    const char* value = language == UiLanguage::Chinese   ? "zh"
                        : language == UiLanguage::English ? "en"
                                                          : "";
    WriteSetting(AppName, LanguageSection, LanguageSetting, QString::fromLatin1(value));
}

QString messagesLocale() {
    for (const char* variable : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const QString value = qEnvironmentVariable(variable);
        if (!value.isEmpty()) return value;
    }
    return QStringLiteral("C");
}

bool isChineseLocale(const QString& localeName) {
    const QString name = localeWithoutCodeset(localeName);
    return name == QLatin1String("zh") || name.startsWith(QLatin1String("zh_"));
}

bool showsDesignTexts(const QString& localeName) {
    const QString name = localeWithoutCodeset(localeName);
    return name.isEmpty() || name == QLatin1String("C") || name == QLatin1String("POSIX") ||
           isChineseLocale(name);
}

void applyUiLanguage(UiLanguage language) {
    for (std::unique_ptr<QTranslator>* t : {&programTranslator, &qtTranslator}) {
        if (*t) QCoreApplication::removeTranslator(t->get());
        t->reset();
    }
    const QString system = messagesLocale();
    const bool design = language == UiLanguage::Chinese ||
                        (language == UiLanguage::FollowSystem && showsDesignTexts(system));
    // English: the design's captions translated (windows/tessary_en.ts). Chinese: the texts
    // beyond the design's (windows/tessary_zh_CN.ts); the design's own are the sources and
    // are shown as they are. C and POSIX get neither.
    const bool chinese = language == UiLanguage::Chinese ||
                         (language == UiLanguage::FollowSystem && isChineseLocale(system));
    const QString programTexts = !design   ? QStringLiteral(":/i18n/tessary_en.qm")
                                 : chinese ? QStringLiteral(":/i18n/tessary_zh_CN.qm")
                                           : QString();
    if (!programTexts.isEmpty()) {
        programTranslator = std::make_unique<QTranslator>();
        if (programTranslator->load(programTexts))
            QCoreApplication::installTranslator(programTranslator.get());
    }
    // Qt's own buttons and dialogs: in Chinese with the Chinese texts, in the system's
    // language when following it, in Qt's English otherwise. C and POSIX have none.
    QString qtLocale;
    if (language == UiLanguage::Chinese)
        qtLocale = QStringLiteral("zh_CN");
    else if (language == UiLanguage::FollowSystem)
        qtLocale = localeWithoutCodeset(system);
    if (!qtLocale.isEmpty() && qtLocale != QLatin1String("C") &&
        qtLocale != QLatin1String("POSIX")) {
        qtTranslator = std::make_unique<QTranslator>();
        if (qtTranslator->load(QLocale(qtLocale), QStringLiteral("qtbase"), QStringLiteral("_"),
                               QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
            QCoreApplication::installTranslator(qtTranslator.get());
    }
}

} // namespace tessary
