// An icon of four sizes in the real window: open it, paint the grid's centre, Ctrl+S (no
// dialog), Ctrl+Page Down to the 48 page, paint its centre, Ctrl+S. The file keeps every
// entry, the untouched ones byte for byte, each painted one its one cell.
#include "formats/AlphaIconFormat.h"
#include "formats/IconFormat.h"
#include "formats/WholeIcon.h"
#include "support/Fixtures.h"
#include "support/MainWindowHarness.h"
#include "support/TestRegistry.h"
#include "windows/ExpandedView.h"

#include <QListWidget>
#include <QtTest>

using namespace tessary;
using namespace tessary::test;

namespace {

// A side x side picture of two flat colours in quarters, opaque.
Pixels quarters(int side) {
    Pixels p(side, side, Pixels::Alpha::Straight);
    // The two tests agree in the top left and bottom right quarters, which get the first colour.
    // With side 32, (3, 3) gives true == true and (20, 3) gives false == true, so the second is
    // white. The cells painted later, (16, 16) of 32 and (24, 24) of 48, are the first of the
    // bottom right quarter.
    for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; ++x)
            p.setPixel(x, y,
                       (x < side / 2) == (y < side / 2) ? makeArgb(0, 0, 128)
                                                        : makeArgb(255, 255, 255));
    return p;
}

// Copies the file into the byte type that writeAlphaIcon returned, so the saved file goes through
// the same storedIconEntries call as the original.
Bytes fileBytes(const QString& path) {
    const QByteArray bytes = fileContents(path);
    return Bytes(bytes.begin(), bytes.end());
}

} // namespace

class PagesWindowTest : public QObject {
    Q_OBJECT
  private slots:
    void paintTwoPagesAndSave() {
        const Bytes original = writeAlphaIcon({{quarters(16), {}, 32},
                                               {quarters(32), {}, 32},
                                               {quarters(48), {}, 32},
                                               {quarters(256), {}, 32}},
                                              1, PngEntries::Large);
        const QString path = writeScratchFile("four.ico", original);
        MainWindowHarness h;
        MainWindow& f = h.start();
        f.activateWindow();
        // The key clicks below go to the window as shortcuts, and Qt delivers those only in an
        // active window.
        QVERIFY(QTest::qWaitForWindowActive(&f));
        h.dialogs.chooseFile(path, 1);
        named<QAction>(f, "mnuOpen")->trigger();

        auto* pages = named<QListWidget>(f, "lstPages");
        auto* grid = named<ExpandedView>(f, "picContainer");
        QVERIFY(pages->isVisible());
        QCOMPARE(pages->count(), 4);
        QCOMPARE(pages->currentRow(), 1); // the 32 x 32 page
        QVERIFY(!pages->accessibleName().isEmpty());

        // Counted after opening, which used a file dialog itself. From here on a save to the known
        // path must add neither a dialog nor a message.
        const qsizetype dialogsBefore = h.dialogs.fileDialogs.size();
        const qsizetype messagesBefore = h.dialogs.shown.size();
        press(grid, 165, 165);
        release(grid, 165, 165);
        QTest::keyClick(&f, Qt::Key_S, Qt::ControlModifier);
        QCOMPARE(h.dialogs.fileDialogs.size(), dialogsBefore);
        // The first save has to clear the flag, or the check after painting the second page would
        // prove nothing.
        QVERIFY(!f.editor().doc().ImageModified);

        QTest::keyClick(&f, Qt::Key_PageDown, Qt::ControlModifier);
        QCOMPARE(pages->currentRow(), 2);
        QCOMPARE(f.editor().doc().image.size(), QSize(48, 48));
        // Cells of 6 pixels from 16: the pixel at 163 is inside cell 24.
        press(grid, 163, 163);
        release(grid, 163, 163);
        QVERIFY(f.editor().doc().ImageModified);
        QTest::keyClick(&f, Qt::Key_S, Qt::ControlModifier);
        QCOMPARE(h.dialogs.fileDialogs.size(), dialogsBefore);
        QCOMPARE(h.dialogs.shown.size(), messagesBefore);

        // Read only after both saves, so the second save is also shown to have kept the cell
        // painted on the 32 page.
        const Bytes saved = fileBytes(path);
        const auto before = storedIconEntries(original), after = storedIconEntries(saved);
        QVERIFY(before && after && after->size() == 4);
        // Entries 0 and 3 were never painted, so their stored data is compared without decoding.
        // Entries 1 and 2 are compared by pixels further down.
        QVERIFY(after->at(0).data == before->at(0).data);
        QVERIFY(after->at(3).data == before->at(3).data);
        const auto decoded = decodeIcon(saved);
        QVERIFY(decoded);
        const Argb red = toQRgb(f.editor().LeftColor());
        const struct {
            int entry;
            QPoint cell;
        } painted[] = {{1, {16, 16}}, {2, {24, 24}}};
        // Each painted page is compared with a newly made picture of its size. One cell must have
        // the left colour and every other pixel its old one, so a stroke that spilled over or
        // landed on the wrong page fails.
        for (const auto& p : painted) {
            const Pixels was = quarters(p.entry == 1 ? 32 : 48);
            const Pixels now = decoded->images[std::size_t(p.entry)].image.withAlpha();
            for (int y = 0; y < now.height(); ++y)
                for (int x = 0; x < now.width(); ++x)
                    QCOMPARE(now.pixel(x, y), QPoint(x, y) == p.cell ? red : was.pixel(x, y));
        }
    }
};

TESSARY_TEST(PagesWindowTest)
#include "tst_pages_window.moc"
