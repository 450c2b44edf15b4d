/*
 * Asks the X server for its pointer over connections separate from Qt's own. serverCursor() opens
 * one for a single snapshot. CursorChanges holds one for its lifetime, and cursor events queue
 * there until serials() drains them.
 */
#include "support/ServerCursor.h"

#include <QGuiApplication>
#include <X11/Xlib.h>
#include <X11/extensions/Xfixes.h>

namespace tessary::test {

std::optional<ServerCursor> serverCursor() {
    if (QGuiApplication::platformName() != QLatin1String("xcb")) return std::nullopt;
    Display* display = XOpenDisplay(nullptr);
    if (!display) return std::nullopt;
    std::optional<ServerCursor> shown;
    int event = 0, error = 0;
    if (XFixesQueryExtension(display, &event, &error)) {
        if (XFixesCursorImage* cursor = XFixesGetCursorImage(display)) {
            QImage image(cursor->width, cursor->height, QImage::Format_ARGB32_Premultiplied);
            // Each pixel comes as an unsigned long holding 32-bit ARGB.
            for (int y = 0; y < cursor->height; ++y)
                for (int x = 0; x < cursor->width; ++x)
                    image.setPixel(x, y, QRgb(cursor->pixels[y * cursor->width + x]));
            shown = ServerCursor{image, QPoint(cursor->xhot, cursor->yhot)};
            XFree(cursor);
        }
    }
    XCloseDisplay(display);
    return shown;
}

CursorChanges::CursorChanges() {
    if (QGuiApplication::platformName() != QLatin1String("xcb")) return;
    Display* display = XOpenDisplay(nullptr);
    if (!display) return;
    int error = 0;
    if (!XFixesQueryExtension(display, &event_, &error)) {
        XCloseDisplay(display);
        return;
    }
    // Set only once XFixes is found, so null means no watch to serials() and the destructor.
    display_ = display;
    // Selecting before reading the start serial leaves no gap in which a switch could go
    // unreported.
    XFixesSelectCursorInput(display, DefaultRootWindow(display), XFixesDisplayCursorNotifyMask);
    if (XFixesCursorImage* cursor = XFixesGetCursorImage(display)) {
        start_ = cursor->cursor_serial;
        XFree(cursor);
    }
    XSync(display, False);
}

CursorChanges::~CursorChanges() {
    if (display_) XCloseDisplay(static_cast<Display*>(display_));
}

QList<unsigned long> CursorChanges::serials() {
    auto* display = static_cast<Display*>(display_);
    if (!display) return serials_;
    // The round trip brings in events already sent; False keeps them queued for the loop.
    XSync(display, False);
    while (XPending(display)) {
        XEvent e;
        XNextEvent(display, &e);
        // XFixes event codes start at a base the server assigns, kept in event_.
        if (e.type == event_ + XFixesCursorNotify)
            serials_ << reinterpret_cast<XFixesCursorNotifyEvent*>(&e)->cursor_serial;
    }
    // The list is not cleared, so a later call returns the earlier serials too.
    return serials_;
}

} // namespace tessary::test
