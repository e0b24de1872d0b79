// Entry point of the screen-size tests: a private X server of 1024 × 768 with a window manager,
// one QApplication on it set up as the main program sets up its own (message boxes, string table,
// windows fitted to the screen), and the user's folders out of reach.
#include <QApplication>
#include <clocale>
#include <cstring>
#include <gtest/gtest.h>

#include "main/res/StringTable.h"
#include "platform/ui/MessageBoxHandler.h"
#include "platform/ui/QtTranslations.h"
#include "platform/ui/ScreenFit.h"
#include "platform/ui/StringTable.h"
#include "tests/interaction/Desktop.h"
#include "tests/support/UserFolders.h"

extern "C" const char* __lsan_default_suppressions() { return "leak:libdbus-1.so\n"; }

int main(int argc, char** argv)
{
    testsupport::IsolateUserFolders();
    for (int i = 1; i < argc; ++i)
        if (std::strcmp(argv[i], "--gtest_list_tests") == 0) {
            ::testing::InitGoogleTest(&argc, argv);
            return RUN_ALL_TESTS();
        }
    interaction::Desktop desktop;
    if (!desktop.Start("1024x768x24")) {
        std::fprintf(stderr, "screen tests: %s\n", desktop.Error().c_str());
        return 1;
    }
    qputenv("QT_QPA_PLATFORM", "xcb");
    qunsetenv("QT_SCALE_FACTOR");
    qunsetenv("WAYLAND_DISPLAY");
    int result = 1;
    {
        QApplication app(argc, argv);
        std::setlocale(LC_NUMERIC, "C");
        ui::installJapaneseQtTranslations();
        ui::installMessageBoxHandler();
        ui::installWindowFit(app);
        ui::setStringTable(res::StringTable());
        ::testing::InitGoogleTest(&argc, argv);
        result = RUN_ALL_TESTS();
    }
    desktop.Stop();
    return result;
}
