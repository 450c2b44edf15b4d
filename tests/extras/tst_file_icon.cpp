// The icon a file shows: icon and cursor files are their own icon, other files ask the
// desktop for their type's icon.
#include "extras/FileIcon.h"
#include "formats/IconFormat.h"
#include "support/Fixtures.h"
#include "support/FormHarness.h"
#include "support/TestRegistry.h"

#include <QtTest>

using namespace tessary;

// Scratch files are written to disk and handed to FileIcon together with a fake desktop that
// records the icon requests it gets. An icon file must be answered from its own contents without a
// request, while a text file must give the desktop's icon after a single request with its path.
class FileIconTest : public QObject {
    Q_OBJECT
  private slots:
    void iconFileIsItsOwnIcon() {
        QImage picture = test::solidImage(32, 32, RGB(0, 128, 0));
        picture.setPixel(0, 0, toQRgb(TransparentKey));
        const QString path = test::writeScratchFile("own.ico", WriteIconFile(picture, 24));
        test::FakeDesktop desktop;
        const QImage icon = FileIcon(desktop, path);
        QVERIFY(desktop.iconRequests.isEmpty());
        QCOMPARE(icon.size(), QSize(32, 32));
        // The key colour went into the file as transparency and must come back as alpha 0, while
        // the green pixel below stays opaque.
        QCOMPARE(qAlpha(icon.pixel(0, 0)), 0);
        QCOMPARE(icon.pixel(5, 5), qRgb(0, 128, 0));
    }

    void otherFilesShowTheirTypeIcon() {
        const QString path = test::writeScratchFile("notes.txt", "words");
        test::FakeDesktop desktop;
        desktop.icon = test::solidImage(32, 32, RGB(1, 2, 3));
        QCOMPARE(FileIcon(desktop, path), desktop.icon);
        QCOMPARE(desktop.iconRequests, QStringList{path});
    }
};

TESSARY_TEST(FileIconTest)
#include "tst_file_icon.moc"
