#include "platform/qt/QtDialogs.h"

#include "platform/FileAccess.h"

#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QColorDialog>
#include <QFileDialog>
#include <QFileIconProvider>
#include <QFileInfo>
#include <QFontDialog>
#include <QMessageBox>
#include <QShortcut>

namespace tessary {

namespace {

// The file dialog's icons by kind alone: a folder, a file, a drive. Qt's own provider finds
// each file's type (reading its first bytes) and that type's icon in the theme, on the
// window's thread as the folder is listed; in a folder of thousands of files that holds the
// window for seconds.
class KindIconProvider : public QFileIconProvider {
  public:
    KindIconProvider()
        : folder_(QFileIconProvider::icon(Folder)), file_(QFileIconProvider::icon(File)),
          drive_(QFileIconProvider::icon(Drive)) {}
    QIcon icon(IconType type) const override {
        return type == Folder ? folder_ : type == Drive ? drive_ : file_;
    }
    QIcon icon(const QFileInfo& info) const override {
        if (info.isRoot()) return drive_;
        return info.isDir() ? folder_ : file_;
    }

  private:
    QIcon folder_, file_, drive_;
};

// A file dialog only chooses a name; it never deletes or renames. Qt's own dialog deletes
// the selection (recursively, on the window's thread) on the Delete key or its context
// menu's "Delete", and renames in place on F2 or "Rename"; those are taken away here, and
// "New Folder" stays where a folder may be wanted (saving). The platform's native dialogs
// carry their own Delete and Rename, so Qt's dialog is always the one used.
void keepFilesAsTheyAre(QFileDialog& fd, bool save) {
    fd.setOption(QFileDialog::DontUseNativeDialog); // builds the widgets found below
    for (QAction* action : fd.findChildren<QAction*>()) {
        const QString name = action->objectName();
        if (name == QLatin1String("qt_delete_action") ||
            name == QLatin1String("qt_rename_action")) {
            action->disconnect();
            action->setVisible(false);
        }
    }
    for (QShortcut* shortcut : fd.findChildren<QShortcut*>()) {
        if (shortcut->key() == QKeySequence(QKeySequence::Delete) ||
            shortcut->key() == QKeySequence(Qt::Key_Delete)) {
            shortcut->disconnect();
            shortcut->setEnabled(false);
        }
    }
    for (QAbstractItemView* view : fd.findChildren<QAbstractItemView*>())
        view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Opening needs no new folder, so its model refuses every change outright.
    if (!save) fd.setOption(QFileDialog::ReadOnly);
}

} // namespace

QWidget* QtDialogs::owner() const {
    // A window that holds the program's one waiting for it (the import window over the
    // main window) owns what it shows, so that the box comes up over it, not over the
    // window it waits above.
    if (QWidget* modal = QApplication::activeModalWidget()) return modal;
    return parent_;
}

Answer QtDialogs::message(const QString& text, const QString& title, Buttons buttons,
                          MsgIcon icon) {
    return detailedMessage(text, QString(), title, buttons, icon);
}

Answer QtDialogs::detailedMessage(const QString& text, const QString& details, const QString& title,
                                  Buttons buttons, MsgIcon icon) {
    QMessageBox box(owner());
    box.setText(text);
    // Qt's box gives these a "Show Details..." button.
    box.setDetailedText(details);
    box.setWindowTitle(title);
    switch (icon) {
    case MsgIcon::None:
        box.setIcon(QMessageBox::NoIcon);
        break;
    case MsgIcon::Information:
        box.setIcon(QMessageBox::Information);
        break;
    case MsgIcon::Question:
        box.setIcon(QMessageBox::Question);
        break;
    case MsgIcon::Exclamation:
        box.setIcon(QMessageBox::Warning);
        break;
    case MsgIcon::Critical:
        box.setIcon(QMessageBox::Critical);
        break;
    }
    switch (buttons) {
    case Buttons::OK:
        box.setStandardButtons(QMessageBox::Ok);
        break;
    case Buttons::OKCancel:
        box.setStandardButtons(QMessageBox::Ok | QMessageBox::Cancel);
        break;
    case Buttons::YesNo:
        box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
        break;
    case Buttons::YesNoCancel:
        box.setStandardButtons(QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
        break;
    }
    switch (box.exec()) {
    case QMessageBox::Ok:
        return Answer::OK;
    case QMessageBox::Yes:
        return Answer::Yes;
    case QMessageBox::No:
        return Answer::No;
    default:
        return buttons == Buttons::YesNo ? Answer::No : Answer::Cancel;
    }
}

QStringList QtDialogs::nameFilters(const QString& filter) {
    const QStringList parts = filter.split('|');
    QStringList filters;
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        QString patterns = parts[i + 1];
        patterns.replace(';', ' ');
        // The description already names its patterns; Qt reads them from the brackets.
        filters << QStringLiteral("%1 (%2)").arg(parts[i].section(" (", 0, 0), patterns);
    }
    return filters;
}

Status QtDialogs::showFile(CommonDialog& dialog, bool save) {
    KindIconProvider icons; // outlives the dialog, which does not own it
    QFileDialog fd(parent_);
    keepFilesAsTheyAre(fd, save);
    fd.setIconProvider(&icons);
    fd.setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    fd.setFileMode(save
                       ? QFileDialog::AnyFile
                       : (dialog.fileMustExist ? QFileDialog::ExistingFile : QFileDialog::AnyFile));
    const QStringList filters = nameFilters(dialog.filter);
    fd.setNameFilters(filters);
    if (dialog.filterIndex >= 1 && dialog.filterIndex <= filters.size())
        fd.selectNameFilter(filters.at(dialog.filterIndex - 1));
    if (!dialog.initDir.isEmpty()) fd.setDirectory(dialog.initDir);
    if (!dialog.fileName.isEmpty()) fd.selectFile(dialog.fileName);
    fd.setOption(QFileDialog::DontConfirmOverwrite, !dialog.promptOverwrite);
    // No default extension: a name typed without one is used as it is.
    fd.setDefaultSuffix(QString());
    for (;;) {
        if (fd.exec() != QDialog::Accepted || fd.selectedFiles().isEmpty())
            return AppError::cancel();
        const QString path = fd.selectedFiles().first();
        if (save && dialog.refuseReadOnly) {
            const QFileInfo info(path);
            const bool readOnlyFile = isReadOnlyFile(path.toStdString());
            const bool protectedFolder = !QFileInfo(info.absolutePath()).isWritable();
            if (readOnlyFile || protectedFolder) {
                QMessageBox::warning(
                    &fd, fd.windowTitle(),
                    readOnlyFile
                        ? QObject::tr("%1 is read-only.\nUse a different name.")
                              .arg(info.fileName())
                        : QObject::tr("The folder %1 cannot be written.\nChoose another folder.")
                              .arg(info.absolutePath()));
                continue;
            }
        }
        dialog.fileName = path;
        dialog.filterIndex = int(filters.indexOf(fd.selectedNameFilter())) + 1;
        if (dialog.filterIndex < 1) dialog.filterIndex = 1;
        return success();
    }
}

Status QtDialogs::showOpen(CommonDialog& dialog) {
    return showFile(dialog, false);
}
Status QtDialogs::showSave(CommonDialog& dialog) {
    return showFile(dialog, true);
}

Status QtDialogs::showColor(CommonDialog& dialog) {
    QColorDialog cd(parent_);
    // The custom colours are always part of Qt's dialog.
    if (cd.exec() != QDialog::Accepted) return AppError::cancel();
    dialog.color = fromQRgb(cd.selectedColor().rgb());
    return success();
}

Status QtDialogs::showFont(CommonDialog& dialog) {
    QFont initial(dialog.font.name);
    initial.setPointSizeF(dialog.font.size);
    initial.setBold(dialog.font.bold);
    initial.setItalic(dialog.font.italic);
    initial.setUnderline(dialog.font.underline);
    initial.setStrikeOut(dialog.font.strikethrough);
    bool ok = false;
    const QFont f = QFontDialog::getFont(&ok, initial, parent_);
    if (!ok) return AppError::cancel();
    dialog.font = {f.family(), f.pointSizeF(), f.bold(), f.italic(), f.underline(), f.strikeOut()};
    return success();
}

} // namespace tessary
