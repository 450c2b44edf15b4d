// The other-options menu's icon extraction (the icon a file manager shows for any file
// becomes the document) and the .ico association with the desktop.
#include "windows/MainWindow.h"
#include "workflows/IcoAssociation.h"

#include <QCoreApplication>
#include <cstdio>

namespace tessary {

void MainWindow::extractFileIcon() {
    file_.ExtractIcon();
    showDocumentState();
}

void MainWindow::askAssociateIcoFiles() {
    if (dialogs.message(QStringLiteral("This option will associate Window Icon (.ico) files with "
                                       "this program so that double clicking any ico file will "
                                       "open it in this program. Is that what you want to do?"),
                        QStringLiteral("Associate icon files"), Buttons::YesNo) == Answer::Yes) {
        // The window reports nothing; what was done, and why, goes to a terminal the
        // program was started from.
        const QString said =
            AssociateIcoFiles(services_.fileTypes, QCoreApplication::applicationDirPath());
        std::fprintf(stderr, "%s\n", said.toLocal8Bit().constData());
    }
}

} // namespace tessary
