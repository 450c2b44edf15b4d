// Windows cursors as Linux pointers: the pixel-art scaling and where the hotspot lands
// (a table worked out by hand), .cur and .ani to Xcursor and back, and pointer themes:
// every alias resolves, the aliases agree with an icon theme we did not write (Adwaita),
// a cursor pack's Install.inf, and a theme replaced only when asked.
#include "formats/AniFormat.h"
#include "formats/IconFormat.h"
#include "platform/QtConversions.h"
#include "support/AniFixtures.h"
#include "support/Fixtures.h"
#include "support/HostileFiles.h"
#include "support/LibXcursorReader.h"
#include "support/PointerFixtures.h"
#include "support/QImageAdapters.h"
#include "support/TestRegistry.h"
#include "workflows/CursorPack.h"
#include "workflows/PointerTheme.h"
#include "workflows/WindowsCursor.h"
#include "workflows/XcursorConversion.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QTest>

using namespace tessary;
using namespace tessary::test;

namespace {

std::vector<XcursorImage> throughXcursor(const QByteArray& windowsCursor,
                                         const std::vector<int>& sizes) {
    const Result<std::vector<XcursorImage>> images = xcursorImagesOf(windowsCursor, sizes);
    if (!images) return {};
    DecodeBudget budget;
    const Result<std::vector<XcursorImage>> read = decodeXcursor(writeXcursor(*images), budget);
    return read ? *read : std::vector<XcursorImage>();
}

// The same pictures, whatever colour a see-through pixel keeps.
bool samePixels(const Pixels& a, const Pixels& b) {
    if (a.size() != b.size()) return false;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            if (premultiplied(a.pixel(x, y)) != premultiplied(b.pixel(x, y))) return false;
    return true;
}

QString themeFolder(const QString& name) {
    return scratchFolder() + "/" + name;
}

// Files by role as the tests hold them.
QMap<QString, QString> asQMap(const std::map<std::string, std::string>& files) {
    QMap<QString, QString> map;
    for (const auto& [role, file] : files)
        map.insert(toQString(role), toQString(file));
    return map;
}

// Whether anything is at path, a link as itself.
bool entryExistsAt(const QString& path) {
    return QFileInfo(path).isSymLink() || QFileInfo::exists(path);
}

QByteArray markedIndex(const QByteArray& name) {
    return "[Icon Theme]\nName=" + name + "\nX-Tessary-Pointer-Theme=true\n";
}

// An Install.inf whose scheme line is `line`, with the [Strings] given.
QString infWith(const QByteArray& name, const QByteArray& line, const QByteArray& strings) {
    return writeScratchFile(QString::fromLatin1(name),
                            "[Version]\r\nsignature=\"$CHICAGO$\"\r\n[Scheme.Reg]\r\n"
                            "HKCU,\"Control Panel\\Cursors\\Schemes\",\"Pack\",,\"" +
                                line + "\"\r\n[Strings]\r\n" + strings);
}

} // namespace

class PointerThemeTest : public QObject {
    Q_OBJECT
  private slots:
    // floor((h + 1/2) * to / from) on each axis, worked out by hand; where the picture is
    // enlarged, the pixel under the hotspot is the marked one.
    void hotspotFollowsThePixelCentre_data() {
        QTest::addColumn<QSize>("from");
        QTest::addColumn<QSize>("to");
        QTest::addColumn<QPoint>("hotspot");
        QTest::addColumn<QPoint>("expected");
        QTest::newRow("origin, 32 to 24")
            << QSize(32, 32) << QSize(24, 24) << QPoint(0, 0) << QPoint(0, 0);
        QTest::newRow("1,1, 32 to 24: 1.125")
            << QSize(32, 32) << QSize(24, 24) << QPoint(1, 1) << QPoint(1, 1);
        QTest::newRow("31,31, 32 to 24: 23.625")
            << QSize(32, 32) << QSize(24, 24) << QPoint(31, 31) << QPoint(23, 23);
        QTest::newRow("5,0, 32 to 48: 8.25, 0.75")
            << QSize(32, 32) << QSize(48, 48) << QPoint(5, 0) << QPoint(8, 0);
        QTest::newRow("31,31, 32 to 48: 47.25")
            << QSize(32, 32) << QSize(48, 48) << QPoint(31, 31) << QPoint(47, 47);
        QTest::newRow("31,0, 32 to 64: 63, 1")
            << QSize(32, 32) << QSize(64, 64) << QPoint(31, 0) << QPoint(63, 1);
        QTest::newRow("16,16, 32 to 96: 49.5")
            << QSize(32, 32) << QSize(96, 96) << QPoint(16, 16) << QPoint(49, 49);
        QTest::newRow("59,29, 60 x 30 to 64 x 32: 63.47, 31.47")
            << QSize(60, 30) << QSize(64, 32) << QPoint(59, 29) << QPoint(63, 31);
        QTest::newRow("1,3, 5 to 6: 1.8, 4.2")
            << QSize(5, 5) << QSize(6, 6) << QPoint(1, 3) << QPoint(1, 4);
        QTest::newRow("63,0, 64 to 32: 31.75, 0.25")
            << QSize(64, 64) << QSize(32, 32) << QPoint(63, 0) << QPoint(31, 0);
        QTest::newRow("7,40, 48 to 32: 5, 27")
            << QSize(48, 48) << QSize(32, 32) << QPoint(7, 40) << QPoint(5, 27);
    }
    void hotspotFollowsThePixelCentre() {
        QFETCH(QSize, from);
        QFETCH(QSize, to);
        QFETCH(QPoint, hotspot);
        QFETCH(QPoint, expected);
        QCOMPARE(scaledHotspot(hotspot, from, to), expected);
        if (to.width() < from.width()) return;
        Pixels marked(from, Pixels::Alpha::Straight);
        marked.fill(0xFF0000FFu);
        marked.setPixel(hotspot.x(), hotspot.y(), 0xFFFF0000u);
        const Pixels scaled = scaledPointerPicture(marked, std::max(to.width(), to.height()));
        QCOMPARE(scaled.size(), to);
        QCOMPARE(scaled.pixel(expected.x(), expected.y()), 0xFFFF0000u);
        // And through a whole conversion of a 32 x 32 cursor.
        if (from != QSize(32, 32)) return;
        const std::vector<XcursorImage> images =
            throughXcursor(patternedCursor(hotspot, 1), {to.width()});
        QCOMPARE(images.size(), std::size_t(1));
        QCOMPARE(images.front().hotspot, expected);
    }

    // Every pixel of the result takes the source pixel under its centre.
    void pixelArtIsNearestNeighbour() {
        QImage two(2, 2, QImage::Format_ARGB32);
        two.setPixel(0, 0, qRgb(255, 0, 0));
        two.setPixel(1, 0, qRgb(0, 255, 0));
        two.setPixel(0, 1, qRgb(0, 0, 255));
        two.setPixel(1, 1, qRgba(0, 0, 0, 0));
        const QImage three = scaledPixelArt(two, 3);
        // Source column of x: 0, 1, 1 ((x + 1/2) * 2 / 3).
        const QRgb expected[3][3] = {{qRgb(255, 0, 0), qRgb(0, 255, 0), qRgb(0, 255, 0)},
                                     {qRgb(0, 0, 255), qRgba(0, 0, 0, 0), qRgba(0, 0, 0, 0)},
                                     {qRgb(0, 0, 255), qRgba(0, 0, 0, 0), qRgba(0, 0, 0, 0)}};
        for (int y = 0; y < 3; ++y)
            for (int x = 0; x < 3; ++x)
                QCOMPARE(three.pixel(x, y), expected[y][x]);
        QCOMPARE(scaledPixelArt(two, 4).pixel(3, 3), qRgba(0, 0, 0, 0));
        QCOMPARE(scaledPixelArt(two, 4).pixel(1, 1), qRgb(255, 0, 0));
    }

    // The classic I-beam inverts the screen wherever it is drawn: as a pointer with alpha it
    // is black with a white edge, visible at every size, as libXcursor reads the file; at
    // its own size exactly the I-beam is black and exactly its neighbours white, and at
    // every size its stem is black under the hotspot.
    void invertingPixelsBecomeVisible() {
        const Result<std::vector<XcursorImage>> images =
            xcursorImagesOf(classicIBeamCursor(), defaultXcursorSizes());
        QVERIFY(images.ok());
        QString problem;
        const QList<LibXcursorImage> read =
            readWithLibXcursor(writeScratchFile("ibeam.xcur", writeXcursor(*images)), &problem);
        QVERIFY2(problem.isEmpty(), qPrintable(problem));
        QCOMPARE(std::size_t(read.size()), defaultXcursorSizes().size());
        for (const LibXcursorImage& image : read) {
            int black = 0, white = 0;
            for (quint32 p : image.pixels) {
                black += p == 0xFF000000u;
                white += p == 0xFFFFFFFFu;
            }
            QVERIFY2(black > 0 && white > 0, qPrintable(QString::number(image.size)));
            QCOMPARE(image.pixels[image.yhot * image.width + image.xhot], 0xFF000000u);
            if (image.size != 32) continue;
            QCOMPARE(QPoint(int(image.xhot), int(image.yhot)), QPoint(15, 15));
            for (int y = 0; y < 32; ++y)
                for (int x = 0; x < 32; ++x) {
                    bool edge = false;
                    for (int dy = -1; dy <= 1; ++dy)
                        for (int dx = -1; dx <= 1; ++dx)
                            edge = edge || iBeamPixel(x + dx, y + dy);
                    const quint32 want = iBeamPixel(x, y) ? 0xFF000000u : edge ? 0xFFFFFFFFu : 0u;
                    QCOMPARE(image.pixels[y * 32 + x], want);
                }
        }
    }

    // A cursor of 32, 48 and 64 serves those sizes with its own entries, pixel for pixel and
    // hotspot for hotspot; 24 is its 32 brought down, 96 its 64 enlarged.
    void ownEntriesServeTheirSizes() {
        const QList<int> sides{32, 48, 64};
        const QList<QPoint> hotspots{{3, 5}, {4, 7}, {10, 60}};
        const QByteArray cursor = multiSizeCursor(sides, hotspots);
        const std::vector<XcursorImage> images = throughXcursor(cursor, {24, 32, 48, 64, 96});
        QCOMPARE(images.size(), std::size_t(5));
        for (int i = 0; i < 3; ++i) {
            const XcursorImage& own = images[1 + i];
            QCOMPARE(own.nominalSize, quint32(sides[i]));
            QCOMPARE(own.hotspot, hotspots[i]);
            const Pixels expected = softPicture(sides[i], 10 + i);
            for (int y = 0; y < sides[i]; ++y)
                for (int x = 0; x < sides[i]; ++x)
                    QCOMPARE(premultiplied(own.image.pixel(x, y)),
                             premultiplied(expected.pixel(x, y)));
        }
        QCOMPARE(images[0].image.size(), QSize(24, 24));
        QCOMPARE(images[0].hotspot, QPoint(2, 4)); // 3.5 * 0.75, 5.5 * 0.75
        QCOMPARE(images[4].image.size(), QSize(96, 96));
        QCOMPARE(images[4].hotspot, QPoint(15, 90)); // 10.5 * 1.5, 60.5 * 1.5
        const Pixels big = softPicture(64, 12);
        QCOMPARE(premultiplied(images[4].image.pixel(95, 1)), premultiplied(big.pixel(63, 1)));
    }

    // .cur -> Xcursor -> .cur: a 32-bit entry for each size with that size's hotspot, the
    // 32 one the cursor's own pixels.
    void cursorRoundTrip() {
        const QByteArray cursor = patternedCursor({5, 9}, 40);
        const std::vector<XcursorImage> images = throughXcursor(cursor, defaultXcursorSizes());
        QCOMPARE(images.size(), std::size_t(5));
        const Result<WindowsCursor> back = windowsCursorOf(images);
        QVERIFY(back.ok());
        QVERIFY(!back->animated);
        const Result<IconFile> before = decodeIcon(cursor), after = decodeIcon(back->bytes);
        QVERIFY(before.ok() && after.ok());
        QCOMPARE(after->type, 2);
        QCOMPARE(after->images.size(), std::size_t(5));
        for (int i = 0; i < 5; ++i) {
            QCOMPARE(after->images[i].bitCount, 32);
            QCOMPARE(after->images[i].image.size(), images[i].image.size());
            QCOMPARE(after->images[i].hotspot, images[i].hotspot);
        }
        QCOMPARE(after->preferred().hotspot, QPoint(5, 9));
        QVERIFY(samePixels(after->preferred().image, before->preferred().image));
    }

    // .ani -> Xcursor -> .ani: the same frames in the same order at the same rates.
    void animationRoundTrip() {
        const QList<QByteArray> frames{patternedCursor({0, 0}, 10), patternedCursor({31, 31}, 20),
                                       patternedCursor({8, 30}, 30)};
        const QList<quint32> rates{6, 12, 1, 60};
        const QList<quint32> sequence{2, 0, 1, 0};
        const QByteArray ani = riff(anih(3, 4, 9, 3) + chunk("rate", u32s({6, 12, 1, 60})) +
                                    chunk("seq ", u32s({2, 0, 1, 0})) + framList(frames));
        const std::vector<XcursorImage> images = throughXcursor(ani, {32, 48});
        QCOMPARE(images.size(), std::size_t(8));
        const QList<quint32> delays{100, 200, 17, 1000};
        for (int i = 0; i < 4; ++i) {
            QCOMPARE(images[i].delayMs, delays[i]);
            QCOMPARE(images[4 + i].delayMs, delays[i]);
        }
        const Result<WindowsCursor> back = windowsCursorOf(images);
        QVERIFY(back.ok());
        QVERIFY(back->animated);
        const Result<AniFile> read = decodeAni(back->bytes);
        QVERIFY2(read.ok(), read.ok() ? "" : read.error().message().c_str());
        QCOMPARE(read->stepCount, 4u);
        for (int step = 0; step < 4; ++step) {
            QCOMPARE(read->rateAtStep(step), rates[step]);
            const IconFile& frame = read->frames.at(read->frameAtStep(step));
            const Result<IconFile> original = decodeIcon(frames[int(sequence[step])]);
            QVERIFY(samePixels(frame.preferred().image, original->preferred().image));
            QCOMPARE(frame.preferred().hotspot, original->preferred().hotspot);
        }
    }

    // Every name of every role is in the theme, as the file or a link to it; no name
    // belongs to two roles.
    void everyAliasResolves() {
        PointerThemeRequest request{"Every", {24, 48}, {}, false};
        for (const PointerRole& role : pointerRoles())
            request.files[role.key] =
                writeScratchFile(toQString(role.key) + ".cur", patternedCursor({1, 2}, 3))
                    .toStdString();
        // Into an XDG data home's icons folder, where desktops look.
        const QString icons = themeFolder("data-home") + "/icons";
        const Status written = writePointerTheme(icons.toStdString(), request);
        QVERIFY2(written.ok(), written.ok() ? "" : written.error().message().c_str());
        QCOMPARE(pointerRoles().size(), std::size_t(15));
        QCOMPARE(schemeRoles().size(), std::size_t(17));
        QSet<QString> seen;
        for (const PointerRole& role : pointerRoles()) {
            const QString file = icons + "/every/cursors/" + toQString(role.names.front());
            QVERIFY2(QFileInfo(file).isFile() && !QFileInfo(file).isSymLink(), qPrintable(file));
            for (const QString& name : toQStringList(role.names)) {
                QVERIFY2(!seen.contains(name), qPrintable(name));
                seen.insert(name);
                const QFileInfo alias(icons + "/every/cursors/" + name);
                QCOMPARE(alias.canonicalFilePath(), QFileInfo(file).canonicalFilePath());
            }
            DecodeBudget budget;
            QVERIFY(decodeXcursor(fileContents(file), budget).ok());
        }
        for (const char* name :
             {"default", "pointer", "text", "wait", "progress", "help", "crosshair", "move",
              "not-allowed", "ns-resize", "ew-resize", "nwse-resize", "nesw-resize", "left_ptr",
              "xterm", "watch", "hand2", "fleur", "sb_v_double_arrow"})
            QVERIFY2(seen.contains(name), name);
        QCOMPARE(fileContents(icons + "/every/index.theme"),
                 QByteArray("[Icon Theme]\nName=Every\nComment=Pointers made with Tessary\n"
                            "Inherits=Adwaita\nX-Tessary-Pointer-Theme=true\n"));
        QCOMPARE(fileContents(icons + "/every/cursor.theme"),
                 QByteArray("[Icon Theme]\nName=Every\nInherits=every\n"));
        QVERIFY(QFileInfo(icons + "/every").permissions() & QFile::ReadOther);
        // Nothing but the theme is left in the folder.
        QCOMPARE(QDir(icons).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                 QStringList{"every"});
    }

    // Names that Adwaita's cursor theme makes one shape (links to one file) are never split
    // between two roles here. (A role may hold more shapes than Adwaita's: Windows has one
    // double arrow where Adwaita also draws single ones, such as n-resize.)
    void aliasesAgreeWithAdwaita() {
        const QDir adwaita("/usr/share/icons/Adwaita/cursors");
        if (!adwaita.exists()) QSKIP("Adwaita's cursors are not installed");
        int compared = 0;
        for (const PointerRole& a : pointerRoles())
            for (const PointerRole& b : pointerRoles()) {
                if (&a == &b) continue;
                for (const QString& x : toQStringList(a.names))
                    for (const QString& y : toQStringList(b.names)) {
                        const QString fx = QFileInfo(adwaita.filePath(x)).canonicalFilePath();
                        const QString fy = QFileInfo(adwaita.filePath(y)).canonicalFilePath();
                        if (fx.isEmpty() || fy.isEmpty()) continue;
                        ++compared;
                        QVERIFY2(fx != fy, qPrintable(x + " and " + y + " are one shape"));
                    }
            }
        QVERIFY(compared > 100);
    }

    // A cursor pack's Install.inf: the scheme line's files, %variables% from [Strings], found
    // beside the .inf whatever their case; every one of the seventeen roles reported as
    // taken, missing (not there), damaged (no cursor) or not named; the taken ones are the
    // roles' files.
    void installInfReportsEveryRole() {
        const QString pack = themeFolder("pack");
        QVERIFY(QDir().mkpath(pack));
        for (const char* name : {"Normal.cur", "help.CUR", "busy.ani", "Link.cur", "me.cur"})
            writeFile(pack + "/" + name, patternedCursor({0, 0}, 1));
        writeFile(pack + "/broken.cur", "not a cursor");
        const QByteArray inf =
            "[Version]\r\nsignature=\"$CHICAGO$\"\r\n\r\n[Scheme.Reg]\r\n"
            "HKCU,\"Control Panel\\Cursors\\Schemes\",\"%SCHEME_NAME%\",,\"%10%\\%CUR_DIR%\\%"
            "pointer%,%10%\\%CUR_DIR%\\%help%,%10%\\%CUR_DIR%\\%work%,%10%\\%CUR_DIR%\\%busy%"
            ",,,,,,,%dgn1%,,,,%10%\\%CUR_DIR%\\%link%,,%person%\"\r\n\r\n[Strings]\r\n"
            "CUR_DIR = \"Cursors\\Pack\"\r\nSCHEME_NAME = \"Pack\"\r\npointer = \"normal.cur\"\r\n"
            "help = \"Help.cur\"\r\nwork = \"missing.ani\"\r\nBUSY = \"busy.ani\"\r\n"
            "link = \"link.cur\"\r\ndgn1 = \"broken.cur\"\r\nperson = \"ME.cur\"\r\n";
        const QString infPath = pack + "/Install.inf";
        writeFile(infPath, inf);

        using State = InfRole::State;
        const QMap<QString, State> states{{"Arrow", State::Taken},         {"Help", State::Taken},
                                          {"AppStarting", State::Missing}, {"Wait", State::Taken},
                                          {"SizeNWSE", State::Damaged},    {"Hand", State::Taken},
                                          {"Person", State::Taken}};
        const Result<std::vector<InfRole>> report = installInfReport(infPath.toStdString());
        QVERIFY2(report.ok(), report.ok() ? "" : report.error().message().c_str());
        QCOMPARE(report->size(), std::size_t(17));
        for (int i = 0; i < 17; ++i) {
            QCOMPARE(toQString((*report)[i].key), toQString(schemeRoles()[i].key));
            QCOMPARE(int((*report)[i].state),
                     int(states.value(toQString((*report)[i].key), State::Unnamed)));
        }
        QCOMPARE(toQString(describeInfRole((*report)[0])),
                 QStringLiteral("Arrow (Normal select): taken, Normal.cur"));
        QCOMPARE(toQString(describeInfRole((*report)[2])),
                 QStringLiteral("AppStarting (Working in background): missing, missing.ani is not "
                                "beside the .inf"));
        QVERIFY(startsWith(
            describeInfRole((*report)[10]),
            "SizeNWSE (Diagonal resize 1): damaged, broken.cur is no cursor (Error # 481"));
        QCOMPARE(toQString(describeInfRole((*report)[4])),
                 QStringLiteral("Crosshair (Precision select): none in the scheme"));

        const Result<std::map<std::string, std::string>> roles =
            rolesFromInstallInf(infPath.toStdString());
        QVERIFY2(roles.ok(), roles.ok() ? "" : roles.error().message().c_str());
        const QMap<QString, QString> expected{{"Arrow", pack + "/Normal.cur"},
                                              {"Help", pack + "/help.CUR"},
                                              {"Wait", pack + "/busy.ani"},
                                              {"Hand", pack + "/Link.cur"},
                                              {"Person", pack + "/me.cur"}};
        QCOMPARE(asQMap(*roles), expected);

        // A theme made from them leaves Person out: no Linux desktop asks for it.
        PointerThemeRequest request{"from-inf", {32}, *roles, false};
        const QString icons = themeFolder("from-inf");
        QVERIFY(writePointerTheme(icons.toStdString(), request).ok());
        QCOMPARE(QDir(icons + "/from-inf/cursors").entryList(QDir::Files | QDir::NoSymLinks),
                 QStringList({"hand2", "left_ptr", "question_arrow", "watch"}));

        const QString noScheme = writeScratchFile("plain.inf", "[Strings]\nx=y\n");
        QVERIFY(!rolesFromInstallInf(noScheme.toStdString()).ok());
    }

    // Windows' names, X names and CSS names, in any case; each name stands for one role.
    void roleNamesOfEveryKind_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("key"); // empty: no role
        const QList<std::pair<const char*, const char*>> rows{{"Arrow", "Arrow"},
                                                              {"IBEAM", "IBeam"},
                                                              {"nwpen", "NWPen"},
                                                              {"left_ptr", "Arrow"},
                                                              {"xterm", "IBeam"},
                                                              {"watch", "Wait"},
                                                              {"hand2", "Hand"},
                                                              {"Fleur", "SizeAll"},
                                                              {"sb_v_double_arrow", "SizeNS"},
                                                              {"default", "Arrow"},
                                                              {"text", "IBeam"},
                                                              {"pointer", "Hand"},
                                                              {"wait", "Wait"},
                                                              {"progress", "AppStarting"},
                                                              {"NOT-ALLOWED", "No"},
                                                              {"ew-resize", "SizeWE"},
                                                              {"nesw-resize", "SizeNESW"},
                                                              {"help", "Help"},
                                                              {"crosshair", "Crosshair"},
                                                              {"Pin", "Pin"},
                                                              {"PERSON", "Person"},
                                                              {"cell", ""},
                                                              {"Normal select", ""},
                                                              {"", ""}};
        for (const auto& [name, key] : rows)
            QTest::newRow(name[0] ? name : "empty") << QString(name) << QString(key);
    }
    void roleNamesOfEveryKind() {
        QFETCH(QString, name);
        QFETCH(QString, key);
        const PointerRole* role = pointerRole(name.toStdString());
        QCOMPARE(role ? toQString(role->key) : QString(), key);
        // No key or name of one role is taken by another, whatever its case.
        for (const PointerRole& r : schemeRoles()) {
            // Named: a range over `QStringList(...) << key` would outlive its list.
            const QStringList names = toQStringList(r.names) << toQString(r.key);
            for (const QString& n : names) {
                const PointerRole* found = pointerRole(n.toUpper().toStdString());
                QVERIFY2(found && found->key == r.key, qPrintable(n));
            }
        }
    }

    // A scheme line whose %variables% would fill gigabytes, or whose per cent signs would
    // take a matcher minutes, ends at once: read in one pass and refused past 64 K
    // characters.
    void installInfExpansionIsBounded_data() {
        QTest::addColumn<QString>("inf");
        QTest::addColumn<int>("error");
        QTest::addColumn<QString>("why");
        // 160,000 times a 6-byte variable of 1,000 characters: 960 KB of file that
        // would make 160 million characters.
        QTest::newRow("one variable 160,000 times")
            << infWith("repeated.inf", QByteArray("%abcd%").repeated(160'000),
                       "abcd = \"" + QByteArray(1000, 'x') + "\"\r\n")
            << int(ErrorNumber::OutOfMemory)
            << "Out of memory (the cursor scheme of %1 grows past 65536 characters with its "
               "%variables% filled in)";
        // Each "%%" is one per cent sign, as setup reads it: 500,000 characters.
        QTest::newRow("1 MB of per cent signs")
            << infWith("percent.inf", QByteArray(1'000'000, '%'), "a = \"b\"\r\n")
            << int(ErrorNumber::OutOfMemory)
            << "Out of memory (the cursor scheme of %1 grows past 65536 characters with its "
               "%variables% filled in)";
        // 18,000 lines setting Arrow, each to 60,000 characters: a billion in all.
        QTest::newRow("a role set 18,000 times")
            << writeScratchFile(
                   "roles.inf",
                   "[R]\nHKCU,\"Control Panel\\Cursors\",Arrow,,\"%b%\"\n" +
                       QByteArray("HKCU,\"Control Panel\\Cursors\",Arrow,,%b%\n").repeated(18'000) +
                       "[Strings]\nb=\"" + QByteArray(60'000, 'x') + "\"\n")
            << int(ErrorNumber::OutOfMemory)
            << "Out of memory (the cursor lines of %1 grow past 1048576 characters in all with "
               "their %variables% filled in)";
        QTest::newRow("1 MB of per cent signs around names")
            << infWith("names.inf", QByteArray("%a%x").repeated(250'000), "a = \"b\"\r\n")
            << int(ErrorNumber::OutOfMemory)
            << "Out of memory (the cursor scheme of %1 grows past 65536 characters with its "
               "%variables% filled in)";
    }
    void installInfExpansionIsBounded() {
        QFETCH(QString, inf);
        QFETCH(int, error);
        QFETCH(QString, why);
        QVERIFY(QFileInfo(inf).size() <= 1024 * 1024); // within what is read of an .inf
        const Result<std::map<std::string, std::string>> roles =
            rolesFromInstallInf(inf.toStdString());
        QVERIFY(!roles.ok());
        QCOMPARE(toQString(roles.error().message()),
                 QStringLiteral("Error # %1 - ").arg(error) + why.arg(inf));
    }

    // A scheme of exactly 64 K characters once filled in is still read.
    void installInfUpToTheLimit() {
        const QString pack = themeFolder("long-pack");
        writeFile(pack + "/arrow.cur", patternedCursor({0, 0}, 1));
        // 65,526 x's and a backslash, then arrow.cur: 65,536 characters in all.
        const QString inf = pack + "/Install.inf";
        writeFile(inf, "[Scheme.Reg]\nHKCU,\"Control Panel\\Cursors\\Schemes\",\"P\",,\"" +
                           QByteArray("%d%").repeated(65'526) +
                           "\\%f%\"\n[Strings]\nd=\"x\"\n"
                           "f = \"arrow.cur\"\n");
        const Result<std::map<std::string, std::string>> roles =
            rolesFromInstallInf(inf.toStdString());
        QVERIFY2(roles.ok(), roles.ok() ? "" : roles.error().message().c_str());
        QCOMPARE(asQMap(*roles).value("Arrow"), pack + "/arrow.cur");
    }

    // Only a folder Tessary wrote as a pointer theme is replaced; a link in its place (even
    // to such a theme), someone's icon theme or anything else is refused with the reason,
    // and nothing is touched: not the entry, not what a link leads to, no folder left over.
    void replacesOnlyWhatTessaryWrote_data() {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("why");
        const QString link = "%1 is a symbolic link: a theme is never replaced through a link; it "
                             "and what it points to are left as they are";
        const QString notOurs = "%1 is no pointer theme Tessary wrote (its index.theme has no "
                                "X-Tessary-Pointer-Theme line); it is left as it is";
        QTest::newRow("link to someone's folder") << "link to folder" << link;
        QTest::newRow("link to a theme Tessary wrote") << "link to theme" << link;
        QTest::newRow("link to nothing") << "dangling link" << link;
        QTest::newRow("hicolor icon theme") << "hicolor" << notOurs;
        QTest::newRow("the mark in another section") << "mark elsewhere" << notOurs;
        QTest::newRow("index.theme a link to a marked one") << "linked index" << notOurs;
        QTest::newRow("a file") << "file"
                                << "%1 is no folder; it is left as it is";
    }
    void replacesOnlyWhatTessaryWrote() {
        QFETCH(QString, kind);
        QFETCH(QString, why);
        const QString root = themeFolder("refused");
        const QString icons = root + "/icons", outside = root + "/outside";
        writeFile(outside + "/canary", "still here");
        const QString target = icons + "/mine";
        QVERIFY(QDir().mkpath(icons));
        if (kind == "link to folder") {
            QVERIFY(QFile::link(outside, target));
        } else if (kind == "link to theme") {
            writeFile(outside + "/index.theme", markedIndex("Mine"));
            QVERIFY(QFile::link(outside, target));
        } else if (kind == "dangling link") {
            QVERIFY(QFile::link(outside + "/gone", target));
        } else if (kind == "hicolor") {
            writeFile(target + "/index.theme",
                      "[Icon Theme]\nName=Hicolor\nDirectories=48x48/apps\n");
            writeFile(target + "/48x48/apps/someone.png", "a picture");
        } else if (kind == "mark elsewhere") {
            writeFile(target + "/index.theme",
                      "[Icon Theme]\nName=Mine\n[48x48/apps]\nX-Tessary-Pointer-Theme=true\n");
        } else if (kind == "linked index") {
            writeFile(outside + "/index.theme", markedIndex("Mine"));
            QVERIFY(QDir().mkpath(target));
            QVERIFY(QFile::link(outside + "/index.theme", target + "/index.theme"));
        } else if (kind == "file") {
            writeFile(target, "notes");
        }
        const QMap<QString, QByteArray> before = entriesUnder(root);

        PointerThemeRequest request{
            "Mine",
            {32},
            {{"Arrow", writeScratchFile("r.cur", patternedCursor({1, 1}, 1)).toStdString()}},
            true};
        const Status written = writePointerTheme(icons.toStdString(), request);
        QVERIFY(!written.ok());
        QCOMPARE(toQString(written.error().message()), "Error # 75 - " + why.arg(target));
        QCOMPARE(entriesUnder(root), before);
        QCOMPARE(fileContents(outside + "/canary"), QByteArray("still here"));
    }

    // Replacing a theme removes links inside it as links: what they lead to stays.
    void replacingRemovesLinksNotTheirTargets() {
        const QString root = themeFolder("inner-links");
        const QString icons = root + "/icons", outside = root + "/outside";
        writeFile(outside + "/canary", "still here");
        writeFile(outside + "/deeper/canary", "also here");
        PointerThemeRequest request{
            "Mine",
            {32},
            {{"Arrow", writeScratchFile("i.cur", patternedCursor({1, 1}, 1)).toStdString()}},
            false};
        QVERIFY(writePointerTheme(icons.toStdString(), request).ok());
        QVERIFY(QFile::link(outside, icons + "/mine/cursors/folder-link"));
        QVERIFY(QFile::link(outside + "/canary", icons + "/mine/file-link"));
        QVERIFY(QDir().mkpath(icons + "/mine/sub"));
        QVERIFY(QFile::link(outside + "/deeper", icons + "/mine/sub/deeper-link"));

        request.replace = true;
        request.files = {
            {"Hand", writeScratchFile("j.cur", patternedCursor({2, 2}, 9)).toStdString()}};
        const Status written = writePointerTheme(icons.toStdString(), request);
        QVERIFY2(written.ok(), written.ok() ? "" : written.error().message().c_str());
        QVERIFY(QFileInfo(icons + "/mine/cursors/hand2").isFile());
        QVERIFY(!entryExistsAt(icons + "/mine/cursors/left_ptr"));
        QVERIFY(!entryExistsAt(icons + "/mine/file-link"));
        QCOMPARE(QDir(icons).entryList(QDir::AllEntries | QDir::Hidden | QDir::System |
                                       QDir::NoDotAndDotDot),
                 QStringList{"mine"});
        QCOMPARE(fileContents(outside + "/canary"), QByteArray("still here"));
        QCOMPARE(fileContents(outside + "/deeper/canary"), QByteArray("also here"));
    }

    // A theme of the same name is replaced only when asked; a failed write leaves it.
    void replacedOnlyWhenAsked() {
        const QString icons = themeFolder("replace");
        PointerThemeRequest first{
            "Mine",
            {32},
            {{"Arrow", writeScratchFile("a.cur", patternedCursor({1, 1}, 1)).toStdString()}},
            false};
        QVERIFY(writePointerTheme(icons.toStdString(), first).ok());
        const QByteArray before = fileContents(icons + "/mine/cursors/left_ptr");

        PointerThemeRequest second = first;
        second.files = {
            {"Arrow", writeScratchFile("b.cur", patternedCursor({9, 9}, 200)).toStdString()}};
        QVERIFY(!writePointerTheme(icons.toStdString(), second).ok());
        QCOMPARE(fileContents(icons + "/mine/cursors/left_ptr"), before);

        PointerThemeRequest broken = second;
        broken.replace = true;
        broken.files["Help"] = writeScratchFile("broken.cur", "not a cursor").toStdString();
        QVERIFY(!writePointerTheme(icons.toStdString(), broken).ok());
        QCOMPARE(fileContents(icons + "/mine/cursors/left_ptr"), before);

        second.replace = true;
        QVERIFY(writePointerTheme(icons.toStdString(), second).ok());
        QVERIFY(fileContents(icons + "/mine/cursors/left_ptr") != before);
        QCOMPARE(QDir(icons).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                 QStringList{"mine"});
    }

    // A Windows cursor holds at most 4,095 frames: more images at the chosen size are
    // refused before any frame is built; 4,095 make an .ani of 4,095 frames.
    void frameCountBeforeFrames() {
        DecodeBudget budget;
        const std::vector<XcursorImage> one =
            *decodeXcursor(hostile::xcursorEntriesAtOneChunk(1), budget);
        std::vector<XcursorImage> images;
        for (int i = 0; i < 4096; ++i)
            images.push_back(one.front());
        const Result<WindowsCursor> refused = windowsCursorOf(images);
        QVERIFY(!refused.ok());
        QCOMPARE(toQString(refused.error().message()),
                 QStringLiteral("Error # 6 - Overflow (4096 frames at size 32, at most 4095)"));
        images.pop_back();
        const Result<WindowsCursor> made = windowsCursorOf(images);
        QVERIFY(made.ok());
        QVERIFY(made->animated);
        QCOMPARE(decodeAni(made->bytes)->frameCount, 4095u);
    }

    // The Xcursor file of a cursor is counted before it is made. Each frame at the five
    // default sizes holds 24^2 + 32^2 + 48^2 + 64^2 + 96^2 = 17,216 pixels of 4 bytes and
    // five 48-byte headers (a table entry and a chunk header): 69,104 bytes.
    void xcursorFilesAreBoundedBeforeTheyAreMade_data() {
        QTest::addColumn<QByteArray>("cursor");
        QTest::addColumn<QString>("refusal"); // empty: made
        QTest::addColumn<qint64>("bytes");
        QTest::newRow("300 frames")
            << hostile::aniOfFrames(300) << QString() << 16 + 300 * 69'104LL;
        // 282,980,896 bytes: 270 MB of 2^20 bytes, rounded up.
        QTest::newRow("4,095 frames")
            << hostile::aniOfFrames(4095)
            << "Error # 6 - Overflow (4095 frames at 5 sizes would make a 270 MB Xcursor file, "
               "more than 32 MB)"
            << 16 + 4095 * 69'104LL;
        // A frame shown ten thousand times through the sequence: counted, never copied.
        QTest::newRow("one frame, ten thousand steps")
            << hostile::aniOfOneFrameSteps(10'000)
            << "Error # 6 - Overflow (10000 frames at 5 sizes would make a 660 MB Xcursor "
               "file, more than 32 MB)"
            << 16 + 10'000 * 69'104LL;
    }
    void xcursorFilesAreBoundedBeforeTheyAreMade() {
        QFETCH(QByteArray, cursor);
        QFETCH(QString, refusal);
        QFETCH(qint64, bytes);
        const Result<XcursorPlan> plan = xcursorPlanOf(cursor, defaultXcursorSizes());
        const Result<std::vector<XcursorImage>> images =
            xcursorImagesOf(cursor, defaultXcursorSizes());
        if (!refusal.isEmpty()) {
            QVERIFY(!plan.ok() && !images.ok());
            QCOMPARE(toQString(plan.error().message()), refusal);
            QCOMPARE(toQString(images.error().message()), refusal);
            return;
        }
        QVERIFY(plan.ok() && images.ok());
        QCOMPARE(qint64(plan->bytes), bytes);
        QCOMPARE(qint64(images->size()), qint64(plan->frames * 5));
        QCOMPARE(qint64(writeXcursor(*images).size()), bytes);
    }

    // A theme is counted whole before its folder is made: fifteen roles of 300 frames each
    // (20 MB a file) would make 297 MB; three roles of 4,095 frames are refused at the first
    // file that cannot be one. Two animated roles make a theme.
    void themesAreBoundedBeforeTheyAreMade() {
        const QString animated = writeScratchFile("300.ani", hostile::aniOfFrames(300));
        const QString huge = writeScratchFile("4095.ani", hostile::aniOfFrames(4095));
        const QString icons = themeFolder("bounded");
        PointerThemeRequest request{"Large", defaultXcursorSizes(), {}, false};
        for (const PointerRole& role : pointerRoles())
            request.files[role.key] = animated.toStdString();
        Status written = writePointerTheme(icons.toStdString(), request);
        QVERIFY(!written.ok());
        QCOMPARE(toQString(written.error().message()),
                 QStringLiteral("Error # 6 - Overflow (15 cursors of 4500 frames in all at 5 "
                                "sizes would make a 297 MB theme, more than 256 MB)"));
        QVERIFY(!QFileInfo::exists(icons));

        request.files = {{"Arrow", huge.toStdString()},
                         {"Wait", huge.toStdString()},
                         {"AppStarting", huge.toStdString()}};
        written = writePointerTheme(icons.toStdString(), request);
        QVERIFY(!written.ok());
        QCOMPARE(toQString(written.error().message()),
                 "Error # 6 - " + huge +
                     ": Overflow (4095 frames at 5 sizes would make a 270 MB Xcursor file, "
                     "more than 32 MB)");
        QVERIFY(!QFileInfo::exists(icons));

        request.files = {{"Wait", animated.toStdString()}, {"AppStarting", animated.toStdString()}};
        QVERIFY(writePointerTheme(icons.toStdString(), request).ok());
        QCOMPARE(QFileInfo(icons + "/large/cursors/watch").size(), 16 + 300 * 69'104LL);
    }
};

TESSARY_TEST(PointerThemeTest)
#include "tst_pointer_theme.moc"
