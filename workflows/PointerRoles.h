#pragma once
// The roles of a Windows cursor scheme and the names a Linux desktop asks for each by.
#include <QList>
#include <QString>
#include <QStringList>

namespace tessary {

struct PointerRole {
    QString key;       // the name Windows keeps the role's file under (Arrow, IBeam, ...)
    QString title;     // as Windows' mouse settings name it (Normal select, ...)
    QStringList names; // the first is the file, the others link to it; none: no Linux pointer
    QString infName;   // the role's variable in a cursor pack's Install.inf (pointer, ...)
};

// The seventeen roles of today's Windows cursor scheme, in the order of a scheme's line in
// Install.inf: the fifteen classic ones, then Pin and Person, which no Linux desktop asks
// for by any name.
const QList<PointerRole>& schemeRoles();
// The fifteen a Linux pointer theme holds: the scheme's roles that have names there.
const QList<PointerRole>& pointerRoles();
// The role a name stands for, ignoring case: Windows' name (Arrow, IBeam, Wait ...), an X
// name (left_ptr, xterm, watch ...) or a CSS name (default, text, pointer, wait ...);
// nothing when there is none.
const PointerRole* pointerRole(const QString& name);

} // namespace tessary
