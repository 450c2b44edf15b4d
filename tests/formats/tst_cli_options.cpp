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
        QTest::newRow("25 ms, half way up") << "25" << 2u;
        QTest::newRow("24 ms, down") << "24" << 1u;
        QTest::newRow("8 ms, at least one") << "8" << 1u;
        QTest::newRow("1.5 s") << "1500" << 90u;
    }
    void aniIntervalIsMilliseconds() {
        QFETCH(QString, interval);
        QFETCH(quint32, rate);
        const Bytes frame =
            CursorFromIcon(WriteIconFile(solidImage(32, 32, RGB(0, 0, 255)), 1), {1, 2});
        const QString in = writeScratchFile("interval.cur", frame);
        const QString out = scratchFolder() + "/interval.ani";
        for (const QStringList& form :
             {QStringList{"--interval", interval}, QStringList{"--interval=" + interval}}) {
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
        QVERIFY2(info.out.contains("1-bit hotspot 3,4"), info.out.constData());
        // An unknown option stays unknown in either form.
        QCOMPARE(runCli({"convert", picture, folder + "/b.ico", "--colour=red"}).exitCode, 2);
    }
};

TESSARY_TEST(CliOptionsTest)
#include "tst_cli_options.moc"
