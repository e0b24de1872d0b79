#include "tests/interaction/Desktop.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <poll.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace interaction {

namespace {

// Runs argv in a child that dies with this process; its output goes nowhere. keepFd stays open
// in the child (the display pipe), every other descriptor is closed on exec anyway.
pid_t Spawn(std::vector<std::string> args, int keepFd = -1)
{
    const pid_t parent = getpid();
    const pid_t pid = fork();
    if (pid != 0)
        return pid;
    prctl(PR_SET_PDEATHSIG, SIGTERM);
    if (getppid() != parent)
        _exit(1);
    const int null = open("/dev/null", O_RDWR);
    if (null >= 0) {
        dup2(null, 0);
        dup2(null, 1);
        dup2(null, 2);
    }
    if (keepFd >= 0)
        fcntl(keepFd, F_SETFD, 0);
    std::vector<char*> argv;
    for (std::string& a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    execvp(argv[0], argv.data());
    _exit(127);
}

// The window manager has taken the screen when the root window names its check window.
bool ManagerRunning(Display* dpy)
{
    return RootWindowNamed(dpy, "_NET_SUPPORTING_WM_CHECK") != 0;
}

void Finish(pid_t& pid)
{
    if (pid <= 0)
        return;
    kill(pid, SIGTERM);
    int status = 0;
    waitpid(pid, &status, 0);
    pid = -1;
}

} // namespace

unsigned long RootWindowNamed(Display* dpy, const char* property)
{
    const Atom atom = XInternAtom(dpy, property, False);
    Atom type = None;
    int format = 0;
    unsigned long count = 0, after = 0, named = 0;
    unsigned char* data = nullptr;
    if (XGetWindowProperty(dpy, DefaultRootWindow(dpy), atom, 0, 1, False, XA_WINDOW, &type, &format, &count, &after,
                           &data) == Success &&
        type == XA_WINDOW && format == 32 && count == 1)
        named = *reinterpret_cast<const unsigned long*>(data);
    if (data)
        XFree(data);
    return named;
}

bool Managed(Display* dpy, unsigned long window)
{
    const Atom state = XInternAtom(dpy, "WM_STATE", False);
    Atom type = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    const int status = XGetWindowProperty(dpy, window, state, 0, 2, False, AnyPropertyType, &type, &format, &count,
                                          &after, &data);
    if (data)
        XFree(data);
    return status == Success && type != None;
}

bool Desktop::Fail(std::string what)
{
    error = std::move(what);
    Stop();
    return false;
}

bool Desktop::Start(const char* screen)
{
    int fds[2];
    if (pipe2(fds, O_CLOEXEC) != 0)
        return Fail("no pipe");
    server = Spawn({"Xvfb", "-displayfd", std::to_string(fds[1]), "-screen", "0", screen, "-dpi", "96",
                    "-nolisten", "tcp"},
                   fds[1]);
    close(fds[1]);
    // Xvfb writes the display number once it accepts clients, which on a loaded machine may take
    // long: it is waited for while it runs (the end of the pipe is its exit), within the test's
    // own time-out.
    std::string number;
    for (;;) {
        pollfd p{fds[0], POLLIN, 0};
        if (poll(&p, 1, 100) <= 0)
            continue;
        char c = 0;
        const ssize_t n = read(fds[0], &c, 1);
        if (n <= 0 || c == '\n')
            break;
        number += c;
    }
    close(fds[0]);
    if (number.empty())
        return Fail("Xvfb did not start (is the package xvfb installed?)");
    const std::string display = ":" + number;
    setenv("DISPLAY", display.c_str(), 1);
    manager = Spawn({"openbox", "--sm-disable"});
    Display* dpy = XOpenDisplay(display.c_str());
    if (!dpy)
        return Fail("cannot open display " + display);
    // Waited for while it runs, as the server.
    bool running = false;
    while (!(running = ManagerRunning(dpy))) {
        int status = 0;
        if (waitpid(manager, &status, WNOHANG) == manager) {
            manager = -1;
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    if (running) {
        // openbox names itself on the screen before it takes windows in, and a window shown in
        // between stays unmapped and unmanaged: a probe window is shown, and shown again now and
        // then, until it is taken in.
        const Window probe = XCreateSimpleWindow(dpy, DefaultRootWindow(dpy), 0, 0, 10, 10, 0, 0, 0);
        for (int turn = 0; !Managed(dpy, probe); ++turn) {
            if (turn % 20 == 0) {
                XMapWindow(dpy, probe);
                XSync(dpy, False);
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        XDestroyWindow(dpy, probe);
        XSync(dpy, False);
    }
    XCloseDisplay(dpy);
    if (!running)
        return Fail("openbox did not take the screen (is the package openbox installed?)");
    return true;
}

void Desktop::Stop()
{
    Finish(manager);
    Finish(server);
}

} // namespace interaction
