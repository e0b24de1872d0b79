// The result diagrams and the design-model figures: scales, zero lines, markers, symbols, and
// files that load and audit cleanly.
#include "platform/dxf/DxfRecorder.h"
#include "report/figures/Jijyu.h"
#include "report/figures/LabelFit.h"
#include "report/figures/TextClearance.h"
#include "tests/report/chapters/ResultFixture.h"
#include "tests/support/EzdxfCheck.h"

#include <algorithm>
#include <cmath>

namespace {

using Row = std::array<double, 9>;
using Lines = std::vector<std::string>;

bool Near(double a, double b)
{
    return std::fabs(a - b) < 1e-9;
}

bool HasLine(const DxfLog& log, double x1, double y1, double x2, double y2)
{
    for (const DxfCall& c : log.Calls("DrawLine")) {
        const auto& a = c.args;
        if ((Near(a[0], x1) && Near(a[1], y1) && Near(a[2], x2) && Near(a[3], y2)) ||
            (Near(a[0], x2) && Near(a[1], y2) && Near(a[2], x1) && Near(a[3], y1)))
            return true;
    }
    return false;
}

// The calls between the n-th SetColor(colour) and the next SetColor.
std::vector<DxfCall> InColour(const DxfLog& log, int colour)
{
    std::vector<DxfCall> out;
    int current = -1;
    for (const DxfCall& c : log.calls) {
        if (c.op == "SetColor")
            current = static_cast<int>(c.args[0]);
        else if (current == colour)
            out.push_back(c);
    }
    return out;
}

// Every y of the lines drawn in the colour lies within [lo, hi]; returns the (min, max) seen.
std::pair<double, double> YRange(const std::vector<DxfCall>& calls)
{
    double lo = 1e300, hi = -1e300;
    for (const DxfCall& c : calls)
        if (c.op == "DrawLine")
            for (double y : {c.args[1], c.args[3]})
                lo = std::min(lo, y), hi = std::max(hi, y);
    return {lo, hi};
}

} // namespace

class FiguresTest : public ResultTest {
protected:
    // One file of two spans (10 and 6 m) whose main columns all carry `values` at their points.
    void OneFile(int set, std::vector<double> values)
    {
        Spans({10, 6});
        std::vector<OutSpanRows> spans(2);
        // The first half of the values in span 1 from 0 to 10 m, the rest in span 2 from 0 to 6 m.
        const double half = static_cast<double>(values.size() / 2);
        const double rest = static_cast<double>(values.size()) - half;
        for (std::size_t k = 0; k < values.size(); ++k) {
            const double v = values[k];
            const bool first = k < values.size() / 2;
            const double x = first ? 10.0 * k / (half - 1) : 6.0 * (k - half) / (rest - 1);
            spans[first ? 0 : 1].rows.push_back(Row{x, v, v, v, v, v, v, v, v});
        }
        WriteOut(set, OutText(spans));
        Vertical_chart2::ReadTateOutFiles();
    }
    DxfRecording recording;
};

TEST_F(FiguresTest, ResultDiagramScalesAndZeroLines)
{
    struct Case {
        const char* what;
        std::vector<double> values;
        int diagram;
        double y0, curveLo, curveHi;
    };
    const double H = 29;
    const Case cases[] = {
        {"flat below one unit", {-0.4, 0.5, 0.1, 0.2}, 1, 3, 3, 3},
        {"exactly one unit fills", {-0.5, 0.5, 0.1, 0.2}, 1, 3 + 0.5 * 22, 3, H - 4},
        {"downward, all positive", {0, 4, 2, 1}, 5, H - 4, 3, H - 4},
        {"upward, all positive", {0, 4, 2, 1}, 3, 3, 3, H - 4},
        {"upward reaction, mixed", {-2, 2, 0, 0}, 6, 3 + 2 * 5.5, 3, H - 4},
    };
    for (const Case& c : cases) {
        recording.Clear();
        OneFile(4, c.values);
        const TateOutExtremes& e = CommonHari::fileExtremes[4];
        Vertical_Graph::DrawTotalDisp(c.diagram, 4, std::min(e.boxVertMin, e.groundVertMin),
                                      std::max(e.boxVertMax, e.groundVertMax), H, 155, c.diagram == 3 || c.diagram == 6);
        const DxfLog& log = recording.Last();
        EXPECT_TRUE(HasLine(log, 3, c.y0, 155, c.y0)) << c.what;
        const auto [lo, hi] = YRange(InColour(log, 3));
        EXPECT_NEAR(lo, c.curveLo, 1e-9) << c.what;
        EXPECT_NEAR(hi, c.curveHi, 1e-9) << c.what;
        EXPECT_EQ(log.Calls("DrawCircle").size(), 1u) << c.what; // one joint
        EXPECT_EQ(log.savedAs.filename(), "TotalDisp-" + std::to_string(c.diagram) + "-4.dxf");
    }
}

TEST_F(FiguresTest, ResultDiagramMarkersFollowTheOptions)
{
    OneFile(10, {1, 5, 2, 3, 9, 4});
    auto markerTexts = [&](int diagram) {
        recording.Clear();
        Vertical_Graph::DrawTotalDisp(diagram, 10, 0, 9, 29, 155, diagram == 3);
        Lines texts;
        for (const DxfCall& c : InColour(recording.Last(), 7))
            if (c.op == "DrawText")
                texts.push_back(c.text);
        return texts;
    };
    EXPECT_TRUE(markerTexts(1).empty()); // extremes not asked for
    OPTTATE.maxMinValues = true;
    EXPECT_EQ(markerTexts(1), (Lines{"９．０", "１．０"})); // over the whole culvert
    OPTTATE.spanMaxDisp = true;
    EXPECT_EQ(markerTexts(2), (Lines{"５．０", "１．０", "９．０", "３．０"})); // per span
    EXPECT_EQ(markerTexts(3), (Lines{"９．００", "１．００"}));              // N keeps its own switch

    // The maximum at the culvert's right end ends left of its marker; the minimum at the left
    // end starts right of its marker.
    OneFile(10, {1, 5, 2, 3, 4, 9});
    OPTTATE.spanMaxDisp = false;
    recording.Clear();
    Vertical_Graph::DrawTotalDisp(5, 10, 0, 9, 29, 155, false);
    const auto texts = InColour(recording.Last(), 7);
    std::vector<double> at;
    for (const DxfCall& c : texts)
        if (c.op == "DrawText")
            at.push_back(c.args[0]);
    ASSERT_EQ(at.size(), 2u);
    EXPECT_LT(at[0], 155 - 4 * 1.5); // "９．００" ends left of x = 155
    EXPECT_GT(at[1], 3);
}

// An extreme's label with no clear place around its point at its height (the extremes of many
// short spans side by side) takes the same places at a smaller height, down to the floor of fitted
// texts, before it is set on its point over what lies there.
TEST(ExtremeLabels, CrowdedLabelsTakeASmallerHeightBeforeLyingOnOthers)
{
    DxfDrawing d;
    d.SetExtent(0, 0);
    d.SetExtent(10, 10);
    const std::vector<Vertical_Graph::ExtremeMarker> markers = {{0.5, 0, 10}, {9.5, 0, 10}};
    const Vertical_Graph::ExtremeRoom room{0, 10, 0, 10, markers};
    Vertical_Graph::DrawExtremeLabel(d, room, 5, 5, "１２．５", 1.2, true, false, 4);
    ASSERT_EQ(d.Entities().size(), 1u);
    const DxfEntity& t = d.Entities()[0];
    EXPECT_LT(t.height, 1.2);
    EXPECT_GE(t.height, 1.2 * figure::kLabelFloorRatio - 1e-9);
    const double left = t.points[0].x, right = left + DxfTextWidth(t.text, t.height);
    for (const auto& m : markers)
        EXPECT_FALSE(m.x > left && m.x < right) << m.x;
}

// In a figure that knows its print box no label shrinks below the least printed height: one with
// no clear place beside its point reads upward along its own marker line, tied to it.
TEST(ExtremeLabels, CrowdedLabelOfAPrintedFigureReadsUpwardAtFullHeight)
{
    DxfDrawing d;
    d.SetExtent(0, 0);
    d.SetExtent(10, 10);
    d.PrintBox(10, 10);
    const std::vector<Vertical_Graph::ExtremeMarker> markers = {{0.5, 0, 10}, {5, 0, 5}, {9.5, 0, 10}};
    const Vertical_Graph::ExtremeRoom room{0, 10, 0, 10, markers};
    EXPECT_TRUE(Vertical_Graph::DrawExtremeLabel(d, room, 5, 5, "１２．５", 1.2, true, false, 4));
    ASSERT_EQ(d.Entities().size(), 1u);
    const DxfEntity& t = d.Entities()[0];
    EXPECT_GE(t.height * figure::PrintScale(d), figure::kLeastPrintedTextMm);
    EXPECT_EQ(t.rotation, 90);
    // Its box (reading upward: the glyphs left of the baseline) beside its own line, between the others.
    const double right = t.points[0].x, left = right - t.height;
    EXPECT_TRUE(right < 5 || left > 5) << left;
    EXPECT_GT(left, 0.5);
    EXPECT_LT(right, 9.5);
    EXPECT_TRUE(t.tied);
    EXPECT_EQ(t.anchor.x, 5);
    EXPECT_EQ(std::min(t.anchor.y, t.anchorEnd.y), 0);
    EXPECT_EQ(std::max(t.anchor.y, t.anchorEnd.y), 5);
}

// Where even the smallest label finds no clear place around its point (the band over the curves
// taken by other spans' labels), a label allowed apart takes the nearest clear place in its room,
// by its marker line or with a leader from it that runs through no text; else it lies on what is
// there.
TEST(ExtremeLabels, CrowdedLabelApartStandsClearOfEverything)
{
    for (const bool apart : {false, true}) {
        DxfDrawing d;
        d.SetExtent(0, 0);
        d.SetExtent(10, 20);
        d.DrawText(0, 12, "ＸＸＸＸＸＸＸＸＸＸ", 8); // the bands around the point are taken
        d.DrawText(0, 4.5, "ＸＸＸＸＸＸＸＸＸＸ", 7.5);
        const std::vector<Vertical_Graph::ExtremeMarker> markers = {{0.5, 0, 20}, {5, 4, 15}, {9.5, 0, 20}};
        const Vertical_Graph::ExtremeRoom room{0, 10, 0, 20, markers, apart};
        EXPECT_EQ(Vertical_Graph::DrawExtremeLabel(d, room, 5, 15, "１２．５", 1.2, true, false, 4), apart);
        const DxfEntity& t = d.Entities().at(2);
        ASSERT_EQ(t.kind, DxfEntity::Kind::Text);
        const figure::Box box{t.points[0].x, t.points[0].y, t.points[0].x + DxfTextWidth(t.text, t.height),
                              t.points[0].y + t.height};
        bool onMarker = false;
        for (const auto& m : markers)
            onMarker |= m.x > box.left && m.x < box.right && std::min(m.y1, m.y2) < box.top && std::max(m.y1, m.y2) > box.bottom;
        int unresolved = 0;
        figure::ClearTexts(d, &unresolved);
        EXPECT_EQ(unresolved == 0 && !onMarker, apart) << box.left << " " << box.bottom;
        if (apart) {
            // Far from its point, yet joined to its marker line: beside it, or by a leader from it.
            auto near = [&](double px, double py) {
                const double dx = std::max({box.left - px, 0.0, px - box.right});
                const double dy = std::max({box.bottom - py, 0.0, py - box.top});
                return std::hypot(dx, dy) <= t.height / 3;
            };
            EXPECT_FALSE(near(5, 15));
            bool joined = near(5, std::clamp((box.bottom + box.top) / 2, 4.0, 15.0));
            for (const DxfEntity& e : d.Entities())
                joined |= e.kind == DxfEntity::Kind::Line && e.points[0].x == 5 && e.points[0].y >= 4 &&
                          e.points[0].y <= 15 && near(e.points[1].x, e.points[1].y);
            EXPECT_TRUE(joined) << box.left << " " << box.bottom;
        }
    }
}

// An extreme at the diagram's left end (its marker line on the axis) beside a short span's longer
// marker lines 1.2 mm on: every clear place nearer them than its own line. Its label stands clear
// of every line and text, joined to its own marker line by a leader that runs along no other line;
// it does not lie on its point over the zero line.
TEST(ExtremeLabels, LabelWithNoPlaceNearerItsOwnLineIsLedToIt)
{
    DxfDrawing d;
    d.SetExtent(0, 0);
    d.SetExtent(155, 29);
    d.PrintBox(155, 29);
    const double y0 = 18;
    d.DrawLine(3, 0, 3, 29);
    Jijyu::DrawTextAligned(d, 3, 29, "＋", 2, 2, 5);
    Jijyu::DrawTextAligned(d, 3, 0, "－", 2, 1, 5);
    Jijyu::DrawTextAligned(d, 3, y0, "０", 2, 3, 5);
    d.DrawLine(3, y0, 155, y0);
    const std::vector<Vertical_Graph::ExtremeMarker> markers = {{3, y0, 17.3}, {4.2, y0, 13.9}, {4.2, y0, 16.3}};
    for (const auto& m : markers)
        d.DrawLine(m.x, m.y1, m.x, m.y2);
    const std::size_t before = d.Entities().size();
    const Vertical_Graph::ExtremeRoom room{3, 155, 0, 29, markers, true};
    EXPECT_TRUE(Vertical_Graph::DrawExtremeLabel(d, room, 3, 17.3, "－１４６３．４５", 1.5, true, false, 4));
    const DxfEntity* label = nullptr;
    const DxfEntity* leader = nullptr;
    for (std::size_t i = before; i < d.Entities().size(); ++i)
        (d.Entities()[i].kind == DxfEntity::Kind::Text ? label : leader) = &d.Entities()[i];
    ASSERT_TRUE(label);
    int unresolved = 0;
    EXPECT_EQ(figure::ClearTexts(d, &unresolved), 0); // nothing on it to move it from
    EXPECT_EQ(unresolved, 0);
    ASSERT_TRUE(leader);
    EXPECT_EQ(leader->points[0].x, 3);
    EXPECT_GE(leader->points[0].y, 17.3);
    EXPECT_LE(leader->points[0].y, y0);
    // half the label's height or more from its start, off the zero line and the axis but there
    const double along = DxfTextWidth(label->text, label->height), h = label->height;
    const figure::Box box = label->rotation == 0
                                ? figure::Box{label->points[0].x, label->points[0].y, label->points[0].x + along,
                                              label->points[0].y + h}
                                : figure::Box{label->points[0].x - h, label->points[0].y, label->points[0].x,
                                              label->points[0].y + along};
    const DxfPoint from = leader->points[0], end = leader->points[1];
    EXPECT_GT(std::hypot(std::max({box.left - from.x, 0.0, from.x - box.right}),
                         std::max({box.bottom - from.y, 0.0, from.y - box.top})),
              h / 2);
    EXPECT_GT(std::fabs(end.y - y0), h / 12);
    EXPECT_GT(std::fabs(end.x - 3), h / 12);
}

TEST_F(FiguresTest, ResultDiagramsArePlacedUnderTheirCaptions)
{
    OneFile(7, {1, 2, 3, 4});
    Units(false);
    for (const bool list : {false, true}) {
        OPTTATE.listOut = list;
        Out_vertical::WriteResultDiagrams(*zv, 7);
        Lines graps, captions;
        for (const std::string& l : Document()) {
            if (l.rfind("@Grap=", 0) == 0)
                graps.push_back(l.substr(6, l.find(";Left") - 6));
            else if (l.rfind("@Font;", 0) == 0)
                captions.push_back(TextOf(l));
        }
        const int o = list ? 0 : 12;
        Lines expected;
        const int tops[] = {6, 46, 85, 124, 163, 202};
        for (int d = 1; d <= 6; ++d)
            expected.push_back("TotalDisp-" + std::to_string(d) + "-7.dxf;Top=" + std::to_string(tops[d - 1] + o) + ".0");
        EXPECT_EQ(graps, expected);
        EXPECT_EQ(captions, (Lines{"函体沈下量 及び 地盤変位図 (mm)", "函軸方向変位量 及び 地盤変位図 (mm)", "軸力図（tf）",
                                   "せん断力図（tf）", "曲げモーメント図（tf･m）", "反力（tf/m）"}));
    }
    // A set whose spans have no points draws axes only.
    recording.Clear();
    Out_vertical::WriteResultDiagrams(*zv, 2);
    ASSERT_EQ(recording.Count(), 6u);
    EXPECT_TRUE(InColour(recording.Last(), 3).size() == 1u); // the closing line only
}

TEST_F(FiguresTest, LoadJointAndSubgradeSymbols)
{
    Spans({8, 8});
    const double sx = (160 - 8) / 16.0;
    const double yAxis = 14.5, hh = 11.5;
    // Two trapezoids in span 1: 2-6 m at 10 and 4-8 m at 20.
    TateLoadListRecord& list = Inp08.loadN[1];
    list.loadCount[1] = 3;
    const double loads[3][8] = {{0, 0, 0, 0, 2, 6, 10, 10}, {0, 0, 0, 0, 4, 8, 20, 20}, {0, 0, 0, 5, 3, 0, 0, 0}};
    for (int k = 1; k <= 3; ++k) {
        list.span[1].loadType[k] = k < 3 ? 4 : 3;
        for (int v = 1; v <= 7; ++v)
            list.span[1].loadValue[k][v] = loads[k - 1][v];
    }
    Inp08.caseUseN[2][1] = true;
    Vertical_Chart::DrawCaseLoadFigure(1, 1, 29, 160);
    const DxfLog& load = recording.Last();
    auto X = [&](double p) { return 4 + sx * p; };
    EXPECT_TRUE(HasLine(load, X(2), yAxis + hh / 3, X(4), yAxis + hh / 3));
    EXPECT_TRUE(HasLine(load, X(4), yAxis + hh, X(6), yAxis + hh));
    EXPECT_TRUE(HasLine(load, X(6), yAxis + hh * 2 / 3, X(8), yAxis + hh * 2 / 3));
    EXPECT_EQ(load.Calls("DrawArc").size(), 1u);
    EXPECT_EQ(load.savedAs.filename(), "LoadUnitLoadDisp-1-1.dxf");

    // Which cases get a figure.
    EXPECT_TRUE(Out_vertical::IsCaseUsed(1, 1));
    EXPECT_FALSE(Out_vertical::IsCaseUsed(1, 2)); // no earthquake loads
    Inp08.loadN[2].loadCount[2] = 1;
    EXPECT_FALSE(Out_vertical::IsCaseUsed(2, 1)); // loads, but no combination includes it
    Inp08.caseUseN[3][3] = true;
    EXPECT_FALSE(Out_vertical::IsCaseUsed(3, 1)); // included, but without loads

    // Joint symbols by type, and the piles whose springs sum above 0.
    Inp10.pileCount = 2;
    Inp10.normal.span[1] = Inp10.normal.span[2] = 2;
    Inp10.normal.kVertical[1] = 5;
    Inp10.normal.kBending[1] = -1;
    for (const auto& [type, lines] : {std::pair{0, 1}, {1, 3}, {3, 2}, {4, 2}, {6, 3}}) {
        Inp01.jointType = type;
        recording.Clear();
        Vertical_Chart::DrawJointFigure(1, 29, 160);
        // 2 stubs, 2 spans, the symbol, one spring of 8 lines.
        EXPECT_EQ(recording.Last().Calls("DrawLine").size(), 2u + 2u + lines + 8u) << type;
    }

    // Springs under a subgrade block by its width.
    for (const auto& [width, springs] : {std::pair{1.5, 0}, {3.0, 1}, {6.0, 0}, {8.0, 2}, {12.0, 3}}) {
        DxfRecorder block;
        Vertical_Chart::DrawSubgradeBlock(block, 10, 20, 10 + width, 9);
        EXPECT_EQ(block.Log().Calls("DrawLine").size(), 3u + 8u * springs) << width;
    }
}

TEST_F(FiguresTest, DesignModelSectionPlacesItsFigures)
{
    // Settlement 0 .. 50 mm: the axis at H - 10 and the largest settlement at y = 3.
    OneFile(6, {0, 50, 10, 20});
    Inp08.loadE[2].loadCount[1] = 1;
    Inp08.caseUseE[1][2] = true;
    Out_vertical::WriteDesignModelSection(*zv, 2);
    Lines graps, headings;
    for (const std::string& l : Document())
        if (l.rfind("@Grap=", 0) == 0)
            graps.push_back(l.substr(6, l.find(";Left") - 6));
        else if (l.rfind("@Font;", 0) == 0)
            headings.push_back(TextOf(l));
    EXPECT_EQ(headings, (Lines{"地震時－設計モデル図", "地盤変位（沈下）", "地盤変位（側方変位）", "単体荷重ケース２", "継手形式",
                               "地盤反力係数"}));
    EXPECT_EQ(graps, (Lines{"LoadDispV-1-6.dxf;Top=8.0", "LoadDispH-1-6.dxf;Top=44.0", "LoadUnitLoadDisp-2-2.dxf;Top=80.0",
                            "LoadTugiteDisp-2.dxf;Top=116.0", "LoadJibanReacDisp-2.dxf;Top=152.0"}));
    const DxfLog& settlement = *recording.Drawings()[0];
    EXPECT_TRUE(HasLine(settlement, 4, 19, 156, 19));
    EXPECT_NEAR(YRange(settlement.calls).first, 3, 1e-9);

    // Rigid support: no ground figures, the first figure at Top 8.
    out1::isRigidSupport = true;
    Out_vertical::WriteDesignModelSection(*zv, 1);
    const Lines rigid = Document();
    EXPECT_EQ(std::count_if(rigid.begin(), rigid.end(), [](const std::string& l) { return l.rfind("@Grap=", 0) == 0; }),
              2);
    EXPECT_NE(std::find_if(rigid.begin(), rigid.end(),
                           [](const std::string& l) { return l.rfind("@Grap=LoadTugiteDisp-1.dxf;Top=8.0;", 0) == 0; }),
              rigid.end());

    // No result at all: the ground figures show their axis only.
    CommonHari::tateOut.clear();
    recording.Clear();
    EXPECT_EQ(Vertical_Chart::DrawLateralFigure(1, 29, 160), "LoadDispH-1-0.dxf");
    EXPECT_EQ(recording.Last().Calls("DrawLine").size(), 1u);
}

TEST(ResultFigureFiles, EveryFigureLoadsAndAuditsCleanly)
{
    // Written for real: every figure of a two-span set and of both design models.
    testsupport::ReportRecordGuard records;
    testsupport::TempFolder dir;
    msg::Recorder rec;
    out1::workFolder = dir.Path();
    out1::FillTables(dir.Path());
    out1::ChooseUnitTexts(true);
    elsInp.spanCount = 2;
    elsInp.spanLength[1] = elsInp.spanLength[2] = 8;
    Inp09.blockCount[1] = Inp09.blockCount[2] = 1;
    Inp09.normal[1].blockEnd[1] = Inp09.normal[2].blockEnd[1] = 8;
    Inp09.normal[1].kVertical[1] = 3000;
    Inp09.seismic[2].kVertical[1] = 4000;
    Inp01.jointType = 2;
    Inp10.pileCount = 1;
    Inp10.normal.span[1] = Inp10.seismic.span[1] = 1;
    Inp10.normal.kVertical[1] = Inp10.seismic.kVertical[1] = 1;
    Inp08.loadN[1].loadCount[1] = 2;
    Inp08.loadN[1].span[1].loadType[1] = 4;
    Inp08.loadN[1].span[1].loadValue[1][5] = 8;
    Inp08.loadN[1].span[1].loadValue[1][6] = 10;
    Inp08.loadN[1].span[1].loadValue[1][7] = -10;
    Inp08.loadN[1].span[1].loadType[2] = 1;
    Inp08.loadN[1].span[1].loadValue[2][1] = -3;
    Inp08.caseUseN[1][1] = true;
    OPTTATE.maxMinValues = OPTTATE.spanMaxMoment = true;
    std::string text;
    for (int s = 0; s < 2; ++s) {
        text += "    3   0.000000   0.000000   0.000000\n";
        for (int k = 0; k < 3; ++k)
            text += text::FormatC("%10.4f %10.3f %10.3f %10.3f %10.3f %10.2f %10.2f %10.2f %10.2f\n", 4.0 * k,
                                  -1.0 + k, 2.0 * k, 10.0 + k, 12.0 - k, 5.0 * k, -3.0 + k, 7.0 * k - 4, 50.0 + k);
    }
    ASSERT_TRUE(testsupport::WriteFile(out1::tateOutFiles[4], text + "fin\n"));
    Vertical_chart2::ReadTateOutFiles();
    std::vector<std::filesystem::path> files;
    for (int d = 1; d <= 6; ++d)
        files.push_back(dir.File(Vertical_Graph::DrawTotalDisp(d, 4, -20, 80, 29, 155, d == 3 || d == 6)));
    for (int state = 1; state <= 2; ++state) {
        files.push_back(dir.File(Vertical_Chart::DrawSettlementFigure(1, 29, 160)));
        files.push_back(dir.File(Vertical_Chart::DrawLateralFigure(1, 29, 160)));
        files.push_back(dir.File(Vertical_Chart::DrawCaseLoadFigure(1, state, 29, 160)));
        files.push_back(dir.File(Vertical_Chart::DrawJointFigure(state, 29, 160)));
        files.push_back(dir.File(Vertical_Chart::DrawSubgradeFigure(state, 29, 160)));
    }
    EXPECT_EQ(rec.Count(), 0u);
    const auto results = testsupport::CheckWithEzdxf(files);
    for (std::size_t i = 0; i < files.size(); ++i) {
        SCOPED_TRACE(files[i].filename().string());
        ASSERT_TRUE(results[i].loaded) << results[i].error;
        EXPECT_EQ(results[i].auditErrors, 0);
        EXPECT_EQ(results[i].nonFinite, 0);
        EXPECT_EQ(results[i].header.at("$EXTMAX")[0], i < 6 ? 155 : 160);
    }
    EXPECT_EQ(results[1].texts.size(), 3u + 2u); // the signs, the zero and the two extremes of the culvert
    EXPECT_EQ(results[7].texts, (Lines{"左向き方向", "右向き方向"})); // the first point lies left of the ground

    // A figure that cannot be written is reported and counted; its name still goes to the report.
    out1::workFolder = dir.File("no such folder");
    Jijyu::failedFigures = 0;
    EXPECT_EQ(Vertical_Chart::DrawJointFigure(1, 29, 160), "LoadTugiteDisp-1.dxf");
    EXPECT_EQ(rec.Count(), 1u);
    EXPECT_EQ(Jijyu::failedFigures, 1);
}

// The reaction of twelve spans alternating 2 and 40 m. The first span's maximum lies at the
// culvert's left end under the zero line; the short span's marker lines and joint 1.2 on, its curve
// falling under the point and the labels read upward beside that span's lines close the corner
// round it. Its label is led out of the corner: a line from the point to a bend, then a level shelf
// under the text, which stands clear of every line and text inside the diagram; the leader keeps
// clear of the curve and the axis.
TEST_F(FiguresTest, TrappedReactionLabelIsLedOutWithOneBend)
{
    const double ends[12][2] = {{-1221.65, -2099.79}, {-1342.42, -2289.37}, {-3578.08, -3915.98},
                                {-2506.35, 654.38},   {1022.97, -25.62},    {-16.22, 15.12},
                                {23.63, 7.84},        {4.98, 5.52},         {8.63, 8.02},
                                {5.12, 5.78},         {9.09, 7.36},         {4.70, 5.91}};
    std::vector<double> lengths;
    std::vector<OutSpanRows> spans(12);
    for (int s = 0; s < 12; ++s) {
        lengths.push_back(s % 2 == 0 ? 2 : 40);
        for (int k = 0; k < 2; ++k)
            spans[s].rows.push_back(Row{k * lengths.back(), 0, 0, 0, 0, 0, 0, 0, ends[s][k]});
    }
    Spans(lengths);
    WriteOut(1, OutText(spans));
    Vertical_chart2::ReadTateOutFiles();
    OPTTATE.maxMinValues = OPTTATE.spanMaxReaction = true;
    const TateOutExtremes& e = CommonHari::fileExtremes[1];
    Vertical_Graph::DrawTotalDisp(6, 1, e.reactionMin, e.reactionMax, 29, 155, true);
    const std::vector<DxfEntity>& saved = recording.Last().entities;

    // The point: the curve's first vertex off the zero line, on the axis.
    const DxfEntity* label = nullptr;
    for (const DxfEntity& t : saved)
        if (t.kind == DxfEntity::Kind::Text && t.text == "－１２２１．６５")
            label = &t;
    ASSERT_TRUE(label);
    const double y0 = label->anchor.y, yPoint = label->anchorEnd.y;
    ASSERT_EQ(label->anchor.x, 3);
    ASSERT_LT(yPoint, y0 - 0.5);
    const double h = label->height;
    ASSERT_EQ(label->rotation, 0);
    const figure::Box box{label->points[0].x, label->points[0].y, label->points[0].x + DxfTextWidth(label->text, h),
                          label->points[0].y + h};
    EXPECT_GE(box.left, 0);
    EXPECT_LE(box.right, 155);
    EXPECT_GE(box.bottom, 0);
    EXPECT_LE(box.top, 29);
    const figure::Box inner{box.left + 1e-6, box.bottom + 1e-6, box.right - 1e-6, box.top - 1e-6};
    for (const DxfEntity& o : saved) {
        if (o.kind == DxfEntity::Kind::Line)
            EXPECT_FALSE(figure::SegmentMeets(o.points[0], o.points[1], inner))
                << "line " << o.points[0].x << "," << o.points[0].y << " " << o.points[1].x << "," << o.points[1].y;
        if (o.kind == DxfEntity::Kind::Circle)
            EXPECT_TRUE(o.points[0].x + o.radius <= box.left || o.points[0].x - o.radius >= box.right ||
                        o.points[0].y + o.radius <= box.bottom || o.points[0].y - o.radius >= box.top);
        if (o.kind == DxfEntity::Kind::Text && &o != label) {
            const double w = DxfTextWidth(o.text, o.height);
            const figure::Box b = o.rotation == 0 ? figure::Box{o.points[0].x, o.points[0].y, o.points[0].x + w,
                                                                o.points[0].y + o.height}
                                                  : figure::Box{o.points[0].x - o.height, o.points[0].y,
                                                                o.points[0].x, o.points[0].y + w};
            EXPECT_TRUE(b.right <= box.left || b.left >= box.right || b.top <= box.bottom || b.bottom >= box.top)
                << o.text;
        }
    }
    // The leader: from the point to a bend off the text, on from there along a level shelf under
    // the text's middle to its far end.
    const DxfEntity* rise = nullptr;
    const DxfEntity* shelf = nullptr;
    for (const DxfEntity& l : saved)
        if (l.kind == DxfEntity::Kind::Line && Near(l.points[0].x, 3) && Near(l.points[0].y, yPoint) &&
            !Near(l.points[1].x, 3))
            for (const DxfEntity& s : saved)
                if (s.kind == DxfEntity::Kind::Line && Near(s.points[0].x, l.points[1].x) &&
                    Near(s.points[0].y, l.points[1].y) && Near(s.points[1].y, s.points[0].y) &&
                    s.points[1].y < box.bottom && s.points[1].y > box.bottom - h / 2 &&
                    std::min(s.points[0].x, s.points[1].x) <= (box.left + box.right) / 2 &&
                    std::max(s.points[0].x, s.points[1].x) >= (box.left + box.right) / 2) {
                    rise = &l;
                    shelf = &s;
                }
    ASSERT_TRUE(rise && shelf);
    // Neither meets the curve or the axis past the point.
    auto side = [](DxfPoint a, DxfPoint b, DxfPoint p) { return (b.x - a.x) * (p.y - a.y) - (b.y - a.y) * (p.x - a.x); };
    auto meet = [&](DxfPoint a, DxfPoint b, DxfPoint c, DxfPoint d) {
        return side(a, b, c) * side(a, b, d) <= 0 && side(c, d, a) * side(c, d, b) <= 0 &&
               std::max(a.x, b.x) >= std::min(c.x, d.x) && std::max(c.x, d.x) >= std::min(a.x, b.x) &&
               std::max(a.y, b.y) >= std::min(c.y, d.y) && std::max(c.y, d.y) >= std::min(a.y, b.y);
    };
    const DxfPoint from = rise->points[0], bend = rise->points[1];
    const double length = std::hypot(bend.x - from.x, bend.y - from.y);
    const DxfPoint past{from.x + (bend.x - from.x) * h / 3 / length, from.y + (bend.y - from.y) * h / 3 / length};
    for (const DxfEntity& c : saved)
        if (c.kind == DxfEntity::Kind::Line && (c.color == 3 || (Near(c.points[0].x, 3) && Near(c.points[1].x, 3))))
            for (const auto& [a, b] : {std::pair{past, bend}, std::pair{shelf->points[0], shelf->points[1]}})
                EXPECT_FALSE(meet(a, b, c.points[0], c.points[1]))
                    << c.points[0].x << "," << c.points[0].y << " " << c.points[1].x << "," << c.points[1].y;
}
