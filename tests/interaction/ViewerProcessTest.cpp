// The viewer as its own program under the window manager: closed by the user (the window's close
// button), it leaves nothing of its own in the user's runtime folder.
#include <gtest/gtest.h>

#include <QProcess>
#include <QProcessEnvironment>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/text/Cp932.h"
#include "tests/interaction/User.h"
#include "tests/support/FileHelpers.h"

// Last: Xlib's macros must not reach the Qt headers.
#include <X11/Xatom.h>
#include <X11/Xlib.h>

namespace {

namespace fs = std::filesystem;

// The top-level window the window manager lists for the process, 0 while there is none.
Window WindowOf(Display* dpy, qint64 pid)
{
    const Atom clients = XInternAtom(dpy, "_NET_CLIENT_LIST", False);
    const Atom pidAtom = XInternAtom(dpy, "_NET_WM_PID", False);
    Atom type = 0;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* list = nullptr;
    Window found = 0;
    if (XGetWindowProperty(dpy, DefaultRootWindow(dpy), clients, 0, 4096, False, XA_WINDOW, &type, &format, &count,
                           &after, &list) != Success || !list)
        return 0;
    const auto* windows = reinterpret_cast<const Window*>(list);
    for (unsigned long i = 0; i < count && !found; ++i) {
        unsigned char* value = nullptr;
        unsigned long n = 0;
        if (XGetWindowProperty(dpy, windows[i], pidAtom, 0, 1, False, XA_CARDINAL, &type, &format, &n, &after,
                               &value) == Success && value) {
            if (n == 1 && static_cast<qint64>(*reinterpret_cast<const unsigned long*>(value)) == pid)
                found = windows[i];
            XFree(value);
        }
    }
    XFree(list);
    return found;
}

// What the window manager's close button sends.
void AskToClose(Display* dpy, Window w)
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

} // namespace

// The socket through which the main program closes the viewer goes with the viewer.
TEST(ViewerProcess, AViewerClosedByTheUserLeavesNoSocket)
{
    // The viewer's socket "zelva-<16 hex>" and, while it takes that name, "-XXXXXX/s" beside it.
    testsupport::TempFolder dir("kd4test-", testsupport::SocketsParent(std::string("/runtime/zelva-0123456789abcdef-XXXXXX/s").size()));
    const fs::path runtime = dir.File("runtime");
    fs::create_directory(runtime);
    fs::permissions(runtime, fs::perms::owner_all);
    ASSERT_TRUE(testsupport::WriteFile(dir.File("r.out"), text::Cp932("@Title;Section=1;Text=報告;\r\n本文\r\n")));
    QProcess viewer;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("QT_QPA_PLATFORM", "xcb");
    env.insert("XDG_RUNTIME_DIR", QString::fromStdString(runtime.string()));
    viewer.setProcessEnvironment(env);
    viewer.start(QStringLiteral(ZELVA_EXE), {QString::fromStdString(dir.File("r.out").string())});
    ASSERT_TRUE(viewer.waitForStarted());
    interaction::User u;
    Display* dpy = XOpenDisplay(nullptr);
    ASSERT_NE(dpy, nullptr);
    Window w = 0;
    const bool shown = u.WaitFor([&] { return (w = WindowOf(dpy, viewer.processId())) != 0; });
    const bool listening = u.WaitFor([&] { return !fs::is_empty(runtime); });
    if (shown)
        AskToClose(dpy, w);
    XCloseDisplay(dpy);
    ASSERT_TRUE(shown);
    const bool ended = viewer.waitForFinished(-1);
    if (!ended)
        viewer.kill();
    ASSERT_TRUE(ended);
    EXPECT_EQ(viewer.exitCode(), 0);
    EXPECT_TRUE(listening) << "its socket while it ran";
    std::vector<std::string> left;
    for (const auto& entry : fs::directory_iterator(runtime))
        left.push_back(entry.path().filename().string());
    EXPECT_EQ(left, std::vector<std::string>{});
}
