/*
 * Checks the areas, weights and loads that are derived from a culvert's cross section against
 * formulas worked out by hand. The first tests call the section weight, haunch water and pipe dry
 * area functions directly. The fixture tests then run MakeTateLoadAuto, which turns blocks,
 * sections and water levels into load entries for the normal and earthquake lists and also fills
 * g_TateWaterN and g_TateWaterE. The last test covers AddTateLoad and its limits alone.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "main/engine/EngineMath.h"
#include "main/engine/TateLoadAuto.h"
#include "platform/text/Cp932.h"
#include "tests/main/engine/SampleSections.h"
#include "tests/support/RecordGuard.h"

namespace {


// Area of the part of a circle of radius r below a chord at height hs above its bottom.
double Segment(double r, double hs)
{
    // Valid for hs from 0 to 2r; beyond that the root is taken of a negative number. For r = 0.5
    // and hs = 0.1 it gives 0.25 * acos(0.8) - 0.4 * 0.3, about 0.0409.
    return r * r * std::acos((r - hs) / r) - (r - hs) * std::sqrt(2.0 * r * hs - hs * hs);
}

KeijyoTateData Axis()
{
    KeijyoTateData a = sectiontest::SampleAxis();
    // The haunches are triangles in pairs: the top ones add 2 * 0.02 = 0.04 and the bottom ones 2
    // * 0.045 = 0.09. Their sum is the 0.13 found in the expected areas below.
    a.topHaunchHeight = 0.2;
    a.topHaunchWidth = 0.2;
    a.bottomHaunchHeight = 0.3;
    a.bottomHaunchWidth = 0.3;
    a.waterLevelNormal = 1.0;
    a.waterLevelSeismic = 0.5;
    return a;
}

SectionPage Page(int code)
{
    SectionPage p = sectiontest::SampleSection(code, 0.5);
    p.autoCalc = 1;
    // This level differs from both axis levels, 1.0 and 0.5. The water loads expected from
    // MakeTateLoadAuto follow the axis levels.
    p.waterLevel = 0.8;
    return p;
}

std::string SpanLoadName(const TateLoadSpan& s, int k) { return std::string(text::BufferText(s.loadName[k])); }

} // namespace

TEST(DanmenWeights, AreasAndWeightPerSectionType)
{
    const KihonData k = DefaultKihon(true);
    const KeijyoTateData a = Axis();
    // The pipe has an outer diameter of 1.2 and an inner one of 1.0, so its wall is 0.1 thick.
    const double ring = kPi * (1.2 * 1.2 - 1.0 * 1.0) / 4.0;
    // Body of 1.8 x 1.5 on a 2.4 x 0.4 footing, corners chamfered by 0.2, hole of the diameter.
    const double encasedOuter = 1.8 * 1.5 - 0.04 - kPi * 1.44 / 4.0 + 2.4 * 0.4;
    const double encasedInner = 1.6 * 1.3 - 0.04 - kPi * 1.0 / 4.0 + 2.4 * 0.4;
    // Code 1 works out as 8.12 - 4.0 + 0.13 + 0.2 = 4.45, times 24.5. The two-cell code 2 counts
    // the haunches twice. Code 8 adds the pipe ring to the weight, but its total area remains that
    // of the encasement alone.
    struct Case {
        int code;
        double areaTotal;
        double weight;
    } cases[] = {
        // outer box minus inner space, plus haunches and footing projections
        {1, 2.8 * 2.9 - 2.0 * 2.0 + 0.13 + 0.4 * 0.5, (2.8 * 2.9 - 2.0 * 2.0 + 0.13 + 0.4 * 0.5) * 24.5},
        {2, 4.6 * 2.9 - 3.5 * 2.0 + 0.26 + 0.4 * 0.5, (4.6 * 2.9 - 3.5 * 2.0 + 0.26 + 0.4 * 0.5) * 24.5},
        {3, ring, ring * 24.5},
        {4, encasedOuter, encasedOuter * 24.5},
        {5, 2.8 * 2.5 - 2.0 * 2.0 + 0.4 * 0.5, (2.8 * 2.5 - 2.0 * 2.0 + 0.4 * 0.5) * 24.5},
        {6, 4.6 * 2.5 - 3.5 * 2.0 + 0.4 * 0.5, (4.6 * 2.5 - 3.5 * 2.0 + 0.4 * 0.5) * 24.5},
        {7, encasedInner, encasedInner * 24.5},
        {8, encasedOuter, encasedOuter * 24.5 + ring * 24.5},
        {9, 0.0, 0.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        SectionPage p = Page(c.code);
        // The call must come before the area check, because it stores weightAreaTotal in the page
        // while returning the weight.
        EXPECT_NEAR(CalcDanmenWeights(k, a, p), c.weight, 1e-9);
        EXPECT_NEAR(p.weightAreaTotal, c.areaTotal, 1e-12);
    }
    SectionPage noHaunch = Page(1);
    noHaunch.autoCalc = 0;
    CalcDanmenWeights(k, a, noHaunch);
    // For a box, entry 1 is the haunch area, which is dropped when autoCalc is 0. For the lined
    // pipe in the next test the same entry holds the mortar area.
    EXPECT_EQ(noHaunch.weightArea[1], 0.0);
}

TEST(DanmenWeights, DuctilePipeWithMortarLiningWeighsIronAndMortarApart)
{
    KihonData k = DefaultKihon(true);
    k.culvertType = 5;
    KeijyoTateData a = Axis();
    a.mortarThickness = 0.02;
    SectionPage p = Page(3);
    // A lining of 0.02 on both sides widens the inner diameter from 1.0 to 1.04, where the iron
    // begins. Without lining the whole ring counts as iron.
    const double iron = kPi * (1.44 - 1.04 * 1.04) / 4.0;
    const double mortar = kPi * (1.04 * 1.04 - 1.0) / 4.0;
    EXPECT_NEAR(CalcDanmenWeights(k, a, p), iron * 70.1 + mortar * 21.1, 1e-12);
    EXPECT_NEAR(p.weightArea[1], mortar, 1e-15);
    a.mortarThickness = 0.0;
    EXPECT_NEAR(CalcDanmenWeights(k, a, p), kPi * 0.44 / 4.0 * 70.1, 1e-12);
    // Culvert type 4 weighs the same ring at 77.0 instead of the 70.1 of type 5.
    k.culvertType = 4;
    EXPECT_NEAR(CalcDanmenWeights(k, a, p), kPi * 0.44 / 4.0 * 77.0, 1e-12);
}

TEST(InnerWater, HaunchAreaBelowTheWaterLevel)
{
    const KihonData k = DefaultKihon(true);
    const KeijyoTateData a = Axis(); // H 2.0, bottom haunches 0.3 x 0.3, top 0.2 x 0.2
    const SectionPage p = Page(1);
    const struct {
        // At 0.1 each bottom haunch has narrowed from 0.3 to 0.2, so the pair covers 2 * 0.025 =
        // 0.05. The top haunches start at 1.8, and at 1.9 they add 2 * 0.005. Above the ceiling
        // the area stays at 0.13; a negative level also gives 0.13, whereas 0.0 gives none.
        double h, area;
    } cases[] = {{0.0, 0.0},  {0.1, 0.05}, {0.3, 0.09},  {1.0, 0.09},
                 {1.8, 0.09}, {1.9, 0.1},  {2.0, 0.13}, {2.5, 0.13}, {-0.5, 0.13}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.h);
        EXPECT_NEAR(CalcHaunchWaterArea(k, a, p, c.h), c.area, 1e-12);
        // Section type 2 has two cells, each with its own set of haunches.
        EXPECT_NEAR(CalcHaunchWaterArea(k, a, Page(2), c.h), 2.0 * c.area, 1e-12);
    }
    SectionPage off = p;
    off.autoCalc = 0;
    EXPECT_EQ(CalcHaunchWaterArea(k, a, off, 1.0), 0.0);
}

TEST(InnerWater, DryPartOfACircle)
{
    EXPECT_NEAR(CalcPipeDryArea(2.0, 1.0), kPi / 2.0, 1e-12);
    EXPECT_NEAR(CalcPipeDryArea(2.0, 0.0), kPi, 1e-12);
    EXPECT_NEAR(CalcPipeDryArea(2.0, -1.0), kPi, 1e-12);
    EXPECT_EQ(CalcPipeDryArea(2.0, 2.0), 0.0);
    EXPECT_EQ(CalcPipeDryArea(2.0, 3.0), 0.0);
    // The dry part lies above the water, and by symmetry it equals a segment of height 2.0 - h
    // measured from the bottom. The levels 0.99 and 1.01 sit on either side of mid-height.
    for (double h : {0.1, 0.5, 0.99, 1.01, 1.5, 1.9})
        EXPECT_NEAR(CalcPipeDryArea(2.0, h), Segment(1.0, 2.0 - h), 1e-12) << h;
}

// MakeTateLoadAuto writes the inner water levels as well as the loads.
class TateLoadAuto : public ::testing::Test {
protected:
    testsupport::RecordGuard records;
};

TEST_F(TateLoadAuto, LoadCaseOneFromSelfWeightWaterAndSnow)
{
    KihonData k = DefaultKihon(true);
    k.snowDepth = 0.5;
    KeijyoTateData a = Axis();
    a.spanCount = 2;
    a.blockCount[0] = 2;
    a.blockLength[0][0] = 3.0;
    a.blockLength[0][1] = 4.0;
    a.blockSection[0][1] = 1;
    a.blockCount[1] = 1;
    a.blockLength[1][0] = 5.0;
    a.blockSection[1][0] = 2;
    KeijyoYokoData y{};
    for (int s = 0; s < 3; ++s) {
        y.page[s][2].autoCalc = 1;
        y.page[s][3] = Page(s == 2 ? 3 : 1);
    }
    // Page 2 of a section carries the switch and the entered weight, and page 3 the section
    // itself. With the switch off, footingThickness is read as self weight plus water, here 150.0.
    y.page[1][2].autoCalc = 0; // self weight plus water entered
    y.page[1][2].footingThickness = 150.0;
    // Snow is spread over the footing width, 3.2 for the box, so the pipe's snow entry remains in
    // the list with a load of 0.
    y.page[2][3].footingWidth = 0.0;

    TateLoadData load{};
    // Leftovers from an earlier run: the count of 9 and the type in slot 7 must be gone
    // afterwards, while load case 2 must keep its 3 loads. The name set below is kept as well,
    // whereas the unnamed earthquake case receives an automatic one.
    load.listN[0].loadCount[0] = 9;
    load.listN[0].span[0].loadType[7] = 2;
    load.listN[1].loadCount[0] = 3;
    text::SetText(load.nameN[0], text::Cp932("ユーザー"));
    MakeTateLoadAuto(k, a, y, load);

    const double box = (2.8 * 2.9 - 2.0 * 2.0 + 0.13 + 0.4 * 0.5) * 24.5;
    const double ring = kPi * 0.44 / 4.0 * 24.5;
    const double pipeWaterN = (kPi / 4.0 - Segment(0.5, 0.1)) * 9.8; // level 1.0 - wall 0.1
    // A level of 0.5 less the wall leaves 0.4 of water inside. The inner bracket is the dry part,
    // the same value that deductArea is checked against further down.
    const double pipeWaterE = (kPi / 4.0 - (kPi / 4.0 - Segment(0.5, 0.4))) * 9.8;
    // Entries are grouped by kind: self weights of the blocks first, then water, then snow. That
    // is why the second block, from 3.0 to 7.0, sits in slot 1 ahead of the first block's water.
    // It has an entered weight and gets no water or snow entry of its own. The names end in span
    // and slot, both counted from 1.
    const struct {
        int span, slot;
        const char* name;
        double start, end, q;
    } normal[] = {
        {0, 0, "自重1-1", 0.0, 3.0, box},
        {0, 1, "自重+水重1-2", 3.0, 7.0, 150.0},
        {0, 2, "水重1-3", 0.0, 3.0, (2.0 - 0.09) * 9.8},
        {0, 3, "雪1-4", 0.0, 3.0, 3.43 * 0.5 * 3.2},
        {1, 0, "自重2-1", 0.0, 5.0, ring},
        {1, 1, "水重2-2", 0.0, 5.0, pipeWaterN},
        {1, 2, "雪2-3", 0.0, 5.0, 0.0},
    };
    for (const auto& c : normal) {
        SCOPED_TRACE(c.name);
        const TateLoadSpan& s = load.listN[0].span[c.span];
        EXPECT_EQ(SpanLoadName(s, c.slot), text::Cp932(c.name));
        EXPECT_EQ(s.loadType[c.slot], 4);
        EXPECT_EQ(s.loadAuto[c.slot], 1);
        EXPECT_EQ(s.loadValue[3][c.slot], c.start);
        EXPECT_EQ(s.loadValue[4][c.slot], c.end);
        // Loads are stored rounded to three decimals, hence a tolerance of half a unit in the
        // third. Rows 5 and 6 are equal because the load is uniform from start to end.
        EXPECT_NEAR(s.loadValue[5][c.slot], c.q, 5e-4);
        EXPECT_EQ(s.loadValue[6][c.slot], s.loadValue[5][c.slot]);
    }
    EXPECT_EQ(load.listN[0].loadCount[0], 4);
    EXPECT_EQ(load.listN[0].loadCount[1], 3);
    EXPECT_EQ(load.listN[0].span[0].loadType[7], 0);
    EXPECT_EQ(load.listN[1].loadCount[0], 3); // other load cases stay

    // Earthquake list: the same self weights and snow, the water at the earthquake level.
    EXPECT_NEAR(load.listE[0].span[0].loadValue[5][2], (1.0 - 0.09) * 9.8, 5e-4);
    EXPECT_NEAR(load.listE[0].span[1].loadValue[5][1], pipeWaterE, 5e-4);
    EXPECT_NEAR(load.listE[0].span[0].loadValue[5][1], 150.0, 1e-9);
    EXPECT_EQ(SpanLoadName(load.listE[0].span[0], 3), text::Cp932("雪1-4"));

    EXPECT_EQ(g_TateWaterN.flag[0][1], 1); // entered weight: flagged, no water load
    EXPECT_EQ(g_TateWaterE.flag[0][1], 0);
    // The gross area is the inner width 2.0 times the level 1.0, and the deduction is the pair of
    // submerged bottom haunches.
    EXPECT_NEAR(g_TateWaterN.grossArea[0][0], 2.0, 1e-12);
    EXPECT_NEAR(g_TateWaterN.deductArea[0][0], 0.09, 1e-12);
    EXPECT_NEAR(g_TateWaterE.deductArea[1][0], kPi / 4.0 - Segment(0.5, 0.4), 1e-12);

    EXPECT_EQ(load.includeN[0][0], 1);
    EXPECT_EQ(load.includeE[0][0], 1);
    EXPECT_EQ(text::BufferText(load.nameN[0]), text::Cp932("ユーザー"));
    EXPECT_EQ(text::BufferText(load.nameE[0]), text::Cp932("地震時(自動作成)"));
    EXPECT_EQ(load.caseModeN[0], 1);
    EXPECT_EQ(load.caseModeE[0], 1);
    for (int c = 0; c < kLoadCases; ++c) {
        EXPECT_EQ(load.factorN[c], 1.0);
        EXPECT_EQ(load.factorE[c], 1.5);
    }
}

TEST_F(TateLoadAuto, DryBlocksNoSnowAndRecordsOutOfBounds)
{
    const KihonData k = DefaultKihon(true); // no snow
    KeijyoTateData a = Axis();
    a.waterLevelSeismic = 0.0;
    // Both this count and the 9 blocks per span exceed the tables. The counts expected below show
    // that the loops stop at the table size, five blocks to a span.
    a.spanCount = 30;
    for (int i = 0; i < kMaxSpans; ++i) {
        a.blockCount[i] = 9;
        for (int j = 0; j < kMaxBlocks; ++j)
            a.blockLength[i][j] = 1.0;
    }
    a.blockSection[3][2] = 10; // no such section: the block gets no loads
    a.blockSection[4][0] = -1;
    KeijyoYokoData y{};
    y.page[0][2].autoCalc = 1;
    y.page[0][3] = Page(1);
    TateLoadData load{};
    // Values left in the water record must be cleared even though the dry earthquake state
    // produces no water loads.
    g_TateWaterE.flag[0][0] = 1;
    g_TateWaterE.grossArea[0][0] = 5.0;

    MakeTateLoadAuto(k, a, y, load);

    EXPECT_EQ(load.listN[0].loadCount[0], 10); // self weight and water of five blocks
    EXPECT_EQ(load.listE[0].loadCount[0], 5);  // dry: self weight only
    // Four of the five blocks remain, with self weight and water each.
    EXPECT_EQ(load.listN[0].loadCount[3], 8);
    EXPECT_EQ(load.listN[0].loadCount[4], 8);
    EXPECT_EQ(load.listN[0].span[3].loadValue[3][1], 1.0);
    EXPECT_EQ(load.listN[0].span[3].loadValue[3][2], 3.0); // the skipped block keeps its place
    EXPECT_EQ(g_TateWaterE.flag[0][0], 0);
    EXPECT_EQ(g_TateWaterE.grossArea[0][0], 0.0);
    EXPECT_EQ(text::BufferText(load.nameN[0]), text::Cp932("常時(自動作成)"));
}

TEST_F(TateLoadAuto, AddTateLoadStopsWhenTheSpanIsFull)
{
    TateLoadList list{};
    const std::string base = text::Cp932("自重+水重");
    // Index 19 is the last valid span. Its list takes kMaxSpanLoads entries, each reported with 1;
    // further calls, and those with index 20 or -1, return 0 and leave the count alone.
    for (int k = 0; k < kMaxSpanLoads; ++k)
        EXPECT_EQ(AddTateLoad(list, 19, 0.0, 1.0, 2.0004999, base), 1);
    EXPECT_EQ(AddTateLoad(list, 19, 0.0, 1.0, 2.0, base), 0);
    EXPECT_EQ(AddTateLoad(list, 20, 0.0, 1.0, 2.0, base), 0);
    EXPECT_EQ(AddTateLoad(list, -1, 0.0, 1.0, 2.0, base), 0);
    EXPECT_EQ(list.loadCount[19], kMaxSpanLoads);
    EXPECT_EQ(SpanLoadName(list.span[19], 19), text::Cp932("自重+水重20-20"));
    // 2.0004999 was rounded to three decimals on the way in.
    EXPECT_NEAR(list.span[19].loadValue[5][0], 2.0, 1e-12);
}
