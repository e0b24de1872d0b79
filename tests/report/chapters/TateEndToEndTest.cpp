// A project computed by the engine, handed over through the exchange files and written by the
// report program: the chapter prints the values the calculation used.
#include "main/app/ExchangeFiles.h"
#include "main/engine/CalcMain.h"
#include "main/engine/ConvertedModulus.h"
#include "main/engine/SpringConstants.h"
#include "platform/archive/FileCopies.h"
#include "platform/files/Folders.h"
#include "report/chapters/Out_vertical.h"
#include "report/chapters/StaticFigures.h"
#include "report/core/UnitKeta.h"
#include "tests/report/chapters/ChapterFixture.h"
#include "tests/support/RecordGuard.h"
#include "tests/support/SampleProjects.h"
#include "tests/support/TempProgramFolder.h"

#include <cstdlib>

namespace {

using UnitKeta::FormatFixed;
namespace fs = std::filesystem;

// Three spans of two blocks on sections 1 and 2 (base slabs 0.5 and 0.7 m, E_om length entered
// for section 2 only), four soil layers below a foundation in the first one, computed subgrade
// reaction and steel-bellows springs.
void MakeTateProject()
{
    samples::ComputedTateProject(3);
    g_Kihon.alphaNormal = 1.0;
    g_Kihon.alphaSeismic = 2.0;
    g_KeijyoYoko.page[1][1].spanLength = 6.5;
    g_KeijyoYoko.page[1][1].footingWidth = 3.6;
    CalcTugiteSpring(g_Tugite, 2, g_Kihon.unitSI);
    g_Tugite.spring[3][1] = 0.25;
}

class EndToEnd : public ChapterTest {
protected:
    testsupport::RecordGuard guard;
    testsupport::TempProgramFolder program;
    testsupport::TempFolder work{"Kd4 work "};
};

} // namespace

TEST_F(EndToEnd, PrintedBasisEqualsTheCalculation)
{
    MakeTateProject();
    ASSERT_EQ(CalcMain(3), 0);
    ASSERT_GT(g_TateValResult.eom[0][0], 0);
    ASSERT_TRUE(WriteExchangeFiles(work.Path()));
    // (the result files in the report's folder, as the report command copies them)
    ASSERT_GT(archive::CopyMatching(files::WorkFolder(), "TateOut*.dat", work.Path()), 0);

    out1::tateState = 1;
    out1::workFolder = work.Path();
    ASSERT_TRUE(StaticFigures::WriteAll(work.Path()));
    const fs::path report = work.File("Kd4Tmp.out");
    out1::Chapters chapters;
    chapters.tate = [](clsZVOut& z) { Out_vertical::WriteTateChapter(z); };
    ASSERT_TRUE(WriteReport(report, work.File(kInputExchangeName), work.File(kResultExchangeName), chapters));
    const std::vector<std::string> doc = Document();
    EXPECT_EQ(rec.Count(), 0u);

    // Per block: E_om, and the layer rows recompute it (the layers, B and L are those used).
    std::vector<std::string> eom, hLines;
    std::vector<std::vector<double>> layers;
    std::vector<double> widths, lengths;
    int table = 0, eomTable = -1;
    for (const std::string& l : doc) {
        const std::string t = TextOf(l);
        auto number = [&](const char* head) { return std::stod(t.substr(std::string(head).size())); };
        if (t.rfind("　　Ｅ@_{om}　＝", 0) == 0)
            eom.push_back(t);
        else if (t.rfind("　　Ｂ@_{ }　＝", 0) == 0)
            widths.push_back(number("　　Ｂ@_{ }　＝")), eomTable = table;
        else if (t.rfind("　　Ｌ@_{ }　＝", 0) == 0)
            lengths.push_back(number("　　Ｌ@_{ }　＝"));
        if (l == "@Chart_End;") {
            if (eomTable == table) {
                std::vector<double> thick;
                for (const auto& row : Rows(doc, table))
                    if (row.size() == 5 && std::isdigit(static_cast<unsigned char>(row[1][0])))
                        thick.push_back(std::stod(row[2])), thick.push_back(std::stod(row[4]));
                layers.push_back(thick);
            }
            ++table;
        }
    }
    ASSERT_EQ(eom.size(), 6u);
    ASSERT_EQ(layers.size(), 6u);
    for (int i = 0, k = 0; i < 3; ++i)
        for (int b = 0; b < 2; ++b, ++k) {
            EXPECT_EQ(eom[k], "　　Ｅ@_{om}　＝" + FormatFixed(g_TateValResult.eom[i][b], 1, 3) + "（kN/m@^{2}）");
            const bool second = g_KeijyoTate.blockSection[i][b] == 1;
            EXPECT_EQ(widths[k], second ? 3.6 : 3.2);
            EXPECT_EQ(lengths[k], second ? 6.5 : 4.0);
            std::vector<double> t, e;
            for (std::size_t r = 0; r < layers[k].size(); r += 2)
                t.push_back(layers[k][r]), e.push_back(layers[k][r + 1]);
            EXPECT_EQ(t.front(), second ? 2.1 : 2.3); // 0.2 m less under the thicker slab
            const double recomputed = ConvertedModulus(static_cast<int>(t.size()), widths[k], lengths[k], t.data(), e.data());
            EXPECT_EQ(FormatFixed(recomputed, 1, 3), FormatFixed(g_TateValResult.eom[i][b], 1, 3)) << k;
        }

    // The lists: k_v, k_s, k_v×L and k_s×L of both states.
    int listTable = -1;
    for (int t = 0; t < table; ++t)
        if (!Rows(doc, t).empty() && Rows(doc, t)[0].size() == 8 && Rows(doc, t)[0][1] == "スパン番号") {
            listTable = t;
            break;
        }
    ASSERT_GE(listTable, 0);
    for (const bool normal : {true, false}) {
        const auto rows = Rows(doc, listTable + (normal ? 0 : 1));
        ASSERT_EQ(rows.size(), 2u + 6u);
        for (int i = 0, k = 2; i < 3; ++i)
            for (int b = 0; b < 2; ++b, ++k) {
                const TateValCoef& v = normal ? g_TateValResult.normal[i][b] : g_TateValResult.seismic[i][b];
                const double values[] = {v.kv, v.ks, v.kvB, v.ksB};
                for (int c = 0; c < 4; ++c) // k with the digits that make k×L follow
                    EXPECT_EQ(rows[k][4 + c], c < 2 ? FormatFixed(values[c], 10, 4) : FormatFixed(values[c], 8, 2))
                        << normal << " " << i << " " << b << " " << c;
                EXPECT_GT(v.kv, 0);
            }
    }

    // The joint springs and the bellows input of both joints.
    ASSERT_TRUE(Has(doc, "　　継手の形式：スチールベローズ継手"));
    std::vector<std::string> jointRows;
    for (int t = 0; t < table; ++t) {
        const auto rows = Rows(doc, t);
        if (rows.size() == 5 && rows[0].size() == 6 && rows[0][1] == "継手") {
            for (int j = 0; j < 2; ++j) {
                EXPECT_EQ(rows[3 + j][2], FormatFixed(g_Tugite.spring[0][j], 8, 1));
                EXPECT_EQ(rows[3 + j][3], FormatFixed(g_Tugite.spring[1][j], 8, 1));
                EXPECT_EQ(rows[3 + j][4], FormatFixed(g_Tugite.spring[2][j], 8, 1));
                EXPECT_EQ(rows[3 + j][5], FormatFixed(g_Tugite.spring[3][j], 2, 5));
                EXPECT_GT(g_Tugite.spring[0][j], 0);
            }
            jointRows.push_back("springs");
        }
        if (rows.size() == 4 && rows[0].size() == 8 && rows[0][1] == "継手位置")
            jointRows.push_back(rows[3][1] + " " + rows[3][2]);
    }
    EXPECT_EQ(jointRows, (std::vector<std::string>{"2～3  0.900", "springs"}));
}
