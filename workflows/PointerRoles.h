#pragma once
// The roles of a Windows cursor scheme and the names a Linux desktop asks for each by.
#include "platform/Text.h"
#include <vector>

namespace tessary {

struct PointerRole {
    std::string key;     // the name Windows keeps the role's file under (Arrow, IBeam, ...)
    std::string title;   // as Windows' mouse settings name it (Normal select, ...)
    Strings names;       // the first is the file, the others link to it; none: no Linux pointer
    std::string infName; // the role's variable in a cursor pack's Install.inf (pointer, ...)
};

// The seventeen roles of today's Windows cursor scheme, in the order of a scheme's line in
// Install.inf: the fifteen classic ones, then Pin and Person, which no Linux desktop asks
// for by any name.
const std::vector<PointerRole>& schemeRoles();
// The fifteen a Linux pointer theme holds: the scheme's roles that have names there.
const std::vector<PointerRole>& pointerRoles();
// The role a name stands for, ignoring case: Windows' name (Arrow, IBeam, Wait ...), an X
// name (left_ptr, xterm, watch ...) or a CSS name (default, text, pointer, wait ...);
// nothing when there is none.
const PointerRole* pointerRole(const std::string& name);

} // namespace tessary
