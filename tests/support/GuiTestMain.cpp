// Entry point of the widget tests: the user's folders out of reach, one QApplication on the
// offscreen platform, C numbers.
#include <QApplication>
#include <clocale>
#include <gtest/gtest.h>

#include "tests/support/UserFolders.h"

int main(int argc, char** argv)
{
    testsupport::IsolateUserFolders();
    // (The offscreen platform with its options, as a test asks for two screens, stays.)
    if (!qgetenv("QT_QPA_PLATFORM").startsWith("offscreen:"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    std::setlocale(LC_NUMERIC, "C");
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
