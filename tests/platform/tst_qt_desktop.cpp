// The real desktop seam: the icon of a file's type, and the screen.
#include "platform/qt/QtServices.h"
#include "support/Fixtures.h"
#include "support/TestRegistry.h"

#include <QtTest>

using namespace tessary;

// Checks QtDesktop on the Qt platform the tests run under: an icon for a file path, an icon by
// theme name or picture path, and the screen's size and depth. Found icons come back as 32 by 32
// images, and a name or path that leads nowhere comes back as a null image.
class QtDesktopTest : public QObject {
    Q_OBJECT
  private slots:
    void otherFilesGetAnIconEvenWithoutATheme() {
        const QString path = test::writeScratchFile("notes.txt", "words");
        const QImage icon = QtDesktop().fileTypeIcon(path);
        QCOMPARE(icon.size(), QSize(32, 32));
        // A blank image would have the right size too, so at least one pixel must show.
        bool anyOpaque = false;
        for (int y = 0; y < 32 && !anyOpaque; ++y)
            for (int x = 0; x < 32 && !anyOpaque; ++x)
                anyOpaque = qAlpha(icon.pixel(x, y)) > 0;
        QVERIFY(anyOpaque);
    }

    // A desktop entry's Icon= names a theme icon or a picture file.
    void namedIcons() {
        QtDesktop desktop;
        const QString png = test::scratchFolder() + "/launcher.png";
        QVERIFY(test::solidImage(64, 64, RGB(0, 0, 255)).save(png));
        const QImage fromFile = desktop.themeIcon(png);
        // The 64 by 64 picture is scaled to half its size.
        QCOMPARE(fromFile.size(), QSize(32, 32));
        QCOMPARE(fromFile.pixel(16, 16), qRgb(0, 0, 255));
        QVERIFY(desktop.themeIcon(test::scratchFolder() + "/missing.png").isNull());
        QVERIFY(desktop.themeIcon("no-such-icon-in-any-theme").isNull());
    }

    void screen() {
        QtDesktop desktop;
        QVERIFY(desktop.screenSize().width() >= 640);
        QVERIFY(desktop.screenDepth() > 8);
    }
};

TESSARY_TEST(QtDesktopTest)
#include "tst_qt_desktop.moc"
