// first_map PROGRAM [ARGS...]: starts the program and ends as soon as the X server maps its
// first window, so that timing first_map times a program's start-up to its first window.
// The program is killed then; exit status 0 when a window was mapped within 20 s.
#include <X11/Xlib.h>
#include <csignal>
#include <cstdio>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: first_map PROGRAM [ARGS...]\n");
        return 2;
    }
    Display* display = XOpenDisplay(nullptr);
    if (!display) return 2;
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
            if (e.type == MapNotify) {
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
