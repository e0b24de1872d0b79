/*
 * Tests how embankment layers become line loads on the spans of a culvert. Small builders make the
 * embankment, the span lengths and the culvert's blocks, MakeEmbankmentLoads turns them into a
 * load list per span, and ExpectLoads reads that list back and compares it with loads worked out
 * by hand. A soil load is width B × height × unit weight × α, so most expected numbers can be
 * checked on paper. Loads that do not fit a span's table are expected in the result's dropped
 * list. The last test computes the same loads a second way, by summing the layer shares from
 * MakeLayerPoints, and requires both ways to agree for each choice of layers.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string_view>
#include <vector>

#include "main/engine/EmbankmentLoads.h"
#include "main/model/DomainCodes.h"
#include "platform/text/Cp932.h"
#include "tests/main/engine/PlanePoint.h"

using namespace embload;

namespace {


// Fixed-shape embankment of type 0: every layer is the quadrilateral of its points 0-3.
void AddLayer(MoridoData& m, const std::vector<Pt>& pts, double unitWeight = 18.0)
{
    // Appends at layerCount, so the count must start at the first free slot. The points go in
    // unchecked, and pts must not hold more of them than a layer has room for.
    MoridoLayer& l = m.layer[m.layerCount++];
    for (std::size_t k = 0; k < pts.size(); ++k) {
        l.x[k] = pts[k].x;
        l.y[k] = pts[k].y;
    }
    l.unitWeight = unitWeight;
    // Marks the layer as selected; a layer with this flag at 0 gives no load.
    l.chinkaFlag = 1;
}

MoridoData Fixed()
{
    MoridoData m = DefaultMorido();
    // Setting mode 1 is the fixed-shape kind here; the free-shape outlines further down use 0.
    m.settingMode = 1;
    m.moridoType = 0;
    // Clears the layer count whatever the defaults hold, so that AddLayer fills from slot 0.
    m.layerCount = 0;
    return m;
}

// 3 m of soil over the whole culvert.
MoridoData Flat()
{
    MoridoData m = Fixed();
    AddLayer(m, {{-15, 0}, {-10, 3}, {40, 3}, {45, 0}});
    return m;
}

TateModelData Spans(std::initializer_list<double> lengths)
{
    // The zeroed model starts with spanCount 0, which the loop uses as its write index.
    TateModelData t{};
    for (double l : lengths)
        t.spanLength[t.spanCount++] = l;
    return t;
}

// One one-cell box block per span: inner width 2 m, walls 0.3 m (B = 2.6 m).
struct Culvert {
    KeijyoTateData axis{};
    KeijyoYokoData sections{};
    explicit Culvert(const TateModelData& model, int typeCode = sectionpage::weight::kBox1)
    {
        // The box width comes from here and the wall below: 2.0 + 2 × 0.3 = 2.6. The outer
        // diameter matters only to tests that switch a section to a pipe.
        axis.innerWidth = 2.0;
        axis.outerDiameter = 1.2;
        axis.spanCount = model.spanCount;
        for (int s = 0; s < model.spanCount; ++s) {
            // A single block as long as the span covers it completely. Its blockSection stays 0,
            // so all blocks share section page 0 until a test changes that.
            axis.blockCount[s] = 1;
            axis.blockLength[s][0] = model.spanLength[s];
        }
        SectionPage& p = sections.page[0][sectionpage::kSelfWeight];
        p.typeCode = typeCode;
        p.wallThickness = 0.3;
    }
};

// Start and end are measured from the start of the load's own span; q1 is the value at the start
// and q2 the value at the end. The name must point to a string literal, since nothing here owns
// it.
struct Load {
    double start, end, q1, q2;
    const char* name;
};

std::vector<Load> LoadsOf(const TateLoadList& list, int span)
{
    std::vector<Load> v;
    const TateLoadSpan& s = list.span[span];
    for (int j = 0; j < list.loadCount[span]; ++j) {
        // Each generated load has to be of type 4 with the auto mark at 0. These are EXPECTs
        // because the ASSERT macros cannot be used in a function that returns a value.
        EXPECT_EQ(s.loadType[j], 4);
        EXPECT_EQ(s.loadAuto[j], 0);
        const std::string name = text::ToUtf8Lossy(text::BufferText(s.loadName[j]));
        // The four values sit in rows 3 to 6 of loadValue. The name is mapped to a literal because
        // the local string dies with this iteration; an unknown name becomes "?" and then fails
        // the comparison in ExpectLoads.
        v.push_back({s.loadValue[3][j], s.loadValue[4][j], s.loadValue[5][j], s.loadValue[6][j],
                     name == "土重" ? "土重" : name == "上載荷重" ? "上載荷重" : "?"});
    }
    return v;
}

void ExpectLoads(const TateLoadList& list, int span, const std::vector<Load>& want)
{
    const std::vector<Load> got = LoadsOf(list, span);
    // Stops before the loop, which would otherwise index past the end of the shorter list. It
    // leaves only this helper, so the calling test carries on.
    ASSERT_EQ(got.size(), want.size()) << "span " << span + 1;
    for (std::size_t j = 0; j < want.size(); ++j) {
        EXPECT_NEAR(got[j].start, want[j].start, 1e-9) << j;
        EXPECT_NEAR(got[j].end, want[j].end, 1e-9) << j;
        EXPECT_NEAR(got[j].q1, want[j].q1, 1e-9) << j;
        EXPECT_NEAR(got[j].q2, want[j].q2, 1e-9) << j;
        EXPECT_STREQ(got[j].name, want[j].name) << j;
    }
}

} // namespace

TEST(EmbankmentLoads, FlatEmbankmentGivesOneUniformLoadPerSpan)
{
    const TateModelData model = Spans({10.0, 12.0});
    const Culvert c(model);
    // An axis without spans gives no width to work with: B falls back to 1 and α to 1 even in
    // ratio mode, leaving 3 × 18 = 54.
    const KeijyoTateData noAxis{};
    struct Case {
        const char* what;
        int mode;
        bool axis;
        double q;
    } cases[] = {
        {"3 m × 2.6 m × 18, α = 1", kAlphaOne, true, 140.4},
        {"h/B = 3/2.6 gives α = 1.2", kAlphaFromRatio, true, 168.48},
        {"no axis spans: B = 1, α = 1", kAlphaFromRatio, false, 54.0},
    };
    // With the axis, 3 × 18 × 2.6 = 140.4. In ratio mode 3 / 2.6 is about 1.15, which gives α =
    // 1.2 and 140.4 × 1.2 = 168.48.
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        const Result r = MakeEmbankmentLoads(Flat(), k.mode, model, k.axis ? c.axis : noAxis, c.sections);
        ExpectLoads(r.list, 0, {{0.0, 10.0, k.q, k.q, "土重"}});
        ExpectLoads(r.list, 1, {{0.0, 12.0, k.q, k.q, "土重"}});
        EXPECT_TRUE(r.dropped.empty());
    }
}

TEST(EmbankmentLoads, OffsetUnselectedLayersAndGaps)
{
    const TateModelData model = Spans({10.0});
    const KeijyoTateData noAxis{};
    const KeijyoYokoData sections{};

    // The embankment's origin lies 5 m after the culvert's start: its x 0 is the culvert's 5.
    MoridoData shifted = Fixed();
    AddLayer(shifted, {{-3, 0}, {-3, 3}, {-1, 3}, {-1, 0}});
    AddLayer(shifted, {{1, 0}, {1, 2}, {3, 2}, {3, 0}}, 20.0);
    // The offset is added to the embankment's x: the first layer, -3 to -1, lands on 2 to 4 with 3
    // × 18 = 54, and the second, 1 to 3, on 6 to 8 with 2 × 20 = 40.
    shifted.offset = 5.0;
    // Two equal uniform loads apart stay two loads.
    ExpectLoads(MakeEmbankmentLoads(shifted, kAlphaOne, model, noAxis, sections).list, 0,
                {{2.0, 4.0, 54.0, 54.0, "土重"}, {6.0, 8.0, 40.0, 40.0, "土重"}});

    MoridoData twin = shifted;
    // Brings the second layer to 2 × 27 = 54, equal to the first, so that only the gap from 4 to 6
    // keeps the two loads apart.
    twin.layer[1].unitWeight = 27.0;
    twin.layer[1].y[1] = twin.layer[1].y[2] = 2.0;
    ExpectLoads(MakeEmbankmentLoads(twin, kAlphaOne, model, noAxis, sections).list, 0,
                {{2.0, 4.0, 54.0, 54.0, "土重"}, {6.0, 8.0, 54.0, 54.0, "土重"}});

    // A layer that is not selected adds nothing, and no soil at all adds no load.
    twin.layer[0].chinkaFlag = 0;
    ExpectLoads(MakeEmbankmentLoads(twin, kAlphaOne, model, noAxis, sections).list, 0,
                {{6.0, 8.0, 54.0, 54.0, "土重"}});
    twin.layer[1].chinkaFlag = 0;
    EXPECT_EQ(MakeEmbankmentLoads(twin, kAlphaOne, model, noAxis, sections).list.loadCount[0], 0);
}

TEST(EmbankmentLoads, RampsWithEqualEndsStayApart)
{
    // Two ramps 1 → 2 m side by side: a saw tooth, not one ramp over both.
    MoridoData m = Fixed();
    // With unit weight 10 and B = 1 the heights 1 and 2 give 10 and 20. At x = 5 the load drops
    // from 20 back to 10, a jump that one merged ramp would lose.
    AddLayer(m, {{0, 0}, {0, 1}, {5, 2}, {5, 0}}, 10.0);
    AddLayer(m, {{5, 0}, {5, 1}, {10, 2}, {10, 0}}, 10.0);
    const Result r = MakeEmbankmentLoads(m, kAlphaOne, Spans({10.0}), KeijyoTateData{}, KeijyoYokoData{});
    ExpectLoads(r.list, 0, {{0.0, 5.0, 10.0, 20.0, "土重"}, {5.0, 10.0, 10.0, 20.0, "土重"}});
}

TEST(EmbankmentLoads, LoadsBeyondTwentyAreListedNotLost)
{
    // A ramp cut into many pieces by the points of thin layers on it.
    MoridoData m = Fixed();
    AddLayer(m, {{-1, 0}, {-1, 1}, {31, 5}, {31, 0}});
    for (int i = 0; i < 12; ++i) {
        const double a = 1.0 + 2.0 * i;
        // Each thin layer has four corners, so the twelve put 48 points inside the 30 m span and
        // cut the ramp into 49 stretches, more than a span's table holds.
        AddLayer(m, {{a, 0}, {a + 0.5, 0.1}, {a + 1.0, 0.1}, {a + 1.5, 0}});
    }
    const Result r = MakeEmbankmentLoads(m, kAlphaOne, Spans({30.0, 5.0}), KeijyoTateData{}, KeijyoYokoData{});
    EXPECT_EQ(r.list.loadCount[0], kMaxSpanLoads);
    ASSERT_FALSE(r.dropped.empty());
    const std::vector<Load> kept = LoadsOf(r.list, 0);
    for (const Dropped& d : r.dropped) {
        EXPECT_EQ(d.span, 1);
        EXPECT_EQ(d.name, "土重");
        // The table is filled from the start of the span, so whatever is dropped must begin where
        // the last kept load ends or later.
        EXPECT_GE(d.start, kept.back().end - 1e-9);
    }
    // The dropped stretch runs on to the span's end, and the next span is filled as usual.
    EXPECT_NEAR(r.dropped.back().end, 30.0, 1e-9);
    // The ramp stops at x = 31, which leaves span 2, from 30 to 35, a single load on its first
    // metre.
    EXPECT_EQ(r.list.loadCount[1], 1);
    const std::string msg = DroppedMessage(1, r.dropped);
    // A search with rfind from position 0 can match only at the very start, so this tests the
    // opening of the message and leaves the list of stretches after it open.
    EXPECT_EQ(msg.rfind("1 スパン目の荷重数数がシステムの最大値を超えました。\n超えた分の荷重は登録されませんでした。\n土重　", 0), 0u) << msg;
}

TEST(EmbankmentLoads, WidthsAndAlphaByType)
{
    KeijyoTateData axis{};
    axis.innerWidth = 2.0;
    axis.innerWidth2 = 1.5;
    axis.outerDiameter = 1.2;
    SectionPage p{};
    p.wallThickness = 0.3;
    p.middleWallThickness = 0.25;
    const struct {
        int type;
        double width;
    } widths[] = {{1, 2.6}, {2, 4.35}, {3, 1.2}, {4, 1.8}, {5, 0.0}, {6, 0.0}, {7, 1.8}, {8, 1.8}, {0, 0.0}, {9, 0.0}};
    // Type 1 is 2.0 + 2 × 0.3 = 2.6; type 2 adds the second cell and the middle wall, 2.0 + 1.5 +
    // 0.25 + 2 × 0.3 = 4.35. Type 3 is the diameter alone, and types 4, 7 and 8 add two walls to
    // it, 1.2 + 0.6 = 1.8. The other codes give 0.
    for (const auto& w : widths) {
        p.typeCode = w.type;
        EXPECT_NEAR(SectionWidth(p, axis), w.width, 1e-12) << w.type;
    }
    const struct {
        double h, b, alpha;
    } alphas[] = {{2.5, 2.6, 1.0}, {2.6, 2.6, 1.2}, {5.2, 2.6, 1.35}, {7.8, 2.6, 1.5}, {10.4, 2.6, 1.6}, {3.0, 0.0, 1.0}};
    // α goes up in steps at h/B of 1, 2, 3 and 4, and a ratio exactly on a step already takes the
    // higher value. A width of 0 gives 1.0 instead of a division by zero.
    for (const auto& a : alphas) {
        EXPECT_DOUBLE_EQ(Alpha(kAlphaFromRatio, a.h, a.b), a.alpha) << a.h << "/" << a.b;
        EXPECT_DOUBLE_EQ(Alpha(kAlphaOne, a.h, a.b), 1.0);
    }
}

TEST(EmbankmentLoads, BlockWidthsSplitTheLoadAndOpenSectionsCarryNone)
{
    // Span 1: a box block (B 2.6) then an open section (no load); span 2: a pipe (B 1.2).
    const TateModelData model = Spans({10.0, 5.0});
    Culvert c(model);
    // The block lengths are replaced so that 4 + 6 still fills the 10 m span. Each block then
    // picks its own section page through blockSection.
    c.axis.blockCount[0] = 2;
    c.axis.blockLength[0][0] = 4.0;
    c.axis.blockLength[0][1] = 6.0;
    c.axis.blockSection[0][1] = 1;
    c.axis.blockSection[1][0] = 2;
    c.sections.page[1][sectionpage::kSelfWeight].typeCode = sectionpage::weight::kOpen1;
    c.sections.page[2][sectionpage::kSelfWeight].typeCode = sectionpage::weight::kPipe;
    const Result r = MakeEmbankmentLoads(Flat(), kAlphaOne, model, c.axis, c.sections);
    // The open section's width is 0, so nothing is listed from 4 to 10, not even a load of zero.
    ExpectLoads(r.list, 0, {{0.0, 4.0, 140.4, 140.4, "土重"}});
    // The pipe's width is its outer diameter: 1.2 × 3 × 18 = 64.8.
    ExpectLoads(r.list, 1, {{0.0, 5.0, 64.8, 64.8, "土重"}});
}

TEST(EmbankmentLoads, SurchargesFollowTheSoilLoadsOfTheirSpan)
{
    // Free-shape outline with 10 on its crest, over a culvert without axis spans.
    MoridoData m = DefaultMorido();
    m.settingMode = 0;
    m.layerCount = 1;
    MoridoLayer& l = m.layer[0];
    // A free-shape outline is closed by repeating its first point as the fifth.
    const double xs[] = {-15, -10, 40, 45, -15}, ys[] = {0, 3, 3, 0, 0};
    std::copy(std::begin(xs), std::end(xs), l.x);
    std::copy(std::begin(ys), std::end(ys), l.y);
    // Surcharge 1 belongs to the edge from point 1 to point 2, here the crest from -10 to 40,
    // which covers both spans.
    l.surcharge[1] = 10.0;
    l.unitWeight = 18.0;
    l.chinkaFlag = 1;
    const Result r = MakeEmbankmentLoads(m, kAlphaOne, Spans({10.0, 12.0}), KeijyoTateData{}, KeijyoYokoData{});
    ExpectLoads(r.list, 0, {{0.0, 10.0, 54.0, 54.0, "土重"}, {0.0, 10.0, 10.0, 10.0, "上載荷重"}});
    ExpectLoads(r.list, 1, {{0.0, 12.0, 54.0, 54.0, "土重"}, {0.0, 12.0, 10.0, 10.0, "上載荷重"}});
    // Deselecting the layer must take away its surcharge together with its soil load.
    l.chinkaFlag = 0;
    EXPECT_EQ(MakeEmbankmentLoads(m, kAlphaOne, Spans({10.0}), KeijyoTateData{}, KeijyoYokoData{}).list.loadCount[0], 0);
}

// The loads of any choice of layers are the layers' shares summed: each load's ends are
// breakpoints of the choice with its values there (B × Σw × α, B × Σq), and no breakpoint of the
// choice lies inside a ramp. The judgement of a project read from a file stands on this.
TEST(EmbankmentLoads, LayerSharesGiveTheLoadsOfEveryChoice)
{
    const TateModelData model = Spans({8.0, 6.0, 10.0});
    Culvert c(model);
    c.axis.blockCount[1] = 2; // span 2: a box block, then a pipe
    c.axis.blockLength[1][0] = 2.5;
    c.axis.blockLength[1][1] = 3.5;
    c.axis.blockSection[1][1] = 1;
    c.sections.page[1][sectionpage::kSelfWeight].typeCode = sectionpage::weight::kPipe;

    MoridoData fixed = Fixed(); // layers split into pieces by the type
    fixed.moridoType = 5;
    AddLayer(fixed, {{-6, 0}, {0, 3}, {14, 3}, {20, 0}}, 18.0);
    AddLayer(fixed, {{-9, 0}, {-7, 1}, {-6, 1}, {-6, 0}}, 17.5);
    AddLayer(fixed, {{20, 0}, {21, 1}, {26, 1}, {28, 0}}, 19.0);
    AddLayer(fixed, {{2, 3}, {3, 4.5}, {11, 4.5}, {12, 3}}, 16.0);
    // Moves the layer at 20 to 28 to 17.5 to 25.5, past the culvert's end at 24, and the one at -9
    // to -6 wholly before its start, so the choices include layers that reach the culvert partly
    // or not at all.
    fixed.offset = -2.5;
    MoridoData free = DefaultMorido();
    free.settingMode = 0;
    free.offset = 1.25;
    const double outlines[][2][5] = {{{-5, 1, 30, 36, -5}, {0, 3, 3, 0, 0}},
                                     {{1, 2, 9, 10, 1}, {3, 4, 4, 3, 3}},
                                     {{7.3, 9.1, 18, 19, 7.3}, {3, 5.5, 5.5, 3, 3}},
                                     {{-2, -1, 40, 41, -2}, {0, 0.5, 0.5, 0, 0}}};
    for (const auto& o : outlines) {
        MoridoLayer& l = free.layer[free.layerCount++];
        std::copy(std::begin(o[0]), std::end(o[0]), l.x);
        std::copy(std::begin(o[1]), std::end(o[1]), l.y);
        // The count was already raised when the layer was taken, so the weights run 19, 20, 21, 22
        // and the first and third layers carry the surcharge.
        l.unitWeight = 18.0 + free.layerCount;
        l.surcharge[1] = free.layerCount % 2 ? 10.0 : 0.0;
        l.chinkaFlag = 1;
    }
    // Rounds to three decimals so that places and values worked out here can be matched with those
    // in the load list.
    const auto round3 = [](double v) { return std::round(v * 1000.0) / 1000.0; };
    int ramps = 0, surcharges = 0;
    for (const MoridoData& m : {fixed, free})
        for (const int mode : {kAlphaOne, kAlphaFromRatio})
            for (unsigned chosen = 1; chosen < (1u << m.layerCount); ++chosen) {
                SCOPED_TRACE(testing::Message() << "setting " << int(m.settingMode) << ", α mode " << mode << ", chosen " << chosen);
                // Bit i of chosen stands for layer i. With four layers the masks 1 to 15 cover
                // each choice except the empty one.
                MoridoData choice = m;
                for (int i = 0; i < m.layerCount; ++i)
                    choice.layer[i].chinkaFlag = (chosen >> i) & 1u;
                const Result made = MakeEmbankmentLoads(choice, mode, model, c.axis, c.sections);
                // Built from m, where all layers are selected, and not from choice: the shares
                // must serve any choice without being computed again.
                const LayerPoints lp = MakeLayerPoints(m, model, c.axis, c.sections);
                // Where the current span starts along the culvert. Layer points are measured from
                // the culvert's start but loads from their span's, so S is subtracted before the
                // two are compared.
                double S = 0.0;
                for (int s = 0; s < model.spanCount; ++s) {
                    const auto at = [&](double place) -> const LayerPoint* {
                        for (const LayerPoint& p : lp.points)
                            if (std::fabs(round3(p.x - S) - place) < 1e-9)
                                return &p;
                        return nullptr;
                    };
                    // Sums the chosen layers on one side of a point. Height, width and surcharge
                    // can jump there, as at the change from box to pipe in span 2, so a load's
                    // start needs the right side and its end the left.
                    const auto value = [&](const LayerPoint& p, bool right, bool soil) {
                        double w = 0.0, h = 0.0;
                        for (int i = 0; i < m.layerCount; ++i)
                            if ((chosen >> i) & 1u) {
                                const LayerShare& v = p.share[std::size_t(i)];
                                w += soil ? (right ? v.weightR : v.weightL) : (right ? v.surchargeR : v.surchargeL);
                                h += right ? v.heightR : v.heightL;
                            }
                        const double b = right ? p.widthR : p.widthL;
                        // α applies to soil only, and only where the layer points say it depends
                        // on height; it is taken from the summed height of the chosen layers. A
                        // surcharge is just B × Σq.
                        return round3(b * w * (soil && lp.alphaFromHeight ? Alpha(mode, h, b) : 1.0));
                    };
                    for (const Load& l : LoadsOf(made.list, s)) {
                        const bool soil = std::string_view(l.name) == "土重";
                        const LayerPoint* start = at(l.start);
                        const LayerPoint* end = at(l.end);
                        // A null here means that a load begins or ends where no layer point lies;
                        // the checks below dereference both pointers, so the test has to stop.
                        ASSERT_TRUE(start && end) << "span " << s + 1 << " " << l.start << "-" << l.end;
                        for (const LayerPoint* p : {start, end})
                            EXPECT_TRUE(p->always || (p->layers & chosen)) << "not a breakpoint: " << p->x;
                        EXPECT_NEAR(value(*start, true, soil), l.q1, 1e-6) << "span " << s + 1 << " at " << l.start;
                        EXPECT_NEAR(value(*end, false, soil), l.q2, 1e-6) << "span " << s + 1 << " at " << l.end;
                        surcharges += !soil;
                        // Only ramps are held to the rule that no breakpoint lies inside, so
                        // uniform loads skip the rest.
                        if (std::fabs(l.q1 - l.q2) <= 1e-9)
                            continue;
                        ++ramps;
                        for (const LayerPoint& p : lp.points) {
                            if (round3(p.x - S) > l.start + 1e-9 && round3(p.x - S) < l.end - 1e-9) {
                                // Points that belong only to layers left out of this choice may
                                // lie inside a ramp.
                                EXPECT_FALSE(p.always || (p.layers & chosen)) << "a break inside a ramp: " << p.x;
                            }
                        }
                    }
                    // Must come after the span's loads are checked, since at() and the ramp check
                    // read S.
                    S += model.spanLength[s];
                }
            }
    // Guards against an empty pass: if the loads were missing, the loops above would check nothing
    // and still succeed.
    EXPECT_GT(ramps, 100);
    EXPECT_GT(surcharges, 100);
}
