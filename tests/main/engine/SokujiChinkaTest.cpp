/*
 * Checks the settlement and the sokuhouHeni values that strip loads cause at given positions:
 * against a closed form, for symmetry, for adding up over strips, and for staying finite on
 * degenerate input. Each test builds a Case, changes what it needs and hands its records to the
 * calculations. These store the value per position in kentou and the terms and rows behind it in a
 * result record. The two result records are shared by all tests, so a test must calculate before
 * it reads them.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <numbers>

#include "main/engine/SokujiChinka.h"

namespace {

// Ground: a top layer down to the foundation level at 2 m, then 8 m of modulus E to the
// influence depth; one strip of half width b and intensity q centred at x = 10.
struct Case {
    KihonData kihon = DefaultKihon(true);
    SoilData soil = DefaultSoil();
    KentouData kentou = DefaultKentou();
    LoadData loads = DefaultLoad();

    Case(double E, double b, double q)
    {
        soil.layerCount = 2;
        soil.depth[0] = 2;
        soil.depth[1] = 10;
        // The top layer lies above the foundation level and must not count. Its modulus is far
        // from E, so E0 would show it if it did.
        soil.eSokuji[0] = 100;
        soil.eSokuji[1] = E;
        soil.foundationDepth = 2;
        soil.depthSokuji = 10;
        loads.widthB = 2 * b;
        loads.depthL = 30;
        loads.depth2b = 6;
        loads.loadCount = 1;
        loads.loadStart[0] = 10 - b;
        loads.loadEnd[0] = 10 + b;
        loads.loadIntensity[0] = q;
        // Centre, right edge, left edge, 3 to the right, 3 to the left, and far away. The tests
        // use b = 3, so positions 3 and 4 fall on the edges too.
        const double xs[] = {10, 10 + b, 10 - b, 13, 7, 25};
        kentou.posCount = 6;
        for (int s = 0; s < 6; ++s)
            kentou.position[s] = xs[s];
    }
};

// Records made of doubles only.
template <typename T>
bool AllFinite(const T& record)
{
    // Checks only that the size is a multiple of a double; that the record holds nothing else is
    // up to the caller.
    static_assert(sizeof(T) % sizeof(double) == 0);
    const double* v = reinterpret_cast<const double*>(&record);
    return std::all_of(v, v + sizeof(T) / sizeof(double), [](double x) { return std::isfinite(x); });
}

auto g_Sokuji = std::make_unique<SokujiChinkaResult>();
auto g_Sokuhou = std::make_unique<SokuhouHeniResult>();

} // namespace

TEST(CalcSokujiChinka, CentreSettlementMatchesTheStripClosedForm)
{
    const double E = 3000, b = 3, q = 60, H = 8;
    Case c(E, b, q);
    CalcSokujiChinka(c.kihon, c.soil, c.kentou, c.loads, *g_Sokuji);
    EXPECT_NEAR(g_Sokuji->E0, E, 1e-9);
    // S = 3qb/(pi E) * ln(sqrt(b^2 + H^2) / b) under the centre of a strip on a layer of depth H.
    const double closed = 3 * q * b / (std::numbers::pi * E) * 0.5 * std::log(1 + H * H / (b * b));
    // With H = 10 - 2 = 8 this is 540 / (3000 pi) * 0.5 * ln(1 + 64 / 9), about 0.0600.
    EXPECT_NEAR(c.kentou.sokujiChinka[0], closed, 1e-12);
    EXPECT_DOUBLE_EQ(g_Sokuji->terms[0].t3[0], 1);
    EXPECT_DOUBLE_EQ(g_Sokuji->terms[0].t4[0], 0);
    // Under the edges: t5 = t6 = 0 on the right, t3 = t4 = 0 on the left; symmetric settlement.
    EXPECT_DOUBLE_EQ(g_Sokuji->terms[0].t5[1], 0);
    EXPECT_DOUBLE_EQ(g_Sokuji->terms[0].t6[1], 0);
    EXPECT_DOUBLE_EQ(g_Sokuji->terms[0].t3[2], 0);
    EXPECT_NEAR(c.kentou.sokujiChinka[1], c.kentou.sokujiChinka[2], 1e-15);
    EXPECT_LT(c.kentou.sokujiChinka[1], c.kentou.sokujiChinka[0]);
    EXPECT_DOUBLE_EQ(g_Sokuji->rows[0].distance[3], 3);
    EXPECT_EQ(c.kentou.sokujiChinka[5], 0); // far away the formula goes negative: clipped
}

TEST(CalcSokujiChinka, StripsAddUpAndEnteredValuesStay)
{
    Case c(3000, 3, 60);
    c.loads.loadCount = 2;
    // This strip from 12 to 20 overlaps the first, which ends at 13; overlapping loads simply add.
    c.loads.loadStart[1] = 12;
    c.loads.loadEnd[1] = 20;
    c.loads.loadIntensity[1] = 30;
    CalcSokujiChinka(c.kihon, c.soil, c.kentou, c.loads, *g_Sokuji);
    for (int s = 0; s < 6; ++s) {
        const double sum = g_Sokuji->rows[0].value[s] + g_Sokuji->rows[1].value[s];
        EXPECT_DOUBLE_EQ(g_Sokuji->rows[kStripTotalRow].value[s], sum);
        EXPECT_DOUBLE_EQ(c.kentou.sokujiChinka[s], sum);
    }

    // These flags mark the values in kentou as entered. The calculation must leave them alone, yet
    // still fill the rows of the result records, as the last two checks show.
    c.kihon.inputSokuji = 1;
    c.kihon.inputSokuhou = 1;
    c.kentou.sokujiChinka[0] = 0.123;
    c.kentou.sokuhouHeni[3] = 0.456;
    CalcSokujiChinka(c.kihon, c.soil, c.kentou, c.loads, *g_Sokuji);
    CalcSokuhouHeni(c.kihon, c.soil, c.kentou, c.loads, *g_Sokuhou);
    EXPECT_EQ(c.kentou.sokujiChinka[0], 0.123);
    EXPECT_EQ(c.kentou.sokuhouHeni[3], 0.456);
    EXPECT_GT(g_Sokuji->rows[kStripTotalRow].value[0], 0);
    EXPECT_NE(g_Sokuhou->rows[kStripTotalRow].value[3], 0);
}

TEST(CalcSokuhouHeni, ZeroUnderTheCentreAndAntisymmetricAround)
{
    Case c(3000, 3, 60);
    CalcSokuhouHeni(c.kihon, c.soil, c.kentou, c.loads, *g_Sokuhou);
    EXPECT_NEAR(c.kentou.sokuhouHeni[0], 0, 1e-15);
    EXPECT_NEAR(c.kentou.sokuhouHeni[3], -c.kentou.sokuhouHeni[4], 1e-15);
    // Without this check, a calculation that returned only zeros would pass the two above.
    EXPECT_NE(c.kentou.sokuhouHeni[3], 0);
    // Under the right edge t3 = 0; t5 and t6 are never used.
    EXPECT_DOUBLE_EQ(g_Sokuhou->terms[0].t3[1], 0);
    EXPECT_EQ(g_Sokuhou->terms[0].t5[3], 0);
    // 1.3 * 0.4 * 60 * 3 / (3000 pi), about 0.00993.
    const double t1 = (1 + 0.3) * (1 - 0.6) / (std::numbers::pi * 3000) * 60 * 3;
    EXPECT_NEAR(g_Sokuhou->terms[0].t1[3], t1, 1e-15);
}

TEST(CalcSokujiChinka, DegenerateGroundAndStripsGiveZerosNotNaN)
{
    struct Variant {
        const char* what;
        void (*apply)(Case&);
    };
    const Variant variants[] = {
        {"foundation at the influence depth", [](Case& c) { c.soil.depthSokuji = 2; }},
        {"foundation below the influence depth", [](Case& c) { c.soil.foundationDepth = 10; }},
        {"no modulus", [](Case& c) { c.soil.eSokuji[1] = 0; }},
        {"zero-width strip", [](Case& c) { c.loads.loadEnd[0] = c.loads.loadStart[0]; }},
        {"reversed strip", [](Case& c) { std::swap(c.loads.loadEnd[0], c.loads.loadStart[0]); }},
        {"depth L of 0", [](Case& c) { c.loads.depthL = 0; }},
        {"no layers", [](Case& c) { c.soil.layerCount = 0; }},
        {"counts beyond the records", [](Case& c) {
             // Both counts exceed what the records can hold, so the calculations must limit them
             // instead of running past the arrays.
             c.loads.loadCount = 5000;
             c.kentou.posCount = 999;
         }},
    };
    for (const Variant& v : variants) {
        // A fresh Case for each variant keeps one fault in the input from mixing with the next.
        Case c(3000, 3, 60);
        v.apply(c);
        CalcSokujiChinka(c.kihon, c.soil, c.kentou, c.loads, *g_Sokuji);
        CalcSokuhouHeni(c.kihon, c.soil, c.kentou, c.loads, *g_Sokuhou);
        // Goes over every position of the record, not just the six in use. Only the settlement
        // must not be negative; the other value changes sign from one side of the strip to the
        // other.
        for (int s = 0; s < kMaxKentouPositions; ++s) {
            ASSERT_TRUE(std::isfinite(c.kentou.sokujiChinka[s])) << v.what;
            ASSERT_TRUE(std::isfinite(c.kentou.sokuhouHeni[s])) << v.what;
            ASSERT_GE(c.kentou.sokujiChinka[s], 0) << v.what;
        }
        // Scans the terms and rows as well, since a NaN there need not reach the values checked
        // above.
        ASSERT_TRUE(AllFinite(*g_Sokuji)) << v.what;
        ASSERT_TRUE(AllFinite(*g_Sokuhou)) << v.what;
    }
}
