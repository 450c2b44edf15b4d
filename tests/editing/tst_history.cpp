// The undo and redo lists: whole-image snapshots moved between two stacks.
#include "editing/History.h"
#include "platform/Surface.h"
#include "support/TestRegistry.h"

#include <QTest>

using namespace tessary;

namespace {

// Distinct pictures named by a letter; each has the key colour and a mark of its own.
QImage picture(char name) {
    QImage image = filledImage(QSize(32, 32), TransparentKey);
    image.setPixel(name % 32, 3, toQRgb(RGB(name, 255 - name, 7)));
    return image;
}

// The lists as letters, oldest first, e.g. "SAC|B".
QString lists(const History& h) {
    const QString letters = QStringLiteral("SABCDE");
    auto nameOf = [&](const QImage& image) {
        for (QChar c : letters)
            if (image == picture(char(c.unicode()))) return c;
        return QChar('?');
    };
    QString out;
    for (qsizetype i = 0; i < h.undoCount(); ++i)
        out += nameOf(h.undoAt(i));
    out += '|';
    for (qsizetype i = 0; i < h.redoCount(); ++i)
        out += nameOf(h.redoAt(i));
    return out;
}

} // namespace

class HistoryTest : public QObject {
    Q_OBJECT

  private slots:
    // Steps: a letter records that picture, '<' undoes, '>' redoes. After each step the
    // lists, the picture shown by a step ('-' when the step did nothing) and whether the
    // undo and redo buttons show.
    void sequences_data() {
        QTest::addColumn<QString>("steps");
        QTest::addColumn<QStringList>("expected"); // "lists shown undo redo" per step
        QTest::newRow("draw A, draw B, undo, draw C, redo")
            << "SAB<C>" << QStringList{"S| - 0 0",   "SA| - 1 0",   "SAB| - 1 0",
                                       "SA|B A 1 1", "SAC|B - 1 1", "SACB| B 1 0"};
        QTest::newRow("undo back to the start, then redo all")
            << "SAB<<<>>>"
            << QStringList{"S| - 0 0",   "SA| - 1 0",  "SAB| - 1 0", "SA|B A 1 1", "S|BA S 0 1",
                           "S|BA - 0 1", "SA|B A 1 1", "SAB| B 1 0", "SAB| - 1 0"};
        QTest::newRow("undo with one snapshot does nothing")
            << "S<" << QStringList{"S| - 0 0", "S| - 0 0"};
        QTest::newRow("undo and redo with nothing recorded do nothing")
            << "<>" << QStringList{"| - 0 0", "| - 0 0"};
        QTest::newRow("recording keeps the redo list")
            << "SA<BC"
            << QStringList{"S| - 0 0", "SA| - 1 0", "S|A S 0 1", "SB|A - 1 1", "SBC|A - 1 1"};
    }
    void sequences() {
        QFETCH(QString, steps);
        QFETCH(QStringList, expected);
        QCOMPARE(steps.size(), expected.size());
        History h;
        for (qsizetype i = 0; i < steps.size(); ++i) {
            const QChar step = steps[i];
            std::optional<QImage> shown;
            if (step == '<')
                shown = h.undo();
            else if (step == '>')
                shown = h.redo();
            else
                h.record(picture(char(step.unicode())));
            QString shownName = QStringLiteral("-");
            if (shown) {
                History one;
                one.record(*shown);
                shownName = lists(one).left(1);
            }
            const QString state = QStringLiteral("%1 %2 %3 %4")
                                      .arg(lists(h), shownName)
                                      .arg(int(h.canUndo()))
                                      .arg(int(h.canRedo()));
            QCOMPARE(state, expected[i]);
        }
    }

    void clearEmptiesBothLists() {
        History h;
        for (char c : {'S', 'A', 'B'})
            h.record(picture(c));
        h.undo();
        h.clear();
        QCOMPARE(lists(h), QStringLiteral("|"));
        QVERIFY(!h.canUndo() && !h.canRedo());
        QVERIFY(!h.undo() && !h.redo());
    }

    // A snapshot is the picture as it was when recorded, exactly, in the surface format.
    void snapshotsAreExactCopies() {
        QImage image = filledImage(QSize(32, 32), TransparentKey);
        image.setPixel(0, 0, toQRgb(NearTransparentKey));
        image.setPixel(31, 31, toQRgb(RGB(1, 2, 3)));
        const QImage original = image.copy();
        History h;
        h.record(filledImage(QSize(32, 32), White));
        h.record(image);
        image.setPixel(5, 5, toQRgb(Black)); // later drawing does not reach the snapshot
        image.fill(Qt::red);
        QCOMPARE(h.undoAt(1), original);
        QCOMPARE(h.undoAt(1).format(), QImage::Format_RGB32);
        h.undo();
        const std::optional<QImage> back = h.redo();
        QVERIFY(back.has_value());
        QCOMPARE(*back, original);
    }
};

TESSARY_TEST(HistoryTest)
#include "tst_history.moc"
