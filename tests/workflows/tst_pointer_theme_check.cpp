// The pointer theme checker: one table of themes, each a theme we wrote with every role and
// changed in one place, hostile ones among them, with every line the checker says of it,
// and the real themes of the system that must pass quietly.
#include "formats/XcursorFormat.h"
#include "platform/QtConversions.h"
#include "support/AniFixtures.h"
#include "support/CliRunner.h"
#include "support/Fixtures.h"
#include "support/TestRegistry.h"
#include "workflows/PointerTheme.h"
#include "workflows/PointerThemeCheck.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTest>
#include <QtEndian>
#include <sys/stat.h>
#include <unistd.h>

using namespace tessary;
using namespace tessary::test;

namespace {

// The theme's sizes.
const std::vector<int> Sizes{24, 32, 48, 64};

// One square picture per size, sides as given (the nominal size by default), or frames of
// it with the delays given, pixels opaque.
std::vector<XcursorImage> pictures(const std::vector<int>& sizes,
                                   const std::vector<quint32>& delays = {0},
                                   const std::vector<int>& sides = {}) {
    // Pictures come size by size and, within a size, frame by frame: sizes {24, 32} with delays
    // {50, 80} give 24/50, 24/80, 32/50, 32/80. The tests that join several calls rely on this
    // order, since the frame numbers the checker reports count within one size. When sides is not
    // empty it is indexed along with sizes, so it must be at least as long.
    std::vector<XcursorImage> images;
    for (std::size_t i = 0; i < sizes.size(); ++i)
        for (std::size_t f = 0; f < delays.size(); ++f) {
            const int side = sides.empty() ? sizes[i] : sides[i];
            Pixels pixels(side, side);
            // The frame number goes into the lowest byte, so frames of one size differ in colour
            // (0xFF102030, then 0xFF102031) while alpha stays FF.
            pixels.fill(0xFF102030u + quint32(f));
            // The hotspot is (1, 1) but must lie inside the picture, so a one-pixel picture gets
            // min(0, 1) = 0. The hotspot row later looks for this 1 in the written bytes.
            const int hot = std::min(side - 1, 1);
            images.push_back(XcursorImage{quint32(sizes[i]), pixels, Point(hot, hot), delays[f]});
        }
    return images;
}

// The old entry is removed first because it may be a link: opening it would write through to the
// target and change another cursor of the theme, while removing it takes only the link away and
// leaves room for a plain file. The result of the remove is not looked at, as nothing need be
// there yet.
void writeBytes(const QString& path, const QByteArray& bytes) {
    QFile::remove(path);
    QFile file(path);
    // A failed QVERIFY returns from this helper alone; the test is marked as failed, but the
    // caller goes on with its next line.
    QVERIFY(file.open(QIODevice::WriteOnly));
    QCOMPARE(file.write(bytes), bytes.size());
}

void writeCursor(const QString& path, const std::vector<XcursorImage>& images) {
    writeBytes(path, toQByteArray(writeXcursor(images)));
}

// A theme written as the program writes one (it inherits Adwaita), in a folder of its own:
// every role, or the arrow alone.
QString ourTheme(bool everyRole = true) {
    PointerThemeRequest request{"Sound Theme", Sizes, {}, false};
    const std::string cursor =
        writeScratchFile("c.cur", cursorFile(24, RGB(0, 0, 200), {2, 2})).toStdString();
    // One 24-pixel cursor serves for each role asked for, and the request carries the sizes to be
    // written. With the arrow alone, one of the 26 common names is in the theme and 25 are left to
    // inherit, the number the "one role" row expects.
    for (const PointerRole& role : pointerRoles())
        if (everyRole || role.key == "Arrow") request.files[role.key] = cursor;
    const QString icons = scratchFolder();
    // QVERIFY ends with a bare return and cannot be used in a function that gives back a value, so
    // failure is told by an empty string, which callers must test before building paths on it.
    if (!writePointerTheme(icons.toStdString(), request).ok()) return {};
    return icons + "/sound-theme";
}

// A data folder whose icons/ holds a stand-in Adwaita with every common name, and a theme
// that goes round before it inherits Adwaita.
QString dataFolderWithAdwaita() {
    // The static is filled on the first call and shared by all later rows of the process, so a
    // test may read this folder but must not change it.
    static const QString data = [] {
        const QString folder = scratchFolder();
        QDir().mkpath(folder + "/icons/Adwaita/cursors");
        // Every common name gets a cursor here, so a name taken out of the theme under test counts
        // as inherited, not as missing, whenever the search reaches Adwaita.
        for (const std::string& name : commonPointerNames())
            writeCursor(folder + "/icons/Adwaita/cursors/" + toQString(name), pictures(Sizes));
        // A theme that inherits itself, and a theme that inherits it, before Adwaita.
        QDir().mkpath(folder + "/icons/round");
        // The list mixes ';', ',' and a space between names and holds itself twice. The search has
        // to take all three separators and remember where it has been, or it would never get to
        // Adwaita at the end.
        writeBytes(folder + "/icons/round/index.theme",
                   "[Icon Theme]\nInherits=round;sound-theme, round,Adwaita\n");
        return folder;
    }();
    return data;
}

} // namespace

class PointerThemeCheckTest : public QObject {
    Q_OBJECT
  private slots:
    // The themes of the system that the test layer installs: each is well made.
    void installedThemesAreQuiet_data() {
        QTest::addColumn<QString>("theme");
        for (const char* theme : {"Adwaita", "breeze_cursors", "oxy-oxygen"})
            QTest::newRow(theme) << QString("/usr/share/icons/") + theme;
    }
    void installedThemesAreQuiet() {
        QFETCH(QString, theme);
        // These themes come from the machine's set-up, not from the test, so their absence skips
        // the row and does not fail it.
        if (!QFileInfo::exists(theme + "/cursors")) QSKIP("run scripts/setup.sh test");
        const Run r = runCli({"theme", "--check", theme});
        // The whole output is compared because notes leave the exit status at 0: a note about one
        // of these themes would show here and nowhere else.
        QCOMPARE(r.out, (theme + ": no problems found\n").toUtf8());
        QCOMPARE(r.exitCode, 0);
    }

    void eachThemeGetsItsLines_data() {
        // The text in "change" is the key the test acts on, not just a label. Some keys are
        // matched by their start or end: "no cursors, no index" triggers both removals, while "no
        // cursor.theme" triggers neither. A new key must not begin with "no text" or "no cursors",
        // or end with "no index", unless it wants that change too.
        QTest::addColumn<QString>("change");
        QTest::addColumn<QStringList>("problems"); // in order; any makes the exit status 1
        QTest::addColumn<QStringList>("notes");    // in order, after the problems
        const QStringList none;
        QTest::newRow("well made") << "" << none << none;
        QTest::newRow("no cursor.theme") << "no cursor.theme" << none << none;
        QTest::newRow("capitals and '_' in the folder name") << "My_Theme" << none << none;
        QTest::newRow("a space in the folder name")
            << "Sound Theme" << none
            << QStringList{"the folder name Sound Theme is not safe to hand to a desktop "
                           "(spaces, '/', ',', ';', controls and characters beyond ASCII are "
                           "not)"};
        QTest::newRow("one role, the rest inherited")
            << "one role" << none << QStringList{"25 names come from Adwaita"};
        QTest::newRow("a name left to Adwaita")
            << "no text" << none << QStringList{"1 name comes from Adwaita"};
        QTest::newRow("a name found past themes that go round")
            << "no text, inherits round" << none << QStringList{"1 name comes from Adwaita"};
        QTest::newRow("a name in no theme")
            << "no text, inherits nothing" << none
            << QStringList{"1 name GTK and Qt ask for is missing, here and in what the theme "
                           "inherits: text"};
        // A theme without cursors/ is no problem as long as its index.theme leads to one that has
        // the names. The next row takes index.theme away as well: both absences become problems,
        // and all 26 names turn from inherited to missing. Of those the line spells out eight and
        // counts the rest, 8 + 18 = 26.
        QTest::newRow("no cursors/, all inherited")
            << "no cursors" << none << QStringList{"26 names come from Adwaita"};
        QTest::newRow("no cursors/ and no index.theme")
            << "no cursors, no index"
            << QStringList{"index.theme is missing", "cursors/ is missing"}
            << QStringList{"26 names GTK and Qt ask for are missing, here and in what the "
                           "theme inherits: default, pointer, text, vertical-text, wait, "
                           "progress, crosshair, help and 18 more"};
        // Without index.theme nothing is inherited, but the theme holds all the common names
        // itself, so no note about names follows.
        QTest::newRow("no index.theme")
            << "no index" << QStringList{"index.theme is missing"} << none;
        QTest::newRow("a broken link")
            << "broken link" << QStringList{"cursors/alias: broken link (to @CURSORS@/gone)"}
            << none;
        // Both entries would trap a reader that opens first and asks later: /dev/zero never ends,
        // and opening a pipe to read waits for a writer that never comes. The kind of the entry
        // has to be known before it is opened.
        QTest::newRow("a link to a device, and index.theme a pipe")
            << "device link"
            << QStringList{"index.theme is no file",
                           "cursors/alias: the link leads to no file (to /dev/zero)"}
            << none;
        // Raw, these bytes would set a terminal's title and break the line in two. They are
        // expected as visible escapes, so one problem stays one line of plain text.
        QTest::newRow("a name with a terminal's escape, a line break and no UTF-8")
            << "hostile name"
            << QStringList{"cursors/\\x1b]0;owned\\x07\\nline\\xff: broken link (to "
                           "@CURSORS@/gone)"}
            << none;
        QTest::newRow("a link out of the theme")
            << "link out" << none
            << QStringList{"cursors/alias: the link leads out of the theme's cursors/ (to "
                           "@OUTSIDE@); it was not followed"};
        // libXcursor takes the nearest nominal size and, in a tie, the one that comes first in the
        // file. Asked for 32, this cursor has 24 (8 away) and 48 (16 away) and gives 24, where the
        // others have 32 itself. Asked for 36, 24 and 48 are both 12 away and 24 comes first. At
        // 24 and 48 all cursors agree, so those sizes are not listed.
        QTest::newRow("a shape with fewer sizes")
            << "24 and 48" << none
            << QStringList{"cursors/xterm: libXcursor takes other sizes of it than of most of "
                           "the theme's cursors: 24 for 32 (most cursors 32), 24 for 36 (most "
                           "cursors 32), 48 for 64 (most cursors 64), 48 for 72 (most cursors "
                           "64), 48 for 96 (most cursors 64)"};
        // Asked for 36, the text pointer is drawn at 36 and every other one at 32.
        QTest::newRow("a size between, asked for")
            << "36" << none
            << QStringList{"cursors/xterm: libXcursor takes other sizes of it than of most of "
                           "the theme's cursors: 36 for 36 (most cursors 32)"};
        // The nominal sizes are the usual ones, so the note on other sizes stays away; the
        // pictures behind them are 64, 48, 32 and 24 pixels wide. One line names the first drop,
        // from 64 at size 24 to 48 at size 32, though the sides shrink twice more.
        QTest::newRow("pictures shrinking as sizes grow")
            << "shrinking" << none
            << QStringList{"cursors/xterm: asked for 32, libXcursor takes a picture of 48 "
                           "pixels (size 32), smaller than the one of 64 pixels it takes for "
                           "24 (size 24)"};
        // 65,000 one-pixel sizes: one line, not one per size nor a list of them all.
        QTest::newRow("65,000 sizes")
            << "65000 sizes" << none
            << QStringList{"cursors/xterm: libXcursor takes other sizes of it than of most of "
                           "the theme's cursors: 65001 for 24 (most cursors 24), 65001 for 32 "
                           "(most cursors 32), 65001 for 36 (most cursors 32), 65001 for 48 "
                           "(most cursors 48), 65001 for 64 (most cursors 64), 65001 for 72 "
                           "(most cursors 64), 65001 for 96 (most cursors 64)"};
        QTest::newRow("a hotspot outside")
            << "hotspot"
            << QStringList{"cursors/xterm cannot be read: Invalid picture (Xcursor "
                           "hotspot outside)"}
            << none;
        // A delay of 0 counts only in an animation: the still pictures elsewhere have it too and
        // pass. Both frames at all four sizes are at fault here, yet one line names the first and
        // counts the other sizes, 32, 48 and 64.
        QTest::newRow("a delay of 0")
            << "delay 0"
            << QStringList{"cursors/watch: frame 1 at size 24 of the animation has a delay of 0 "
                           "(and a frame at 3 more sizes)"}
            << none;
        QTest::newRow("delays that differ between sizes")
            << "delays"
            << QStringList{"cursors/watch: frame 2 waits 50 ms at size 24 but 80 ms at size 48"}
            << none;
        QTest::newRow("frame counts that differ")
            << "frames"
            << QStringList{"cursors/watch: the frame counts differ between sizes (3 "
                           "at 24, 1 at 32, 1 at 48, 1 at 64)"}
            << none;
        QTest::newRow("no Xcursor file")
            << "not xcursor" << QStringList{"cursors/xterm is no Xcursor file"} << none;
        // Past what one file of a theme may be: refused unread (a sparse file).
        QTest::newRow("a file past 32 MB")
            << "huge"
            << QStringList{"cursors/xterm cannot be read: Error # 7 - Out of memory (the file "
                           "is larger than 33554432 bytes)"}
            << none;
    }
    void eachThemeGetsItsLines() {
        QFETCH(QString, change);
        QFETCH(QStringList, problems);
        QFETCH(QStringList, notes);
        QString theme = ourTheme(change != "one role");
        QVERIFY(!theme.isEmpty());
        // This path is taken before any rename, and renameTo moves theme without it. Rows that
        // rename must therefore not use cursors afterwards, nor @CURSORS@ in their expected lines.
        const QString cursors = theme + "/cursors";
        const QString outside = writeScratchFile("outside", "someone's file");
        const auto renameTo = [&](const QString& name) {
            const QString renamed = QFileInfo(theme).absolutePath() + '/' + name;
            QVERIFY(QDir().rename(theme, renamed));
            theme = renamed;
        };
        const auto removeInherits = [&] {
            writeBytes(theme + "/index.theme", "[Icon Theme]\nName=Sound Theme\n");
        };
        // Each change is picked by comparing text, and a key that matches nothing leaves the theme
        // as written. That is what the empty key of the first row wants, but a misspelt key would
        // test the well made theme without a word.
        if (change == "no cursor.theme") QVERIFY(QFile::remove(theme + "/cursor.theme"));
        if (change == "My_Theme" || change == "Sound Theme") renameTo(change);
        if (change.startsWith("no text")) QVERIFY(QFile::remove(cursors + "/text"));
        if (change == "no text, inherits nothing") removeInherits();
        // The theme names itself first and then a theme that names it back, so the missing name is
        // found only by a search that gets past both circles.
        if (change == "no text, inherits round")
            writeBytes(theme + "/index.theme", "[Icon Theme]\nInherits=sound-theme round\n");
        if (change.startsWith("no cursors")) QVERIFY(QDir(cursors).removeRecursively());
        if (change.endsWith("no index")) QVERIFY(QFile::remove(theme + "/index.theme"));
        if (change == "broken link") QVERIFY(QFile::link("gone", cursors + "/alias"));
        // A QString cannot carry the lone byte FF, so the name is put together as bytes and given
        // to symlink directly.
        if (change == "hostile name")
            QVERIFY(::symlink("gone",
                              (cursors + "/\x1b]0;owned\x07\nline").toUtf8().append('\xff')) == 0);
        if (change == "link out") QVERIFY(QFile::link(outside, cursors + "/alias"));
        if (change == "device link") {
            QVERIFY(QFile::link("/dev/zero", cursors + "/alias"));
            // mkfifo fails when the name is taken, so the file written with the theme has to go
            // first.
            QVERIFY(QFile::remove(theme + "/index.theme"));
            QCOMPARE(::mkfifo(QFile::encodeName(theme + "/index.theme").constData(), 0644), 0);
        }
        if (change == "24 and 48") writeCursor(cursors + "/xterm", pictures({24, 48}));
        if (change == "36") writeCursor(cursors + "/xterm", pictures({24, 32, 36, 48, 64}));
        if (change == "shrinking")
            writeCursor(cursors + "/xterm", pictures(Sizes, {0}, {64, 48, 32, 24}));
        if (change == "65000 sizes") {
            // The sizes run from 65001 to 130000, all above what a desktop asks for, so the
            // nearest is 65001 each time. That is why the expected line repeats this number for
            // all seven desktop sizes.
            std::vector<int> many(65000);
            for (int i = 0; i < 65000; ++i)
                many[std::size_t(i)] = 65001 + i;
            writeCursor(cursors + "/xterm", pictures(many, {0}, std::vector<int>(65000, 1)));
            // In the Xcursor format a one-pixel image costs a 12-byte table entry, a 36-byte
            // header and 4 bytes of pixel: 52 × 65,000 = 3,380,000. The check shows that the file
            // really holds them all, while it stays under the limit the "huge" row goes past.
            QVERIFY(QFileInfo(cursors + "/xterm").size() > 3'000'000);
        }
        if (change == "hotspot") {
            // The first image, of 24: its chunk header follows the 16-byte file header and
            // four 12-byte table entries; the hotspot's x is 24 bytes into it.
            QByteArray bytes = toQByteArray(writeXcursor(pictures(Sizes)));
            // Finding the 1 that pictures put there proves that offset 88 is the hotspot's x
            // before it is overwritten; a change in the written layout fails here and not as a
            // puzzling message later. The new value, 30, lies outside a picture 24 pixels wide.
            QCOMPARE(qFromLittleEndian<quint32>(bytes.constData() + 16 + 48 + 24), 1u);
            qToLittleEndian<quint32>(30, bytes.data() + 16 + 48 + 24);
            writeBytes(cursors + "/xterm", bytes);
        }
        if (change == "delay 0") writeCursor(cursors + "/watch", pictures(Sizes, {0, 0}));
        if (change == "delays") {
            // Three calls are joined so that 48 alone waits 80 ms on its second frame. The line
            // compares it with 24, the first size of the file.
            std::vector<XcursorImage> images = pictures({24, 32}, {50, 50});
            for (const XcursorImage& image : pictures({48}, {50, 80}))
                images.push_back(image);
            for (const XcursorImage& image : pictures({64}, {50, 50}))
                images.push_back(image);
            writeCursor(cursors + "/watch", images);
        }
        if (change == "frames") {
            std::vector<XcursorImage> images = pictures({24}, {50, 50, 50});
            for (const XcursorImage& image : pictures({32, 48, 64}, {50}))
                images.push_back(image);
            writeCursor(cursors + "/watch", images);
        }
        if (change == "not xcursor") writeBytes(cursors + "/xterm", "notes");
        if (change == "huge") {
            QFile file(cursors + "/xterm");
            // One byte past the limit is enough, and growing the file by resize keeps it sparse,
            // so the test does not write 32 MB.
            QVERIFY(file.resize(MaxXcursorFileBytes + 1));
        }
        // The rows are made before the scratch folders exist, so the real paths can be put into
        // the expected lines only now, after all changes.
        for (QStringList* lines : {&problems, &notes})
            lines->replaceInStrings("@OUTSIDE@", outside).replaceInStrings("@CURSORS@", cursors);

        const QString data = dataFolderWithAdwaita();
        // Only this folder is searched for inherited themes, so an Adwaita installed on the
        // machine cannot alter the counts.
        const auto found =
            checkPointerTheme(theme.toStdString(), {(data + "/icons").toStdString()});
        // Problems of the theme are a result, not an error: the check succeeds even for the worst
        // of the rows above.
        QVERIFY(found.ok());
        QCOMPARE(toQStringList(found->problems), problems);
        QCOMPARE(toQStringList(found->notes), notes);

        // The command line looks in the session's folders: the stand-in is the one there.
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        // HOME and XDG_DATA_HOME point into an empty folder, which leaves the data folder as the
        // one place where the program can find inherited themes, as in the direct call above.
        const QString home = scratchFolder();
        environment.insert("HOME", home);
        environment.insert("XDG_DATA_HOME", home + "/data");
        environment.insert("XDG_DATA_DIRS", data);
        const Run r = runCli({"theme", "--check", theme}, {}, environment);
        QStringList lines = problems;
        for (const QString& note : notes)
            lines << "note: " + note;
        // "No problems found" comes last and depends on the problems alone, so a theme with notes
        // still gets it, and the exit status is 0.
        if (problems.isEmpty()) lines << theme + ": no problems found";
        QCOMPARE(r.out, (lines.join('\n') + '\n').toUtf8());
        QCOMPARE(r.exitCode, problems.isEmpty() ? 0 : 1);
    }

    // libXcursor as the referee of the size notes: the nominal size it loads for each
    // desktop size, of the changed cursor and of one left as written, makes the note the
    // checker must give (none when they agree).
    void sizeNotesAgreeWithLibXcursor_data() {
        QTest::addColumn<std::vector<int>>("sizes"); // the text pointer's, in the file's order
        QTest::newRow("24 and 48") << std::vector<int>{24, 48};
        // Asked for 36, 48 and 24 are both 12 away. 48 comes first in this file and wins, where
        // the row above gives 24, so a checker that sorted the sizes first would be wrong in one
        // of the two.
        QTest::newRow("48 before 24, a tie at 36") << std::vector<int>{48, 24};
        QTest::newRow("36 among them") << std::vector<int>{24, 32, 36, 48, 64};
        // The same sizes as in the other cursors, in reverse: none of the desktop sizes lies
        // halfway between two of them, so the order must make no difference and no note is
        // expected.
        QTest::newRow("largest first") << std::vector<int>{64, 48, 32, 24};
    }
    void sizeNotesAgreeWithLibXcursor() {
        QFETCH(std::vector<int>, sizes);
        const QString probe =
            qEnvironmentVariable("TESSARY_BINARY_DIR") + "/tests/load_theme_with_libxcursor";
        if (!QFileInfo(probe).isExecutable())
            QFAIL(qPrintable(probe + " is missing: set-up installs libxcursor-dev"));
        const QString theme = ourTheme();
        QVERIFY(!theme.isEmpty());
        writeCursor(theme + "/cursors/xterm", pictures(sizes));

        // What libXcursor loads: "SIZE nominal N ..." for each size asked.
        const auto nominals = [&](const QString& name) {
            QProcess p;
            QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
            // The search path holds only the folder with this theme, so the sizes the probe
            // reports cannot come from a theme of the machine.
            environment.insert("XCURSOR_PATH", QFileInfo(theme).absolutePath());
            p.setProcessEnvironment(environment);
            QStringList args{"sound-theme", name};
            for (quint32 want : desktopPointerSizes())
                args << QString::number(want);
            p.start(probe, args);
            p.waitForFinished(10000);
            QList<int> found;
            for (const QByteArray& line : p.readAllStandardOutput().split('\n'))
                if (line.contains(" nominal ")) found << line.split(' ')[2].toInt();
            return found;
        };
        // left_ptr is left as ourTheme wrote it and speaks for "most cursors"; xterm is the
        // changed one. The loop below pairs both lists with desktopPointerSizes() by index, so
        // their lengths are compared first.
        const QList<int> text = nominals("xterm"), usual = nominals("left_ptr");
        QCOMPARE(text.size(), int(desktopPointerSizes().size()));
        QCOMPARE(usual.size(), text.size());
        QStringList differ;
        for (int i = 0; i < text.size(); ++i)
            if (text[i] != usual[i])
                differ << QString("%1 for %2 (most cursors %3)")
                              .arg(text[i])
                              .arg(desktopPointerSizes()[std::size_t(i)])
                              .arg(usual[i]);
        QStringList expected;
        if (!differ.isEmpty())
            expected << "cursors/xterm: libXcursor takes other sizes of it than of most of the "
                        "theme's cursors: " +
                            differ.join(", ");
        // No folders are searched here: the theme has every common name itself, so nothing needs
        // to be inherited and the size note is the only one that can come.
        const auto found = checkPointerTheme(theme.toStdString(), {});
        QVERIFY(found.ok());
        QCOMPARE(toQStringList(found->problems), QStringList());
        QCOMPARE(toQStringList(found->notes), expected);
    }
};

// The class with Q_OBJECT is declared in this .cpp and not in a header, so what moc makes of it
// has to be included after it.
TESSARY_TEST(PointerThemeCheckTest)
#include "tst_pointer_theme_check.moc"
