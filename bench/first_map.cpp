// first_map PROGRAM [ARGS...]: starts the program and ends as soon as the X server maps its
// first window, so that timing first_map times a program's start-up to its first window.
// Only a window of the started process counts (its _NET_WM_PID), not one that another
// program, or an earlier run, maps meanwhile. The program is killed then; exit status 0
// when a window was mapped within 20 s.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <csignal>
#include <cstdio>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// The process that says it owns the window; 0 when it does not say.
long windowPid(Display* display, Window window) {
    const Atom pidAtom = XInternAtom(display, "_NET_WM_PID", False);
    Atom type = None;
    int format = 0;
    unsigned long items = 0, left = 0;
    unsigned char* data = nullptr;
    long pid = 0;
    if (XGetWindowProperty(display, window, pidAtom, 0, 1, False, XA_CARDINAL, &type, &format,
                           &items, &left, &data) == Success &&
        data && format == 32 && items == 1)
        pid = *reinterpret_cast<long*>(data);
    if (data) XFree(data);
    return pid;
}

// A window may be gone by the time its owner is asked.
int ignoreErrors(Display*, XErrorEvent*) {
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: first_map PROGRAM [ARGS...]\n");
        return 2;
    }
    Display* display = XOpenDisplay(nullptr);
    if (!display) return 2;
    XSetErrorHandler(ignoreErrors);
    // Without a window manager a top-level window is a child of the root window.
    XSelectInput(display, DefaultRootWindow(display), SubstructureNotifyMask);
    XSync(display, False);
    const pid_t child = fork();
    if (child == 0) {
        execvp(argv[1], argv + 1);
        _exit(127);
    }
    int status = 1;
    for (int waited = 0; waited < 20000; waited += 10) {
        while (XPending(display)) {
            XEvent e;
            XNextEvent(display, &e);
            if (e.type == MapNotify && windowPid(display, e.xmap.window) == child) {
                status = 0;
                break;
            }
        }
        if (status == 0) break;
        if (waitpid(child, nullptr, WNOHANG) == child) break;
        pollfd fd{ConnectionNumber(display), POLLIN, 0};
        poll(&fd, 1, 10);
    }
    kill(child, SIGKILL);
    waitpid(child, nullptr, 0);
    return status;
}
