// Which entry of an icon is taken: the deepest of exactly a size (the first of equally deep
// ones), the one the program opens (that of 32 x 32, else the first) and the one shown at a
// size (exact, else the nearest longer side, the larger, then the deeper), worked out by
// hand for each list of entries.
#include "formats/IconFormat.h"
#include "support/TestRegistry.h"
#include "workflows/IconChoice.h"

#include <QtTest>

using namespace tessary;

namespace {

// Entries as {width, height, bits}.
IconFile iconOf(const QList<QList<int>>& entries) {
    IconFile icon;
    for (const QList<int>& e : entries) {
        IconImage image;
        image.image = Pixels(e[0], e[1]);
        image.bitCount = e[2];
        icon.images.push_back(image);
    }
    return icon;
}

int indexOf(const IconFile& icon, const IconImage& image) {
    for (std::size_t i = 0; i < icon.images.size(); ++i)
        if (&icon.images[i] == &image) return int(i);
    return -1;
}

} // namespace

class IconChoiceTest : public QObject {
    Q_OBJECT
  private slots:
    void entries_data();
    void entries();
};

void IconChoiceTest::entries_data() {
    QTest::addColumn<QList<QList<int>>>("entries");
    QTest::addColumn<int>("side");
    QTest::addColumn<int>("exact");     // deepestImageOfSize(side x side)
    QTest::addColumn<int>("preferred"); // IconFile::preferredIndex
    QTest::addColumn<int>("nearest");   // NearestIconImage(side), -1 for no entries
    QTest::addColumn<int>("larger");    // LargerIconImage(side)
    const QList<QList<int>> mixed{
        {16, 16, 32}, {32, 32, 4}, {32, 32, 32}, {32, 32, 32}, {48, 48, 8}};
    QTest::newRow("32 of several depths") << mixed << 32 << 2 << 2 << 2 << 2;
    QTest::newRow("48 alone") << mixed << 48 << 4 << 2 << 4 << 4;
    // 24: 16 and 32 are 8 away, the larger wins, then the deepest of the 32s; the 32s are
    // also the smallest larger ones.
    QTest::newRow("24 between") << mixed << 24 << -1 << 2 << 2 << 2;
    // 40: 32 and 48 are 8 away: 48.
    QTest::newRow("40 between") << mixed << 40 << -1 << 2 << 4 << 4;
    QTest::newRow("past the largest") << mixed << 256 << -1 << 2 << 4 << 4;
    // A 32 x 16 entry is not 32 x 32, however deep.
    const QList<QList<int>> wide{{32, 16, 32}, {32, 32, 4}};
    QTest::newRow("wide entry passed over") << wide << 32 << 1 << 1 << 1 << 1;
    // Both are 32 along the longer side: the deeper.
    QTest::newRow("wide entry, no 16") << wide << 16 << -1 << 1 << 0 << 0;
    // No 32 x 32: the program opens the first; 16 and 48 are as near to 32: 48.
    const QList<QList<int>> no32{{16, 16, 8}, {48, 48, 32}};
    QTest::newRow("no 32") << no32 << 32 << -1 << 0 << 1 << 1;
    QTest::newRow("16 exact") << no32 << 16 << 0 << 0 << 0 << 0;
    // 128 from 256 and 64: 64 is nearer, but a thumbnail brings the 256 down.
    const QList<QList<int>> large{{64, 64, 32}, {256, 256, 32}, {512, 512, 8}};
    QTest::newRow("128 between 64 and 256") << large << 128 << -1 << 0 << 0 << 1;
    QTest::newRow("no entries") << QList<QList<int>>{} << 32 << -1 << -1 << -1 << -1;
}

void IconChoiceTest::entries() {
    QFETCH(QList<QList<int>>, entries);
    QFETCH(int, side);
    QFETCH(int, exact);
    QFETCH(int, preferred);
    QFETCH(int, nearest);
    QFETCH(int, larger);
    const IconFile icon = iconOf(entries);
    QCOMPARE(deepestImageOfSize(icon.images, Size(side, side)), exact);
    QCOMPARE(icon.preferredIndex(), preferred);
    if (nearest >= 0) QCOMPARE(indexOf(icon, NearestIconImage(icon, side)), nearest);
    if (larger >= 0) QCOMPARE(indexOf(icon, LargerIconImage(icon, side)), larger);
}

TESSARY_TEST(IconChoiceTest)
#include "tst_icon_choice.moc"
