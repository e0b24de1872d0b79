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
#include "tests/interaction/ProgramWindows.h"

namespace {

namespace fs = std::filesystem;
using interaction::AskToClose;
using interaction::WindowOf;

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
