// The folders' dependency rule, read from the sources themselves: platform calls nothing
// of ours, editing uses platform, formats and extras use platform and editing (extras
// also formats), app wires everything; and no file of the widget-free core library
// includes a QtWidgets header.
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

// The files a folder's sources.cmake lists for the core library.
QStringList coreFiles(const QString& folder) {
    QFile file(sourceDir() + '/' + folder + "/sources.cmake");
    if (!file.open(QIODevice::ReadOnly)) return {};
    const QString text = QString::fromUtf8(file.readAll());
    const qsizetype start = text.indexOf("TESSARY_CORE_SOURCES");
    const qsizetype end = text.indexOf(')', start);
    if (start < 0 || end < 0) return {};
    return text.mid(start, end - start)
        .split(QRegularExpression("\\s+"), Qt::SkipEmptyParts)
        .filter(QRegularExpression("\\.(h|cpp)$"));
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
};

TESSARY_TEST(LayeringTest)
#include "tst_layering.moc"
