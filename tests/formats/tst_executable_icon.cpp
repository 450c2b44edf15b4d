// The icon of a Windows program: small PE files built here byte by byte (whole and
// damaged in every way the reader checks), and real programs from Debian's win32-loader
// and nsis-common packages read by us and by icoutils' wrestool and icotool.
#include "formats/ExecutableIcon.h"
#include "formats/IconFormat.h"
#include "platform/QtConversions.h"
#include "support/CraftedPe.h"
#include "support/Fixtures.h"
#include "support/QImageAdapters.h"
#include "support/TestRegistry.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTest>
#include <functional>

using namespace tessary;
using namespace tessary::test;

namespace {

// What a damaged program may give: Icon is a result equal to the original .ico, NoIcon a
// successful result with no bytes, and Error a failed result whose number is InvalidPicture.
enum class Outcome { Icon, NoIcon, Error };

// A 32 x 32 24-bit icon with one transparent pixel.
QByteArray sampleIcon() {
    QImage picture = coordinateImage(32, 32);
    // 24-bit pixels hold no alpha, so this one travels as a key colour and has to survive as
    // transparency in the icon.
    picture.setPixel(3, 4, toQRgb(TransparentKey));
    return WriteIconFile(picture, 24);
}

// Looks in /usr/bin alone, not along PATH. An empty string means absent, which lets the caller
// skip instead of fail.
QString tool(const char* name) {
    const QString path = QStringLiteral("/usr/bin/") + name;
    return QFileInfo(path).isExecutable() ? path : QString();
}

bool run(const QString& program, const QStringList& args) {
    QProcess p;
    p.start(program, args);
    // A program that cannot start, or takes over 30 seconds, fails at the first test. The exit
    // code means something only after a normal exit, so the exit status is asked first.
    if (!p.waitForFinished(30000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
        qWarning() << program << args << p.readAllStandardError();
        return false;
    }
    return true;
}

} // namespace

// Lets a data column carry this type. The macro specializes a template, so it has to stand at
// global scope, after the unnamed namespace is closed.
Q_DECLARE_METATYPE(Outcome)
Q_DECLARE_METATYPE(std::function<void(CraftedPe&)>)

class ExecutableIconTest : public QObject {
    Q_OBJECT
  private slots:
    void craftedProgramsGiveTheirIcon_data() {
        QTest::addColumn<bool>("plus");
        QTest::newRow("PE32") << false;
        QTest::newRow("PE32+") << true;
    }
    void craftedProgramsGiveTheirIcon() {
        QFETCH(bool, plus);
        const CraftedPe pe(plus, sampleIcon());
        QVERIFY(IsWindowsExecutable(pe.bytes));
        const Result<Bytes> icon = IconFileFromExecutable(pe.bytes);
        QVERIFY(icon.ok());
        // The group entry and the image become the very .ico file they were made from.
        QCOMPARE(toQByteArray(*icon), pe.iconFile);
    }

    // Each row holds a function that spoils a fresh crafted program, and every row runs for both
    // kinds. Broken headers or upper directories are expected to be errors; a program that names
    // no resources, or whose icon cannot be reached lower down, just has no icon.
    void damagedPrograms_data() {
        using Damage = std::function<void(CraftedPe&)>;
        QTest::addColumn<bool>("plus");
        QTest::addColumn<Damage>("damage");
        QTest::addColumn<Outcome>("outcome");
        // Turns an offset inside the resource section into one in the file. The rows copy this
        // lambda, because their functions run after this method has returned.
        const auto rsrc = [](qint64 at) { return CraftedPe::Rsrc + at; };
        const auto cut = [](qint64 size) {
            return [size](CraftedPe& p) { p.bytes.truncate(size); };
        };
        for (bool plus : {false, true}) {
            const char* kind = plus ? "PE32+" : "PE32";
            const auto row = [&](const char* name, Damage damage, Outcome outcome) {
                QTest::addRow("%s: %s", kind, name) << plus << damage << outcome;
            };
            // The control row: with nothing changed the icon must come out, so the other rows'
            // results are due to their damage.
            row(
                "whole", [](CraftedPe&) {}, Outcome::Icon);
            row("empty file", cut(0), Outcome::Error);
            row("only MZ", cut(2), Outcome::Error);
            // The DOS header is 64 bytes and ends with the four-byte e_lfanew at 0x3C, so 63 bytes
            // lack just the last byte of that field.
            row("cut in the DOS header", cut(63), Outcome::Error);
            row("cut in the COFF header", cut(80), Outcome::Error);
            row("cut in the optional header", cut(200), Outcome::Error);
            row("cut in the section table", cut(330), Outcome::Error);
            row("cut before the resources", cut(CraftedPe::Rsrc), Outcome::Error);
            // A directory header takes 16 bytes and an entry 8, so the cut at 20 falls in the
            // middle of the first entry.
            row("cut in the root directory", cut(rsrc(20)), Outcome::Error);
            // With only 100 bytes of the image left the expected result is empty, not an error as
            // in the cuts above.
            row("cut in the icon image", cut(rsrc(CraftedPe::Image + 100)), Outcome::NoIcon);
            // Near the top of 32 bits, so that a bounds check adding in 32 bits would wrap:
            // 0xFFFFFFF0 + 24 becomes 8, which looks inside the file.
            row(
                "e_lfanew past the end", [](CraftedPe& p) { put32(p.bytes, 0x3C, 0xFFFFFFF0u); },
                Outcome::Error);
            // The magic number is 0x10B for PE32 and 0x20B for PE32+; this is neither, so the
            // layout of what follows is unknown.
            row(
                "unknown optional header",
                [](CraftedPe& p) { put16(p.bytes, CraftedPe::Optional, 0x107); }, Outcome::Error);
            // The section table begins where the optional header ends, so this size moves the
            // table out of the file.
            row(
                "optional header larger than the file",
                [](CraftedPe& p) { put16(p.bytes, CraftedPe::Coff + 16, 0xFFFF); }, Outcome::Error);
            row(
                "65,535 sections",
                [](CraftedPe& p) { put16(p.bytes, CraftedPe::Coff + 2, 0xFFFF); }, Outcome::Error);
            // Resources are the third data directory, index 2. A count of 2 leaves only indexes 0
            // and 1. The field's place differs between PE32 and PE32+, hence a member of the
            // crafted file and not a constant.
            row(
                "no resource directory entry",
                [](CraftedPe& p) { put32(p.bytes, p.countField, 2); }, Outcome::NoIcon);
            row(
                "resources at no address", [](CraftedPe& p) { put32(p.bytes, p.resourceField, 0); },
                Outcome::NoIcon);
            // Unlike address 0, which means no resources, this claims some that no section holds,
            // so it is an error.
            row(
                "resources past every section",
                [](CraftedPe& p) { put32(p.bytes, p.resourceField, 0x90000); }, Outcome::Error);
            row(
                "section data past the end",
                [](CraftedPe& p) { put32(p.bytes, p.sectionTable + 20, 0x7FFFFFF0u); },
                Outcome::Error);
            // The icon's bytes are all still there, so an overlong raw size must not cost the
            // program its icon.
            row(
                "section longer than the file",
                [](CraftedPe& p) { put32(p.bytes, p.sectionTable + 16, 0xFFFFFFFFu); },
                Outcome::Icon);
            row(
                "root with 0 entries", [rsrc](CraftedPe& p) { put16(p.bytes, rsrc(14), 0); },
                Outcome::NoIcon);
            // Named and numbered entries are counted apart and added: 131,070 here, which 16 bits
            // would cut to 65,534. At 8 bytes each they need about 1 MB, far more than the file
            // has.
            row(
                "root with 65,535 + 65,535 entries",
                [rsrc](CraftedPe& p) {
                    put16(p.bytes, rsrc(12), 0xFFFF);
                    put16(p.bytes, rsrc(14), 0xFFFF);
                },
                Outcome::Error);
            // The high bit marks a subdirectory and the rest is its offset, here 0, the root
            // itself. A reader that follows such links without a limit would never finish.
            row(
                "group type leads back to the root",
                [rsrc](CraftedPe& p) {
                    put32(p.bytes, rsrc(CraftedPe::GroupTypeEntry + 4), 0x80000000u);
                },
                Outcome::Error);
            row(
                "group type directory past the end",
                [rsrc](CraftedPe& p) {
                    put32(p.bytes, rsrc(CraftedPe::GroupTypeEntry + 4), 0x80FFFFF0u);
                },
                Outcome::Error);
            row(
                "group name leads to its own directory",
                [rsrc](CraftedPe& p) {
                    put32(p.bytes, rsrc(CraftedPe::GroupNameEntry + 4),
                          0x80000000u | CraftedPe::GroupNames);
                },
                Outcome::NoIcon);
            // 16 bytes of directory header plus 4 reach the offset field of the first entry. The
            // language level should lead to data, and here leads to itself.
            row(
                "icon language is a directory",
                [rsrc](CraftedPe& p) {
                    put32(p.bytes, rsrc(CraftedPe::IconLanguages + 20),
                          0x80000000u | CraftedPe::IconLanguages);
                },
                Outcome::NoIcon);
            row(
                "icon data past the section",
                [rsrc](CraftedPe& p) {
                    put32(p.bytes, rsrc(CraftedPe::IconData + 4), 0xFFFFFFFFu);
                },
                Outcome::NoIcon);
            // A data entry holds an address in the loaded program, not an offset in the section
            // like the directories, so it must be looked up among the sections.
            row(
                "group data at an address of no section",
                [rsrc](CraftedPe& p) { put32(p.bytes, rsrc(CraftedPe::GroupData), 0x10); },
                Outcome::NoIcon);
            row(
                "group of 0 icons",
                [rsrc](CraftedPe& p) { put16(p.bytes, rsrc(CraftedPe::Group + 4), 0); },
                Outcome::NoIcon);
            // 65,535 entries of 14 bytes need over 900 kB, so the count has to be checked against
            // the size of the group's data.
            row(
                "group of 65,535 icons",
                [rsrc](CraftedPe& p) { put16(p.bytes, rsrc(CraftedPe::Group + 4), 0xFFFF); },
                Outcome::NoIcon);
            // Offset 18 is the 6-byte group header plus 12, the icon's id in the first 14-byte
            // entry.
            row(
                "group names a missing icon",
                [rsrc](CraftedPe& p) { put16(p.bytes, rsrc(CraftedPe::Group + 18), 7); },
                Outcome::NoIcon);
        }
    }
    void damagedPrograms() {
        QFETCH(bool, plus);
        QFETCH(std::function<void(CraftedPe&)>, damage);
        QFETCH(Outcome, outcome);
        // The rows change only the bytes, so iconFile still holds the undamaged icon to compare
        // with.
        CraftedPe pe(plus, sampleIcon());
        damage(pe);
        const Result<Bytes> icon = IconFileFromExecutable(pe.bytes);
        switch (outcome) {
        case Outcome::Icon:
            QVERIFY(icon.ok());
            QCOMPARE(toQByteArray(*icon), pe.iconFile);
            break;
        case Outcome::NoIcon:
            // The message may be evaluated even when the check passes, so error() is asked for
            // only on a failed result.
            QVERIFY2(icon.ok(), icon.ok() ? "" : icon.error().message().c_str());
            QCOMPARE(icon->size(), std::size_t(0));
            break;
        case Outcome::Error:
            QVERIFY(!icon.ok());
            QCOMPARE(icon.error().number, ErrorNumber::InvalidPicture);
            break;
        }
    }

    // A signature with nothing after it, enough bytes with a wrong signature, and a real file of
    // another kind.
    void otherFilesAreNoPrograms() {
        QVERIFY(!IsWindowsExecutable(QByteArray("MZ")));
        QVERIFY(!IsWindowsExecutable(QByteArray(200, 'M')));
        QVERIFY(!IsWindowsExecutable(sampleIcon()));
    }

    // Each program's icon as wrestool rebuilds it must be ours byte for byte, and our
    // 32 x 32 image must show icotool's pixels.
    void realProgramsMatchIcoutils_data() {
        // The depth of the program's 32 x 32 image: it picks the picture icotool extracts and is
        // checked against our decoded one.
        QTest::addColumn<QString>("program");
        QTest::addColumn<int>("bitCount");
        QTest::newRow("win32-loader") << "/usr/share/win32/win32-loader.exe" << 32;
        QTest::newRow("nsis stub, PE32") << "/usr/share/nsis/Stubs/zlib-x86-ansi" << 4;
        QTest::newRow("nsis stub, PE32+") << "/usr/share/nsis/Stubs/lzma-amd64-unicode" << 4;
    }
    void realProgramsMatchIcoutils() {
        QFETCH(QString, program);
        QFETCH(int, bitCount);
        if (!QFileInfo::exists(program)) QSKIP("the Debian package with this program is absent");
        const QString wrestool = tool("wrestool"), icotool = tool("icotool");
        if (wrestool.isEmpty() || icotool.isEmpty()) QSKIP("icoutils is absent");

        QFile file(program);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray bytes = file.readAll();
        QVERIFY(IsWindowsExecutable(bytes));
        const Result<Bytes> read = IconFileFromExecutable(bytes);
        QVERIFY(read.ok());
        const QByteArray icon = toQByteArray(*read);

        const QString dir = scratchFolder();
        const QString theirs = dir + "/theirs.ico";
        // Resource type 14 is the icon group, from which wrestool rebuilds a whole .ico file.
        QVERIFY(run(wrestool, {"-x", "-t", "14", "-o", theirs, program}));
        QFile theirFile(theirs);
        QVERIFY(theirFile.open(QIODevice::ReadOnly));
        // wrestool writes a few bytes past the last image (as many as the group holds);
        // everything up to there must be ours.
        const QByteArray their = theirFile.readAll();
        // At most 20 + 14 * 16 = 244 extra bytes are accepted, so a larger difference fails and is
        // not hidden by the comparison of the common part.
        QVERIFY(their.size() >= icon.size() && their.size() <= icon.size() + 20 + 14 * 16);
        QCOMPARE(their.left(icon.size()), icon);

        QVERIFY(run(icotool, {"-x", "-w", "32", "-h", "32", "-b", QString::number(bitCount), "-o",
                              dir, theirs}));
        const QStringList pngs = QDir(dir).entryList({"theirs_*_32x32x*.png"});
        // Exactly one match, or the picture compared below might be the wrong one.
        QCOMPARE(pngs.size(), 1);
        const QImage expected =
            QImage(dir + '/' + pngs.first()).convertToFormat(QImage::Format_ARGB32);

        const Result<IconFile> decoded = decodeIcon(icon);
        QVERIFY(decoded.ok());
        const IconImage& ours = decoded->preferred();
        QCOMPARE(ours.image.size(), QSize(32, 32));
        QCOMPARE(ours.bitCount, bitCount);
        int visible = 0;
        for (int y = 0; y < 32; ++y)
            for (int x = 0; x < 32; ++x) {
                const QRgb want = expected.pixel(x, y), got = ours.image.pixel(x, y);
                QCOMPARE(qAlpha(got), qAlpha(want));
                // The colour under a fully transparent pixel is not seen and may differ between
                // the two readers, so only alpha is compared there.
                if (qAlpha(want) > 0) {
                    QCOMPARE(got, want);
                    ++visible;
                }
            }
        // Two blank pictures would agree as well; more than 100 of the 1,024 pixels must have been
        // compared in colour.
        QVERIFY(visible > 100);
    }
};

TESSARY_TEST(ExecutableIconTest)
#include "tst_executable_icon.moc"
