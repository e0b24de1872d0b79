#include <gtest/gtest.h>

#include "main/engine/CData_Daku.h"
#include "main/model/ConditionRecords.h"
#include "main/model/ProgramFolder.h"
#include "platform/messages/MessageService.h"
#include "tests/main/engine/TateTestSupport.h"
#include "tests/support/RecordGuard.h"
#include "tests/support/TempProgramFolder.h"

namespace {

using testsupport::TempProgramFolder;

std::string Rows(int n, int first)
{
    std::string s = "heading\r\n";
    for (int i = 0; i < n; ++i)
        s += text::FormatC("%d %.1f %.1f %.1f\r\n", first + 100 * i, 1.5 + i, 20.0 + i, 300.0 + i);
    return s;
}

TEST(CData_Daku, ReadsUpToEighteenRowsAndLooksUpTheFirstMatch)
{
    TempProgramFolder folder;
    testsupport::RecordGuard guard;
    g_Kihon.unitSI = 1;
    ASSERT_TRUE(testsupport::WriteFile(folder.File("DAKU_SI.DAT"), Rows(25, 100)));
    CData_Daku t;
    ASSERT_EQ(t.Load(), 1);
    EXPECT_EQ(t.FilledRowCount(), 18);
    EXPECT_EQ(t.diameter[17], 1800);
    double kf = -1, ks = -1, km = -1;
    EXPECT_FALSE(t.Lookup(1900, &kf, &ks, &km)); // line 20 is not read
    EXPECT_EQ(kf, -1.0);
    ASSERT_TRUE(t.Lookup(300, &kf, &ks, &km));
    EXPECT_DOUBLE_EQ(kf, 3.5);
    EXPECT_DOUBLE_EQ(ks, 22.0);
    EXPECT_DOUBLE_EQ(km, 302.0);

    // A repeated diameter gives the first row; a short line fills what it holds.
    ASSERT_TRUE(testsupport::WriteFile(folder.File("DAKU_SI.DAT"), "h\n500 1 2 3\n500 4 5 6\n600 7.25\n"));
    CData_Daku u;
    ASSERT_EQ(u.Load(), 1);
    ASSERT_TRUE(u.Lookup(500, &kf, &ks, &km));
    EXPECT_EQ(kf + ks + km, 6.0);
    ASSERT_TRUE(u.Lookup(600, &kf, &ks, &km));
    EXPECT_EQ(kf, 7.25);
    EXPECT_EQ(ks + km, 0.0);
    EXPECT_EQ(u.FilledRowCount(), 3);
}

TEST(CData_Daku, EmptyOrMissingTablesMatchNothing)
{
    TempProgramFolder folder(true); // the shipped tables: heading lines only
    testsupport::RecordGuard guard;
    msg::Recorder rec;
    for (unsigned char si : {1, 0}) {
        g_Kihon.unitSI = si;
        CData_Daku t;
        ASSERT_EQ(t.Load(), 1) << DakuTableFileName(si);
        EXPECT_EQ(t.FilledRowCount(), 0);
        double kf = 9, ks = 9, km = 9;
        EXPECT_FALSE(t.Lookup(0, &kf, &ks, &km)); // unfilled rows are no entries
        EXPECT_EQ(kf + ks + km, 27.0);
    }
    EXPECT_EQ(rec.Count(), 0u);

    // The unit system picks the file; a missing one is reported and leaves the table as it was.
    std::filesystem::remove(folder.File("DAKU_MK.DAT"));
    ASSERT_TRUE(testsupport::WriteFile(folder.File("DAKU_SI.DAT"), Rows(2, 100)));
    CData_Daku t;
    g_Kihon.unitSI = 1;
    ASSERT_EQ(t.Load(), 1);
    g_Kihon.unitSI = 0;
    EXPECT_EQ(t.Load(), 0);
    ASSERT_EQ(rec.Count(), 1u);
    EXPECT_EQ(rec.Last().text, "ダクタイルのメカニカル継手の設定ファイル読み込みに失敗しました。\n" +
                                   MakeProgramFilePath("DAKU_MK.DAT"));
    EXPECT_EQ(t.FilledRowCount(), 2);

    // A folder in the table's place is no table either.
    rec.Clear();
    std::filesystem::create_directory(folder.File("DAKU_MK.DAT"));
    EXPECT_EQ(t.Load(), 0);
    EXPECT_EQ(rec.Count(), 1u);
}

} // namespace
