// The icon a file shows: icon and cursor files are their own icon, Windows programs show
// the icon in their resources, desktop entries the icon they name, other files ask the
// desktop for their type's icon.
#include "formats/IconFormat.h"
#include "support/CraftedPe.h"
#include "support/Fixtures.h"
#include "support/HostileFiles.h"
#include "support/QImageAdapters.h"
#include "support/ScriptedServices.h"
#include "support/TestRegistry.h"
#include "workflows/FileIcon.h"

#include <QtTest>

using namespace tessary;

// Checks which source supplies a file's icon: the file itself, or the desktop service passed to
// FileIcon. The tests that call FileIcon write a scratch file and hand over a FakeDesktop, which
// returns preset pictures and records the requests it gets. They compare the returned picture and,
// in most cases, the recorded requests too, so a right picture from the wrong source still fails.
// The size choice is tested on LargeIconImage directly, with an IconFile built in memory. The
// _data slots supply the rows for the test slots of the same name.
class FileIconTest : public QObject {
    Q_OBJECT
  private slots:
    void iconFileIsItsOwnIcon() {
        QImage picture = test::solidImage(32, 32, RGB(0, 128, 0));
        // The key colour goes in as an ordinary pixel and has to come back with alpha 0, while its
        // neighbours keep their colour.
        picture.setPixel(0, 0, toQRgb(TransparentKey));
        const QString path = test::writeScratchFile("own.ico", WriteIconFile(picture, 24));
        test::FakeDesktop desktop;
        const QImage icon = FileIcon(desktop, path);
        QVERIFY(desktop.iconRequests.isEmpty());
        QCOMPARE(icon.size(), QSize(32, 32));
        QCOMPARE(qAlpha(icon.pixel(0, 0)), 0);
        QCOMPARE(icon.pixel(5, 5), qRgb(0, 128, 0));
    }

    void otherFilesShowTheirTypeIcon() {
        const QString path = test::writeScratchFile("notes.txt", "words");
        test::FakeDesktop desktop;
        desktop.icon = test::solidImage(32, 32, RGB(1, 2, 3));
        QCOMPARE(FileIcon(desktop, path), desktop.icon);
        // Comparing the whole list also proves that the desktop was asked exactly once, and with
        // the full path.
        QCOMPARE(desktop.iconRequests, QStringList{path});
    }

    // Told by content: a program under any name, and a text file that only starts like one.
    void programsShowTheirOwnIcon() {
        QImage picture = test::coordinateImage(32, 32);
        picture.setPixel(2, 9, toQRgb(TransparentKey));
        const QString program = test::writeScratchFile(
            "setup.bin", test::CraftedPe(true, WriteIconFile(picture, 24)).bytes);
        test::FakeDesktop desktop;
        const QImage icon = FileIcon(desktop, program);
        QVERIFY(desktop.iconRequests.isEmpty());
        QCOMPARE(icon.size(), QSize(32, 32));
        QCOMPARE(qAlpha(icon.pixel(2, 9)), 0);
        QCOMPARE(icon.pixel(20, 10), test::coordinateImage(32, 32).pixel(20, 10));

        test::CraftedPe iconless(false, WriteIconFile(picture, 24));
        // In a PE resource directory, the 16-bit field at offset 14 counts the entries identified
        // by number. With zero there, the icon data is still in the file but the root directory no
        // longer leads to it.
        test::put16(iconless.bytes, test::CraftedPe::Rsrc + 14, 0); // no resource types
        const QString withoutIcon = test::writeScratchFile("tool.exe", iconless.bytes);
        const QString notAProgram = test::writeScratchFile("mz.exe", "MZ is how this text starts");
        // Its resource directory leads thousands of names to one directory of thousands of
        // entries, none of them an icon.
        const QString looping = test::writeScratchFile(
            "looping.exe", test::hostile::programWithLoopingDirectories(131070));
        // Set only now, after the program with an icon has been checked without any help from the
        // desktop.
        desktop.icon = test::solidImage(32, 32, RGB(1, 2, 3));
        QCOMPARE(FileIcon(desktop, withoutIcon), desktop.icon);
        QCOMPARE(FileIcon(desktop, notAProgram), desktop.icon);
        QCOMPARE(FileIcon(desktop, looping), desktop.icon);
        // The same fake served the first program as well, so exactly three requests, in call
        // order, confirm again that it added none.
        QCOMPARE(desktop.iconRequests, (QStringList{withoutIcon, notAProgram, looping}));
    }

    void theLargeIconSize_data() {
        QTest::addColumn<QList<QSize>>("images"); // width x height, bits
        // Index into images of the entry that must win.
        QTest::addColumn<int>("chosen");
        // Three entries are 32 wide, with 4, 32 and 8 bits. The deepest stands between the others,
        // so taking the first or the last match would fail.
        QTest::newRow("the deepest 32 x 32")
            << QList<QSize>{{16, 32}, {32, 4}, {32, 32}, {32, 8}} << 2;
        // 24 is 8 away from 32, 16 is 16 away and 256 is 224 away.
        QTest::newRow("the nearest below") << QList<QSize>{{16, 32}, {24, 32}, {256, 32}} << 1;
        // 16 and 48 are both 16 away from 32, so this row also depends on a tie going to the
        // larger image.
        QTest::newRow("the nearest above") << QList<QSize>{{16, 32}, {48, 32}, {256, 32}} << 1;
        QTest::newRow("equally near: the larger") << QList<QSize>{{24, 32}, {40, 32}} << 1;
        QTest::newRow("only one") << QList<QSize>{{256, 8}} << 0;
    }
    void theLargeIconSize() {
        QFETCH(QList<QSize>, images);
        QFETCH(int, chosen);
        IconFile file;
        for (int i = 0; i < images.size(); ++i) {
            IconImage image;
            image.image = Pixels(images[i].width(), images[i].width(), Pixels::Alpha::Straight);
            // The red value encodes the index: entry 2 is filled with red 20, which the last check
            // looks for as chosen * 10.
            image.image.fill(qRgb(i * 10, 0, 0));
            image.bitCount = images[i].height();
            file.images.push_back(image);
        }
        const QImage large = LargeIconImage(file);
        // The result is 32 x 32 whatever was chosen, so a 24 or 256 pixel image has to be scaled.
        // The fill is uniform, so scaling leaves the centre colour intact.
        QCOMPARE(large.size(), QSize(32, 32));
        QCOMPARE(large.pixel(16, 16), qRgb(chosen * 10, 0, 0));
    }

    void desktopEntriesShowTheIconTheyName_data() {
        QTest::addColumn<QString>("entry");
        QTest::addColumn<QString>("icon");
        // The blanks around the equals sign and at the end of the line must not become part of the
        // name.
        QTest::newRow("theme name") << "[Desktop Entry]\nName=Maps\nIcon = maps-app \n"
                                    << "maps-app";
        QTest::newRow("path") << "[Desktop Entry]\nIcon=/opt/maps/maps.png\n"
                              << "/opt/maps/maps.png";
        QTest::newRow("other groups and keys ignored")
            << "[Desktop Action New]\nIcon=wrong\n[Desktop Entry]\n# Icon=comment\nIcon[de]=de\n"
               "Icon=right\n"
            << "right";
        // The Icon key comes after a new group header, so it no longer belongs to the desktop
        // entry.
        QTest::newRow("none") << "[Desktop Entry]\nName=Maps\n[Other]\nIcon=wrong\n"
                              << "";
    }
    void desktopEntriesShowTheIconTheyName() {
        QFETCH(QString, entry);
        QFETCH(QString, icon);
        const QString path = test::writeScratchFile("maps.desktop", entry.toUtf8());
        test::FakeDesktop desktop;
        // Two different colours, so that the picture shown tells a named icon from a type icon.
        desktop.namedIcon = test::solidImage(32, 32, RGB(4, 5, 6));
        desktop.icon = test::solidImage(32, 32, RGB(1, 2, 3));
        const QImage shown = FileIcon(desktop, path);
        if (icon.isEmpty()) {
            QVERIFY(desktop.namedIconRequests.isEmpty());
            QCOMPARE(shown, desktop.icon);
        } else {
            QCOMPARE(desktop.namedIconRequests, QStringList{icon});
            QCOMPARE(shown, desktop.namedIcon);
        }
    }

    // A name the theme does not know falls back to the file type's icon.
    void unknownDesktopIconShowsTheTypeIcon() {
        const QString path =
            test::writeScratchFile("odd.desktop", "[Desktop Entry]\nIcon=nowhere\n");
        test::FakeDesktop desktop;
        // namedIcon stays unset here, which stands for a theme that has no picture under that
        // name.
        desktop.icon = test::solidImage(32, 32, RGB(1, 2, 3));
        QCOMPARE(FileIcon(desktop, path), desktop.icon);
    }
};

TESSARY_TEST(FileIconTest)
#include "tst_file_icon.moc"
