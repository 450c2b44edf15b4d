// tessary-cli's option forms and the animated cursor's interval in real milliseconds.
#include "formats/AniFormat.h"
#include "formats/CodecsQImage.h"
#include "formats/IconFormat.h"
#include "platform/QtConversions.h"
#include "support/CliRunner.h"
#include "support/Fixtures.h"
#include "support/TestRegistry.h"

#include <QtTest>

using namespace tessary;
using namespace tessary::test;

// Runs the command line through runCli with real files in scratch folders and judges it by exit
// status, output text and the files left behind. Accepted options are written as "--opt value" and
// "--opt=value" and must lead to the same result, while bad ones must end in status 2 with a
// message and no output. Two of the tests are table driven, with Qt Test calling the slot once for
// each row of its _data partner. Within the other two, later commands read files that earlier ones
// wrote, so the order of the cases matters. A failed check returns from the slot at once, so the
// steps after it do not run.
class CliOptionsTest : public QObject {
    Q_OBJECT
  private slots:
    // MS milliseconds become the nearest number of sixtieths of a second, at least one.
    void aniIntervalIsMilliseconds_data() {
        QTest::addColumn<QString>("interval");
        QTest::addColumn<quint32>("rate");
        QTest::newRow("200 ms") << "200" << 12u;
        QTest::newRow("1 s") << "1000" << 60u;
        QTest::newRow("100 ms") << "100" << 6u;
        // 25 ms is 25 * 60 / 1000 = 1.5 sixtieths, and the half goes up to 2. The next row, 24 ms,
        // is 1.44 and goes down to 1.
        QTest::newRow("25 ms, half way up") << "25" << 2u;
        QTest::newRow("24 ms, down") << "24" << 1u;
        // 8 ms is 0.48 of a sixtieth, which would round to 0; the lower limit makes it 1.
        QTest::newRow("8 ms, at least one") << "8" << 1u;
        QTest::newRow("1.5 s") << "1500" << 90u;
    }
    void aniIntervalIsMilliseconds() {
        QFETCH(QString, interval);
        QFETCH(quint32, rate);
        // The same bytes serve as the command's input and as the frame of the expected file, so
        // the comparison below covers the whole .ani and not just its rate.
        const Bytes frame =
            CursorFromIcon(WriteIconFile(solidImage(32, 32, RGB(0, 0, 255)), 1), {1, 2});
        const QString in = writeScratchFile("interval.cur", frame);
        const QString out = scratchFolder() + "/interval.ani";
        // The input file comes after the option in both forms, so the spaced form must take
        // exactly one argument as its value and the joined form none.
        for (const QStringList& form :
             {QStringList{"--interval", interval}, QStringList{"--interval=" + interval}}) {
            // Without this, the second form could pass on the file the first one left.
            QFile::remove(out);
            const Run r = runCli(QStringList{"ani", out} + form + QStringList{in});
            QCOMPARE(r.exitCode, 0);
            QCOMPARE(fileContents(out), toQByteArray(writeAni({frame}, rate)));
        }
    }

    // Each option of convert, xcursor and theme, written with "=".
    void everyOptionTakesEquals() {
        const QString picture = writeBmp("options.bmp", solidImage(40, 20, RGB(0, 128, 0)));
        const QString folder = scratchFolder();
        struct Case {
            QStringList args;
            QString out;
        };
        // The order matters: the first case writes a.cur, which the xcursor case reads and info
        // inspects after the loop.
        const QList<Case> cases = {
            {{"convert", picture, folder + "/a.cur", "--bits=1", "--hotspot=3,4", "--fit=fill"},
             folder + "/a.cur"},
            {{"convert", picture, folder + "/set.ico", "--sizes=favicon"}, folder + "/set.ico"},
            {{"xcursor", folder + "/a.cur", folder + "/a.xcursor", "--sizes=32"},
             folder + "/a.xcursor"},
        };
        for (const Case& c : cases) {
            QFile::remove(c.out);
            const Run r = runCli(c.args);
            QVERIFY2(r.exitCode == 0, qPrintable(c.args.join(' ') + ": " + r.err));
            QVERIFY2(QFileInfo(c.out).size() > 0, qPrintable(c.out));
        }
        const Run info = runCli({"info", folder + "/a.cur"});
        // Status 0 shows only that the options were accepted. This shows that the values after "="
        // reached the file, for --bits=1 and --hotspot=3,4.
        QVERIFY2(info.out.contains("1-bit hotspot 3,4"), info.out.constData());
        // An unknown option stays unknown in either form.
        QCOMPARE(runCli({"convert", picture, folder + "/b.ico", "--colour=red"}).exitCode, 2);
    }

    // Options that once took their value only after a space: "--opt value" and
    // "--opt=value" write the same file.
    void equalsAndSpaceAgree() {
        const QString picture = writeBmp("agree.bmp", solidImage(40, 20, RGB(0, 0, 200)));
        const QString drawn = writeBmp("agree16.bmp", solidImage(16, 16, RGB(200, 0, 0)));
        const QString folder = scratchFolder();
        // This cursor must exist before the cases run: the xcursor case reads it, and so do the
        // theme and pack commands further down.
        QVERIFY(
            runCli({"convert", picture, folder + "/agree.cur", "--bits", "32", "--fit", "aspect"})
                .exitCode == 0);
        using Option = QPair<QString, QString>;
        struct Case {
            QStringList positional; // the last names the file written
            QList<Option> options;
        };
        // The first case writes w.ico, which the "--size 32" case reads, so it has to stay ahead
        // of it.
        const QList<Case> cases = {
            {{"convert", picture, folder + "/w.ico"}, {{"--sizes", "windows"}}},
            {{"convert", picture, folder + "/p.ico"}, {{"--sizes", "16,32"}, {"--png", "never"}}},
            {{"convert", picture, folder + "/f.ico"},
             {{"--sizes", "16,32"}, {"--size-file", "16=" + drawn}}},
            {{"convert", picture, folder + "/h.cur"},
             {{"--sizes", "favicon"}, {"--hotspot", "2,3"}}},
            {{"convert", folder + "/w.ico", folder + "/e.png"}, {{"--size", "32"}}},
            {{"xcursor", folder + "/agree.cur", folder + "/x.xcursor"}, {{"--sizes", "24,48"}}},
        };
        for (const Case& c : cases) {
            QStringList spaced = c.positional, joined = c.positional;
            for (const Option& o : c.options) {
                spaced << o.first << o.second;
                // A value may hold "=" itself: --size-file gives "--size-file=16=" and then the
                // path, so the option's name must end at the first "=" and the rest be kept whole.
                joined << o.first + '=' + o.second;
            }
            const QString out = c.positional.last();
            QFile::remove(out);
            Run r = runCli(spaced);
            QVERIFY2(r.exitCode == 0, qPrintable(spaced.join(' ') + ": " + r.err));
            const QByteArray expected = fileContents(out);
            // Two empty results would compare equal and prove nothing.
            QVERIFY(!expected.isEmpty());
            // The spaced run's file has to go, or a joined run that wrote nothing would be
            // compared with it and pass.
            QFile::remove(out);
            r = runCli(joined);
            QVERIFY2(r.exitCode == 0, qPrintable(joined.join(' ') + ": " + r.err));
            QCOMPARE(fileContents(out), expected);
        }
        // windows is eight sizes: 256 64 48 40 32 24 20 16.
        QCOMPARE(runCli({"info", folder + "/w.ico"}).out.count('\n'), 8);

        // theme, pack and a hicolor set with every value after "=".
        const QString themes = folder + "/themes", packs = folder + "/packs";
        QDir().mkpath(themes);
        QDir().mkpath(packs);
        // The name is one argument despite its space, and the theme's folder is named from it in
        // lower case with a hyphen: "Agree Theme" becomes agree-theme.
        Run r = runCli({"theme", themes, "--name=Agree Theme", "--sizes=24,32",
                        "Arrow=" + folder + "/agree.cur"});
        QVERIFY2(r.exitCode == 0, r.err.constData());
        QVERIFY(QFileInfo(themes + "/agree-theme/index.theme").isFile());
        r = runCli({"pack", packs, "--name=Agree Pack", "Arrow=" + folder + "/agree.cur"});
        QVERIFY2(r.exitCode == 0, r.err.constData());
        // pack prints the path of the folder it made, and trimmed() drops the line end before the
        // path is looked up.
        QVERIFY(QFileInfo(QString::fromUtf8(r.out.trimmed())).isDir());
        // Reads the agree-theme folder written by the theme command above, so it cannot move ahead
        // of it.
        r = runCli(
            {"pack", packs, "--name=Agree Pack 2", "--from-theme=" + themes + "/agree-theme"});
        QVERIFY2(r.exitCode == 0, r.err.constData());
        r = runCli({"convert", picture, folder, "--to=hicolor", "--name=agree"});
        QVERIFY2(r.exitCode == 0, r.err.constData());
        QVERIFY(QFileInfo(folder + "/hicolor/32x32/apps/agree.png").isFile());
    }

    // Every command refuses an option it does not know, in either form, with usage's
    // status and before it writes anything; an option's missing value and a flag's
    // value are refused the same way.
    void badOptionsAreRefused_data() {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<QString>("message");
        // One text serves both forms, because the test looks for it anywhere in the error output.
        const QString u = "unknown option --colour";
        // File names here are placeholders that badOptionsAreRefused swaps for real paths: in.bmp,
        // in.ico and in.cur for inputs, OUTDIR for a folder, and other names starting with OUT for
        // files to write. A new placeholder needs a branch there too.
        const struct {
            const char* name;
            QStringList args;
        } commands[] = {
            {"convert", {"convert", "in.bmp", "OUT.ico"}},
            {"convert batch", {"convert", "in.bmp", "OUTDIR"}},
            {"convert --sizes", {"convert", "in.bmp", "OUT.ico", "--sizes", "favicon"}},
            {"convert --size", {"convert", "in.ico", "OUT.png", "--size", "32"}},
            {"convert hicolor", {"convert", "in.bmp", "OUTDIR", "--to", "hicolor", "--name", "a"}},
            {"ani", {"ani", "OUT.ani", "--interval", "100", "in.cur"}},
            {"xcursor", {"xcursor", "in.cur", "OUT.xcursor"}},
            {"theme", {"theme", "OUTDIR", "--name", "t", "Arrow=in.cur"}},
            {"theme --install", {"theme", "--install", "--name", "t", "Arrow=in.cur"}},
            {"pack", {"pack", "OUTDIR", "--name", "p", "Arrow=in.cur"}},
            {"info", {"info", "in.ico"}},
            {"thumbnail", {"thumbnail", "in.ico", "OUT.png", "32"}},
        };
        // Each command gives two rows, with the unknown option added after arguments that are
        // otherwise complete.
        for (const auto& c : commands) {
            QTest::addRow("%s, --colour red", c.name)
                << (c.args + QStringList{"--colour", "red"}) << u;
            QTest::addRow("%s, --colour=red", c.name)
                << (c.args + QStringList{"--colour=red"}) << u;
        }
        // In this row and the three after it the option stands last, so no argument is left to be
        // its value.
        QTest::newRow("pack --name last")
            << QStringList{"pack", "OUTDIR", "Arrow=in.cur", "--name"} << "--name needs a value";
        QTest::newRow("theme --inf last")
            << QStringList{"theme", "OUTDIR", "--name", "t", "--inf"} << "--inf needs a value";
        QTest::newRow("xcursor --sizes last")
            << QStringList{"xcursor", "in.cur", "OUT.xcursor", "--sizes"}
            << "--sizes needs a value";
        QTest::newRow("convert --bits last")
            << QStringList{"convert", "in.bmp", "OUT.ico", "--bits"} << "--bits needs a value";
        // The other arguments are complete, so the value given to --replace is the only thing to
        // refuse.
        QTest::newRow("a flag given a value")
            << QStringList{"pack", "OUTDIR", "--name", "p", "--replace=yes", "Arrow=in.cur"}
            << "--replace takes no value";
    }
    void badOptionsAreRefused() {
        QFETCH(QStringList, args);
        QFETCH(QString, message);
        // Real inputs, so that only the option can be at fault.
        const QImage picture = solidImage(32, 32, RGB(0, 128, 0));
        const QString bmp = writeBmp("in.bmp", picture);
        const QString ico = writeScratchFile("in.ico", WriteIconFile(picture, 24));
        const QString cur =
            writeScratchFile("in.cur", CursorFromIcon(WriteIconFile(picture, 1), {1, 1}));
        // The inputs are written elsewhere, because both folders must still be empty at the end.
        const QString outFolder = scratchFolder(), outDir = scratchFolder();
        // Changes this row's local copy of the arguments, not the table. OUTDIR must be tested
        // before the "OUT" prefix, which it also matches; otherwise it would become a path inside
        // outFolder. "Arrow=in.cur" needs its own branch because the path follows the role's name.
        for (QString& a : args) {
            if (a == "in.bmp")
                a = bmp;
            else if (a == "in.ico")
                a = ico;
            else if (a == "in.cur")
                a = cur;
            else if (a == "Arrow=in.cur")
                a = "Arrow=" + cur;
            else if (a == "OUTDIR")
                a = outDir;
            else if (a.startsWith("OUT"))
                a = outFolder + '/' + a;
        }
        const Run r = runCli(args);
        QCOMPARE(r.exitCode, 2);
        QVERIFY2(r.err.contains(message.toUtf8()), r.err.constData());
        // Refusal has to come before any normal output, which matters for info, whose result is
        // its printed text.
        QVERIFY(r.out.isEmpty());
        QVERIFY(QDir(outFolder).isEmpty());
        QVERIFY(QDir(outDir).isEmpty());
    }
};

// The .moc file included below holds the meta-object code that Q_OBJECT calls for. It comes after
// the class because that code needs the full definition, and a class declared in a .cpp file does
// not link without it.
TESSARY_TEST(CliOptionsTest)
#include "tst_cli_options.moc"
