// The animated-cursor builder: browsing for .cur files, the frame list, the interval and
// its messages, the save dialog and its folder setting, the file on disk, and the test
// that plays it as the pointer until a click. Opened from the main window's menu.
#include "platform/ByteStream.h"
#include "platform/Settings.h"
#include "support/AniFixtures.h"
#include "support/MainWindowHarness.h"
#include "support/QImageAdapters.h"
#include "support/ScriptedServices.h"
#include "support/TestRegistry.h"
#include "windows/AniBuilderWindow.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QStorageInfo>
#include <QTreeView>
#include <QtTest>

using namespace tessary;
using namespace tessary::test;

namespace {

// A folder of cursors (and one icon and one text file that the file list leaves out).
struct CursorFolder {
    QString path = scratchFolder();
    QByteArray red = cursorFile(24, RGB(255, 0, 0), {3, 4});
    QByteArray blue = cursorFile(24, RGB(0, 0, 255), {10, 20});
    CursorFolder() {
        write("red.cur", red);
        write("Blue.CUR", blue);
        write("plain.ico", WriteIconFile(solidImage(32, 32, Black), 24));
        write("notes.txt", "words");
    }
    QString file(const QString& name) const { return path + '/' + name; }
    void write(const QString& name, const QByteArray& bytes) const {
        QFile f(file(name));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
};

struct Builder {
    ScriptedDialogs dialogs;
    RecordingPointer pointer;
    AniBuilderWindow* window = new AniBuilderWindow(dialogs, pointer);
    ~Builder() { delete window; }

    void pick(const QString& name) {
        const QList<QListWidgetItem*> found = window->fleFile->findItems(name, Qt::MatchExactly);
        QVERIFY2(found.size() == 1, qPrintable(name));
        window->fleFile->setCurrentItem(found.first());
        window->fleFile_Click();
    }
    void add(const QString& name) {
        pick(name);
        window->cmdAdd->click();
    }
    QStringList fileNames() const {
        QStringList names;
        for (int row = 0; row < window->fleFile->count(); ++row)
            names << window->fleFile->item(row)->text();
        return names;
    }
};

} // namespace

Q_DECLARE_METATYPE(MsgIcon)

class AniBuilderTest : public QObject {
    Q_OBJECT
  private slots:
    void init() {
        for (const char* key : {"drDirSetting", "drvDriveSetting", "cdAniDirSetting",
                                "cdSaveAsDirSetting", "cdOpenDirSetting"})
            WriteDialogSetting(key, QString());
    }

    // The window shows where the last one was left: the folder's .cur files (any case of
    // the extension) and nothing else; a folder that is gone is passed over.
    void opensWhereTheLastBuilderWasLeft() {
        const CursorFolder folder;
        WriteDialogSetting("drvDriveSetting", QStringLiteral("/no/such/drive"));
        WriteDialogSetting("drDirSetting", folder.path);
        Builder b;
        QCOMPARE(b.window->windowTitle(), QStringLiteral("Create Animated Cursor"));
        QCOMPARE(b.window->folder(), folder.path);
        QCOMPARE(b.fileNames(), (QStringList{"Blue.CUR", "red.cur"}));
        QCOMPARE(b.window->txtInterval->text(), QStringLiteral("10"));
        QCOMPARE(b.window->lstFiles->count(), 0);
        QVERIFY(b.window->cmdCreate->isDefault());

        WriteDialogSetting("drDirSetting", folder.path + "/gone");
        Builder elsewhere;
        QCOMPARE(elsewhere.window->folder(), QDir::homePath());
    }

    // A builder with no folder of its own starts where the last cursor was saved, else
    // where the last file was opened, else in the home folder; a folder that is gone is
    // passed over.
    void firstOpenStartsInTheLastUsedFolder_data() {
        QTest::addColumn<QString>("savedIn");
        QTest::addColumn<QString>("openedIn");
        QTest::addColumn<QString>("shown");
        QTest::newRow("saved and opened") << "saved"
                                          << "opened"
                                          << "saved";
        QTest::newRow("opened only") << ""
                                     << "opened"
                                     << "opened";
        QTest::newRow("saved folder gone") << "gone"
                                           << "opened"
                                           << "opened";
        QTest::newRow("neither") << ""
                                 << ""
                                 << "home";
    }
    void firstOpenStartsInTheLastUsedFolder() {
        QFETCH(QString, savedIn);
        QFETCH(QString, openedIn);
        QFETCH(QString, shown);
        const QString saved = scratchFolder(), opened = scratchFolder();
        const QMap<QString, QString> folders{{"saved", saved + '/'},
                                             {"opened", opened + '/'},
                                             {"gone", saved + "/gone/"},
                                             {"home", QDir::homePath()},
                                             {"", ""}};
        WriteDialogSetting("cdSaveAsDirSetting", folders[savedIn]);
        WriteDialogSetting("cdOpenDirSetting", folders[openedIn]);
        Builder b;
        QCOMPARE(b.window->folder() + (shown == "home" ? "" : "/"), folders[shown]);
    }

    // Releasing the mouse over the folder tree stores the folder and the mount point that
    // holds it.
    void folderTreeStoresTheFolder() {
        const CursorFolder folder;
        Builder b;
        QVERIFY(b.window->setFolder(folder.path));
        QTest::mouseRelease(b.window->drDir->viewport(), Qt::LeftButton, {}, QPoint(5, 5));
        QCOMPARE(ReadDialogSetting("drDirSetting"), folder.path);
        QCOMPARE(ReadDialogSetting("drvDriveSetting"), QStorageInfo(folder.path).rootPath());
        QVERIFY(!b.window->setFolder(folder.file("red.cur")));
        QCOMPARE(b.window->folder(), folder.path);
    }

    // A click shows the cursor over white; a file that cannot be read leaves the preview.
    void previewShowsTheClickedCursor() {
        const CursorFolder folder;
        folder.write("broken.cur", folder.red.left(40));
        Builder b;
        b.window->setFolder(folder.path);
        b.pick("red.cur");
        const QImage& shown = b.window->picPrev->surface().image();
        QCOMPARE(shown.size(), QSize(32, 32));
        QCOMPARE(QColor(shown.pixel(0, 0)), QColor(Qt::white)); // the transparent pixel
        QCOMPARE(QColor(shown.pixel(31, 31)), QColor(Qt::red));
        b.pick("broken.cur");
        QCOMPARE(QColor(shown.pixel(31, 31)), QColor(Qt::red));
    }

    // "->" and a double click append the full path (the same file as often as wanted);
    // "Delete" takes out the chosen frame; without a choice they warn or do nothing.
    void frameList() {
        const CursorFolder folder;
        Builder b;
        b.window->setFolder(folder.path);
        b.window->cmdAdd->click();
        QCOMPARE(b.dialogs.texts(), QStringList{"You must select a file to add !"});
        QCOMPARE(b.dialogs.shown.last().title, QStringLiteral(" Tessary "));
        QCOMPARE(b.dialogs.shown.last().icon, MsgIcon::Exclamation);

        b.add("red.cur");
        b.add("red.cur");
        // A double click: its first press makes the item current.
        QListWidgetItem* blue = b.window->fleFile->findItems("Blue.CUR", {}).first();
        b.window->fleFile->setCurrentItem(blue);
        emit b.window->fleFile->itemDoubleClicked(blue);
        QCOMPARE(b.window->frames(), (QStringList{folder.file("red.cur"), folder.file("red.cur"),
                                                  folder.file("Blue.CUR")}));

        b.window->cmdDelete->click(); // nothing chosen
        QCOMPARE(b.window->frames().size(), 3);
        b.window->lstFiles->setCurrentRow(1);
        b.window->cmdDelete->click();
        QCOMPARE(b.window->frames(),
                 (QStringList{folder.file("red.cur"), folder.file("Blue.CUR")}));
        QCOMPARE(b.dialogs.shown.size(), 1);
    }

    // What stops the command before the save dialog: the interval first, then the list.
    void refusedBeforeTheDialog_data() {
        QTest::addColumn<QString>("interval");
        QTest::addColumn<bool>("withFrames");
        QTest::addColumn<QString>("message");
        QTest::addColumn<MsgIcon>("icon");
        for (const char* bad : {"0", "0.5", "-5", "abc", ""})
            QTest::addRow("interval '%s'", bad)
                << bad << true << "Invalid interval" << MsgIcon::Critical;
        QTest::newRow("bad interval, no frames")
            << "0" << false << "Invalid interval" << MsgIcon::Critical;
        QTest::newRow("no frames")
            << "10" << false << "Please, select some files !" << MsgIcon::Exclamation;
    }
    void refusedBeforeTheDialog() {
        QFETCH(QString, interval);
        QFETCH(bool, withFrames);
        QFETCH(QString, message);
        QFETCH(MsgIcon, icon);
        const CursorFolder folder;
        Builder b;
        b.window->setFolder(folder.path);
        if (withFrames) b.add("red.cur");
        b.window->txtInterval->setText(interval);
        b.window->cmdCreate->click();
        QCOMPARE(b.dialogs.texts(), QStringList{message});
        QCOMPARE(b.dialogs.shown.last().icon, icon);
        QCOMPARE(b.dialogs.shown.last().title, QStringLiteral(" Tessary "));
        QVERIFY(b.dialogs.fileDialogs.isEmpty());
        QVERIFY(!b.window->testRunning());
    }

    // The dialog as the builder shows it, the file as the table lays it out (the frames
    // copied whole, the rate in sixtieths of a second), and the test: the mouse grabbed, each frame
    // for R/60 s with its hotspot, until a click on the window.
    void createWritesTheFileAndPlaysIt() {
        const CursorFolder folder;
        WriteDialogSetting("cdAniDirSetting", folder.path + '/');
        Builder b;
        b.window->setFolder(folder.path);
        b.add("red.cur");
        b.add("Blue.CUR");
        b.add("red.cur");
        b.window->txtInterval->setText(QStringLiteral("  2 5ms"));
        const QString target = folder.file("spin.ani");
        b.dialogs.chooseFile(folder.file("spin")); // a name without an extension gets .ani
        b.window->cmdCreate->click();

        const CommonDialog& shown = b.dialogs.fileDialogs.last();
        QCOMPARE(shown.fileName, QStringLiteral("My Ani.ani"));
        QCOMPARE(shown.initDir, folder.path + '/');
        QCOMPARE(shown.filter, QStringLiteral("Animated Cursors (*.ani)|*.ani"));
        QVERIFY(shown.promptOverwrite);
        QVERIFY(shown.refuseReadOnly);
        QCOMPARE(ReadDialogSetting("cdAniDirSetting"), folder.path + '/');

        const QByteArray file = fileContents(target);
        const QList<QByteArray> frames{folder.red, folder.blue, folder.red};
        qint64 sizes = 0;
        for (const QByteArray& f : frames)
            sizes += f.size();
        QCOMPARE(file.size(), 168 + 8 * 3 + sizes);
        ByteReader in(file);
        QCOMPARE(in.u32(4), quint32(160 + 8 * 3 + sizes));
        QCOMPARE(in.u32(124), 3u); // frames
        QCOMPARE(in.u32(148), 2u); // 25 ms is 1.5 sixtieths, rounded
        qint64 at = 168;
        for (const QByteArray& f : frames) {
            QCOMPARE(file.mid(at, 4), QByteArray("icon"));
            QCOMPARE(file.mid(at + 8, f.size()), f);
            at += 8 + f.size();
        }

        QVERIFY(b.window->testRunning());
        QVERIFY(b.pointer.grabbed);
        QCOMPARE(b.pointer.frames.size(), 3);
        const QList<QPoint> hotspots{{3, 4}, {10, 20}, {3, 4}};
        for (int i = 0; i < 3; ++i) {
            QCOMPARE(b.pointer.frames[i].durationMs, 33); // 2/60 s
            QCOMPARE(b.pointer.frames[i].hotspot, hotspots[i]);
        }
        QCOMPARE(QColor(b.pointer.frames[1].picture.pixel(16, 16)), QColor(Qt::blue));
        QCOMPARE(qAlpha(b.pointer.frames[1].picture.pixel(0, 0)), 0);

        QTest::mouseClick(b.window, Qt::LeftButton, {}, QPoint(2, 2));
        QVERIFY(!b.window->testRunning());
        QVERIFY(!b.pointer.grabbed);
        QVERIFY(b.pointer.frames.isEmpty());
    }

    // The interval is milliseconds: the file stores the nearest number of sixtieths of a
    // second, at least one, read here from the file's "anih" chunk, and the test shows
    // each frame for that long.
    void intervalIsStoredInSixtieths_data() {
        QTest::addColumn<QString>("interval");
        QTest::addColumn<quint32>("sixtieths");
        QTest::addColumn<int>("shownMs");
        QTest::newRow("300") << "300" << 18u << 300;
        QTest::newRow("1000") << "1000" << 60u << 1000;
        QTest::newRow("108 rounds down") << "108" << 6u << 100;
        QTest::newRow("109 rounds up") << "109" << 7u << 117;
        QTest::newRow("8 is still one") << "8" << 1u << 17;
    }
    void intervalIsStoredInSixtieths() {
        QFETCH(QString, interval);
        QFETCH(quint32, sixtieths);
        QFETCH(int, shownMs);
        const CursorFolder folder;
        Builder b;
        b.window->setFolder(folder.path);
        b.add("red.cur");
        b.window->txtInterval->setText(interval);
        b.dialogs.chooseFile(folder.file("rate.ani"));
        b.window->cmdCreate->click();

        // RIFF, its size, ACON, then the chunks: id, size, body (padded to even).
        const QByteArray file = fileContents(folder.file("rate.ani"));
        QCOMPARE(file.left(4), QByteArray("RIFF"));
        QCOMPARE(file.mid(8, 4), QByteArray("ACON"));
        ByteReader in(file);
        qint64 at = 12;
        while (at + 8 <= file.size() && file.mid(at, 4) != "anih")
            at += 8 + in.u32(at + 4) + (in.u32(at + 4) & 1);
        QVERIFY2(at + 8 + 36 <= file.size(), "no anih chunk");
        // cbSize, frames, steps, cx, cy, bit count, planes, then the display rate.
        QCOMPARE(in.u32(at + 8 + 28), sixtieths);
        QVERIFY(!file.contains("rate")); // every step at the display rate
        QCOMPARE(b.pointer.frames.size(), 1);
        QCOMPARE(b.pointer.frames[0].durationMs, shownMs);
    }

    // While the test runs a click on the help text ends it as well.
    void helpTextEndsTheTest() {
        const CursorFolder folder;
        Builder b;
        b.window->setFolder(folder.path);
        b.add("red.cur");
        b.dialogs.chooseFile(folder.file("one.ani"));
        b.window->cmdCreate->click();
        QVERIFY(b.window->testRunning());
        QTest::mouseClick(b.window->Label3, Qt::LeftButton);
        QVERIFY(!b.window->testRunning());
        QVERIFY(b.pointer.frames.isEmpty());
    }

    // Cancel writes nothing, not even the folder setting.
    void cancelWritesNothing() {
        const CursorFolder folder;
        WriteDialogSetting("cdAniDirSetting", QStringLiteral("/before/"));
        Builder b;
        b.window->setFolder(folder.path);
        b.add("red.cur");
        b.dialogs.cancelFile();
        b.window->cmdCreate->click();
        QCOMPARE(ReadDialogSetting("cdAniDirSetting"), QStringLiteral("/before/"));
        QCOMPARE(QDir(folder.path).entryList(QDir::Files).size(), 4);
        QVERIFY(b.dialogs.shown.isEmpty());
        QVERIFY(!b.window->testRunning());
    }

    // A failure after the dialog shows the system's reason, keeps the .ani that was
    // there, and starts no test; the folder setting is already written.
    void failureKeepsTheOldFile_data() {
        QTest::addColumn<QString>("breakIt");
        QTest::addColumn<QString>("message");
        QTest::newRow("frame gone") << "gone"
                                    << "File not found";
        QTest::newRow("4096 frames") << "many"
                                     << "Overflow";
    }
    void failureKeepsTheOldFile() {
        QFETCH(QString, breakIt);
        QFETCH(QString, message);
        const CursorFolder folder;
        const QString target = folder.file("old.ani");
        folder.write("old.ani", "the user's old animation");
        folder.write("gone.cur", folder.red);
        Builder b;
        b.window->setFolder(folder.path);
        if (breakIt == "gone") {
            b.add("gone.cur");
            QFile::remove(folder.file("gone.cur"));
        } else {
            for (int i = 0; i < 4096; ++i)
                b.window->lstFiles->addItem(folder.file("red.cur"));
        }
        const QStringList before = QDir(folder.path).entryList(QDir::Files);
        b.dialogs.chooseFile(target);
        b.window->cmdCreate->click();
        QCOMPARE(b.dialogs.texts(), QStringList{message});
        QCOMPARE(b.dialogs.shown.last().icon, MsgIcon::Critical);
        QCOMPARE(b.dialogs.shown.last().title, QStringLiteral(" Tessary "));
        QCOMPARE(fileContents(target), QByteArray("the user's old animation"));
        QCOMPARE(QDir(folder.path).entryList(QDir::Files), before); // no partial file
        QCOMPARE(ReadDialogSetting("cdAniDirSetting"), folder.path + '/');
        QVERIFY(!b.window->testRunning());
        QVERIFY(b.pointer.frames.isEmpty());
    }

    // A file the pointer cannot play (a damaged frame) shows no pointer until the click.
    void unplayableFileShowsNoPointer() {
        const CursorFolder folder;
        folder.write("broken.cur", folder.red.left(100));
        Builder b;
        b.window->setFolder(folder.path);
        b.add("broken.cur");
        b.dialogs.chooseFile(folder.file("broken.ani"));
        b.window->cmdCreate->click();
        QVERIFY(b.window->testRunning());
        QVERIFY(b.pointer.grabbed);
        QCOMPARE(b.pointer.frames.size(), 1);
        const QImage& shown = b.pointer.frames.first().picture;
        for (int y = 0; y < shown.height(); ++y)
            for (int x = 0; x < shown.width(); ++x)
                QCOMPARE(qAlpha(shown.pixel(x, y)), 0);
        QTest::mouseClick(b.window, Qt::LeftButton);
        QVERIFY(!b.window->testRunning());
    }

    // The menu hides the main window while the builder shows; closing the builder in any
    // way brings it back, with the pointer it had.
    void menuShowsTheBuilderInPlaceOfTheMainWindow() {
        MainWindowHarness h;
        RecordingPointer pointer;
        h.pointer = &pointer;
        MainWindow& f = h.start();
        f.show();
        for (const char* how : {"Exit", "Cancel", "close box"}) {
            named<QAction>(f, "mnuAni")->trigger();
            auto* builder = f.findChild<AniBuilderWindow*>();
            QVERIFY(builder);
            QVERIFY(builder->isVisible());
            QVERIFY(!f.isVisible());
            if (QByteArray(how) == "Exit")
                builder->cmdExit->click();
            else if (QByteArray(how) == "Cancel")
                builder->cmdCancel->click();
            else
                builder->close();
            QTRY_VERIFY(!f.findChild<AniBuilderWindow*>());
            QVERIFY2(f.isVisible(), how);
        }
    }
};

TESSARY_TEST(AniBuilderTest)
#include "tst_ani_builder.moc"
