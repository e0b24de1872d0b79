/*
 * Pins the array helpers' results for ties, empty input and failed searches, where callers could
 * misread the returned index. The sorting test feeds the index order from one helper into another
 * to reorder a second array.
 */
#include "main/model/ValueArrays.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

TEST(ValueArraysTest, ExtremesTakeTheFirstOfEqualValues)
{
    const double v[] = {3, 1, 4, 1, 4};
    EXPECT_EQ(ArgMin(v, 5), 1);
    EXPECT_EQ(MinValue(v, 5), 1.0);
    EXPECT_EQ(ArgMax(v, 5), 2);
    EXPECT_EQ(MaxValue(v, 5), 4.0);
    EXPECT_EQ(SumValues(v, 5), 13.0);
    EXPECT_EQ(SumValues(v, 0), 0.0);
    const double low[] = {-1e99, -2e99};
    // Values this low yield no index at all, so a caller must handle -1.
    EXPECT_EQ(ArgMax(low, 2), -1);
}

TEST(ValueArraysTest, SortsByOrderAndCarriesAnIndex)
{
    std::vector<double> v = {1, 3, 2};
    SortValues(v.data(), 3, 2);
    EXPECT_EQ(v, (std::vector<double>{3, 2, 1}));
    // Order 0 leaves the array as it is; 2 sorts descending and 1 ascending.
    SortValues(v.data(), 3, 0);
    EXPECT_EQ(v, (std::vector<double>{3, 2, 1}));
    SortValues(v.data(), 3, 1);
    EXPECT_EQ(v, (std::vector<double>{1, 2, 3}));

    const double w[] = {5, 2, 9, 1};
    int idx[] = {0, 1, 2, 3};
    EXPECT_EQ(SortIndexByValues(w, idx, 4, 1), 0);
    EXPECT_EQ(std::vector<int>(idx, idx + 4), (std::vector<int>{3, 1, 0, 2}));
    double r[] = {5, 2, 9, 1};
    // Each place k takes the old element at idx[k]: place 0 gets old r[3], which is 1.
    ReorderByIndex(idx, r, 4);
    EXPECT_EQ(std::vector<double>(r, r + 4), (std::vector<double>{1, 2, 5, 9}));
}

TEST(ValueArraysTest, Searches)
{
    const double v[] = {0.0, 1.0, 2.0, 1.0};
    EXPECT_EQ(CountNear(v, 4, 1.0, 1e-10), 2);
    EXPECT_TRUE(ContainsNear(v, 4, 2.0, 1e-10));
    int index = 7;
    EXPECT_FALSE(FindNear(index, v, 4, 5.0, 1e-10));
    EXPECT_EQ(index, 7);
    EXPECT_TRUE(FindNear(index, v, 4, 1.0, 1e-10));
    EXPECT_EQ(index, 1);
    EXPECT_EQ(FindFirstAbove(v, 4, 1.5), 2);
    // No match also gives 0, the same as a hit on the first element.
    EXPECT_EQ(FindFirstAbove(v, 4, 9.0), 0);
    const int z[] = {4, 0, 0};
    const int nz[] = {4, 5, 6};
    EXPECT_EQ(FindFirstZero(z, 3), 1);
    // Without a zero the last index comes back.
    EXPECT_EQ(FindFirstZero(nz, 3), 2);
    double r[3];
    CopyReversed(v, r, 3);
    EXPECT_EQ(r[0], 2.0);
    EXPECT_EQ(r[2], 0.0);
}

} // namespace
