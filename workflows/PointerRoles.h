#pragma once
// The roles of a Windows cursor scheme and the names a Linux desktop asks for each by.
#include <QList>
#include <QString>
#include <QStringList>

namespace tessary {

struct PointerRole {
    QString key;       // the name Windows keeps the role's file under (Arrow, IBeam, ...)
    QString title;     // as Windows' mouse settings name it (Normal select, ...)
    QStringList names; // the first is the file, the others link to it
};

// The fifteen roles, in the order of a scheme's line in Install.inf.
const QList<PointerRole>& pointerRoles();
// The role with that key, ignoring case; nothing when there is none.
const PointerRole* pointerRole(const QString& key);

} // namespace tessary
