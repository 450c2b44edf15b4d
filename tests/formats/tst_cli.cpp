// tessary-cli run as a program: the files it writes are the ones Save As writes, its
// usage errors and failures give exit codes 2 and 1 with one line on stderr, and a failed
// conversion leaves the file that was there.
#include "formats/AlphaIconFormat.h"
#include "formats/AniFormat.h"
#include "formats/IconFormat.h"
#include "formats/SaveOutput.h"
#include "platform/QtConversions.h"
#include "platform/Surface.h"
#include "support/CliRunner.h"
#include "support/Fixtures.h"
#include "support/HostileFiles.h"
#include "support/QImageAdapters.h"
#include "support/TestRegistry.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTest>
#include <QtEndian>

using namespace tessary;
using namespace tessary::test;

namespace {

// A 20 x 10 picture with a key-coloured pixel and a near-key one.
QImage inputPicture() {
    QImage img = filledImage(QSize(20, 10), RGB(30, 60, 90));
    for (int x = 0; x < 20; ++x)
        img.setPixel(x, 5, qRgb(12 * x, 255 - 12 * x, 40));
    img.setPixel(0, 0, toQRgb(TransparentKey));
    img.setPixel(1, 0, qRgb(197, 197, 196));
    return img;
}

// The animated cursor the builder writes of these frames.
QByteArray aniFile(const QList<QByteArray>& frames, quint32 rate) {
    std::vector<Bytes> list;
    for (const QByteArray& frame : frames)
        list.push_back(toBytes(frame));
    return toQByteArray(writeAni(list, rate));
}

} // namespace

class CliTest : public QObject {
    Q_OBJECT
  private slots:
    void initTestCase();
    void convertWritesWhatSaveAsWrites_data();
    void convertWritesWhatSaveAsWrites();
    void convertAnIconKeepsItsTransparency();
    void usageErrors_data();
    void usageErrors();
    void failuresLeaveTheOldFile_data();
    void failuresLeaveTheOldFile();
    void damagedPicturesGiveOneLine_data();
    void damagedPicturesGiveOneLine();
    void diskFullLeavesTheOldFile();
    void readOnlyAndSizeLimitedTargets();
    void batchIntoFolder();
    void batchNeverWritesOverItsInputs_data();
    void batchNeverWritesOverItsInputs();
    void info();
    void help();
    void fitBringsLargePicturesDown_data();
    void fitBringsLargePicturesDown();
    void animatedCursor();
    void convertOneAniFrame();
    void pointersForLinux();
    void iconSetsAndHicolor();
    void sizeListsAndOutputsAreBounded();
    void largePictureAtSixteenSizes();

  private:
    QString input_;
};

void CliTest::initTestCase() {
    QVERIFY2(QFileInfo(cliPath()).isExecutable(), qPrintable(cliPath()));
    input_ = writeScratchFile("in.bmp", encodeBmp(inputPicture()));
}

void CliTest::convertWritesWhatSaveAsWrites_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<QByteArray>("expected");
    // Every kind and depth is checked in-process (tests/workflows/tst_conversion.cpp);
    // here one file of each kind, through the options that choose them.
    const QImage doc = documentImageFrom(inputPicture());
    QTest::newRow("icon 8 bits") << "out.ico" << QStringList{"--bits", "8"}
                                 << toQByteArray(iconFileAsSaved(doc, 8));
    QTest::newRow("icon, default 24 bits")
        << "OUT.ICO" << QStringList{} << toQByteArray(iconFileAsSaved(doc, 24));
    QTest::newRow("b/w cursor at 31,2")
        << "out.cur" << QStringList{"--bits=1", "--hotspot", "31,2"}
        << toQByteArray(cursorFileFromTempIcon(cursorTempIcon(doc, 1), {31, 2}).value());
    QTest::newRow("bitmap") << "out.bmp" << QStringList{} << toQByteArray(encodeBmp(doc));
    QTest::newRow("icon 32 bits") << "out.ico" << QStringList{"--bits", "32"}
                                  << toQByteArray(
                                         writeAlphaIcon({{toPixels(alphaFromKey(doc)), {}}}));
    QTest::newRow("cursor 32 bits at 7,8")
        << "out.cur" << QStringList{"--bits", "32", "--hotspot", "7,8"}
        << toQByteArray(writeAlphaIcon({{toPixels(alphaFromKey(doc)), {7, 8}}}, 2));
}

void CliTest::convertWritesWhatSaveAsWrites() {
    QFETCH(QString, name);
    QFETCH(QStringList, options);
    QFETCH(QByteArray, expected);
    const QString out = scratchFolder() + '/' + name;
    // An older, larger file at OUT is replaced whole.
    QFile old(out);
    QVERIFY(old.open(QIODevice::WriteOnly));
    old.write(QByteArray(10000, 'x'));
    old.close();
    const Run r = runCli(QStringList{"convert", input_, out} + options);
    QCOMPARE(r.err, QByteArray());
    QCOMPARE(r.exitCode, 0);
    QCOMPARE(fileContents(out), expected);
}

void CliTest::convertAnIconKeepsItsTransparency() {
    const QString in = writeScratchFile("in.ico", WriteIconFile(inputPicture(), 24));
    const QString out = scratchFolder() + "/again.ico";
    QCOMPARE(runCli({"convert", in, out, "--bits", "24"}).exitCode, 0);
    const auto decoded = decodeIcon(fileContents(out));
    QVERIFY(decoded.ok());
    const Pixels& img = decoded->preferred().image;
    QCOMPARE(qAlpha(img.pixel(0, 0)), 0);
    QCOMPARE(img.pixel(1, 0), qRgb(197, 197, 196));
    // Outside the 20 x 10 picture the icon is transparent too.
    QCOMPARE(qAlpha(img.pixel(25, 25)), 0);
    QCOMPARE(img.pixel(19, 9), qRgb(30, 60, 90));
}

void CliTest::usageErrors_data() {
    QTest::addColumn<QStringList>("args");
    const QString out = "/tmp/never-written.ico";
    QTest::newRow("nothing") << QStringList{};
    QTest::newRow("unknown command") << QStringList{"shrink", "a", "b"};
    QTest::newRow("convert without OUT") << QStringList{"convert", "a.bmp"};
    QTest::newRow("three files") << QStringList{"convert", "a", "b.ico", "c.ico"};
    QTest::newRow("unknown extension") << QStringList{"convert", "a.bmp", "b.png"};
    QTest::newRow("no extension") << QStringList{"convert", "a.bmp", "b"};
    QTest::newRow("bits 16") << QStringList{"convert", "a.bmp", out, "--bits", "16"};
    QTest::newRow("bits missing") << QStringList{"convert", "a.bmp", out, "--bits"};
    QTest::newRow("bits 4 cursor") << QStringList{"convert", "a.bmp", "c.cur", "--bits", "4"};
    QTest::newRow("bits for bitmap") << QStringList{"convert", "a.bmp", "c.bmp", "--bits", "24"};
    QTest::newRow("hotspot for icon") << QStringList{"convert", "a.bmp", out, "--hotspot", "1,1"};
    QTest::newRow("hotspot 32") << QStringList{"convert", "a.bmp", "c.cur", "--hotspot", "32,0"};
    QTest::newRow("hotspot one number") << QStringList{"convert", "a.bmp", "c.cur", "--hotspot=3"};
    QTest::newRow("unknown option") << QStringList{"convert", "a.bmp", out, "--size", "3"};
    QTest::newRow("info without file") << QStringList{"info"};
    QTest::newRow("fit unknown") << QStringList{"convert", "a.bmp", out, "--fit", "crop"};
    QTest::newRow("fit missing") << QStringList{"convert", "a.bmp", out, "--fit"};
    QTest::newRow("--to without a folder") << QStringList{"convert", "a.bmp", out, "--to", "cur"};
    QTest::newRow("--to unknown") << QStringList{"convert", "a.bmp", "/tmp", "--to", "png"};
    QTest::newRow("list without a folder") << QStringList{"convert", "-", out};
    QTest::newRow("frame 0") << QStringList{"convert", "a.ani", out, "--frame", "0"};
    QTest::newRow("frame not a number") << QStringList{"convert", "a.ani", out, "--frame=x"};
}

void CliTest::usageErrors() {
    QFETCH(QStringList, args);
    const Run r = runCli(args);
    QCOMPARE(r.exitCode, 2);
    QCOMPARE(r.err.count('\n'), 1);
    QVERIFY(r.err.startsWith("tessary-cli: "));
    QVERIFY(r.out.isEmpty());
}

void CliTest::failuresLeaveTheOldFile_data() {
    QTest::addColumn<QString>("in");
    QTest::addColumn<QString>("message");
    QTest::newRow("missing input") << scratchFolder() + "/missing.bmp"
                                   << "Error # 53";
    QTest::newRow("33 x 32 input")
        << writeScratchFile("wide.bmp", encodeBmp(filledImage(QSize(33, 32), Black))) << "33 x 32";
    QTest::newRow("32 x 33 input")
        << writeScratchFile("tall.bmp", encodeBmp(filledImage(QSize(32, 33), Black))) << "32 x 33";
    // Refused from the header: pixel data that could never fill it is not even looked at.
    QTest::newRow("9000 x 9000 PNG")
        << writeScratchFile("large.png", pngClaiming(9000, 9000)) << "9000 x 9000 pixels";
    QTest::newRow("damaged icon") << writeScratchFile(
                                         "cut.ico",
                                         toQByteArray(WriteIconFile(inputPicture(), 8)).left(500))
                                  << "Error # 481";
    QTest::newRow("not a picture") << writeScratchFile("text.ico", "hello") << "Error # 481";
}

void CliTest::failuresLeaveTheOldFile() {
    QFETCH(QString, in);
    QFETCH(QString, message);
    const QString out = writeScratchFile("kept.ico", "old contents");
    const Run r = runCli({"convert", in, out});
    QCOMPARE(r.exitCode, 1);
    QCOMPARE(r.err.count('\n'), 1);
    QVERIFY2(r.err.contains(message.toUtf8()), r.err.constData());
    QCOMPARE(fileContents(out), QByteArray("old contents"));

    const Run noFolder = runCli({"convert", input_, scratchFolder() + "/none/x.ico"});
    QCOMPARE(noFolder.exitCode, 1);
    QVERIFY(noFolder.err.contains("Error # 76 - Path not found"));
}

// The image readers' own warnings (libpng's, Qt's) never reach a script: the line of ours
// is all it sees.
void CliTest::damagedPicturesGiveOneLine_data() {
    QTest::addColumn<QByteArray>("bytes");
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    QVERIFY(inputPicture().save(&buffer, "png"));
    const qsizetype idat = png.indexOf("IDAT");
    QByteArray badCrc = png;
    badCrc[idat + 4] = char(badCrc[idat + 4] ^ 0x55); // pixels that fail their checksum
    // An icon whose one entry is a PNG without its pixels.
    const QByteArray entry = pngClaiming(16, 16);
    QByteArray icon("\0\0\1\0\1\0\x10\x10\0\0\1\0\x20\0", 14);
    icon += char(entry.size()) + QByteArray("\0\0\0\x16\0\0\0", 7) + entry;
    QTest::newRow("PNG of 0 x 0") << pngClaiming(0, 0);
    QTest::newRow("PNG of 2^31 x 1") << pngClaiming(0x80000000u, 1);
    QTest::newRow("PNG with a bad CRC") << badCrc;
    QTest::newRow("PNG cut short") << png.left(idat + 20);
    QTest::newRow("icon with a short PNG entry") << icon;
}

void CliTest::damagedPicturesGiveOneLine() {
    QFETCH(QByteArray, bytes);
    const QString in = writeScratchFile("damaged.png", bytes);
    const QString out = writeScratchFile("kept.ico", "old contents");
    const Run r = runCli({"convert", in, out});
    QCOMPARE(r.exitCode, 1);
    // The icon decoder may add what it found wrong in brackets.
    QCOMPARE(r.err.count('\n'), 1);
    QVERIFY2(r.err.startsWith(
                 QString("tessary-cli: %1: Error # 481 - Invalid picture").arg(in).toUtf8()),
             r.err.constData());
    QCOMPARE(fileContents(out), QByteArray("old contents"));
}

void CliTest::diskFullLeavesTheOldFile() {
    // A 4 KB file system of its own in a private mount namespace: the old file takes its
    // only page, so the new one cannot be written.
    const QString unshare = QStandardPaths::findExecutable("unshare");
    if (unshare.isEmpty()) QSKIP("unshare is not installed");
    const QString folder = scratchFolder() + "/full";
    QDir().mkpath(folder);
    const QString script =
        QStringLiteral("mount -t tmpfs -o size=4k tmpfs \"$1\" || exit 99; "
                       "printf old > \"$1/x.ico\"; \"$2\" convert \"$3\" \"$1/x.ico\"; rc=$?; "
                       "printf ' rc=%s ' $rc; cat \"$1/x.ico\"");
    QProcess p;
    p.start(unshare, {"-rm", "sh", "-c", script, "sh", folder, cliPath(), input_});
    QVERIFY(p.waitForFinished(30000));
    const QByteArray out = p.readAllStandardOutput();
    if (p.exitCode() == 99 || !out.contains("rc=")) QSKIP("cannot mount a small file system here");
    QVERIFY2(p.readAllStandardError().contains("Error # 61 - Disk full"), out.constData());
    QCOMPARE(out, QByteArray(" rc=1 old"));
}

// A 0444 file is refused for root too, and a write stopped by the file-size limit is a
// full disk rather than the end of the program; either way the old file stays as it was.
void CliTest::readOnlyAndSizeLimitedTargets() {
    const QString readOnly = writeScratchFile("readonly.ico", "old contents");
    QFile::setPermissions(readOnly, QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther);
    Run r = runCli({"convert", input_, readOnly});
    QCOMPARE(r.exitCode, 1);
    QCOMPARE(QString(r.err),
             QString("tessary-cli: %1: Error # 70 - Permission denied\n").arg(readOnly));
    QCOMPARE(fileContents(readOnly), QByteArray("old contents"));
    const QFile::Permissions anyWrite = QFile::WriteOwner | QFile::WriteGroup | QFile::WriteOther;
    QCOMPARE(QFileInfo(readOnly).permissions() & anyWrite, QFile::Permissions());

    const QString limited = writeScratchFile("limited.ico", "old contents");
    QProcess p;
    p.start("sh",
            {"-c", "ulimit -f 1; exec \"$0\" convert \"$1\" \"$2\"", cliPath(), input_, limited});
    QVERIFY(p.waitForFinished(30000));
    QCOMPARE(p.exitStatus(), QProcess::NormalExit);
    QCOMPARE(p.exitCode(), 1);
    QCOMPARE(QString(p.readAllStandardError()),
             QString("tessary-cli: %1: Error # 61 - Disk full\n").arg(limited));
    QCOMPARE(fileContents(limited), QByteArray("old contents"));
}

// Several inputs and a folder, or the inputs' names on standard input: each becomes the
// file a single conversion writes, named after it; a failure is its own line and the rest
// go on.
void CliTest::batchIntoFolder() {
    const QImage small = solidImage(8, 4, RGB(0, 128, 255));
    const QString second = scratchFolder() + "/second.png";
    QVERIFY(small.save(second, "png"));
    const QString broken = writeScratchFile("broken.gif", "not a picture at all");
    const QByteArray firstIcon =
        toQByteArray(iconFileAsSaved(documentImageFrom(inputPicture()), 8));
    const QByteArray secondIcon = toQByteArray(iconFileAsSaved(documentImageFrom(small), 8));

    const QString folder = scratchFolder();
    Run r = runCli({"convert", input_, broken, second, folder, "--bits", "8"});
    QCOMPARE(r.exitCode, 1);
    QCOMPARE(QString(r.err),
             QString("tessary-cli: %1: Error # 481 - Invalid picture\n").arg(broken));
    QCOMPARE(fileContents(folder + "/in.ico"), firstIcon);
    QCOMPARE(fileContents(folder + "/second.ico"), secondIcon);
    QVERIFY(!QFileInfo::exists(folder + "/broken.ico"));

    const QString fromList = scratchFolder();
    QProcess p;
    p.start(cliPath(), {"convert", "-", fromList, "--to", "cur", "--bits", "1"});
    p.write((input_ + "\n" + second + "\n").toUtf8());
    p.closeWriteChannel();
    QVERIFY(p.waitForFinished(30000));
    QCOMPARE(p.readAllStandardError(), QByteArray());
    QCOMPARE(p.exitCode(), 0);
    QCOMPARE(fileContents(fromList + "/in.cur"),
             toQByteArray(
                 cursorFileFromTempIcon(cursorTempIcon(documentImageFrom(inputPicture()), 1), {})
                     .value()));
    QCOMPARE(fileContents(fromList + "/second.cur"),
             toQByteArray(
                 cursorFileFromTempIcon(cursorTempIcon(documentImageFrom(small), 1), {}).value()));
}

// A batch is checked whole before anything is written: an output that is one of its own
// inputs (however its path is spelled), or two inputs whose outputs share a name, case
// aside, end the run with the error line and leave every file as it was.
void CliTest::batchNeverWritesOverItsInputs_data() {
    QTest::addColumn<QStringList>("inputs"); // relative to the folder; "-": from stdin
    QTest::addColumn<QString>("into");       // the folder, or a folder in it
    QTest::addColumn<QStringList>("stdinNames");
    QTest::addColumn<QString>("output"); // the output the error line names
    QTest::addColumn<QString>("why");    // what the line says after the number
    QTest::newRow("an icon into its own folder")
        << QStringList{"big.ico"} << "" << QStringList{} << "big.ico"
        << "File already exists (it is the input %1/big.ico, which the batch would write over";
    QTest::newRow("the same through a link to the folder")
        << QStringList{"alias/big.ico"} << "" << QStringList{} << "big.ico"
        << "File already exists (it is the input %1/alias/big.ico, which the batch would write "
           "over";
    QTest::newRow("a.bmp and a.BMP")
        << QStringList{"c.bmp", "a.bmp", "a.BMP"} << "/out" << QStringList{} << "out/a.ico"
        << "File already exists (%1/a.bmp and %1/a.BMP would both be written as a.ico";
    QTest::newRow("a.bmp and a.BMP from standard input")
        << QStringList{"-"} << "/out" << QStringList{"c.bmp", "a.bmp", "a.BMP"} << "out/a.ico"
        << "File already exists (%1/a.bmp and %1/a.BMP would both be written as a.ico";
    // Names end at LF or CR LF, as a list made on Windows has them.
    QTest::newRow("a.bmp and a.BMP from standard input, CR LF")
        << QStringList{"-"} << "/out" << QStringList{"c.bmp\r", "a.bmp\r", "a.BMP\r"} << "out/a.ico"
        << "File already exists (%1/a.bmp and %1/a.BMP would both be written as a.ico";
    // Case aside beyond ASCII, as such a disk compares names.
    QTest::newRow("\u00c4.bmp and \u00e4.bmp")
        << QStringList{"c.bmp", "\u00c4.bmp", "\u00e4.bmp"} << "/out" << QStringList{}
        << "out/\u00e4.ico"
        << "File already exists (%1/\u00c4.bmp and %1/\u00e4.bmp would both be written as "
           "\u00e4.ico";
}

void CliTest::batchNeverWritesOverItsInputs() {
    QFETCH(QStringList, inputs);
    QFETCH(QString, into);
    QFETCH(QStringList, stdinNames);
    QFETCH(QString, output);
    QFETCH(QString, why);
    const QString folder = scratchFolder();
    QVERIFY(QDir(folder).mkdir("out"));
    QVERIFY(QFile::link(folder, folder + "/alias"));
    // An icon of eight sizes, which a conversion would make a single 32 x 32 one.
    QCOMPARE(runCli({"convert", input_, folder + "/big.ico", "--sizes", "windows"}).exitCode, 0);
    QCOMPARE(decodeIcon(fileContents(folder + "/big.ico"))->images.size(), std::size_t(8));
    QVERIFY(inputPicture().save(folder + "/c.bmp", "BMP"));
    QVERIFY(inputPicture().save(folder + "/a.bmp", "BMP"));
    QVERIFY(solidImage(64, 64, RGB(255, 0, 0)).save(folder + "/a.BMP", "BMP"));
    auto everyFile = [&] {
        QMap<QString, QByteArray> files;
        for (const QString& name : QDir(folder).entryList(QDir::Files | QDir::Hidden))
            files.insert(name, fileContents(folder + '/' + name));
        return files;
    };
    const QMap<QString, QByteArray> before = everyFile();

    QStringList args{"convert"};
    for (const QString& in : inputs)
        args << (in == "-" ? in : folder + '/' + in);
    args << folder + into << "--to"
         << "ico"
         << "--fit"
         << "aspect";
    QProcess p;
    p.start(cliPath(), args);
    for (const QString& name : stdinNames)
        p.write((folder + '/' + name + '\n').toUtf8());
    p.closeWriteChannel();
    QVERIFY(p.waitForFinished(30000));
    QCOMPARE(p.exitCode(), 1);
    const QString expected =
        QStringLiteral("tessary-cli: %1/%2: Error # 58 - ").arg(folder, output) + why.arg(folder) +
        "; nothing was converted)\n";
    QCOMPARE(QString::fromUtf8(p.readAllStandardError()), expected);
    QCOMPARE(everyFile(), before);
    QCOMPARE(QDir(folder + "/out").entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
             QStringList());
}

void CliTest::info() {
    const QImage doc = documentImageFrom(inputPicture());
    const QString cur =
        writeScratchFile("x.cur", cursorFileFromTempIcon(cursorTempIcon(doc, 1), {4, 30}).value());
    Run r = runCli({"info", cur});
    QCOMPARE(r.exitCode, 0);
    QCOMPARE(r.out, QByteArray("cursor 32x32 1-bit hotspot 4,30\n"));

    r = runCli({"info", writeScratchFile("x.ico", iconFileAsSaved(doc, 8))});
    QCOMPARE(r.out, QByteArray("icon 32x32 8-bit\n"));

    // One line per image, in file order.
    const QByteArray small = toQByteArray(WriteIconFile(doc, 4)),
                     large = toQByteArray(WriteIconFile(doc, 24));
    QByteArray two = small.left(6) + small.mid(6, 16) + large.mid(6, 16);
    two[4] = 2;
    qToLittleEndian<quint32>(38, two.data() + 6 + 12);
    qToLittleEndian<quint32>(38 + small.size() - 22, two.data() + 22 + 12);
    two += small.mid(22) + large.mid(22);
    r = runCli({"info", writeScratchFile("two.ico", two)});
    QCOMPARE(r.out, QByteArray("icon 32x32 4-bit\nicon 32x32 24-bit\n"));

    r = runCli({"info", input_});
    QCOMPARE(r.exitCode, 0);
    QCOMPARE(r.out, QByteArray("picture 20x10\n"));

    // From the header alone: the few bytes of pixel data would never decode.
    r = runCli({"info", writeScratchFile("large.png", pngClaiming(9000, 9000))});
    QCOMPARE(r.exitCode, 0);
    QCOMPARE(r.out, QByteArray("picture 9000x9000\n"));

    r = runCli({"info", scratchFolder() + "/missing.ico"});
    QCOMPARE(r.exitCode, 1);
    QVERIFY(r.err.contains("Error # 53 - File not found"));
    QVERIFY(r.out.isEmpty());
}

void CliTest::help() {
    for (const QStringList& args : {QStringList{"--help"}, QStringList{"convert", "--help"}}) {
        const Run r = runCli(args);
        QCOMPARE(r.exitCode, 0);
        QVERIFY(r.out.startsWith("Usage:"));
        QVERIFY(r.out.contains("tessary-cli convert IN OUT"));
    }
}

// ani writes exactly the builder's file; info reads it back frame by frame.
void CliTest::animatedCursor() {
    QImage picture = test::solidImage(32, 32, RGB(0, 0, 255));
    picture.setPixel(0, 0, toQRgb(TransparentKey));
    const QByteArray bw = toQByteArray(CursorFromIcon(WriteIconFile(picture, 1), {3, 4}));
    const QByteArray colour = toQByteArray(CursorFromIcon(WriteIconFile(picture, 24), {5, 6}));
    const QString a = test::writeScratchFile("a.cur", bw);
    const QString b = test::writeScratchFile("b.cur", colour);
    const QString out = test::scratchFolder() + "/made.ani";
    const Run made = runCli({"ani", out, "--interval", "2 5ms", a, b, a});
    QCOMPARE(made.exitCode, 0);
    QCOMPARE(fileContents(out), aniFile({bw, colour, bw}, 2));

    const Run shown = runCli({"info", out});
    QCOMPARE(shown.exitCode, 0);
    QCOMPARE(QString::fromUtf8(shown.out),
             QStringLiteral("frame 1 cursor 32x32 1-bit hotspot 3,4\n"
                            "frame 2 cursor 32x32 24-bit hotspot 5,6\n"
                            "frame 3 cursor 32x32 1-bit hotspot 3,4\n"
                            "steps 3 rate 2\n"));

    const Run invalid = runCli({"ani", out, "--interval", "0.5", a});
    QCOMPARE(invalid.exitCode, 1);
    QCOMPARE(invalid.err,
             QByteArray("tessary-cli: " + out.toUtf8() + ": Error # 5 - Invalid interval\n"));
    QCOMPARE(fileContents(out), aniFile({bw, colour, bw}, 2)); // untouched
    QCOMPARE(runCli({"ani", out, a}).exitCode, 2);
}

// convert --frame takes one frame of an animated cursor: its pixels, and its hotspot
// when it becomes a cursor unless --hotspot says otherwise.
void CliTest::convertOneAniFrame() {
    QImage red = test::solidImage(32, 32, RGB(255, 0, 0));
    red.setPixel(0, 0, toQRgb(TransparentKey));
    const QImage blue = test::solidImage(32, 32, RGB(0, 0, 255));
    const QByteArray file = toQByteArray(writeAni({CursorFromIcon(WriteIconFile(red, 24), {3, 4}),
                                                   CursorFromIcon(WriteIconFile(blue, 24), {9, 7})},
                                                  2));
    const QString ani = test::writeScratchFile("two.ani", file);
    const QString folder = test::scratchFolder();

    struct Case {
        QStringList args;
        QString out;
        int type;
        QPoint hotspot;
        QRgb colour;
    };
    // Frames, hotspots and fits are checked in-process (tests/workflows/tst_conversion.cpp);
    // here one cursor and one icon of a frame, as the options choose them.
    const QList<Case> cases = {
        {{"--frame=2"}, folder + "/second.cur", 2, {9, 7}, qRgb(0, 0, 255)},
        {{"--frame", "1", "--bits", "24"}, folder + "/first.ico", 1, {}, qRgb(255, 0, 0)},
    };
    for (const Case& c : cases) {
        const Run r = runCli(QStringList{"convert", ani, c.out} + c.args);
        QVERIFY2(r.exitCode == 0, r.err.constData());
        const auto icon = decodeIcon(fileContents(c.out));
        QVERIFY(icon.ok());
        QCOMPARE(icon->type, c.type);
        const IconImage& image = icon->preferred();
        if (c.type == 2) QCOMPARE(QPoint(image.hotspot), c.hotspot);
        QCOMPARE(image.image.pixel(20, 20), c.colour);
        QCOMPARE(qAlpha(image.image.pixel(0, 0)), c.colour == qRgb(255, 0, 0) ? 0 : 255);
    }
    const Run bitmap = runCli({"convert", ani, folder + "/second.bmp", "--frame", "2"});
    QCOMPARE(bitmap.exitCode, 0);
    QCOMPARE(QImage(folder + "/second.bmp").pixel(0, 0), qRgb(0, 0, 255));

    const Run missing = runCli({"convert", ani, folder + "/third.ico", "--frame", "3"});
    QCOMPARE(missing.exitCode, 1);
    QVERIFY2(missing.err.contains("there is no frame 3: the animated cursor has 2 frames"),
             missing.err.constData());
    QVERIFY(!QFile::exists(folder + "/third.ico"));
    // A frame larger than 32 x 32 (icoutils makes it): its hotspot goes with the centre of
    // its pixel. 48 x 48 to 32 x 32: x floor(1.5 * 32 / 48) = 1, y floor(46.5 * 32 / 48) =
    // 31 (the corner of the pixel, which the command line followed before, gave 0,30).
    QImage square(48, 48, QImage::Format_RGB32);
    square.fill(qRgb(255, 0, 0));
    QVERIFY(square.save(folder + "/square.png"));
    QCOMPARE(QProcess::execute("icotool", {"-c", "--cursor", "--hotspot-x=1", "--hotspot-y=46",
                                           "-o", folder + "/square.cur", folder + "/square.png"}),
             0);
    const QString squareAni =
        test::writeScratchFile("square.ani", aniFile({fileContents(folder + "/square.cur")}, 1));
    const Run fitted = runCli(
        {"convert", squareAni, folder + "/square-out.cur", "--frame", "1", "--fit", "aspect"});
    QVERIFY2(fitted.exitCode == 0, fitted.err.constData());
    QCOMPARE(QPoint(decodeIcon(fileContents(folder + "/square-out.cur"))->preferred().hotspot),
             QPoint(1, 31));
    const QString plain =
        test::writeScratchFile("plain.cur", CursorFromIcon(WriteIconFile(red, 24), {0, 0}));
    const Run notAni = runCli({"convert", plain, folder + "/x.ico", "--frame", "1"});
    QCOMPARE(notAni.exitCode, 1);
    QVERIFY2(notAni.err.contains("not an animated cursor"), notAni.err.constData());
    // An animated cursor without --frame says how to choose one.
    const Run noFrame = runCli({"convert", ani, folder + "/x.ico"});
    QCOMPARE(noFrame.exitCode, 1);
    QVERIFY2(noFrame.err.contains("choose one of its frames with --frame N"),
             noFrame.err.constData());
}

// xcursor, theme, and convert and info for an Xcursor file, as a script runs them.
void CliTest::pointersForLinux() {
    const QImage doc = documentImageFrom(inputPicture());
    const QByteArray cursor =
        toQByteArray(cursorFileFromTempIcon(cursorTempIcon(doc, 24), {19, 9}).value());
    const QString cur = writeScratchFile("linux.cur", cursor);
    const QString xcur = scratchFolder() + "/linux.xcur";

    Run r = runCli({"xcursor", cur, xcur, "--sizes", "32,64"});
    QCOMPARE(r.err, QByteArray());
    QCOMPARE(r.exitCode, 0);
    r = runCli({"info", xcur});
    QCOMPARE(r.out, QByteArray("xcursor 32x32 size 32 hotspot 19,9 delay 0\n"
                               "xcursor 64x64 size 64 hotspot 39,19 delay 0\n"));
    // And back: a 32-bit entry of each size with its hotspot, with --bits 32 too; the 32
    // one the cursor's own pixels. At 24 bits, the cursor file itself, byte for byte.
    const QString back = scratchFolder() + "/back.cur", back32 = scratchFolder() + "/back32.cur";
    QCOMPARE(runCli({"convert", xcur, back}).exitCode, 0);
    QCOMPARE(runCli({"info", back}).out, QByteArray("cursor 32x32 32-bit hotspot 19,9\n"
                                                    "cursor 64x64 32-bit hotspot 39,19\n"));
    QCOMPARE(runCli({"convert", xcur, back32, "--bits", "32"}).exitCode, 0);
    QCOMPARE(fileContents(back32), fileContents(back));
    const Result<IconFile> original = decodeIcon(cursor), returned = decodeIcon(fileContents(back));
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x)
            QCOMPARE(premultiplied(returned->images[0].image.pixel(x, y)),
                     premultiplied(original->images[0].image.pixel(x, y)));
    const QString back24 = scratchFolder() + "/back24.cur";
    QCOMPARE(runCli({"convert", xcur, back24, "--bits", "24"}).exitCode, 0);
    QCOMPARE(fileContents(back24), cursor);
    // A hotspot given is in the 32 picture's pixels and moves with it.
    QCOMPARE(runCli({"convert", xcur, back, "--hotspot", "31,0"}).exitCode, 0);
    QCOMPARE(runCli({"info", back}).out, QByteArray("cursor 32x32 32-bit hotspot 31,0\n"
                                                    "cursor 64x64 32-bit hotspot 63,1\n"));
    const QString one = scratchFolder() + "/one.ani";
    QCOMPARE(runCli({"convert", xcur, one}).exitCode, 0);
    QCOMPARE(decodeAni(fileContents(one))->frameBytes,
             std::vector<Bytes>{toBytes(fileContents(back32))});

    const QString icons = scratchFolder() + "/cli-icons";
    r = runCli({"theme", icons, "--name", "Cli", "--sizes", "24", "arrow=" + cur, "IBEAM=" + cur});
    QCOMPARE(r.err, QByteArray());
    QCOMPARE(r.exitCode, 0);
    QCOMPARE(r.out, (icons + "/cli\n").toUtf8());
    QVERIFY(QFileInfo(icons + "/cli/cursors/default").isSymLink());
    QVERIFY(QFileInfo(icons + "/cli/cursors/xterm").isFile());
    // Not again without --replace; with it, yes.
    r = runCli({"theme", icons, "--name", "Cli", "Arrow=" + cur});
    QCOMPARE(r.exitCode, 1);
    QVERIFY(r.err.contains("replaced only when asked"));
    QCOMPARE(runCli({"theme", icons, "--name", "Cli", "--replace", "Arrow=" + cur}).exitCode, 0);
    QVERIFY(!QFileInfo::exists(icons + "/cli/cursors/xterm"));

    const QList<QStringList> usage{{"theme", icons, "Arrow=" + cur},
                                   {"theme", icons, "--name", "X", "Cell=" + cur},
                                   {"theme", icons, "--name", " ", "Arrow=" + cur},
                                   {"theme", "--install", icons, "--name", "X", "Arrow=" + cur},
                                   {"theme", "--apply"},
                                   {"xcursor", cur, xcur, "--sizes", "32,32"},
                                   {"xcursor", cur, xcur, "--sizes", "4"},
                                   {"convert", cur, scratchFolder() + "/x.ani"}};
    for (const QStringList& args : usage) {
        r = runCli(args);
        QVERIFY2(r.exitCode == 2 || (args.first() == "convert" && r.exitCode == 1),
                 qPrintable(args.join(' ') + ": " + r.err));
    }
}

// Sets of sizes, a Linux application's icons, one entry out of an icon.
void CliTest::iconSetsAndHicolor() {
    QImage big(700, 500, QImage::Format_ARGB32);
    big.fill(qRgba(30, 90, 200, 255));
    const QString in = scratchFolder() + "/big.png";
    QVERIFY(big.save(in));
    const QString hicolor = scratchFolder() + "/share";
    Run r = runCli({"convert", in, hicolor, "--to", "hicolor", "--name", "myapp"});
    QCOMPARE(r.err, QByteArray());
    QCOMPARE(r.exitCode, 0);
    for (int side : {16, 22, 24, 32, 48, 64, 128, 256, 512}) {
        const QImage png(QStringLiteral("%1/hicolor/%2x%2/apps/myapp.png").arg(hicolor).arg(side));
        QCOMPARE(png.size(), QSize(side, side));
        QCOMPARE(png.pixel(side / 2, side / 2), qRgb(30, 90, 200));
        QCOMPARE(qAlpha(png.pixel(side / 2, 0)), 0); // wider than tall: bands above and below
    }

    const QString ico = scratchFolder() + "/set.ico";
    QCOMPARE(runCli({"convert", in, ico, "--sizes", "favicon"}).exitCode, 0);
    // The same bytes on every run.
    const QString again = scratchFolder() + "/again.ico";
    QCOMPARE(runCli({"convert", in, again, "--sizes", "favicon"}).exitCode, 0);
    QCOMPARE(fileContents(again), fileContents(ico));
    QCOMPARE(runCli({"info", ico}).out,
             QByteArray("icon 48x48 32-bit\nicon 32x32 32-bit\nicon 16x16 32-bit\n"));
    const QString cur = scratchFolder() + "/set.cur";
    QCOMPARE(runCli({"convert", in, cur, "--sizes", "64,32", "--hotspot", "699,0"}).exitCode, 0);
    QCOMPARE(runCli({"info", cur}).out,
             QByteArray("cursor 64x64 32-bit hotspot 63,9\ncursor 32x32 32-bit hotspot 31,4\n"));
    const QString one = scratchFolder() + "/one.png";
    QCOMPARE(runCli({"convert", ico, one, "--size", "32"}).exitCode, 0);
    QCOMPARE(QImage(one).size(), QSize(32, 32));
    r = runCli({"convert", ico, one, "--size", "20"});
    QCOMPARE(r.exitCode, 1);
    QVERIFY(r.err.contains("there is no 20-pixel image"));
    for (const QStringList& args :
         QList<QStringList>{{"convert", in, ico, "--sizes", "huge"},
                            {"convert", in, ico, "--sizes", "16", "--bits", "8"},
                            {"convert", in, hicolor, "--to", "hicolor"},
                            {"convert", in, ico, "--sizes", "16", "--hotspot", "1,1"}})
        QCOMPARE(runCli(args).exitCode, 2);
}

// At most 16 sizes a list, none past 256 in an icon; an Xcursor file that would pass 32 MB
// is refused before anything is made, and nothing is written; a 300-frame pointer is made
// at all five sizes.
void CliTest::sizeListsAndOutputsAreBounded() {
    QStringList seventeen;
    for (int size = 16; size <= 32; ++size)
        seventeen << QString::number(size);
    const QString list = seventeen.join(',');
    const QString ico = scratchFolder() + "/bounded.ico", xcur = scratchFolder() + "/bounded.xcur";
    const QString cur = writeScratchFile("bounded.cur", cursorFile(24, RGB(1, 2, 3), {0, 0}));
    const QList<std::pair<QStringList, QByteArray>> usage{
        {{"convert", input_, ico, "--sizes", list}, "a set has at most 16"},
        {{"xcursor", cur, xcur, "--sizes", list}, "a pointer has at most 16"},
        {{"theme", scratchFolder() + "/bounded-icons", "--name", "B", "--sizes", list,
          "Arrow=" + cur},
         "a pointer has at most 16"}};
    for (const auto& [args, why] : usage) {
        const Run r = runCli(args);
        QCOMPARE(r.exitCode, 2);
        QCOMPARE(r.err, "tessary-cli: --sizes lists 17 sizes; " + why + " (try --help)\n");
    }

    // An .ico or .cur has a byte for each side, 0 meaning 256: 512 cannot be written, and
    // two entries would both claim 256.
    const Run icon = runCli({"convert", input_, ico, "--sizes", "512,256,32"});
    QCOMPARE(icon.exitCode, 2);
    QCOMPARE(icon.err, QByteArray("tessary-cli: --sizes: 512 is larger than an .ico or .cur can "
                                  "hold: its sizes go up to 256 pixels (try --help)\n"));
    QVERIFY(!QFile::exists(ico));

    const QString huge = writeScratchFile("4095.ani", hostile::aniOfFrames(4095));
    Run r = runCli({"xcursor", huge, xcur});
    QCOMPARE(r.exitCode, 1);
    QCOMPARE(r.err, "tessary-cli: " + huge.toUtf8() +
                        ": Error # 6 - Overflow (4095 frames at 5 sizes would make a 270 MB "
                        "Xcursor file, more than 32 MB)\n");
    QVERIFY(!QFile::exists(xcur));

    const QString animated = writeScratchFile("300.ani", hostile::aniOfFrames(300));
    r = runCli({"xcursor", animated, xcur});
    QCOMPARE(r.err, QByteArray());
    QCOMPARE(r.exitCode, 0);
    r = runCli({"info", xcur});
    const QList<QByteArray> lines = r.out.trimmed().split('\n');
    QCOMPARE(lines.size(), 1500);
    QCOMPARE(lines.first(), QByteArray("xcursor 24x24 size 24 hotspot 0,0 delay 83"));
    QCOMPARE(lines.last(), QByteArray("xcursor 96x96 size 96 hotspot 61,31 delay 83"));
}

// A 16-megapixel picture at sixteen sizes up to 256: every size made (the area averaging
// reads the source once a size, keeping only the rows it is working on).
void CliTest::largePictureAtSixteenSizes() {
    QImage picture(4096, 4096, QImage::Format_RGB32);
    picture.fill(qRgb(30, 90, 200));
    const QString in = scratchFolder() + "/16mp.png";
    QVERIFY(picture.save(in));
    const QList<int> sizes{256, 224, 192, 160, 128, 112, 96, 80, 64, 56, 48, 40, 32, 24, 20, 16};
    QStringList list;
    QByteArray expected;
    for (int side : sizes) {
        list << QString::number(side);
        expected += QStringLiteral("icon %1x%1 32-bit%2\n")
                        .arg(side)
                        .arg(side >= 256 ? " png" : "")
                        .toUtf8();
    }
    const QString ico = scratchFolder() + "/16mp.ico";
    const Run r = runCli({"convert", in, ico, "--sizes", list.join(',')});
    QCOMPARE(r.err, QByteArray());
    QCOMPARE(r.exitCode, 0);
    QCOMPARE(runCli({"info", ico}).out, expected);
    const Result<IconFile> icon = decodeIcon(fileContents(ico));
    QVERIFY(icon.ok());
    for (const IconImage& image : icon->images)
        QCOMPARE(image.image.pixel(image.image.width() - 1, 0), qRgba(30, 90, 200, 255));
}

TESSARY_TEST(CliTest)
#include "tst_cli.moc"

void CliTest::fitBringsLargePicturesDown_data() {
    QTest::addColumn<QSize>("size");
    QTest::addColumn<QString>("fit");
    QTest::addColumn<QRect>("covered");
    // The import window's letterbox for the whole picture: n = floor(32 * short / long).
    QTest::newRow("300 x 100 aspect") << QSize(300, 100) << "aspect" << QRect(0, 11, 32, 10);
    QTest::newRow("100 x 300 aspect") << QSize(100, 300) << "aspect" << QRect(11, 0, 10, 32);
    QTest::newRow("40 x 40 aspect") << QSize(40, 40) << "aspect" << QRect(0, 0, 32, 32);
    QTest::newRow("300 x 100 fill") << QSize(300, 100) << "fill" << QRect(0, 0, 32, 32);
    QTest::newRow("small picture is not fitted") << QSize(20, 10) << "fill" << QRect(0, 0, 20, 10);
}

void CliTest::fitBringsLargePicturesDown() {
    QFETCH(QSize, size);
    QFETCH(QString, fit);
    QFETCH(QRect, covered);
    const QString in = writeScratchFile("large.bmp", encodeBmp(filledImage(size, RGB(0, 0, 255))));
    const QString out = scratchFolder() + "/fitted.ico";
    const Run r = runCli({"convert", in, out, "--fit", fit});
    QCOMPARE(r.exitCode, 0);
    const auto icon = decodeIcon(fileContents(out));
    QVERIFY(icon.ok());
    const QImage image = toQImage(documentImageFrom(icon->preferred().image));
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x)
            QCOMPARE(fromQRgb(image.pixel(x, y)),
                     covered.contains(x, y) ? RGB(0, 0, 255) : TransparentKey);
}
