#pragma once
// The mouse pointer the X server shows right now, read through the XFixes extension:
// what the user sees, whatever the program believes it set.
#include <QImage>
#include <QList>
#include <QPoint>
#include <optional>

namespace tessary::test {

struct ServerCursor {
    QImage image; // ARGB32, premultiplied as the server keeps it
    QPoint hotspot;
};

// Nothing when the program does not run on an X server.
std::optional<ServerCursor> serverCursor();

// Every change of the pointer the X server shows, from the watch's start: the server
// numbers each cursor it shows, and reports each switch, however brief, as it happens.
// A pointer that falls back to another cursor between two frames shows up here even when
// no sample of the image would catch it.
class CursorChanges {
  public:
    CursorChanges();
    ~CursorChanges();
    CursorChanges(const CursorChanges&) = delete;
    CursorChanges& operator=(const CursorChanges&) = delete;

    // The serial number of the cursor shown when the watch started; 0 without X.
    unsigned long startSerial() const { return start_; }
    // The serial numbers of the cursors shown since, in order.
    QList<unsigned long> serials();

  private:
    void* display_ = nullptr;
    int event_ = 0;
    unsigned long start_ = 0;
    QList<unsigned long> serials_;
};

} // namespace tessary::test
