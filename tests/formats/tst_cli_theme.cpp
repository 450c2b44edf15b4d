// tessary-cli's pointer theme commands on a user's desktop, as a script runs them in a
// GNOME session (a scratch home and a stand-in gsettings): --install prints the folder it
// wrote, --apply hands that folder to the desktop, --restore puts the earlier pointer back,
// and what is no installed theme, or someone's icon theme, is refused with nothing changed.
#include "platform/QtConversions.h"
#include "support/AniFixtures.h"
#include "support/CliRunner.h"
#include "support/DesktopStandIns.h"
#include "support/Fixtures.h"
#include "support/TestRegistry.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTest>

using namespace tessary;
using namespace tessary::test;

class CliThemeTest : public QObject {
    Q_OBJECT
  private slots:
    void installApplyRestore() {
        StandInSession session("GNOME");
        const QString schema = "org.gnome.desktop.interface";
        session.setGsettings(schema, "Adwaita");
        const QProcessEnvironment environment = session.environment();
        const QString cur =
            writeScratchFile("cli-theme.cur", cursorFile(24, RGB(9, 9, 200), {1, 1}));
        const QString installed = toQString(session.desktop.dataHome) + "/icons/neon-pack";

        Run r = runCli({"theme", "--install", "--name", "Neon Pack", "--sizes", "24,48",
                        "Arrow=" + cur, "IBeam=" + cur},
                       {}, environment);
        QCOMPARE(r.exitCode, 0);
        QCOMPARE(r.out, (installed + "\n").toUtf8());
        // The roles left out are reported by the checker, and the theme is installed all the
        // same.
        QVERIFY2(r.err.contains("tessary-cli: check: note: 23 names GTK and Qt ask for are "
                                "missing, here and in what the theme inherits: pointer, wait"),
                 r.err.constData());
        QCOMPARE(QFileInfo(toQString(session.desktop.home) + "/.icons/neon-pack").symLinkTarget(),
                 installed);

        r = runCli({"theme", "--apply", "neon-pack"}, {}, environment);
        QCOMPARE(r.exitCode, 0);
        QVERIFY2(r.out.contains("GNOME's pointer setting (org.gnome.desktop.interface "
                                "cursor-theme) is now neon-pack (it was Adwaita)."),
                 r.out.constData());
        QCOMPARE(session.gsettings(schema), QStringLiteral("neon-pack"));

        // No installed theme: refused before any tool is asked.
        session.clearCalls();
        r = runCli({"theme", "--apply", "Neon Pack"}, {}, environment);
        QCOMPARE(r.exitCode, 1);
        QVERIFY2(r.err.contains("no pointer theme Neon Pack is installed"), r.err.constData());
        QCOMPARE(session.calls(), QStringList());

        r = runCli({"theme", "--restore"}, {}, environment);
        QCOMPARE(r.exitCode, 0);
        QCOMPARE(session.gsettings(schema), QStringLiteral("Adwaita"));
        QCOMPARE(runCli({"theme", "--restore"}, {}, environment).exitCode, 1);

        // A desktop setting that does not take: the first line and the exit status say so,
        // though the default theme names the theme.
        session.misbehave("gsettings", "fail");
        r = runCli({"theme", "--apply", "neon-pack"}, {}, environment);
        QCOMPARE(r.exitCode, 1);
        QCOMPARE(r.err.split('\n').first(),
                 QByteArray("tessary-cli: neon-pack: Error # 75 - neon-pack did not become your "
                            "pointer: the desktop's own setting did not take it; only the "
                            "default theme names it, which programs follow where the desktop "
                            "names no theme."));
        QCOMPARE(session.gsettings(schema), QStringLiteral("Adwaita"));
        QCOMPARE(runCli({"theme", "--restore"}, {}, environment).exitCode, 0);

        // Names missing are no defect (this session has no Adwaita to inherit them from).
        r = runCli({"theme", "--check", installed}, {}, environment);
        QCOMPARE(r.exitCode, 0);
        QVERIFY(r.out.startsWith("note: 23 names GTK and Qt ask for are missing"));
    }

    void installRefusesAnIconTheme() {
        StandInSession session;
        const QString hicolor = toQString(session.desktop.dataDirs.front()) + "/icons/hicolor";
        QVERIFY(QDir().mkpath(hicolor));
        QFile index(hicolor + "/index.theme");
        QVERIFY(index.open(QIODevice::WriteOnly));
        index.write("[Icon Theme]\nName=Hicolor\n");
        index.close();
        const QString cur = writeScratchFile("cli-hicolor.cur", cursorFile(24, RGB(9, 9, 9), {}));
        const Run r =
            runCli({"theme", "--install", "--name", "HiColor", "--replace", "Arrow=" + cur}, {},
                   session.environment());
        QCOMPARE(r.exitCode, 1);
        QVERIFY2(r.err.contains("a pointer theme of that name would hide it"), r.err.constData());
        QVERIFY(!QFileInfo::exists(toQString(session.desktop.dataHome)));
        QVERIFY(!QFileInfo::exists(toQString(session.desktop.home) + "/.icons"));
    }
};

TESSARY_TEST(CliThemeTest)
#include "tst_cli_theme.moc"
