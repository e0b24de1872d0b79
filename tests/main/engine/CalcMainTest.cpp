/*
 * Runs CalcMain on the global records and checks what each kind of calculation makes, keeps or
 * clears. The tests fill the records, call CalcMain with kind 2 or 3 and read the results back:
 * kind 2 calculates the ground part, kind 3 takes the ground values as held, and both bring
 * g_TotalChinka up to date. Because the records are global, values left by one call are input to
 * the next, and several tests rely on that order. The last test feeds in random records and asks
 * only for finite results and a load count within bounds.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <random>

#include "main/engine/CalcMain.h"
#include "main/model/ConditionRecords.h"
#include "main/model/ResultRecords.h"
#include "platform/messages/MessageService.h"
#include "tests/support/RecordGuard.h"
#include "tests/support/SampleProjects.h"
#include "tests/support/TempProgramFolder.h"

namespace {

// Every test starts from the small ground project; the guard puts the records back afterwards.
class CalcMainTest : public ::testing::Test {
protected:
    // Runs after the members are constructed, so the guard already exists when the sample project
    // overwrites the records.
    void SetUp() override { samples::GroundProject(); }
    testsupport::RecordGuard guard;
    // Kinds 1 and 3 delete and write the longitudinal work files in the program folder.
    testsupport::TempProgramFolder folder;
};

} // namespace

TEST_F(CalcMainTest, WithoutLoadingWidthOnlyTheConsolidationIsComputed)
{
    // Three different values, so that a result written to the wrong position would show.
    const double entered[] = {0.01, 0.02, 0.03};
    std::copy(entered, entered + 3, g_Kentou.sokujiChinka);
    g_Kentou.sokuhouHeni[1] = 0.5;
    EXPECT_EQ(CalcMain(2), 0);
    EXPECT_EQ(g_Load.loadCount, 0);
    EXPECT_EQ(g_SokujiChinkaResult.E0, 0);
    // The 0.5 planted above is still there: without a loading width this part is left alone, not
    // zeroed.
    EXPECT_EQ(g_Kentou.sokuhouHeni[1], 0.5);
    EXPECT_GT(g_Kentou.chinka[1], g_Kentou.chinka[2]);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(g_Kentou.sokujiChinka[i], entered[i]);
        EXPECT_EQ(g_TotalChinka.position[i], g_Kentou.position[i]);
        EXPECT_DOUBLE_EQ(g_TotalChinka.total[i], entered[i] + g_Kentou.chinka[i]);
    }
    // One past the three positions checked above, so nothing may be added up here.
    EXPECT_EQ(g_TotalChinka.total[3], 0);
}

TEST_F(CalcMainTest, TimeResultsOfAnEarlierRunDoNotOutliveTheTimeSwitch)
{
    // Planted by hand, in the count and in the curve, so that clearing just one of them would fail
    // below.
    g_ChinkaTimeResult.groupCount = 1; // as left by an earlier run with the time part
    g_ChinkaTimeResult.total.settle[0][0] = 0.5;
    g_Morido.timeCalc = 0;
    // Kind 3 has to come first, because the kind 2 call below clears what this one must keep.
    EXPECT_EQ(CalcMain(3), 0); // the longitudinal calculation alone keeps them
    EXPECT_EQ(g_ChinkaTimeResult.groupCount, 1);
    EXPECT_EQ(CalcMain(2), 0);
    EXPECT_EQ(g_ChinkaTimeResult.groupCount, 0);
    EXPECT_EQ(g_ChinkaTimeResult.total.settle[0][0], 0.0);
}

TEST_F(CalcMainTest, StripLoadsAreMadeOnlyWhenTheListIsEmpty)
{
    // With these dimensions set and no loads entered, CalcMain makes one strip load itself.
    g_Load.widthB = 10;
    g_Load.depthL = 10;
    g_Load.depth2b = 5;
    EXPECT_EQ(CalcMain(2), 0);
    ASSERT_EQ(g_Load.loadCount, 1);
    EXPECT_DOUBLE_EQ(g_Load.loadIntensity[0], 54);
    EXPECT_NEAR(g_SokujiChinkaResult.E0, 2000, 1e-9);
    EXPECT_GT(g_Kentou.sokujiChinka[1], 0);
    EXPECT_NE(g_Kentou.sokuhouHeni[0], 0);
    EXPECT_DOUBLE_EQ(g_TotalChinka.total[1], g_Kentou.sokujiChinka[1] + g_Kentou.chinka[1]);

    // An entered list is used as it stands: half the intensity, half the settlement.
    const double full = g_Kentou.sokujiChinka[1];
    // The first run left loadCount at 1, so the second takes the list as entered. The settlement
    // is proportional to the intensity, so 27 instead of 54 gives half of it. The earlier value
    // had to be copied first, as the run overwrites it.
    g_Load.loadIntensity[0] = 27;
    CalcMain(2);
    EXPECT_EQ(g_Load.loadCount, 1);
    EXPECT_EQ(g_Load.loadIntensity[0], 27);
    EXPECT_DOUBLE_EQ(g_Kentou.sokujiChinka[1], full / 2);
}

TEST_F(CalcMainTest, LongitudinalKindTotalsTheDisplacementsHeld)
{
    g_Kentou.sokujiChinka[0] = 0.1;
    g_Kentou.chinka[0] = 0.2;
    g_ChinkaTimeResult.groupCount = 3;
    g_ChinkaResult.count = 5;
    EXPECT_EQ(CalcMain(3), 0);
    EXPECT_EQ(g_Kentou.chinka[0], 0.2);
    // 0.1 + 0.2 is not exactly 0.3 in binary, so the comparison allows for rounding.
    EXPECT_DOUBLE_EQ(g_TotalChinka.total[0], 0.3);
    EXPECT_EQ(g_ChinkaResult.count, 5);         // the ground's results stay: it was not calculated again
    EXPECT_EQ(g_ChinkaTimeResult.groupCount, 3); // the time result is not
    g_ChinkaTimeResult.groupCount = 0;
}

namespace {

// Takes one-dimensional arrays, whose elements convert to double; tables are passed row by row,
// and single numbers go to std::isfinite directly.
template <typename T>
bool Finite(const T& values)
{
    return std::all_of(std::begin(values), std::end(values), [](double v) { return std::isfinite(v); });
}

// Looks at the whole of each array and not just the entries in use, so a bad value written beyond
// a count is found too.
bool ResultsFinite()
{
    if (!Finite(g_Kentou.sokujiChinka) || !Finite(g_Kentou.chinka) || !Finite(g_Kentou.sokuhouHeni) ||
        !Finite(g_TotalChinka.total) || !std::isfinite(g_SokujiChinkaResult.E0))
        return false;
    // The bound is inclusive because the totals stand in a row of their own, at index
    // kStripTotalRow.
    for (int r = 0; r <= kStripTotalRow; ++r) {
        if (!Finite(g_SokujiChinkaResult.rows[r].value) || !Finite(g_SokuhouHeniResult.rows[r].value))
            return false;
    }
    for (int r = 0; r < kMaxStripLoads; ++r) {
        const StripLoadTerms& a = g_SokujiChinkaResult.terms[r];
        const StripLoadTerms& b = g_SokuhouHeniResult.terms[r];
        if (!Finite(a.t1) || !Finite(a.t2) || !Finite(a.t4) || !Finite(a.t6) || !Finite(b.t1) ||
            !Finite(b.t2) || !Finite(b.t3) || !Finite(b.t4))
            return false;
    }
    for (const ChinkaSubLayerBlock& b : g_ChinkaResult.blocks) {
        if (!Finite(b.deltaP) || !Finite(b.e0) || !Finite(b.e1) || !Finite(b.mv) || !Finite(b.S) ||
            !Finite(b.P))
            return false;
    }
    // One pass more than there are groups: the last one, g == kMaxTimeGroups, checks the total
    // curve.
    for (int g = 0; g <= kMaxTimeGroups; ++g) {
        const ChinkaTimeCurve& c = g < kMaxTimeGroups ? g_ChinkaTimeResult.curves[g] : g_ChinkaTimeResult.total;
        if (!Finite(c.Heq))
            return false;
        for (int s = 0; s < kMaxKentouPositions; ++s) {
            if (!Finite(c.days[s]) || !Finite(c.settle[s]))
                return false;
        }
    }
    return true;
}

} // namespace

// Any record content, counts and codes out of range included, stays within the arrays (checked
// by the sanitizer build) and puts no NaN or infinity into the results.
TEST_F(CalcMainTest, ArbitraryRecordContentStaysInBoundsAndFinite)
{
    // The fixed seed makes every run draw the same records, so a failing round can be repeated
    // with the same standard library; the distributions may differ between libraries.
    std::mt19937 rng(20261214);
    auto uni = [&](double a, double b) { return std::uniform_real_distribution<double>(a, b)(rng); };
    // A value listed twice is drawn twice as often: {0, 1, 1} gives 1 two times in three. The list
    // must not be empty, or the upper bound would be -1.
    auto pick = [&](std::initializer_list<int> v) {
        return *(v.begin() + std::uniform_int_distribution<int>(0, static_cast<int>(v.size()) - 1)(rng));
    };
    msg::Recorder quiet;
    for (int round = 0; round < 100; ++round) {
        g_Kentou = DefaultKentou();
        g_Kentou.posCount = pick({-3, 0, 1, 7, 51, 52, 1000});
        for (double& x : g_Kentou.position)
            x = uni(-20, 40);

        g_Load = DefaultLoad();
        // 0 is listed twice because an empty list is the case where CalcMain makes the loads
        // itself.
        g_Load.loadCount = pick({-1, 0, 0, 3, 200, 201, 5000});
        for (int i = 0; i < kMaxStripLoads; ++i) {
            g_Load.loadStart[i] = uni(-10, 30);
            // Half of the loads have no width at all; the others may end to the left of their
            // start.
            g_Load.loadEnd[i] = pick({0, 1}) ? g_Load.loadStart[i] : uni(-10, 30);
            g_Load.loadIntensity[i] = uni(-10, 100);
        }
        g_Load.widthB = pick({0, 1}) ? 0.0 : uni(0, 20);
        g_Load.depthL = pick({0, 1}) ? 0.0 : uni(0, 20);
        g_Load.depth2b = uni(0, 10);

        g_Soil = DefaultSoil();
        g_Soil.layerCount = pick({-2, 0, 1, 5, 21, 22, 99});
        double depth = 0;
        for (int i = 0; i < kMaxSoilLayers; ++i) {
            // Mostly the depth grows by up to 3, but one time in three it jumps anywhere from 0 to
            // 30, so a layer can end above the one before it.
            depth = pick({0, 1, 1}) ? depth + uni(0, 3) : uni(0, 30);
            g_Soil.depth[i] = depth;
            g_Soil.soilKind[i] = pick({0, 1, 2, 2, 3});
            g_Soil.unitWeightWet[i] = uni(0, 20);
            g_Soil.unitWeightSat[i] = uni(0, 22);
            g_Soil.eSokuji[i] = pick({0, 1}) ? 0.0 : uni(-100, 5000);
            g_Soil.chinkaMethod[i] = pick({-1, 0, 1, 2, 3, 4});
            g_Soil.drainage[i] = pick({0, 1, 2, 3});
            // One number serves all three tables. Only curves 1 to 3 are filled below, so -1, 0
            // and 9 name none of those.
            g_Soil.elogpNo[i] = g_Soil.logMvNo[i] = g_Soil.logCvNo[i] = pick({-1, 0, 1, 2, 3, 9});
            g_Soil.cc[i] = uni(-1, 2);
            g_Soil.qo[i] = uni(-10, 100);
        }
        g_Soil.depthSokuji = uni(-1, 40);
        g_Soil.depthChinka = uni(-1, 40);
        // Half of the time the depth falls exactly on a layer boundary, which a random number
        // would hardly ever hit. This has to follow the layer loop, as it reads the depths drawn
        // there; the water depth does the same.
        g_Soil.foundationDepth = pick({0, 1}) ? g_Soil.depth[pick({0, 1, 2})] : uni(-1, 40);
        g_Soil.waterDepth = pick({0, 1}) ? g_Soil.depth[pick({0, 3})] : uni(0, 40);
        g_Soil.mvCvPMethod = pick({0, 1, 2, 3});
        g_Soil.ePMethod = pick({0, 1, 2, 3, 4});

        for (CurveData* table : {g_ElogP, g_LogMv, g_LogCv}) {
            for (int c = 0; c < kMaxCurves; ++c) {
                table[c] = DefaultCurve();
                if (c >= 3)
                    continue;
                table[c].curveId = c + 1;
                table[c].interp = pick({1, 2});
                double p = 0;
                const int points = pick({0, 1, 2, 5, 10});
                for (int k = 0; k < points; ++k) {
                    // The first pressure can stay 0, which has no finite logarithm, and a repeated
                    // one gives an interval of no width.
                    p = pick({0, 1, 1}) ? p + uni(0, 100) : p; // repeated pressures too
                    table[c].curveP[k] = p;
                    // Exactly -1 makes 1 + e zero, a divisor in the settlement formulas.
                    table[c].curveValue[k] = pick({0, 1}) ? uni(-2, 3) : pick({-1, 0}) * 1.0;
                }
            }
        }
        // Slow consolidation would only cost time: keep cv of the third curve brisk.
        for (double& v : g_LogCv[2].curveValue)
            v = uni(0.01, 1);

        g_Morido = DefaultMorido();
        g_Morido.settingMode = static_cast<unsigned char>(pick({0, 1, 2}));
        g_Morido.moridoType = pick({-1, 0, 2, 5, 6, 7, 8, 9, 11});
        g_Morido.layerCount = pick({-1, 0, 1, 2, 3, 25});
        g_Morido.timeCalc = pick({0, 1, 2});
        g_Morido.loadDays = pick({0, 10, 500});
        for (int i = 0; i < 3; ++i) {
            MoridoLayer& l = g_Morido.layer[i];
            // With 4 or 6 points the next entry repeats the first and closes the outline; with 21
            // no closing point is added.
            const int n = pick({4, 6, 21});
            for (int k = 0; k < n; ++k) {
                l.x[k] = uni(-5, 25);
                l.y[k] = uni(0, 5);
            }
            if (n < 21) {
                l.x[n] = l.x[0];
                l.y[n] = l.y[0];
            }
            for (double& q : l.surcharge)
                q = pick({0, 0, 0, 1}) ? uni(-5, 20) : 0.0;
            l.unitWeight = uni(0, 20);
            l.chinkaFlag = static_cast<unsigned char>(pick({0, 1, 2}));
        }

        // The return value is left open, since such records may well be refused; only the results
        // count.
        CalcMain(2);
        ASSERT_TRUE(ResultsFinite()) << "round " << round;
        // The limits are the smallest and largest count drawn above.
        ASSERT_GE(g_Load.loadCount, -1);
        ASSERT_LE(g_Load.loadCount, 5000);
    }
}
