/*
 * Checks that ConvertedModulus, which turns a stack of layer thicknesses and moduli under a loaded
 * area into one modulus, returns the modulus of uniform ground, a value between the moduli of
 * layered ground, and 0 or a finite number for degenerate input.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "main/engine/ConvertedModulus.h"

TEST(ConvertedModulus, UniformGroundKeepsItsModulusForSquareAndStripAreas)
{
    const double t1[] = {4.0};
    const double e1[] = {2500.0};
    EXPECT_NEAR(ConvertedModulus(1, 3.0, 3.0, t1, e1), 2500.0, 1e-9);
    EXPECT_NEAR(ConvertedModulus(1, 3.0, 12.0, t1, e1), 2500.0, 1e-9);

    // Uniform ground cut into three layers, 1.0 + 2.5 + 0.5 = 4.0 deep in all, must still return
    // the common modulus.
    const double t3[] = {1.0, 2.5, 0.5};
    const double e3[] = {800.0, 800.0, 800.0};
    EXPECT_NEAR(ConvertedModulus(3, 2.0, 2.0, t3, e3), 800.0, 1e-9);
    EXPECT_NEAR(ConvertedModulus(3, 2.0, 7.0, t3, e3), 800.0, 1e-9);
}

TEST(ConvertedModulus, LayeredGroundLiesBetweenItsModuliAndWeighsTheTopMore)
{
    // Both stacks hold the same two layers in opposite order, so only the order can make a and b
    // differ.
    const double t[] = {2.0, 2.0};
    const double soft[] = {1000.0, 4000.0};
    const double stiff[] = {4000.0, 1000.0};
    for (double L : {3.0, 10.0}) {
        const double a = ConvertedModulus(2, 3.0, L, t, soft);
        const double b = ConvertedModulus(2, 3.0, L, t, stiff);
        EXPECT_GT(a, 1000.0);
        EXPECT_LT(a, b);
        EXPECT_LT(b, 4000.0);
    }
}

TEST(ConvertedModulus, DegenerateInputGivesZeroNeverNaN)
{
    const double t[] = {2.0, 3.0};
    const double e[] = {1000.0, 2000.0};
    const double zeroE[] = {0.0, 0.0};
    EXPECT_EQ(ConvertedModulus(0, 3.0, 5.0, t, e), 0.0);
    EXPECT_EQ(ConvertedModulus(2, 0.0, 5.0, t, e), 0.0);
    EXPECT_EQ(ConvertedModulus(2, 3.0, 0.0, t, e), 0.0);
    EXPECT_EQ(ConvertedModulus(2, 3.0, 5.0, t, zeroE), 0.0);
    EXPECT_EQ(ConvertedModulus(2, 3.0, 3.0, t, zeroE), 0.0);
    EXPECT_EQ(ConvertedModulus(2, NAN, 5.0, t, e), 0.0);
    // The thicknesses sum to -19; only a finite result is required, not a particular value.
    const double negT[] = {-20.0, 1.0};
    EXPECT_TRUE(std::isfinite(ConvertedModulus(2, 3.0, 5.0, negT, e)));
}
