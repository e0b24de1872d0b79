#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>

#include "main/engine/ChinkaTime.h"
#include "platform/text/NumberFormat.h"
#include "tests/main/engine/ConditionTestSupport.h"
#include "tests/support/RecordGuard.h"

namespace {

class ChinkaTimeTest : public ::testing::Test {
protected:
    testsupport::RecordGuard guard;

    void SetUp() override
    {
        for (CurveData& c : g_LogCv)
            c = DefaultCurve();
        SetCv(0, 1, 0.01);
        SetCv(1, 2, 0.04);
        g_Morido = DefaultMorido();
        g_Morido.timeCalc = 1;
        kentou.posCount = 1;
    }

    static void SetCv(int slot, int id, double cv) { conditiontest::SetCurve(g_LogCv, slot, id, 1, cv, 1000, cv); }

    // Appends a soil layer of one sub-layer: thickness H, settlement S at position 0.
    void AddLayer(int kind, int drainage, int cvId, double H, double S)
    {
        const int j = soil.layerCount++;
        soil.depth[j] = (j == 0 ? 0 : soil.depth[j - 1]) + H;
        soil.soilKind[j] = kind;
        soil.chinkaMethod[j] = kind == 2 ? 1 : 0;
        soil.drainage[j] = drainage;
        soil.logCvNo[j] = cvId;
        const int k = chinka->count++;
        chinka->depth[k] = soil.depth[j];
        chinka->thick[k] = H;
        chinka->blocks[k].P[0] = 50;
        chinka->blocks[k].S[0] = S;
    }

    KihonData kihon = DefaultKihon(true);
    SoilData soil = DefaultSoil();
    KentouData kentou = DefaultKentou();
    std::unique_ptr<ChinkaResult> chinka = std::make_unique<ChinkaResult>();
    std::unique_ptr<ChinkaTimeResult> result = std::make_unique<ChinkaTimeResult>();
};

// The curves of the groups and of the total (made of doubles only).
bool AllFinite(const ChinkaTimeResult& r)
{
    auto finite = [](const ChinkaTimeCurve& c) {
        const double* v = c.Heq;
        return std::all_of(v, v + sizeof c / sizeof(double), [](double x) { return std::isfinite(x); });
    };
    return std::all_of(std::begin(r.curves), std::end(r.curves), finite) && finite(r.total);
}

} // namespace

TEST_F(ChinkaTimeTest, TerzaghiTimesOfOneGroupDrainedOnBothSides)
{
    AddLayer(2, 1, 1, 2.0, 0.2); // Heq 2 m, D = 1 m, cv 0.01
    CalcChinkaTime(kihon, soil, g_Morido, g_LogCv, kentou, *chinka, *result);
    ASSERT_EQ(result->groupCount, 1);
    EXPECT_EQ(result->drainage[0], 1);
    EXPECT_DOUBLE_EQ(result->curves[0].Heq[0], 2);
    for (int i = 0; i < kDegreeSteps; ++i) {
        EXPECT_NEAR(result->curves[0].days[0][i], TerzaghiTv[i] / 0.01, 1e-9) << i;
        EXPECT_NEAR(result->curves[0].settle[0][i], 0.02 * (i + 1), 1e-12);
        EXPECT_NEAR(result->total.settle[0][i], 0.02 * (i + 1), 1e-12);
    }
    EXPECT_NEAR(result->curves[0].days[0][4], 19.7, 1e-9);
    // The total reaches 50 % on the first whole step from its search start at or after 19.7 days.
    EXPECT_GE(result->total.days[0][4], 19.7);
    EXPECT_LT(result->total.days[0][4], 20.7);
    EXPECT_EQ(result->total.days[0][9], 0);
    EXPECT_DOUBLE_EQ(SettlementAtTime(*result, 0, 19.7), 0.1);

    // Drained on one side only: D = Heq, four times the days.
    soil.drainage[0] = 2;
    CalcChinkaTime(kihon, soil, g_Morido, g_LogCv, kentou, *chinka, *result);
    EXPECT_NEAR(result->curves[0].days[0][4], 4 * 19.7, 1e-9);
}

TEST_F(ChinkaTimeTest, GroupsFollowDrainageAndAreSeparatedBySand)
{
    AddLayer(2, 1, 1, 2.0, 0.1);
    AddLayer(2, 1, 2, 3.0, 0.2); // same drainage: one group, deepest cv 0.04
    AddLayer(1, 1, 1, 1.0, 0.0); // sand separates
    AddLayer(2, 1, 1, 2.0, 0.3);
    AddLayer(2, 2, 1, 2.0, 0.4); // other drainage: a group of its own
    CalcChinkaTime(kihon, soil, g_Morido, g_LogCv, kentou, *chinka, *result);
    ASSERT_EQ(result->groupCount, 3);
    EXPECT_EQ(result->groups[0].count, 2);
    EXPECT_EQ(result->groups[1].count, 1);
    EXPECT_EQ(result->drainage[2], 2);
    EXPECT_DOUBLE_EQ(result->groups[0].cv[0][1], 0.04);
    EXPECT_DOUBLE_EQ(result->groups[0].H[0][0], 2);
    // Heq converts the upper layer to the deepest cv: 2 * sqrt(0.04 / 0.01) + 3.
    EXPECT_DOUBLE_EQ(result->curves[0].Heq[0], 7);
    EXPECT_NEAR(result->curves[0].settle[0][9], 0.3, 1e-12);
    EXPECT_NEAR(result->total.settle[0][9], 1.0, 1e-12);
}

TEST_F(ChinkaTimeTest, LoadingPeriodOnlyDelaysAndTimeCalcOffLeavesTheRecord)
{
    AddLayer(2, 1, 1, 2.0, 0.2);
    CalcChinkaTime(kihon, soil, g_Morido, g_LogCv, kentou, *chinka, *result);
    double instant[kDegreeSteps];
    std::copy(result->curves[0].days[0], result->curves[0].days[0] + kDegreeSteps, instant);

    g_Morido.loadDays = 30;
    CalcChinkaTime(kihon, soil, g_Morido, g_LogCv, kentou, *chinka, *result);
    for (int i = 0; i < kDegreeSteps; ++i) {
        EXPECT_GE(result->curves[0].days[0][i], instant[i]) << i;
        if (i > 0) {
            EXPECT_GE(result->curves[0].days[0][i], result->curves[0].days[0][i - 1]);
        }
    }

    g_Morido.timeCalc = 0;
    result->groupCount = 77;
    CalcChinkaTime(kihon, soil, g_Morido, g_LogCv, kentou, *chinka, *result);
    EXPECT_EQ(result->groupCount, 77);
}

TEST_F(ChinkaTimeTest, RepeatedDaysDoNotPoisonTheTotals)
{
    // Fast clay loaded over 3 days: several levels fall on the same whole day.
    SetCv(0, 1, 100.0);
    AddLayer(2, 1, 1, 2.0, 0.2);
    g_Morido.loadDays = 3;
    CalcChinkaTime(kihon, soil, g_Morido, g_LogCv, kentou, *chinka, *result);
    const double* days = result->curves[0].days[0];
    EXPECT_EQ(days[0], days[1]);
    EXPECT_TRUE(AllFinite(*result));
    EXPECT_GT(result->total.days[0][4], 0);
    EXPECT_LE(result->total.days[0][8], 4);

    // A group without settlement (and so targets of 0) never gets negative days.
    chinka->blocks[0].S[0] = 0;
    CalcChinkaTime(kihon, soil, g_Morido, g_LogCv, kentou, *chinka, *result);
    for (int i = 0; i < kDegreeSteps; ++i)
        EXPECT_GE(result->curves[0].days[0][i], 0);
    EXPECT_TRUE(AllFinite(*result));

    // cv of 0: times of 0, still finite.
    chinka->blocks[0].S[0] = 0.2;
    SetCv(0, 1, 0.0);
    g_Morido.loadDays = 0;
    CalcChinkaTime(kihon, soil, g_Morido, g_LogCv, kentou, *chinka, *result);
    EXPECT_EQ(result->curves[0].days[0][9], 0);
    EXPECT_TRUE(AllFinite(*result));
}

// With one group the total is that group, day for day at every level as printed: loaded at once
// both are the times themselves, over a loading period both are whole days.
TEST_F(ChinkaTimeTest, OneGroupsTotalDaysAreTheGroupsDays)
{
    AddLayer(2, 1, 1, 2.0, 0.2);
    AddLayer(2, 1, 1, 3.0, 0.3);
    int compared = 0;
    for (const double cv : {0.001, 0.0123, 0.05, 0.4})
        for (const double loadDays : {0.0, 7.0, 60.0, 365.0}) {
            SCOPED_TRACE(testing::Message() << "cv " << cv << ", loading " << loadDays << " days");
            SetCv(0, 1, cv);
            g_Morido.loadDays = loadDays;
            CalcChinkaTime(kihon, soil, g_Morido, g_LogCv, kentou, *chinka, *result);
            ASSERT_EQ(result->groupCount, 1);
            for (int i = 0; i + 1 < kDegreeSteps; ++i, ++compared) {
                const double group = result->curves[0].days[0][i], total = result->total.days[0][i];
                EXPECT_EQ(text::SettlingDays(total), text::SettlingDays(group)) << (i + 1) * 10 << " %";
                if (loadDays > 0)
                    EXPECT_EQ(total, group) << (i + 1) * 10 << " %";
                else // the search starts on day 1, where a faster group's levels are all reached
                    EXPECT_NEAR(total, std::max(group, 1.0), 1e-6 * group) << (i + 1) * 10 << " %";
            }
        }
    EXPECT_EQ(compared, 16 * 9);
}

// A layer or position without settlement has no degree of consolidation: no days, whether the
// load comes at once or over a loading period, while the layer with settlement keeps its own.
TEST_F(ChinkaTimeTest, LayersAndPositionsWithoutSettlementHaveNoDays)
{
    AddLayer(2, 1, 1, 2.0, 0.0);
    AddLayer(1, 1, 1, 1.0, 0.0);
    AddLayer(2, 1, 1, 2.0, 0.2);
    for (const double loadDays : {0.0, 90.0}) {
        SCOPED_TRACE(loadDays);
        g_Morido.loadDays = loadDays;
        chinka->blocks[2].S[0] = 0.2;
        CalcChinkaTime(kihon, soil, g_Morido, g_LogCv, kentou, *chinka, *result);
        ASSERT_EQ(result->groupCount, 2);
        for (int i = 0; i < kDegreeSteps; ++i) {
            EXPECT_EQ(result->curves[0].days[0][i], 0) << i;
            EXPECT_EQ(result->curves[0].settle[0][i], 0) << i;
            EXPECT_GT(result->curves[1].days[0][i], 0) << i;
        }
        for (int i = 0; i + 1 < kDegreeSteps; ++i)
            EXPECT_EQ(text::SettlingDays(result->total.days[0][i]), text::SettlingDays(result->curves[1].days[0][i]))
                << i;

        chinka->blocks[2].S[0] = 0.0;
        CalcChinkaTime(kihon, soil, g_Morido, g_LogCv, kentou, *chinka, *result);
        for (const ChinkaTimeCurve* c : {&result->curves[0], &result->curves[1], &result->total})
            for (int i = 0; i < kDegreeSteps; ++i)
                EXPECT_EQ(c->days[0][i], 0) << i;
    }
}

// The total's days of one group are the group's own days. Its times of 13, 45 .. 1265 days fall
// on samples of the search (every 4 days from day 1 up to 1684 + 4000 days), where the total
// meets each level exactly; a group that consolidates within a day reaches every level on day 1.
TEST(ChinkaTotalDays, LevelsMetOnASampleOrBeforeTheFirstDay)
{
    const double onSamples[kDegreeSteps] = {13, 45, 105, 189, 293, 429, 601, 845, 1265, 1684};
    const double withinADay[kDegreeSteps] = {0.01, 0.04, 0.09, 0.16, 0.25, 0.36, 0.49, 0.64, 0.81, 0.95};
    for (const double* days : {onSamples, withinADay}) {
        auto r = std::make_unique<ChinkaTimeResult>();
        r->groupCount = 1;
        for (int i = 0; i < kDegreeSteps; ++i) {
            r->curves[0].days[0][i] = days[i];
            r->curves[0].settle[0][i] = (i + 1) * 1.0 * 0.1;
            r->total.settle[0][i] = (i + 1) * 1.0 * 0.1;
        }
        for (const double loadDays : {0.0, 30.0}) {
            CalcTotalDays(*r, 0, loadDays);
            for (int i = 0; i + 1 < kDegreeSteps; ++i)
                EXPECT_NEAR(r->total.days[0][i], days == onSamples ? days[i] : 1.0, 1e-6) << i;
            EXPECT_EQ(r->total.days[0][9], 0);
        }
    }
}

TEST(DegreeOfConsolidation, StraightLinesAndSplineThroughTheTimes)
{
    double times[kDegreeSteps];
    for (int i = 0; i < kDegreeSteps; ++i)
        times[i] = 10.0 * (i + 1);
    EXPECT_DOUBLE_EQ(DegreeOfConsolidation(times, 15, 1), 0.15);
    EXPECT_DOUBLE_EQ(DegreeOfConsolidation(times, 100, 1), 1.0);
    EXPECT_DOUBLE_EQ(DegreeOfConsolidation(times, 150, 1), 1.0);
    EXPECT_NEAR(DegreeOfConsolidation(times, 50, 0), 0.5, 1e-12);
    EXPECT_NEAR(DegreeOfConsolidation(times, 100, 0), 0.95, 1e-12);
    EXPECT_DOUBLE_EQ(DegreeOfConsolidation(times, 1e6, 0), 1.0);

    double start = 1.0;
    // Loaded over 20 days: at day 10 the load is half on and has stood for 5 days on average.
    const double t = DaysToSettlement(times, 0.025, 1.0, 20.0, start);
    EXPECT_EQ(t, 10.0);
    EXPECT_EQ(start, 9.0);
}
