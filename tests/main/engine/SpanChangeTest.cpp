/*
 * Checks what follows a change of the culvert's spans: loads move to the new spans, loads without
 * a place are dropped and named in a notice, and values tied to the old spans are cleared. A
 * fixture test copies the old axis or span setting, edits the global record, then passes the copy
 * to AfterAxisChange or AfterSpanSettingChange, so the copy must come before the edit.
 * RedistributeTateLoads and AddBlockEndPoints are also called directly on local records.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "main/engine/SpanChange.h"
#include "main/model/CKd4App.h"
#include "main/model/ConditionRecords.h"
#include "platform/messages/MessageService.h"
#include "platform/text/Cp932.h"
#include "tests/main/engine/TateTestSupport.h"
#include "tests/support/RecordGuard.h"

namespace {

constexpr const char* kLoadsMoved = "★スパン長のデータが変更されましたので、荷重データを調整します。\n"
                                    "  ただし、端点部による荷重データの振り分けに関しては別途調整してください。";
// Starts with two line breaks because it follows another paragraph; where it stands alone in the
// notice, the tests drop them with substr(2).
constexpr const char* kDivisionReset = "\n\n★スパン長のデータが変更されましたので、計算に使用する計算分割数を初期化します。";

// Appends one load to a span. Value row 3 is the start, 4 the end, 5 and 6 the two intensities;
// type 2 is a point load, type 4 a trapezoid whose second intensity is twice the first. The slot
// is not checked, so callers must stay within 20 loads per span.
void AddLoad(TateLoadList& list, int span, int type, double start, double end, const char* name, double q = 10.0)
{
    const int k = list.loadCount[span]++;
    TateLoadSpan& s = list.span[span];
    s.loadType[k] = type;
    s.loadValue[0][k] = 1.0;
    s.loadValue[3][k] = start;
    s.loadValue[4][k] = end;
    s.loadValue[5][k] = q;
    s.loadValue[6][k] = type == 4 ? 2 * q : 0.0;
    text::SetText(s.loadName[k], text::Cp932(name));
    s.loadAuto[k] = 1;
}

struct Stored {
    double start, end, q1, q2;
};

Stored At(const TateLoadList& list, int span, int k)
{
    const TateLoadSpan& s = list.span[span];
    return {s.loadValue[3][k], s.loadValue[4][k], s.loadValue[5][k], s.loadValue[6][k]};
}

// Resets the whole axis first, so names and earlier blocks are gone. spanCount is the write index
// and goes up only after both block values are stored.
void OneBlockSpans(KeijyoTateData& axis, std::initializer_list<double> lengths)
{
    axis = DefaultKeijyoTate();
    for (double l : lengths) {
        axis.blockCount[axis.spanCount] = 1;
        axis.blockLength[axis.spanCount++][0] = l;
    }
}

// Some tests call SetUp again to start a new pass. It does not empty m_rec, so they call Clear as
// well. g_TateModel gets only its count and first length here, so a test with more spans enters
// the other lengths itself.
class SpanChangeTest : public testing::Test {
protected:
    void SetUp() override
    {
        g_Kihon = DefaultKihon(true);
        g_TateLoad = DefaultTateLoad();
        g_TateVal = DefaultTateVal();
        g_TateOption = DefaultTateOption();
        OneBlockSpans(g_KeijyoTate, {10.0});
        g_TateModel.spanCount = 1;
        g_TateModel.spanLength[0] = 10.0;
    }
    testsupport::RecordGuard m_guard;
    msg::Recorder m_rec;
};

// Span 1 of 10 m split into 4 m + 6 m by the axis definition, with the loads in every list.
TEST_F(SpanChangeTest, SplittingASpanMovesTheLoadsByBothPositionMethods)
{
    for (int mode : {0, 1}) {
        SCOPED_TRACE(mode);
        SetUp();
        m_rec.Clear();
        g_Kihon.loadPosMode = mode;
        // One list of each group, so a move that reaches only listN or only the first case fails.
        for (TateLoadList* list : {&g_TateLoad.listN[0], &g_TateLoad.listE[2]}) {
            AddLoad(*list, 0, 2, 5.0, 0.0, "集中");
            AddLoad(*list, 0, 4, 3.0, 7.0, "分布");
        }
        g_TateOption.forcePoint[0][0] = 2.5;
        const KeijyoTateData before = g_KeijyoTate;
        OneBlockSpans(g_KeijyoTate, {4.0, 6.0});
        AfterAxisChange(before);

        EXPECT_EQ(g_TateModel.spanCount, 2);
        EXPECT_EQ(g_TateModel.spanLength[1], 6.0);
        EXPECT_EQ(g_TateOption.forcePoint[0][0], 0.0);
        // 6 m in 20 divisions gives 300 mm each.
        EXPECT_EQ(g_TateOption.divisionCount[1], 20);
        EXPECT_EQ(g_TateOption.divisionInterval[1], 300);
        ASSERT_EQ(m_rec.Count(), 1u);
        for (const TateLoadList* list : {&g_TateLoad.listN[0], &g_TateLoad.listE[2]}) {
            if (mode == 1) { // the loads stay in their span, as entered
                EXPECT_EQ(m_rec.Last().text, std::string(kDivisionReset).substr(2));
                ASSERT_EQ(list->loadCount[0], 2);
                EXPECT_EQ(list->loadCount[1], 0);
                // The 5.0 stays although span 1 is now only 4 m long: this mode neither shifts nor
                // clips.
                EXPECT_EQ(At(*list, 0, 0).start, 5.0);
                continue;
            }
            EXPECT_EQ(m_rec.Last().text, std::string(kLoadsMoved) + kDivisionReset);
            ASSERT_EQ(list->loadCount[0], 1);
            ASSERT_EQ(list->loadCount[1], 2);
            // Entry order is kept, so in the second span the point load comes before the rest of
            // the trapezoid. With the new joint at 4 m, the point at 5 m lands at 1 m, and 3-7 m
            // becomes 3-4 and 0-3.
            const Stored first = At(*list, 0, 0), point = At(*list, 1, 0), rest = At(*list, 1, 1);
            EXPECT_DOUBLE_EQ(point.start, 1.0);
            EXPECT_EQ(point.end, 0.0); // a point load has no end
            EXPECT_EQ(point.q1, 10.0);
            EXPECT_EQ(list->span[1].loadType[0], 2);
            EXPECT_EQ(text::BufferText(list->span[1].loadName[0]), text::Cp932("集中"));
            EXPECT_EQ(list->span[1].loadAuto[0], 1);
            // The trapezoid in both spans, clipped, with the intensities of the whole load.
            EXPECT_EQ(first.start, 3.0);
            EXPECT_EQ(first.end, 4.0);
            EXPECT_EQ(rest.start, 0.0);
            EXPECT_DOUBLE_EQ(rest.end, 3.0);
            for (const Stored& s : {first, rest}) {
                EXPECT_EQ(s.q1, 10.0);
                EXPECT_EQ(s.q2, 20.0);
            }
        }
    }
}

// A trapezoid over three new spans keeps its middle span, with the intensities at the cuts; a piece
// that ends exactly at a span end is kept.
TEST_F(SpanChangeTest, ATrapezoidOverThreeSpansKeepsItsMiddleSpan)
{
    AddLoad(g_TateLoad.listN[0], 0, 4, 2.0, 9.0, "台形", 10.0);  // 10 → 20 kN/m over 2-9 m
    AddLoad(g_TateLoad.listN[1], 0, 4, 4.0, 10.0, "端まで", 10.0); // ends at the culvert's end
    const KeijyoTateData before = g_KeijyoTate;
    OneBlockSpans(g_KeijyoTate, {3.0, 3.0, 4.0});
    AfterAxisChange(before);
    const TateLoadList& list = g_TateLoad.listN[0];
    ASSERT_EQ(list.loadCount[0], 1);
    ASSERT_EQ(list.loadCount[1], 1);
    ASSERT_EQ(list.loadCount[2], 1);
    const Stored a = At(list, 0, 0), b = At(list, 1, 0), c = At(list, 2, 0);
    // The load rises by 10 over 7 m, so it is about 11.43 at the 3 m cut and 15.71 at the 6 m cut.
    // Both sides of a cut carry the same value, unlike the two-span split above, where each piece
    // keeps 10 and 20.
    const double per = 10.0 / 7.0; // kN/m per m
    EXPECT_DOUBLE_EQ(a.start, 2.0);
    EXPECT_DOUBLE_EQ(a.end, 3.0);
    EXPECT_DOUBLE_EQ(a.q1, 10.0);
    EXPECT_DOUBLE_EQ(a.q2, 10.0 + per);
    EXPECT_DOUBLE_EQ(b.start, 0.0);
    EXPECT_DOUBLE_EQ(b.end, 3.0);
    EXPECT_DOUBLE_EQ(b.q1, 10.0 + per);
    EXPECT_DOUBLE_EQ(b.q2, 10.0 + 4 * per);
    EXPECT_DOUBLE_EQ(c.start, 0.0);
    EXPECT_DOUBLE_EQ(c.end, 3.0);
    EXPECT_DOUBLE_EQ(c.q1, 10.0 + 4 * per);
    EXPECT_DOUBLE_EQ(c.q2, 20.0);
    // 4-10 m over 3-6 | 6-10: two pieces, the last one ending at the span end; nothing lost.
    const TateLoadList& second = g_TateLoad.listN[1];
    EXPECT_EQ(second.loadCount[0], 0);
    ASSERT_EQ(second.loadCount[1], 1);
    ASSERT_EQ(second.loadCount[2], 1);
    EXPECT_DOUBLE_EQ(At(second, 2, 0).end, 4.0);
    EXPECT_EQ(m_rec.Last().text, std::string(kLoadsMoved) + kDivisionReset);
}

TEST_F(SpanChangeTest, SpanNamesOnlyChangeNothingButTheDivision)
{
    AddLoad(g_TateLoad.listN[1], 0, 2, 5.0, 0.0, "P");
    g_TateOption.forcePoint[0][3] = 1.0;
    const KeijyoTateData before = g_KeijyoTate;
    text::SetText(g_KeijyoTate.spanName[0], "A");
    const TateLoadData loads = g_TateLoad;
    AfterAxisChange(before);
    EXPECT_EQ(m_rec.Count(), 0u);
    EXPECT_EQ(std::memcmp(&loads, &g_TateLoad, sizeof loads), 0);
    // The force points go even though no length changed, and no notice is given.
    EXPECT_EQ(g_TateOption.forcePoint[0][3], 0.0);
}

// Loads beyond the new culvert and beyond 20 per span are dropped, and the notice names them.
TEST_F(SpanChangeTest, DroppedLoadsAreNamedInTheNotice)
{
    // Two spans of 5 m become one of 10 m, so 40 loads compete for 20 places.
    SpanLayout two;
    two.count = 2;
    two.length[0] = two.length[1] = 5.0;
    SpanLayout one;
    one.count = 1;
    one.length[0] = 10.0;
    TateLoadList list{};
    for (int s = 0; s < 2; ++s)
        for (int k = 0; k < 20; ++k)
            AddLoad(list, s, 2, 0.2 * k, 0.0, s == 0 ? "a" : "b");
    list.span[1].loadValue[3][19] = 5.0; // at the very end of the old culvert
    std::vector<UnplacedLoad> dropped;
    RedistributeTateLoads(list, two, one, dropped);
    ASSERT_EQ(list.loadCount[0], 20);
    EXPECT_EQ(text::BufferText(list.span[0].loadName[19]), "a");
    ASSERT_EQ(dropped.size(), 20u);
    // The first span's 20 loads fill the new span, so the second span's first load, at 5 + 0 = 5
    // m, finds it full. The span number counts from 1: for an overflow it is the full new span,
    // otherwise the old span the load came from.
    EXPECT_TRUE(dropped[0].overflow);
    EXPECT_EQ(dropped[0].span, 1);
    EXPECT_DOUBLE_EQ(dropped[0].start, 5.0);
    EXPECT_FALSE(dropped[19].overflow); // 10 m lies in no span of [0, 10)
    EXPECT_EQ(dropped[19].span, 2);
    EXPECT_EQ(dropped[19].nameCp932, "b");

    // Through the span setting: shortening the culvert loses a load; the notice says which.
    g_TateModel.spanCount = 2;
    g_TateModel.spanLength[1] = 5.0;
    AddLoad(g_TateLoad.listE[1], 1, 2, 4.0, 0.0, "雪荷重");
    AddLoad(g_TateLoad.listE[1], 1, 2, 1.0, 0.0, "残る");
    const TateModelData before = g_TateModel;
    // The culvert now ends at 12 m. The load at 10 + 4 = 14 m falls outside, while the one at 11 m
    // stays 1 m into the second span.
    g_TateModel.spanLength[1] = 2.0;
    AfterSpanSettingChange(before);
    ASSERT_EQ(m_rec.Count(), 1u);
    // Cases are counted from 1 in the text, so listE[1] appears as case 2.
    EXPECT_EQ(m_rec.Last().text, std::string(kLoadsMoved)
                                     + "\n\n★次の荷重は新しいスパンのどこにも入らないため削除しました。"
                                       "\n  地震時 ケース2 「雪荷重」 位置 14.000 m (変更前の 2 スパン目)"
                                     + kDivisionReset);
    EXPECT_EQ(g_TateLoad.listE[1].loadCount[1], 1);
}

// The notice speaks of the loads only where there were loads to move: a load in any one of the six
// lists, on any span, is moved and named; with none (a new project) the notice leaves them out.
TEST_F(SpanChangeTest, TheNoticeSpeaksOfLoadsOnlyWhenThereWereLoads)
{
    // List -1 means no load at all; the others run through listN and then listE. A single load in
    // one place at a time shows that the search for loads skips no list and neither span.
    for (const bool axis : {false, true})
        for (int list = -1; list < 2 * kLoadCases; ++list)
            for (int span = 0; span < 2; ++span) {
                SCOPED_TRACE(testing::Message() << (axis ? "axis" : "span setting") << " list " << list << " span " << span);
                SetUp();
                m_rec.Clear();
                g_TateModel.spanCount = 2;
                g_TateModel.spanLength[1] = 6.0;
                OneBlockSpans(g_KeijyoTate, {10.0, 6.0});
                if (list >= 0)
                    AddLoad(list < kLoadCases ? g_TateLoad.listN[list] : g_TateLoad.listE[list - kLoadCases], span, 2,
                            1.0, 0.0, "集中");
                const TateModelData beforeModel = g_TateModel;
                const KeijyoTateData beforeAxis = g_KeijyoTate;
                if (axis) {
                    OneBlockSpans(g_KeijyoTate, {8.0, 8.0});
                    AfterAxisChange(beforeAxis);
                } else {
                    g_TateModel.spanLength[0] = 8.0;
                    AfterSpanSettingChange(beforeModel);
                }
                const std::string said = m_rec.Count() ? m_rec.Last().text : std::string();
                EXPECT_EQ(said.find(kLoadsMoved) != std::string::npos, list >= 0) << said;
            }
    // A new project: spans set for the first time, no loads anywhere.
    SetUp();
    m_rec.Clear();
    TateModelData none{};
    g_TateModel.spanCount = 2;
    g_TateModel.spanLength[1] = 6.0;
    AfterSpanSettingChange(none);
    ASSERT_EQ(m_rec.Count(), 1u);
    // Searches for the bare word for load, so a differently worded paragraph about loads fails
    // too.
    EXPECT_EQ(m_rec.Last().text.find("荷重"), std::string::npos) << m_rec.Last().text;
}

TEST_F(SpanChangeTest, SpanSettingClearsWhatHangsOnTheSpans)
{
    g_TateModel.spanCount = 3;
    for (int i = 0; i < 3; ++i) {
        g_TateModel.spanLength[i] = 8.0;
        g_TateVal.blockCount[i] = 2;
    }
    g_Kukei.section[0].memberWidth = 2.0;
    g_Kihon.loadPosMode = 1;
    TateModelData before = g_TateModel;
    g_TateModel.spanLength[1] = 7.5;
    AfterSpanSettingChange(before);
    EXPECT_EQ(g_TateVal.blockCount[0], 2);
    // Only the span that went from 8.0 to 7.5 loses its block count; its neighbours keep 2.
    EXPECT_EQ(g_TateVal.blockCount[1], 0);
    EXPECT_EQ(g_TateVal.blockCount[2], 2);
    EXPECT_EQ(g_Kukei.section[0].memberWidth, 0.0);
    EXPECT_EQ(g_Kihon.inputTateVal, 0);
    EXPECT_EQ(m_rec.Last().text, std::string(kDivisionReset).substr(2));

    // No spans at all: the subgrade reaction becomes direct input.
    m_rec.Clear();
    // Copied again, since the first copy still holds 8.0 for the second span.
    before = g_TateModel;
    g_TateModel.spanCount = 0;
    AfterSpanSettingChange(before);
    EXPECT_EQ(g_Kihon.inputTateVal, 1);
    EXPECT_EQ(m_rec.Count(), 0u);
}

// The inner block boundaries lie at 4 and 4 + 2 = 6 m, each with a neighbour 0.0001 further on;
// the span end at 9 m is not added. As 4.0 is already entered, only 4.0001, 6.0 and 6.0001 go into
// free slots, behind the existing points and unsorted.
TEST(AddBlockEndPoints, BoundariesAndTheirNeighboursOnce)
{
    KeijyoTateData axis{};
    axis.spanCount = 2;
    axis.blockCount[0] = 3;
    axis.blockLength[0][0] = 4.0;
    axis.blockLength[0][1] = 2.0;
    axis.blockLength[0][2] = 3.0;
    axis.blockCount[1] = 1;
    axis.blockLength[1][0] = 5.0;
    TateOptionData o{};
    o.forcePoint[0][0] = 4.0;
    o.forcePoint[0][1] = 1.0;
    AddBlockEndPoints(axis, o);
    const double expected[] = {4.0, 1.0, 4.0001, 6.0, 6.0001, 0.0};
    for (int i = 0; i < 6; ++i)
        EXPECT_DOUBLE_EQ(o.forcePoint[0][i], expected[i]) << i;
    EXPECT_EQ(o.forcePoint[1][0], 0.0);

    // All slots taken: nothing is written.
    for (double& p : o.forcePoint[0])
        if (p == 0.0)
            p = 9.0;
    // A slot of 0.0 counts as free, and the first span has none left. The byte comparison also
    // covers the second span and the other options.
    const TateOptionData full = o;
    AddBlockEndPoints(axis, o);
    EXPECT_EQ(std::memcmp(&full, &o, sizeof o), 0);
}

} // namespace
