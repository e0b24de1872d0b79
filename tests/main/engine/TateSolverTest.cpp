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

    // Row of span s at x (the last one at that position: after a jump there).
    const std::array<double, 9>& RowAt(int s, double x) const { return RowAt(out, s, x); }
    static const std::array<double, 9>& RowAt(const std::vector<OutSpan>& rows, int s, double x)
    {
        for (auto row = rows[s].rows.rbegin(); row != rows[s].rows.rend(); ++row) {
            if (std::fabs((*row)[0] - x) < 1e-6)
                return *row;
        }
        ADD_FAILURE() << "no row at " << x;
        return rows[s].rows.front();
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

TEST_F(TateSolverTest, ExtremeSearchAddsAtMostSixteenPointsInsideTheSpan)
{
    g_TateOption.maxMinMode = 1;
    auto m = UniformModel({10.0}, 2000.0, 600.0);
    AddLoad(*m, 0, 2, {0, 100.0, 0, 3.33, 0, 0, 0});
    AddLoad(*m, 0, 4, {0, 0, 0, 6.0, 9.0, 0.0, 30.0});
    ASSERT_EQ(Solve(*m), 0);
    EXPECT_GT(out[0].count, 11);
    EXPECT_LE(out[0].count, 11 + 16);
    for (std::size_t r = 1; r < out[0].rows.size(); ++r)
        EXPECT_GE(out[0].rows[r][kX], out[0].rows[r - 1][kX]);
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

// The extremes of every printed quantity over a span, against the rows evaluated on a fine grid and
// on both sides of every jump: piles (one at a regular point, one between), point loads and a
// moment, a block end where the reaction jumps, a distributed load and a settling ground whose
// course gives a second smooth extreme away from the first. A side of a jump that is an extreme is
// its own row at the jump's position: before it (the pile or load not yet acting) or after it.
TEST_F(TateSolverTest, ExtremeSearchFindsTheExtremesOfTheWholeSpanOnBothSidesOfEveryJump)
{
    g_TateOption.maxMinMode = 1;
    auto m = UniformModel({10.0, 12.0}, 2000.0, 600.0);
    m->jointAxial[0] = m->jointShear[0] = 5e4;
    m->jointBend[0] = 1e5;
    m->blockCount[1] = 2;
    m->blockEnd[1][0] = m->blockStart[1][1] = 5.0;
    m->blockEnd[1][1] = 12.0;
    m->blockKv[1][1] = 5000.0;
    m->blockKh[1][1] = 900.0;
    const double piles[][2] = {{1, 2.5}, {1, 7.49}, {2, 0.5}, {2, 9.0}};
    m->pileCount = 4;
    for (int p = 0; p < 4; ++p) {
        m->pileSpan[p] = static_cast<int>(piles[p][0]);
        m->pilePos[p] = piles[p][1];
        m->pileKv[p] = 60000;
        m->pileKh[p] = 1000;
        m->pileKr[p] = 500;
    }
    AddLoad(*m, 0, 4, {0, 0, 0, 0.0, 10.0, 40.0, 40.0});
    AddLoad(*m, 0, 2, {0, 150.0, 0, 2.2, 0, 0, 0});
    AddLoad(*m, 1, 1, {-80.0, 0, 0, 3.3, 0, 0, 0});
    AddLoad(*m, 1, 3, {0, 0, 120.0, 6.0, 0, 0, 0});
    AddLoad(*m, 1, 4, {0, 0, 0, 0.0, 12.0, 20.0, 70.0});
    m->vertDispCount = m->axialDispCount = 5;
    const double xs[] = {0.0, 4.0, 11.0, 16.0, 22.0}, vs[] = {0.02, 0.09, 0.05, 0.11, 0.03};
    for (int k = 0; k < 5; ++k) {
        m->vertDispX[k] = m->axialDispX[k] = xs[k];
        m->vertDispValue[k] = vs[k];
        m->axialDispValue[k] = vs[k] / 10;
    }
    ASSERT_EQ(Solve(*m), 0);
    const std::string in = m_folder.File("in.dat").string();
    TateCase solved;
    ASSERT_EQ(solved.Solve(in), 0);
    int jumpRows = 0;
    for (int s = 0; s < 2; ++s) {
        SCOPED_TRACE(s);
        EXPECT_LE(out[s].count, 11 + 16);
        for (std::size_t r = 1; r < out[s].rows.size(); ++r)
            EXPECT_GE(out[s].rows[r][kX], out[s].rows[r - 1][kX]);
        std::vector<std::pair<double, int>> at;
        for (int k = 0; k <= 4000; ++k)
            at.emplace_back(m->spanLength[s] * k / 4000, kTateAt);
        for (int p = 0; p < 4; ++p)
            if (piles[p][0] == s + 1)
                at.emplace_back(piles[p][1], kTateLeft);
        for (int k = 0; k < m->loadCount[s]; ++k)
            at.emplace_back(m->loadValue[s][3][k], kTateLeft);
        at.emplace_back(5.0, kTateRight);
        for (const int c : {kGroundAxial, kGroundVert, kBodyVert, kN, kS, kM, kReaction}) {
            for (const bool maximum : {true, false}) {
                const auto better = [&](double a, double b) { return maximum ? a > b : a < b; };
                double dense = solved.Row(s, 0.0)[c];
                std::pair<double, int> where = at[0];
                for (const auto& [x, side] : at)
                    if (better(solved.Row(s, x, side)[c], dense)) {
                        dense = solved.Row(s, x, side)[c];
                        where = {x, side};
                    }
                double printed = out[s].rows[0][c];
                for (const auto& row : out[s].rows)
                    printed = better(row[c], printed) ? row[c] : printed;
                EXPECT_FALSE(better(dense, printed + (maximum ? 1e-6 : -1e-6)))
                    << "column " << c << (maximum ? " max " : " min ") << printed << " against " << dense << " at "
                    << where.first;
                if (where.second == kTateAt)
                    continue;
                // The side of a jump stands at the jump's position, beside the row that shows the other.
                ++jumpRows;
                int rowsThere = 0;
                for (const auto& row : out[s].rows)
                    rowsThere += std::fabs(row[kX] - where.first) < 1e-12;
                EXPECT_EQ(rowsThere, 2) << "column " << c << " at " << where.first;
            }
        }
    }
    EXPECT_GE(jumpRows, 3);
}

// A superposition's result is the sum of its normal case and the increment at every row, and its
// extremes are those of the sum.
TEST_F(TateSolverTest, ASuperpositionIsSolvedAsTheSumOfItsNormalCaseAndTheIncrement)
{
    g_TateOption.maxMinMode = 1;
    auto normal = UniformModel({10.0}, 2000.0, 600.0);
    AddLoad(*normal, 0, 4, {0, 0, 0, 0.0, 10.0, 40.0, 40.0});
    AddLoad(*normal, 0, 2, {0, 100.0, 0, 3.0, 0, 0, 0});
    auto increment = UniformModel({10.0}, 3000.0, 900.0);
    AddLoad(*increment, 0, 4, {0, 0, 0, 0.0, 10.0, -30.0, 50.0});
    const std::string normalIn = m_folder.File("normal.dat").string();
    const std::string in = m_folder.File("increment.dat").string();
    const std::string outPath = m_folder.File("sum.dat").string();
    ASSERT_EQ(WriteTateIn(normalIn, *normal, g_TateOption), 0);
    ASSERT_EQ(WriteTateIn(in, *increment, g_TateOption), 0);
    ASSERT_EQ(SolveTate(in, outPath, 1, nullptr, normalIn), 0);
    const auto sum = ReadOut(outPath, 1);
    TateCase a, b, both;
    ASSERT_EQ(a.Solve(normalIn), 0);
    ASSERT_EQ(b.Solve(in), 0);
    ASSERT_EQ(both.Solve(in, normalIn), 0);
    double dense = -1e300, printed = -1e300;
    for (int k = 0; k <= 2000; ++k)
        dense = std::max(dense, both.Row(0, 10.0 * k / 2000)[kM]);
    for (const auto& row : sum[0].rows)
        printed = std::max(printed, row[kM]);
    for (int k = 0; k < 10; ++k) { // the regular points (the last one takes its loads just before it)
        const auto& row = RowAt(sum, 0, k);
        for (int c = 1; c < 9; ++c)
            EXPECT_EQ(row[c], a.Row(0, k)[c] + b.Row(0, k)[c]) << k << " " << c;
    }
    EXPECT_GE(printed, dense - 1e-6);
}
