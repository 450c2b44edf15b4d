// tessary-cli's pointer commands as a script runs them: a theme from a cursor pack's
// Install.inf with every role reported (and --strict), a Windows cursor pack from cursors
// and from a theme that reads back into the same roles, and the thumbnails of animated
// cursors and Linux pointers.
#include "formats/AniFormat.h"
#include "formats/IconFormat.h"
#include "formats/XcursorFormat.h"
#include "platform/QtConversions.h"
#include "support/AniFixtures.h"
#include "support/CliRunner.h"
#include "support/Fixtures.h"
#include "support/PointerFixtures.h"
#include "support/TestRegistry.h"

#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QTest>

using namespace tessary;
using namespace tessary::test;

namespace {

// A cursor pack folder with an Install.inf naming the Arrow, Help (whose file is not there),
// IBeam (whose file is no cursor) and Person slots.
QString packWithProblems() {
    const QString pack = scratchFolder() + "/problem-pack";
    writeFile(pack + "/arrow.cur", cursorFile(24, RGB(0, 0, 255), {1, 1}));
    writeFile(pack + "/text.cur", "a shopping list");
    writeFile(pack + "/person.cur", cursorFile(24, RGB(0, 255, 0), {2, 2}));
    writeFile(pack + "/Install.inf",
              "[Scheme.Reg]\r\nHKCU,\"Control Panel\\Cursors\\Schemes\",\"P\",,\"%10%\\%a%,"
              "help.cur,,,,text.cur,,,,,,,,,,,person.cur\"\r\n[Strings]\r\na = \"Arrow.cur\"\r\n");
    return pack;
}

} // namespace

class CliPointerTest : public QObject {
    Q_OBJECT
  private slots:
    // Every role on standard error, the theme made of those taken; with --strict, a role
    // skipped is a failure and nothing is written.
    void themeFromInstallInfReportsEveryRole() {
        const QString inf = packWithProblems() + "/Install.inf";
        const QString icons = scratchFolder() + "/inf-icons";
        Run r = runCli({"theme", icons, "--name", "from-pack", "--sizes", "32", "--inf", inf});
        QCOMPARE(r.exitCode, 0);
        const QList<QByteArray> lines = r.err.trimmed().split('\n');
        QCOMPARE(lines.size(), 17);
        QCOMPARE(lines[0], "tessary-cli: Install.inf: Arrow (Normal select): taken, arrow.cur");
        QCOMPARE(lines[1], "tessary-cli: Install.inf: Help (Help select): missing, help.cur is "
                           "not beside the .inf");
        QCOMPARE(lines[2], "tessary-cli: Install.inf: AppStarting (Working in background): none "
                           "in the scheme");
        QVERIFY2(lines[5].startsWith("tessary-cli: Install.inf: IBeam (Text select): damaged, "
                                     "text.cur is no cursor (Error # 481 - Invalid picture"),
                 lines[5].constData());
        QCOMPARE(lines[16], "tessary-cli: Install.inf: Person (Person select): taken, person.cur "
                            "(no Linux pointer: left out of the theme)");
        QCOMPARE(QDir(icons + "/from-pack/cursors").entryList(QDir::Files | QDir::NoSymLinks),
                 QStringList{"left_ptr"});

        const QString strict = scratchFolder() + "/strict-icons";
        r = runCli({"theme", strict, "--name", "from-pack", "--inf", inf, "--strict"});
        QCOMPARE(r.exitCode, 1);
        QVERIFY2(r.err.endsWith("Install.inf: Error # 53 - File not found (2 roles skipped, and "
                                "--strict takes none: nothing was written)\n"),
                 r.err.constData());
        QVERIFY(!QFileInfo::exists(strict));
        QCOMPARE(runCli({"theme", strict, "--name", "x", "Arrow=" + inf, "--strict"}).exitCode, 2);
    }

    // A pack from cursors named any way a role is named, read back by theme --inf into the
    // same roles; a pack from that theme; what Tessary did not write is not replaced.
    void packFromCursorsAndFromATheme() {
        const QString arrow = writeScratchFile("p-arrow.cur", cursorFile(24, RGB(9, 9, 9), {3, 4}));
        const QString ibeam = writeScratchFile("p-ibeam.cur", classicIBeamCursor());
        const QString busy = writeScratchFile(
            "p-busy.ani",
            riff(anih(2, 2, 6, 1) + framList({cursorFile(24, RGB(1, 2, 3), {0, 0}),
                                              cursorFile(24, RGB(4, 5, 6), {31, 31})})));
        const QString packs = scratchFolder() + "/packs";
        Run r = runCli({"pack", packs, "--name", "Neon Pack", "default=" + arrow, "TEXT=" + ibeam,
                        "watch=" + busy, "pin=" + arrow});
        QCOMPARE(r.err, QByteArray());
        QCOMPARE(r.exitCode, 0);
        const QString pack = packs + "/Neon Pack";
        QCOMPARE(r.out, pack.toUtf8() + "\n");
        QCOMPARE(QDir(pack).entryList(QDir::Files),
                 QStringList({"Arrow.cur", "IBeam.cur", "Install.inf", "Pin.cur", "Wait.ani"}));
        QCOMPARE(runCli({"info", pack + "/Arrow.cur"}).out,
                 QByteArray("cursor 32x32 32-bit hotspot 3,4\ncursor 48x48 32-bit hotspot 5,6\n"
                            "cursor 64x64 32-bit hotspot 7,9\ncursor 96x96 32-bit hotspot 10,13\n"
                            "cursor 128x128 32-bit hotspot 14,18\n"));

        const QString icons = scratchFolder() + "/pack-icons";
        r = runCli({"theme", icons, "--name", "round-trip", "--sizes", "32", "--inf",
                    pack + "/Install.inf"});
        QCOMPARE(r.exitCode, 0);
        QByteArray taken;
        for (const QByteArray& line : r.err.split('\n'))
            if (line.contains(": taken, ")) taken += line.mid(line.indexOf(".inf: ") + 6) + "\n";
        QCOMPARE(taken, QByteArray("Arrow (Normal select): taken, Arrow.cur\n"
                                   "Wait (Busy): taken, Wait.ani\n"
                                   "IBeam (Text select): taken, IBeam.cur\n"
                                   "Pin (Location select): taken, Pin.cur (no Linux pointer: left "
                                   "out of the theme)\n"));

        r = runCli({"pack", packs, "--name", "from-theme", "--from-theme", icons + "/round-trip"});
        QCOMPARE(r.exitCode, 0);
        QCOMPARE(QDir(packs + "/from-theme").entryList(QDir::Files),
                 QStringList({"Arrow.cur", "IBeam.cur", "Install.inf", "Wait.ani"}));
        const Result<AniFile> frames = decodeAni(fileContents(packs + "/from-theme/Wait.ani"));
        QVERIFY(frames.ok());
        QCOMPARE(frames->frameCount, 2u);
        QCOMPARE(QPoint(decodeIcon(frames->frameBytes[1])->images[4].hotspot), QPoint(126, 126));

        // A theme made of that pack takes the sizes of the theme it came from: 32 alone.
        r = runCli({"theme", icons, "--name", "again", "--inf", packs + "/from-theme/Install.inf"});
        QCOMPARE(r.exitCode, 0);
        QVERIFY2(r.err.contains("Install.inf: the sizes of the theme the pack was made from: 32 "
                                "(32 pixels)\n"),
                 r.err.constData());
        DecodeBudget budget;
        const Result<std::vector<XcursorImage>> again =
            decodeXcursor(toBytes(fileContents(icons + "/again/cursors/left_ptr")), budget);
        QVERIFY(again.ok());
        QCOMPARE(xcursorSizes(*again), std::vector<std::uint32_t>({32}));

        // Not again without --replace; never someone else's folder.
        r = runCli({"pack", packs, "--name", "Neon Pack", "Arrow=" + arrow});
        QCOMPARE(r.exitCode, 1);
        QVERIFY(r.err.contains("replaced only when asked"));
        QCOMPARE(
            runCli({"pack", packs, "--name", "Neon Pack", "--replace", "Arrow=" + arrow}).exitCode,
            0);
        writeFile(packs + "/Theirs/Install.inf", "[Version]\r\n");
        r = runCli({"pack", packs, "--name", "Theirs", "--replace", "Arrow=" + arrow});
        QCOMPARE(r.exitCode, 1);
        QVERIFY(r.err.contains("is no cursor pack Tessary wrote"));
        QCOMPARE(fileContents(packs + "/Theirs/Install.inf"), QByteArray("[Version]\r\n"));

        for (const QStringList& args : QList<QStringList>{
                 {"pack", packs, "Arrow=" + arrow},
                 {"pack", packs, "--name", "x", "cell=" + arrow},
                 {"pack", packs, "--name", "x", "Arrow=" + arrow, "--from-theme", icons},
                 {"pack", "--name", "x"}})
            QCOMPARE(runCli(args).exitCode, 2);
    }

    // An animated cursor shows its first step's frame; a Linux pointer its largest picture
    // (brought down to the size asked for); a classic cursor's inverting pixels show.
    void thumbnailsOfAnimatedCursorsAndPointers() {
        const QString ani =
            writeScratchFile("thumb.ani", riff(anih(2, 2, 6, 3) + chunk("seq ", u32s({1, 0})) +
                                               framList({cursorFile(24, RGB(200, 0, 0), {0, 0}),
                                                         cursorFile(24, RGB(0, 200, 0), {0, 0})})));
        const QString png = scratchFolder() + "/thumb.png";
        QCOMPARE(runCli({"thumbnail", ani, png, "64"}).exitCode, 0);
        QImage thumb(png);
        QCOMPARE(thumb.size(), QSize(32, 32));
        QCOMPARE(thumb.pixel(5, 5), qRgb(0, 200, 0));
        QCOMPARE(qAlpha(thumb.pixel(0, 0)), 0);

        const QString xcur =
            writeScratchFile("thumb.xcur", writeXcursor({{24, softPicture(24, 1), {0, 0}, 0},
                                                         {48, softPicture(48, 2), {0, 0}, 0}}));
        QCOMPARE(runCli({"thumbnail", xcur, png, "256"}).exitCode, 0);
        thumb = QImage(png).convertToFormat(QImage::Format_ARGB32);
        QCOMPARE(thumb.size(), QSize(48, 48));
        const Pixels largest = softPicture(48, 2);
        for (int y = 0; y < 48; ++y)
            for (int x = 0; x < 48; ++x)
                QCOMPARE(premultiplied(thumb.pixel(x, y)), premultiplied(largest.pixel(x, y)));
        QCOMPARE(runCli({"thumbnail", xcur, png, "16"}).exitCode, 0);
        QCOMPARE(QImage(png).size(), QSize(16, 16));

        QCOMPARE(runCli({"thumbnail", writeScratchFile("thumb-ibeam.cur", classicIBeamCursor()),
                         png, "32"})
                     .exitCode,
                 0);
        QCOMPARE(QImage(png).pixel(15, 15), qRgb(0, 0, 0));
        QCOMPARE(QImage(png).pixel(14, 15), qRgb(255, 255, 255));
    }
};

TESSARY_TEST(CliPointerTest)
#include "tst_cli_pointers.moc"
