/*
 * Checks the lookups that several report chapters share, here with their inputs passed in as
 * arguments. The allowed displacement at a position is found by walking the blocks of its span to
 * a section, then taking that section's footing width times the relative percentage, capped by the
 * plain allowance. When blocks and spans do not match, the plain allowance alone is the answer.
 */
#include "report/core/SharedLookups.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

TEST(SharedLookups, TypeNamesAndSmallHelpers)
{
    EXPECT_EQ(Out_Sekkei::GetKeijyoName(1), "一連ボックス");
    EXPECT_EQ(Out_Sekkei::GetKeijyoName(5), "円形(ダクタイル)");
    // A code outside the table gives one blank, not an empty text.
    EXPECT_EQ(Out_Sekkei::GetKeijyoName(0), " ");
    EXPECT_EQ(Out_Sekkei::GetTugiteName(3), "カラー継手");
    EXPECT_EQ(Out_Sekkei::GetTugiteName(6), "ダクタイル鋳鉄管");
    EXPECT_EQ(Out_Sekkei::GetTugiteName(7), " ");
    EXPECT_EQ(Out_Sekkei::FormatDecimals(-0.001, 2), "0.00");
    EXPECT_EQ(Out_Sekkei::FormatDecimals(1234.5, 0), "1235");
    EXPECT_EQ(Out_Sekkei::FormatDecimals(0.25, 3), "0.250");
    EXPECT_TRUE(Out_Sekkei::HasMortarLining(0.02));
    EXPECT_FALSE(Out_Sekkei::HasMortarLining(5e-11));
    EXPECT_DOUBLE_EQ(out1::ToMm(0.0125), 12.5);
}

class YieldDisp : public ::testing::Test {
protected:
    // The first span has a 4 m block of section 0 and a 6 m block of section 1; sections index the
    // footing widths from 0.
    std::vector<SpanBlocks> blocks = {{{4, 6}, {0, 1}}, {{10}, {1}}};
    std::vector<double> spans = {10, 10};
    std::vector<double> footing = {2.0, 3.5};
    // Must stay declared after the members it is built from. The tests edit the blocks later and
    // expect this input to see the change.
    Vertical_chart2::YieldInput in{blocks, spans, 50, 1.0, footing};
};

TEST_F(YieldDisp, BlocksGiveTheirFootingWidthLimit)
{
    EXPECT_DOUBLE_EQ(out1::GetTotalLength(spans), 20);
    EXPECT_TRUE(out1::AreBlocksAligned(blocks, spans));
    EXPECT_DOUBLE_EQ(Vertical_chart2::GetYieldDisp(in, 1, 2), 20);   // 2.0 m x 10 x 1 %
    EXPECT_DOUBLE_EQ(Vertical_chart2::GetYieldDisp(in, 1, 4), 20);   // a boundary belongs to the earlier block
    EXPECT_DOUBLE_EQ(Vertical_chart2::GetYieldDisp(in, 1, 10), 35);  // end of the last block
    EXPECT_DOUBLE_EQ(Vertical_chart2::GetYieldDisp(in, 1, 10.5), 0); // beyond the span
    EXPECT_DOUBLE_EQ(Vertical_chart2::GetYieldDisp(in, 3, 1), 0);
    in.relativeAllowPct = 2;
    EXPECT_DOUBLE_EQ(Vertical_chart2::GetYieldDisp(in, 2, 5), 50); // the smaller of 70 and 50
    in.relativeAllowPct = 0;
    // A percentage of 0 switches the relative limit off instead of allowing no displacement.
    EXPECT_DOUBLE_EQ(Vertical_chart2::GetYieldDisp(in, 1, 2), 50);
}

TEST_F(YieldDisp, MisalignedBlocksGiveThePlainAllowance)
{
    blocks[1].lengths = {9};
    EXPECT_FALSE(out1::AreBlocksAligned(blocks, spans));
    EXPECT_DOUBLE_EQ(Vertical_chart2::GetYieldDisp(in, 1, 2), 50);
    EXPECT_FALSE(out1::AreBlocksAligned({}, {}));
    EXPECT_FALSE(out1::AreBlocksAligned(blocks, std::vector<double>{10}));
    blocks[1].lengths = {10};
    blocks[0].sections = {0, 7}; // a section index beyond the table
    EXPECT_DOUBLE_EQ(Vertical_chart2::GetYieldDisp(in, 1, 8), 50);
}

} // namespace
