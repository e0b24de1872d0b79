#pragma once
// The top-level windows of another process as the window manager lists them, and the close request
// its close button sends. Include after the Qt headers: Xlib's macros must not reach them.
#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <string>
#include <vector>

namespace interaction {

struct ProgramWindow {
    Window id = 0;
    std::string title; // UTF-8
};

// The windows the window manager lists for the process (its _NET_WM_PID), with their titles.
inline std::vector<ProgramWindow> WindowsOf(Display* dpy, long pid)
{
    const Atom clients = XInternAtom(dpy, "_NET_CLIENT_LIST", False);
    const Atom pidAtom = XInternAtom(dpy, "_NET_WM_PID", False);
    const Atom nameAtom = XInternAtom(dpy, "_NET_WM_NAME", False);
    const Atom utf8 = XInternAtom(dpy, "UTF8_STRING", False);
    Atom type = 0;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* list = nullptr;
    std::vector<ProgramWindow> found;
    if (XGetWindowProperty(dpy, DefaultRootWindow(dpy), clients, 0, 4096, False, XA_WINDOW, &type, &format, &count,
                           &after, &list) != Success || !list)
        return found;
    const auto* windows = reinterpret_cast<const Window*>(list);
    for (unsigned long i = 0; i < count; ++i) {
        unsigned char* value = nullptr;
        unsigned long n = 0;
        if (XGetWindowProperty(dpy, windows[i], pidAtom, 0, 1, False, XA_CARDINAL, &type, &format, &n, &after,
                               &value) != Success || !value)
            continue;
        const bool ours = n == 1 && static_cast<long>(*reinterpret_cast<const unsigned long*>(value)) == pid;
        XFree(value);
        if (!ours)
            continue;
        ProgramWindow w{windows[i], {}};
        if (XGetWindowProperty(dpy, windows[i], nameAtom, 0, 1024, False, utf8, &type, &format, &n, &after, &value) ==
                Success && value) {
            w.title.assign(reinterpret_cast<const char*>(value), n);
            XFree(value);
        }
        found.push_back(w);
    }
    XFree(list);
    return found;
}

// The top-level window the window manager lists for the process, 0 while there is none.
inline Window WindowOf(Display* dpy, long pid)
{
    const std::vector<ProgramWindow> windows = WindowsOf(dpy, pid);
    return windows.empty() ? 0 : windows.front().id;
}

// What the window manager's close button sends.
inline void AskToClose(Display* dpy, Window w)
{
    XEvent e{};
    e.xclient.type = ClientMessage;
    e.xclient.window = w;
    e.xclient.message_type = XInternAtom(dpy, "WM_PROTOCOLS", False);
    e.xclient.format = 32;
    e.xclient.data.l[0] = static_cast<long>(XInternAtom(dpy, "WM_DELETE_WINDOW", False));
    e.xclient.data.l[1] = CurrentTime;
    XSendEvent(dpy, w, False, NoEventMask, &e);
    XFlush(dpy);
}

} // namespace interaction
