// Entry point of the interaction tests: a private X server (Xvfb) with a window manager
// (openbox) on a free display, one QApplication on it, the message boxes the program shows and its
// windows fitted to the screen as the program fits them, and the user's folders out of reach.
// Listing the tests starts nothing. KD4_DESKTOP_SCREEN gives another screen size.
#include <QApplication>
#include <clocale>
#include <cstring>
#include <gtest/gtest.h>

#include "platform/ui/MessageBoxHandler.h"
#include "platform/ui/ScreenFit.h"
#include "tests/interaction/Desktop.h"
#include "tests/support/UserFolders.h"

// Qt's session-bus client on the X platform leaves one buffer of libdbus behind at exit; it is no
// leak of the program's.
extern "C" const char* __lsan_default_suppressions() { return "leak:libdbus-1.so\n"; }

#ifdef KD4_DESKTOP_SCREEN
constexpr const char* kScreen = KD4_DESKTOP_SCREEN;
#else
constexpr const char* kScreen = "1280x1024x24";
#endif

int main(int argc, char** argv)
{
    testsupport::IsolateUserFolders();
    for (int i = 1; i < argc; ++i)
        if (std::strcmp(argv[i], "--gtest_list_tests") == 0) {
            ::testing::InitGoogleTest(&argc, argv);
            return RUN_ALL_TESTS();
        }
    interaction::Desktop desktop;
    if (!desktop.Start(kScreen)) {
        std::fprintf(stderr, "interaction tests: %s\n", desktop.Error().c_str());
        return 1;
    }
    qputenv("QT_QPA_PLATFORM", "xcb");
    qunsetenv("QT_SCALE_FACTOR");
    qunsetenv("WAYLAND_DISPLAY");
    int result = 1;
    {
        QApplication app(argc, argv);
        std::setlocale(LC_NUMERIC, "C");
        ui::installMessageBoxHandler();
        ui::installWindowFit(app);
        ::testing::InitGoogleTest(&argc, argv);
        result = RUN_ALL_TESTS();
    }
    desktop.Stop();
    return result;
}
