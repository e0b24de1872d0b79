#include <gtest/gtest.h>

#include "main/app/OtherSaveWait.h"

// The wait box says what キャンセル leaves: a project and the open data as they were; a curve
// library as it was, the edit that would have been written kept in its list as unwritten.
TEST(OtherSaveWaitText, SaysWhatCancelLeavesForAProjectAndForACurveLibrary)
{
    const std::string project = OtherSaveWaitText("/tmp/a/box.kdd");
    EXPECT_NE(project.find("ファイルも、開いているデータも変わりません。"), std::string::npos) << project;
    for (const char* library :
         {"/home/u/.local/share/Kd4/elogp_In_SI.dat", "/x/logMvlogP_In_TD.dat", "/x/logCvlogP_In_SI.dat"}) {
        const std::string text = OtherSaveWaitText(library);
        EXPECT_EQ(text.rfind("ほかのプログラムが保存中です…\n" + std::string(library), 0), 0u) << text;
        EXPECT_EQ(text.find("開いているデータも変わりません"), std::string::npos) << text;
        EXPECT_NE(text.find("書き込まれていないものとして画面に残ります。"), std::string::npos) << text;
    }
}
