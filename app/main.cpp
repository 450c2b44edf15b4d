#include "platform/HeapReuse.h"
#include "platform/QtMessageLog.h"
#include "platform/qt/QtClipboard.h"
#include "platform/qt/QtDialogs.h"
#include "platform/qt/QtPointer.h"
#include "platform/qt/QtServices.h"
#include "platform/qt/UiLanguage.h"
#include "platform/qt/XdgFileTypeRegistry.h"
#include "windows/MainWindow.h"

#include <QApplication>
#include <QIcon>
#include <QScreen>
#include <csignal>

int main(int argc, char** argv) {
    // A picture the loader refuses is one message box, without the readers' own talk.
    tessary::installQtMessageLog("tessary");
    // A save past the file-size limit fails with EFBIG (a full disk to the user) instead of
    // ending the program.
    std::signal(SIGXFSZ, SIG_IGN);
    tessary::keepFreedHeapForReuse();
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Tessary"));
    QApplication::setOrganizationName(QStringLiteral("Tessary"));
    // The desktop entry and the theme icon an installed Tessary is known by.
    QGuiApplication::setDesktopFileName(QStringLiteral("org.tessary.Tessary"));
    QApplication::setWindowIcon(QIcon::fromTheme(QStringLiteral("org.tessary.Tessary")));

    // The windows' texts in the user's language, or the one chosen under the effects menu.
    tessary::applyUiLanguage(tessary::readLanguageSetting());

    // Every desktop service the program uses, made here and handed in.
    tessary::QtDialogs dialogs;
    tessary::QtDesktop desktop;
    tessary::QtClipboard clipboard;
    tessary::QtPointer pointer;
    tessary::XdgFileTypeRegistry fileTypes;
    tessary::MainWindow form({dialogs, desktop, clipboard, pointer, fileTypes});
    dialogs.setParent(&form);
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        form.move(screen->availableGeometry().center() - form.rect().center());

    // The command line is taken as one text, as the user typed it after the program.
    QStringList args = app.arguments();
    args.removeFirst();
    // Ended during start-up: a failed display check (1), or closed by the user (0).
    if (!form.Load(args.join(' '))) return form.closedByUser() ? 0 : 1;
    return app.exec();
}
