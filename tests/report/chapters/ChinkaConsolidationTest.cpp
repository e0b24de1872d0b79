#include "report/chapters/Out_chinka.h"

#include "platform/dxf/DxfRecorder.h"
#include "report/core/FigureSettings.h"
#include "tests/report/chapters/ChapterFixture.h"
#include "tests/support/EzdxfCheck.h"

#include <cmath>

namespace {

void SetCurve(CurveRecord* table, int slot, int id, int interp, std::vector<double> p, std::vector<double> v)
{
    CurveRecord& c = table[slot];
    c.curveId = id;
    c.interp = interp;
    for (std::size_t j = 0; j < p.size(); ++j) {
        c.curveP[j + 1] = p[j];
        c.curveValue[j + 1] = v[j];
    }
}

// Soil layers: sand to 1.5 m (the base level), clay by the Δe method to 4 m, by the Mv method to
// 6 m, by the Cc method to 8 m, clay without a method to 9 m.
void FillLayers()
{
    Inp02.layerCount = 5;
    const double depth[] = {1.5, 4, 6, 8, 9};
    const int method[] = {2, 1, 2, 3, 0};
    for (int i = 1; i <= 5; ++i) {
        Inp02.depth[i] = depth[i - 1];
        Inp02.soilKind[i] = i == 1 ? 1 : 2;
        Inp02.chinkaMethod[i] = method[i - 1];
        Inp02.unitWeightWet[i] = 17.5;
        Inp02.unitWeightSat[i] = 18.25;
        Inp02.eSokuji[i] = 1500 + 100 * i;
        Inp02.elogpNo[i] = 1;
        Inp02.logMvNo[i] = 2;
        Inp02.logCvNo[i] = 3;
        Inp02.cc[i] = 0.35 + 0.01 * i;
        Inp02.qo[i] = 5.5 * i;
        Inp02.drainage[i] = i % 3;
    }
    Inp02.foundationDepth = 1.5;
    Inp02.waterDepth = 2.25;
}

class ChinkaConsolidation : public ChapterTest {
protected:
    void SetUp() override
    {
        ChapterTest::SetUp();
        out1::FillTables(dir.Path());
        out1::workFolder = dir.Path();
    }
};

} // namespace

// The formulas for every pair of void-ratio descriptions, mean-pressure form and time switch.
TEST_F(ChinkaConsolidation, FormulasFollowTheMethodSwitches)
{
    std::vector<std::string> all;
    for (int ep : {1, 2, 3, 0})
        for (int mv : {1, 2})
            for (int time : {0, 1}) {
                SetUp();
                Units(ep != 2);
                Inp02.ePMethod = ep;
                Inp02.mvCvPMethod = mv;
                Inp06.timeCalc = time;
                Out_chinka::WriteChinkaFormulas(*zv);
                const std::vector<std::string> doc = Document();
                all.push_back("== ePMethod " + std::to_string(ep) + ", mvCvPMethod " + std::to_string(mv) + ", time " +
                              std::to_string(time));
                all.insert(all.end(), doc.begin(), doc.end());
                // With the time part the clause ends with a page break, without it with a blank line.
                EXPECT_EQ(doc.back(), time ? "@f;" : "") << ep << mv << time;
            }
    EXPECT_EQ(all, Golden("chinka-formulas.txt", all));
}

// The soil-layer table, and the curves the clay layers use: each once, in table order.
TEST_F(ChinkaConsolidation, SoilTableAndCurveList)
{
    DxfRecording recording;
    FillLayers();
    Inp06.timeCalc = 1;
    SetCurve(ELOGP, 1, 7, 1, {10, 100}, {1.2, 1.0});
    SetCurve(ELOGP, 2, 1, 1, {10, 100}, {1.5, 1.1});
    SetCurve(ELOGP, 3, 1, 1, {20, 200}, {1.4, 1.2});  // the same number: used by the second layer that names it
    SetCurve(LOGMVLOGP, 1, 2, 1, {10, 100}, {0.002, 0.001});
    SetCurve(LOGCVLOGP, 4, 3, 1, {10, 100}, {0.03, 0.01});
    Inp02.logCvNo[5] = 9; // no such curve: "----" in the table, nothing drawn
    Out_chinka::WriteSoilLayerTable(*zv);
    Out_chinka::WriteCurveList(*zv);
    const std::vector<std::string> doc = Document();
    EXPECT_EQ(doc, Golden("chinka-soil-curves-si.txt", doc));
    ASSERT_EQ(recording.Count(), 3u);
    // Δe (layer 2) and Cc (layer 4) both name e-logP curve 1: the first two curves of that number,
    // one line each; curve 7 is not named.
    EXPECT_EQ(recording.Drawings()[0]->savedAs.filename(), "elogp.dxf");
    int curveLines = 0;
    for (const DxfCall& c : recording.Drawings()[0]->calls)
        curveLines += c.op == "DrawLine" && c.args[0] != c.args[2] && c.args[1] != c.args[3];
    EXPECT_EQ(curveLines, 2);
    EXPECT_EQ(recording.Drawings()[1]->savedAs.filename(), "logmvlogp.dxf");
    EXPECT_EQ(recording.Drawings()[2]->savedAs.filename(), "logcvlogp.dxf");
    // Curves of all three kinds: the logCv-logP figure begins a page.
    EXPECT_EQ(Count(doc, "@f;"), 1);

    struct Case {
        int methods[2];
        bool time;
        std::vector<std::string> figures;
        int pageBreaks;
    };
    const Case cases[] = {
        {{1, 3}, true, {"elogp.dxf", "logcvlogp.dxf"}, 0},
        {{2, 2}, false, {"logmvlogp.dxf"}, 0},
        {{0, 0}, true, {"logcvlogp.dxf"}, 0}, // no method: its logCv-logP curve still drawn
        {{0, 0}, false, {}, 0},
    };
    for (const Case& c : cases) {
        SetUp();
        recording.Clear();
        FillLayers();
        Inp02.layerCount = 3;
        Inp02.chinkaMethod[2] = c.methods[0];
        Inp02.chinkaMethod[3] = c.methods[1];
        Inp06.timeCalc = c.time;
        SetCurve(ELOGP, 1, 1, 1, {10, 100}, {1.5, 1.1});
        SetCurve(LOGMVLOGP, 1, 2, 1, {10, 100}, {0.002, 0.001});
        SetCurve(LOGCVLOGP, 1, 3, 1, {10, 100}, {0.03, 0.01});
        Out_chinka::WriteCurveList(*zv);
        const std::vector<std::string> d = Document();
        std::vector<std::string> figures;
        for (const auto& log : recording.Drawings())
            figures.push_back(log->savedAs.filename().string());
        EXPECT_EQ(figures, c.figures) << c.methods[0] << c.methods[1] << c.time;
        EXPECT_EQ(Count(d, "@f;"), c.pageBreaks);
    }
}

// One block of two tables per check position within pages of 55 lines; the heading takes one.
TEST_F(ChinkaConsolidation, ResultBlocksBreakPages)
{
    DxfRecording recording;
    struct Case {
        int layers, positions;
        std::vector<int> breaksBefore;
    };
    const Case cases[] = {
        {3, 5, {4}},          // 54 - 3 × 17 = 3; then 55 - 17 = 38 and 21
        {22, 3, {1, 2, 3}},   // a block of 55 lines never fits the 54 left
        {0, 5, {5}},          // 11 lines a block: four fit
        {3, 0, {}},
    };
    for (const Case& c : cases) {
        SetUp();
        FillLayers();
        Inp02.chinkaMethod[2] = Inp02.chinkaMethod[3] = Inp02.chinkaMethod[4] = 0; // no curve list
        Out03.layerCount = c.layers;
        Inp03.posCount = c.positions;
        Out_chinka::WriteChinkaResults(*zv);
        const std::vector<std::string> doc = Document();
        std::vector<int> breaks;
        int position = 0;
        bool results = false, pending = false;
        for (const std::string& l : doc) {
            results = results || TextOf(l) == "圧密沈下量の計算結果";
            if (!results)
                continue;
            pending = pending || l == "@f;";
            if (TextOf(l).rfind("　計算地点　", 0) == 0) {
                ++position;
                if (pending)
                    breaks.push_back(position);
                pending = false;
            }
        }
        EXPECT_TRUE(results);
        EXPECT_EQ(position, c.positions);
        EXPECT_EQ(breaks, c.breaksBefore) << c.layers << " layers";
    }
}

// The stress and parameter tables take the method of the soil layer each calculation layer lies
// in; the time tables show the converted layers with their borders, days and settlements.
TEST_F(ChinkaConsolidation, TablesPerPositionAndTimeResults)
{
    DxfRecording recording;
    FillLayers();
    Inp03.posCount = 2;
    for (int k = 1; k <= 2; ++k) {
        Inp03.posName[k] = k == 1 ? std::string(50, ' ') : "堤体中央" + std::string(42, ' ');
        Inp03.position[k] = 2.5 * k;
        Inp03.chinka[k] = 0.0125 * k;
    }
    // Calculation layers: the Δe layer cut at the groundwater (2.25 m), the boundary at 4 m, inside
    // the Mv and Cc layers, below every layer.
    const double bottoms[] = {2.25, 4.0, 5.0, 8.0, 9.0, 12.0};
    Out03.layerCount = 6;
    for (int i = 1; i <= 6; ++i) {
        Out03.layerBottom[i] = bottoms[i - 1];
        Out03.layerThickness[i] = 0.75 + i;
        Out03.qo[i] = 4.5 * i;
        for (int k = 1; k <= 2; ++k) {
            ChinkaLayerRecord& l = Out03.layer[i];
            l.po[k] = 20.125 * i + k;
            l.deltaP[k] = 40.5 - i;
            l.e0[k] = 1.5 - 0.05 * i;
            l.e1[k] = 1.3 - 0.05 * i;
            l.mv[k] = 0.0012345 * i;
            l.settlement[k] = 0.00123 * i * k;
        }
    }
    const std::pair<double, int> depths[] = {{0, 1}, {1.5, 1}, {1.6, 2}, {4.0, 2}, {4.0 + 5e-11, 2}, {7.9, 4}, {9.5, 1}};
    for (const auto& [depth, layer] : depths)
        EXPECT_EQ(Out_chinka::GetLayerAtDepth(depth), layer) << depth;
    EXPECT_EQ(Out_chinka::GetLayerLetter(1), "A");
    EXPECT_EQ(Out_chinka::GetLayerLetter(26), "Z");
    EXPECT_EQ(Out_chinka::GetLayerLetter(27), "");
    EXPECT_EQ(Out_chinka::GetLayerLetter(0), "");

    Inp06.timeCalc = 1;
    Inp06.loadDays = 30;
    Out07.groupCount = 3;
    const int rows[] = {3, 1, 2};
    for (int g = 1; g <= 3; ++g) {
        Out07.groupDrainage[g] = g == 2 ? 2 : 1;
        for (int k = 1; k <= 2; ++k) {
            Out07.groupLayers[g].layerCount[k] = rows[g - 1];
            for (int j = 1; j <= rows[g - 1]; ++j) {
                Out07.groupLayers[g].thickness[k][j] = 0.5 * j;
                Out07.groupLayers[g].pressureP[k][j] = 60.25 + j;
                Out07.groupLayers[g].cv[k][j] = 0.0123456 * j;
                Out07.groupLayers[g].settlement[k][j] = 0.01234 * j;
            }
            Out07.groupSteps[g].convertedThickness[k] = 1.875 * g;
            for (int u = 1; u <= 10; ++u) {
                Out07.groupSteps[g].days[k][u] = 3.5 * u * g;
                Out07.groupSteps[g].settlement[k][u] = 0.004 * u;
                Out07.totalSteps.days[k][u] = 4.5 * u;
                Out07.totalSteps.settlement[k][u] = 0.012 * u;
            }
        }
    }
    Out_chinka::WriteChinkaStressTable(*zv, 1);
    Out_chinka::WriteChinkaParamTable(*zv, 1);
    Units(false);
    Out_chinka::WriteChinkaTimeResults(*zv);
    const std::vector<std::string> doc = Document();
    EXPECT_EQ(doc, Golden("chinka-position-tables.txt", doc));
    EXPECT_EQ(recording.Count(), 2u);

    // Instantaneous loading; no positions writes nothing.
    Inp06.loadDays = 5e-11;
    Out_chinka::WriteChinkaTimeResults(*zv);
    EXPECT_TRUE(Has(Document(), "　2) 計算結果（瞬間載荷）"));
    Inp03.posCount = 0;
    Out_chinka::WriteChinkaTimeResults(*zv);
    EXPECT_TRUE(Document().empty());
}

// A layer or position without settlement has no degree of consolidation: its days read "－"
// in every row, the layers' and the total's alike, beside the days of a layer that settles.
TEST_F(ChinkaConsolidation, TimeTableWithoutSettlementHasNoDays)
{
    // Position 1: layer A without settlement beside B; position 2: nothing settles. The days of the
    // layers without settlement are those an older calculation left (1, then 0).
    Inp03.posCount = 2;
    Out07.groupCount = 2;
    for (int k = 1; k <= 2; ++k)
        for (int u = 1; u <= 10; ++u) {
            Out07.groupSteps[1].days[k][u] = u == 1 ? 1 : 0;
            Out07.groupSteps[2].days[k][u] = k == 1 ? 10.0 * u : 37.0 * u;
            Out07.groupSteps[2].settlement[k][u] = k == 1 ? 0.002 * u : 0;
            Out07.totalSteps.days[k][u] = k == 1 ? 10.0 * u : 0;
            Out07.totalSteps.settlement[k][u] = Out07.groupSteps[2].settlement[k][u];
        }
    auto daysRow = [&](int pos, const std::string& label) {
        Out_chinka::WriteChinkaTimeTable(*zv, pos);
        for (const std::string& line : Document())
            if (line.find(";" + label + "@c;日数") != std::string::npos)
                return line;
        return std::string();
    };
    std::string none;
    for (int u = 1; u <= 9; ++u)
        none += "－@c;";
    const std::string some = "   10@c;   20@c;   30@c;";
    const struct {
        int pos;
        const char* label;
        const std::string& days;
    } rows[] = {{1, "A", none}, {1, "B", some}, {1, "全", some}, {2, "A", none}, {2, "B", none}, {2, "全", none}};
    for (const auto& r : rows) {
        const std::string line = daysRow(r.pos, r.label);
        EXPECT_NE(line.find(r.days), std::string::npos) << r.pos << " " << r.label << ": " << line;
    }
}

TEST(ChinkaCurves, AxisFunctionsAndSpline)
{
    const std::pair<double, int> exponents[] = {{0, -5}, {1e-5, -5}, {1e-6, -5}, {1, 0}, {1000, 3}, {1000.5, 4}, {0.5, 0}};
    for (const auto& [v, a] : exponents)
        EXPECT_EQ(Out_chinka::GetDecadeExponent(v), a) << v;
    const std::pair<double, const char*> texts[] = {{1000, "1000"}, {0.01, "0.01"}, {0.5, "0.5"}, {10, "10"}, {0.00001, "0.00001"}};
    for (const auto& [v, t] : texts)
        EXPECT_EQ(Out_chinka::FormatAxisValue(v), t) << v;

    EXPECT_DOUBLE_EQ(FuncELogP::Log10(1), 0);
    EXPECT_DOUBLE_EQ(FuncELogP::Log10(10), 1);
    EXPECT_EQ(FuncELogP::Log10(0), 0);
    EXPECT_EQ(FuncELogP::Log10(-3), 0);

    ClearInputRecords();
    // Equally spaced in log p: the natural spline through (0, 0), (1, 1), (2, 0) gives 0.6875 at 0.5.
    SetCurve(ELOGP, 2, 5, 1, {1, 10, 100}, {9, 9, 9}); // the same number, straight lines: not used
    SetCurve(ELOGP, 4, 5, 2, {1, 10, 100}, {0, 1, 0});
    SetCurve(ELOGP, 6, 6, 2, {10, 100, 1000, 0, 5000}, {2, 1.5, 1.2, 0, 0.1}); // three points
    SetCurve(ELOGP, 7, 8, 2, {10, 100}, {2, 1});                                // two: a straight line
    SetCurve(ELOGP, 8, 9, 2, {10}, {2});
    SetCurve(ELOGP, 9, 10, 1, {10, 100}, {2, 1});
    std::vector<double> p10, v10;
    for (int j = 0; j < 10; ++j) {
        p10.push_back(std::pow(2.0, j) * 10);
        v10.push_back(2.0 - 0.1 * j); // a straight line in log p: the spline keeps it
    }
    SetCurve(ELOGP, 10, 11, 2, p10, v10);
    struct Case {
        int id;
        double p, value;
    };
    const Case cases[] = {
        {5, 1, 0},
        {5, std::sqrt(10.0), 0.6875},
        {5, 10, 1},
        {5, 100, 0},
        {5, 100 + 1e-11, 0},
        {5, 100 + 1e-9, 0}, // beyond the last point
        {5, 1 - 1e-9, 0},
        {6, 10, 2},
        {6, 1000, 1.2},
        {6, 2000, 0},       // the fourth pressure ends the curve
        {8, std::sqrt(1000.0), 1.5},
        {9, 10, 0},
        {10, 50, 0},        // straight lines: no spline value
        {12, 50, 0},        // no such curve
        {11, 10 * std::pow(2.0, 4.5), 2.0 - 0.45},
        {11, 5120, 1.1},
    };
    for (const Case& c : cases) {
        CurveRecord row{};
        row.curveId = c.id;
        EXPECT_NEAR(FuncELogP::ElogPSplineValue(row, c.p), c.value, 1e-12) << c.id << " at " << c.p;
    }
    EXPECT_NEAR(FuncELogP::ElogPSplineValue(ELOGP[4], 100 + 1e-11), 0.0, 1e-9);
    SetCurve(LOGCVLOGP, 3, 4, 2, {1, 10, 100}, {0, 1, 0});
    EXPECT_NEAR(FuncELogP::LogPSplineValue(LOGCVLOGP, 4, std::sqrt(10.0)), 0.6875, 1e-12);
    ClearInputRecords();
}

// The e-logP figure of the example: decades 10 .. 1000, void ratios 0 .. 2 by 0.5; and figures of
// bad curves stay valid drawings.
TEST_F(ChinkaConsolidation, CurveFiguresScaleTheirAxesAndLeaveBadPointsOut)
{
    DxfRecording recording(true);
    SetCurve(ELOGP, 1, 1, 1, {10, 20, 50, 100, 200, 500}, {1.6, 1.5, 1.3, 1.1, 0.9, 0.8});
    SetCurve(ELOGP, 2, 2, 2, {20, 100, 400}, {1.55, 1.2, 0.95});
    bool used[rpt::kCurves + 1] = {};
    used[1] = used[2] = true;
    Out_chinka::DrawElogPFigure(used, 30);
    const DxfLog& e = recording.Last();
    std::vector<std::string> numbers;
    std::vector<double> verticals;
    for (const DxfCall& c : e.Calls("DrawText"))
        numbers.push_back(c.text);
    for (const DxfCall& c : e.Calls("DrawLine"))
        if (c.args[0] == c.args[2] && c.args[1] == 15 && c.args[3] == 75)
            verticals.push_back(c.args[0]);
    ASSERT_EQ(verticals.size(), 20u);
    EXPECT_DOUBLE_EQ(verticals.front(), 20);
    EXPECT_NEAR(verticals[10], 77.5, 1e-9);
    EXPECT_NEAR(verticals.back(), 135, 1e-9);
    const std::vector<std::string> axis = {"10", "100", "1000", "0.0", "0.5", "1.0", "1.5", "2.0", "1", "2"};
    EXPECT_EQ(numbers, axis);
    EXPECT_EQ(e.savedAs.filename(), "elogp.dxf");

    // One point, zero and negative pressures and values, a pressure above 10000, no curve.
    SetCurve(LOGMVLOGP, 1, 1, 1, {10}, {0.001});
    SetCurve(LOGMVLOGP, 2, 2, 1, {10, -100, 1000}, {0.002, 0.001, -0.0005});
    SetCurve(LOGMVLOGP, 3, 3, 2, {100, 1000, 100000}, {0.003, 0.001, 0.0002});
    SetCurve(LOGMVLOGP, 4, 4, 2, {10, 20, 40}, {0, 0, 0});
    SetCurve(LOGCVLOGP, 1, 1, 1, {}, {});
    bool all[rpt::kCurves + 1] = {};
    std::fill(all + 1, all + 5, true);
    Out_chinka::DrawLogLogFigure(all, 30, LOGMVLOGP, "logmvlogp.dxf");
    const DxfLog& mv = recording.Last();
    EXPECT_EQ(mv.Calls("DrawCircle").size(), 1u);
    Out_chinka::DrawLogLogFigure(all, 30, LOGCVLOGP, "logcvlogp.dxf");
    std::vector<std::filesystem::path> files;
    for (const auto& log : recording.Drawings()) {
        files.push_back(log->savedAs);
        EXPECT_EQ(log->dropped, 0) << log->savedAs;
    }
    const auto results = testsupport::CheckWithEzdxf(files);
    for (std::size_t i = 0; i < files.size(); ++i) {
        EXPECT_TRUE(results[i].loaded) << results[i].error;
        EXPECT_EQ(results[i].auditErrors, 0);
        EXPECT_EQ(results[i].nonFinite, 0);
    }
    EXPECT_EQ(Jijyu::failedFigures, 0);
}

// Pressures and void ratios no curve dialog takes (a damaged file read by another way): the
// sampled curve and the axes still end, with what has a place on the axes drawn.
TEST_F(ChinkaConsolidation, CurveFiguresEndWhateverThePressures)
{
    DxfRecording recording(true);
    SetCurve(ELOGP, 1, 1, 2, {-1e15, 10, 100}, {1.5, 1.2, 1.0});
    SetCurve(ELOGP, 2, 2, 2, {1e300, 1e301, HUGE_VAL}, {-1e15, 1.0, 0.5});
    SetCurve(ELOGP, 3, 3, 2, {std::nan(""), 1, 2}, {1, 0.5, std::nan("")});
    bool used[rpt::kCurves + 1] = {};
    used[1] = used[2] = used[3] = true;
    Out_chinka::DrawElogPFigure(used, 30);
    const DxfLog& e = recording.Last();
    EXPECT_EQ(e.savedAs.filename(), "elogp.dxf");
    EXPECT_GT(e.Calls("DrawLine").size(), 10u);
    bool all[rpt::kCurves + 1] = {};
    all[1] = true;
    SetCurve(LOGMVLOGP, 1, 1, 2, {-1e4, 10, 100}, {0.001, 0.002, 0.003});
    Out_chinka::DrawLogLogFigure(all, 30, LOGMVLOGP, "logmvlogp.dxf");
    EXPECT_EQ(recording.Last().savedAs.filename(), "logmvlogp.dxf");
}

// The settlement–time axes: whole 50 mm above the largest settlement (the first step without
// settlement), the time one step beyond the slowest 90 % point and the loading period; every line
// stays inside the figure.
TEST_F(ChinkaConsolidation, SettlementTimeAxes)
{
    DxfRecording recording;
    struct Case {
        int groups;
        double days90, finalMm, loadDays;
        std::vector<std::string> timeLabels, settleLabels;
    };
    const std::vector<std::string> noSettlement = {"0", "10", "20", "30", "40", "50"};
    const Case cases[] = {
        {1, 95, 123.4, 0, {"22", "44", "66", "88", "110"}, {"0", "30", "60", "90", "120", "150"}},
        {2, 100, 50, 30, {"30", "60", "90", "120", "150"}, {"0", "10", "20", "30", "40", "50"}},
        {0, 0, 0, 0, {"2", "4", "6", "8", "10"}, noSettlement},
        {2, 0, 0, 90, {"20", "40", "60", "80", "100"}, noSettlement},
        {1, 10, 80, 180, {"50", "100", "150", "200", "250"}, {"0", "20", "40", "60", "80", "100"}},
    };
    for (const Case& c : cases) {
        SetUp();
        recording.Clear();
        Inp06.loadDays = c.loadDays;
        Inp03.posCount = 3;
        Out07.groupCount = c.groups;
        for (int g = 1; g <= c.groups; ++g)
            for (int u = 1; u <= 10; ++u) {
                Out07.groupSteps[g].days[3][u] = c.days90 * u / 9 / g;
                Out07.groupSteps[g].settlement[3][u] = c.finalMm / 1000 * u / 10 / g;
            }
        for (int u = 1; u <= 10; ++u)
            Out07.totalSteps.settlement[3][u] = c.finalMm / 1000 * u / 10;
        EXPECT_EQ(Out_chinka::DrawChinkaTimeFigure(*zv, 3, 80, 160), "atumitu3.dxf");
        const DxfLog& log = recording.Last();
        std::vector<std::string> texts;
        for (const DxfCall& t : log.Calls("DrawText"))
            texts.push_back(t.text);
        ASSERT_GE(texts.size(), 14u);
        EXPECT_EQ(std::vector<std::string>(texts.begin() + 1, texts.begin() + 7), c.settleLabels) << c.days90;
        EXPECT_EQ(std::vector<std::string>(texts.begin() + 9, texts.begin() + 14), c.timeLabels) << c.days90;
        EXPECT_EQ(log.savedAs, dir.File("atumitu3.dxf"));
        for (const DxfCall& line : log.Calls("DrawLine")) {
            // Only the letters' leaders run on from the axis's end, to letters set apart.
            const bool leader = line.args[0] == 160 - 15 && line.args[2] > line.args[0];
            for (int e = 0; e < 4; e += 2) {
                EXPECT_GE(line.args[e], 0) << c.loadDays;
                EXPECT_LE(line.args[e], leader ? 160 : 160 - 15) << c.loadDays;
            }
        }
        // Without settlement no degree points: no markers, only the lines along the time axis, and
        // no curve letters over the axis label.
        if (c.finalMm == 0) {
            EXPECT_EQ(log.Calls("DrawLine").size(), 2 + 6 + 5 + 2 + c.groups + 2u);
            EXPECT_EQ(texts.size(), 1 + 6 + 2 + 5 + 1 + 1u);
        }
    }
}
