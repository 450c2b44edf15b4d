// The Pointer Theme window: roles filled one by one or from an Install.inf, with their
// pictures; Install into the user's icon folder under the folder made from the name, a
// theme of the same name replaced only after the user agrees, with the checker's findings;
// Use as my pointer and Restore previous pointer through the desktop's tool (a stand-in
// gsettings) or the default theme's index.theme, saying which; every role of an
// Install.inf reported; the roles exported as a Windows cursor pack; opened from the
// other-options menu in place of the main window.
#include "formats/IconFormat.h"
#include "support/AniFixtures.h"
#include "support/DesktopStandIns.h"
#include "support/Fixtures.h"
#include "support/MainWindowHarness.h"
#include "support/ScriptedDialogs.h"
#include "support/TestRegistry.h"
#include "windows/PointerThemeWindow.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QtTest>

using namespace tessary;
using namespace tessary::test;

namespace {

struct Window {
    ScriptedDialogs dialogs;
    StandInSession session;
    QString icons = QString::fromStdString(session.desktop.iconsFolder());
    QString home = QString::fromStdString(session.desktop.home);
    PointerThemeWindow* window;
    explicit Window(const QString& currentDesktop = {})
        : session(currentDesktop), window(new PointerThemeWindow(dialogs, session.desktop)) {
        // The destructor deletes the window. If closing it deleted it as well, a test that closes
        // the window would end in a double delete.
        window->setAttribute(Qt::WA_DeleteOnClose, false);
    }
    // The body runs before the members are destroyed, so the window goes while the dialogs and the
    // session it was given still exist.
    ~Window() { delete window; }
};

// Writes a cursor of one colour with its hotspot at (3, 3) and returns its path. Tests give each
// cursor its own colour, so a preview or an installed file shows which one was taken.
QString cursorAt(const QString& name, ColorRef colour) {
    return writeScratchFile(name, cursorFile(24, colour, {3, 3}));
}

} // namespace

// Most tests here drive a PointerThemeWindow alone through the Window struct. The last two go
// through the main window's menu, because hiding the main window and keeping the choices between
// two openings cannot be seen otherwise.
class PointerThemeWindowTest : public QObject {
    Q_OBJECT
  private slots:
    void rolesTakeCursorsAndShowThem() {
        Window w;
        // The choice is queued first, because the click runs the whole file dialog step before it
        // returns.
        w.dialogs.chooseFile(cursorAt("red.cur", RGB(255, 0, 0)));
        // The role buttons are found by object name, cmdRole followed by the role's name, so
        // renaming one makes findChild return null here.
        w.window->findChild<QPushButton*>("cmdRoleArrow")->click();
        QCOMPARE(QFileInfo(w.window->fileFor("Arrow")).fileName(), QStringLiteral("red.cur"));
        QCOMPARE(w.window->previewOf("Arrow").pixel(10, 10), qRgb(255, 0, 0));
        QCOMPARE(w.dialogs.fileDialogs.last().filter,
                 QStringLiteral("Cursors (*.cur;*.ani;*.ico)|*.cur;*.ani;*.ico|All Files (*)|*"));
        QVERIFY(w.dialogs.fileDialogs.last().fileMustExist);

        // Something else: told, and the role keeps its cursor.
        w.dialogs.chooseFile(writeScratchFile("notes.cur", "shopping list"));
        // The file has the .cur ending that the filter lets through, so the refusal must come from
        // reading its contents.
        w.window->findChild<QPushButton*>("cmdRoleArrow")->click();
        QCOMPARE(w.dialogs.texts().last(),
                 QStringLiteral("notes.cur is no cursor Tessary can read."));
        QCOMPARE(QFileInfo(w.window->fileFor("Arrow")).fileName(), QStringLiteral("red.cur"));

        // An animated cursor's frames.
        const QByteArray frames =
            framList({cursorFile(24, RGB(0, 255, 0), {}), cursorFile(24, RGB(0, 0, 255), {})});
        QVERIFY(w.window->setFile("Wait",
                                  writeScratchFile("busy.ani", riff(anih(2, 2, 6, 1) + frames))));
        // The preview may be on either frame by the time it is read, so both colours are accepted.
        const QRgb shown = w.window->previewOf("Wait").pixel(10, 10);
        QVERIFY(shown == qRgb(0, 255, 0) || shown == qRgb(0, 0, 255));
    }

    void installAsksBeforeReplacing() {
        Window w;
        // Only one role is filled, which is enough to install. The summary counts the other 14 as
        // taking the default pointers.
        QVERIFY(w.window->setFile("IBeam", cursorAt("text.cur", RGB(0, 0, 255))));
        w.window->txtName->setText("Mine");
        // The label follows the typed name at once, before anything is installed, and shows the
        // folder form of it in lower case.
        QCOMPARE(w.window->lblFolder->text(), QStringLiteral("Folder: mine"));
        w.window->cmdInstall->click();
        // A plain summary: 14 of the 15 roles have no cursor. The folder and what the checker
        // finds are the details.
        QCOMPARE(w.dialogs.texts().last(),
                 QStringLiteral("The pointer theme “Mine” is installed.\n"
                                "14 roles take the default pointers: no cursor was chosen for "
                                "them.\n"
                                "The checker found no problems."));
        // Roles without a cursor and notes from the checker do not turn the message into a
        // warning. The summary can say there are no problems while the details still end with a
        // note.
        QCOMPARE(w.dialogs.shown.last().icon, MsgIcon::Information);
        const QStringList details = w.dialogs.shown.last().details.split('\n');
        QCOMPARE(details.mid(0, 2),
                 (QStringList{QStringLiteral("It is in %1/mine (the folder desktops know it by is "
                                             "mine).")
                                  .arg(w.icons),
                              "The checker found:"}));
        // The note names eight and counts the rest: default to all-scroll is 8, and 8 + 16 = 24. A
        // change to the list of wanted names or to how many are spelled out changes this text.
        QCOMPARE(details.last(),
                 QStringLiteral("Note: 24 names GTK and Qt ask for are missing, here and in what "
                                "the theme inherits: default, pointer, wait, progress, crosshair, "
                                "help, move, all-scroll and 16 more"));
        // The IBeam role is installed under more than one name. This looks at text, and the lines
        // below read xterm.
        QVERIFY(QFileInfo(w.icons + "/mine/cursors/text").exists());
        const QByteArray first = fileContents(w.icons + "/mine/cursors/xterm");

        // A different colour, so that the installed file's bytes must change once the replacement
        // really happens.
        QVERIFY(w.window->setFile("IBeam", cursorAt("text2.cur", RGB(9, 9, 9))));
        w.dialogs.answer(Answer::No);
        w.window->cmdInstall->click();
        QCOMPARE(w.dialogs.texts().last(),
                 QStringLiteral("A pointer theme named “Mine” is installed already (in "
                                "the folder mine). Replace it?"));
        // After No the installed cursor is still the first one, byte for byte, although the window
        // already holds the new choice.
        QCOMPARE(fileContents(w.icons + "/mine/cursors/xterm"), first);
        w.dialogs.answer(Answer::Yes);
        w.window->cmdInstall->click();
        QVERIFY(fileContents(w.icons + "/mine/cursors/xterm") != first);
        // Both queued answers were used and nothing else was asked, so the first install put no
        // question and each later one put one.
        QVERIFY(w.dialogs.unexpected.isEmpty() && w.dialogs.allUsed());

        // Nothing to install, or no usable name: told, nothing written.
        Window empty;
        // No role was filled in this second window, so Install stops with a message before it
        // makes a folder.
        empty.window->cmdInstall->click();
        QCOMPARE(empty.dialogs.texts().last(),
                 QStringLiteral("Choose a cursor for at least one role first."));
        QVERIFY(!QFileInfo::exists(empty.icons + "/Tessary"));
    }

    // A link in the theme's place, here to someone's folder, is refused before any
    // question, and the folder it leads to keeps what it holds.
    void installNeverReplacesALink() {
        Window w;
        const QString outside = scratchFolder();
        QFile canary(outside + "/canary");
        QVERIFY(canary.open(QIODevice::WriteOnly));
        canary.write("still here");
        // Closed here so that the text is on disk before it is read back below.
        canary.close();
        // The icons folder must exist before a link can be made in it.
        QVERIFY(QDir().mkpath(w.icons));
        // The link is called mine because that is the folder name made from the typed name Mine,
        // so Install runs straight into it.
        QVERIFY(QFile::link(outside, w.icons + "/mine"));
        QVERIFY(w.window->setFile("Arrow", cursorAt("link.cur", RGB(0, 0, 255))));
        w.window->txtName->setText("Mine");
        w.window->cmdInstall->click();
        // The whole list is compared, not just its last entry. Exactly one message was shown, so
        // no question about replacing came before the refusal.
        QCOMPARE(w.dialogs.texts(),
                 QStringList{QStringLiteral("Error # 75 - %1/mine is a symbolic link: a theme is "
                                            "never replaced through a link; it and what it "
                                            "points to are left as they are")
                                 .arg(w.icons)});
        // The link itself must survive too. A theme folder put in its place would leave the
        // outside folder whole and still be wrong.
        QCOMPARE(QFileInfo(w.icons + "/mine").symLinkTarget(), outside);
        QCOMPARE(QDir(outside).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                 QStringList{"canary"});
        QCOMPARE(fileContents(outside + "/canary"), QByteArray("still here"));
        // Hidden and system entries are listed as well, so a half-written theme or a temporary
        // folder left beside the link would show up.
        QCOMPARE(QDir(w.icons).entryList(QDir::AllEntries | QDir::Hidden | QDir::System |
                                         QDir::NoDotAndDotDot),
                 QStringList{"mine"});
    }

    // On a bare X session the default theme that every Xcursor program reads names ours;
    // on GNOME its setting is set (a stand-in gsettings keeps it) with the folder name, not
    // the name as typed. Restore puts the earlier pointer back and is then off.
    void useAsMyPointerAndRestore() {
        {
            Window w;
            // Nothing has been changed yet, so there is no earlier pointer to go back to.
            QVERIFY(!w.window->cmdRestore->isEnabled());
            QVERIFY(w.window->setFile("Arrow", cursorAt("a.cur", RGB(1, 2, 3))));
            w.window->txtName->setText("Plain");
            w.window->cmdUse->click();
            const QString index = w.home + "/.icons/default/index.theme";
            // Compared byte for byte. Inherits holds the folder name plain, not the typed Plain,
            // since pointer themes are looked up by folder.
            QCOMPARE(fileContents(index),
                     QByteArray("[Icon Theme]\nName=Default\nComment=The pointer theme chosen "
                                "with Tessary\nInherits=plain\n"));
            QVERIFY2(w.dialogs.texts().last().contains(
                         "~/.icons/default/index.theme now names plain (Inherits=plain)"),
                     qPrintable(w.dialogs.texts().last()));
            // Install was never clicked: Use installs the theme itself before it points the
            // desktop at it.
            QVERIFY(QFileInfo(w.icons + "/plain/index.theme").exists());
            QVERIFY(w.window->cmdRestore->isEnabled());
            w.window->cmdRestore->click();
            // Restore takes the file away again instead of leaving one that names some other
            // theme.
            QVERIFY(!QFileInfo::exists(index));
            QVERIFY(!w.window->cmdRestore->isEnabled());
        }
        // The inner block has ended, so the first window and its session are gone before this one
        // starts with GNOME as its desktop.
        Window w("GNOME");
        // Gives the setting a value to come back to. It must be there before Use is clicked, since
        // Use reads it and the message quotes it as the old one.
        w.session.setGsettings("org.gnome.desktop.interface", "Adwaita");
        QVERIFY(w.window->setFile("Arrow", cursorAt("b.cur", RGB(1, 2, 3))));
        // A name with spaces and shell characters. The folder form keeps the letters in lower
        // case, turns each run of other characters into one hyphen and leaves none at the end: ";
        // " and " -" each become a hyphen and " ~" disappears, giving gnomish-rm-rf.
        w.window->txtName->setText("Gnomish; rm -rf ~");
        w.window->cmdUse->click();
        // The exact sequence of calls: get the old value to remember it, set the new one, then get
        // again to see what the setting now holds. The value reaches the tool in its folder form.
        QCOMPARE(w.session.calls(),
                 (QStringList{"gsettings get org.gnome.desktop.interface cursor-theme",
                              "gsettings set org.gnome.desktop.interface cursor-theme "
                              "gnomish-rm-rf",
                              "gsettings get org.gnome.desktop.interface cursor-theme"}));
        // The first line uses the name as typed and the second the folder name, so the user can
        // match the theme with what the desktop's own setting shows.
        QCOMPARE(w.dialogs.texts().last(),
                 QStringLiteral("Your pointer theme is now “Gnomish; rm -rf ~”.\n"
                                "GNOME's pointer setting (org.gnome.desktop.interface "
                                "cursor-theme) is now gnomish-rm-rf (it was Adwaita).\n"
                                "Programs that are already running may keep the old pointer "
                                "until they are started again."));
        // On GNOME only the setting changes. The default theme of the bare X session is not
        // written as well.
        QVERIFY(!QFileInfo::exists(w.home + "/.icons/default"));
        w.window->cmdRestore->click();
        QCOMPARE(w.session.gsettings("org.gnome.desktop.interface"), QStringLiteral("Adwaita"));
        QCOMPARE(w.dialogs.texts().last(),
                 QStringLiteral("Your earlier pointer is back.\n"
                                "GNOME's pointer setting (org.gnome.desktop.interface "
                                "cursor-theme) is Adwaita again.\n"
                                "Programs that are already running may keep the old pointer "
                                "until they are started again."));
        // One restore uses up what was remembered, so the button goes off again.
        QVERIFY(!w.window->cmdRestore->isEnabled());
    }

    // Use as my pointer right after Install takes what Install wrote without asking to
    // replace it; after a change it asks again.
    void useAfterInstallAsksNothing() {
        Window w;
        QVERIFY(w.window->setFile("Arrow", cursorAt("used.cur", RGB(1, 2, 3))));
        w.window->txtName->setText("Used Here");
        w.window->cmdInstall->click();
        // The Arrow role is installed as left_ptr, in a folder named used-here after the typed
        // name.
        const QByteArray installed = fileContents(w.icons + "/used-here/cursors/left_ptr");
        // Without this, two empty reads would pass the comparison after Use.
        QVERIFY(!installed.isEmpty());
        w.window->cmdUse->click();
        // No answer was queued, so a question about replacing would have to show up as unexpected.
        QVERIFY2(w.dialogs.unexpected.isEmpty(), qPrintable(w.dialogs.unexpected.join('\n')));
        QVERIFY(w.dialogs.texts().last().startsWith("Your pointer theme is now “Used Here”.\n"));
        QCOMPARE(fileContents(w.icons + "/used-here/cursors/left_ptr"), installed);

        // The window no longer matches what Install wrote, so Use has to ask before it replaces
        // the theme.
        QVERIFY(w.window->setFile("Arrow", cursorAt("used2.cur", RGB(9, 8, 7))));
        w.dialogs.answer(Answer::Yes);
        w.window->cmdUse->click();
        // The queued Yes was taken, which shows that the question was really asked this time.
        QVERIFY(w.dialogs.allUsed());
        QVERIFY(fileContents(w.icons + "/used-here/cursors/left_ptr") != installed);
    }

    void fillsFromInstallInf() {
        const QString pack = scratchFolder() + "/window-pack";
        QVERIFY(QDir().mkpath(pack));
        // Written with a capital A while the .inf says arrow.cur. Names in an Install.inf do not
        // care about case but Linux file systems usually do, so the window has to find the file
        // regardless of case.
        QFile cursor(pack + "/Arrow.cur");
        QVERIFY(cursor.open(QIODevice::WriteOnly));
        cursor.write(cursorFile(24, RGB(0, 128, 0), {0, 0}));
        cursor.close();
        QFile inf(pack + "/Install.inf");
        QVERIFY(inf.open(QIODevice::WriteOnly));
        // The scheme's path uses %pointer%, which is only given a value in [Strings] further down.
        // Both sections must be read before the path can be worked out as arrow.cur.
        inf.write(
            "[Scheme.Reg]\nHKCU,\"Control Panel\\Cursors\\Schemes\",\"x\",,\"%10%\\%pointer%\"\n"
            "[Strings]\npointer=\"arrow.cur\"\n");
        inf.close();
        Window w;
        w.dialogs.chooseFile(pack + "/Install.inf");
        w.window->cmdInf->click();
        // The path has the spelling found on disk, not the one in the .inf.
        QCOMPARE(w.window->fileFor("Arrow"), pack + "/Arrow.cur");
        // The name comes from the folder holding the .inf. The scheme's own name in the file, x,
        // is not used here.
        QCOMPARE(w.window->txtName->text(), QStringLiteral("window-pack"));
        QCOMPARE(w.window->previewOf("Arrow").pixel(5, 5), qRgb(0, 128, 0));
        // Every role is told what it got.
        const QStringList lines = w.dialogs.texts().last().split('\n');
        // Two lines of heading, then one for each of the 17 roles of a Windows scheme. The window
        // itself has 15, so the report also covers roles that it cannot show, such as Pin.
        QCOMPARE(lines.size(), 2 + 17);
        QCOMPARE(lines[0], QStringLiteral("What Install.inf gives each role:"));
        QCOMPARE(lines[2], QStringLiteral("Arrow (Normal select): taken, Arrow.cur"));
        QCOMPARE(lines[3], QStringLiteral("Help (Help select): none in the scheme"));
        // Roles the scheme leaves empty are reported but are no reason for a warning.
        QCOMPARE(w.dialogs.shown.last().icon, MsgIcon::Information);
    }

    // A file missing, one damaged, one for a role no Linux pointer has: each said, the
    // others taken, the message a warning.
    void fillFromInstallInfSaysWhatWasSkipped() {
        const QString pack = scratchFolder() + "/window-skips";
        QVERIFY(QDir().mkpath(pack));
        // A scheme is a list with one place for each role, so the number of commas matters:
        // arrow.cur is 1st, help.cur 2nd, text.cur 6th (IBeam) and pin.cur 16th (Pin). The file
        // help.cur is named in the list but never written, which makes the case of a file that is
        // not there.
        for (const auto& [name, bytes] : QList<std::pair<QString, QByteArray>>{
                 {"arrow.cur", cursorFile(24, RGB(1, 1, 1), {0, 0})},
                 {"text.cur", "not a cursor"},
                 {"pin.cur", cursorFile(24, RGB(2, 2, 2), {0, 0})},
                 {"Install.inf", "[Scheme.Reg]\nHKCU,\"Control Panel\\Cursors\\"
                                 "Schemes\",\"x\",,\"arrow.cur,help.cur,,,,"
                                 "text.cur,,,,,,,,,,pin.cur\"\n"}}) {
            QFile file(pack + "/" + name);
            QVERIFY(file.open(QIODevice::WriteOnly));
            // The file is flushed and closed when it goes out of scope at the end of each round,
            // so all four are complete before the window reads them.
            file.write(bytes);
        }
        Window w;
        w.dialogs.chooseFile(pack + "/Install.inf");
        w.window->cmdInf->click();
        QCOMPARE(w.window->fileFor("Arrow"), pack + "/arrow.cur");
        // A damaged file leaves its role empty and does not stop the roles after it: Pin, later in
        // the list, is still reported as taken.
        QVERIFY(w.window->fileFor("IBeam").isEmpty());
        const QString text = w.dialogs.texts().last();
        QVERIFY2(text.contains("Help (Help select): missing, help.cur is not beside the .inf\n"),
                 qPrintable(text));
        QVERIFY(text.contains("IBeam (Text select): damaged, text.cur is no cursor"));
        // Pin's cursor is readable, so it counts as taken, but the line also says that it will not
        // be in the theme.
        QVERIFY(text.contains("Pin (Location select): taken, pin.cur (no pointer on Linux: left "
                              "out)"));
        QCOMPARE(w.dialogs.shown.last().icon, MsgIcon::Exclamation);
    }

    // The roles' cursors as a Windows cursor pack, where the user says; a pack there already
    // is replaced after the user agrees, someone else's folder never.
    void exportsAWindowsCursorPack() {
        Window w;
        QVERIFY(w.window->setFile("Arrow", cursorAt("pack-red.cur", RGB(255, 0, 0))));
        QVERIFY(w.window->setFile("Hand", cursorAt("pack-blue.cur", RGB(0, 0, 255))));
        const QString packs = scratchFolder() + "/window-packs";
        QVERIFY(QDir().mkpath(packs));
        w.dialogs.chooseFile(packs + "/My Pack");
        w.window->cmdExportPack->click();
        // No name was typed, so the dialog suggests Tessary. The folder chosen in the dialog is
        // what counts for the pack.
        QCOMPARE(w.dialogs.fileDialogs.last().fileName, QStringLiteral("Tessary"));
        // The complete list of files: one cursor for each filled role, named after the role and
        // not after the file it came from, and the .inf. Empty roles add nothing.
        QCOMPARE(QDir(packs + "/My Pack").entryList(QDir::Files),
                 QStringList({"Arrow.cur", "Hand.cur", "Install.inf"}));
        QVERIFY(w.dialogs.texts().last().startsWith("The Windows cursor pack is in " + packs +
                                                    "/My Pack."));
        // The pack's cursor holds five pictures, not just a copy of what was chosen for the role.
        QCOMPARE(decodeIcon(fileContents(packs + "/My Pack/Hand.cur"))->images.size(), 5);

        // Again: asked first; No keeps it.
        const QByteArray before = fileContents(packs + "/My Pack/Install.inf");
        QVERIFY(w.window->setFile("Arrow", cursorAt("pack-green.cur", RGB(0, 255, 0))));
        w.dialogs.chooseFile(packs + "/My Pack");
        w.dialogs.answer(Answer::No);
        // Called directly for its result, which is false when the user says No and nothing was
        // exported.
        QVERIFY(!w.window->exportPack());
        w.dialogs.chooseFile(packs + "/My Pack");
        w.dialogs.answer(Answer::Yes);
        QVERIFY(w.window->exportPack());
        // Opaque green from the new choice, so Yes really replaced the red cursor of the first
        // export.
        QCOMPARE(
            decodeIcon(fileContents(packs + "/My Pack/Arrow.cur"))->images[0].image.pixel(5, 5),
            0xFF00FF00u);

        QVERIFY(QDir().mkpath(packs + "/Theirs"));
        w.dialogs.chooseFile(packs + "/Theirs");
        // An empty folder is refused too, as it holds nothing that marks it as a pack. No answer
        // is queued here, because this is a message and not a question.
        QVERIFY(!w.window->exportPack());
        QVERIFY(w.dialogs.texts().last().contains("is no cursor pack Tessary wrote"));
        QVERIFY(QDir(packs + "/Theirs").isEmpty());
    }

    void openedFromTheMenuInPlaceOfTheMainWindow() {
        MainWindowHarness h;
        MainWindow& f = h.start();
        // Shown first, so that the check below can tell that the menu hid the main window.
        f.show();
        named<QAction>(f, "mnuPointerTheme")->trigger();
        auto* window = f.findChild<PointerThemeWindow*>();
        QVERIFY(window);
        QVERIFY(window->isVisible() && !f.isVisible());
        QCOMPARE(window->windowTitle(), QStringLiteral("Pointer Theme"));
        // The entry's place is part of the check: it must stay the last one in the menu.
        QCOMPARE(named<QMenu>(f, "mnuOther")->actions().last(),
                 named<QAction>(f, "mnuPointerTheme"));
        window->cmdClose->click();
        // The window is deleted only when the event loop gets to it, so this waits instead of
        // checking once.
        QTRY_VERIFY(!f.findChild<PointerThemeWindow*>());
        QVERIFY(f.isVisible());
    }

    // Opened again in the same run, the window has the roles and the name chosen before.
    void reopenedWithWhatWasChosen() {
        MainWindowHarness h;
        MainWindow& f = h.start();
        f.show();
        const QString arrow = cursorAt("kept.cur", RGB(0, 0, 255));
        const QString hand = cursorAt("kept-hand.cur", RGB(0, 255, 0));
        named<QAction>(f, "mnuPointerTheme")->trigger();
        auto* window = f.findChild<PointerThemeWindow*>();
        QVERIFY(window->setFile("Arrow", arrow));
        QVERIFY(window->setFile("Hand", hand));
        window->txtName->setText("Kept Name");
        window->cmdClose->click();
        // The first window must be gone before the menu is used again, or findChild could return
        // the old one and the test would prove nothing about reopening.
        QTRY_VERIFY(!f.findChild<PointerThemeWindow*>());

        named<QAction>(f, "mnuPointerTheme")->trigger();
        window = f.findChild<PointerThemeWindow*>();
        QVERIFY(window);
        QCOMPARE(window->fileFor("Arrow"), arrow);
        QCOMPARE(window->fileFor("Hand"), hand);
        // A role that was left empty comes back empty.
        QVERIFY(window->fileFor("IBeam").isEmpty());
        QCOMPARE(window->previewOf("Hand").pixel(10, 10), qRgb(0, 255, 0));
        QCOMPARE(window->txtName->text(), QStringLiteral("Kept Name"));
        // The folder label is right without any typing, so it is also updated when the kept name
        // is put in.
        QCOMPARE(window->lblFolder->text(), QStringLiteral("Folder: kept-name"));
        window->cmdClose->click();
        QTRY_VERIFY(!f.findChild<PointerThemeWindow*>());
    }
};

TESSARY_TEST(PointerThemeWindowTest)
#include "tst_pointer_theme_window.moc"
