// Windows cursor packs: safe names, every role's cursor at Windows' five sizes with its
// hotspot at each, an Install.inf that reads back into the same roles, and a pack replaced
// only when Tessary wrote it. (Windows' own loader reads them in tst_windows_loader.)
#include "formats/AniFormat.h"
#include "formats/IconFormat.h"
#include "platform/QtConversions.h"
#include "support/AniFixtures.h"
#include "support/Fixtures.h"
#include "support/PointerFixtures.h"
#include "support/TestRegistry.h"
#include "workflows/CursorPack.h"
#include "workflows/InstallInf.h"
#include "workflows/PointerRoles.h"
#include "workflows/PointerTheme.h"
#include "workflows/XcursorConversion.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTest>

using namespace tessary;
using namespace tessary::test;

namespace {

// Only builds the path. A test that needs the folder to exist beforehand makes it itself, as the
// replacement test does with mkpath.
QString themeFolder(const QString& name) {
    return scratchFolder() + "/" + name;
}

// The file of a role, as QMap::value gives it: empty when the role has none.
std::string fileOf(const std::map<std::string, std::string>& files, const std::string& role) {
    // The map is const, so operator[] is not available, and at() would throw. With an empty string
    // a missing role shows up as a failed comparison that names the expected path.
    const auto found = files.find(role);
    return found == files.end() ? std::string() : found->second;
}

} // namespace

// Tests writeCursorPack from three sides: the name it derives, a full pack written and read back
// through decodeIcon, decodeAni and rolesFromInstallInf, and the targets it must refuse. Sources
// and results live under the scratch folder, and the steps of the round trip depend on their
// order, since its second half replaces the pack its first half wrote.
class CursorPackTest : public QObject {
    Q_OBJECT
  private slots:
    // A pack's folder and scheme name: safe on Windows and inside Install.inf's quotes.
    void cursorPackNames_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("expected");
        QTest::newRow("plain") << "Neon"
                               << "Neon";
        QTest::newRow("accents dropped") << "Mon Thème"
                                         << "Mon Theme";
        QTest::newRow("separators") << "a/b\\c"
                                    << "a-b-c";
        // The name is say "50%". In an INF a quote ends the string and per cent signs enclose a
        // string key, so neither may survive: the opening quote becomes a hyphen and the
        // characters after 50 leave nothing at the end.
        QTest::newRow("quotes and per cent") << "say \"50%\""
                                             << "say -50";
        QTest::newRow("spaces and dots at the ends") << " .x. "
                                                     << "x";
        // Hyphens alone do not count as a name, so the fallback is used.
        QTest::newRow("nothing left") << "///"
                                      << "Tessary cursors";
        QTest::newRow("a device name") << "con"
                                       << "con cursors";
        // Windows reserves device names even when an extension follows, so the suffix is needed
        // here too, and it goes after the extension.
        QTest::newRow("a device name with a dot") << "LPT1.txt"
                                                  << "LPT1.txt cursors";
        QTest::newRow("long") << QString(100, 'x') << QString(64, 'x');
    }
    void cursorPackNames() {
        QFETCH(QString, name);
        QFETCH(QString, expected);
        QCOMPARE(toQString(cursorPackName(name.toStdString())), expected);
    }

    // A pack holds every role's cursor at 32, 48, 64, 96 and 128 in 32 bits with the hotspot
    // of each size (an animated role as an .ani of such cursors), and an Install.inf that
    // reads back into the same roles.
    void cursorPackReadsBackIntoTheSameRoles() {
        CursorPackRequest request{"Mon Thème", {}, false};
        for (const PointerRole& role : schemeRoles())
            request.files[role.key] =
                writeScratchFile(toQString(role.key) + ".cur", patternedCursor({9, 20}, 7))
                    .toStdString();
        // Hotspots in opposite corners, so frames that were swapped or given one shared hotspot
        // would fail the checks below.
        const QList<QByteArray> frames{patternedCursor({0, 0}, 10), patternedCursor({31, 31}, 20)};
        request.files["wait"] =
            writeScratchFile("busy.ani", riff(anih(2, 2, 6, 1) + framList(frames))).toStdString();
        const QString out = themeFolder("packs");
        const Result<std::string> made = writeCursorPack(out.toStdString(), request);
        QVERIFY2(made.ok(), made.ok() ? "" : made.error().message().c_str());
        const QString written = toQString(*made);
        // The folder carries the cleaned name, not the requested one: the accent is gone.
        QCOMPARE(written, out + "/Mon Theme");
        QStringList expectedFiles{"Install.inf"};
        for (const PointerRole& role : schemeRoles())
            expectedFiles << toQString(role.key) + (role.key == "Wait" ? ".ani" : ".cur");
        // Both lists are sorted by the same rule, so the order in which the folder is listed does
        // not matter.
        expectedFiles.sort(Qt::CaseInsensitive);
        QStringList files = QDir(written).entryList(QDir::Files);
        files.sort(Qt::CaseInsensitive);
        QCOMPARE(files, expectedFiles);

        // The order counts: entry i of a cursor is compared with sizes[i], so the entries must run
        // from 32 up to 128.
        const QList<int> sizes{32, 48, 64, 96, 128};
        // A failed check inside the lambda returns from the lambda only; the test is marked as
        // failed but goes on to the next call.
        auto checkEntries = [&](ByteView cursor, QPoint at32) {
            const Result<IconFile> read = decodeIcon(cursor);
            QVERIFY(read.ok());
            // Type 2 in the header is a cursor; 1 would be an icon.
            QCOMPARE(read->type, 2);
            QCOMPARE(qsizetype(read->images.size()), sizes.size());
            for (int i = 0; i < sizes.size(); ++i) {
                QCOMPARE(read->images[i].image.size(), QSize(sizes[i], sizes[i]));
                QCOMPARE(read->images[i].bitCount, 32);
                // By the pixel-centre rule, 9,20 at 32 becomes floor(9.5 * 2), floor(20.5 * 2) =
                // 19,41 at 64.
                QCOMPARE(read->images[i].hotspot,
                         scaledHotspot(at32, {32, 32}, {sizes[i], sizes[i]}));
            }
        };
        checkEntries(fileContents(written + "/Arrow.cur"), {9, 20});
        const Result<AniFile> busy = decodeAni(fileContents(written + "/Wait.ani"));
        QVERIFY(busy.ok());
        QCOMPARE(busy->frameBytes.size(), std::size_t(2));
        checkEntries(busy->frameBytes[0], {0, 0});
        checkEntries(busy->frameBytes[1], {31, 31});

        const QByteArray inf = fileContents(written + "/Install.inf");
        // Directory 10 is the Windows folder, so the files go to Cursors\Mon Theme below it, and
        // the scheme's paths must name that same place. The scheme line is matched only up to its
        // first comma, where the next role's path follows.
        for (const char* line :
             {"; X-Tessary-Cursor-Pack=true\r\n", "[DefaultInstall]\r\nCopyFiles = Scheme.Cur\r\n",
              "[DestinationDirs]\r\nScheme.Cur = 10,\"%CUR_DIR%\"\r\n",
              "HKCU,\"Control Panel\\Cursors\\Schemes\",\"%SCHEME_NAME%\",,\"%10%\\%CUR_DIR%\\%"
              "pointer%,",
              "CUR_DIR     = \"Cursors\\Mon Theme\"\r\n", "SCHEME_NAME = \"Mon Theme\"\r\n"})
            QVERIFY2(inf.contains(line), line);
        const Result<std::map<std::string, std::string>> roles =
            rolesFromInstallInf((written + "/Install.inf").toStdString());
        QVERIFY(roles.ok());
        QCOMPARE(roles->size(), std::size_t(17));
        // The paths must lead to the files beside Install.inf, not to the place where installing
        // would copy them.
        for (const PointerRole& role : schemeRoles())
            QCOMPARE(toQString(fileOf(*roles, role.key)),
                     written + "/" + toQString(role.key) + (role.key == "Wait" ? ".ani" : ".cur"));

        // Not again unless asked; when asked, the pack is made anew.
        const std::string arrow = fileOf(request.files, "Arrow");
        // With a single role left, any other cursor found after the replacement would be a
        // leftover of the first pack.
        request.files = {{"Arrow", arrow}};
        QVERIFY(!writeCursorPack(out.toStdString(), request).ok());
        // The refusal must also leave the old pack whole.
        QVERIFY(QFileInfo::exists(written + "/Hand.cur"));
        request.replace = true;
        QVERIFY(writeCursorPack(out.toStdString(), request).ok());
        QCOMPARE(QDir(written).entryList(QDir::Files), QStringList({"Arrow.cur", "Install.inf"}));
        // Hidden entries are listed too, so a temporary or set-aside folder left next to the pack
        // would be noticed.
        QCOMPARE(QDir(out).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                 QStringList{"Mon Theme"});
    }

    // What Tessary did not write is never replaced: someone's pack (no mark in its
    // Install.inf), a link, a file; nothing is touched.
    void cursorPackReplacesOnlyItsOwn_data() {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("why");
        const QString notOurs = "%1 is no cursor pack Tessary wrote (its Install.inf has no \"; "
                                "X-Tessary-Cursor-Pack=true\" line); it is left as it is";
        QTest::newRow("someone's pack") << "pack" << notOurs;
        // The linked file does hold the mark, but a mark reached through a link does not count.
        QTest::newRow("Install.inf a link to a marked one") << "linked inf" << notOurs;
        QTest::newRow("link to a pack Tessary wrote")
            << "link"
            << "%1 is a symbolic link: a pack is never replaced through a link; it and "
               "what it points to are left as they are";
        QTest::newRow("a file") << "file"
                                << "%1 is no folder; it is left as it is";
    }
    void cursorPackReplacesOnlyItsOwn() {
        QFETCH(QString, kind);
        QFETCH(QString, why);
        // The rows reuse these names and QFile::link fails where a name is taken, so each row
        // needs an empty scratch folder.
        const QString root = themeFolder("pack-refused");
        const QString out = root + "/out", outside = root + "/outside", target = out + "/Mine";
        // The writer's own text, so the two link rows are refused because of the link and not for
        // want of a mark.
        const QString marked = QString::fromLatin1(cursorPackInf("Mine", {}));
        writeFile(outside + "/Install.inf", marked.toLatin1());
        QVERIFY(QDir().mkpath(out));
        if (kind == "pack") {
            writeFile(target + "/Install.inf", "[Version]\r\nsignature=\"$CHICAGO$\"\r\n");
            writeFile(target + "/arrow.cur", "someone's");
        } else if (kind == "linked inf") {
            QVERIFY(QDir().mkpath(target));
            QVERIFY(QFile::link(outside + "/Install.inf", target + "/Install.inf"));
        } else if (kind == "link") {
            QVERIFY(QFile::link(outside, target));
        } else {
            writeFile(target, "notes");
        }
        // Taken after the setup and before the attempt. It covers both out and outside, so a
        // change made through a link would show as well.
        const QMap<QString, QByteArray> before = entriesUnder(root);
        // Replacing is asked for, so the refusal can come only from what stands at the target.
        const CursorPackRequest request{
            "Mine",
            {{"Arrow", writeScratchFile("p.cur", patternedCursor({1, 1}, 1)).toStdString()}},
            true};
        const Result<std::string> written = writeCursorPack(out.toStdString(), request);
        QVERIFY(!written.ok());
        // The whole message is compared, with the target's path put in for %1.
        QCOMPARE(toQString(written.error().message()), "Error # 75 - " + why.arg(target));
        QCOMPARE(entriesUnder(root), before);
    }
};

// The moc include has to follow the class, because Q_OBJECT is used in a .cpp file.
TESSARY_TEST(CursorPackTest)
#include "tst_cursor_pack.moc"
