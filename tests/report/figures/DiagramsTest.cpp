#include "report/figures/Danmenzu.h"

#include "report/core/CommonHari.h"
#include "report/core/clsZVOut.h"
#include "tests/report/figures/FigureFixture.h"
#include "tests/report/figures/SampleProject.h"

#include <cmath>

namespace {

std::string Trim(std::string s)
{
    s.erase(0, s.find_first_not_of(' '));
    return s;
}

class DiagramTest : public RecordedFigureTest {
protected:
    void SetUp() override
    {
        RecordedFigureTest::SetUp();
        FillSampleProject();
        out1::FillTables(dir.Path());
        CommonHari::tateOut.clear();
        CommonHari::fileExtremes = {};
    }
    // The graph's grid labels, top to bottom (texts ending left of x = 10).
    static std::vector<std::string> GridLabels(const DxfLog& log)
    {
        std::vector<std::string> out;
        for (const DxfCall& c : log.Calls("DrawText"))
            if (c.args[0] < 10 && c.text != "(mm)" && c.text.find_first_not_of(" -0123456789") == std::string::npos &&
                c.text.size() == 5)
                out.push_back(Trim(c.text));
        return out;
    }
    // The calls from the start up to the first call of op.
    static std::vector<DxfCall> CallsBefore(const DxfLog& log, const std::string& op)
    {
        std::vector<DxfCall> out;
        for (const DxfCall& c : log.calls) {
            if (c.op == op)
                break;
            out.push_back(c);
        }
        return out;
    }
    static void SetLoads(int count)
    {
        Inp04.loadCount = count;
        for (int i = 1; i <= count; ++i) {
            Inp04.loadStart[i] = -10 + i;
            Inp04.loadEnd[i] = -4 + i;
            Inp04.loadIntensity[i] = 10;
            Inp04.loadName[i] = "盛土" + std::to_string(i);
        }
    }
    clsZVOut report;
};

TEST_F(DiagramTest, LoadPagesShareTheirSectionAndHoldTwentyRowsEach)
{
    SetLoads(25);
    EXPECT_EQ(Danmenzu::DrawSokujiLoad(report, 1, 240, 160), "SokujiLoad1.dxf");
    const DxfLog page1 = recording.Last();
    EXPECT_EQ(Danmenzu::DrawSokujiLoad(report, 2, 240, 160), "SokujiLoad2.dxf");
    const DxfLog& page2 = recording.Last();
    EXPECT_EQ(CallsBefore(page1, "DimOffsetA").size(), CallsBefore(page2, "DimOffsetA").size());
    // The section part is the same on both pages (up to the first row's settings).
    auto section = [](const DxfLog& log) {
        std::vector<DxfCall> calls;
        bool rows = false;
        for (const DxfCall& c : log.calls) {
            rows = rows || (c.op == "DimOffsetA" && c.args[0] == 0);
            if (!rows)
                calls.push_back(c);
        }
        return calls;
    };
    EXPECT_EQ(section(page1), section(page2));
    auto labels = [](const DxfLog& log) {
        std::vector<std::string> out;
        for (const DxfCall& c : log.Calls("DrawText"))
            if (c.text.rfind("分布荷重", 0) == 0)
                out.push_back(c.text);
        return out;
    };
    ASSERT_EQ(labels(page1).size(), 20u);
    EXPECT_EQ(labels(page1).front(), "分布荷重Ａ：盛土1");
    EXPECT_EQ(labels(page1).back(), "分布荷重Ｔ：盛土20");
    EXPECT_EQ(labels(page2), (std::vector<std::string>{"分布荷重Ｕ：盛土21", "分布荷重Ｖ：盛土22", "分布荷重Ｗ：盛土23",
                                                      "分布荷重Ｘ：盛土24", "分布荷重Ｙ：盛土25"}));
    // The reference line runs down to the base of the last row; the dimension style is restored.
    const DxfCall reference1 = page1.Calls("DrawLine").back();
    const DxfCall reference2 = page2.Calls("DrawLine").back();
    EXPECT_NEAR(reference1.args[3] - reference2.args[3], -150, 1e-9);
    EXPECT_EQ(page2.Calls("DimOffsetA").back().args[0], 1);
    EXPECT_EQ(page2.Calls("DimOffsetB").back().args[0], 1);
    EXPECT_TRUE(TextCall(page1, "　１０．０００"));
}

TEST_F(DiagramTest, LoadRowDimensions)
{
    struct Case {
        double start, end;
        std::vector<std::string> dims;
        bool centreLine;
        std::size_t arrowShafts;
    };
    const Case cases[] = {
        {-5, 5, {"10000", "5000", "5000"}, false, 0},
        {2, 8, {"6000", "3000", "3000", "5000"}, true, 0},
        {8, 2, {"6000", "3000", "3000", "5000"}, true, 2},
    };
    for (const Case& c : cases) {
        ClearExchangeRecords();
        out1::FillTables(dir.Path());
        Inp04.loadCount = 1;
        Inp04.loadStart[1] = c.start;
        Inp04.loadEnd[1] = c.end;
        Danmenzu::DrawSokujiLoad(report, 1, 240, 160);
        const DxfLog& log = recording.Last();
        // Set once the row is drawn, after the intensity: the width, its halves, the centre's distance.
        std::vector<std::string> dims;
        bool afterIntensity = false;
        for (const DxfCall& call : log.Calls("DrawText")) {
            if (afterIntensity)
                dims.push_back(call.text);
            afterIntensity = afterIntensity || call.text.rfind("　", 0) == 0;
        }
        EXPECT_EQ(dims, c.dims) << c.start << " " << c.end;
        // No layers, culvert or positions: extents -2 .. 10 or -6 .. 6 and -2 .. 2 high.
        const double s = std::min(140.0 / 12, 30.0 / 4);
        const double ox = 80 - (c.start < 0 ? 12 : 12) * s * 0.5 + (c.start < 0 ? 6 : 2) * s;
        // The load's centre line, and the reference line (broken around the texts it passes).
        int centre = 0, reference = 0, current = 0;
        for (const DxfCall& call : log.calls) {
            if (call.op == "SetLineType") {
                current = static_cast<int>(call.args[0]);
            } else if (call.op == "DrawLine" && current == 7) {
                if (std::fabs(call.args[0] - ox) < 1e-9 && std::fabs(call.args[2] - ox) < 1e-9) {
                    ++reference;
                } else {
                    ++centre;
                    EXPECT_NEAR(call.args[0], ox + 5 * s, 1e-9);
                }
            }
        }
        EXPECT_EQ(centre, c.centreLine ? 1 : 0);
        EXPECT_GE(reference, 1);
    }
}

// Loads near the section's centre line under long names: the names stand clear of every
// dimension and intensity text, and no text lies on another, so none moves when the figure is saved.
TEST_F(DiagramTest, LoadNamesStandClearOfTheLoadsTexts)
{
    struct Load {
        const char* name;
        double start, end;
    };
    const std::vector<std::vector<Load>> cases = {
        // an old levee inside a widening, the centre line near the figure's left edge
        {{"旧堤", 8, 14}, {"拡幅盛土", 3, 8}, {"拡幅盛土", 14, 191}, {"拡幅盛土", 10, 190}},
        {{"拡幅盛土", 0, 6}, {"拡幅盛土", 0, 5}, {"拡幅盛土", 2, 60}},
        // loads left of the centre line, their centres' dimensions under the next names
        {{"盛土", -40, -30}, {"押え盛土の長い名前", -38, -20}, {"押え盛土の長い名前", -30, 20}},
    };
    for (const auto& loads : cases) {
        ClearExchangeRecords();
        out1::FillTables(dir.Path());
        Inp04.loadCount = static_cast<int>(loads.size());
        for (std::size_t i = 0; i < loads.size(); ++i) {
            Inp04.loadStart[i + 1] = loads[i].start;
            Inp04.loadEnd[i + 1] = loads[i].end;
            Inp04.loadIntensity[i + 1] = 57;
            Inp04.loadName[i + 1] = loads[i].name;
        }
        Danmenzu::DrawSokujiLoad(report, 1, 240, 160);
        const DxfLog& log = recording.Last();
        SCOPED_TRACE(std::string(loads[0].name) + " " + std::to_string(loads[0].start));
        std::vector<const DxfEntity*> saved;
        for (const DxfEntity& e : log.entities)
            if (e.kind == DxfEntity::Kind::Text)
                saved.push_back(&e);
        const auto drawn = log.Calls("DrawText");
        ASSERT_EQ(saved.size(), drawn.size());
        for (std::size_t i = 0; i < saved.size(); ++i) {
            EXPECT_NEAR(saved[i]->points[0].x, drawn[i].args[0], 1e-9) << saved[i]->text;
            EXPECT_NEAR(saved[i]->points[0].y, drawn[i].args[1], 1e-9) << saved[i]->text;
        }
        for (std::size_t i = 0; i < saved.size(); ++i)
            for (std::size_t j = i + 1; j < saved.size(); ++j) {
                const DxfEntity& a = *saved[i];
                const DxfEntity& b = *saved[j];
                const bool apart = a.points[0].x + DxfTextWidth(a.text, a.height) <= b.points[0].x ||
                                   b.points[0].x + DxfTextWidth(b.text, b.height) <= a.points[0].x ||
                                   a.points[0].y + a.height <= b.points[0].y || b.points[0].y + b.height <= a.points[0].y;
                EXPECT_TRUE(apart) << "\"" << a.text << "\" on \"" << b.text << "\"";
            }
    }
}

TEST_F(DiagramTest, AnEmptyLoadFigureHasTheSmallestExtents)
{
    ClearExchangeRecords();
    out1::FillTables(dir.Path());
    Danmenzu::DrawSokujiLoad(report, 1, 240, 160);
    // -2 .. 2 both ways: s = min(140 / 4, 30 / 4) = 7.5, ox 80, oy 215.
    EXPECT_TRUE(HasLine(recording.Last(), 65, 215, 65, 216));
    EXPECT_TRUE(HasLine(recording.Last(), 95, 215, 95, 216));
    EXPECT_TRUE(HasLine(recording.Last(), 0, 215 - 15, 1, 215 - 15));
}

TEST_F(DiagramTest, SettlementRanges)
{
    struct Case {
        int kind;
        std::vector<double> values; // immediate (kinds 1, 3, 4: consolidation 0) or lateral (kind 2)
        std::vector<std::string> labels;
    };
    const Case cases[] = {
        {1, {}, {"0", "10", "20", "30", "40", "50"}},
        {2, {}, {"-20", "-10", "0", "10", "20"}},
        {3, {0.05}, {"0", "20", "40", "60", "80", "100"}},
        {1, {0.12, 0.01}, {"0", "30", "60", "90", "120", "150"}},
        {4, {0.15}, {"0", "30", "60", "90", "120", "150"}}, // the added steps stop at 0.15 itself
        {2, {-0.03, 0.01}, {"-40", "-20", "0", "20", "40"}},
    };
    for (const Case& c : cases) {
        ClearExchangeRecords();
        Inp03.posCount = static_cast<int>(c.values.size());
        for (std::size_t k = 0; k < c.values.size(); ++k) {
            Inp03.position[k + 1] = static_cast<double>(k);
            (c.kind == 2 ? Inp03.sokuhouHeni : Inp03.sokujiChinka)[k + 1] = c.values[k];
        }
        Danmenzu::DrawChinkaDiagram(report, c.kind, 100, 160);
        EXPECT_EQ(GridLabels(recording.Last()), c.labels) << c.kind << " " << c.values.size();
    }
}

TEST_F(DiagramTest, SettlementSeriesAndLegends)
{
    struct Case {
        int kind;
        bool camber;
        const char* name;
        std::vector<std::string> legend;
        std::size_t markerLines; // lines of markers and legend markers
    };
    const Case cases[] = {
        {1, false, "SokujiChinka.dxf", {}, 5 * 4},
        {2, false, "SokuhouChinka.dxf", {}, 5 * 4},
        {3, false, "TotalChinka.dxf", {"残留沈下量", "即時沈下量", "圧密沈下量"}, 3 + 4 + 4 + 5 * (4 + 4 + 3)},
        {4, false, "TateChinka.dxf", {"地盤沈下量"}, 4 + 5 * 4},
        {4, true, "TateChinka.dxf", {"地盤沈下量", "キャンバー量"}, 4 + 4 + 5 * 4 + 3 * 4},
    };
    mInp12.camberCount = 3;
    for (int j = 1; j <= 3; ++j) {
        mInp12.camberPos[j] = 10.0 * (j - 1) + 5;
        mInp12.camberValue[j] = 0.3; // widens the range also without camber
    }
    for (const Case& c : cases) {
        Inp01.camber = c.camber;
        EXPECT_EQ(Danmenzu::DrawChinkaDiagram(report, c.kind, 100, 160), c.name);
        const DxfLog& log = recording.Last();
        std::vector<std::string> legend;
        for (const DxfCall& t : log.Calls("DrawText"))
            if (t.args[0] > 15 && t.args[0] < 16)
                legend.push_back(t.text);
        EXPECT_EQ(legend, c.legend) << c.kind << c.camber;
        // Markers are the short lines (0.5 to 1.2 long) drawn in colour 1 in the graph, below the
        // section's check-position marks.
        std::size_t markers = 0;
        int colour = 7;
        for (const DxfCall& call : log.calls) {
            if (call.op == "SetColor")
                colour = static_cast<int>(call.args[0]);
            const auto& a = call.args;
            if (call.op == "DrawLine" && colour == 1 && a[1] < 65 && a[3] < 65 &&
                std::hypot(a[2] - a[0], a[3] - a[1]) < 1.2 && std::hypot(a[2] - a[0], a[3] - a[1]) > 0.5)
                ++markers;
        }
        EXPECT_EQ(markers, c.markerLines) << c.kind << c.camber;
        if (c.kind == 4) {
            EXPECT_EQ(GridLabels(log).back(), "350") << "camber widens the range";
        }
    }
    Danmenzu::DrawChinkaDiagram(report, 3, 100, 160);
    EXPECT_EQ(GridLabels(recording.Last()).back(), "100"); // no camber in other kinds
    EXPECT_EQ(Danmenzu::DrawChinkaDiagram(report, 9, 100, 160), "");
}

TEST_F(DiagramTest, MarkerShapes)
{
    DxfRecorder d;
    for (int style : {1, 2, 3, 4})
        Danmenzu::DrawMarker(d, 10, 20, style);
    const std::vector<std::vector<double>> expected = {
        {9.5, 20, 10, 20.5},    {10.5, 20, 10, 20.5},   {9.5, 20, 10, 19.5},    {10.5, 20, 10, 19.5},
        {9.5, 19.5, 9.5, 20.5}, {10.5, 19.5, 10.5, 20.5}, {9.5, 19.5, 10.5, 19.5}, {9.5, 20.5, 10.5, 20.5},
        {9.5, 19.5, 10, 20.5},  {10.5, 19.5, 10, 20.5},  {9.5, 19.5, 10.5, 19.5},
    };
    std::vector<std::vector<double>> lines;
    for (const DxfCall& c : d.Log().Calls("DrawLine"))
        lines.push_back(c.args);
    EXPECT_EQ(lines, expected);
}

// Two spans of 15 m: culvert minus ground displacements, file 4.
void FillResults(int file, bool secondSpanEmpty = false)
{
    CommonHari::tateOut.assign(3, {});
    for (int i = 1; i <= 2; ++i) {
        TateOutSpan& s = CommonHari::tateOut[i][file];
        if (i == 2 && secondSpanEmpty)
            continue;
        s.pointCount = 4;
        s.x = {0, 0, 5, 10, 15};
        s.groundVertDisp = {0, -30, -40, -40, -30};
        s.boxVertDisp = {0, -20, -45, -35, -40};
    }
    CommonHari::fileExtremes[file].relVertMin = -10;
    CommonHari::fileExtremes[file].relVertMax = 10;
}

TEST_F(DiagramTest, RelativeSettlementWithAFlatYieldLine)
{
    FillResults(4);
    Inp01.relativeAllowMm = 50;
    Inp01.relativeAllowPct = 0;
    EXPECT_EQ(Danmenzu::DrawSoutaiChinka(report, 4, 100, 160), "SoutaiChinka-4.dxf");
    const DxfLog& log = recording.Last();
    EXPECT_EQ(GridLabels(log), (std::vector<std::string>{"60", "30", "0", "-30", "-60"}));
    // The curve: three segments per span and one joining them, in colour 1.
    std::size_t curve = 0;
    int colour = 7;
    std::vector<std::vector<double>> colour3;
    for (const DxfCall& c : log.calls) {
        if (c.op == "SetColor")
            colour = static_cast<int>(c.args[0]);
        else if (c.op == "DrawLine" && colour == 1 && c.args[1] < 60)
            ++curve; // below the section's marks: the graph frame and the curve
        else if (c.op == "DrawLine" && colour == 3)
            colour3.push_back(c.args);
        if (c.op == "DrawText" && c.text == "許容空洞量")
            colour3.clear(); // the embankment's outlines before it
    }
    EXPECT_EQ(curve, 4u + 7); // the frame; three segments per span and the join between them
    // Allowable void and yield displacement: two horizontal lines at -50 and +50 over the culvert.
    ASSERT_EQ(colour3.size(), 2u);
    EXPECT_NEAR(colour3[0][1] + colour3[1][1], 2 * colour3[0][1] + 100 * 40.0 / 120, 1e-9);
    EXPECT_NEAR(std::fabs(colour3[0][2] - colour3[0][0]), std::fabs(colour3[1][2] - colour3[1][0]), 1e-9);
    EXPECT_TRUE(TextCall(log, "許容空洞量") && TextCall(log, "降伏変位量"));
    EXPECT_EQ(Danmenzu::DrawSoutaiChinka(report, 12, 100, 160), "SoutaiChinka-12.dxf");
}

TEST_F(DiagramTest, YieldLineStepsWhereTheFootingChanges)
{
    FillResults(1);
    Inp01.relativeAllowMm = 50;
    Inp01.relativeAllowPct = 1; // 10 x footing width (m) x 1 %: 37 mm, 42 mm for the last block
    Danmenzu::DrawSoutaiChinka(report, 1, 100, 160);
    const DxfLog& log = recording.Last();
    std::vector<std::vector<double>> steps;
    int colour = 7;
    for (const DxfCall& c : log.calls) {
        if (c.op == "SetColor")
            colour = static_cast<int>(c.args[0]);
        else if (c.op == "DrawLine" && colour == 3 && c.args[0] == c.args[2])
            steps.push_back(c.args);
    }
    ASSERT_EQ(steps.size(), 1u);
    // At most 1 mm past the block end 15 + 6 m from the left end (x = 9 m in the section frame).
    const double s = 140.0 / 44; // extents -22 .. 22
    const double ox = 80 - 44 * s * 0.5 + 22 * s;
    EXPECT_GE(steps[0][0], ox + 9 * s - 1e-9);
    EXPECT_LE(steps[0][0], ox + 9.001 * s + 1e-9);
}

// A span without points (its result file was missing) is left out of the curve, not read.
TEST_F(DiagramTest, EmptySpansAndMissingFiles)
{
    FillResults(5, true);
    Danmenzu::DrawSoutaiChinka(report, 5, 100, 160);
    EXPECT_TRUE(AllFinite(recording.Last()));
    CommonHari::tateOut.clear();
    Danmenzu::DrawSoutaiChinka(report, 6, 100, 160);
    Danmenzu::DrawSoutaiChinka(report, 0, 100, 160);
    EXPECT_TRUE(AllFinite(recording.Last()));
    ClearExchangeRecords();
    for (int kind = 1; kind <= 4; ++kind) {
        Danmenzu::DrawChinkaDiagram(report, kind, 100, 160);
        EXPECT_TRUE(AllFinite(recording.Last()));
    }
}

} // namespace

namespace {

// Every ground figure of a project, and of records full of bad numbers, written to files: each
// loads and audits cleanly in ezdxf and holds exactly the texts drawn, decoded.
class GroundFilesTest : public FigureTest {
protected:
    void DrawAll(int tag)
    {
        out1::FillTables(dir.Path());
        clsZVOut report;
        Danmenzu::DrawSokumenzu(report, 65, 160);
        Danmenzu::DrawHeimenzu(report, 65, 160);
        Danmenzu::DrawTeitai(report, 110, 170);
        Danmenzu::DrawSokujiLoad(report, tag, 240, 160);
        Danmenzu::DrawSokujiLoad(report, tag + 10, 240, 160);
        for (int kind = 1; kind <= 4; ++kind)
            Danmenzu::DrawChinkaDiagram(report, kind, 100, 160);
        Danmenzu::DrawSoutaiChinka(report, tag, 100, 160);
    }
    // The files drawn so far, each renamed with the pass number (some names are fixed).
    std::vector<std::filesystem::path> Keep(const DxfRecording& recording, int pass)
    {
        std::vector<std::filesystem::path> files;
        for (const auto& log : recording.Drawings()) {
            EXPECT_TRUE(AllFinite(*log)) << log->savedAs;
            auto kept = log->savedAs;
            kept += "." + std::to_string(pass);
            std::filesystem::rename(log->savedAs, kept);
            files.push_back(kept);
        }
        return files;
    }
    // Each file loads and audits cleanly; withTexts: the file holds exactly the texts drawn.
    void Check(const std::vector<std::filesystem::path>& files, const DxfRecording* withTexts)
    {
        const auto results = testsupport::CheckWithEzdxf(files);
        for (std::size_t i = 0; i < files.size(); ++i) {
            const auto& r = results[i];
            SCOPED_TRACE(files[i].filename().string());
            ASSERT_TRUE(r.loaded) << r.error;
            EXPECT_EQ(r.auditErrors, 0) << (r.auditMessages.empty() ? "" : r.auditMessages[0]);
            EXPECT_EQ(r.nonFinite, 0);
            if (!withTexts)
                continue;
            std::vector<std::string> drawn;
            for (const DxfCall& c : withTexts->Drawings()[i]->calls)
                if ((c.op == "DrawText" || c.op == "DrawUprightText" || c.op == "DrawDimension") && !c.text.empty())
                    drawn.push_back(c.text);
            EXPECT_EQ(r.texts, drawn);
        }
    }
};

TEST_F(GroundFilesTest, ProjectFiguresAreValidDrawings)
{
    FillSampleProject();
    Inp01.relativeAllowMm = 50;
    Inp01.relativeAllowPct = 1;
    Inp01.camber = true;
    mInp12.camberCount = 2;
    mInp12.camberPos[1] = 0;
    mInp12.camberValue[1] = 0.02;
    mInp12.camberPos[2] = 30;
    mInp12.camberValue[2] = 0.05;
    Inp04.loadCount = 22;
    for (int i = 1; i <= 22; ++i) {
        Inp04.loadStart[i] = -20 + i;
        Inp04.loadEnd[i] = -14 + 1.5 * i;
        Inp04.loadIntensity[i] = 12.5 * i;
        Inp04.loadName[i] = i % 2 ? "盛土" : "押え盛土";
    }
    FillResults(1);
    DxfRecording recording(true);
    DrawAll(1);
    ASSERT_EQ(recording.Count(), 10u);
    Check(Keep(recording, 1), &recording);
    EXPECT_EQ(messages.Count(), 0u);
}

TEST_F(GroundFilesTest, BadRecordsGiveValidDrawings)
{
    DxfRecording recording(true);
    std::vector<std::filesystem::path> files;
    const double values[] = {0.0, kNaN, 1e300, -1e300, kInf};
    for (int pass = 0; pass < 5; ++pass) {
        const double v = values[pass];
        FillSampleProject();
        Inp06.offset = v;
        Inp06.layer[1].x[2] = v;
        Inp06.layer[1].surcharge[2] = v;
        Inp05.blockLength[1][2] = v;
        Inp07.page[2][1].topSlab = v;
        Inp02.depth[2] = v;
        Inp02.waterDepth = v;
        Inp03.position[3] = v;
        Inp03.sokujiChinka[2] = v;
        Inp03.sokuhouHeni[4] = v;
        Inp04.loadCount = 2;
        Inp04.loadStart[1] = v;
        Inp04.loadEnd[1] = 3;
        Inp04.loadIntensity[2] = v;
        Inp10.normal.pos[2] = v;
        mInp12.camberCount = 1;
        mInp12.camberValue[1] = v;
        Inp01.camber = true;
        Inp01.relativeAllowMm = v;
        elsInp.spanLength[2] = pass == 2 ? 1e9 : v; // a long span is sampled up to the cap only
        FillResults(2 + pass);
        CommonHari::tateOut[1][2 + pass].boxVertDisp[2] = v;
        CommonHari::fileExtremes[2 + pass].relVertMax = v;
        DrawAll(2 + pass);
        const auto kept = Keep(recording, pass);
        files.insert(files.end(), kept.begin(), kept.end());
        recording.Clear();
    }
    Check(files, nullptr);
    EXPECT_EQ(messages.Count(), 0u);
}

} // namespace
