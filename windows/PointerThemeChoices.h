#pragma once
// What the Pointer Theme window was left with, for its next opening in the same run: the
// roles' files (by role key), the theme's name and the folder cursors were last chosen in.
#include <QMap>
#include <QString>

namespace tessary {

struct PointerThemeChoices {
    QMap<QString, QString> files;
    QString name = QStringLiteral("Tessary");
    QString folder;
};

} // namespace tessary
