// xping WINDOW [TIMEOUT_MS]: asks a window's program whether it still answers, the way a
// window manager does (_NET_WM_PING), and waits for the echo. Exit status 0 when it
// answered in time, 1 when it did not, 2 when the question could not be asked (no display,
// or the window is gone).
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <poll.h>
#include <cstdio>
#include <cstdlib>
#include <ctime>

// A window that is gone (closed between the question and the search for it) is not a
// window that does not answer.
static int windowGone(Display*, XErrorEvent*) {
    std::exit(2);
}

static long nowMs(void) {
    struct timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return t.tv_sec * 1000L + t.tv_nsec / 1000000L;
}

int main(int argc, char** argv) {
    if (argc < 2) {
        fprintf(stderr, "usage: xping WINDOW [TIMEOUT_MS]\n");
        return 2;
    }
    const Window window = (Window)strtoul(argv[1], NULL, 0);
    const long timeoutMs = argc > 2 ? strtol(argv[2], NULL, 10) : 5000;
    Display* display = XOpenDisplay(NULL);
    if (!display) return 2;
    XSetErrorHandler(windowGone);
    const Window root = DefaultRootWindow(display);
    // The echo goes to the root window for whoever watches its children.
    XSelectInput(display, root, StructureNotifyMask | SubstructureNotifyMask);
    const Atom protocols = XInternAtom(display, "WM_PROTOCOLS", False);
    const Atom ping = XInternAtom(display, "_NET_WM_PING", False);
    const long stamp = nowMs() & 0x7FFFFFFF;

    XEvent question = {};
    question.xclient.type = ClientMessage;
    question.xclient.window = window;
    question.xclient.message_type = protocols;
    question.xclient.format = 32;
    question.xclient.data.l[0] = (long)ping;
    question.xclient.data.l[1] = stamp;
    question.xclient.data.l[2] = (long)window;
    if (!XSendEvent(display, window, False, NoEventMask, &question)) return 2;
    XSync(display, False); // a window that is gone shows here

    const long deadline = nowMs() + timeoutMs;
    for (;;) {
        while (XPending(display)) {
            XEvent e;
            XNextEvent(display, &e);
            if (e.type == ClientMessage && e.xclient.message_type == protocols &&
                (Atom)e.xclient.data.l[0] == ping && e.xclient.data.l[1] == stamp) {
                XCloseDisplay(display);
                return 0;
            }
        }
        const long left = deadline - nowMs();
        if (left <= 0) {
            XCloseDisplay(display);
            return 1;
        }
        struct pollfd fd = {ConnectionNumber(display), POLLIN, 0};
        poll(&fd, 1, (int)(left < 100 ? left : 100));
    }
}
