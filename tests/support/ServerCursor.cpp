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

} // namespace tessary::test
