// Entry point of the widget tests: the user's folders out of reach, one QApplication on the
// offscreen platform, C numbers.
#include <QApplication>
#include <clocale>
#include <gtest/gtest.h>

#include "tests/support/UserFolders.h"

int main(int argc, char** argv)
{
    testsupport::IsolateUserFolders();
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    std::setlocale(LC_NUMERIC, "C");
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
