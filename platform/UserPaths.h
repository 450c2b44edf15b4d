#pragma once
#include <QString>

namespace tessary {

// The temporary icon of a cursor save: "temp.ico" in a per-user folder that only the
// user can write ($TESSARY_TEMP_DIR when set, otherwise the application data folder).
QString TempIconPath();

} // namespace tessary
