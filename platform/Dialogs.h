#pragma once
// Everything a person answers goes through Dialogs: message boxes and questions, the
// file, colour and font dialogs. The program uses the Qt implementation; tests use a
// scripted one that queues answers and records what was shown.
#include "platform/Color.h"
#include "platform/ErrorInfo.h"
#include "platform/Surface.h"

#include <QString>

namespace tessary {

// The title of the program's own messages.
inline const QString ProgramTitle = QStringLiteral("Tessary");

enum class Buttons { OK, OKCancel, YesNo, YesNoCancel };
enum class MsgIcon { None, Information, Question, Exclamation, Critical };
enum class Answer { OK, Cancel, Yes, No };

// A file, colour or font dialog object that keeps its properties between uses within a
// run, as the main window's shared ComDia does. Cancelling a dialog is reported as the
// error 32755, on which every caller ends silently.
struct CommonDialog {
    // In before showing; fileName and filterIndex are also read back.
    QString fileName;
    QString initDir;
    QString filter; // "Description|pattern|Description|pattern"
    int filterIndex = 1;
    bool fileMustExist = false;   // open
    bool promptOverwrite = false; // save
    bool refuseReadOnly = false;  // save: no read-only file, no write-protected folder
    bool customColorsOpen = false;
    // Read back from the colour and font dialogs.
    ColorRef color = Black;
    FontSpec font;
};

class Dialogs {
  public:
    virtual ~Dialogs() = default;
    virtual Answer message(const QString& text, const QString& title, Buttons buttons,
                           MsgIcon icon = MsgIcon::None) = 0;
    // A message with more behind its Details button; where there is no such button, the
    // details follow the text.
    virtual Answer detailedMessage(const QString& text, const QString& details,
                                   const QString& title, Buttons buttons, MsgIcon icon) {
        return message(details.isEmpty() ? text : text + QStringLiteral("\n\n") + details, title,
                       buttons, icon);
    }
    virtual Status showOpen(CommonDialog& dialog) = 0;
    virtual Status showSave(CommonDialog& dialog) = 0;
    virtual Status showColor(CommonDialog& dialog) = 0;
    virtual Status showFont(CommonDialog& dialog) = 0;
};

// "C:\Icons\" style folder value of a chosen path: everything up to and including the
// last separator.
inline QString folderOf(const QString& path) {
    return path.left(path.lastIndexOf('/') + 1);
}

} // namespace tessary
