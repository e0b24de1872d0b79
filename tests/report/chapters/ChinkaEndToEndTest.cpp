// A ground displacement computed by the engine, handed over through the exchange files and written
// by the report program's ground-displacement chapter: the printed settlements are the engine's.
#include "main/app/ExchangeFiles.h"
#include "main/engine/CalcMain.h"
#include "main/engine/ConvertedModulus.h"
#include "platform/text/NumberFormat.h"
#include "main/engine/TateModel.h"
#include "main/model/ConditionRecords.h"
#include "main/model/ResultRecords.h"
#include "report/chapters/Out_chinka.h"
#include "report/core/UnitKeta.h"
#include "tests/report/chapters/ChapterFixture.h"
#include "tests/support/RecordGuard.h"
#include "tests/support/SampleProjects.h"
#include "tests/support/TempProgramFolder.h"

#include <cstdlib>

namespace {

using UnitKeta::FormatFixed;
namespace fs = std::filesystem;

std::string Mm(double metres, int width, int decimals)
{
    return FormatFixed(metres * 1000, width, decimals);
}

class ChinkaEndToEnd : public ChapterTest {
protected:
    // The exchange files of the project and the ground-displacement chapter written from them;
    // detail 2 adds the formula terms.
    std::vector<std::string> ChinkaReport(int detail)
    {
        EXPECT_TRUE(WriteExchangeFiles(work.Path()));
        out1::jibanState = 1;
        out1::jibanDetail = detail;
        out1::workFolder = work.Path();
        out1::Chapters chapters;
        chapters.chinka = [](clsZVOut& z) { Out_chinka::WriteChinkaChapter(z); };
        EXPECT_TRUE(WriteReport(work.File("Kd4Tmp.out"), work.File(kInputExchangeName),
                                work.File(kResultExchangeName), chapters));
        return Document();
    }
    // The tables of a document in order.
    std::vector<std::vector<std::vector<std::string>>> Tables(const std::vector<std::string>& doc)
    {
        std::vector<std::vector<std::vector<std::string>>> tables;
        for (int t = 0;; ++t) {
            auto rows = Rows(doc, t);
            if (rows.empty())
                return tables;
            tables.push_back(rows);
        }
    }

    testsupport::RecordGuard guard;
    testsupport::TempProgramFolder program;
    testsupport::TempFolder work{"Kd4 work "};
};

} // namespace

TEST_F(ChinkaEndToEnd, PrintedSettlementsAreTheCalculation)
{
    // The small ground project with a sand layer over the clay, the groundwater at 2 m, strip loads
    // made from the embankment and four check positions along the axis.
    samples::GroundProject();
    g_Soil.soilKind[0] = 1;
    g_Soil.soilKind[1] = 2;
    g_Soil.eSokuji[0] = 2800;
    g_Soil.eSokuji[1] = 1600;
    g_Soil.waterDepth = 2;
    g_Kentou.posCount = 4;
    const double pos[] = {-2, 3, 5, 12};
    std::copy(pos, pos + 4, g_Kentou.position);
    g_Load.widthB = 10;
    g_Load.depthL = 40;
    g_Load.depth2b = 5;
    ASSERT_EQ(CalcMain(2), 0);
    const int loads = g_Load.loadCount;
    ASSERT_GT(loads, 0);
    ASSERT_GT(g_Kentou.sokujiChinka[1], 0);
    ASSERT_GT(g_Kentou.chinka[1], 0);
    // A culvert of one 4 m span from the embankment's origin: only the position 3 lies inside it.
    g_TateModel.spanCount = 1;
    g_TateModel.spanLength[0] = 4;
    g_Morido.offset = 0;
    const std::vector<std::string> doc = ChinkaReport(2);
    EXPECT_EQ(rec.Count(), 0u);

    // The tables in the order the chapter writes them.
    const auto tables = Tables(doc);
    // Check positions, layers, loads, one per strip load, totals of both kinds, the soil layers and
    // two consolidation tables per position, summary.
    ASSERT_EQ(tables.size(), 3u + loads + 1 + loads + 1 + 1 + 2 * 4 + 1);
    const auto& layers = tables[1];
    const auto& sokujiTotals = tables[3 + loads];
    const auto& sokuhouTotals = tables[4 + 2 * loads];
    const auto& summary = tables.back();

    EXPECT_TRUE(Has(doc, " 　　　　　　Ｅ@_{m}    ＝" + FormatFixed(g_SokujiChinkaResult.E0, 1, 3) + " （kN/m@^{2}）"));
    ASSERT_EQ(layers.size(), 2u + 1 + 1); // the clay layer below the base level and the total
    EXPECT_EQ(layers[2][2], FormatFixed(5, 2, 3));
    for (int i = 0; i < loads; ++i) {
        const auto& rows = tables[3 + i];
        const StripLoadTerms& t = g_SokujiChinkaResult.terms[i];
        ASSERT_EQ(rows.size(), 3u + 4);
        for (int j = 0; j < 4; ++j) {
            const auto& row = rows[3 + j];
            EXPECT_EQ(row[2], FormatFixed(g_Kentou.position[j], 3, 3));
            EXPECT_EQ(row[3], FormatFixed(g_SokujiChinkaResult.rows[i].distance[j], 3, 3));
            const double* terms[] = {t.t1, t.t2, t.t3, t.t4, t.t5, t.t6};
            for (int k = 0; k < 6; ++k)
                EXPECT_EQ(row[4 + k], FormatFixed(terms[k][j], 3, 4)) << i << " " << j << " " << k;
            EXPECT_EQ(row[10], Mm(g_SokujiChinkaResult.rows[i].value[j], 6, 1)) << i << " " << j;
        }
    }
    double largest = 0, inside = -1;
    for (int j = 0; j < 4; ++j) {
        EXPECT_EQ(sokujiTotals[2 + j][4], Mm(g_Kentou.sokujiChinka[j], 6, 1));
        EXPECT_EQ(sokuhouTotals[2 + j][4], Mm(g_Kentou.sokuhouHeni[j], 6, 1));
        EXPECT_EQ(summary[2 + j][4], Mm(g_Kentou.sokujiChinka[j], 6, 1));
        EXPECT_EQ(summary[2 + j][5], Mm(g_Kentou.chinka[j], 6, 1));
        const double residual = g_Kentou.sokujiChinka[j] + g_Kentou.chinka[j];
        EXPECT_EQ(summary[2 + j][6], FormatFixed(residual * 1000, 6, 1));
        EXPECT_EQ(summary[2 + j][8], residual * 1000 < 500 ? "ＯＫ" : "ＮＧ");
        largest = std::max(largest, residual * 1000);
        if (j == 1)
            inside = std::max(inside, (g_Kentou.sokujiChinka[j] + g_Kentou.chinka[j]) * 1000);
    }
    // The sentence states the main program's verdict with the largest residual settlement over the
    // positions it judged (those inside the culvert), so the printed inequality holds.
    EXPECT_NE(FormatFixed(inside, 0, 1), FormatFixed(largest, 0, 1));
    EXPECT_DOUBLE_EQ(LargestSupportSettlement() * 1000, inside);
    const std::string head = "最大残留沈下量 " + FormatFixed(inside, 0, 1) + " mm";
    EXPECT_EQ(IsRigidSupport(), inside <= 50.0);
    EXPECT_TRUE(Has(doc, IsRigidSupport() ? head + " ≦ 50.0 mm となり剛支持基礎とする。"
                                          : head + " ＞ 50.0 mm となり柔支持基礎とする。"));
    for (const char* figure : {"Model.dxf", "SokujiLoad1.dxf", "SokujiChinka.dxf", "SokuhouChinka.dxf", "TotalChinka.dxf"})
        EXPECT_TRUE(fs::is_regular_file(work.File(figure))) << figure;
}

// The converted-modulus table prints the layers as the calculation took them, from the foundation
// level down: B, L, the printed thicknesses and moduli give the printed E_m again, and the printed
// depths and h_n add up those thicknesses.
TEST_F(ChinkaEndToEnd, ModulusTableRecomputesToThePrintedModulus)
{
    const struct {
        double base;        // foundation level (m below the surface)
        std::size_t layers; // rows of the table
        const char* hn;
    } cases[] = {
        {1.0, 1, "5.000"},  // the base at a layer's bottom
        {0.4, 2, "5.600"},  // the base inside the first layer: cut there
        {2.5, 1, "3.500"},  // inside the clay
    };
    for (const auto& c : cases) {
        samples::GroundProject();
        g_Soil.soilKind[0] = 1;
        g_Soil.soilKind[1] = 2;
        g_Soil.eSokuji[0] = 2800;
        g_Soil.eSokuji[1] = 1600;
        g_Soil.foundationDepth = c.base;
        g_Load.widthB = 10;
        g_Load.depthL = 40;
        g_Load.depth2b = 5;
        ASSERT_EQ(CalcMain(2), 0) << c.base;
        const std::vector<std::string> doc = ChinkaReport(1);

        const auto table = Rows(doc, 1);
        ASSERT_EQ(table.size(), 2 + c.layers + 1) << c.base;
        std::vector<double> t, e;
        double depth = 0;
        for (std::size_t r = 2; r < 2 + c.layers; ++r) {
            t.push_back(text::ParseDouble(table[r][2]));
            e.push_back(text::ParseDouble(table[r][4]));
            depth += t.back();
            EXPECT_EQ(table[r][3], FormatFixed(depth, 2, 3)) << c.base;
        }
        EXPECT_EQ(table.back()[2], FormatFixed(depth, 2, 3)) << c.base;
        EXPECT_TRUE(Has(doc, " 　　　　　　ｈ@_{n}　　：影響を調べなければならない深さで、載荷幅の3倍以上とする。 (= " +
                                 std::string(c.hn) + " m)"))
            << c.base;
        const double recomputed = ConvertedModulus(static_cast<int>(t.size()), 10, 40, t.data(), e.data());
        EXPECT_TRUE(Has(doc, " 　　　　　　Ｅ@_{m}    ＝" + FormatFixed(recomputed, 1, 3) + " （kN/m@^{2}）"))
            << c.base << " " << recomputed;
        ClearCalcResults();
    }
}

// The exchange files carry the engine's doubles, so the report rounds each settlement once: a
// residual of 330.549672 mm prints 330.5 and passes an allowance of 330.6 (through six decimals of
// metres it came as 0.063652 + 0.266898 and printed 330.6, ＮＧ); a lateral displacement of
// -33.0498 mm prints -33.0.
TEST_F(ChinkaEndToEnd, SettlementsAreRoundedOnceAtThePrintedDigit)
{
    samples::GroundProject();
    g_Kentou.posCount = 1;
    g_Load.widthB = 10; // strip loads, so the lateral displacement is printed
    g_Load.depthL = 40;
    g_Load.depth2b = 5;
    ASSERT_EQ(CalcMain(2), 0);
    const int loads = g_Load.loadCount;
    ASSERT_GT(loads, 0);
    g_Kentou.sokujiChinka[0] = 0.0636517;
    g_Kentou.chinka[0] = 0.266897972;
    g_Kentou.sokuhouHeni[0] = -0.0330498;
    g_Kihon.residualAllow = 330.6;
    const auto tables = Tables(ChinkaReport(1));
    const auto& summary = tables.back();
    ASSERT_EQ(summary.size(), 3u);
    EXPECT_EQ(summary[2][6], FormatFixed(330.5, 6, 1));
    EXPECT_EQ(summary[2][7], FormatFixed(330.6, 3, 1));
    EXPECT_EQ(summary[2][8], "ＯＫ");
    ASSERT_EQ(tables.size(), 4u + 2 * loads + 2);
    EXPECT_EQ(tables[4 + 2 * loads][2][4], FormatFixed(-33.0, 6, 1));
}
