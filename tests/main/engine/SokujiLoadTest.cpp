/*
 * Checks how embankment layers become strip loads: their starts, ends, intensities, names and
 * order in the list. A test fills layers through SetLayer, hands them with a LoadData to
 * MakeSokujiLoad and compares the list that comes back. A strip's intensity is height times unit
 * weight, and a sloping side is replaced by a vertical edge at its midpoint. Where messages
 * matter, a msg::Recorder is created before the call to catch them.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "main/engine/SokujiLoad.h"
#include "platform/messages/MessageService.h"
#include "platform/text/Cp932.h"
#include "tests/main/engine/PlanePoint.h"

namespace {


// Writes only the slots that pts covers, so the layer must be initialised beforehand and pts must
// fit its arrays; surcharges and later points keep their values.
void SetLayer(MoridoLayer& l, const std::vector<Pt>& pts, double unitWeight, const char* name)
{
    for (std::size_t k = 0; k < pts.size(); ++k) {
        l.x[k] = pts[k].x;
        l.y[k] = pts[k].y;
    }
    l.unitWeight = unitWeight;
    text::SetText(l.layerName, text::Cp932(name));
}

std::string Name(const LoadData& loads, int i)
{
    return text::ToUtf8Lossy(text::BufferText(loads.loadName[i]));
}

struct Strip {
    double start, end, intensity;
    std::string name;
};

// A failed ASSERT on the count leaves only this helper; the calling test goes on.
void ExpectStrips(const LoadData& loads, const std::vector<Strip>& strips, double tol = 1e-9)
{
    ASSERT_EQ(loads.loadCount, static_cast<int>(strips.size()));
    for (std::size_t i = 0; i < strips.size(); ++i) {
        EXPECT_NEAR(loads.loadStart[i], strips[i].start, tol) << i;
        EXPECT_NEAR(loads.loadEnd[i], strips[i].end, tol) << i;
        EXPECT_NEAR(loads.loadIntensity[i], strips[i].intensity, tol) << i;
        EXPECT_EQ(Name(loads, static_cast<int>(i)), strips[i].name) << i;
    }
}

// In these tests settingMode 0 goes with the free outline, closed by repeating its first point,
// and 1 with the fixed shape.
MoridoData Embankment(int settingMode)
{
    MoridoData m = DefaultMorido();
    m.settingMode = static_cast<unsigned char>(settingMode);
    m.layerCount = 1;
    return m;
}

} // namespace

TEST(MakeSokujiLoad, TrapezoidGivesOneStripInBothSettings)
{
    for (int mode : {1, 0}) {
        MoridoData m = Embankment(mode);
        SetLayer(m.layer[0], {{0, 0}, {2, 3}, {8, 3}, {10, 0}, {0, 0}}, 18, "盛土");
        LoadData loads = DefaultLoad();
        loads.widthB = 12.5;
        // Leftovers of an earlier list: the call must start counting from zero and clear old
        // entries, yet leave widthB alone.
        loads.loadCount = 3;
        loads.loadStart[150] = 7;
        MakeSokujiLoad(m, loads);
        // 1 and 9 are the midpoints of the slopes 0-2 and 8-10; a height of 3 times 18 gives 54.
        ExpectStrips(loads, {{1, 9, 54, "盛土"}});
        EXPECT_EQ(loads.loadStart[150], 0);
        EXPECT_EQ(loads.widthB, 12.5);
    }
}

TEST(MakeSokujiLoad, FreeLayerListsItsBandsAndSurchargesInReverse)
{
    MoridoData m = Embankment(0);
    SetLayer(m.layer[0], {{0, 0}, {2, 2}, {4, 2}, {6, 5}, {8, 5}, {14, 0}, {0, 0}}, 20, "堤体");
    m.layer[0].surcharge[3] = 10; // over the crest, points 3 to 4
    LoadData loads = DefaultLoad();
    MakeSokujiLoad(m, loads);
    ASSERT_EQ(loads.loadCount, 3);
    // The right slope runs 6 sideways over a height of 5, so at height 2 it lies at 8 + 6 * 3 / 5
    // = 11.6. The 1.2e-8 equals the shift for a cut 1e-8 higher.
    const double c = 11.6 - 1.2e-8;
    // Upper band (4, 2) (6, 5) (8, 5) (c, 2): area 14.4 over a mean width of 4.8; lower band
    // (0, 0) (2, 2) (c, 2) (14, 0): area 23.6 over 11.8; then the surcharge.
    ExpectStrips(loads, {{5, (8 + c) / 2, 60, "堤体"}, {1, (c + 14) / 2, 40, "堤体"},
                         {6, 8, 10, "上載荷重"}}, 1e-6);
}

TEST(MakeSokujiLoad, FreeTriangleIsWidenedByOneMillimetre)
{
    MoridoData m = Embankment(0);
    SetLayer(m.layer[0], {{0, 0}, {5, 4}, {10, 0}, {0, 0}}, 18, "三角");
    LoadData loads = DefaultLoad();
    MakeSokujiLoad(m, loads);
    // The peak becomes a crest from 5 to 5.001, so the end is (5.001 + 10) / 2 = 7.5005; the
    // height 4 times 18 gives 72.
    ExpectStrips(loads, {{2.5, 7.5 + 0.0005, 72, "三角"}}, 1e-12);
}

TEST(MakeSokujiLoad, FixedWideningCountsTheSplitLayersSurchargesOnce)
{
    MoridoData m = Embankment(1);
    m.moridoType = 2;
    m.layerCount = 2;
    SetLayer(m.layer[0], {{2, 0}, {4, 2}, {8, 2}, {10, 0}}, 18, "旧堤");
    SetLayer(m.layer[1], {{0, 0}, {3, 3}, {9, 3}, {12, 0}}, 19, "拡幅");
    m.layer[1].x[4] = 1.0; // surcharge 0 from point 1 + 1, 2 wide
    m.layer[1].y[4] = 2.0;
    m.layer[1].surcharge[0] = 10;
    LoadData loads = DefaultLoad();
    MakeSokujiLoad(m, loads);
    // The split second layer gives three strips; with the old layer and one surcharge that makes
    // five. A surcharge repeated for another part would raise the count.
    ASSERT_EQ(loads.loadCount, 5);
    EXPECT_EQ(Name(loads, 0), "旧堤");
    EXPECT_EQ(Name(loads, 1), "拡幅");
    EXPECT_EQ(Name(loads, 2), "上載荷重");
    // The surcharge is placed from point 1 of the left part, which is the crossing A (2, 2).
    EXPECT_DOUBLE_EQ(loads.loadStart[2], 2 + 1);
    EXPECT_DOUBLE_EQ(loads.loadEnd[2], 2 + 1 + 2);
    EXPECT_EQ(Name(loads, 3), "拡幅");
    EXPECT_EQ(Name(loads, 4), "拡幅");
}

TEST(MakeSokujiLoad, ListStopsAtTwoHundredWithAMessage)
{
    MoridoData m = Embankment(0);
    m.layerCount = kMaxMoridoLayers;
    for (int i = 0; i < kMaxMoridoLayers; ++i) {
        MoridoLayer& l = m.layer[i];
        SetLayer(l, {{0, 0}, {1, 1}, {3, 1}, {4, 0}, {0, 0}}, 18, "層");
        for (int k = 0; k < kMoridoSegments; ++k)
            l.surcharge[k] = 1.0; // 20 surcharge strips per layer
    }
    msg::Recorder rec;
    LoadData loads = DefaultLoad();
    MakeSokujiLoad(m, loads);
    EXPECT_EQ(loads.loadCount, kMaxStripLoads);
    // A layer would give 21 strips, so 200 is passed within the tenth layer; however many strips
    // are cut off, one message appears.
    ASSERT_EQ(rec.Count(), 1u);
    EXPECT_NE(rec.Last().text.find("200"), std::string::npos);

    m.layerCount = 2; // 42 strips: no message
    msg::Recorder quiet;
    MakeSokujiLoad(m, loads);
    // 2 * (1 + 20): segments past the closing point count too when they carry a surcharge.
    EXPECT_EQ(loads.loadCount, 42);
    EXPECT_EQ(quiet.Count(), 0u);
}

TEST(MakeSokujiLoad, RefusedFreeLayerKeepsItsSurchargesAndFlatLayersGiveNothing)
{
    MoridoData m = Embankment(0);
    m.layerCount = 2;
    // Three peaks with valleys down to 1: a cut at height 2 crosses the outline six times.
    SetLayer(m.layer[0], {{0, 0}, {1, 3}, {2, 1}, {3, 3}, {4, 1}, {5, 3}, {6, 0}, {0, 0}}, 18, "山");
    m.layer[0].surcharge[0] = 5;
    SetLayer(m.layer[1], {{0, 0}, {0, 0}}, 18, "空"); // closes at once: nothing
    msg::Recorder rec;
    LoadData loads = DefaultLoad();
    MakeSokujiLoad(m, loads);
    EXPECT_EQ(rec.Count(), 1u);
    ExpectStrips(loads, {{0, 1, 5, "上載荷重"}});

    MoridoLayer flat{};
    SetLayer(flat, {{0, 0}, {2, 0}, {8, 0}, {10, 0}}, 18, "平");
    flat.surcharge[0] = 3;
    LoadData none = DefaultLoad();
    // True with an empty list: a layer without height is no failure, and its surcharge of 3 is
    // left out as well.
    EXPECT_TRUE(AddShapeStripLoad(flat, none));
    EXPECT_EQ(none.loadCount, 0);
}
