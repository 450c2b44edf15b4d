// The pointer theme checker: silent on a theme we wrote with every role, one finding for
// each way a theme can be broken (a table, each row a theme broken in one place), and
// within bounds on a file that claims too much.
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
#include <QTest>
#include <QtEndian>

using namespace tessary;
using namespace tessary::test;

namespace {

// The theme's sizes: the smallest, its double, and 32 with its double.
const std::vector<int> Sizes{24, 32, 48, 64};

// One still image per size (or frames of it), pixels opaque.
std::vector<XcursorImage> pictures(const std::vector<int>& sizes, int frames = 1,
                                   quint32 delayMs = 0) {
    std::vector<XcursorImage> images;
    for (int size : sizes)
        for (int f = 0; f < frames; ++f) {
            Pixels pixels(size, size);
            pixels.fill(0xFF102030u + f);
            images.push_back(XcursorImage{quint32(size), pixels, QPoint(1, 1), delayMs});
        }
    return images;
}

void writeBytes(const QString& path, const QByteArray& bytes) {
    QFile::remove(path);
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    QCOMPARE(file.write(bytes), bytes.size());
}

// A theme with every role, written as the program writes one, in a folder of its own.
QString soundTheme() {
    PointerThemeRequest request{"Sound Theme", Sizes, {}, false};
    const std::string cursor =
        writeScratchFile("c.cur", cursorFile(24, RGB(0, 0, 200), {2, 2})).toStdString();
    for (const PointerRole& role : pointerRoles())
        request.files[role.key] = cursor;
    const QString icons = scratchFolder();
    if (!writePointerTheme(icons.toStdString(), request).ok()) return {};
    return icons + "/sound-theme";
}

} // namespace

class PointerThemeCheckTest : public QObject {
    Q_OBJECT
  private slots:
    void themeWeWroteHasNoFindings() {
        const QString theme = soundTheme();
        QVERIFY(!theme.isEmpty());
        const Result<Strings> findings = checkPointerTheme(theme.toStdString());
        QVERIFY(findings.ok());
        QCOMPARE(toQStringList(*findings), QStringList());
        const Run r = runCli({"theme", "--check", theme});
        QCOMPARE(r.exitCode, 0);
        QCOMPARE(r.out, (theme + ": no problems found\n").toUtf8());
    }

    void eachBreakageIsFound_data() {
        QTest::addColumn<QString>("breakage");
        QTest::addColumn<QStringList>("expected"); // every finding, in order
        QTest::newRow("a common name missing")
            << "no text" << QStringList{"cursors/text is missing (a name GTK and Qt ask for)"};
        QTest::newRow("a broken link")
            << "broken link" << QStringList{"cursors/alias: broken link (to @CURSORS@/gone)"};
        QTest::newRow("a link out of the theme")
            << "link out"
            << QStringList{"cursors/alias: the link leads out of the theme's cursors/ (to "
                           "@OUTSIDE@)"};
        QTest::newRow("a shape with other sizes")
            << "other sizes"
            << QStringList{"cursors/xterm: its sizes (24, 48) differ from the other cursors' "
                           "(24, 32, 48, 64)"};
        QTest::newRow("a size out of step")
            << "36"
            << QStringList{"cursors/xterm: size 36 is a whole multiple of no smaller "
                           "size (24, 32, 36, 48, 64) and has no double",
                           "cursors/xterm: its sizes (24, 32, 36, 48, 64) differ from "
                           "the other cursors' (24, 32, 48, 64)"};
        QTest::newRow("a hotspot outside")
            << "hotspot"
            << QStringList{"cursors/xterm cannot be read: Invalid picture (Xcursor "
                           "hotspot outside)"};
        QTest::newRow("a delay of 0")
            << "delay 0"
            << QStringList{"cursors/watch: frame 1 at size 24 of the animation has "
                           "a delay of 0",
                           "cursors/watch: frame 1 at size 32 of the animation has "
                           "a delay of 0",
                           "cursors/watch: frame 1 at size 48 of the animation has "
                           "a delay of 0",
                           "cursors/watch: frame 1 at size 64 of the animation has "
                           "a delay of 0"};
        QTest::newRow("frame counts that differ")
            << "frames"
            << QStringList{"cursors/watch: the frame counts differ between sizes (3 "
                           "at 24, 1 at 32, 1 at 48, 1 at 64)"};
        QTest::newRow("no index.theme") << "no index" << QStringList{"index.theme is missing"};
        QTest::newRow("no cursor.theme")
            << "no cursor.theme" << QStringList{"cursor.theme is missing"};
        QTest::newRow("an unsafe folder name")
            << "unsafe name"
            << QStringList{"the folder name Sound Theme is not safe to hand to "
                           "a desktop (it should be lower-case ASCII letters, "
                           "digits and '-')"};
        QTest::newRow("no Xcursor file")
            << "not xcursor" << QStringList{"cursors/xterm is no Xcursor file"};
        // Past what one file of a theme may be: refused unread (a sparse file).
        QTest::newRow("a file past 32 MB")
            << "huge"
            << QStringList{"cursors/xterm cannot be read: Error # 7 - Out of memory (the file "
                           "is larger than 33554432 bytes)"};
        QTest::newRow("no cursors folder")
            << "no cursors" << QStringList{"cursors/ is missing (or is a link)"};
    }
    void eachBreakageIsFound() {
        QFETCH(QString, breakage);
        QFETCH(QStringList, expected);
        QString theme = soundTheme();
        QVERIFY(!theme.isEmpty());
        const QString cursors = theme + "/cursors";
        const QString outside = writeScratchFile("outside", "someone's file");
        if (breakage == "no text") QVERIFY(QFile::remove(cursors + "/text"));
        if (breakage == "broken link") QVERIFY(QFile::link("gone", cursors + "/alias"));
        if (breakage == "link out") QVERIFY(QFile::link(outside, cursors + "/alias"));
        if (breakage == "other sizes")
            writeBytes(cursors + "/xterm", toQByteArray(writeXcursor(pictures({24, 48}))));
        if (breakage == "36")
            writeBytes(cursors + "/xterm",
                       toQByteArray(writeXcursor(pictures({24, 32, 36, 48, 64}))));
        if (breakage == "hotspot") {
            // The first image, of 24: its chunk header follows the 16-byte file header and
            // four 12-byte table entries; the hotspot's x is 24 bytes into it.
            QByteArray bytes = toQByteArray(writeXcursor(pictures(Sizes)));
            QCOMPARE(qFromLittleEndian<quint32>(bytes.constData() + 16 + 48 + 24), 1u);
            qToLittleEndian<quint32>(30, bytes.data() + 16 + 48 + 24);
            writeBytes(cursors + "/xterm", bytes);
        }
        if (breakage == "delay 0")
            writeBytes(cursors + "/watch", toQByteArray(writeXcursor(pictures(Sizes, 2, 0))));
        if (breakage == "frames") {
            std::vector<XcursorImage> images = pictures({24}, 3, 50);
            for (const XcursorImage& image : pictures({32, 48, 64}, 1, 50))
                images.push_back(image);
            writeBytes(cursors + "/watch", toQByteArray(writeXcursor(images)));
        }
        if (breakage == "no index") QVERIFY(QFile::remove(theme + "/index.theme"));
        if (breakage == "no cursor.theme") QVERIFY(QFile::remove(theme + "/cursor.theme"));
        if (breakage == "unsafe name") {
            const QString renamed = QFileInfo(theme).absolutePath() + "/Sound Theme";
            QVERIFY(QDir().rename(theme, renamed));
            theme = renamed;
        }
        if (breakage == "not xcursor") writeBytes(cursors + "/xterm", "notes");
        if (breakage == "huge") {
            QFile file(cursors + "/xterm");
            QVERIFY(file.resize(MaxXcursorFileBytes + 1));
        }
        if (breakage == "no cursors") QVERIFY(QDir(cursors).removeRecursively());

        const Result<Strings> findings = checkPointerTheme(theme.toStdString());
        QVERIFY(findings.ok());
        QCOMPARE(
            toQStringList(*findings),
            expected.replaceInStrings("@OUTSIDE@", outside).replaceInStrings("@CURSORS@", cursors));
        const Run r = runCli({"theme", "--check", theme});
        QCOMPARE(r.exitCode, 1);
        QCOMPARE(r.out, (expected.join('\n') + '\n').toUtf8());
    }
};

TESSARY_TEST(PointerThemeCheckTest)
#include "tst_pointer_theme_check.moc"
