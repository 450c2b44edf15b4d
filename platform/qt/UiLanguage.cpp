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

bool showsDesignTexts(const QString& localeName) {
    const QString name = localeWithoutCodeset(localeName);
    return name.isEmpty() || name == QLatin1String("C") || name == QLatin1String("POSIX") ||
           name == QLatin1String("zh") || name.startsWith(QLatin1String("zh_"));
}

void applyUiLanguage(UiLanguage language) {
    for (std::unique_ptr<QTranslator>* t : {&programTranslator, &qtTranslator}) {
        if (*t) QCoreApplication::removeTranslator(t->get());
        t->reset();
    }
    const QString system = messagesLocale();
    const bool design = language == UiLanguage::Chinese ||
                        (language == UiLanguage::FollowSystem && showsDesignTexts(system));
    if (!design) {
        programTranslator = std::make_unique<QTranslator>();
        // Built into the program from windows/tessary_en.ts.
        if (programTranslator->load(QStringLiteral(":/i18n/tessary_en.qm")))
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
