// The folders' dependency rule, read from the sources themselves. The layers, lowest first:
// platform; editing and formats (side by side: neither uses the other); workflows; windows;
// app. A folder uses itself and the layers below. A file's library follows from its path:
// platform/qt/ and windows/ are the widget library, app/ the programs, everything else the
// widget-free core, which includes no QtWidgets header and nothing of the widget library.
// Within the core, the files the sources.cmake files list as codecs make the library
// tessary-cli links alone: none of them includes a Qt header or a file of ours outside
// that library.
#include "support/TestRegistry.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QtTest>

namespace {

const QMap<QString, QStringList> Allowed = {
    {"platform", {"platform"}},
    {"editing", {"platform", "editing"}},
    {"formats", {"platform", "formats"}},
    {"workflows", {"platform", "editing", "formats", "workflows"}},
    {"windows", {"platform", "editing", "formats", "workflows", "windows"}},
    {"app", {"platform", "editing", "formats", "workflows", "windows", "app"}},
};

enum class Library { Core, Ui, Programs };

// The library a source file belongs to, from its path relative to the source folder.
Library libraryOf(const QString& relativePath) {
    if (relativePath.startsWith("app/")) return Library::Programs;
    if (relativePath.startsWith("windows/") || relativePath.startsWith("platform/qt/"))
        return Library::Ui;
    return Library::Core;
}

QString sourceDir() {
    return qEnvironmentVariable("TESSARY_SOURCE_DIR");
}

QStringList includesOf(const QString& path, const QRegularExpression& pattern) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return {};
    QStringList found;
    for (const QByteArray& line : file.readAll().split('\n')) {
        const auto match = pattern.match(QString::fromUtf8(line));
        if (match.hasMatch()) found << match.captured(1);
    }
    return found;
}

// Every source file of the layered folders, relative to the source folder.
QStringList sourceFiles() {
    QStringList files;
    for (const QString& folder : Allowed.keys()) {
        QDirIterator it(sourceDir() + '/' + folder, {"*.h", "*.cpp"}, QDir::Files,
                        QDirIterator::Subdirectories);
        while (it.hasNext())
            files << QDir(sourceDir()).relativeFilePath(it.next());
    }
    return files;
}

// The files a sources.cmake lists for one library's variable.
QStringList listedFiles(const QString& cmakeFile, const QString& variable) {
    QFile file(cmakeFile);
    if (!file.open(QIODevice::ReadOnly)) return {};
    const QString text = QString::fromUtf8(file.readAll());
    QStringList found;
    for (qsizetype start = text.indexOf(variable); start >= 0;
         start = text.indexOf(variable, start + 1)) {
        const qsizetype end = text.indexOf(')', start);
        if (end < 0) break;
        found << text.mid(start, end - start)
                     .split(QRegularExpression("\\s+"), Qt::SkipEmptyParts)
                     .filter(QRegularExpression("\\.(h|cpp)$"));
    }
    return found;
}

// Every sources.cmake of the layered folders.
QStringList sourceLists() {
    QStringList lists;
    for (const QString& folder : Allowed.keys()) {
        QDirIterator it(sourceDir() + '/' + folder, {"sources.cmake"}, QDir::Files,
                        QDirIterator::Subdirectories);
        while (it.hasNext())
            lists << it.next();
    }
    return lists;
}

// The codec library: what tessary-cli links, without Qt.
QStringList codecFiles() {
    QStringList codecs;
    for (const QString& path : sourceLists())
        codecs << listedFiles(path, "TESSARY_CODEC_SOURCES");
    return codecs;
}

} // namespace

class LayeringTest : public QObject {
    Q_OBJECT
  private slots:
    void initTestCase() { QVERIFY2(QDir(sourceDir()).exists("editing"), "TESSARY_SOURCE_DIR"); }

    void includesPointDownward() {
        const QRegularExpression ours("^\\s*#\\s*include\\s+\"((\\w+)/[^\"]+)\"");
        QStringList wrong;
        const QStringList files = sourceFiles();
        QVERIFY(files.size() > 100);
        for (const QString& file : files) {
            const QString folder = file.section('/', 0, 0);
            QFile source(sourceDir() + '/' + file);
            QVERIFY(source.open(QIODevice::ReadOnly));
            for (const QByteArray& line : source.readAll().split('\n')) {
                const auto match = ours.match(QString::fromUtf8(line));
                if (!match.hasMatch()) continue;
                const QString target = match.captured(1), targetFolder = match.captured(2);
                if (Allowed.contains(targetFolder) && !Allowed[folder].contains(targetFolder))
                    wrong << file + " includes " + target;
                else if (libraryOf(file) == Library::Core && libraryOf(target) == Library::Ui)
                    wrong << file + " (core) includes " + target;
            }
        }
        QVERIFY2(wrong.isEmpty(), qPrintable(wrong.join("; ")));
    }

    void coreHasNoWidgets() {
        const QDir widgets(qEnvironmentVariable("TESSARY_QT_WIDGETS_DIR"));
        QVERIFY2(widgets.exists("QWidget"), "TESSARY_QT_WIDGETS_DIR");
        const QRegularExpression qtHeader("^\\s*#\\s*include\\s+<(?:QtWidgets/)?(Q\\w+)>");
        QStringList wrong;
        int checked = 0;
        for (const QString& file : sourceFiles()) {
            if (libraryOf(file) != Library::Core) continue;
            ++checked;
            for (const QString& header : includesOf(sourceDir() + '/' + file, qtHeader))
                if (widgets.exists(header)) wrong << file + " includes " + header;
        }
        QVERIFY(checked > 50);
        QVERIFY2(wrong.isEmpty(), qPrintable(wrong.join("; ")));
    }

    // The build lists each file in the library its path names, and every source file is built.
    void buildListsFollowPaths() {
        QStringList core, ui, wrong;
        for (const QString& path : sourceLists()) {
            core << listedFiles(path, "TESSARY_CORE_SOURCES");
            ui << listedFiles(path, "TESSARY_UI_SOURCES");
        }
        core << codecFiles();
        QVERIFY(core.size() > 50 && ui.size() > 20);
        for (const QString& file : core)
            if (libraryOf(file) != Library::Core) wrong << file + " listed in the core library";
        for (const QString& file : ui)
            if (libraryOf(file) != Library::Ui) wrong << file + " listed in the widget library";
        for (const QString& file : sourceFiles())
            if (libraryOf(file) != Library::Programs && !core.contains(file) &&
                !ui.contains(file) && !file.startsWith("formats/wmf/"))
                wrong << file + " in no library";
        QVERIFY2(wrong.isEmpty(), qPrintable(wrong.join("; ")));
    }

    // tessary-cli links the codec library alone, so that it starts without loading Qt:
    // no codec file includes a Qt header, or a file of ours outside that library.
    void codecsIncludeNoQt() {
        const QStringList codecs = codecFiles();
        const QRegularExpression qtHeader("^\\s*#\\s*include\\s+<(Q[A-Za-z]\\w*(?:/\\w+)?)>");
        const QRegularExpression ours("^\\s*#\\s*include\\s+\"((\\w+)/[^\"]+)\"");
        QStringList wrong;
        for (const QString& file : codecs) {
            if (libraryOf(file) != Library::Core) wrong << file + " is not in a core folder";
            for (const QString& header : includesOf(sourceDir() + '/' + file, qtHeader))
                wrong << file + " includes " + header;
            for (const QString& header : includesOf(sourceDir() + '/' + file, ours))
                if (Allowed.contains(header.section('/', 0, 0)) && !codecs.contains(header))
                    wrong << file + " includes " + header;
        }
        QVERIFY(codecs.size() > 30);
        QVERIFY2(wrong.isEmpty(), qPrintable(wrong.join("; ")));
    }

    // ... and the program as built loads none: what the dynamic loader would load for it.
    void commandLineLoadsNoQt() {
        const QString cli = qEnvironmentVariable("TESSARY_BINARY_DIR") + "/tessary-cli";
        QVERIFY2(QFile::exists(cli), qPrintable(cli));
        QProcess ldd;
        ldd.start("ldd", {cli});
        QVERIFY(ldd.waitForFinished(30000));
        QCOMPARE(ldd.exitCode(), 0);
        const QString loaded = QString::fromUtf8(ldd.readAllStandardOutput());
        QVERIFY2(loaded.contains("libpng"), qPrintable(loaded));
        QVERIFY2(!loaded.contains("libQt"), qPrintable(loaded));
    }
};

TESSARY_TEST(LayeringTest)
#include "tst_layering.moc"
