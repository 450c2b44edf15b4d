// Text shown on a terminal: what would act instead of showing, and bytes that are no UTF-8,
// come out as escapes; everything else as it is.
#include "platform/Utf8.h"
#include "support/TestRegistry.h"

#include <QtTest>

using namespace tessary;

class TerminalTextTest : public QObject {
    Q_OBJECT
  private slots:
    // Each row pairs raw bytes with the exact text expected, so a literal such as "\\x1b" stands
    // for four visible characters, not one byte.
    void escapesWhatWouldAct_data() {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<QByteArray>("shown");
        QTest::newRow("plain") << QByteArray("left_ptr-24.png") << QByteArray("left_ptr-24.png");
        QTest::newRow("accents and CJK kept")
            << QByteArray("Th\xC3\xA8me \xE5\x85\x89\xE6\xA0\x87")
            << QByteArray("Th\xC3\xA8me \xE5\x85\x89\xE6\xA0\x87");
        QTest::newRow("backslash doubled") << QByteArray("a\\b") << QByteArray("a\\\\b");
        QTest::newRow("line break, tab, return")
            << QByteArray("a\nb\tc\rd") << QByteArray("a\\nb\\tc\\rd");
        QTest::newRow("escape sequence and bell")
            << QByteArray("\x1b]0;title\x07") << QByteArray("\\x1b]0;title\\x07");
        QTest::newRow("delete") << QByteArray("a\x7f") << QByteArray("a\\x7f");
        QTest::newRow("C1 control (CSI)") << QByteArray("\xC2\x9B"
                                                        "2J")
                                          << QByteArray("\\u009b2J");
        // E2 80 AE is U+202E. Split for the same reason, as the e of exe is a hex digit.
        QTest::newRow("right-to-left override") << QByteArray("gpj.\xE2\x80\xAE"
                                                              "exe")
                                                << QByteArray("gpj.\\u202eexe");
        QTest::newRow("a stray byte") << QByteArray("a\xff") << QByteArray("a\\xff");
        // C0 AF would decode to 2F, a slash, which UTF-8 allows only as one byte, so each byte is
        // escaped by itself.
        QTest::newRow("an overlong form") << QByteArray("\xC0\xAF") << QByteArray("\\xc0\\xaf");
        // These bytes would decode to U+D800, which UTF-8 excludes.
        QTest::newRow("a surrogate") << QByteArray("\xED\xA0\x80") << QByteArray("\\xed\\xa0\\x80");
        // E2 opens a sequence of three bytes and the third is absent; both bytes must still
        // appear.
        QTest::newRow("cut off") << QByteArray("a\xE2\x82") << QByteArray("a\\xe2\\x82");
    }
    void escapesWhatWouldAct() {
        QFETCH(QByteArray, text);
        QFETCH(QByteArray, shown);
        const std::string out = escapedForTerminal(std::string_view(text.constData(), text.size()));
        QCOMPARE(QByteArray::fromStdString(out), shown);
    }
};

TESSARY_TEST(TerminalTextTest)
#include "tst_terminal_text.moc"
