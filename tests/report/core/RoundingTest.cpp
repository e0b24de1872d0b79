/*
 * Checks how numbers become report digits: halves round away from zero on the decimal value, a
 * zero result carries no sign, and text is padded to a width counted in characters. Rounding to a
 * double and formatting to a string are held to the same rule through shared values such as 2.125
 * and 1.005. The operand test goes one step further and asks that a printed equation, recalculated
 * from its printed operands, gives its printed result.
 */
#include "report/core/CalcCommon.h"
#include "report/core/UnitKeta.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace {

struct RoundCase {
    double value;
    int n;
    double expected;
};

TEST(RoundHalfUp, RoundsHalvesAwayFromZeroOnTheDecimalValue)
{
    // 1.005 and 2.675 are stored in binary slightly below their decimal form, so rounding the raw
    // double could give 1.00 and 2.67. 2.2496 must go straight to 2.2; rounding it first to 2.25
    // would end at 2.3.
    const RoundCase cases[] = {
        {2.25, 1, 2.3},    {2.249, 1, 2.2},   {0.3, 0, 0},       {2.125, 2, 2.13}, {1.005, 2, 1.01},
        {2.675, 2, 2.68},  {2.2496, 1, 2.2},  {0.5, 0, 1},       {9.96, 1, 10.0},  {12345.6, 0, 12346},
        {-1.26, 1, -1.3},  {-1.24, 1, -1.2},  {-2.125, 2, -2.13}, {-0.5, 0, -1},   {1e-12, 3, 0},
    };
    for (const auto& c : cases)
        EXPECT_DOUBLE_EQ(CalcCommon::RoundHalfUp(c.value, c.n), c.expected) << c.value << " n=" << c.n;
}

TEST(RoundHalfUp, NegativeValuesRoundingToZeroGivePositiveZero)
{
    // Negative zero compares equal to zero, so only the sign bit reveals it. -0.3 is rounded to no
    // decimals because at one decimal it would not become zero.
    for (const double v : {-0.04, -0.3, -0.0001, -0.0})
        EXPECT_FALSE(std::signbit(CalcCommon::RoundHalfUp(v, v == -0.3 ? 0 : 1))) << v;
}

TEST(CalcCommon, TruncateRoundUpMinMax)
{
    // A plain cut of 1.2996 would give 1.29, so a value this close to the next step is carried up,
    // while 1.234 still drops to 1.23.
    EXPECT_DOUBLE_EQ(CalcCommon::TruncateDigits(1.2996, 2), 1.30);
    EXPECT_DOUBLE_EQ(CalcCommon::TruncateDigits(1.234, 2), 1.23);
    EXPECT_DOUBLE_EQ(CalcCommon::RoundUpDigits(2.0, 1), 2.1); // always one step up
    EXPECT_DOUBLE_EQ(CalcCommon::RoundUpDigits(2.34, 1), 2.4);
    EXPECT_EQ(CalcCommon::GetMin(3, 2), 2);
    EXPECT_EQ(CalcCommon::GetMax(3, 2), 3);
}

struct FormatCase {
    double value;
    int width, decimals;
    const char* expected;
};

TEST(UnitKetaFormatFixed, RoundsAndFillsBlanksBeforeThePoint)
{
    // The width counts the characters before the point, sign included: 3.14159 at width 4 gets
    // three blanks, -12.3456 at width 3 gets none. A number too long for its width is kept whole,
    // as 12346 is.
    const FormatCase cases[] = {
        {3.14159, 4, 2, "   3.14"}, {-12.3456, 3, 1, "-12.3"}, {12345.6, 3, 0, "12346"},
        {0.05, 2, 1, " 0.1"},       {0.04, 2, 1, " 0.0"},      {2.125, 0, 2, "2.13"},
        {1.005, 0, 2, "1.01"},      {10, 0, 1, "10.0"},        {10, 5, 0, "   10"},
        {-1.26, 0, 1, "-1.3"},      {-1.24, 0, 1, "-1.2"},     {-0.04, 2, 1, " 0.0"},
        {-0.4, 3, 0, "  0"},        {0, 0, 3, "0.000"},        {49.96, 0, 1, "50.0"},
        {50.04, 0, 1, "50.0"},      {50.05, 0, 1, "50.1"},     {50.06, 0, 1, "50.1"},
        {50.0496, 0, 1, "50.0"},    {499.9496, 6, 1, "   499.9"}, {-1.25, 3, 1, " -1.3"},
        {0.0005, 0, 3, "0.001"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(UnitKeta::FormatFixed(c.value, c.width, c.decimals), c.expected) << c.value;
}

// An operand keeps the digits its value has, within the bounds; a small value keeps its significant
// digits.
TEST(UnitKetaFormatFixed, ExactAndSignificantFormsKeepTheValuesDigits)
{
    // The exact form stops at three decimals for 1.2 and rounds 0.17825 at the fourth. The
    // significant form counts from the first nonzero digit, so -0.0123 needs four decimals for
    // three figures.
    const struct {
        double value;
        const char* exact;       // 3 to 4 decimals
        const char* significant; // 1 decimal, 3 figures
    } cases[] = {
        {1048.7 / 1000.0, "1.0487", "1.05"}, {1.2, "1.200", "1.20"},       {0.17825, "0.1783", "0.178"},
        {21724.83, "21724.830", "21724.8"}, {-0.0123, "-0.0123", "-0.0123"}, {0.0, "0.000", "0.0"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(UnitKeta::FormatExact(c.value, 1, 3, 4), c.exact) << c.value;
        EXPECT_EQ(UnitKeta::FormatSignificant(c.value, 1, 1, 3), c.significant) << c.value;
    }
}

// An equation line's operands take the digits that make its printed result follow from them within
// half a unit, no more; an input keeps its own digits and a line that cannot follow keeps the usual.
TEST(UnitKetaFollowingOperands, OperandsTakeTheDigitsTheirResultNeeds)
{
    using V = const std::vector<double>&;
    // β of a steel pipe 914.5 / 893.7 mm: I 0.0030185620 at 6 decimals gives 0.16007.
    const double inertia = 3.141592653589793 / 64 * (std::pow(0.9145, 4) - std::pow(0.8937, 4));
    auto beta = [](V v) { return std::pow(v[0] * v[1] / (4 * 2.10e7 * v[2]), 0.25); };
    // Each operand gives its value, its usual decimals and the most it may take. Here the inertia
    // grows from six decimals to eight while 182.05 stays at two.
    EXPECT_EQ(UnitKeta::FollowingOperands({{182.05, 2, 6}, UnitKeta::Operand::Exact(0.9145, 3, 4), {inertia, 6, 8}},
                                          "0.16008", beta),
              (std::vector<std::string>{"182.05", "0.9145", "0.00301856"}));
    // β·l: 0.06734 × 7.150 gives 0.481 where 0.482 is printed.
    auto product = [](V v) { return v[0] * v[1]; };
    EXPECT_EQ(UnitKeta::FollowingOperands({{0.0673431, 5, 6}, UnitKeta::Operand::Exact(7.15, 3, 6)}, "0.482", product),
              (std::vector<std::string>{"0.067343", "7.150"}));
    // Already following: the usual digits.
    EXPECT_EQ(UnitKeta::FollowingOperands({{2.5, 2, 4}, {4.0, 1, 4}}, "  10.00", product),
              (std::vector<std::string>{"2.50", "4.0"}));
    // Nothing follows (the result is not the formula's): the usual digits.
    EXPECT_EQ(UnitKeta::FollowingOperands({{1.23456789, 2, 3}, {2.0, 1, 0}}, "9.0", product),
              (std::vector<std::string>{"1.23", "2.0"}));
}

TEST(UnitKetaFormatFixed, WideFormUsesFullWidthCharacters)
{
    EXPECT_EQ(UnitKeta::FormatFixedWide(-1.5, 3, 1), "　－１．５");
    EXPECT_EQ(UnitKeta::FormatFixedWide(2.125, 0, 2), "２．１３");
}

TEST(UnitKeta, PadToWidthCountsCharacters)
{
    // A negative width puts the blanks in front, a positive one behind. Three kanji count as three
    // characters, not nine UTF-8 bytes, so width 5 adds two blanks.
    EXPECT_EQ(UnitKeta::PadToWidth("ab", -5), "   ab");
    EXPECT_EQ(UnitKeta::PadToWidth("ab", 5), "ab   ");
    EXPECT_EQ(UnitKeta::PadToWidth("abcdef", 3), "abcdef");
    EXPECT_EQ(UnitKeta::PadToWidth("ab", 0), "ab");
    EXPECT_EQ(UnitKeta::PadToWidth("沈下量", 5), "沈下量  ");
    EXPECT_EQ(UnitKeta::PadToWidth("沈下量", -4), " 沈下量");
}

TEST(UnitKeta, ToleranceComparisonsAreStrictAtOneE10)
{
    EXPECT_FALSE(UnitKeta::IsNearEqual(1, 1 + 1e-10));
    EXPECT_TRUE(UnitKeta::IsNearEqual(1, 1 + 0.5e-10));
    // A divisor under the tolerance counts as zero, and the quotient is then 0 rather than a huge
    // number.
    EXPECT_DOUBLE_EQ(UnitKeta::SafeDivide(5, 1e-11), 0);
    EXPECT_DOUBLE_EQ(UnitKeta::SafeDivide(6, -3), -2);
    EXPECT_TRUE(UnitKeta::IsInRange(0, 1 + 0.5e-10, 1));
    EXPECT_TRUE(UnitKeta::IsInRange(0, 0.5, 1));
    EXPECT_FALSE(UnitKeta::IsInRange(0, 1.001, 1));
    EXPECT_FALSE(UnitKeta::IsInRange(1, 0.5, 0)); // reversed bounds hold only their ends
}

} // namespace
