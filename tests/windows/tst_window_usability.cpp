// The main window for anyone: its texts in the user's language, the usual keys, the
// question that loses no work, Save in place, the title and drops.
#include "formats/AlphaIconFormat.h"
#include "formats/IconFormat.h"
#include "platform/qt/QtDialogs.h"
#include "platform/qt/UiLanguage.h"
#include "support/DesktopStandIns.h"
#include "support/Fixtures.h"
#include "support/MainWindowHarness.h"
#include "support/QImageAdapters.h"
#include "support/ScriptedDialogs.h"
#include "support/TestRegistry.h"
#include "windows/AniBuilderWindow.h"
#include "windows/IconSetWindow.h"
#include "windows/ImportWindow.h"
#include "windows/PointerThemeWindow.h"

#include <QGroupBox>
#include <QLabel>
#include <QLibraryInfo>
#include <QListWidget>
#include <QMenuBar>
#include <QMessageBox>
#include <QMimeData>
#include <QProcess>
#include <QRegularExpression>
#include <QXmlStreamReader>
#include <QtTest>

using namespace tessary;
using namespace tessary::test;

namespace {

// A menu text's words without its mnemonic: "&File" and "文件(&F)" read "File" and "文件".
QString words(QString text) {
    static const QRegularExpression bracketed(QStringLiteral("\\(&.\\)"));
    return text.remove(bracketed).remove(QLatin1Char('&'));
}

// The menu bar's titles and the entries of its menus, as the widgets show their words.
QStringList menuTitles(const MainWindow& f) {
    QStringList titles;
    for (const QAction* a : f.findChild<QMenuBar*>()->actions())
        titles << words(a->text());
    return titles;
}
QStringList entries(const QMenu* menu) {
    QStringList texts;
    for (const QAction* a : menu->actions())
        if (!a->isSeparator()) texts << words(a->text());
    return texts;
}

// The environment's locale variables, put back as they were when it ends.
class LocaleEnvironment {
  public:
    explicit LocaleEnvironment(const QByteArray& lang) {
        for (const char* v : Names)
            saved_ << qgetenv(v);
        qunsetenv("LC_ALL");
        qunsetenv("LC_MESSAGES");
        qputenv("LANG", lang);
    }
    ~LocaleEnvironment() {
        // No translation installed, as in every other test: the design's texts, Qt's own.
        qunsetenv("LC_ALL");
        qputenv("LANG", "C");
        writeLanguageSetting(UiLanguage::FollowSystem);
        applyUiLanguage(UiLanguage::FollowSystem);
        for (int i = 0; i < 3; ++i)
            saved_[i].isNull() ? qunsetenv(Names[i]) : qputenv(Names[i], saved_[i]);
    }

  private:
    static constexpr const char* Names[3] = {"LC_ALL", "LC_MESSAGES", "LANG"};
    QList<QByteArray> saved_;
};

const QStringList DesignTitles = {"文件", "编辑", "参数", "其他选项", "支持帮助"};
const QStringList EnglishTitles = {"File", "Edit", "Effects", "Other Options", "Support"};
const QStringList DesignFile = {"新建",   "打开存在图标文件",   "保存",
                                "另存为", "Export Icon Set...", "退出"};
const QStringList EnglishFile = {"New", "Open...", "Save", "Save As...", "Export Icon Set...",
                                 "Exit"};
const QStringList DesignOther = {"改变透明",       "创建光标",      "查看光标文件",
                                 "从文件解压图标", "最近项目文件",  "Add Size...",
                                 "Remove Page",    "Page Depth...", "Pointer Theme"};
// Chinese locales: the design's texts, and the program's further entries in Chinese.
const QStringList ChineseFile = {"新建",   "打开存在图标文件", "保存",
                                 "另存为", "导出图标集...",    "退出"};
const QStringList ChineseOther = {"改变透明",       "创建光标",        "查看光标文件",
                                  "从文件解压图标", "最近项目文件",    "添加尺寸...",
                                  "删除页面",       "页面颜色深度...", "鼠标指针主题"};
const QStringList EnglishOther = {"Change Transparent Color",
                                  "Create Animated Cursor...",
                                  "View .ani Files...",
                                  "Extract Icon from File...",
                                  "Associate .ico Files...",
                                  "Add Size...",
                                  "Remove Page",
                                  "Page Depth...",
                                  "Pointer Theme"};

bool hasChinese(const QString& text) {
    static const QRegularExpression han(QStringLiteral("\\p{Han}"));
    return text.contains(han);
}

// The texts a window shows: its title, its labels, buttons and group titles.
QStringList shownTexts(const QWidget& window) {
    QStringList texts{window.windowTitle()};
    for (const QLabel* l : window.findChildren<QLabel*>())
        // The sizes' description comes from the icon set's workflow, which has no
        // translation.
        if (l->objectName() != QLatin1String("lblSizes")) texts << l->text();
    for (const QAbstractButton* b : window.findChildren<QAbstractButton*>())
        texts << b->text();
    for (const QGroupBox* g : window.findChildren<QGroupBox*>())
        texts << g->title();
    texts.removeAll(QString());
    return texts;
}

// A translation file's entries: context and source, with the translation, or a null string
// for an entry left unfinished.
using Entries = QMap<std::pair<QString, QString>, QString>;
Entries readTs(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return {};
    Entries entries;
    QXmlStreamReader xml(&file);
    QString context, source;
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement) continue;
        if (xml.name() == QLatin1String("name")) {
            context = xml.readElementText();
        } else if (xml.name() == QLatin1String("source")) {
            source = xml.readElementText();
        } else if (xml.name() == QLatin1String("translation")) {
            const bool unfinished = xml.attributes().value("type") == QLatin1String("unfinished");
            const QString text = xml.readElementText();
            entries[{context, source}] = unfinished ? QString() : text;
        }
    }
    return xml.hasError() ? Entries{} : entries;
}

QStringList placeholders(const QString& text) {
    static const QRegularExpression mark(QStringLiteral("%\\d"));
    QStringList found;
    for (const QRegularExpressionMatch& m : mark.globalMatch(text))
        found << m.captured();
    found.sort();
    return found;
}

// A line drawn with the pencil from one cell to the next: the image changes and the
// history gains a step.
void paintTwoCells(MainWindow& f) {
    QWidget* view = named(f, "picContainer");
    press(view, 55, 55);
    move(view, 65, 55, 1);
    release(view, 65, 55);
}

QString icotoolList(const QString& path) {
    QProcess p;
    p.start(QStringLiteral("icotool"), {QStringLiteral("-l"), path});
    p.waitForFinished(30000);
    return QString::fromUtf8(p.readAllStandardOutput()).trimmed();
}

void dropOn(QWidget* target, const QStringList& paths) {
    QMimeData mime;
    QList<QUrl> urls;
    for (const QString& p : paths)
        urls << QUrl::fromLocalFile(p);
    mime.setUrls(urls);
    QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &enter);
    QVERIFY(enter.isAccepted());
    QDropEvent drop(QPointF(5, 5), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &drop);
    QVERIFY(drop.isAccepted());
}

// A language for the window while it lives, whatever the locale.
struct ChosenLanguage {
    explicit ChosenLanguage(UiLanguage language) : environment("C") {
        writeLanguageSetting(language);
        applyUiLanguage(language);
    }
    LocaleEnvironment environment;
};

// Keys as a list of names ("Right", "Shift+Space", "Return"), "Right*3" for three in a row,
// each sent to the widget that has the focus then.
void typeKeys(const QStringList& keys) {
    for (const QString& name : keys) {
        const QString key = name.section('*', 0, 0);
        const int times = name.contains('*') ? name.section('*', 1).toInt() : 1;
        const QKeyCombination k = QKeySequence(key)[0];
        QVERIFY2(k.key() != Qt::Key_unknown && k.key() != 0, qPrintable(name));
        for (int i = 0; i < times; ++i)
            QTest::keyClick(QApplication::focusWidget(), k.key(), k.keyboardModifiers());
    }
}

// A transparent icon of a 32 and a 48 page opened in the window, its 48 page shown.
void openPage48(MainWindowHarness& h) {
    const Bytes icon = writeAlphaIcon({{Pixels(32, 32, Pixels::Alpha::Straight), {}, 32},
                                       {Pixels(48, 48, Pixels::Alpha::Straight), {}, 32}});
    h.dialogs.chooseFile(writeScratchFile("pages.ico", toQByteArray(icon)));
    named<QAction>(*h.form, "mnuOpen")->trigger();
    QTest::keyClick(h.form.get(), Qt::Key_PageDown, Qt::ControlModifier);
}

} // namespace

class WindowUsabilityTest : public QObject {
    Q_OBJECT
  private slots:
    void menusInTheUsersLanguage_data() {
        QTest::addColumn<QByteArray>("lang");
        QTest::addColumn<QByteArray>("lcAll");
        QTest::addColumn<int>("setting");
        QTest::addColumn<bool>("english");
        QTest::addColumn<bool>("chinese"); // the texts beyond the design's in Chinese
        const int system = int(UiLanguage::FollowSystem);
        QTest::newRow("en_US") << QByteArray("en_US.UTF-8") << QByteArray() << system << true
                               << false;
        QTest::newRow("de_DE") << QByteArray("de_DE.UTF-8") << QByteArray() << system << true
                               << false;
        QTest::newRow("zh_CN") << QByteArray("zh_CN.UTF-8") << QByteArray() << system << false
                               << true;
        QTest::newRow("zh_TW") << QByteArray("zh_TW.UTF-8") << QByteArray() << system << false
                               << true;
        QTest::newRow("C") << QByteArray("C") << QByteArray() << system << false << false;
        QTest::newRow("C.UTF-8") << QByteArray("C.UTF-8") << QByteArray() << system << false
                                 << false;
        QTest::newRow("POSIX") << QByteArray("POSIX") << QByteArray() << system << false << false;
        QTest::newRow("LC_ALL over LANG")
            << QByteArray("zh_CN.UTF-8") << QByteArray("en_GB.UTF-8") << system << true << false;
        QTest::newRow("set to Chinese under en_US") << QByteArray("en_US.UTF-8") << QByteArray()
                                                    << int(UiLanguage::Chinese) << false << true;
        QTest::newRow("set to English under C")
            << QByteArray("C") << QByteArray() << int(UiLanguage::English) << true << false;
    }
    void menusInTheUsersLanguage() {
        QFETCH(QByteArray, lang);
        QFETCH(QByteArray, lcAll);
        QFETCH(int, setting);
        QFETCH(bool, english);
        QFETCH(bool, chinese);
        LocaleEnvironment environment(lang);
        if (!lcAll.isEmpty()) qputenv("LC_ALL", lcAll);
        // As main() does before it builds the window.
        writeLanguageSetting(UiLanguage(setting));
        applyUiLanguage(readLanguageSetting());
        MainWindowHarness h;
        MainWindow& f = h.start();
        QCOMPARE(menuTitles(f), english ? EnglishTitles : DesignTitles);
        QCOMPARE(entries(named<QMenu>(f, "mnuFile")),
                 english ? EnglishFile : (chinese ? ChineseFile : DesignFile));
        QCOMPARE(entries(named<QMenu>(f, "mnuOther")),
                 english ? EnglishOther : (chinese ? ChineseOther : DesignOther));
        QCOMPARE(words(editEntry(f, 9)->text()),
                 english ? QString("Deselect") : QString("取消选择"));
        QCOMPARE(named<QPushButton>(f, "cmdUndo")->text(),
                 english ? QString("Undo") : QString("撤销"));
        QCOMPARE(named<QPushButton>(f, "cmdPicker")->text(),
                 english ? QString("Pick from Image") : QString("从图像中选取颜色"));
        // The language menu names itself in both, and each language in its own words.
        QVERIFY(words(named<QMenu>(f, "mnuLanguage")->title()).contains("Language"));
        QCOMPARE(words(named<QAction>(f, "mnuLanguageChinese")->text()), QStringLiteral("中文"));
        QVERIFY(h.dialogs.unexpected.isEmpty());
    }

    // Choosing a language changes the open window at once and is kept for the next start.
    void languageChosenInTheMenu() {
        LocaleEnvironment environment("zh_CN.UTF-8");
        writeLanguageSetting(UiLanguage::FollowSystem);
        applyUiLanguage(readLanguageSetting());
        MainWindowHarness h;
        MainWindow& f = h.start();
        QCOMPARE(menuTitles(f), DesignTitles);
        // The grid keeps the focus while the language changes, so its description changes
        // with the language alone.
        f.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&f));
        named(f, "picContainer")->setFocus();
        QTRY_VERIFY(named(f, "picContainer")->hasFocus());
        QCOMPARE(named(f, "picContainer")->accessibleDescription(),
                 QStringLiteral("编辑视图，32 × 32 个格子；第 1 列第 1 行：透明"));
        QVERIFY(named<QAction>(f, "mnuLanguageSystem")->isChecked());
        named<QAction>(f, "mnuLanguageEnglish")->trigger();
        // Qt posts the change to every window.
        QTRY_COMPARE(menuTitles(f), EnglishTitles);
        QCOMPARE(entries(named<QMenu>(f, "mnuFile")), EnglishFile);
        // The grid's description follows too.
        QCOMPARE(named(f, "picContainer")->accessibleDescription(),
                 QStringLiteral("Edit view, 32 by 32 cells; cell 1, 1: transparent"));
        QCOMPARE(readLanguageSetting(), UiLanguage::English);
        named<QAction>(f, "mnuLanguageSystem")->trigger();
        QTRY_COMPARE(menuTitles(f), DesignTitles);
        QCOMPARE(entries(named<QMenu>(f, "mnuFile")), ChineseFile);
        QCOMPARE(readLanguageSetting(), UiLanguage::FollowSystem);
    }

    // Under a Chinese locale the windows beyond the design speak Chinese; the design's own
    // texts stay as they are.
    void windowsBeyondTheDesignInChinese() {
        LocaleEnvironment environment("zh_CN.UTF-8");
        applyUiLanguage(readLanguageSetting());
        ScriptedDialogs dialogs;
        StandInSession session;
        IconSetWindow iconSet(dialogs, [] { return QImage(); });
        PointerThemeWindow pointers(dialogs, session.desktop);
        pointers.setAttribute(Qt::WA_DeleteOnClose, false);
        ImportWindow import(dialogs, ImportMode::File, QString(),
                            toPixels(filledImage(QSize(64, 64), White)));
        const QList<std::pair<QString, QString>> shown = {
            {iconSet.windowTitle(), "导出图标集"},
            {named<QPushButton>(iconSet, "cmdExport")->text(), "导出..."},
            {named<QPushButton>(iconSet, "cmdClose")->text(), "关闭"},
            {pointers.windowTitle(), "鼠标指针主题"},
            {pointers.cmdInstall->text(), "安装"},
            {pointers.cmdUse->text(), "设为我的鼠标指针"},
            {import.cmdWhole->text(), "整张图片"},
            // The design's own texts, unchanged.
            {import.Command1->text(), "Import"},
            {import.windowTitle(), "Click and Drag to Select area to import."},
        };
        for (const auto& [text, expected] : shown)
            QCOMPARE(text, expected);
        // Nothing of these two windows is left in English, but for names and marks.
        const QStringList notWords = {"...", "Y", "Tessary"};
        for (const QWidget* w : {static_cast<QWidget*>(&iconSet), static_cast<QWidget*>(&pointers)})
            for (const QString& text : shownTexts(*w))
                QVERIFY2(hasChinese(text) || notWords.contains(text) ||
                             !text.contains(QRegularExpression("[A-Za-z]{2}")),
                         qPrintable(w->objectName() + ": " + text));
        // A message of a window too.
        dialogs.chooseFile(writeScratchFile("list.cur", "shopping list"));
        pointers.chooseFile("Arrow");
        QCOMPARE(dialogs.texts().last(), QStringLiteral("Tessary 无法读取光标 list.cur。"));
    }

    // Every text the sources give for translation that is not one of the design's Chinese
    // captions has a finished Chinese translation with the same placeholders (lupdate reads
    // the sources; the translation file is read as written).
    void everyTextHasItsChinese() {
        const QString source = qEnvironmentVariable("TESSARY_SOURCE_DIR");
        QVERIFY2(!source.isEmpty(), "TESSARY_SOURCE_DIR");
        const Entries chinese = readTs(source + "/windows/tessary_zh_CN.ts");
        QVERIFY(!chinese.isEmpty());
        for (auto it = chinese.begin(); it != chinese.end(); ++it)
            QVERIFY2(!it.value().isEmpty() && it.value() != it.key().second,
                     qPrintable("unfinished: " + it.key().first + " " + it.key().second));

        const QString scan = scratchFolder() + "/sources.ts";
        QProcess lupdate;
        lupdate.setWorkingDirectory(source);
        lupdate.start(QLibraryInfo::path(QLibraryInfo::BinariesPath) + "/lupdate",
                      {"-silent", "-I", ".", "-no-obsolete", "-locations", "none", "windows",
                       "platform", "-ts", scan});
        QVERIFY(lupdate.waitForFinished(120000) && lupdate.exitCode() == 0);
        const Entries sources = readTs(scan);
        QVERIFY(sources.size() > 50);
        for (auto it = sources.begin(); it != sources.end(); ++it) {
            const auto& [context, text] = it.key();
            if (hasChinese(text)) continue; // the design's own
            const QString zh = chinese.value(it.key());
            QVERIFY2(!zh.isEmpty(), qPrintable("no Chinese for " + context + ": " + text));
            QCOMPARE(placeholders(zh), placeholders(text));
        }
    }

    // The grid draws from the keyboard: the arrows move the cell cursor within the page,
    // Space and Shift+Space click the left and right buttons in its cell, Enter presses and
    // then releases, so the shape tools and the selection work as with the mouse.
    void drawingFromTheKeyboard_data() {
        QTest::addColumn<QString>("tool");
        QTest::addColumn<int>("page");
        QTest::addColumn<QStringList>("keys");
        QTest::addColumn<QList<QPoint>>("left");  // cells in the left colour
        QTest::addColumn<QList<QPoint>>("right"); // cells in the right colour
        QTest::addColumn<int>("steps");           // undo steps added
        using Cells = QList<QPoint>;
        QTest::newRow("arrows and Space")
            << "cmdPaint" << 32 << QStringList{"Right", "Right", "Down", "Space"} << Cells{{2, 1}}
            << Cells{} << 1;
        QTest::newRow("Shift+Space: the right colour")
            << "cmdPaint" << 32 << QStringList{"Down", "Right", "Shift+Space", "Right", "Space"}
            << Cells{{2, 1}} << Cells{{1, 1}} << 2;
        QTest::newRow("pencil stroke with Enter: one step")
            << "cmdPaint" << 32 << QStringList{"Return", "Right*2", "Down", "Return"}
            << Cells{{0, 0}, {1, 0}, {2, 0}, {2, 1}} << Cells{} << 1;
        QTest::newRow("line: Enter, 3 x Right, Enter")
            << "cmdLine" << 32 << QStringList{"Return", "Right*3", "Return"}
            << Cells{{0, 0}, {1, 0}, {2, 0}, {3, 0}} << Cells{} << 1;
        QTest::newRow("rectangle from (1,1) to (3,3)")
            << "cmdRect" << 32
            << QStringList{"Down", "Right", "Return", "Right*2", "Down*2", "Return"}
            << Cells{{1, 1}, {2, 1}, {3, 1}, {1, 2}, {3, 2}, {1, 3}, {2, 3}, {3, 3}} << Cells{}
            << 1;
        QTest::newRow("clamped at the edges")
            << "cmdPaint" << 32
            << QStringList{"Left*2", "Up", "Space", "Right*40", "Down*40", "Space"}
            << Cells{{0, 0}, {31, 31}} << Cells{} << 2;
        QTest::newRow("clamped at a 48 page's edges")
            << "cmdPaint" << 48 << QStringList{"Right*60", "Space", "Down*60", "Shift+Space"}
            << Cells{{47, 0}} << Cells{{47, 47}} << 2;
        QTest::newRow("Tab leaves the grid")
            << "cmdPaint" << 32 << QStringList{"Right", "Tab", "Space"} << Cells{} << Cells{} << 0;
    }
    void drawingFromTheKeyboard() {
        QFETCH(QString, tool);
        QFETCH(int, page);
        QFETCH(QStringList, keys);
        QFETCH(QList<QPoint>, left);
        QFETCH(QList<QPoint>, right);
        QFETCH(int, steps);
        MainWindowHarness h;
        MainWindow& f = h.start();
        f.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&f));
        if (page != 32) openPage48(h);
        Editor& e = f.editor();
        QCOMPARE(e.doc().image.size(), QSize(page, page));
        e.setRightColor(RGB(0, 0, 255));
        QVERIFY(e.LeftColor() != e.RightColor() && e.LeftColor() != TransparentKey);
        named<QPushButton>(f, tool)->click();
        QWidget* grid = named(f, "picContainer");
        grid->setFocus();
        QTRY_VERIFY(grid->hasFocus());
        const qsizetype before = e.history().undoCount();

        typeKeys(keys);

        for (int y = 0; y < page; ++y)
            for (int x = 0; x < page; ++x) {
                const ColorRef expected = left.contains({x, y})    ? e.LeftColor()
                                          : right.contains({x, y}) ? e.RightColor()
                                                                   : TransparentKey;
                QVERIFY2(e.doc().image.pixel(x, y) == expected,
                         qPrintable(QStringLiteral("cell %1, %2").arg(x).arg(y)));
            }
        QCOMPARE(e.history().undoCount(), before + steps);
        QCOMPARE(grid->hasFocus(), !keys.contains("Tab"));
        QVERIFY(h.dialogs.unexpected.isEmpty());
    }

    // A selection made from the keyboard covers the cells from the first Enter to the second.
    void selectionFromTheKeyboard() {
        MainWindowHarness h;
        MainWindow& f = h.start();
        f.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&f));
        named<QPushButton>(f, "cmdRegion")->click();
        QWidget* grid = named(f, "picContainer");
        grid->setFocus();
        QTRY_VERIFY(grid->hasFocus());
        typeKeys({"Right", "Down", "Return", "Right*2", "Down", "Return"});
        const RegionState& r = f.editor().region();
        QCOMPARE(QRect(QPoint(r.SelLeft, r.SelTop), QPoint(r.SelRight, r.SelBottom)),
                 QRect(QPoint(1, 1), QPoint(3, 2)));
        QVERIFY(f.editor().view().shRect.visible);
    }

    // The cursor shows on the grid while it has the focus, and the grid says the cell under
    // it and its colour. The 48 page shows cells of 6 pixels from 16 (ViewGeometry.h).
    void gridCursorShownAndSaid_data() {
        QTest::addColumn<int>("page");
        QTest::addColumn<QRect>("outline"); // the widget pixels of cell (2, 1)'s outline
        QTest::newRow("32") << 32 << QRect(20, 10, 11, 11);
        QTest::newRow("48") << 48 << QRect(16 + 12, 16 + 6, 7, 7);
    }
    void gridCursorShownAndSaid() {
        QFETCH(int, page);
        QFETCH(QRect, outline);
        MainWindowHarness h;
        MainWindow& f = h.start();
        f.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&f));
        if (page != 32) openPage48(h);
        QWidget* grid = named(f, "picContainer");
        grid->setFocus();
        QTRY_VERIFY(grid->hasFocus());
        typeKeys({"Right*2", "Down"});
        const QString cells = QStringLiteral("Edit view, %1 by %1 cells; ").arg(page);
        QCOMPARE(grid->accessibleDescription(), cells + "cell 3, 2: transparent");
        f.editor().setLeftColor(RGB(255, 0, 0));
        typeKeys({"Space"});
        QCOMPARE(grid->accessibleDescription(), cells + "cell 3, 2: red 255, green 0, blue 0");

        // With the focus, the cell (2, 1) is outlined: the grid differs only around it.
        const QImage focused = grid->grab().toImage();
        named(f, "cmdPicker")->setFocus();
        QTRY_VERIFY(!grid->hasFocus());
        const QImage unfocused = grid->grab().toImage();
        QRect differing;
        for (int y = 0; y < focused.height(); ++y)
            for (int x = 0; x < focused.width(); ++x)
                if (focused.pixel(x, y) != unfocused.pixel(x, y)) differing |= QRect(x, y, 1, 1);
        QCOMPARE(differing, outline);
    }

    // Every menu title and entry has its Alt letter, one of each in a menu, in English and
    // in Chinese; the design's Chinese captions keep their words with the letter after them.
    void menusHaveTheirLetters_data() {
        QTest::addColumn<int>("language");
        QTest::addColumn<QStringList>("titles");
        QTest::addColumn<QStringList>("file");
        QTest::newRow("English")
            << int(UiLanguage::English)
            << QStringList{"&File", "&Edit", "Effe&cts", "&Other Options", "&Support"}
            << QStringList{"&New", "&Open...", "&Save", "Save &As...", "&Export Icon Set...",
                           "E&xit"};
        QTest::newRow("Chinese") << int(UiLanguage::Chinese)
                                 << QStringList{"文件(&F)", "编辑(&E)", "参数(&C)", "其他选项(&O)",
                                                "支持帮助(&S)"}
                                 << QStringList{"新建(&N)",   "打开存在图标文件(&O)", "保存(&S)",
                                                "另存为(&A)", "导出图标集(&E)...",    "退出(&X)"};
    }
    void menusHaveTheirLetters() {
        QFETCH(int, language);
        QFETCH(QStringList, titles);
        QFETCH(QStringList, file);
        ChosenLanguage chosen{UiLanguage(language)};
        MainWindowHarness h;
        MainWindow& f = h.start();
        QStringList shownTitles;
        for (const QAction* a : f.menuBar()->actions())
            shownTitles << a->text();
        QCOMPARE(shownTitles, titles);
        QStringList fileEntries;
        for (const QAction* a : named<QMenu>(f, "mnuFile")->actions())
            if (!a->isSeparator()) fileEntries << a->text();
        QCOMPARE(fileEntries, file);

        QList<const QWidget*> menus{f.menuBar(), named<QMenu>(f, "mnuPopUp")};
        for (const QAction* a : f.menuBar()->actions())
            if (a->menu()) menus << a->menu();
        menus << named<QMenu>(f, "mnuLanguage");
        for (const QWidget* menu : menus) {
            QList<QKeySequence> letters;
            for (const QAction* a : menu->actions()) {
                if (a->isSeparator()) continue;
                const QKeySequence letter = QKeySequence::mnemonic(a->text());
                QVERIFY2(!letter.isEmpty(), qPrintable("no letter: " + a->text()));
                QVERIFY2(!letters.contains(letter), qPrintable("letter used twice: " + a->text()));
                letters << letter;
            }
        }
    }

    // Alt and a menu's letter opens it, F10 the first menu, in both languages.
    void menuKeys_data() {
        QTest::addColumn<int>("language");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("menu");
        for (const auto& [name, language] : {std::pair{"English", UiLanguage::English},
                                             std::pair{"Chinese", UiLanguage::Chinese}}) {
            const auto row = [&](const char* key, const char* menu) {
                QTest::addRow("%s: %s", name, key) << int(language) << key << menu;
            };
            row("Alt+F", "mnuFile");
            row("Alt+E", "MnuEdit");
            row("Alt+C", "nmuEffects");
            row("Alt+O", "mnuOther");
            row("F10", "mnuFile");
        }
    }
    void menuKeys() {
        QFETCH(int, language);
        QFETCH(QString, key);
        QFETCH(QString, menu);
        ChosenLanguage chosen{UiLanguage(language)};
        MainWindowHarness h;
        MainWindow& f = h.start();
        f.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&f));
        named(f, "picContainer")->setFocus();
        auto* opened = named<QMenu>(f, menu);
        QVERIFY(!opened->isVisible());
        const QKeyCombination k = QKeySequence(key)[0];
        QTest::keyClick(&f, k.key(), k.keyboardModifiers());
        QTRY_COMPARE(QApplication::activePopupWidget(), opened);
        QCOMPARE(f.menuBar()->activeAction(), opened->menuAction());
        opened->close();
    }

    void keysDoTheirCommands() {
        MainWindowHarness h;
        MainWindow& f = h.start();
        f.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&f));
        Editor& e = f.editor();

        // Ctrl+Z undoes, Ctrl+Y and Ctrl+Shift+Z redo.
        paintTwoCells(f);
        QCOMPARE(e.doc().image.pixel(5, 5), e.LeftColor());
        QTest::keyClick(&f, Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(e.doc().image.pixel(5, 5), TransparentKey);
        QTest::keyClick(&f, Qt::Key_Y, Qt::ControlModifier);
        QCOMPARE(e.doc().image.pixel(5, 5), e.LeftColor());
        QTest::keyClick(&f, Qt::Key_Z, Qt::ControlModifier);
        QTest::keyClick(&f, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
        QCOMPARE(e.doc().image.pixel(5, 5), e.LeftColor());

        // Escape deselects: the selection's frame goes and the region tool is armed again.
        named<QPushButton>(f, "cmdRegion")->click();
        drag(named(f, "picContainer"), {15, 15}, {45, 45});
        QVERIFY(e.view().shRect.visible && !e.tools().RegionArmed);
        QTest::keyClick(&f, Qt::Key_Escape);
        QVERIFY(!e.view().shRect.visible);
        QVERIFY(e.tools().RegionMode && e.tools().RegionArmed);

        // Ctrl+N asks first, then starts over.
        h.dialogs.answer(Answer::No);
        QTest::keyClick(&f, Qt::Key_N, Qt::ControlModifier);
        QCOMPARE(h.dialogs.shown.last().text, QStringLiteral("Save Current Edited Icon?"));
        QCOMPARE(e.doc().image.pixel(5, 5), TransparentKey);
        QCOMPARE(e.history().undoCount(), 1);

        // Ctrl+O shows the open dialog, Ctrl+S (nothing saved yet) and Ctrl+Shift+S the
        // save dialog.
        const QString openFilter =
            "Icons (*.ico;*.cur)|*.ico;*.cur|Images (*.bmp;*.jpg;*.gif;*.wmf;*.png;*.jpeg)|"
            "*.bmp;*.jpg;*.gif;*.wmf;*.png;*.jpeg|All Files (*)|*";
        const QString saveFilter =
            "Icons (*.ico)|*.ico|Bitmaps (*.bmp)|*.bmp|Cursors (*.cur)|*.cur";
        for (const auto& [key, filter] : {std::pair{QKeySequence("Ctrl+O"), openFilter},
                                          std::pair{QKeySequence("Ctrl+S"), saveFilter},
                                          std::pair{QKeySequence("Ctrl+Shift+S"), saveFilter}}) {
            h.dialogs.cancelFile();
            const qsizetype before = h.dialogs.fileDialogs.size();
            QTest::keySequence(&f, key);
            QCOMPARE(h.dialogs.fileDialogs.size(), before + 1);
            QCOMPARE(h.dialogs.fileDialogs.last().filter, filter);
        }

        // Ctrl+Q runs the closing steps: the question, whose Cancel keeps the window.
        e.markModified();
        h.dialogs.answer(Answer::Cancel);
        QTest::keyClick(&f, Qt::Key_Q, Qt::ControlModifier);
        QCOMPARE(h.dialogs.shown.last().text, QStringLiteral("Do you wish to save current image?"));
        QVERIFY(f.isVisible());
        QVERIFY(h.dialogs.allUsed() && h.dialogs.unexpected.isEmpty());
        // The keys are the menu entries' own, so the menus show them.
        QCOMPARE(named<QAction>(f, "mnuSaveFile")->shortcut(), QKeySequence("Ctrl+S"));
        QCOMPARE(editEntry(f, 1)->shortcuts(),
                 QList<QKeySequence>({QKeySequence("Ctrl+Y"), QKeySequence("Ctrl+Shift+Z")}));
    }

    // Escape at the real question is Cancel: the drawing and its history stay.
    void escapeAtTheQuestionKeepsTheDrawing() {
        MainWindowHarness h;
        QtDialogs realDialogs;
        MainWindow f({realDialogs, h.desktop, h.clipboard, *h.pointer, *h.fileTypes});
        realDialogs.setParent(&f);
        whenModal<QMessageBox>([](QMessageBox& notice) { notice.accept(); });
        QVERIFY(f.Load(QString()));
        paintTwoCells(f);
        const QImage drawn = f.editor().doc().image.image().copy();
        const qsizetype steps = f.editor().history().undoCount();
        QString asked;
        whenModal<QMessageBox>([&](QMessageBox& question) {
            asked = question.text();
            QTest::keyClick(&question, Qt::Key_Escape);
        });
        named<QAction>(f, "mnuNew")->trigger();
        QCOMPARE(asked, QStringLiteral("Save Current Edited Icon?"));
        QCOMPARE(f.editor().doc().image.image(), drawn);
        QCOMPARE(f.editor().history().undoCount(), steps);
        QVERIFY(f.editor().doc().ImageModified);
        f.editor().markSaved(); // no closing question at the end
    }

    // Yes, then a cancelled Save As: Open goes no further.
    void yesThenCancelledSaveAsKeepsTheDrawing() {
        MainWindowHarness h;
        MainWindow& f = h.start();
        paintTwoCells(f);
        const QImage drawn = f.editor().doc().image.image().copy();
        const qsizetype steps = f.editor().history().undoCount();
        h.dialogs.answer(Answer::Yes);
        h.dialogs.cancelFile();
        named<QAction>(f, "mnuOpen")->trigger();
        QCOMPARE(h.dialogs.fileDialogs.size(), 1); // Save As's; no open dialog followed
        QCOMPARE(h.dialogs.shown.last().buttons, Buttons::YesNoCancel);
        QCOMPARE(f.editor().doc().image.image(), drawn);
        QCOMPARE(f.editor().history().undoCount(), steps);
        QVERIFY(h.dialogs.allUsed() && h.dialogs.unexpected.isEmpty());
    }

    // Save writes the opened 8-bit icon again at 8 bits, asking nothing; the title
    // follows the file and the modified state.
    void saveWritesInPlaceAndTheTitleFollows() {
        const QString path =
            writeScratchFile("Smiley.ico", WriteIconFile(solidImage(32, 32, White), 8));
        MainWindowHarness h;
        MainWindow& f = h.start();
        QCOMPARE(f.windowTitle(), QStringLiteral("Untitled[*] - Tessary Version 1.1"));
        QVERIFY(!f.isWindowModified());
        h.dialogs.chooseFile(path, 1);
        named<QAction>(f, "mnuOpen")->trigger();
        QCOMPARE(f.windowTitle(), QStringLiteral("Smiley.ico[*] - Tessary Version 1.1"));
        QVERIFY(!f.isWindowModified());
        f.editor().setLeftColor(Black);
        paintTwoCells(f);
        QVERIFY(f.isWindowModified());

        named<QAction>(f, "mnuSaveFile")->trigger();
        QVERIFY(h.dialogs.unexpected.isEmpty() && h.dialogs.allUsed());
        QCOMPARE(h.dialogs.fileDialogs.size(), 1); // the open dialog only
        QVERIFY(h.dialogs.shown.size() == 1);      // the start-up notice only
        QVERIFY(!f.isWindowModified());
        QVERIFY2(icotoolList(path).contains("--width=32 --height=32 --bit-depth=8 "),
                 qPrintable(icotoolList(path)));
        const Result<IconFile> saved = decodeIcon(fileContents(path));
        QVERIFY(saved);
        QCOMPARE(saved->preferred().image.pixel(5, 5), 0xFF000000u);
        QCOMPARE(saved->preferred().image.pixel(20, 20), 0xFFFFFFFFu);
    }

    // A dropped file opens as Open would, the question first; a cursor dropped on the
    // builder joins its frames.
    void droppedFilesOpen() {
        const QString path =
            writeScratchFile("dropped.ico", WriteIconFile(solidImage(32, 32, RGB(0, 0, 255)), 24));
        MainWindowHarness h;
        MainWindow& f = h.start();
        paintTwoCells(f);
        h.dialogs.answer(Answer::No);
        dropOn(&f, {path});
        QTRY_COMPARE(f.editor().doc().path, path);
        QCOMPARE(h.dialogs.shown.last().text, QStringLiteral("Save Current Edited Icon?"));
        QCOMPARE(f.editor().doc().image.pixel(5, 5), RGB(0, 0, 255));
        QCOMPARE(f.windowTitle(), QStringLiteral("dropped.ico[*] - Tessary Version 1.1"));

        const QString a = writeScratchFile(
            "a.cur", CursorFromIcon(WriteIconFile(solidImage(32, 32, White), 1), {1, 1}));
        const QString b = writeScratchFile(
            "B.CUR", CursorFromIcon(WriteIconFile(solidImage(32, 32, White), 1), {2, 2}));
        AniBuilderWindow builder(h.dialogs, *h.pointer);
        dropOn(&builder, {a, path, b});
        QCOMPARE(builder.frames(), QStringList({a, b}));
    }
};

TESSARY_TEST(WindowUsabilityTest)
#include "tst_window_usability.moc"
