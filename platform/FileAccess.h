#pragma once
// Whether the program may replace a file that is there.
#include <QFileInfo>

namespace tessary {

// A file is read-only when none of its write bits is set (0444 and the like), or when this
// user may not write it. The bits decide for root too: root could write the file, but its
// owner marked it as not to be written, so root gets the same refusal as everybody else.
bool isReadOnlyFile(const QFileInfo& file);

} // namespace tessary
