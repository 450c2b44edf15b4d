// The command line as the path to open: the "/open " prefix, proper case, and the
// components spelled as they are stored on disk.
#include "support/Fixtures.h"
#include "support/TestRegistry.h"
#include "workflows/StartupPath.h"

#include <QDir>
#include <QFile>
#include <QTest>

using namespace tessary;

namespace {

// Opening for writing is enough to create an empty file, and the destructor closes it. The parent
// folder has to exist already, since QFile does not create it. QVERIFY2 contains a plain return,
// so this helper has to stay void.
void touch(const QString& path) {
    QFile f(path);
    QVERIFY2(f.open(QIODevice::WriteOnly), qPrintable(path));
}

} // namespace

// Qt Test runs initTestCase first, then each remaining private slot, calling a slot once per row
// of its matching _data function. The tests share only root and the files under it, which they
// look up but never change, so they do not depend on each other's order.
class StartupPathTest : public QObject {
    Q_OBJECT

    // A folder with a few entries spelled in mixed case:
    //   Icons/Smiley.ICO, Icons/.Hidden.ico, Icons/Deep Folder/Face.cur,
    //   Twins/a.ico and Twins/A.ico, Twins/b.ICO, Twins/B.ico, Twins/c.ico,
    //   Twins/MyIcon.ico and Twins/myicon.ico
    QString root;

  private slots:
    // The name pairs in Twins are distinct files only on a case-sensitive file system. Elsewhere
    // the second touch would reopen the first file, and the rows about two case variants would
    // lose their meaning.
    void initTestCase() {
        root = test::scratchFolder();
        QDir dir(root);
        // mkpath also creates the missing parent, so Icons needs no call of its own.
        QVERIFY(dir.mkpath(QStringLiteral("Icons/Deep Folder")));
        QVERIFY(dir.mkpath(QStringLiteral("Twins")));
        touch(root + QStringLiteral("/Icons/Smiley.ICO"));
        touch(root + QStringLiteral("/Icons/.Hidden.ico"));
        touch(root + QStringLiteral("/Icons/Deep Folder/Face.cur"));
        touch(root + QStringLiteral("/Twins/a.ico"));
        touch(root + QStringLiteral("/Twins/A.ico"));
        touch(root + QStringLiteral("/Twins/b.ICO"));
        touch(root + QStringLiteral("/Twins/B.ico"));
        touch(root + QStringLiteral("/Twins/c.ico"));
        touch(root + QStringLiteral("/Twins/MyIcon.ico"));
        touch(root + QStringLiteral("/Twins/myicon.ico"));
    }

    void properCase_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("expected");
        QTest::newRow("words") << "my ICONS folder"
                               << "My Icons Folder";
        // A word starts at the beginning of the text or after white space, not after a slash. The
        // leading "/" uses up the first position, so HOME becomes home, while face follows a space
        // and becomes Face.
        QTest::newRow("path") << "/HOME/user/smiley face.ICO"
                              << "/home/user/smiley Face.ico";
        // The white space itself comes through unchanged: the tab stays a tab and the two spaces
        // stay two.
        QTest::newRow("tabs and repeated spaces") << "a\tbC  dE"
                                                  << "A\tBc  De";
        QTest::newRow("only white space separates words") << "x-ray.ico"
                                                          << "X-ray.ico";
        // The digit holds the first position of the word, so the n after it stays small.
        QTest::newRow("leading digit") << "2nd try"
                                       << "2nd Try";
        QTest::newRow("non-Latin letters") << "ÉCOLE élève"
                                           << "École Élève";
        QTest::newRow("empty") << ""
                               << "";
    }
    void properCase() {
        QFETCH(QString, text);
        QFETCH(QString, expected);
        QCOMPARE(ProperCase(text), expected);
    }

    void longFileName_data() {
        QTest::addColumn<QString>("given");    // relative to root
        QTest::addColumn<QString>("expected"); // relative to root
        QTest::newRow("exact spelling") << "Icons/Smiley.ICO"
                                        << "Icons/Smiley.ICO";
        QTest::newRow("one match ignoring case") << "ICONS/smiley.ico"
                                                 << "Icons/Smiley.ICO";
        QTest::newRow("proper-cased path") << "Icons/Smiley.ico"
                                           << "Icons/Smiley.ICO";
        // Each component is matched by itself, so three differently spelled parts are all
        // corrected in one call.
        QTest::newRow("folder with a space") << "icons/deep folder/FACE.CUR"
                                             << "Icons/Deep Folder/Face.cur";
        // A name with a leading dot must be found as well; QDir listings leave such entries out
        // unless hidden ones are asked for.
        QTest::newRow("hidden entry") << "icons/.hidden.ICO"
                                      << "Icons/.Hidden.ico";
        // Both a.ico and A.ico match when case is ignored, so the exact spelling has to be
        // preferred before matches are counted.
        QTest::newRow("exact name wins over a case variant") << "Twins/A.ico"
                                                             << "Twins/A.ico";
        QTest::newRow("the other exact name") << "Twins/a.ico"
                                              << "Twins/a.ico";
        // Neither b.ICO nor B.ico is spelled b.ico, and with two candidates none is picked. Only
        // the last component stays as given; the folder twins is still corrected.
        QTest::newRow("two case variants: kept as given") << "twins/b.ico"
                                                          << "Twins/b.ico";
        QTest::newRow("no match: kept as given") << "Icons/Missing.ICO"
                                                 << "Icons/Missing.ICO";
        QTest::newRow("missing folder keeps the rest as given") << "Nowhere/SMILEY.ico"
                                                                << "Nowhere/SMILEY.ico";
        QTest::newRow("trailing separator") << "icons/"
                                            << "Icons/";
        QTest::newRow("a folder") << "TWINS"
                                  << "Twins";
        // c.ico is a file, so nothing can be found below it. The name itself is still corrected
        // and x is kept.
        QTest::newRow("through a file") << "twins/C.ICO/x"
                                        << "Twins/c.ico/x";
        // The dots are not collapsed, yet the lookup follows them: TWINS is searched for in the
        // folder that ./Icons/.. leads to.
        QTest::newRow("dots kept, the rest found") << "./icons/../TWINS"
                                                   << "./Icons/../Twins";
    }
    void longFileName() {
        QFETCH(QString, given);
        QFETCH(QString, expected);
        QCOMPARE(LongFileName(root + '/' + given), root + '/' + expected);
    }

    void longFileNameOfSpecialPaths_data() {
        QTest::addColumn<QString>("given");
        QTest::addColumn<QString>("expected");
        // An empty path stays empty and is not turned into the current folder, unlike the relative
        // name in the next test.
        QTest::newRow("empty") << ""
                               << "";
        QTest::newRow("root") << "/"
                              << "/";
    }
    void longFileNameOfSpecialPaths() {
        QFETCH(QString, given);
        QFETCH(QString, expected);
        QCOMPARE(LongFileName(given), expected);
    }

    void relativePathsAreTakenFromTheCurrentFolder() {
        const QString before = QDir::currentPath();
        QVERIFY(QDir::setCurrent(root + QStringLiteral("/Icons")));
        const QString resolved = LongFileName(QStringLiteral("smiley.ico"));
        // The current folder belongs to the whole process, so it is restored before the checks
        // below, which return from the function when they fail.
        QDir::setCurrent(before);
        // Canonical paths are compared because the current folder may be reported through a
        // different route than root, for example with symbolic links resolved. The check after it
        // covers the spelling of the returned text.
        QCOMPARE(QFileInfo(resolved).canonicalFilePath(),
                 QFileInfo(root + QStringLiteral("/Icons/Smiley.ICO")).canonicalFilePath());
        QVERIFY(resolved.endsWith(QStringLiteral("/Smiley.ICO")));
    }

    void commandLine_data() {
        QTest::addColumn<QString>("commandLine"); // "@" stands for the root folder
        QTest::addColumn<QString>("expected");
        QTest::newRow("/open, proper-cased then found") << "/open @/ICONS/SMILEY.ICO"
                                                        << "@/Icons/Smiley.ICO";
        QTest::newRow("/OPEN in capitals") << "/OPEN @/icons/smiley.ico"
                                           << "@/Icons/Smiley.ICO";
        QTest::newRow("/Open mixed, folder with a space") << "/Open @/icons/deep folder/face.cur"
                                                          << "@/Icons/Deep Folder/Face.cur";
        QTest::newRow("without the prefix taken whole") << "@/Icons/Smiley.ICO"
                                                        << "@/Icons/Smiley.ICO";
        // Proper case would have turned the name into "new File.ico"; without the prefix a name
        // that is not found keeps its capitals.
        QTest::newRow("without the prefix no proper case") << "@/Icons/NEW file.ico"
                                                           << "@/Icons/NEW file.ico";
        // The text is read as an absolute path starting in a folder that begins with "/open";
        // nothing there matches, so it comes back unchanged.
        QTest::newRow("prefix without its space is part of the path") << "/open@/x.ico"
                                                                      << "/open@/x.ico";
        // Nothing matches GONE.ICO, so the proper-cased gone.ico is the result, below the folder
        // name found on disk.
        QTest::newRow("prefix with a missing file") << "/open @/icons/GONE.ICO"
                                                    << "@/Icons/gone.ico";
        // Proper case would make it myicon.ico, another file that exists too.
        QTest::newRow("/open, the exact file wins") << "/open @/Twins/MyIcon.ico"
                                                    << "@/Twins/MyIcon.ico";
        QTest::newRow("/open, exact after the folders' case") << "/open @/TWINS/MyIcon.ico"
                                                              << "@/Twins/MyIcon.ico";
        // MYICON.ICO has two case variants and no exact match. Its proper-cased form, myicon.ico,
        // is the exact name of one of them, which settles the choice.
        QTest::newRow("/open, no exact file: proper case") << "/open @/twins/MYICON.ICO"
                                                           << "@/Twins/myicon.ico";
    }
    void commandLine() {
        QFETCH(QString, commandLine);
        QFETCH(QString, expected);
        // Proper case changes the scratch folder's own name too; the file system lookup
        // must bring it back.
        QCOMPARE(StartupPathFromCommandLine(commandLine.replace('@', root)),
                 expected.replace('@', root));
    }

    void extension_data() {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("extension");
        QTest::newRow("icon") << "/a/b.ico"
                              << "ico";
        QTest::newRow("upper case") << "/A/B.ICO"
                                    << "ico";
        QTest::newRow("cursor") << "x.Cur"
                                << "cur";
        // The result is the last three characters in lower case, wherever the dot is: photo.jpeg
        // gives peg, and a path without a dot still gives three letters.
        QTest::newRow("longer extension: last three") << "photo.jpeg"
                                                      << "peg";
        QTest::newRow("no dot") << "/bin/tessary"
                                << "ary";
        QTest::newRow("three characters") << "bmp"
                                          << "bmp";
        // Text shorter than three characters gives an empty extension; exactly three, as in the
        // row above, is returned whole.
        QTest::newRow("two characters") << "ab"
                                        << "";
        QTest::newRow("empty") << ""
                               << "";
    }
    void extension() {
        QFETCH(QString, path);
        QFETCH(QString, extension);
        QCOMPARE(ExtensionOf(path), extension);
    }
};

// The moc include that follows has to come after the class, because a Q_OBJECT class defined in a
// .cpp file needs its generated code compiled in the same file.
TESSARY_TEST(StartupPathTest)
#include "tst_startup_path.moc"
