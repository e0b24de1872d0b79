// Entry point of the tests without widgets: the user's folders out of reach, then gtest.
#include <gtest/gtest.h>

#include "tests/support/UserFolders.h"

int main(int argc, char** argv)
{
    testsupport::IsolateUserFolders();
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
