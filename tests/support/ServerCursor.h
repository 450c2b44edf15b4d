#pragma once
// The mouse pointer the X server shows right now, read through the XFixes extension:
// what the user sees, whatever the program believes it set.
#include <QImage>
#include <QPoint>
#include <optional>

namespace tessary::test {

struct ServerCursor {
    QImage image; // ARGB32, premultiplied as the server keeps it
    QPoint hotspot;
};

// Nothing when the program does not run on an X server.
std::optional<ServerCursor> serverCursor();

} // namespace tessary::test
