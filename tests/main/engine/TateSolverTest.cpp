#include <gtest/gtest.h>

#include <cmath>

#include "main/engine/MatrixRoutines.h"
#include "main/engine/TateIn.h"
#include "main/engine/TateSolver.h"
#include "tests/main/engine/TateTestSupport.h"
#include "tests/support/FileHelpers.h"
#include "tests/support/RecordGuard.h"

using namespace tatetest;

namespace {

class TateSolverTest : public ::testing::Test {
protected:
    void SetUp() override { PlainOptions(10); }

    // Writes the model, solves it and returns the status; rows are read into out.
    int Solve(const TateModelData& m)
    {
        const std::string in = m_folder.File("in.dat").string();
        const std::string outPath = m_folder.File("out.dat").string();
        EXPECT_EQ(WriteTateIn(in, m, g_TateOption), 0);
        const int status = SolveTate(in, outPath, g_TateOption.maxMinMode);
        out = ReadOut(outPath, m.spanCount);
        return status;
    }

    // Row of span s at x (the first one at that position).
    const std::array<double, 9>& RowAt(int s, double x) const
    {
        for (const auto& row : out[s].rows) {
            if (std::fabs(row[0] - x) < 1e-6)
                return row;
        }
        ADD_FAILURE() << "no row at " << x;
        return out[s].rows.front();
    }

    testsupport::RecordGuard m_guard;
    testsupport::TempFolder m_folder;
    std::vector<OutSpan> out;
};

enum Col { kX = 0, kGroundAxial, kBodyAxial, kGroundVert, kBodyVert, kN, kS, kM, kReaction };

} // namespace

TEST_F(TateSolverTest, UniformLoadOnUniformSpringsSettlesEvenlyWithoutForces)
{
    auto m = UniformModel({10.0}, 1000.0, 500.0);
    AddLoad(*m, 0, 4, {0, 0, 0, 0.0, 10.0, 20.0, 20.0});
    AddLoad(*m, 0, 1, {50.0, 0, 0, 4.0, 0, 0, 0});
    ASSERT_EQ(Solve(*m), 0);
    ASSERT_EQ(out[0].count, 11);
    for (const auto& row : out[0].rows) {
        EXPECT_NEAR(row[kBodyVert], 20.0, 1e-6);     // q / kv = 0.02 m
        EXPECT_NEAR(row[kBodyAxial], 10.0, 1e-6);    // 50 / (500 * 10) = 0.01 m
        EXPECT_NEAR(row[kReaction], 20.0, 1e-6);
        EXPECT_NEAR(row[kS], 0.0, 0.006);
        EXPECT_NEAR(row[kM], 0.0, 0.006);
    }
    // The axial force jumps at the axial load from the reaction so far to the rest.
    EXPECT_NEAR(RowAt(0, 3.0)[kN], 15.0, 0.006);
    EXPECT_NEAR(RowAt(0, 5.0)[kN], -25.0, 0.006);
    EXPECT_EQ(out[0].head[0], 0.0);
}

TEST_F(TateSolverTest, CentralPointLoadGivesQuarterShearAndEighthMoment)
{
    const double P = 100.0;
    const double L = 10.0;
    auto m = UniformModel({L}, 2000.0, 600.0);
    AddLoad(*m, 0, 2, {0, P, 0, L / 2, 0, 0, 0});
    ASSERT_EQ(Solve(*m), 0);
    const auto& mid = RowAt(0, 5.0);
    EXPECT_NEAR(mid[kM], P * L / 8.0, 0.006);
    EXPECT_NEAR(mid[kS], P / 2.0 - P, 0.006);   // the load at the cut is already inside
    EXPECT_NEAR(RowAt(0, 4.0)[kS], P * 4.0 / L, 0.006);
    EXPECT_NEAR(mid[kBodyVert], P / (2000.0 * L) * 1000.0, 1e-6);
    EXPECT_NEAR(RowAt(0, 10.0)[kM], 0.0, 0.006);
}

TEST_F(TateSolverTest, EccentricLoadTiltsTheSpanAndLeavesFreeEnds)
{
    const double P = 120.0;
    const double L = 10.0;
    const double kv = 1500.0;
    const double a = 2.5;
    auto m = UniformModel({L}, kv, 500.0);
    AddLoad(*m, 0, 2, {0, P, 0, a, 0, 0, 0});
    ASSERT_EQ(Solve(*m), 0);
    const double mean = P / (kv * L);
    const double theta = -P * (L / 2 - a) * 12.0 / (kv * L * L * L);
    for (double x : {0.0, 5.0, 10.0})
        EXPECT_NEAR(RowAt(0, x)[kBodyVert], (mean + theta * (x - L / 2)) * 1000.0, 1e-6);
    EXPECT_NEAR(RowAt(0, 10.0)[kM], 0.0, 0.006);
    EXPECT_NEAR(RowAt(0, 10.0)[kS], 0.0, 0.006);
    // Moment before the load from the linear reaction over [0, 2].
    const double r0 = kv * (mean - theta * L / 2);
    const double r2 = kv * (mean + theta * (2.0 - L / 2));
    EXPECT_NEAR(RowAt(0, 2.0)[kM], r0 * 2.0 * 2.0 / 2.0 + (r2 - r0) * 2.0 * 2.0 / 6.0, 0.006);
}

TEST_F(TateSolverTest, GroundSettlementWithoutLoadMovesTheBodyWithoutForces)
{
    struct Case {
        const char* name;
        double at0;
        double slope;
    };
    // Settlements of many digits: the file carries them whole, so a value printed from it is the
    // solver's value rounded once.
    for (const Case c : {Case{"uniform", 0.0523456789, 0.0}, Case{"linear", 0.0123456789, 0.00212345}}) {
        SCOPED_TRACE(c.name);
        auto m = UniformModel({6.0, 8.0}, 3000.0, 1000.0);
        m->jointAxial[0] = 5e4;
        m->jointShear[0] = 5e4;
        m->jointBend[0] = 1e5;
        const double xs[] = {0.0, 3.0, 6.0, 14.0};
        m->vertDispCount = m->axialDispCount = 4;
        for (int k = 0; k < 4; ++k) {
            m->vertDispX[k] = m->axialDispX[k] = xs[k];
            m->vertDispValue[k] = c.at0 + c.slope * xs[k];
            m->axialDispValue[k] = 0.02;
        }
        ASSERT_EQ(Solve(*m), 0);
        double offset = 0.0;
        for (int s = 0; s < 2; ++s) {
            for (const auto& row : out[s].rows) {
                const double X = offset + row[kX];
                EXPECT_NEAR(row[kGroundVert], (c.at0 + c.slope * X) * 1000.0, 1e-9);
                EXPECT_NEAR(row[kBodyVert], (c.at0 + c.slope * X) * 1000.0, 2e-3);
                EXPECT_NEAR(row[kBodyAxial], 20.0, 1e-6);
                EXPECT_NEAR(row[kN], 0.0, 0.006);
                EXPECT_NEAR(row[kS], 0.0, 0.006);
                // The last point takes its loads 0.01 mm before the end: a sliver of the ground
                // load's moment is missing there.
                EXPECT_NEAR(row[kM], 0.0, 0.015);
                EXPECT_NEAR(row[kReaction], 0.0, 0.006);
            }
            offset += m->spanLength[s];
        }
        EXPECT_NEAR(out[1].head[1], 0.0, 1e-6);
        EXPECT_NEAR(out[1].head[2], 0.0, 1e-6);
    }
}

TEST_F(TateSolverTest, StiffJointsMakeTwoSpansBehaveAsOne)
{
    auto whole = UniformModel({20.0}, 1200.0, 400.0);
    AddLoad(*whole, 0, 2, {0, 80.0, 0, 5.0, 0, 0, 0});
    AddLoad(*whole, 0, 4, {0, 0, 0, 12.0, 18.0, 5.0, 15.0});
    PlainOptions(20);
    ASSERT_EQ(Solve(*whole), 0);
    const auto one = out;

    auto pair = UniformModel({10.0, 10.0}, 1200.0, 400.0);
    pair->jointAxial[0] = pair->jointShear[0] = pair->jointBend[0] = 1e10;
    AddLoad(*pair, 0, 2, {0, 80.0, 0, 5.0, 0, 0, 0});
    AddLoad(*pair, 1, 4, {0, 0, 0, 2.0, 8.0, 5.0, 15.0});
    PlainOptions(10);
    ASSERT_EQ(Solve(*pair), 0);
    for (int r = 0; r <= 10; ++r) {
        const auto& a = one[0].rows[r];
        const auto& b = out[0].rows[r];
        const auto& c = one[0].rows[r + 10];
        const auto& d = out[1].rows[r];
        for (int col : {kBodyVert, kS, kM}) {
            EXPECT_NEAR(b[col], a[col], 0.02) << "first span, row " << r << " col " << col;
            if (r > 0) {
                EXPECT_NEAR(d[col], c[col], 0.02) << "second span, row " << r << " col " << col;
            }
        }
    }
    EXPECT_NEAR(out[1].head[2], 0.0, 1e-6);
}

TEST_F(TateSolverTest, PointLoadAtASpanEndIsCarriedIntoTheNextSpan)
{
    auto m = UniformModel({10.0, 10.0}, 1000.0, 300.0);
    m->jointAxial[0] = m->jointShear[0] = m->jointBend[0] = 1e10;
    AddLoad(*m, 0, 2, {0, 60.0, 0, 10.0, 0, 0, 0});
    ASSERT_EQ(Solve(*m), 0);
    // One 20 m body with the load at its centre. The end point of span 1 does not hold the load
    // yet; the start of span 2 does.
    EXPECT_NEAR(RowAt(0, 10.0)[kS], 30.0, 0.02);
    EXPECT_NEAR(RowAt(1, 0.0)[kS], -30.0, 0.02);
    EXPECT_NEAR(RowAt(0, 10.0)[kM], 60.0 * 20.0 / 8.0, 0.02);
    EXPECT_NEAR(RowAt(1, 0.0)[kM], 60.0 * 20.0 / 8.0, 0.02);
}

TEST_F(TateSolverTest, FreeSpanIsRefusedWhileACollarJointStillSolves)
{
    auto free = UniformModel({10.0, 10.0}, 1000.0, 300.0);
    free->blockCount[1] = 0;
    AddLoad(*free, 1, 2, {0, 10.0, 0, 5.0, 0, 0, 0});
    EXPECT_EQ(Solve(*free), kSingularSystem);
    EXPECT_FALSE(testsupport::fs::exists(m_folder.File("out.dat")));

    // The unsupported span hangs on a collar joint (springs 1e10 against soil of 1e3): it rotates
    // with its neighbour as one body.
    auto collar = UniformModel({10.0, 10.0}, 1000.0, 300.0);
    collar->blockCount[1] = 0;
    collar->jointAxial[0] = collar->jointShear[0] = 9999999999.9;
    collar->jointBend[0] = 1e10;
    AddLoad(*collar, 0, 4, {0, 0, 0, 0.0, 10.0, 10.0, 10.0});
    ASSERT_EQ(Solve(*collar), 0);
    // One 20 m body bedded on its first half under a load on that half: it settles evenly.
    for (int s = 0; s < 2; ++s) {
        for (const auto& row : out[s].rows)
            EXPECT_NEAR(row[kBodyVert], 10.0, 1e-3);
    }
    EXPECT_NEAR(RowAt(1, 10.0)[kM], 0.0, 0.01);
}

TEST_F(TateSolverTest, JointAngleLowersTheGroundBehindItAndIsShownInTheHeadLine)
{
    auto m = UniformModel({5.0, 5.0}, 1000.0, 300.0);
    m->jointAngle[0] = 0.5;
    m->vertDispCount = 3;
    m->vertDispX[1] = 5.0;
    m->vertDispX[2] = 10.0;
    ASSERT_EQ(Solve(*m), 0);
    // Free joint: the second span follows the ground tilted at the joint; the shown body adds the
    // tilt back, so both spans show no displacement, and the head line holds the bend angle.
    const double phi = 0.5 * 0.017453292519943295;
    EXPECT_NEAR(out[1].head[2], phi - std::sin(phi), 1e-6);
    EXPECT_NEAR(out[1].head[1], 0.0, 1e-6);
    for (int s = 0; s < 2; ++s) {
        for (const auto& row : out[s].rows) {
            EXPECT_NEAR(row[kBodyVert], 0.0, 1e-3);
            EXPECT_NEAR(row[kGroundVert], 0.0, 1e-9);
            EXPECT_NEAR(row[kM], 0.0, 0.006);
        }
    }
}

TEST_F(TateSolverTest, ExtremeSearchAddsAtMostEightPointsInsideTheSpan)
{
    g_TateOption.maxMinMode = 1;
    auto m = UniformModel({10.0}, 2000.0, 600.0);
    AddLoad(*m, 0, 2, {0, 100.0, 0, 3.33, 0, 0, 0});
    AddLoad(*m, 0, 4, {0, 0, 0, 6.0, 9.0, 0.0, 30.0});
    ASSERT_EQ(Solve(*m), 0);
    EXPECT_GT(out[0].count, 11);
    EXPECT_LE(out[0].count, 11 + 8);
    for (std::size_t r = 1; r < out[0].rows.size(); ++r)
        EXPECT_GT(out[0].rows[r][kX], out[0].rows[r - 1][kX]);
    // The moment peak under the point load is found to the search step.
    double best = 0.0;
    for (const auto& row : out[0].rows)
        best = std::max(best, row[kM]);
    EXPECT_GT(best, RowAt(0, 3.0)[kM]);
    EXPECT_GT(best, RowAt(0, 4.0)[kM]);
}

TEST_F(TateSolverTest, ExtremeSearchOfALaterSpanIncludesTheForcesCarriedIntoIt)
{
    // Span 2 hangs on stiff joint springs and a pile at its free end under a uniform load q: its
    // moment is cM + cS x - q x^2 / 2 with the carried shear cS, so the peak lies at cS / q. The
    // first span gains extreme points of its own before the second is searched.
    g_TateOption.maxMinMode = 1;
    const double q = 10.0;
    auto m = UniformModel({10.0, 10.0}, 1000.0, 1000.0);
    m->blockCount[1] = 0;
    m->jointAxial[0] = m->jointShear[0] = m->jointBend[0] = 1e5;
    m->pileCount = 1;
    m->pileSpan[0] = 2;
    m->pilePos[0] = 10.0;
    m->pileKh[0] = m->pileKv[0] = 1000.0;
    AddLoad(*m, 0, 4, {0, 0, 0, 0.0, 10.0, q, q});
    AddLoad(*m, 1, 4, {0, 0, 0, 0.0, 10.0, q, q});
    PlainOptions(4);
    g_TateOption.maxMinMode = 1;
    ASSERT_EQ(Solve(*m), 0);
    ASSERT_GT(out[0].count, 5);
    const double peak = RowAt(1, 0.0)[kS] / q;
    ASSERT_GT(peak, 0.1);
    ASSERT_LT(peak, 9.9);
    double nearest = 1e9;
    for (const auto& row : out[1].rows)
        nearest = std::min(nearest, std::fabs(row[kX] - peak));
    EXPECT_LE(nearest, 0.05) << "peak at " << peak;
}

TEST_F(TateSolverTest, RefusedInputLeavesNoOutput)
{
    testsupport::WriteFile(m_folder.File("in.dat"), "21\n1\n");
    EXPECT_EQ(SolveTate(m_folder.File("in.dat").string(), m_folder.File("out.dat").string(), 0), kTateInSpanCount);
    EXPECT_EQ(SolveTate(m_folder.File("none.dat").string(), m_folder.File("out.dat").string(), 0), kTateInOpenFailed);
    EXPECT_FALSE(testsupport::fs::exists(m_folder.File("out.dat")));
}

TEST(MatrixRoutines, ProductsInverseAndEliminationAgree)
{
    const double a[9] = {4, 1, 0, 1, 3, 1, 0, 1, 2};
    double inv[9];
    std::copy(a, a + 9, inv);
    EXPECT_EQ(InvertInPlace(inv, 3, 3), 0);
    double id[9];
    MatrixMultiply(a, inv, id, 3, 3, 3);
    for (int i = 0; i < 9; ++i)
        EXPECT_NEAR(id[i], i % 4 == 0 ? 1.0 : 0.0, 1e-12);
    double sum[9];
    double diff[9];
    MatrixAdd(a, id, sum, 3, 3);
    MatrixSubtract(sum, a, diff, 3, 3);
    EXPECT_NEAR(diff[4], 1.0, 1e-12);

    // A zero leading pivot needs the row exchange.
    double b[9] = {0, 2, 1, 1, 1, 1, 2, 1, 3};
    double rhs[3] = {7, 6, 13};   // x = (1, 2, 3)
    ASSERT_EQ(SolveLinearSystem(b, rhs, 3, 3), 0);
    EXPECT_NEAR(rhs[0], 1.0, 1e-12);
    EXPECT_NEAR(rhs[1], 2.0, 1e-12);
    EXPECT_NEAR(rhs[2], 3.0, 1e-12);

    double rank2[9] = {1, 2, 3, 2, 4, 6.0000000000000001, 1, 0, 1};
    double r2[3] = {1, 2, 3};
    EXPECT_EQ(SolveLinearSystem(rank2, r2, 3, 3), kSingularSystem);
}

TEST_F(TateSolverTest, LongCollarChainTellsIllConditionedFromUnsupported)
{
    // Twenty spans held together by collar joints (1e10) as one 200 m body.
    const auto chain = [](double kv, int piles) {
        auto m = UniformModel(std::vector<double>(20, 10.0), kv, kv / 3);
        for (int j = 0; j < 19; ++j) {
            m->jointAxial[j] = m->jointShear[j] = 9999999999.9;
            m->jointBend[j] = 1e10;
        }
        m->pileCount = piles;
        for (int p = 0; p < piles; ++p) {
            m->pileSpan[p] = 5 + 10 * p;
            m->pilePos[p] = 3.0;
            m->pileKv[p] = m->pileKh[p] = 1e4;
        }
        AddLoad(*m, 3, 2, {0, 100.0, 0, 5.0, 0, 0, 0});
        return m;
    };
    ASSERT_EQ(Solve(*chain(1.0, 0)), 0);   // soil springs 1e10 times softer than the joints
    // Rigid 200 m body on kv = 1 under 100 at 35 m: 0.5 m mean settlement, tilt -0.00975.
    EXPECT_NEAR(out[0].rows[0][kBodyVert], (0.5 + 0.00975 * 100.0) * 1000.0, 0.5);
    EXPECT_NEAR(out[19].rows[10][kBodyVert], (0.5 - 0.00975 * 100.0) * 1000.0, 0.5);
    EXPECT_EQ(Solve(*chain(0.0, 1)), kSingularSystem);   // it can turn about a single pile
    EXPECT_EQ(Solve(*chain(0.0, 2)), 0);
}

// A pile or a point load makes the shear jump; the row at its position shows the side after the
// jump. The extreme search looks around the largest and smallest point values; where the larger
// side of a jump lies outside that neighbourhood (a point load just before the first pile), the
// search still finds it and adds the row just before the jump.
TEST_F(TateSolverTest, ExtremeSearchFindsTheSideOfAJumpOutsideItsInterval)
{
    struct Case {
        const char* name;
        double pointLoad; // at 2.2 m, just before the first pile
        bool beforeFirstPile;
    };
    for (const Case c : {Case{"jump sides near the extremes", 0.0, false}, Case{"a jump far from them", 150.0, true}}) {
        SCOPED_TRACE(c.name);
        g_TateOption.maxMinMode = 1;
        g_TateOption.forcePoint[0][1] = 2.5;
        g_TateOption.forcePoint[0][2] = 7.5;
        auto m = UniformModel({10.0}, 2000.0, 600.0);
        m->pileCount = 2;
        for (int p = 0; p < 2; ++p) {
            m->pileSpan[p] = 1;
            m->pilePos[p] = 2.5 + 5.0 * p;
            m->pileKv[p] = 60000;
            m->pileKh[p] = 1000;
        }
        AddLoad(*m, 0, 4, {0, 0, 0, 0.0, 10.0, 40.0, 40.0});
        if (c.pointLoad > 0)
            AddLoad(*m, 0, 2, {0, c.pointLoad, 0, 2.2, 0, 0, 0});
        ASSERT_EQ(Solve(*m), 0);
        // The smallest shear of the rows is the side just before a pile: without the point load
        // either pile's (they are alike), with it the first one's, far below every point value
        // near the second pile.
        const auto smallest = std::min_element(out[0].rows.begin(), out[0].rows.end(),
                                               [](const auto& a, const auto& b) { return a[kS] < b[kS]; });
        const double x = (*smallest)[kX];
        const double pile = c.beforeFirstPile || x < 5.0 ? 2.5 : 7.5;
        EXPECT_GT(x, pile - 0.02);
        EXPECT_LT(x, pile);
        EXPECT_LT((*smallest)[kS], RowAt(0, pile - 0.5)[kS] - (c.beforeFirstPile ? 100.0 : 10.0));
        // Each pile's own row shows the side after its jump.
        EXPECT_GT(RowAt(0, 2.5)[kS], (*smallest)[kS]);
        EXPECT_GT(RowAt(0, 7.5)[kS], (*smallest)[kS]);
    }
}
