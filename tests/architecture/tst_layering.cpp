// The folders' dependency rule, read from the sources themselves: platform calls nothing
// of ours, editing uses platform, formats and extras use platform and editing (extras
// also formats), app wires everything; no file of the widget-free core library includes
// a QtWidgets header; and no file of the codec library (what tessary-cli links) includes
// a QtGui header or a file of ours outside that library.
#include "support/TestRegistry.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>
#include <QtTest>

namespace {

const QMap<QString, QStringList> Allowed = {
    {"platform", {"platform"}},
    {"editing", {"platform", "editing"}},
    {"formats", {"platform", "editing", "formats"}},
    {"extras", {"platform", "editing", "formats", "extras"}},
    {"app", {"platform", "editing", "formats", "extras", "app"}},
};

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

// The files a folder's sources.cmake lists for one library, in every list of it.
QStringList listedFiles(const QString& folder, const QString& variable) {
    QFile file(sourceDir() + '/' + folder + "/sources.cmake");
    if (!file.open(QIODevice::ReadOnly)) return {};
    const QString text = QString::fromUtf8(file.readAll());
    QStringList files;
    for (qsizetype start = text.indexOf(variable); start >= 0;
         start = text.indexOf(variable, start + 1)) {
        const qsizetype end = text.indexOf(')', start);
        if (end < 0) break;
        files << text.mid(start, end - start)
                     .split(QRegularExpression("\\s+"), Qt::SkipEmptyParts)
                     .filter(QRegularExpression("\\.(h|cpp)$"));
    }
    return files;
}

// The widget-free core library is both lists: the codecs and the rest of the core.
QStringList coreFiles(const QString& folder) {
    return listedFiles(folder, "TESSARY_CORE_SOURCES") +
           listedFiles(folder, "TESSARY_CODEC_SOURCES");
}

} // namespace

class LayeringTest : public QObject {
    Q_OBJECT
  private slots:
    void initTestCase() { QVERIFY2(QDir(sourceDir()).exists("editing"), "TESSARY_SOURCE_DIR"); }

    void includesPointDownward() {
        const QRegularExpression ours("^\\s*#\\s*include\\s+\"(\\w+)/");
        QStringList wrong;
        int checked = 0;
        for (auto it = Allowed.cbegin(); it != Allowed.cend(); ++it) {
            QDirIterator files(sourceDir() + '/' + it.key(), {"*.h", "*.cpp"}, QDir::Files,
                               QDirIterator::Subdirectories);
            while (files.hasNext()) {
                const QString path = files.next();
                ++checked;
                for (const QString& folder : includesOf(path, ours))
                    if (Allowed.contains(folder) && !it.value().contains(folder))
                        wrong << QDir(sourceDir()).relativeFilePath(path) + " includes " + folder;
            }
        }
        QVERIFY(checked > 50);
        QVERIFY2(wrong.isEmpty(), qPrintable(wrong.join("; ")));
    }

    void coreHasNoWidgets() {
        const QDir widgets(qEnvironmentVariable("TESSARY_QT_WIDGETS_DIR"));
        QVERIFY2(widgets.exists("QWidget"), "TESSARY_QT_WIDGETS_DIR");
        const QRegularExpression qtHeader("^\\s*#\\s*include\\s+<(?:QtWidgets/)?(Q\\w+)>");
        QStringList wrong;
        int checked = 0;
        for (const QString& folder : Allowed.keys()) {
            for (const QString& file : coreFiles(folder)) {
                ++checked;
                for (const QString& header : includesOf(sourceDir() + '/' + file, qtHeader))
                    if (widgets.exists(header)) wrong << file + " includes " + header;
            }
        }
        QVERIFY(checked > 20);
        QVERIFY2(wrong.isEmpty(), qPrintable(wrong.join("; ")));
    }

    // tessary-cli links the codec library alone, so that it starts without Qt GUI.
    void codecsHaveNoQtGui() {
        const QDir gui(qEnvironmentVariable("TESSARY_QT_GUI_DIR"));
        QVERIFY2(gui.exists("QImage"), "TESSARY_QT_GUI_DIR");
        QStringList codecs;
        for (const QString& folder : Allowed.keys())
            codecs << listedFiles(folder, "TESSARY_CODEC_SOURCES");
        const QRegularExpression qtHeader("^\\s*#\\s*include\\s+<(?:QtGui/)?(Q\\w+)>");
        const QRegularExpression ours(
            "^\\s*#\\s*include\\s+\"((?:platform|editing|formats|extras|app)/[^\"]+)\"");
        QStringList wrong;
        for (const QString& file : std::as_const(codecs)) {
            for (const QString& header : includesOf(sourceDir() + '/' + file, qtHeader))
                if (gui.exists(header)) wrong << file + " includes " + header;
            for (const QString& header : includesOf(sourceDir() + '/' + file, ours))
                if (!codecs.contains(header)) wrong << file + " includes " + header;
        }
        QVERIFY(codecs.size() > 30);
        QVERIFY2(wrong.isEmpty(), qPrintable(wrong.join("; ")));
    }
};

TESSARY_TEST(LayeringTest)
#include "tst_layering.moc"
