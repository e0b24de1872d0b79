// Consolidation settlement and its time computed by the engine for Δe, Mv and Cc layers, handed
// over through the exchange files and printed by the ground-displacement chapter.
#include "main/app/ExchangeFiles.h"
#include "main/engine/CalcMain.h"
#include "main/model/ConditionRecords.h"
#include "main/model/ResultRecords.h"
#include "platform/text/NumberFormat.h"
#include "platform/dxf/DxfRecorder.h"
#include "report/chapters/Out_chinka.h"
#include "report/core/UnitKeta.h"
#include "tests/main/engine/ConditionTestSupport.h"
#include "tests/report/chapters/ChapterFixture.h"
#include "tests/support/EzdxfCheck.h"
#include "tests/support/RecordGuard.h"
#include "tests/support/TempProgramFolder.h"

#include <cstdlib>

namespace {

using UnitKeta::FormatFixed;
namespace fs = std::filesystem;

// Curve `slot` of a table: number id, kind, pressures and values.
void Curve(CurveData (&table)[kMaxCurves], int slot, int id, int interp, std::vector<double> p, std::vector<double> v)
{
    table[slot] = DefaultCurve();
    table[slot].curveId = id;
    table[slot].interp = interp;
    for (std::size_t j = 0; j < p.size(); ++j) {
        table[slot].curveP[j] = p[j];
        table[slot].curveValue[j] = v[j];
    }
}

class ChinkaConsolidationEndToEnd : public ChapterTest {
protected:
    testsupport::RecordGuard guard;
    testsupport::TempProgramFolder program;
    testsupport::TempFolder work{"Kd4 work "};

    // Sand to the base level at 1 m, then clay by the Δe method to 4 m (groundwater at 2 m splits
    // it), the Mv method to 6 m and the Cc method to 8 m; an embankment 3 m high; a time calculation.
    static void MakeProject()
    {
        g_Kihon = DefaultKihon(true);
        g_Soil = DefaultSoil();
        g_Kentou = DefaultKentou();
        g_Load = DefaultLoad();
        g_Morido = DefaultMorido();
        for (auto* table : {&g_ElogP, &g_LogMv, &g_LogCv})
            for (CurveData& c : *table)
                c = DefaultCurve();
        Curve(g_ElogP, 0, 1, 2, {10, 20, 50, 100, 200, 500}, {1.6, 1.5, 1.35, 1.2, 1.05, 0.8});
        Curve(g_LogMv, 0, 2, 1, {10, 100, 1000}, {0.002, 0.001, 0.0004});
        Curve(g_LogCv, 0, 3, 2, {10, 40, 160, 640}, {0.05, 0.03, 0.02, 0.012});
        g_Soil.layerCount = 4;
        const double depth[] = {1, 4, 6, 8};
        const int method[] = {0, 1, 2, 3};
        for (int i = 0; i < 4; ++i) {
            g_Soil.depth[i] = depth[i];
            g_Soil.soilKind[i] = i == 0 ? 1 : 2;
            g_Soil.unitWeightWet[i] = 18;
            g_Soil.unitWeightSat[i] = 19;
            g_Soil.eSokuji[i] = 2000;
            g_Soil.chinkaMethod[i] = method[i];
            g_Soil.elogpNo[i] = 1;
            g_Soil.logMvNo[i] = 2;
            g_Soil.logCvNo[i] = 3;
            g_Soil.drainage[i] = i == 3 ? 2 : 1;
            g_Soil.cc[i] = 0.45;
        }
        g_Soil.foundationDepth = 1;
        g_Soil.depthSokuji = 8;
        g_Soil.depthChinka = 8;
        g_Soil.waterDepth = 2;
        g_Soil.ePMethod = 1;
        g_Soil.mvCvPMethod = 1;
        conditiontest::SetTrapezoidEmbankment(g_Morido, {0, 2, 8, 10}, {0, 3, 3, 0}, 18);
        g_Morido.timeCalc = 1;
        g_Morido.loadDays = 30;
        g_Kentou.posCount = 2;
        g_Kentou.position[0] = 3;
        g_Kentou.position[1] = 5;
        g_Load.widthB = 10;
        g_Load.depthL = 40;
        g_Load.depth2b = 5;
    }

    // The days tables of the check positions, in order.
    static std::vector<std::vector<std::vector<std::string>>> DaysTables(const std::vector<std::string>& doc)
    {
        std::vector<std::vector<std::vector<std::string>>> days;
        for (int n = 0;; ++n) {
            const auto rows = Rows(doc, n);
            if (rows.empty())
                break;
            if (rows[0].size() > 2 && rows[0][2] == "圧密度(％)")
                days.push_back(rows);
        }
        return days;
    }

    // The report of the ground chapter from the calculation, through the exchange files.
    std::vector<std::string> GroundReport()
    {
        EXPECT_TRUE(WriteExchangeFiles(work.Path()));
        out1::jibanState = 1;
        out1::jibanDetail = 1;
        out1::workFolder = work.Path();
        const fs::path report = work.File("Kd4Tmp.out");
        out1::Chapters chapters;
        chapters.chinka = [](clsZVOut& z) { Out_chinka::WriteChinkaChapter(z); };
        EXPECT_TRUE(WriteReport(report, work.File(kInputExchangeName), work.File(kResultExchangeName), chapters));
        return Document();
    }
};

} // namespace

TEST_F(ChinkaConsolidationEndToEnd, PrintedConsolidationAndTimeAreTheCalculation)
{
    MakeProject();
    ASSERT_EQ(CalcMain(2), 0);
    const ChinkaResult& r = g_ChinkaResult;
    const ChinkaTimeResult& t = g_ChinkaTimeResult;
    ASSERT_GE(r.count, 4);
    ASSERT_GT(t.groupCount, 0);
    ASSERT_GT(g_Kentou.chinka[0], 0);
    const std::vector<std::string> doc = GroundReport();
    EXPECT_EQ(rec.Count(), 0u);

    // The stress and parameter tables of each position, then the time tables.
    std::vector<std::vector<std::vector<std::string>>> stress, params, conv, days;
    for (int n = 0;; ++n) {
        const auto rows = Rows(doc, n);
        if (rows.empty())
            break;
        const std::string head = rows[0].size() > 2 ? rows[0][2] : ""; // after the border type and the first cell
        if (head == "計算方法")
            stress.push_back(rows);
        else if (head == "初期間隙比")
            params.push_back(rows);
        else if (head == "層厚" && rows[0][1] == "換算層No")
            conv.push_back(rows);
        else if (head == "圧密度(％)")
            days.push_back(rows);
    }
    ASSERT_EQ(stress.size(), 2u);
    ASSERT_EQ(params.size(), 2u);
    ASSERT_EQ(conv.size(), 2u);
    ASSERT_EQ(days.size(), 2u);
    const char* names[] = {"---", "Δｅ法", "Ｍｖ法", "Ｃｃ法"};
    std::vector<int> methods;
    for (int k = 0; k < 2; ++k) {
        ASSERT_EQ(stress[k].size(), 3u + r.count + 1);
        ASSERT_EQ(params[k].size(), 3u + r.count);
        for (int i = 0; i < r.count; ++i) {
            const auto& s = stress[k][3 + i];
            const auto& p = params[k][3 + i];
            const ChinkaSubLayerBlock& b = r.blocks[i];
            int m = 0; // the method shown, 0 for none (the sand above the base level)
            while (m < 4 && s[2] != names[m])
                ++m;
            ASSERT_LT(m, 4) << s[2];
            if (k == 0)
                methods.push_back(m);
            EXPECT_EQ(s[3], FormatFixed(r.thick[i], 3, 3));
            EXPECT_EQ(s[4], m == 0 ? "---" : FormatFixed(b.P0[k], 5, 3));
            EXPECT_EQ(s[6], m == 0 ? "---" : FormatFixed(b.deltaP[k], 5, 3));
            EXPECT_EQ(s[7], FormatFixed(b.S[k] * 1000, 5, 2)) << k << " " << i;
            EXPECT_EQ(p[2], m == 1 || m == 3 ? FormatFixed(b.e0[k], 2, 3) : "---");
            EXPECT_EQ(p[3], m == 1 ? FormatFixed(b.e1[k], 2, 3) : "---");
            EXPECT_EQ(p[4], m == 2 ? FormatFixed(b.mv[k], 2, 6) : "---");
            EXPECT_EQ(p[5], m == 3 ? FormatFixed(0.45, 1, 4) : "---");
        }
        EXPECT_EQ(stress[k].back()[7], FormatFixed(g_Kentou.chinka[k] * 1000, 5, 2));

        // Converted layers: member rows and H'; days and settlements per degree of consolidation.
        std::size_t row = 3;
        for (int g = 0; g < t.groupCount; ++g) {
            const ChinkaTimeGroup& m = t.groups[g];
            for (int j = 0; j < m.count; ++j, ++row) {
                ASSERT_LT(row, conv[k].size());
                const auto& c = conv[k][row];
                EXPECT_EQ(c[2], FormatFixed(m.H[k][j], 3, 3));
                EXPECT_EQ(c[3], FormatFixed(m.P[k][j], 6, 3));
                EXPECT_EQ(c[4], FormatFixed(m.cv[k][j], 2, 6));
                EXPECT_EQ(c[5], FormatFixed(m.S[k][j] * 1000, 5, 1));
                if (j > 0 && j == m.count - 1) {
                    EXPECT_EQ(c[6], "(" + FormatFixed(t.curves[g].Heq[k], 3, 3) + ")");
                }
            }
            const auto& d = days[k][1 + 2 * g];
            const auto& s = days[k][2 + 2 * g];
            for (int u = 0; u < 9; ++u)
                EXPECT_EQ(d[3 + u], FormatFixed(text::SettlingDays(t.curves[g].days[k][u]), 5, 0)) << g << " " << u;
            EXPECT_EQ(d[12], "----");
            for (int u = 0; u < 10; ++u)
                EXPECT_EQ(s[3 + u], FormatFixed(t.curves[g].settle[k][u] * 1000, 5, 1));
        }
        EXPECT_EQ(row, conv[k].size());
        EXPECT_EQ(days[k].back()[12], FormatFixed(t.total.settle[k][9] * 1000, 5, 1));
    }
    // Every method appears, and each calculation layer shows its soil layer's.
    EXPECT_NE(std::find(methods.begin(), methods.end(), 1), methods.end());
    EXPECT_NE(std::find(methods.begin(), methods.end(), 2), methods.end());
    EXPECT_NE(std::find(methods.begin(), methods.end(), 3), methods.end());
    EXPECT_TRUE(Has(doc, "　2) 計算結果（漸増載荷 載荷期間  30 日）"));

    // The curve and settlement–time figures load and audit cleanly.
    std::vector<fs::path> files;
    for (const char* name : {"elogp.dxf", "logmvlogp.dxf", "logcvlogp.dxf", "atumitu1.dxf", "atumitu2.dxf"})
        files.push_back(work.File(name));
    const auto results = testsupport::CheckWithEzdxf(files);
    for (std::size_t i = 0; i < files.size(); ++i) {
        SCOPED_TRACE(files[i].filename().string());
        EXPECT_TRUE(results[i].loaded) << results[i].error;
        EXPECT_EQ(results[i].auditErrors, 0);
        EXPECT_EQ(results[i].nonFinite, 0);
    }
}

// Layers that consolidate fast under a load applied at once reach 10 % within half a day: every
// settling layer, and all layers together, print such a time as the first day, never as 0 days.
TEST_F(ChinkaConsolidationEndToEnd, AFastLayerPrintsItsFirstDayNotZero)
{
    MakeProject();
    Curve(g_LogCv, 0, 3, 2, {10, 40, 160, 640}, {0.5, 0.3, 0.2, 0.12});
    g_Morido.loadDays = 0;
    ASSERT_EQ(CalcMain(2), 0);
    const ChinkaTimeResult& t = g_ChinkaTimeResult;
    ASSERT_GT(t.groupCount, 1);
    const std::vector<std::string> doc = GroundReport();
    const auto days = DaysTables(doc);
    ASSERT_EQ(days.size(), 2u);
    int withinHalfADay = 0;
    for (int k = 0; k < 2; ++k) {
        for (int g = 0; g <= t.groupCount; ++g) {
            const ChinkaTimeCurve& c = g < t.groupCount ? t.curves[g] : t.total;
            ASSERT_GT(c.settle[k][9], 0) << k << " " << g;
            const auto& d = days[k][1 + 2 * g];
            for (int u = 0; u < 9; ++u) {
                SCOPED_TRACE(std::to_string(k) + " " + std::to_string(g) + " " + std::to_string(u));
                EXPECT_NE(d[3 + u], FormatFixed(0, 5, 0));
                EXPECT_EQ(d[3 + u], FormatFixed(std::max(1.0, text::RoundHalfUp(c.days[k][u], 0)), 5, 0));
                withinHalfADay += c.days[k][u] < 0.5;
            }
        }
    }
    EXPECT_GT(withinHalfADay, 0);
}

// A check position beyond the embankment's toe on overconsolidated clay has no consolidation
// settlement: with the load at once or over a loading period, its days read "－" in every row of
// its table, and its settlement–time figure keeps an axis over the loading period and a settlement
// scale with a range.
TEST_F(ChinkaConsolidationEndToEnd, APositionWithoutSettlementPrintsNoDays)
{
    MakeProject();
    for (int i = 1; i < 4; ++i)
        g_Soil.qo[i] = 20;
    g_Kentou.position[1] = 40;
    for (const double loadDays : {0.0, 90.0}) {
        SCOPED_TRACE(loadDays);
        g_Morido.loadDays = loadDays;
        ASSERT_EQ(CalcMain(2), 0);
        ASSERT_GT(g_Kentou.chinka[0], 0);
        ASSERT_EQ(g_Kentou.chinka[1], 0);
        DxfRecording recording(true);
        const std::vector<std::string> doc = GroundReport();
        const auto days = DaysTables(doc);
        ASSERT_EQ(days.size(), 2u);
        const int groups = g_ChinkaTimeResult.groupCount;
        ASSERT_GT(groups, 0);
        ASSERT_EQ(days[1].size(), 1u + 2 * (groups + 1));
        for (int g = 0; g <= groups; ++g) {
            for (int u = 0; u < 9; ++u) {
                EXPECT_NE(days[0][1 + 2 * g][3 + u], "－") << g << " " << u;
                EXPECT_EQ(days[1][1 + 2 * g][3 + u], "－") << g << " " << u;
            }
        }
        // The figure of position 2: its time axis ends one step beyond the loading period (at
        // least 10 days), its settlement labels 0 .. 50 stand apart, and every line stays inside.
        const DxfLog* figure = nullptr;
        for (const auto& d : recording.Drawings())
            if (d->savedAs.filename() == "atumitu2.dxf")
                figure = d.get();
        ASSERT_NE(figure, nullptr);
        const DxfLog& log = *figure;
        std::vector<std::string> texts;
        for (const DxfCall& t : log.Calls("DrawText"))
            texts.push_back(t.text);
        ASSERT_GE(texts.size(), 14u);
        EXPECT_EQ(std::vector<std::string>(texts.begin() + 1, texts.begin() + 7),
                  (std::vector<std::string>{"0", "10", "20", "30", "40", "50"}));
        EXPECT_EQ(texts[13], loadDays > 0 ? "100" : "10");
        for (const DxfCall& line : log.Calls("DrawLine")) {
            EXPECT_GE(std::min(line.args[0], line.args[2]), 0);
            EXPECT_LE(std::max(line.args[0], line.args[2]), 160 - 15);
        }
    }
}
