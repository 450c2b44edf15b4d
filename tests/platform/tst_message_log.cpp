// The warning log of the codecs: what standard error catches while an image library runs
// is passed on line by line, and an image reader's talk is kept quiet unless asked for.
#include "platform/MessageLog.h"
#include "support/TestRegistry.h"

#include <QTest>
#include <cstdio>
#include <cstring>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

using namespace tessary;

namespace {

std::vector<std::string> passedOn;
void keep(const std::string& text) {
    passedOn.push_back(text);
}

void writeToStandardError(const char* text) {
    const std::size_t size = std::strlen(text);
    QCOMPARE(::write(STDERR_FILENO, text, size), ssize_t(size));
}

// Which open file standard error is.
std::pair<dev_t, ino_t> standardErrorFile() {
    struct stat st {};
    fstat(STDERR_FILENO, &st);
    return {st.st_dev, st.st_ino};
}

} // namespace

class MessageLogTest : public QObject {
    Q_OBJECT

  private slots:
    void init() {
        passedOn.clear();
        setWarningSink(keep);
    }
    void cleanup() {
        setWarningSink(nullptr);
        qunsetenv("TESSARY_QT_MESSAGES");
        installMessageLog("tessary");
    }

    void imageReaderTalk_data() {
        QTest::addColumn<QByteArray>("category"); // null: none
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("readerTalk");
        QTest::newRow("Qt's image readers")
            << QByteArray("qt.gui.imageio") << "cannot read" << true;
        QTest::newRow("one image reader")
            << QByteArray("qt.gui.imageio.jpeg") << "Corrupt JPEG data: premature end" << true;
        QTest::newRow("libpng's error")
            << QByteArray("default") << "libpng error: IDAT: CRC error" << true;
        QTest::newRow("libpng without a category")
            << QByteArray() << "libpng warning: iCCP: known incorrect sRGB profile" << true;
        QTest::newRow("another part of Qt's GUI")
            << QByteArray("qt.gui.icc") << "libpngs are not mentioned" << false;
        QTest::newRow("libpng further in")
            << QByteArray("default") << "about libpng error" << false;
        QTest::newRow("an ordinary warning")
            << QByteArray("default") << "QFile::open: No file name specified" << false;
        QTest::newRow("no category, no libpng") << QByteArray() << "something else" << false;
    }
    void imageReaderTalk() {
        QFETCH(QByteArray, category);
        QFETCH(QString, text);
        QFETCH(bool, readerTalk);
        QCOMPARE(isImageReaderMessage(category.isNull() ? nullptr : category.constData(),
                                      text.toStdString()),
                 readerTalk);
    }

    // Each line that holds more than spaces, in order, once the catcher ends; a last line
    // without its line end too. Standard error is then the file it was before.
    void caughtLinesArePassedOn() {
        const auto before = standardErrorFile();
        {
            const StandardErrorCatcher catcher;
            writeToStandardError("libpng error: bad\n\n  \t\nsecond line\n");
            std::fputs("through stdio\n", stderr);
            writeToStandardError("no line end");
            QVERIFY(passedOn.empty());
        }
        QCOMPARE(passedOn, (std::vector<std::string>{"libpng error: bad", "second line",
                                                     "through stdio", "no line end"}));
        QVERIFY(standardErrorFile() == before);
    }

    // A catcher inside another leaves standard error to the outer one, which passes on
    // everything in the order it was written.
    void innerCatcherLeavesTheOuterBe() {
        {
            const StandardErrorCatcher outer;
            writeToStandardError("outer before\n");
            {
                const StandardErrorCatcher inner;
                writeToStandardError("inner\n");
            }
            QVERIFY(passedOn.empty());
            writeToStandardError("outer after\n");
        }
        QCOMPARE(passedOn, (std::vector<std::string>{"outer before", "inner", "outer after"}));
    }

    // Without a sink of its own a warning is one line on standard error under the
    // program's name; libpng's only when TESSARY_QT_MESSAGES is a number other than 0
    // (decimal, 0x hexadecimal, or 0 octal, as C reads it, in at most 13 characters).
    void standardErrorLines_data() {
        QTest::addColumn<QByteArray>("variable"); // null: unset
        QTest::addColumn<QString>("warning");
        QTest::addColumn<QString>("shown"); // empty: nothing
        const QString libpng = "libpng warning: iCCP: known incorrect sRGB profile";
        const QString libpngShown = "tst: warning: " + libpng;
        QTest::newRow("a warning") << QByteArray() << "no pointer theme"
                                   << "tst: warning: no pointer theme";
        QTest::newRow("line breaks made spaces") << QByteArray() << "two\nlines"
                                                 << "tst: warning: two lines";
        QTest::newRow("libpng, quiet") << QByteArray() << libpng << QString();
        QTest::newRow("libpng, shown") << QByteArray("1") << libpng << libpngShown;
        QTest::newRow("libpng, 0x10") << QByteArray("0x10") << libpng << libpngShown;
        QTest::newRow("libpng, 010") << QByteArray("010") << libpng << libpngShown;
        QTest::newRow("libpng, -1") << QByteArray("-1") << libpng << libpngShown;
        QTest::newRow("libpng, spaces around") << QByteArray(" 1 ") << libpng << libpngShown;
        QTest::newRow("libpng, 0") << QByteArray("0") << libpng << QString();
        QTest::newRow("libpng, 08 is no octal") << QByteArray("08") << libpng << QString();
        QTest::newRow("libpng, 00") << QByteArray("00") << libpng << QString();
        QTest::newRow("libpng, empty") << QByteArray("") << libpng << QString();
        QTest::newRow("libpng, a word") << QByteArray("yes") << libpng << QString();
        QTest::newRow("libpng, a number and more") << QByteArray("1x") << libpng << QString();
        QTest::newRow("libpng, too long for a number")
            << QByteArray("00000000000001") << libpng << QString();
    }
    void standardErrorLines() {
        QFETCH(QByteArray, variable);
        QFETCH(QString, warning);
        QFETCH(QString, shown);
        if (variable.isNull())
            qunsetenv("TESSARY_QT_MESSAGES");
        else
            qputenv("TESSARY_QT_MESSAGES", variable);
        installMessageLog("tst");
        {
            // Catches what the default log writes and passes it on to keep.
            const StandardErrorCatcher catcher;
            setWarningSink(nullptr);
            logWarning(warning.toStdString());
            setWarningSink(keep);
        }
        const std::vector<std::string> expected =
            shown.isEmpty() ? std::vector<std::string>{}
                            : std::vector<std::string>{shown.toStdString()};
        QCOMPARE(passedOn, expected);
    }
};

TESSARY_TEST(MessageLogTest)
#include "tst_message_log.moc"
