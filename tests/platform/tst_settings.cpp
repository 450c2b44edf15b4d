// The per-user settings store: strings by application, section and key.
#include "platform/Settings.h"
#include "support/Fixtures.h"
#include "support/TestRegistry.h"

#include <QDir>
#include <QSettings>
#include <QTest>

using namespace tessary;

// Checks that settings text survives a write and a read unchanged, that application, section and
// key together name a value, and that dialog settings land in the expected ini file. The store's
// folder is process-wide state, so a new scratch folder is set before every test and the usual
// isolation is put back at the end. Most checks go through the store's own functions; the last
// test opens the file with QSettings, so the layout is verified independently.
class SettingsTest : public QObject {
    Q_OBJECT

    QString folder;

  private slots:
    // Each test starts with an empty store of its own.
    void init() {
        // QtTest calls init before each test and before each data row, so a value written for one
        // row is not there for the next.
        folder = test::scratchFolder();
        setSettingsFolder(folder);
    }
    void cleanupTestCase() { test::isolateUserFiles(); }

    // Covers a known section, the dialog shortcut, and an application and section that were not
    // written at all. QString equality treats null and empty alike, so either result passes.
    void unwrittenKeysReadEmpty() {
        QCOMPARE(ReadSetting(AppName, DialogSection, QStringLiteral("cdOpenDirSetting")),
                 QString());
        QCOMPARE(ReadDialogSetting(QStringLiteral("cdSaveAsIndexSetting")), QString());
        QCOMPARE(ReadSetting(QStringLiteral("Other"), QStringLiteral("Nowhere"),
                             QStringLiteral("nothing")),
                 QString());
    }

    // Values come back exactly as written, whatever characters the ini file has to escape.
    void roundTrip_data() {
        // In QSettings ini files an unquoted comma makes a list, a leading @ marks a typed value,
        // outer spaces are trimmed, and backslash and semicolon are special. Each needs escaping
        // to come back as plain text.
        QTest::addColumn<QString>("value");
        QTest::newRow("folder with its trailing separator") << QStringLiteral("/home/user/icons/");
        QTest::newRow("root folder") << QStringLiteral("/");
        QTest::newRow("filter index") << QStringLiteral("3");
        QTest::newRow("comma in a folder name") << QStringLiteral("/home/u/a,b/");
        QTest::newRow("comma and spaces") << QStringLiteral("/tmp/x, y/");
        QTest::newRow("leading and trailing spaces") << QStringLiteral("  /odd /  ");
        QTest::newRow("starts with @") << QStringLiteral("@Variant(x)");
        QTest::newRow("quotes and backslashes") << QStringLiteral("C:\\My \"Icons\"\\");
        QTest::newRow("semicolon, hash, equals") << QStringLiteral("/a;b#c=d/");
        QTest::newRow("non-Latin letters") << QStringLiteral("/home/用户/图标/");
        QTest::newRow("empty") << QString();
    }
    void roundTrip() {
        QFETCH(QString, value);
        const QString key = QStringLiteral("cdOpenDirSetting");
        // Another value is written first so that the second write must replace it. Without this
        // the empty row would pass even if writing an empty string did nothing.
        WriteSetting(AppName, DialogSection, key, QStringLiteral("something else"));
        WriteSetting(AppName, DialogSection, key, value);
        QCOMPARE(ReadSetting(AppName, DialogSection, key), value);
        QCOMPARE(ReadDialogSetting(key), value);
    }

    // The other three writes each differ from the first in one part only: section, application,
    // then key. A store that ignored that part would overwrite the value "1".
    void applicationsSectionsAndKeysAreSeparate() {
        WriteSetting(QStringLiteral("Tessary"), QStringLiteral("ComDiaSettings"),
                     QStringLiteral("k"), QStringLiteral("1"));
        WriteSetting(QStringLiteral("Tessary"), QStringLiteral("Other"), QStringLiteral("k"),
                     QStringLiteral("2"));
        WriteSetting(QStringLiteral("Another"), QStringLiteral("ComDiaSettings"),
                     QStringLiteral("k"), QStringLiteral("3"));
        WriteSetting(QStringLiteral("Tessary"), QStringLiteral("ComDiaSettings"),
                     QStringLiteral("k2"), QStringLiteral("4"));
        QCOMPARE(ReadSetting(QStringLiteral("Tessary"), QStringLiteral("ComDiaSettings"),
                             QStringLiteral("k")),
                 QStringLiteral("1"));
        QCOMPARE(
            ReadSetting(QStringLiteral("Tessary"), QStringLiteral("Other"), QStringLiteral("k")),
            QStringLiteral("2"));
        QCOMPARE(ReadSetting(QStringLiteral("Another"), QStringLiteral("ComDiaSettings"),
                             QStringLiteral("k")),
                 QStringLiteral("3"));
        // This application and this section were both written, but not together, so a value found
        // here would have leaked from another entry.
        QCOMPARE(
            ReadSetting(QStringLiteral("Another"), QStringLiteral("Other"), QStringLiteral("k")),
            QString());
        QCOMPARE(ReadSetting(QStringLiteral("Tessary"), QStringLiteral("ComDiaSettings"),
                             QStringLiteral("k2")),
                 QStringLiteral("4"));
    }

    // The dialog settings live where the desktop keeps per-user settings for the
    // program: organisation and application "Tessary", group "ComDiaSettings", in the
    // store's folder (so a later run finds them).
    void dialogSettingsAreStoredForTheProgram() {
        WriteDialogSetting(QStringLiteral("cdSaveAsDirSetting"), QStringLiteral("/srv/icons/"));
        // A separate QSettings object reads the result, so a wrong file name or group fails even
        // where the store's own read and write agree with each other.
        QSettings stored(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("Tessary"),
                         QStringLiteral("Tessary"));
        QVERIFY2(stored.fileName().startsWith(folder), qPrintable(stored.fileName()));
        // The file must already exist on disk, so a value held only in memory would not be enough.
        QVERIFY(QFile::exists(stored.fileName()));
        QCOMPARE(stored.value(QStringLiteral("ComDiaSettings/cdSaveAsDirSetting")).toString(),
                 QStringLiteral("/srv/icons/"));
    }
};

TESSARY_TEST(SettingsTest)
#include "tst_settings.moc"
