// The pages of an icon or cursor opened whole: a strip beside the tools, one row per image
// of the file, the shown one chosen; Ctrl+Page Down and Ctrl+Page Up step to the next
// larger and smaller size. The views take the shown page's size.
#include "windows/MainWindow.h"

#include <QAction>
#include <QCoreApplication>
#include <QListWidget>

namespace tessary {

namespace {
QString pageText(const char* source) {
    return QCoreApplication::translate("MainWindow", source);
}
} // namespace

void MainWindow::createPageStrip() {
    lstPages = new QListWidget(client);
    lstPages->setObjectName(QStringLiteral("lstPages"));
    lstPages->setAccessibleName(pageText(QT_TRANSLATE_NOOP("MainWindow", "Pages")));
    lstPages->setAccessibleDescription(
        pageText(QT_TRANSLATE_NOOP("MainWindow", "The images of the file, one page each")));
    lstPages->setGeometry(2, 306, 62, 112);
    lstPages->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    lstPages->setTextElideMode(Qt::ElideNone);
    lstPages->hide();
    connect(lstPages, &QListWidget::currentRowChanged, this, [this](int row) {
        if (row >= 0 && row != editor_.shownPage()) editor_.showPage(row);
    });

    const auto pageStep = [this](const QString& name, const QString& text, QKeySequence key,
                                 int step) {
        auto* action = new QAction(text, this);
        action->setObjectName(name);
        action->setShortcut(key);
        action->setShortcutContext(Qt::WindowShortcut);
        connect(action, &QAction::triggered, this,
                [this, step] { editor_.showPage(editor_.neighbourPage(step)); });
        addAction(action);
        return action;
    };
    pageStep(QStringLiteral("actNextLargerPage"),
             pageText(QT_TRANSLATE_NOOP("MainWindow", "Next larger page")),
             QKeySequence(Qt::CTRL | Qt::Key_PageDown), 1);
    pageStep(QStringLiteral("actNextSmallerPage"),
             pageText(QT_TRANSLATE_NOOP("MainWindow", "Next smaller page")),
             QKeySequence(Qt::CTRL | Qt::Key_PageUp), -1);
}

void MainWindow::pagesChanged() {
    const Editor& e = editor_;
    const QSignalBlocker quiet(lstPages);
    const int count = e.doc().pages.empty() ? 0 : e.pageCount();
    if (lstPages->count() != count) {
        lstPages->clear();
        for (int i = 0; i < count; ++i) {
            const DocumentPage& page = e.doc().pages[std::size_t(i)];
            auto* item = new QListWidgetItem(page.label, lstPages);
            item->setToolTip(page.label);
            item->setData(Qt::AccessibleTextRole, page.label);
            item->setTextAlignment(Qt::AlignCenter);
        }
    }
    lstPages->setVisible(count > 1);
    if (count > 0) lstPages->setCurrentRow(e.shownPage());
    // The actual-size view shows a page up to 32 pixels as it is, a larger one brought down.
    picReal->setShrinkToFit(true);
    picContainer->update();
    refreshWindow();
}

} // namespace tessary
