// Install.inf files as cursor packs write them, read for their roles, with Windows' setup as
// the referee: Wine's setupapi installs each one (InstallHinfSection, as Windows' Install
// on the file's menu does) into a Wine prefix, and the cursors it puts in the registry must
// be the files we take for the same roles.
#include "platform/QtConversions.h"
#include "support/Fixtures.h"
#include "support/PointerFixtures.h"
#include "support/TestRegistry.h"
#include "workflows/InstallInf.h"
#include "workflows/PointerRoles.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QStringDecoder>
#include <QTest>

using namespace tessary;
using namespace tessary::test;

namespace {

enum class Encoding { Ansi, Utf16, Utf16WithoutMark };

struct InfLayout {
    const char* name;
    Encoding encoding;
    QString inf;                  // lines end in \n; written with \r\n
    QStringList files;            // the cursors beside it
    QMap<QString, QString> roles; // role key -> the file beside the .inf, worked out by hand
};

// The layouts packs are written in. Each installs into C:\windows\Cursors\Tessary test N.
const QList<InfLayout>& infLayouts() {
    static const QList<InfLayout> layouts{
        {"scheme in a section of its own name",
         Encoding::Ansi,
         "[Version]\nsignature=\"$CHICAGO$\"\n\n"
         "[DefaultInstall]\nCopyFiles = Scheme.Cur\nAddReg    = Cursor.Registry\n\n"
         "[DestinationDirs]\nScheme.Cur = 10,\"%CUR_DIR%\"\n\n"
         "[Cursor.Registry]\n"
         "HKCU,\"Control Panel\\Cursors\\Schemes\",\"%SCHEME_NAME%\",,\"%10%\\%CUR_DIR%\\%"
         "pointer%,%10%\\%CUR_DIR%\\%help%,,%10%\\%CUR_DIR%\\%busy%,,,,,,,,,,,%10%\\%CUR_DIR%"
         "\\%link%\"\n\n"
         "[Scheme.Cur]\npointer.cur\nhelp.cur\nbusy.cur\nlink.cur\n\n"
         "[Strings]\nCUR_DIR = \"Cursors\\Tessary test 0\"\nSCHEME_NAME = \"Layout 0\"\n"
         "pointer = \"pointer.cur\"\nhelp = \"help.cur\"\nbusy = \"busy.cur\"\n"
         "link = \"link.cur\"\n",
         {"pointer.cur", "help.cur", "busy.cur", "link.cur"},
         {{"Arrow", "pointer.cur"},
          {"Help", "help.cur"},
          {"Wait", "busy.cur"},
          {"Hand", "link.cur"}}},
        {"roles one by one, UTF-16 with its mark",
         Encoding::Utf16,
         "[Version]\nSignature = \"$CHICAGO$\"\n\n"
         "[DefaultInstall]\nCopyFiles = Cursors.Copy\nAddReg = Cursors.Roles\n\n"
         "[DestinationDirs]\nCursors.Copy = 10,%CUR_DIR%\n\n"
         "[Cursors.Roles]\n"
         "HKCU,\"Control Panel\\Cursors\",,0x00020000,\"%SCHEME_NAME%\"\n"
         "HKCU,\"Control Panel\\Cursors\",Arrow,0x00020000,\"%10%\\%CUR_DIR%\\%pointer%\"\n"
         "HKCU,\"Control Panel\\Cursors\",ibeam,0x00020000,\"%10%\\%CUR_DIR%\\%text%\"\n"
         "HKCU,\"Control Panel\\Cursors\",Pin,0x00020000,\"%10%\\%CUR_DIR%\\%pin%\"\n"
         "HKCU,\"Control Panel\\Cursors\",Person,0x00020000,\"%10%\\%CUR_DIR%\\%person%\"\n"
         "HKCU,\"Control Panel\\Cursors\",Scheme Source,0x00010001,2\n\n"
         "[Cursors.Copy]\nnormal.cur\nTextauswahl-\u00e4.cur\npin.cur\nperson.cur\n\n"
         "[Strings]\nCUR_DIR = \"Cursors\\Tessary test 1\"\n"
         "SCHEME_NAME = \"Zeiger \u00fc\u00df\u4e2d\"\npointer = \"normal.cur\"\n"
         "text = \"Textauswahl-\u00e4.cur\"\npin = \"pin.cur\"\nperson = \"person.cur\"\n",
         {"normal.cur", "Textauswahl-\u00e4.cur", "pin.cur", "person.cur"},
         {{"Arrow", "normal.cur"},
          {"IBeam", "Textauswahl-\u00e4.cur"},
          {"Pin", "pin.cur"},
          {"Person", "person.cur"}}},
        // Two AddReg sections, the second setting Wait again; a section [DefaultInstall]
        // does not name is not installed, nor a line whose root is no short name (setup
        // knows HKCR, HKCU, HKLM, HKU and HKR alone).
        {"roles one by one, UTF-16 without a mark",
         Encoding::Utf16WithoutMark,
         "[Version]\nsignature=\"$CHICAGO$\"\n\n"
         "[DefaultInstall]\nCopyFiles = Files\nAddReg = First.Reg, Second.Reg\n\n"
         "[DestinationDirs]\nFiles = 10,\"Cursors\\Tessary test 2\"\n\n"
         "[First.Reg]\n"
         "HKCU,\"Control Panel\\Cursors\",Wait,0x00020000,\"%10%\\Cursors\\Tessary test "
         "2\\busy1.cur\"\n"
         "HKCU,\"Control Panel\\Cursors\",Crosshair,0x00020000,\"%10%\\Cursors\\Tessary test "
         "2\\cross.cur\"\n\n"
         "[Second.Reg]\n"
         "HKCU,\"Control Panel\\Cursors\",Wait,0x00020000,\"%10%\\Cursors\\Tessary test "
         "2\\busy2.cur\"\n"
         "HKEY_CURRENT_USER,\"Control Panel\\Cursors\",SizeAll,,\"%10%\\Cursors\\Tessary test "
         "2\\move.cur\"\n\n"
         "[Unused.Reg]\n"
         "HKCU,\"Control Panel\\Cursors\\Schemes\",\"Unused\",,\"%10%\\Cursors\\Tessary test "
         "2\\busy1.cur\"\n\n"
         "[Files]\nbusy1.cur\nbusy2.cur\ncross.cur\nmove.cur\n",
         {"busy1.cur", "busy2.cur", "cross.cur", "move.cur"},
         {{"Wait", "busy2.cur"}, {"Crosshair", "cross.cur"}}},
        // [DefaultInstall.NT] goes before [DefaultInstall]; a role's own value before the
        // scheme's; a CopyFiles line copies src.cur as renamed.cur; quotes doubled inside
        // quotes, unquoted strings, comments and a line joined to the next.
        {"quotes, strings and comments",
         Encoding::Ansi,
         "; A pack of a common kind\n[Version]\nsignature=\"$CHICAGO$\" ; Windows 95 on\n\n"
         "[DefaultInstall]\nAddReg = Nothing.Reg\n\n"
         "[DefaultInstall.NT]\nCopyFiles = Copy.Cur\nAddReg = Scheme.Reg,Role.Reg ; both\n\n"
         "[DestinationDirs]\nCopy.Cur = 10,%CUR_DIR%\n\n"
         "[Nothing.Reg]\n"
         "HKCU,\"Control Panel\\Cursors\",Hand,0x00020000,\"%10%\\%CUR_DIR%\\help.cur\"\n\n"
         "[Scheme.Reg]\n"
         "HKCU,\"Control Panel\\Cursors\\Schemes\",\"%Scheme_Name%\",,\\\n"
         "    \"%10%\\%CUR_DIR%\\%POINTER%,%10%\\%CUR_DIR%\\%Help%,,,,,,%10%\\%CUR_DIR%\\"
         "renamed.cur,,,,,,%10%\\%CUR_DIR%\\up.cur\"\n\n"
         "[Role.Reg]\n"
         "HKCU,\"Control Panel\\Cursors\",\"Arrow\",0x00020000,%10%\\%CUR_DIR%\\arrow-own.cur "
         "; its own\n\n"
         "[Copy.Cur]\narrow-scheme.cur\narrow-own.cur\nhelp.cur\nup.cur\nrenamed.cur,src.cur\n\n"
         "[Strings]\nCUR_DIR = Cursors\\Tessary test 3\n"
         "scheme_name = \"The \"\"quoted\"\", pack\"\npointer = arrow-scheme.cur ; a comment\n"
         "help=\"help.cur\"\n",
         {"arrow-scheme.cur", "arrow-own.cur", "help.cur", "up.cur", "src.cur"},
         {{"Arrow", "arrow-own.cur"},
          {"Help", "help.cur"},
          {"No", "src.cur"},
          {"UpArrow", "up.cur"}}},
    };
    return layouts;
}

QByteArray encoded(const InfLayout& layout) {
    QString text = layout.inf;
    text.replace("\n", "\r\n");
    switch (layout.encoding) {
    case Encoding::Ansi:
        return text.toLatin1();
    case Encoding::Utf16:
        text.prepend(QChar(0xFEFF));
        [[fallthrough]];
    case Encoding::Utf16WithoutMark:
        return QByteArray(reinterpret_cast<const char*>(text.utf16()), text.size() * 2);
    }
    return {};
}

// Every layout in a folder of its own under scratch, each cursor a different one; the .inf
// files' paths.
QStringList writeLayouts(const QString& scratch) {
    QStringList infs;
    int salt = 1;
    for (int i = 0; i < infLayouts().size(); ++i) {
        const InfLayout& layout = infLayouts()[i];
        const QString folder = scratch + QStringLiteral("/inf%1").arg(i);
        for (const QString& file : layout.files)
            writeFile(folder + "/" + file, patternedCursor({1, 2}, salt++));
        writeFile(folder + "/Install.inf", encoded(layout));
        infs << folder + "/Install.inf";
    }
    return infs;
}

// The values of a .reg file as `reg export` writes it (UTF-16): each key's values by name,
// strings and expandable strings as text.
QMap<QString, QMap<QString, QString>> readRegFile(const QByteArray& bytes) {
    QString text = QStringDecoder(QStringDecoder::Utf16LE).decode(bytes);
    text.remove(QChar(0xFEFF));
    text.remove('\r');
    text.replace("\\\n  ", "");
    QMap<QString, QMap<QString, QString>> keys;
    QString key;
    for (const QString& line : text.split('\n')) {
        if (line.startsWith('[')) {
            key = line.mid(1, line.size() - 2);
            continue;
        }
        if (!line.startsWith('"')) continue;
        // "name"=value, with \\ and \" inside the quotes.
        QString name;
        int at = 1;
        for (; at < line.size() && line[at] != '"'; ++at)
            name += line[at] == '\\' ? line[++at] : line[at];
        const QString value = line.mid(at + 2);
        if (value.startsWith('"')) {
            QString string;
            for (int v = 1; v < value.size() - 1; ++v)
                string += value[v] == '\\' ? value[++v] : value[v];
            keys[key][name] = string;
        } else if (value.startsWith("hex(2):")) {
            QByteArray utf16;
            for (const QString& byte : value.mid(7).split(','))
                utf16 += char(byte.toInt(nullptr, 16));
            QString string = QStringDecoder(QStringDecoder::Utf16LE).decode(utf16);
            keys[key][name] = string.left(string.indexOf(QChar(0)));
        }
    }
    return keys;
}

} // namespace

class InstallInfTest : public QObject {
    Q_OBJECT
  private slots:
    // Each layout gives the roles worked out by hand, every other role unnamed.
    void layoutsGiveTheirRoles() {
        const QStringList infs = writeLayouts(scratchFolder());
        for (int i = 0; i < infs.size(); ++i) {
            const InfLayout& layout = infLayouts()[i];
            const Result<std::vector<InfRole>> report = installInfReport(infs[i].toStdString());
            QVERIFY2(report.ok(), report.ok() ? layout.name : report.error().message().c_str());
            QMap<QString, QString> taken;
            for (const InfRole& role : *report) {
                QVERIFY2(
                    role.state == InfRole::State::Taken || role.state == InfRole::State::Unnamed,
                    qPrintable(QString(layout.name) + ": " + toQString(describeInfRole(role))));
                if (role.state == InfRole::State::Taken)
                    taken.insert(toQString(role.key), QFileInfo(toQString(role.file)).fileName());
            }
            QVERIFY2(taken == layout.roles, layout.name);
        }
    }

    // Wine's setup installs every layout in one run; the registry's cursors are the files
    // we take: a role's own value, else its place in the scheme, the installed copy having
    // the bytes of the file we read.
    void layoutsAsWindowsInstallsThem() {
        if (QStandardPaths::findExecutable("wine").isEmpty())
            QSKIP("wine is missing: set-up installs it (scripts/setup.sh test)");
        const QString scratch = scratchFolder();
        const QStringList infs = writeLayouts(scratch);
        // The build folder's prefix, which the other Wine tests use too; made once.
        const QString binary = qEnvironmentVariable("TESSARY_BINARY_DIR");
        const QString prefix = (binary.isEmpty() ? scratch : binary) + "/wine-prefix";
        auto windowsPath = [](QString path) { return "Z:" + path.replace('/', '\\'); };
        QString batch = "@echo off\r\nreg delete \"HKCU\\Control Panel\\Cursors\" /f\r\n";
        for (int i = 0; i < infs.size(); ++i)
            batch += "rundll32 setupapi.dll,InstallHinfSection DefaultInstall 132 " +
                     windowsPath(infs[i]) + "\r\nreg export \"HKCU\\Control Panel\\Cursors\" \"" +
                     windowsPath(scratch + QStringLiteral("/inf%1.reg").arg(i)) +
                     "\" /y\r\nreg delete \"HKCU\\Control Panel\\Cursors\" /f\r\n";
        const QString script = scratch + "/install-layouts.bat";
        writeFile(script, batch.toUtf8());

        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("WINEPREFIX", prefix);
        env.insert("WINEDEBUG", "-all");
        env.insert("WINEDLLOVERRIDES", "mscoree,mshtml=");
        env.remove("DISPLAY");
        QProcess wine;
        wine.setProcessEnvironment(env);
        wine.start("wine", {"cmd", "/c", windowsPath(script)});
        QVERIFY2(wine.waitForFinished(180000), "wine did not finish");
        const QString wineSaid = QString::fromLocal8Bit(wine.readAll().right(2000));

        for (int i = 0; i < infs.size(); ++i) {
            const InfLayout& layout = infLayouts()[i];
            const QMap<QString, QMap<QString, QString>> registry =
                readRegFile(fileContents(scratch + QStringLiteral("/inf%1.reg").arg(i)));
            // Value names, as the registry's, ignore case.
            QMap<QString, QString> own;
            const QMap<QString, QString> values =
                registry.value("HKEY_CURRENT_USER\\Control Panel\\Cursors");
            for (auto v = values.cbegin(); v != values.cend(); ++v)
                own.insert(v.key().toLower(), v.value());
            const QMap<QString, QString> schemes =
                registry.value("HKEY_CURRENT_USER\\Control Panel\\Cursors\\Schemes");
            QVERIFY2(schemes.size() <= 1, layout.name);
            const QStringList scheme =
                schemes.isEmpty() ? QStringList() : schemes.first().split(',');
            QMap<QString, QString> installed; // role -> the copy Windows made
            for (int r = 0; r < int(schemeRoles().size()); ++r) {
                const QString key = toQString(schemeRoles()[size_t(r)].key);
                const QString path =
                    own.contains(key.toLower()) ? own.value(key.toLower()) : scheme.value(r);
                if (!path.isEmpty()) installed.insert(key, path);
            }
            QVERIFY2(!installed.isEmpty(),
                     qPrintable(QString(layout.name) + ": Wine set none: " + wineSaid));

            const Result<std::map<std::string, std::string>> ours =
                rolesFromInstallInf(infs[i].toStdString());
            QVERIFY2(ours.ok(), layout.name);
            QStringList ourKeys;
            for (const auto& [key, file] : *ours)
                ourKeys << toQString(key);
            QVERIFY2(ourKeys == installed.keys(),
                     qPrintable(QString(layout.name) + ": we take " + ourKeys.join(' ') +
                                ", Windows " + installed.keys().join(' ')));
            for (const auto& [key, file] : *ours) {
                QString copy = installed.value(toQString(key));
                QVERIFY2(copy.startsWith("C:\\"), qPrintable(copy));
                copy = prefix + "/drive_c/" + copy.mid(3).replace('\\', '/');
                const QByteArray bytes = fileContents(copy);
                QVERIFY2(!bytes.isEmpty() && bytes == fileContents(toQString(file)),
                         qPrintable(QString(layout.name) + ": " + toQString(key) + " is " + copy +
                                    " to Windows, " + toQString(file) + " to us"));
            }
            QDir(prefix + QStringLiteral("/drive_c/windows/Cursors/Tessary test %1").arg(i))
                .removeRecursively();
        }
    }

    // A file of the scheme that is a link leading out of the pack's folder is not
    // followed, even to a cursor; a link to a file in it is.
    void linksOutOfThePackAreNotFollowed() {
        const QString scratch = scratchFolder();
        const QString outside = scratch + "/outside.cur";
        writeFile(outside, patternedCursor({0, 0}, 9));
        const QString pack = scratch + "/linked-pack";
        writeFile(pack + "/deeper/own.cur", patternedCursor({0, 0}, 7));
        QVERIFY(QFile::link(outside, pack + "/away.cur"));
        QVERIFY(QFile::link("deeper/own.cur", pack + "/near.cur"));
        writeFile(pack + "/Install.inf",
                  QByteArray("[DefaultInstall]\nAddReg=R\n[R]\n"
                             "HKCU,\"Control Panel\\Cursors\",Arrow,0x00020000,\"away.cur\"\n"
                             "HKCU,\"Control Panel\\Cursors\",Help,0x00020000,\"near.cur\"\n"));
        const Result<std::vector<InfRole>> report =
            installInfReport((pack + "/Install.inf").toStdString());
        QVERIFY(report.ok());
        QCOMPARE(int((*report)[0].state), int(InfRole::State::Damaged));
        QCOMPARE(toQString(describeInfRole((*report)[0])),
                 QStringLiteral("Arrow (Normal select): damaged, away.cur is no cursor (a link "
                                "that leads out of the pack's folder, not followed)"));
        QCOMPARE(int((*report)[1].state), int(InfRole::State::Taken));
    }
};

TESSARY_TEST(InstallInfTest)
#include "tst_install_inf.moc"
