// The pages of an icon or cursor opened whole: a strip beside the tools, one row per image
// of the file, the shown one chosen; Ctrl+Page Down and Ctrl+Page Up step to the next
// larger and smaller size. The views take the shown page's size.
#include "windows/MainWindow.h"

#include <QAction>
#include <QCoreApplication>
#include <QInputDialog>
#include <QListWidget>
#include <QMenu>

namespace tessary {

namespace {
// The wording is looked up in the "MainWindow" context at run time. Callers wrap the literal in
// QT_TRANSLATE_NOOP, which hands it back unchanged but lets Qt's extraction tool find it; a
// literal passed bare would miss the translation file.
QString pageText(const char* source) {
    return QCoreApplication::translate("MainWindow", source);
}
} // namespace

// Everything made here starts hidden or disabled, and pagesChanged() turns it on to suit the
// document. The client widget, mnuOther and mnuPointerTheme must exist already, as they serve as
// parent and place of insertion.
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
    // The list reports row -1 when it has no current row, and that must not reach the editor. A
    // row that is already shown is left alone too, so marking the shown page does not show it a
    // second time.
    connect(lstPages, &QListWidget::currentRowChanged, this, [this](int row) {
        if (row >= 0 && row != editor_.shownPage()) editor_.showPage(row);
    });

    // The step is a direction among sizes, 1 for larger and -1 for smaller, which neighbourPage()
    // turns into a page index. These actions stand in no menu, so addAction() on the window is
    // what makes their shortcuts work.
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

    // The page commands, under Other Options before Pointer Theme; only a document of pages
    // has them.
    const auto pageCommand = [this](const char* name, const char* source,
                                    void (MainWindow::*run)()) {
        auto* action = new QAction(this);
        action->setObjectName(QString::fromLatin1(name));
        connect(action, &QAction::triggered, this, run);
        // Each command goes directly above the same Pointer Theme entry, so the menu shows them in
        // the order of the calls below: add, remove, depth. The separator inserted after them ends
        // up between Page Depth and Pointer Theme.
        mnuOther->insertAction(mnuPointerTheme, action);
        return translated(action, source);
    };
    mnuAddPage = pageCommand("mnuAddPage", QT_TRANSLATE_NOOP("MainWindow", "Add &Size..."),
                             &MainWindow::askAddPage);
    mnuRemovePage = pageCommand("mnuRemovePage", QT_TRANSLATE_NOOP("MainWindow", "&Remove Page"),
                                &MainWindow::askRemovePage);
    mnuPageDepth = pageCommand("mnuPageDepth", QT_TRANSLATE_NOOP("MainWindow", "Page &Depth..."),
                               &MainWindow::askPageDepth);
    mnuOther->insertSeparator(mnuPointerTheme);
    for (QAction* a : {mnuAddPage, mnuRemovePage, mnuPageDepth})
        a->setEnabled(false);
}

// Rebuilds the strip from the document and sets which commands apply.
void MainWindow::pagesChanged() {
    const Editor& e = editor_;
    // Clearing, filling and choosing a row all change the current row. Without the blocker each
    // change would run the handler from createPageStrip() and could switch pages in the middle of
    // the rebuild. Signals return when the function ends.
    const QSignalBlocker quiet(lstPages);
    const int count = e.doc().pages.empty() ? 0 : e.pageCount();
    {
        lstPages->clear();
        for (int i = 0; i < count; ++i) {
            const DocumentPage& page = e.doc().pages[std::size_t(i)];
            // Giving the list as parent appends the item and makes the list its owner; the next
            // clear() deletes it.
            auto* item = new QListWidgetItem(page.label, lstPages);
            item->setToolTip(page.label);
            item->setData(Qt::AccessibleTextRole, page.label);
            item->setTextAlignment(Qt::AlignCenter);
        }
    }
    // With one page the strip stays hidden and Remove Page is off, so the menu cannot take away
    // the last page, while adding and depth remain possible. With none, all of it is off.
    lstPages->setVisible(count > 1);
    mnuAddPage->setEnabled(count > 0);
    mnuRemovePage->setEnabled(count > 1);
    mnuPageDepth->setEnabled(count > 0);
    // Chosen after the rows exist, since a row can't be made current before it is there.
    if (count > 0) lstPages->setCurrentRow(e.shownPage());
    // The actual-size view shows a page up to 32 pixels as it is, a larger one brought down.
    picReal->setShrinkToFit(true);
    picContainer->update();
    refreshWindow();
}

void MainWindow::askAddPage() {
    const QStringList sizes = {"16", "20", "24", "32", "40", "48", "64", "96", "128", "256"};
    bool ok = false;
    // Index 5 preselects "48". The list is editable, so the text may be anything and is checked
    // below.
    const QString typed = QInputDialog::getItem(
        this, pageText(QT_TRANSLATE_NOOP("MainWindow", "Add Size")),
        pageText(QT_TRANSLATE_NOOP("MainWindow", "Size in pixels (1 to 256):")), sizes, 5, true,
        &ok);
    if (!ok) return;
    const int side = typed.trimmed().toInt(&ok);
    if (!ok || side < 1 || side > 256) {
        dialogs.message(pageText(QT_TRANSLATE_NOOP("MainWindow", "A size is 1 to 256 pixels.")),
                        QStringLiteral("Tessary"), Buttons::OK, MsgIcon::Exclamation);
        return;
    }
    // Three ways on: Yes passes false for an empty page, No passes true, Cancel adds nothing.
    // Typing 48 and answering No ends in addPage(48, true).
    const Answer from = dialogs.message(
        pageText(QT_TRANSLATE_NOOP("MainWindow",
                                   "Make the new page from the nearest larger page? (No: empty)")),
        pageText(QT_TRANSLATE_NOOP("MainWindow", "Add Size")), Buttons::YesNoCancel,
        MsgIcon::Question);
    if (from == Answer::Cancel) return;
    file_.addPage(side, from == Answer::No);
}

void MainWindow::askRemovePage() {
    // Without pages there is nothing to index, so the label stays empty.
    const QString label = editor_.doc().pages.empty()
                              ? QString()
                              : editor_.doc().pages[std::size_t(editor_.shownPage())].label;
    // A label may hold a line break for the strip; here it becomes a space so that the question
    // reads on. The replacement works on a copy because replace() changes its own string.
    if (dialogs.message(
            pageText(QT_TRANSLATE_NOOP("MainWindow", "Remove this page (%1) from the file? This "
                                                     "cannot be undone."))
                .arg(QString(label).replace('\n', ' ')),
            pageText(QT_TRANSLATE_NOOP("MainWindow", "Remove a Page")), Buttons::OKCancel,
            MsgIcon::Question) != Answer::OK)
        return;
    file_.removeShownPage();
}

void MainWindow::askPageDepth() {
    const QStringList depths = {QStringLiteral("1"),  QStringLiteral("4"),
                                QStringLiteral("8"),  QStringLiteral("24"),
                                QStringLiteral("32"), QStringLiteral("32 PNG")};
    bool ok = false;
    // Index 4 preselects "32". The list is not editable, so the answer is one of the entries above
    // and needs no check.
    const QString chosen = QInputDialog::getItem(
        this, pageText(QT_TRANSLATE_NOOP("MainWindow", "Page Depth")),
        pageText(QT_TRANSLATE_NOOP("MainWindow", "Bits per pixel of this page:")), depths, 4, false,
        &ok);
    if (!ok) return;
    // The first word is the depth and the ending tells the format: "32 PNG" gives 32 and true, "8"
    // gives 8 and false.
    file_.setShownPageDepth(chosen.section(' ', 0, 0).toInt(), chosen.endsWith("PNG"));
}

} // namespace tessary
