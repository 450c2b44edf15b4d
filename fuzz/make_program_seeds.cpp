// Writes the seeds of the program-icon fuzz target: small PE32 and PE32+ programs whose
// icon group holds one image of each depth we write, and one whose directories loop.
//   make_program_seeds <folder>
#include "formats/CodecsQImage.h"
#include "formats/IconFormat.h"
#include "support/CraftedPe.h"
#include "support/HostileFiles.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <cstdio>

using namespace tessary;

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_program_seeds <folder>\n");
        return 2;
    }
    const QString folder = QString::fromLocal8Bit(argv[1]);
    QDir().mkpath(folder);
    QImage picture(32, 32, QImage::Format_RGB32);
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x)
            picture.setPixel(x, y, qRgb(8 * x, 8 * y, 7));
    for (bool plus : {false, true})
        for (int depth : {1, 4, 8, 24}) {
            const test::CraftedPe pe(plus, WriteIconFile(picture, depth));
            QFile file(QStringLiteral("%1/%2-%3.exe")
                           .arg(folder)
                           .arg(plus ? "pe32plus" : "pe32")
                           .arg(depth));
            if (!file.open(QIODevice::WriteOnly) || file.write(pe.bytes) != pe.bytes.size())
                return 1;
        }
    // A resource directory whose names all lead to one large language directory: the
    // structure, at a size that keeps the fuzzer fast (the inputs it makes may grow to the
    // 1 MB limit).
    const QByteArray looping = test::hostile::programWithLoopingDirectories(2000);
    QFile file(folder + "/looping-directories.exe");
    if (!file.open(QIODevice::WriteOnly) || file.write(looping) != looping.size()) return 1;
    return 0;
}
