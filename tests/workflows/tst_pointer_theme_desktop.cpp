// A pointer theme on the user's desktop: the folder made from the name, installed where
// libXcursor finds it on its own (no XCURSOR_PATH), never in place of someone's icon theme
// or through a link, made the pointer through each desktop's own tool (stand-ins that keep
// what they are given) or the default theme's index.theme, and put back.
#include "platform/QtConversions.h"
#include "support/AniFixtures.h"
#include "support/DesktopStandIns.h"
#include "support/Fixtures.h"
#include "support/TestRegistry.h"
#include "workflows/PointerSettings.h"
#include "workflows/PointerThemeApply.h"
#include "workflows/PointerThemeInstall.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTest>

using namespace tessary;
using namespace tessary::test;

namespace {

PointerThemeRequest everyRole(const QString& name, const std::vector<int>& sizes) {
    PointerThemeRequest request{name.toStdString(), sizes, {}, false};
    // The colour is what the probe later reads back at the centre of each picture: opaque RGB(200,
    // 0, 0) is ffc80000, as 200 is c8 in hexadecimal.
    const std::string cursor =
        writeScratchFile("role.cur", cursorFile(24, RGB(200, 0, 0), {3, 4})).toStdString();
    for (const PointerRole& role : pointerRoles())
        request.files[role.key] = cursor;
    return request;
}

void writeFile(const QString& path, const QByteArray& bytes) {
    // Folders on the way are made as needed. Unlike a remove and rewrite, opening the path follows
    // a link, so callers that want a link in the way make it themselves after writing its target.
    QVERIFY(QDir().mkpath(QFileInfo(path).absolutePath()));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    QCOMPARE(file.write(bytes), bytes.size());
}

// Every entry under a folder, links as their targets and files with their bytes.
QMap<QString, QByteArray> entriesUnder(const QString& folder) {
    // The map is sorted by path, so two snapshots compare equal whatever order the file system
    // lists entries in. A file that was added, removed or altered, or a link turned elsewhere,
    // makes them differ; times and permissions are not looked at.
    QMap<QString, QByteArray> entries;
    // Hidden entries are wanted because the folders of interest start with a dot, and System
    // brings in broken links. Links to folders are listed but not entered, as the iterator is not
    // told to follow them.
    QDirIterator it(folder, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QFileInfo entry(it.next());
        // The link test must come first: isFile follows a link, so a link to a file would
        // otherwise be recorded by the bytes of its target, and swapping one for the other would
        // go unseen.
        entries.insert(entry.filePath(), entry.isSymLink() ? "-> " + entry.symLinkTarget().toUtf8()
                                         : entry.isFile()  ? fileContents(entry.filePath())
                                                           : QByteArray("folder"));
    }
    return entries;
}

} // namespace

class PointerThemeDesktopTest : public QObject {
    Q_OBJECT
  private slots:
    void folderNames_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("folder");
        QTest::newRow("two words") << "Neon Pack"
                                   << "neon-pack";
        QTest::newRow("accent") << "Mon Thème"
                                << "mon-theme";
        QTest::newRow("accents and punctuation") << "  Ünïcödé: Ça va!  "
                                                 << "unicode-ca-va";
        // A run of characters that are neither letters nor digits becomes one hyphen, whatever its
        // length or mix: " -- " and "__" each give a single '-'.
        QTest::newRow("runs of separators") << "a -- b__c/d;e"
                                            << "a-b-c-d-e";
        QTest::newRow("already safe") << "tessary-2"
                                      << "tessary-2";
        // Both characters have a compatibility form in ASCII: the ligature becomes "fi" and the
        // numeral "XII", then lower case.
        QTest::newRow("ligature and roman numeral") << "ﬁne Ⅻ"
                                                    << "fine-xii";
        // Unicode does not decompose this letter, so it counts as a separator and leaves a hyphen
        // in the middle of the word.
        QTest::newRow("German sharp s has no ASCII form") << "Straße"
                                                          << "stra-e";
        // SHA-256 of the UTF-8 name, by sha256sum.
        QTest::newRow("all CJK") << "日本語"
                                 << "pointers-77710aed";
        // When no ASCII letter or digit is left, the folder is "pointers-" and eight hexadecimal
        // digits of the hash. Two such names thus get different folders, where a fixed word would
        // make the second theme land on the first.
        QTest::newRow("other CJK") << "中文指针"
                                   << "pointers-42456da2";
        QTest::newRow("only punctuation") << "!!!"
                                          << "pointers-e84c538e";
        // "default" is the name libXcursor falls back to, so a theme of the user's must not take
        // that folder; a suffix moves it aside.
        QTest::newRow("the fallback theme's name") << "Default"
                                                   << "default-pointers";
        // Folder names are cut to 64 characters: here 70 letters alone go past that, and the "-y"
        // is lost with the rest.
        QTest::newRow("long") << QString(70, 'x') + " y" << QString(64, 'x');
        // Before the cut the name is 63 letters and "-y", 65 characters. Cutting at 64 would leave
        // a hyphen at the end, which is dropped too, so 63 remain.
        QTest::newRow("cut at a separator") << QString(63, 'x') + " y" << QString(63, 'x');
    }
    void folderNames() {
        QFETCH(QString, name);
        QFETCH(QString, folder);
        QCOMPARE(toQString(pointerThemeFolderName(name.toStdString())), folder);
        // The name made must also pass the check that is used on names from elsewhere, so the two
        // rules cannot drift apart.
        QVERIFY(isSafeThemeFolderName(folder.toStdString()));
    }

    // Installed into a scratch home, the theme is found by libXcursor's own search path
    // (no XCURSOR_PATH) at every size from 24 to 96, by its CSS and X names alike.
    void installedThemeIsFoundByLibXcursor() {
        const QString probe =
            qEnvironmentVariable("TESSARY_BINARY_DIR") + "/tests/load_theme_with_libxcursor";
        if (!QFileInfo(probe).isExecutable())
            QFAIL(qPrintable(probe + " is missing: set-up installs libxcursor-dev"));
        StandInSession session;
        const Result<InstalledTheme> installed =
            installPointerTheme(session.desktop, everyRole("Neon Pack", {24, 32, 48, 64, 96}));
        // QVERIFY2 may work out its second argument even when the check passes, so error() is
        // asked for only when there is one.
        QVERIFY2(installed.ok(), installed.ok() ? "" : installed.error().message().c_str());
        const QString path = toQString(installed->path);
        QCOMPARE(toQString(installed->folderName), QStringLiteral("neon-pack"));
        QCOMPARE(path, toQString(session.desktop.dataHome) + "/icons/neon-pack");
        QCOMPARE(toQStringList(installed->notes), QStringList());
        // The theme itself lives in the data folder; ~/.icons holds just a link to it, which is
        // where libXcursor's own path looks.
        QCOMPARE(QFileInfo(toQString(session.desktop.home) + "/.icons/neon-pack").symLinkTarget(),
                 path);
        // With a line break on both sides the whole line has to match, so a name with something
        // added before or after it would fail.
        QVERIFY(fileContents(path + "/index.theme").contains("\nName=Neon Pack\n"));
        QCOMPARE(fileContents(path + "/cursor.theme"),
                 QByteArray("[Icon Theme]\nName=Neon Pack\nInherits=neon-pack\n"));

        QProcess p;
        QProcessEnvironment environment = session.environment();
        p.setProcessEnvironment(environment);
        // The probe prints one line for the search path and one for each size, 1 + 6 = 7. The last
        // size, 40, is in none of the pictures and is 8 away from both 32 and 48; 32 is expected,
        // the first of the two in the file.
        p.start(probe, {"neon-pack", "text", "24", "32", "48", "64", "96", "40"});
        QVERIFY(p.waitForFinished(10000));
        const QList<QByteArray> lines = p.readAllStandardOutput().trimmed().split('\n');
        // The path starting at ~/.icons shows that the library used its built-in search path and
        // no XCURSOR_PATH reached it from the session.
        QVERIFY2(lines.size() == 7 && lines[0].startsWith("path ~/.icons:"), lines[0].constData());
        // Our red pixels, not the pointer of the "default" theme libXcursor falls back to.
        for (int i = 0; i < 5; ++i) {
            const int size = QList<int>{24, 32, 48, 64, 96}[i];
            QCOMPARE(
                lines[i + 1],
                QStringLiteral("%1 nominal %1 %1x%1 frames 1 centre ffc80000").arg(size).toUtf8());
        }
        // Between sizes, the nearest (libXcursor's choice, not ours).
        QCOMPARE(lines[6], QByteArray("40 nominal 32 32x32 frames 1 centre ffc80000"));
        // The same process object is started again for each name, which works because each run is
        // waited for before the next. value(1) gives an empty line when the probe printed too
        // little, so that fails the comparison and does not read past the list.
        for (const char* name : {"left_ptr", "default", "pointer", "wait"}) {
            p.start(probe, {"neon-pack", name, "48"});
            QVERIFY(p.waitForFinished(10000));
            QCOMPARE(p.readAllStandardOutput().split('\n').value(1),
                     QByteArray("48 nominal 48 48x48 frames 1 centre ffc80000"));
        }
    }

    // ~/.icons/DIR is made a link only when nothing is there, or it is that link already;
    // anything else there is kept, and the notes say so.
    void legacyLinkNeverReplacesAnything() {
        StandInSession session;
        const QString home = toQString(session.desktop.home);
        const QString mine = home + "/.icons/neon-pack";
        // A real folder with a file in it stands where the link would go. Its bytes are part of
        // the snapshot, so a file that was emptied or rewritten would be noticed as well as one
        // removed.
        writeFile(mine + "/cursors/left_ptr", "someone's pointer");
        const QMap<QString, QByteArray> before = entriesUnder(home + "/.icons");
        PointerThemeRequest request = everyRole("Neon Pack", {32});
        Result<InstalledTheme> installed = installPointerTheme(session.desktop, request);
        // The install still succeeds: the theme is in the data folder, and the link that could not
        // be made costs one note, not the whole operation.
        QVERIFY(installed.ok());
        QCOMPARE(installed->notes.size(), std::size_t(1));
        QVERIFY2(toQString(installed->notes[0])
                     .startsWith(mine + " is there already and is not Tessary's link"),
                 installed->notes[0].c_str());
        QCOMPARE(entriesUnder(home + "/.icons"), before);

        // Our own link: kept, no note, also when the theme is replaced.
        StandInSession clean;
        // The second install finds the theme of the first in its place, so replace is set for both
        // calls.
        request.replace = true;
        QVERIFY(installPointerTheme(clean.desktop, request).ok());
        installed = installPointerTheme(clean.desktop, request);
        QVERIFY(installed.ok());
        QCOMPARE(toQStringList(installed->notes), QStringList());
        // The path goes through the link, so this holds only if the link still leads to the theme
        // after the folder behind it was replaced.
        QVERIFY(QFileInfo(toQString(clean.desktop.home) + "/.icons/neon-pack/cursors/left_ptr")
                    .isFile());
    }

    // Someone's icon theme (in the user's folder or installed for everyone) and a link in
    // the theme's place are refused, with the reason; nothing is touched or made.
    void refusesIconThemesAndLinks_data() {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("why");
        QTest::newRow("hicolor in the user's icons")
            << "user hicolor"
            << "Error # 75 - @ICONS@/hicolor is no pointer theme Tessary wrote (its index.theme "
               "has no X-Tessary-Pointer-Theme line); it is left as it is";
        QTest::newRow("hicolor installed for everyone")
            << "system hicolor"
            << "Error # 75 - hicolor is the icon theme in @SYSTEM@/icons/hicolor; a pointer "
               "theme of that name would hide it. Choose another name.";
        QTest::newRow("a link in the theme's place")
            << "link"
            << "Error # 75 - @ICONS@/hicolor is a symbolic link: a theme is never replaced "
               "through a link; it and what it points to are left as they are";
    }
    void refusesIconThemesAndLinks() {
        QFETCH(QString, kind);
        QFETCH(QString, why);
        StandInSession session;
        const QString icons = toQString(session.desktop.iconsFolder());
        const QString system = toQString(session.desktop.dataDirs.front());
        // The target of the link has a file of its own, and the snapshot covers the whole session
        // folder, so anything written or deleted through the link shows as a difference.
        const QString outside = session.root + "/outside";
        writeFile(outside + "/canary", "still here");
        // This is an ordinary icon theme: it lacks the X-Tessary-Pointer-Theme line by which
        // Tessary knows its own folders.
        const QByteArray hicolor = "[Icon Theme]\nName=Hicolor\nDirectories=48x48/apps\n";
        if (kind == "user hicolor") writeFile(icons + "/hicolor/index.theme", hicolor);
        if (kind == "system hicolor") writeFile(system + "/icons/hicolor/index.theme", hicolor);
        if (kind == "link") {
            QVERIFY(QDir().mkpath(icons));
            QVERIFY(QFile::link(outside, icons + "/hicolor"));
        }
        const QMap<QString, QByteArray> before = entriesUnder(session.root);
        // Asking to replace must not weaken the refusal, so both values have to give the same
        // message. As the first round leaves nothing behind, the second starts from the same
        // snapshot.
        for (bool replace : {false, true}) {
            // "HiColor" is turned into hicolor, so the clash is found on the folder name and not
            // on the name as typed.
            PointerThemeRequest request = everyRole("HiColor", {32});
            request.replace = replace;
            const Result<InstalledTheme> installed = installPointerTheme(session.desktop, request);
            QVERIFY(!installed.ok());
            QCOMPARE(toQString(installed.error().message()),
                     QString(why).replace("@ICONS@", icons).replace("@SYSTEM@", system));
            QCOMPARE(entriesUnder(session.root), before);
        }
    }

    // Each desktop's tool is handed the folder name, read back, and the earlier value put
    // back by Restore; elsewhere, or when the tool is missing or does not take the value,
    // the default theme's index.theme names the theme and its earlier file comes back.
    void appliedThroughEachDesktop_data() {
        QTest::addColumn<QString>("desktop");
        QTest::addColumn<QStringList>("tools");
        QTest::addColumn<QStringList>("applyCalls");
        QTest::addColumn<QStringList>("restoreCalls");
        QTest::addColumn<QString>("said");     // a line of the message
        QTest::addColumn<bool>("defaultFile"); // the fallback was written
        // All three tools are there in each row, so a call to the wrong desktop's tool would show
        // up in the recorded calls and not simply fail.
        const QStringList all{"gsettings", "plasma-apply-cursortheme", "xfconf-query"};
        const QString gnomeGet = "gsettings get org.gnome.desktop.interface cursor-theme";
        // Each change is three calls: read the value to remember it, set it, read it again to see
        // that it took. Restore does the same, its first read telling whether the setting still
        // holds what Tessary left. The calls are compared in order, so the value cannot be read
        // only after it was overwritten.
        QTest::newRow("GNOME")
            << "GNOME" << all
            << QStringList{gnomeGet,
                           "gsettings set org.gnome.desktop.interface cursor-theme "
                           "neon-pack",
                           gnomeGet}
            << QStringList{gnomeGet,
                           "gsettings set org.gnome.desktop.interface cursor-theme Adwaita",
                           gnomeGet}
            << "GNOME's pointer setting (org.gnome.desktop.interface cursor-theme) is now "
               "neon-pack (it was Adwaita)."
            << false;
        // The desktop's name is a list with ':' between the entries, and case does not count:
        // "ubuntu" is not known, "gnome" is.
        QTest::newRow("Ubuntu's GNOME, lower case")
            << "ubuntu:gnome" << all
            << QStringList{gnomeGet,
                           "gsettings set org.gnome.desktop.interface cursor-theme "
                           "neon-pack",
                           gnomeGet}
            << QStringList{gnomeGet,
                           "gsettings set org.gnome.desktop.interface cursor-theme Adwaita",
                           gnomeGet}
            << "GNOME's pointer setting (org.gnome.desktop.interface cursor-theme) is now "
               "neon-pack (it was Adwaita)."
            << false;
        QTest::newRow("Cinnamon")
            << "X-Cinnamon" << all
            << QStringList{"gsettings get org.cinnamon.desktop.interface cursor-theme",
                           "gsettings set org.cinnamon.desktop.interface cursor-theme neon-pack",
                           "gsettings get org.cinnamon.desktop.interface cursor-theme"}
            << QStringList{"gsettings get org.cinnamon.desktop.interface cursor-theme",
                           "gsettings set org.cinnamon.desktop.interface cursor-theme DMZ-White",
                           "gsettings get org.cinnamon.desktop.interface cursor-theme"}
            << "Cinnamon's pointer setting (org.cinnamon.desktop.interface cursor-theme) is now "
               "neon-pack (it was DMZ-White)."
            << false;
        QTest::newRow("MATE")
            << "MATE" << all
            << QStringList{"gsettings get org.mate.peripherals-mouse cursor-theme",
                           "gsettings set org.mate.peripherals-mouse cursor-theme neon-pack",
                           "gsettings get org.mate.peripherals-mouse cursor-theme"}
            << QStringList{"gsettings get org.mate.peripherals-mouse cursor-theme",
                           "gsettings set org.mate.peripherals-mouse cursor-theme mate-black",
                           "gsettings get org.mate.peripherals-mouse cursor-theme"}
            << "MATE's pointer setting (org.mate.peripherals-mouse cursor-theme) is now "
               "neon-pack (it was mate-black)."
            << false;
        // Plasma has one call and no reads: the earlier theme and the check afterwards come from
        // cursorTheme in kcminputrc, which the test writes beforehand.
        QTest::newRow("KDE Plasma")
            << "KDE" << all << QStringList{"plasma-apply-cursortheme neon-pack"}
            << QStringList{"plasma-apply-cursortheme Breeze_Snow"}
            << "KDE Plasma's pointer theme (plasma-apply-cursortheme, cursorTheme in kcminputrc) "
               "is now neon-pack (it was Breeze_Snow)."
            << false;
        const QString xfconf = "xfconf-query -c xsettings -p /Gtk/CursorThemeName";
        // Xfce's property does not exist yet. The plain -s therefore fails and is followed by one
        // that creates it with -n and a type. Having been absent, it is removed again by Restore
        // with -r, not set to some default value, and the message speaks of the desktop's default.
        QTest::newRow("Xfce without the property")
            << "XFCE" << all
            << QStringList{xfconf, xfconf + " -s neon-pack", xfconf + " -n -t string -s neon-pack",
                           xfconf}
            << QStringList{xfconf, xfconf + " -r", xfconf}
            << "Xfce's pointer theme (xfconf-query xsettings /Gtk/CursorThemeName) is now "
               "neon-pack (it was the desktop's default)."
            << false;
        // No desktop is named, so none of the tools is called although all are installed; the
        // default theme's file is the place that takes the name.
        QTest::newRow("bare X") << "" << all << QStringList() << QStringList()
                                << "~/.icons/default/index.theme now names neon-pack "
                                   "(Inherits=neon-pack), the default theme X programs fall "
                                   "back to when the desktop names none."
                                << true;
    }
    void appliedThroughEachDesktop() {
        QFETCH(QString, desktop);
        QFETCH(QStringList, tools);
        QFETCH(QStringList, applyCalls);
        QFETCH(QStringList, restoreCalls);
        QFETCH(QString, said);
        QFETCH(bool, defaultFile);
        StandInSession session(desktop, tools);
        // All desktops get their own earlier value in each row, not just the one under test, so
        // the checks at the end also catch a setting changed on a desktop that was not asked for.
        session.setGsettings("org.gnome.desktop.interface", "Adwaita");
        session.setGsettings("org.cinnamon.desktop.interface", "DMZ-White");
        session.setGsettings("org.mate.peripherals-mouse", "mate-black");
        const QString kcminputrc = toQString(session.desktop.configHome) + "/kcminputrc";
        // The group before [Mouse] is there because the pointer's theme shares this file with
        // other settings of the user.
        writeFile(kcminputrc, "[Keyboard]\nNumLock=0\n\n[Mouse]\ncursorTheme=Breeze_Snow\n");
        const QString index = toQString(session.desktop.home) + "/.icons/default/index.theme";
        // The comment line makes this file one that Tessary would not write, so getting it back
        // byte for byte shows that the old file was kept and not made anew.
        const QByteArray earlier = "[Icon Theme]\n# the user's own\nInherits=DMZ-Black\n";
        writeFile(index, earlier);
        QVERIFY(installPointerTheme(session.desktop, everyRole("Neon Pack", {32})).ok());
        QVERIFY(!hasPreviousPointer(session.desktop));

        const Result<std::string> applied = applyPointerTheme(session.desktop, "neon-pack");
        QVERIFY2(applied.ok(), applied.ok() ? "" : applied.error().message().c_str());
        // The record of calls begins with the session, so an exact match also shows that
        // installing the theme and asking for an earlier pointer called no tool.
        QCOMPARE(session.calls(), applyCalls);
        const QStringList lines = toQString(*applied).split('\n');
        QCOMPARE(lines.first(), QStringLiteral("Your pointer theme is now neon-pack."));
        // The line about the place that was changed may stand anywhere between the first and the
        // last, which are fixed; several places can each add one.
        QVERIFY2(lines.contains(said), applied->c_str());
        QCOMPARE(lines.last(), QStringLiteral("Programs that are already running may keep the "
                                              "old pointer until they are started again."));
        // When the desktop's own tool took the theme, the default file must be untouched; it
        // changes only in the fallback row.
        QCOMPARE(fileContents(index) != earlier, defaultFile);
        if (defaultFile) QVERIFY(fileContents(index).contains("\nInherits=neon-pack\n"));
        // The earlier state is recorded by applying, not by installing: before the apply the same
        // question was answered with no.
        QVERIFY(hasPreviousPointer(session.desktop));

        // A second theme: Restore still goes back to the user's own pointer.
        QVERIFY(installPointerTheme(session.desktop, everyRole("Other", {32})).ok());
        // The value read before this second apply is neon-pack, which Tessary set itself. It must
        // not take the place of the remembered one, or Restore would go back to neon-pack and not
        // to Adwaita.
        QVERIFY(applyPointerTheme(session.desktop, "other").ok());
        // What the two applies called is dropped, so the next comparison sees Restore alone.
        session.clearCalls();
        const Result<std::string> restored = restorePreviousPointer(session.desktop);
        QVERIFY2(restored.ok(), restored.ok() ? "" : restored.error().message().c_str());
        QCOMPARE(session.calls(), restoreCalls);
        QCOMPARE(fileContents(index), earlier);
        QCOMPARE(session.gsettings("org.gnome.desktop.interface"), QStringLiteral("Adwaita"));
        QCOMPARE(session.gsettings("org.cinnamon.desktop.interface"), QStringLiteral("DMZ-White"));
        QCOMPARE(session.gsettings("org.mate.peripherals-mouse"), QStringLiteral("mate-black"));
        if (desktop == "KDE" && tools.contains("plasma-apply-cursortheme"))
            QVERIFY(fileContents(kcminputrc).contains("cursorTheme=Breeze_Snow"));
        // Nothing is left in the property: in the Xfce row it was removed again, and in the others
        // it was never made.
        QCOMPARE(session.xfconf(), QString());
        QVERIFY(!hasPreviousPointer(session.desktop));
        const Result<std::string> again = restorePreviousPointer(session.desktop);
        // Restore uses the record up. A second call has nothing to go back to and must say so, and
        // must not report a success that changed nothing.
        QVERIFY(!again.ok());
    }

    // Without an earlier default index.theme, Restore removes the one Tessary wrote; a link
    // in its place is never written through, and nothing is claimed.
    void defaultThemeFileIsKeptAndNeverALink() {
        StandInSession bare;
        QVERIFY(installPointerTheme(bare.desktop, everyRole("Neon Pack", {32})).ok());
        const QString index = toQString(bare.desktop.home) + "/.icons/default/index.theme";
        QVERIFY(applyPointerTheme(bare.desktop, "neon-pack").ok());
        QVERIFY(QFileInfo(index).isFile());
        QVERIFY(restorePreviousPointer(bare.desktop).ok());
        // The folder goes too, not just the file: neither was there before, so Restore leaves
        // ~/.icons without a trace of the default theme.
        QVERIFY(!QFileInfo::exists(QFileInfo(index).absolutePath()));

        StandInSession linked;
        QVERIFY(installPointerTheme(linked.desktop, everyRole("Neon Pack", {32})).ok());
        const QString outside = linked.root + "/dotfiles/index.theme";
        // The link leads to a file kept in another folder, as people do with their settings;
        // writing through it would change that file unnoticed.
        writeFile(outside, "[Icon Theme]\nInherits=DMZ-Black\n");
        const QString linkedIndex = toQString(linked.desktop.home) + "/.icons/default/index.theme";
        QVERIFY(QDir().mkpath(QFileInfo(linkedIndex).absolutePath()));
        QVERIFY(QFile::link(outside, linkedIndex));
        const QMap<QString, QByteArray> before = entriesUnder(linked.root + "/dotfiles");
        const Result<std::string> applied = applyPointerTheme(linked.desktop, "neon-pack");
        // No desktop setting took the theme and the default file was left alone, so nothing names
        // it and the result has to be a failure.
        QVERIFY(!applied.ok());
        QVERIFY2(contains(applied.error().description,
                          "~/.icons/default/index.theme was not changed: "
                          "~/.icons/default/index.theme is a symbolic link; it is left as it is."),
                 applied.error().description.c_str());
        QCOMPARE(entriesUnder(linked.root + "/dotfiles"), before);
        // The target's bytes are compared first and then the link, because replacing the link with
        // a plain file would leave the target as it was and still take the user's link away.
        QCOMPARE(QFileInfo(linkedIndex).symLinkTarget(), outside);

        // Restore never removes through a link either: the default folder made a link to
        // another folder after Apply (holding a file just like ours) is left, and so is
        // everything in its target.
        StandInSession swapped;
        QVERIFY(installPointerTheme(swapped.desktop, everyRole("Neon Pack", {32})).ok());
        QVERIFY(applyPointerTheme(swapped.desktop, "neon-pack").ok());
        const QString defaultFolder = toQString(swapped.desktop.home) + "/.icons/default";
        const QString elsewhere = swapped.root + "/elsewhere";
        QVERIFY(QDir().mkpath(elsewhere));
        // The copy has exactly the bytes Tessary wrote, so comparing the contents would find
        // nothing changed. Only looking at the folders on the way, of which one is now a link, can
        // hold Restore back from deleting it.
        QVERIFY(QFile::copy(defaultFolder + "/index.theme", elsewhere + "/index.theme"));
        // The folder has to be gone before the link can be made under its name, and the copy above
        // must come before that.
        QVERIFY(QDir(defaultFolder).removeRecursively());
        QVERIFY(QFile::link(elsewhere, defaultFolder));
        const QMap<QString, QByteArray> kept = entriesUnder(elsewhere);
        QVERIFY(!restorePreviousPointer(swapped.desktop).ok());
        QCOMPARE(entriesUnder(elsewhere), kept);
        QCOMPARE(QFileInfo(defaultFolder).symLinkTarget(), elsewhere);
    }

    // Desktop tools that misbehave: the theme did not become the pointer, and the first
    // line and the result say so, although the default theme names it; a tool that hangs
    // is ended with what it started; a value that is no theme name is neither shown,
    // remembered nor ever written back. Restore then brings back what was there.
    void misbehavingTools_data() {
        QTest::addColumn<QString>("desktop");
        QTest::addColumn<QString>("tool");
        // As StandInSession::misbehave, or "missing", or "garbage": the earlier value is no
        // theme name (then the theme is applied).
        QTest::addColumn<QString>("how");
        QTest::addColumn<QString>("said"); // a line of the message
        const QString gnome = "GNOME's pointer setting (org.gnome.desktop.interface cursor-theme)";
        const QString kde = "KDE Plasma's pointer theme (plasma-apply-cursortheme, cursorTheme "
                            "in kcminputrc)";
        const QString xfce = "Xfce's pointer theme (xfconf-query xsettings /Gtk/CursorThemeName)";
        const QString ended = "did not finish in 2 s and was ended";
        // The %1 is filled in by each row with the name of its tool, which the tool prints before
        // its own complaint.
        const QString refused = "exit status 1: %1: the change was refused";
        const QString garbage = " held something that is no theme name; it is not kept, and "
                                "Restore goes back to the desktop's default.";
        // The expected lines name the step that went wrong and not just the tool: "gsettings set"
        // here, "xfconf-query -s" for Xfce.
        QTest::newRow("gsettings hangs")
            << "GNOME"
            << "gsettings"
            << "hang" << gnome + " could not be set (gsettings set: " + ended + ").";
        QTest::newRow("gsettings starts a child and hangs")
            << "GNOME"
            << "gsettings"
            << "child" << gnome + " could not be set (gsettings set: " + ended + ").";
        QTest::newRow("gsettings fails")
            << "GNOME"
            << "gsettings"
            << "fail"
            << gnome + " could not be set (gsettings set: " + refused.arg("gsettings") + ").";
        // Here the tool reports success and changes nothing. Its exit status cannot tell, so it is
        // the second read that finds the old value and turns the success into a failure.
        QTest::newRow("gsettings reads back the old value")
            << "GNOME"
            << "gsettings"
            << "ignore" << gnome + " was set, but reads back as Adwaita, not neon-pack.";
        // With garbage the tool itself works, so this is a success: the theme is applied, and the
        // line tells only that the earlier value could not be remembered.
        QTest::newRow("gsettings prints garbage") << "GNOME"
                                                  << "gsettings"
                                                  << "garbage" << gnome + garbage;
        QTest::newRow("Plasma's tool hangs")
            << "KDE"
            << "plasma-apply-cursortheme"
            << "hang" << kde + " could not be set (plasma-apply-cursortheme: " + ended + ").";
        QTest::newRow("Plasma's tool fails")
            << "KDE"
            << "plasma-apply-cursortheme"
            << "fail"
            << kde + " could not be set (plasma-apply-cursortheme: " +
                   refused.arg("plasma-apply-cursortheme") + ").";
        QTest::newRow("Plasma's tool changes nothing")
            << "KDE"
            << "plasma-apply-cursortheme"
            << "ignore" << kde + " was set, but reads back as Breeze_Snow, not neon-pack.";
        QTest::newRow("Plasma's tool is missing")
            << "KDE"
            << "plasma-apply-cursortheme"
            << "missing" << kde + " could not be set (plasma-apply-cursortheme: not found).";
        QTest::newRow("kcminputrc holds garbage") << "KDE"
                                                  << "plasma-apply-cursortheme"
                                                  << "garbage" << kde + garbage;
        QTest::newRow("xfconf-query starts a child and hangs")
            << "XFCE"
            << "xfconf-query"
            << "child" << xfce + " could not be set (xfconf-query -s: " + ended + ").";
        QTest::newRow("xfconf-query fails")
            << "XFCE"
            << "xfconf-query"
            << "fail"
            << xfce + " could not be set (xfconf-query -s: " + refused.arg("xfconf-query") + ").";
        QTest::newRow("xfconf-query prints garbage") << "XFCE"
                                                     << "xfconf-query"
                                                     << "garbage" << xfce + garbage;
    }
    void misbehavingTools() {
        QFETCH(QString, desktop);
        QFETCH(QString, tool);
        QFETCH(QString, how);
        QFETCH(QString, said);
        QStringList tools{"gsettings", "plasma-apply-cursortheme", "xfconf-query"};
        // The tool is left out of the session, so the row sees what a machine without it would
        // see, and no misbehaviour is set for it further down.
        if (how == "missing") tools.removeAll(tool);
        StandInSession session(desktop, tools);
        // An escape sequence that clears a terminal, bytes that are no UTF-8, and far too long.
        const QByteArray junk = "\x1b]0;owned\x07\x1b[2J\xff\xfe" + QByteArray(300, 'A');
        const QString kcminputrc = toQString(session.desktop.configHome) + "/kcminputrc";
        const bool isGarbage = how == "garbage";
        // The stand-ins keep the bytes they print.
        writeFile(session.values + "/gsettings-org.gnome.desktop.interface",
                  isGarbage ? junk : "Adwaita");
        // The junk has no line break, so it stays the value of this one key and does not turn into
        // further lines of the file.
        writeFile(kcminputrc,
                  "[Mouse]\ncursorTheme=" + (isGarbage ? junk : QByteArray("Breeze_Snow")) + "\n");
        writeFile(session.values + "/xfconf-cursor-theme", isGarbage ? junk : "DMZ-Black");
        // The earlier values are written before the tool starts to misbehave, so a failed apply
        // still has something proper to remember.
        if (how != "missing" && !isGarbage) session.misbehave(tool, how);
        QVERIFY(installPointerTheme(session.desktop, everyRole("Neon Pack", {32})).ok());
        const QString index = toQString(session.desktop.home) + "/.icons/default/index.theme";

        const Result<std::string> applied = applyPointerTheme(session.desktop, "neon-pack");
        // Success and failure carry the same kind of text, a summary with one line for each place,
        // so both can be searched for the expected line.
        const QString message = toQString(applied.ok() ? *applied : applied.error().description);
        // Only the garbage rows succeed. In the others the default theme names neon-pack, but the
        // desktop's own setting comes first, so the result must not claim the pointer changed.
        QCOMPARE(applied.ok(), isGarbage);
        const QStringList lines = message.split('\n');
        if (!isGarbage) {
            QCOMPARE(lines.first(),
                     QStringLiteral("neon-pack did not become your pointer: the desktop's own "
                                    "setting did not take it; only the default theme names it, "
                                    "which programs follow where the desktop names no theme."));
            // The fallback is written even when the result is a failure, so there is something for
            // Restore to take away further down.
            QVERIFY(fileContents(index).contains("\nInherits=neon-pack\n"));
        }
        QVERIFY2(lines.contains(said), qPrintable(message));
        // The run of A's marks the junk: finding four of them, or an escape character, means that
        // part of the value got into the text shown to the user.
        QVERIFY2(!message.contains(QChar(0x1b)) && !message.contains("AAAA"), qPrintable(message));
        if (how == "child") {
            // Ending just the tool would leave the child it started running on, so the whole group
            // has to be ended; the recorded process number lets the test look for it.
            const qint64 child = session.childPid();
            QVERIFY(child > 0);
            // Gone, or a zombie waiting for whoever took it in.
            const QString stat = QStringLiteral("/proc/%1/stat").arg(child);
            // The third field of the stat file is the state, Z for a zombie. Processes end in
            // their own time, so the check is tried again for up to 5 seconds.
            QTRY_VERIFY_WITH_TIMEOUT(
                !QFileInfo::exists(stat) || fileContents(stat).split(' ').value(2) == "Z", 5000);
        }

        // The tools behave again: Restore puts back what was there, and what was no theme
        // name is never handed to a tool.
        session.misbehave(tool, {});
        session.clearCalls();
        const Result<std::string> restored = restorePreviousPointer(session.desktop);
        QVERIFY2(restored.ok(), restored.ok() ? "" : restored.error().message().c_str());
        // Only Restore's calls are left in the record, so a hit here would mean that the junk was
        // remembered after all and handed back to the tool.
        QVERIFY2(!session.calls().join('\n').contains("AAAA"),
                 qPrintable(session.calls().join('\n')));
        // The rows start without a default file, so putting back the earlier state means removing
        // the one that apply wrote.
        QVERIFY(!QFileInfo::exists(index));
        // With no usable earlier value, Restore goes to the desktop's own default, and each
        // desktop has its way: Adwaita in GNOME's setting, breeze_cursors in kcminputrc, and for
        // Xfce no property at all.
        if (isGarbage && desktop == "GNOME")
            QCOMPARE(session.gsettings("org.gnome.desktop.interface"), QStringLiteral("Adwaita"));
        if (isGarbage && desktop == "KDE")
            QVERIFY(fileContents(kcminputrc).contains("cursorTheme=breeze_cursors"));
        if (isGarbage && desktop == "XFCE") QCOMPARE(session.xfconf(), QString());
        if (!isGarbage) {
            // All three places are checked whichever desktop the row is for, so Restore may not
            // have touched the two that apply did not change.
            QCOMPARE(session.gsettings("org.gnome.desktop.interface"), QStringLiteral("Adwaita"));
            QVERIFY(fileContents(kcminputrc).contains("cursorTheme=Breeze_Snow"));
            QCOMPARE(session.xfconf(), QStringLiteral("DMZ-Black"));
        }
        // The record is gone after a Restore that succeeded, in the garbage rows too, where there
        // was no old value to give back.
        QVERIFY(!hasPreviousPointer(session.desktop));
    }

    // Restore puts back only what still holds what Tessary left there: the default theme's
    // file edited after apply stays as the user left it, and the message says so. An apply
    // after another remembers each place's own earlier state: a file the user wrote between
    // them comes back, not the nothing there was before the first.
    void restoreLeavesWhatTheUserChanged() {
        StandInSession session("KDE", {"gsettings", "xfconf-query"});
        QVERIFY(installPointerTheme(session.desktop, everyRole("Neon Pack", {32})).ok());
        QVERIFY(installPointerTheme(session.desktop, everyRole("Other", {32})).ok());
        const QString index = toQString(session.desktop.home) + "/.icons/default/index.theme";
        // Plasma's tool is missing, so the first apply falls back on the default theme.
        QVERIFY(!applyPointerTheme(session.desktop, "neon-pack").ok());
        QVERIFY(fileContents(index).contains("\nInherits=neon-pack\n"));
        // The file is now the user's again: it no longer holds what the first apply wrote. That
        // makes it a new earlier state for the next apply, in place of the "no file" remembered
        // before.
        const QByteArray mine = "[Icon Theme]\n# mine\nInherits=DMZ-Black\n";
        writeFile(index, mine);
        // Without a desktop's name the default theme is the place that counts, so the same missing
        // tool no longer makes the apply fail.
        session.desktop.currentDesktop.clear();
        QVERIFY(applyPointerTheme(session.desktop, "other").ok());
        const Result<std::string> restored = restorePreviousPointer(session.desktop);
        QVERIFY2(restored.ok(), restored.ok() ? "" : restored.error().message().c_str());
        // Had the second apply kept the record of the first, Restore would have deleted the file
        // here, for there was none at that time.
        QCOMPARE(fileContents(index), mine);

        QVERIFY(applyPointerTheme(session.desktop, "neon-pack").ok());
        // The added line is a comment and the file still inherits neon-pack, so a look at the
        // theme's name alone would take it for Tessary's own. Any difference in the bytes makes it
        // the user's.
        const QByteArray edited = fileContents(index) + "# and edited after\n";
        writeFile(index, edited);
        const Result<std::string> left = restorePreviousPointer(session.desktop);
        QVERIFY(!left.ok());
        QCOMPARE(toQString(left.error().description),
                 QStringLiteral("The earlier pointer was not put back.\n~/.icons/default/"
                                "index.theme was changed after Tessary wrote it; it is left as "
                                "it is."));
        QCOMPARE(fileContents(index), edited);
        // The record is dropped even though nothing was put back; otherwise a later Restore could
        // act on a state the user has moved on from.
        QVERIFY(!hasPreviousPointer(session.desktop));
    }

    // An X resource Xcursor.theme comes before ~/.icons/default: when it names another
    // theme, apply sets it too and Restore puts it back; the other resources stay. When it
    // cannot be set, the theme is not the pointer, and the first line says so.
    void xResourceIsSetAndPutBack() {
        StandInSession session("", {"xrdb"});
        QVERIFY(installPointerTheme(session.desktop, everyRole("Neon Pack", {32})).ok());
        // Xft.dpi has nothing to do with pointers. It is there to show that the one resource is
        // changed and the rest kept, in the same order and with the same tabs.
        session.setXResources("Xft.dpi:\t96\nXcursor.theme:\tAdwaita\n");
        const Result<std::string> applied = applyPointerTheme(session.desktop, "neon-pack");
        QVERIFY2(applied.ok(), applied.ok() ? "" : applied.error().message().c_str());
        QVERIFY2(toQString(*applied).split('\n').contains(
                     "The X resource Xcursor.theme (xrdb; libXcursor takes it before "
                     "~/.icons/default) is now neon-pack (it was Adwaita)."),
                 applied->c_str());
        QCOMPARE(session.xResources(), QStringLiteral("Xft.dpi:\t96\nXcursor.theme:\tneon-pack\n"));
        const Result<std::string> restored = restorePreviousPointer(session.desktop);
        QVERIFY2(restored.ok(), restored.ok() ? "" : restored.error().message().c_str());
        QCOMPARE(session.xResources(), QStringLiteral("Xft.dpi:\t96\nXcursor.theme:\tAdwaita\n"));

        // From here on the tool refuses. The resource names Adwaita again after the Restore, so
        // the apply has to change it and cannot.
        session.misbehave("xrdb", "fail");
        const Result<std::string> failed = applyPointerTheme(session.desktop, "neon-pack");
        QVERIFY(!failed.ok());
        // Writing the default theme does not help while the resource names another, as libXcursor
        // asks the resource first; so the first line gives that as the reason.
        QCOMPARE(toQString(failed.error().description).split('\n').first(),
                 QStringLiteral("neon-pack did not become your pointer: the X resource "
                                "Xcursor.theme, which comes before the default theme, still "
                                "names another."));
        QCOMPARE(session.xResources(), QStringLiteral("Xft.dpi:\t96\nXcursor.theme:\tAdwaita\n"));
    }

    // Only an installed theme is applied.
    void appliesOnlyInstalledThemes() {
        StandInSession session("GNOME");
        session.setGsettings("org.gnome.desktop.interface", "Adwaita");
        // Each name fails for its own reason: no such theme, a way out of the icons folder, an
        // empty name, and the fallback theme itself. The comma in "x,default" would make Inherits
        // read it as a list of two, with default inheriting itself through the second.
        for (const QString& dir : {"missing", "../outside", "", "default", "x,default"}) {
            const Result<std::string> applied =
                applyPointerTheme(session.desktop, dir.toStdString());
            QVERIFY(!applied.ok());
        }
        // Not even when a theme folder of that name is there: ~/.icons/default would
        // inherit itself.
        QVERIFY(QDir().mkpath(toQString(session.desktop.iconsFolder()) + "/default/cursors"));
        const Result<std::string> itself = applyPointerTheme(session.desktop, "default");
        QVERIFY(!itself.ok());
        QCOMPARE(toQString(itself.error().description),
                 QStringLiteral("default would make ~/.icons/default/index.theme inherit "
                                "itself: the theme named default is that file's own."));
        // The record covers all the applies above, so it shows that the name was checked before
        // any tool was started, even to read the old value.
        QCOMPARE(session.calls(), QStringList());
        QCOMPARE(session.gsettings("org.gnome.desktop.interface"), QStringLiteral("Adwaita"));
    }

    void desktopsFromTheirNames() {
        // "Budgie" needs no entry of its own, since GNOME follows it in the list; Pantheon and
        // Unity come alone and are known by name. A desktop that is not known gives Other.
        QCOMPARE(pointerDesktopOf("Budgie:GNOME"), PointerDesktop::Gnome);
        QCOMPARE(pointerDesktopOf("Pantheon"), PointerDesktop::Gnome);
        QCOMPARE(pointerDesktopOf("Unity"), PointerDesktop::Gnome);
        QCOMPARE(pointerDesktopOf("kde"), PointerDesktop::Kde);
        QCOMPARE(pointerDesktopOf("LXQt"), PointerDesktop::Other);
        // gsettings prints strings in GVariant's notation: in quotes, with a backslash before a
        // quote inside. 'it\'s' has to become it's, and text without the outer quotes is no string
        // at all, so it gives nullopt and cannot pass as a theme name.
        QCOMPARE(gvariantString("'it\\'s'"), std::optional<std::string>("it's"));
        QCOMPARE(gvariantString("Adwaita"), std::nullopt);
    }
};

TESSARY_TEST(PointerThemeDesktopTest)
#include "tst_pointer_theme_desktop.moc"
