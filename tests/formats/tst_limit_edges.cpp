// Every limit the program keeps, held at its edge: for each, a file (or a count) just
// inside it, which is accepted, and one just outside, which is refused by that limit. The
// figures are worked by hand from what the program promises, not taken from its
// constants, so that a constant changed by mistake moves the edge away from the figures
// here. A file of S bytes may cost 300 MB + 40 x S of memory, 300 MB being 314,572,800
// bytes, and a decoded picture is counted at 10 bytes a pixel: a picture may have
// (314,572,800 + 40 x S) / 10 pixels, and never more than 100,000,000.
#include "app/ThumbnailWalls.h"
#include "formats/AniFormat.h"
#include "formats/DecodeBudget.h"
#include "formats/ExecutableIcon.h"
#include "formats/PictureLoader.h"
#include "formats/XcursorFormat.h"
#include "platform/QtConversions.h"
#include "platform/qt/XdgFileTypeRegistry.h"
#include "support/CraftedPe.h"
#include "support/Fixtures.h"
#include "support/HostileFiles.h"
#include "support/TestRegistry.h"
#include "workflows/CursorPack.h"
#include "workflows/IconSet.h"
#include "workflows/InstallInf.h"
#include "workflows/WindowsCursor.h"
#include "workflows/XcursorConversion.h"

#include <QBuffer>
#include <QDir>
#include <QImage>
#include <QImageWriter>
#include <QTest>
#include <ctime>
#include <fcntl.h>
#include <functional>
#include <sys/mman.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace tessary;
using namespace tessary::test;
using namespace tessary::test::hostile;

namespace {

// What a limit said of one case: empty when it was accepted, else the refusal.
using Check = std::function<QString()>;

template <class T> QString outcome(const Result<T>& result) {
    return result.ok() ? QString() : QString::fromStdString(result.error().description);
}

QByteArray paddedTo(QByteArray bytes, qsizetype size) {
    if (bytes.size() > size) return {}; // the fixture grew past the figure: the row fails
    return bytes + QByteArray(size - bytes.size(), '\0');
}

// A PNG of exactly `size` bytes: the picture, then a private chunk of padding (which the
// reader drops as it drops any chunk it does not need) before its end.
QByteArray pngOfSize(const QByteArray& png, qsizetype size) {
    const qsizetype padding = size - png.size() - 12;
    if (padding < 0) return {};
    QByteArray out = png;
    out.insert(png.indexOf("IEND") - 4, pngChunk("paDd", QByteArray(padding, '\0')));
    return out;
}

// A grey baseline JPEG of width x height, every pixel the same.
QByteArray blankJpeg(int width, int height) {
    QImage grey(width, height, QImage::Format_Grayscale8);
    grey.fill(128);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "JPEG");
    writer.setQuality(10);
    writer.write(grey);
    return bytes;
}

// A placeable metafile of width x height pixels (units at 96 to the inch) holding no
// drawing: its header and the end record.
QByteArray blankMetafile(int width, int height) {
    ByteWriter w;
    w.u32(0x9AC6CDD7);
    w.u16(0);
    for (int v : {0, 0, width, height, 96})
        w.u16(quint16(v));
    w.u32(0);
    quint16 checksum = 0;
    const Bytes head = w.take();
    for (int i = 0; i < 10; ++i)
        checksum ^= quint16(head[std::size_t(2 * i)] | (head[std::size_t(2 * i + 1)] << 8));
    w.raw(head);
    w.u16(checksum);
    for (int v : {1, 9, 0x0300})
        w.u16(quint16(v));
    w.u32(9 + 3); // the file's words: this header and the end record
    w.u16(0);
    w.u32(3);
    w.u16(0);
    w.u32(3); // the end record
    w.u16(0);
    return toQByteArray(w.take());
}

// An Xcursor file of `entries` table entries: one names a 1 x 1 image, the others are
// comments, which cost nothing to pass over.
QByteArray xcursorOfComments(quint32 entries) {
    ByteWriter w;
    w.raw(xcursorHeader(entries));
    const quint32 chunk = quint32(16 + 12 * qint64(entries));
    w.u32(0xFFFD0002u);
    w.u32(32);
    w.u32(chunk);
    for (quint32 i = 1; i < entries; ++i) {
        w.u32(0xFFFE0001u);
        w.u32(1);
        w.u32(chunk);
    }
    xcursorOnePixelChunk(w, 32);
    return toQByteArray(w.take());
}

// `frames` frames of a 256 x 256 pointer, all at the one nominal size 256.
std::vector<XcursorImage> largeFrames(int frames) {
    Pixels picture(256, 256, Pixels::Alpha::Straight);
    picture.fill(0xFF203040u);
    std::vector<XcursorImage> images;
    for (int i = 0; i < frames; ++i)
        images.push_back({256, picture, Point(0, 0), 50});
    return images;
}

XcursorPlan planOfBytes(std::int64_t bytes) {
    XcursorPlan plan;
    plan.frames = 1;
    plan.sizes = 1;
    plan.bytes = bytes;
    return plan;
}

QString sizesList(int first, int count) {
    QStringList sizes;
    for (int i = 0; i < count; ++i)
        sizes << QString::number(first + i);
    return sizes.join(',');
}

QString installInfOfExpansion(int characters) {
    const QString folder = scratchFolder();
    QFile inf(folder + "/Install.inf");
    if (!inf.open(QIODevice::WriteOnly)) return {};
    inf.write("[Version]\r\nsignature=\"$CHICAGO$\"\r\n[Scheme.Reg]\r\n"
              "HKCU,\"Control Panel\\Cursors\\Schemes\",\"Pack\",,\"%long%\"\r\n"
              "[Strings]\r\nlong=\"" +
              QByteArray(characters, 'x') + "\"\r\n");
    return inf.fileName();
}

// Registers an opener with a mimeapps.list of `bytes` bytes in a scratch home.
QString registerWithListOf(qsizetype bytes) {
    const QString home = scratchFolder();
    QDir().mkpath(home + "/config");
    QFile list(home + "/config/mimeapps.list");
    if (!list.open(QIODevice::WriteOnly)) return "the list cannot be made";
    const QByteArray section = "[Default Applications]\n#";
    list.write(section + QByteArray(bytes - section.size() - 1, 'x') + "\n");
    list.close();
    const QByteArray oldData = qgetenv("XDG_DATA_HOME"), oldConfig = qgetenv("XDG_CONFIG_HOME");
    qputenv("XDG_DATA_HOME", (home + "/data").toUtf8());
    qputenv("XDG_CONFIG_HOME", (home + "/config").toUtf8());
    const Status done = XdgFileTypeRegistry().registerOpener(
        {"image/vnd.microsoft.icon", "tessary-ico.desktop", "Tessary", {"/t", "%f"}, {}});
    qputenv("XDG_DATA_HOME", oldData);
    qputenv("XDG_CONFIG_HOME", oldConfig);
    return outcome(done);
}

// What work said in a process of its own, forked from this one, so that the walls it
// raises stay there; its standard error comes back with what it said. A child that ends
// other than by returning is told by how it ended.
QString inChildProcess(const std::function<std::string()>& work) {
    int pipeEnds[2];
    if (pipe(pipeEnds) != 0) return "no pipe";
    const pid_t pid = fork();
    if (pid == 0) {
        close(pipeEnds[0]);
        dup2(pipeEnds[1], STDERR_FILENO);
        const std::string said = work();
        [[maybe_unused]] const ssize_t n = write(pipeEnds[1], said.data(), said.size());
        _exit(0);
    }
    close(pipeEnds[1]);
    std::string said;
    char block[512];
    for (ssize_t n; (n = read(pipeEnds[0], block, sizeof block)) > 0;)
        said.append(block, std::size_t(n));
    close(pipeEnds[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    if (WIFEXITED(status) && WEXITSTATUS(status) == 0) return QString::fromStdString(said);
    return QString("ended with status %1 (signal %2) after: %3")
        .arg(WIFEXITED(status) ? WEXITSTATUS(status) : -1)
        .arg(WIFSIGNALED(status) ? WTERMSIG(status) : 0)
        .arg(QString::fromStdString(said));
}

// This process's address space in bytes, as the kernel counts it against its wall (the
// first figure of /proc/self/statm, in pages); read with bare system calls, so that
// nothing is mapped between this and what the caller maps next.
std::int64_t addressSpaceInUse() {
    char text[128] = {};
    const int fd = open("/proc/self/statm", O_RDONLY);
    if (fd < 0) return -1;
    const ssize_t n = read(fd, text, sizeof text - 1);
    close(fd);
    std::int64_t pages = 0;
    for (ssize_t i = 0; i < n && text[i] >= '0' && text[i] <= '9'; ++i)
        pages = pages * 10 + (text[i] - '0');
    return pages * sysconf(_SC_PAGESIZE);
}

// Behind the thumbnailer's walls: whether `beyond` bytes more than the wall leaves (a
// negative number: fewer) can still be mapped. Empty when they could.
std::string mappedPastAddressWall(std::int64_t wall, std::int64_t beyond) {
    tessary::raiseProcessWalls(tessary::cli::ThumbnailWalls, "", 1);
    const std::int64_t size = wall - addressSpaceInUse() + beyond;
    if (size <= 0) return "this test process already uses more than the wall";
    void* at = mmap(nullptr, std::size_t(size), PROT_NONE,
                    MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
    if (at == MAP_FAILED) return "mapping refused";
    munmap(at, std::size_t(size));
    return {};
}

double processorSeconds() {
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return double(now.tv_sec) + double(now.tv_nsec) / 1e9;
}

// Behind the thumbnailer's walls, a process that spins: it tells when it has used 4.5
// seconds of processor time and, were it still running, 5.5. Run once for both rows.
const QString& spunBehindWalls() {
    static const QString said = inChildProcess([] {
        tessary::raiseProcessWalls(tessary::cli::ThumbnailWalls, "stopped by the wall\n", 7);
        bool toldHalf = false;
        for (;;) {
            const double used = processorSeconds();
            if (used >= 4.5 && !toldHalf) {
                toldHalf = true;
                [[maybe_unused]] const ssize_t n = write(STDERR_FILENO, "ran 4.5 s\n", 10);
            }
            if (used >= 5.5) return std::string("ran 5.5 s");
        }
    });
    return said;
}

// A Windows program whose icon, put together as an .ico file, is `size` bytes: the sample
// icon's one entry (22 bytes of header and directory) and an image padded to the rest.
QByteArray programWithIconOf(qsizetype size) {
    QImage picture(32, 32, QImage::Format_RGB32);
    picture.fill(Qt::darkCyan);
    QByteArray icon = WriteIconFile(picture, 24);
    if (icon.size() > size) return {};
    icon.append(QByteArray(size - icon.size(), '\x5A'));
    return CraftedPe(false, icon).bytes;
}

QString helperPath() {
    return QDir(qEnvironmentVariable("TESSARY_BINARY_DIR",
                                     QCoreApplication::applicationDirPath() + "/.."))
        .filePath("tessary-wmf");
}

} // namespace

Q_DECLARE_METATYPE(Check)

class LimitEdgesTest : public QObject {
    Q_OBJECT
  private slots:
    void initTestCase() {
        isolateUserFiles();
        qputenv("TESSARY_WMF_HELPER", helperPath().toUtf8());
        QVERIFY2(QFileInfo(helperPath()).isExecutable(), qPrintable(helperPath()));
    }

    void eachLimitAtItsEdge_data() {
        QTest::addColumn<Check>("check");
        // Empty: accepted. Otherwise words of the refusal that name this limit.
        QTest::addColumn<QString>("refusal");
        const QString forItsFile = "may make";
        const QString megapixels = "the largest picture Tessary opens is 100 megapixels";

        // The allowance of a small file. At S = 20,480 bytes a picture may have
        // (314,572,800 + 819,200) / 10 = 31,539,200 pixels, 8192 x 3850 exactly; one byte
        // less, (314,572,800 + 819,160) / 10 = 31,539,196, four pixels short of it.
        const auto decoded = [](auto make, qsizetype size) -> Check {
            return [=] {
                const QByteArray file = make(size);
                if (file.size() != size) return QString("the fixture is not %1 bytes").arg(size);
                return outcome(decodePicture(file));
            };
        };
        const auto png = [](qsizetype size) { return pngOfSize(pngOfBlankRows(8192, 3850), size); };
        const auto gif = [](qsizetype size) {
            return paddedTo(gifOfLargeScreen(8192, 3850, 0), size);
        };
        const auto bmp = [](qsizetype size) { return rle8BitmapOfLineEnds(8192, 3850, int(size)); };
        const auto wmf = [](qsizetype size) { return paddedTo(blankMetafile(8192, 3850), size); };
        QTest::newRow("PNG 8192 x 3850 in 20,480 bytes") << decoded(png, 20'480) << QString();
        QTest::newRow("PNG 8192 x 3850 in 20,479 bytes") << decoded(png, 20'479) << forItsFile;
        QTest::newRow("GIF 8192 x 3850 in 20,480 bytes") << decoded(gif, 20'480) << QString();
        QTest::newRow("GIF 8192 x 3850 in 20,479 bytes") << decoded(gif, 20'479) << forItsFile;
        QTest::newRow("BMP 8192 x 3850 in 20,480 bytes") << decoded(bmp, 20'480) << QString();
        QTest::newRow("BMP 8192 x 3850 in 20,479 bytes") << decoded(bmp, 20'479) << forItsFile;
        QTest::newRow("metafile 8192 x 3850 in 20,480 bytes") << decoded(wmf, 20'480) << QString();
        QTest::newRow("metafile 8192 x 3850 in 20,479 bytes") << decoded(wmf, 20'479) << forItsFile;
        // A real JPEG of that size is larger: at S = 614,400 bytes,
        // (314,572,800 + 24,576,000) / 10 = 33,914,880 pixels, 8192 x 4140 exactly; at
        // 614,399 bytes 33,914,876.
        const auto jpeg = [](qsizetype size) { return paddedTo(blankJpeg(8192, 4140), size); };
        QTest::newRow("JPEG 8192 x 4140 in 614,400 bytes") << decoded(jpeg, 614'400) << QString();
        QTest::newRow("JPEG 8192 x 4140 in 614,399 bytes") << decoded(jpeg, 614'399) << forItsFile;

        // The size cap, told from the header: 10000 x 10000 is 100,000,000 pixels,
        // 10000 x 10001 is 10,000 more.
        const auto sized = [](QByteArray file) -> Check {
            return [=] { return outcome(pictureSize(file)); };
        };
        QTest::newRow("PNG claiming 10000 x 10000")
            << sized(pngClaiming(10000, 10000)) << QString();
        QTest::newRow("PNG claiming 10000 x 10001")
            << sized(pngClaiming(10000, 10001)) << megapixels;
        QTest::newRow("GIF of 10000 x 10000")
            << sized(gifOfLargeScreen(10000, 10000, 0)) << QString();
        QTest::newRow("GIF of 10000 x 10001")
            << sized(gifOfLargeScreen(10000, 10001, 0)) << megapixels;
        QTest::newRow("BMP of 10000 x 10000")
            << sized(rle8BitmapOfLineEnds(10000, 10000, 0)) << QString();
        QTest::newRow("BMP of 10000 x 10001")
            << sized(rle8BitmapOfLineEnds(10000, 10001, 0)) << megapixels;
        QTest::newRow("JPEG of 10000 x 10000")
            << sized(progressiveCmykJpegOfEmptyScans(10000, 10000, 1)) << QString();
        QTest::newRow("JPEG of 10000 x 10001")
            << sized(progressiveCmykJpegOfEmptyScans(10000, 10001, 1)) << megapixels;
        QTest::newRow("metafile of 10000 x 10000")
            << sized(blankMetafile(10000, 10000)) << QString();
        QTest::newRow("metafile of 10000 x 10001")
            << sized(blankMetafile(10000, 10001)) << megapixels;

        // A JPEG's scans times its pixels: 2,000,000,000 over 4000 x 2000 = 8,000,000
        // pixels is 250 scans.
        QTest::newRow("JPEG of 4000 x 2000, 250 scans") << Check([] {
            return outcome(decodePicture(progressiveCmykJpegOfEmptyScans(4000, 2000, 250)));
        }) << QString();
        QTest::newRow("JPEG of 4000 x 2000, 251 scans") << Check([] {
            return outcome(decodePicture(progressiveCmykJpegOfEmptyScans(4000, 2000, 251)));
        }) << "more scans than its size leaves room for";

        // The Xcursor table: 65,536 entries at most, however little they name.
        const auto xcursor = [](QByteArray file) -> Check {
            return [=] {
                DecodeBudget budget;
                return outcome(decodeXcursor(file, budget));
            };
        };
        QTest::newRow("Xcursor table of 65,536 entries")
            << xcursor(xcursorOfComments(65'536)) << QString();
        QTest::newRow("Xcursor table of 65,537 entries")
            << xcursor(xcursorOfComments(65'537)) << "more than 65536 entries";
        // One file's images share 16,777,216 pixels (64 MB), each image charged 256 pixels
        // besides its own: 65,280 images of 1 x 1 take 65,280 x 257 = 16,776,960, and
        // 65,281 take 16,777,217.
        QTest::newRow("65,280 Xcursor images of 1 x 1")
            << xcursor(xcursorEntriesAtOneChunk(65'280)) << QString();
        QTest::newRow("65,281 Xcursor images of 1 x 1")
            << xcursor(xcursorEntriesAtOneChunk(65'281)) << "images too large in total";
        // An animated cursor's steps share the same 16,777,216 pixels: a step of a 32 x 32
        // frame is charged 1,024 + 256, so 13,107 steps take 16,776,960 and 13,108 take
        // 16,778,240.
        QTest::newRow("animated cursor of 13,107 steps")
            << Check([] { return outcome(decodeAni(aniOfOneFrameSteps(13'107))); }) << QString();
        QTest::newRow("animated cursor of 13,108 steps")
            << Check([] { return outcome(decodeAni(aniOfOneFrameSteps(13'108))); })
            << "steps too large in total";

        // An Xcursor file made is at most 32 MB, 33,554,432 bytes: its 16-byte header and,
        // for each image, a 12-byte table entry, a 36-byte chunk header and 4 bytes a pixel.
        // 254 steps of a 32 x 32 frame at 31 and 179: 16 + 254 x (48 + 3,844 + 48 +
        // 128,164) = 33,554,432. At 8, 9, 47 and 175: 16 + 254 x (4 x 48 + 4 x 32,979) =
        // 33,555,448.
        const auto xcursorOut = [](std::vector<int> sizes) -> Check {
            return [=] { return outcome(xcursorPlanOf(aniOfOneFrameSteps(254), sizes)); };
        };
        QTest::newRow("Xcursor file of 33,554,432 bytes") << xcursorOut({31, 179}) << QString();
        QTest::newRow("Xcursor file of 33,555,448 bytes")
            << xcursorOut({8, 9, 47, 175}) << "MB Xcursor file";
        // A Windows cursor made is at most 32 MB too. A frame of one 256 x 256 32-bit entry
        // is a .cur of 6 + 16 + 40 + 262,144 + 8,192 (the mask) = 270,398 bytes: 124 of
        // them are 33,529,352, leaving 25,080 bytes for the animated cursor around them;
        // 125 are 33,799,750, past 33,554,432 before anything else is counted.
        QTest::newRow("animated cursor of 124 frames of 256 x 256")
            << Check([] { return outcome(windowsCursorOf(largeFrames(124))); }) << QString();
        QTest::newRow("animated cursor of 125 frames of 256 x 256")
            << Check([] { return outcome(windowsCursorOf(largeFrames(125))); }) << "MB cursor";
        // A theme made is at most 256 MB, 268,435,456 bytes, all its files together.
        const auto theme = [](std::int64_t second) -> Check {
            return [=] {
                return outcome(pointerThemeFits({planOfBytes(134'217'728), planOfBytes(second)}));
            };
        };
        QTest::newRow("theme of 268,435,456 bytes") << theme(134'217'728) << QString();
        QTest::newRow("theme of 268,435,457 bytes") << theme(134'217'729) << "MB theme";

        // A cursor pack made is at most 256 MB too, all its cursors together.
        const auto pack = [](std::int64_t bytes) -> Check {
            return [=] { return outcome(cursorPackFits(bytes, 17)); };
        };
        QTest::newRow("pack of 268,435,456 bytes") << pack(268'435'456) << QString();
        QTest::newRow("pack of 268,435,457 bytes") << pack(268'435'457) << "MB pack";

        // At most 16 sizes asked for.
        const auto xcursorSizes = [](int count) -> Check {
            return [=] {
                return parseXcursorSizes(sizesList(8, count).toStdString()) ? QString() : "refused";
            };
        };
        QTest::newRow("16 Xcursor sizes") << xcursorSizes(16) << QString();
        QTest::newRow("17 Xcursor sizes") << xcursorSizes(17) << "refused";
        const auto iconSizes = [](int count) -> Check {
            return [=] { return outcome(iconSetSizes(sizesList(1, count).toStdString())); };
        };
        QTest::newRow("16 icon set sizes") << iconSizes(16) << QString();
        QTest::newRow("17 icon set sizes") << iconSizes(17) << "at most 16";

        // An Install.inf's scheme grows to at most 65,536 characters with its variables
        // filled in.
        const auto inf = [](int characters) -> Check {
            return [=] {
                return outcome(installInfReport(installInfOfExpansion(characters).toStdString()));
            };
        };
        QTest::newRow("Install.inf scheme of 65,536 characters") << inf(65'536) << QString();
        QTest::newRow("Install.inf scheme of 65,537 characters") << inf(65'537) << "grows past";

        // mimeapps.list is edited when it is at most 1 MB, 1,048,576 bytes.
        QTest::newRow("mimeapps.list of 1,048,576 bytes")
            << Check([] { return registerWithListOf(1'048'576); }) << QString();
        QTest::newRow("mimeapps.list of 1,048,577 bytes")
            << Check([] { return registerWithListOf(1'048'577); }) << "is larger than";
        // The icon of a Windows program is put together as an .ico file of at most 32 MB,
        // 33,554,432 bytes; one byte more and the program has no icon we take.
        const auto programIcon = [](qsizetype size) -> Check {
            return [=] {
                const QByteArray program = programWithIconOf(size);
                if (program.isEmpty()) return QString("no fixture");
                const Result<Bytes> icon = IconFileFromExecutable(program);
                if (!icon.ok()) return outcome(icon);
                return icon->empty() ? QString("no icon taken") : QString();
            };
        };
        QTest::newRow("icon of a program, 33,554,432 bytes")
            << programIcon(33'554'432) << QString();
        QTest::newRow("icon of a program, 33,554,433 bytes")
            << programIcon(33'554'433) << "no icon taken";

        // The thumbnailer's walls: 512 MB of address space, 536,870,912 bytes, and 5 seconds
        // of processor time, after which it says why and fails.
        const auto mapped = [](std::int64_t beyond) -> Check {
            return [=] {
                return inChildProcess([=] { return mappedPastAddressWall(536'870'912, beyond); });
            };
        };
#ifndef __SANITIZE_ADDRESS__ // the address sanitizer reserves terabytes of address space
        QTest::newRow("thumbnailer mapping up to 536,870,912 bytes") << mapped(0) << QString();
        QTest::newRow("thumbnailer mapping a page past 536,870,912 bytes")
            << mapped(4096) << "mapping refused";
#endif
        QTest::newRow("thumbnailer running 4.5 s") << Check([] {
            return spunBehindWalls().contains("ran 4.5 s") ? QString() : spunBehindWalls();
        }) << QString();
        QTest::newRow("thumbnailer running 5.5 s")
            << Check([] { return spunBehindWalls(); })
            << "ended with status 7 (signal 0) after: ran 4.5 s\nstopped by the wall";
    }

    void eachLimitAtItsEdge() {
        QFETCH(Check, check);
        QFETCH(QString, refusal);
        const QString said = check();
        if (refusal.isEmpty())
            QVERIFY2(said.isEmpty(), qPrintable("refused: " + said));
        else
            QVERIFY2(said.contains(refusal),
                     qPrintable("expected a refusal with '" + refusal + "', got '" + said + "'"));
    }
};

TESSARY_TEST(LimitEdgesTest)
#include "tst_limit_edges.moc"
