/*
 * Pins tolerant comparisons, guarded division and decimal rounding at the inputs where their
 * results flip. The comparisons depend on one shared tolerance, so their tests use a fixture that
 * puts 1e-9 back after each. Division and rounding run outside that fixture. Doubles are mostly
 * compared exactly, and loosely only where the result may differ from the decimal literal in its
 * last bits.
 */
#include "main/model/Tolerance.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// Restores the tolerance a test may widen.
class ToleranceTest : public ::testing::Test {
protected:
    // Runs after a failed assertion too, so the check of the starting value holds in whatever
    // order the tests run.
    void TearDown() override { SetTolerance(1e-9); }
};

TEST_F(ToleranceTest, StartsAtOneNanoAndComparesInclusively)
{
    EXPECT_EQ(g_Tolerance, 1e-9);

    struct Case {
        const char* what;
        int got;
        int want;
    };
    // The calls run while the table is built, under the tolerance in force then. Ranges take low,
    // value, high: the last row has 0.0 below 0.5, and would give 1 if the value came first.
    const Case cases[] = {
        {"equal within", IsEqualTol(1.0, 1.0 + 5e-10), 1},
        {"equal beyond", IsEqualTol(1.0, 1.0 + 2e-9), 0},
        {"equal bound inclusive", IsEqualTol(0.0, 1e-9), 1},
        {"equal bound inclusive, other side", IsEqualTol(1e-9, 0.0), 1},
        {"zero within", IsZeroTol(-1e-9), 1},
        {"zero beyond", IsZeroTol(2e-9), 0},
        {"greater within", IsGreaterTol(1.0 + 5e-10, 1.0), 0},
        {"greater beyond", IsGreaterTol(1.0 + 2e-9, 1.0), 1},
        {"less within", IsLessTol(1.0 - 5e-10, 1.0), 0},
        {"less beyond", IsLessTol(1.0 - 2e-9, 1.0), 1},
        {"greater-equal within below", IsGreaterEqualTol(1.0 - 5e-10, 1.0), 1},
        {"greater-equal beyond below", IsGreaterEqualTol(1.0 - 2e-9, 1.0), 0},
        {"less-equal within above", IsLessEqualTol(1.0 + 5e-10, 1.0), 1},
        {"less-equal beyond above", IsLessEqualTol(1.0 + 2e-9, 1.0), 0},
        {"in range just below lo", IsInRangeTol(0.0, -1e-10, 1.0), 1},
        {"in range just above hi", IsInRangeTol(0.0, 1.0 + 5e-10, 1.0), 1},
        {"in range below lo", IsInRangeTol(0.0, -2e-9, 1.0), 0},
        {"between at lo", IsBetweenTol(0.0, 0.0, 1.0), 0},
        {"between at hi", IsBetweenTol(0.0, 1.0, 1.0), 0},
        {"between inside", IsBetweenTol(0.0, 0.5, 1.0), 1},
        {"bound first, value second", IsInRangeTol(0.5, 0.0, 1.0), 0},
    };
    for (const Case& c : cases) EXPECT_EQ(c.got, c.want) << c.what;
}

TEST_F(ToleranceTest, WidenedToleranceAppliesToEveryComparison)
{
    SetTolerance(0.0001);
    EXPECT_EQ(IsEqualTol(1.0, 1.00005), 1);
    EXPECT_EQ(IsGreaterTol(1.00005, 1.0), 0);
    EXPECT_EQ(IsBetweenTol(0.0, 0.00005, 1.0), 0);
    // The same inputs now give the opposite answers: 0.00005 lies within 0.0001 but far outside
    // 1e-9.
    SetTolerance(1e-9);
    EXPECT_EQ(IsEqualTol(1.0, 1.00005), 0);
    EXPECT_EQ(IsGreaterTol(1.00005, 1.0), 1);
}

TEST(DivideSafe, ReturnsZeroForDivisorsBelowTheFloor)
{
    EXPECT_EQ(DivideSafe(1.0, 1e-11), 0.0);
    EXPECT_EQ(DivideSafe(1.0, 0.0), 0.0);
    // The divisor's magnitude counts, not its sign, and 1e-10 itself still divides.
    EXPECT_EQ(DivideSafe(1.0, -1e-10), -1e10);
    EXPECT_EQ(DivideSafe(6.0, 3.0), 2.0);
}

TEST(RoundDecimal, RoundsHalfAwayFromZeroWithTheThreshold)
{
    // The scale is taken off with a power of 0.1, so results are those products exactly.
    EXPECT_EQ(RoundDecimal(2.345, 2), std::pow(0.1, 2) * 235.0);
    EXPECT_EQ(RoundDecimal(-2.345, 2), -(std::pow(0.1, 2) * 235.0));
    EXPECT_NEAR(RoundDecimal(2.345, 2), 2.35, 1e-15);

    // Scaled fraction between 0.4999999999 and 0.5: up; below the threshold: down.
    EXPECT_EQ(RoundDecimal(2.49999999995, 0), 3.0);
    EXPECT_EQ(RoundDecimal(-2.49999999995, 0), -3.0);
    // The fraction 0.4999999998 is under the threshold, while 2.49999999995 above passes it.
    EXPECT_EQ(RoundDecimal(2.4999999998, 0), 2.0);
    EXPECT_EQ(RoundDecimal(1.2349999999995, 2), std::pow(0.1, 2) * 124.0);
    EXPECT_EQ(RoundDecimal(1.234999999, 2), std::pow(0.1, 2) * 123.0);

    EXPECT_EQ(RoundDecimal(0.0, 3), 0.0);
    EXPECT_EQ(RoundDecimal(7.0, 0), 7.0);
}

TEST(RoundToPower, RoundsUpDownOrHalfUpToAPowerOfTen)
{
    struct Case {
        double x;
        int power;
        int mode;
        double want;
    };
    // Mode 0 goes up, 1 goes down, and 2 goes to the nearest, as does the unlisted 7. For 1234 and
    // power 2, 12.34 becomes 13 or 12, then 1300 or 1200.
    const Case cases[] = {
        {1234.0, 2, 0, 1300.0}, {1234.0, 2, 1, 1200.0}, {1234.0, 2, 2, 1200.0},
        {1250.0, 2, 2, 1300.0}, {1249.0, 2, 7, 1200.0}, {1200.0, 2, 0, 1200.0},
        {-1234.0, 2, 0, -1200.0}, {-1234.0, 2, 1, -1300.0},
        {-1250.0, 2, 2, -1200.0}, // half up, towards +infinity
    };
    for (const Case& c : cases) {
        EXPECT_EQ(RoundToPower(c.x, c.power, c.mode), c.want)
            << c.x << " power " << c.power << " mode " << c.mode;
    }
    EXPECT_NEAR(RoundToPower(1.234, -1, 0), 1.3, 1e-12);
    EXPECT_NEAR(RoundToPower(1.25, -1, 2), 1.3, 1e-12);
}

} // namespace
