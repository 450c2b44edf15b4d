// Save As: the one save command (icon, bitmap or cursor), reached from the menu, the
// toolbar, the unsaved-changes prompt and the closing question.
#include "app/Form1.h"

namespace tessary {

void Form1::SaveAs() {
    dialogs.message(QStringLiteral("Saving is not available in this build yet."),
                    QStringLiteral("Tessary"), Buttons::OK);
}

} // namespace tessary
