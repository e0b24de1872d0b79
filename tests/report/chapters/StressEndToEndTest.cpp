// A three-span project computed by the engine and reported with its stress check: every printed
// stress, neutral axis, effective depth and ratio equals the engine's check at the printed decimals,
// and the condition tables and the theory print the web width, flange and n the check used.
#include "main/app/ExchangeFiles.h"
#include "main/engine/CalcMain.h"
#include "platform/archive/FileCopies.h"
#include "platform/files/Folders.h"
#include "report/chapters/Out_vertical.h"
#include "report/chapters/Out_verticalStress.h"
#include "report/chapters/StaticFigures.h"
#include "report/core/CalcCommon.h"
#include "report/core/UnitKeta.h"
#include "tests/report/chapters/ResultFixture.h"
#include "tests/support/RecordGuard.h"
#include "tests/support/SampleProjects.h"
#include "tests/support/TempProgramFolder.h"

namespace {

using UnitKeta::FormatFixed;
namespace fs = std::filesystem;

// The members are built in the order guard, program, work and torn down in reverse, so the work
// folder goes first and the guard last.
class StressEndToEnd : public ResultTest {
protected:
    testsupport::RecordGuard guard;
    testsupport::TempProgramFolder program;
    testsupport::TempFolder work{"Kd4 work "};
};

// Builds the expected text of a ratio cell. The ratio is rounded before it is compared, so the
// underline follows the printed number: 0.994 prints as a plain 0.99, while 0.996 becomes 1.00 and
// is underlined although the stress is still below the allowable.
std::string Ratio(double stress, double allowable)
{
    const double r = CalcCommon::RoundHalfUp(stress / allowable, 2);
    const std::string t = FormatFixed(r, 2, 2);
    return r > 0.99 ? "{@Underline=single;" + t + "}" : t;
}

} // namespace

TEST_F(StressEndToEnd, PrintedStressesAreTheEnginesCheck)
{
    // The sample project has to come first, since the assignments below replace single values in
    // it.
    samples::TateProject(3);
    g_Kihon.youngRatio = 9;
    g_Kihon.allowConcComp = 2;     // small enough that some ratios fail
    g_Kihon.allowRebarNormal = 60;
    g_Kihon.allowRebarSeismic = 90;
    g_Kihon.allowConcShear = 0.39;
    // Only the first earthquake combination gets this factor, so its allowables differ from its
    // neighbours': a column read with the wrong combination shows up in the ratios.
    g_TateLoad.factorE[0] = 1.5;
    for (int i = 0; i < 3; ++i)
        g_Kukei.section[i].webWidth2 = 0.6;
    // The engine's arrays count from 0, so index 1 is span 2. Its zero width has to remove it from
    // the condition tables and the detail tables alike.
    g_Kukei.section[1].memberWidth = 0; // no check in span 2
    // Mode 0 lets the variant without camber be printed beside the one with it; the counts at the
    // end rely on both.
    g_TateOption.camberOutMode = 0;
    // The calculation must run before the exchange files are written and the result files copied.
    // The twelve files are three combinations in each of four variants: NC, N, EC and E.
    ASSERT_EQ(CalcMain(3), 0);
    ASSERT_TRUE(WriteExchangeFiles(work.Path()));
    ASSERT_EQ(archive::CopyMatching(files::WorkFolder(), "TateOut*.dat", work.Path()), 12);

    out1::tateState = 1;
    out1::workFolder = work.Path();
    // The theory clause places perm.dxf and permMid.dxf by name, so the drawings are put in the
    // work folder before the report is written.
    ASSERT_TRUE(StaticFigures::WriteAll(work.Path()));
    const fs::path report = work.File("Kd4Tmp.out");
    out1::Chapters chapters;
    // Only the stress callback is set here, which makes the stress section the one section this
    // test hands to the chapter.
    chapters.tate = [](clsZVOut& z) {
        Out_vertical::TateSections sections;
        sections.stress = Out_vertical::WriteStressSection;
        Out_vertical::WriteTateChapter(z, sections);
    };
    ASSERT_TRUE(WriteReport(report, work.File(kInputExchangeName), work.File(kResultExchangeName), chapters));
    const std::vector<std::string> doc = Document();
    EXPECT_EQ(rec.Count(), 0u);
    EXPECT_TRUE(Has(doc, "　　　　　　 ｎ@_{ }　：鉄筋コンクリートの弾性係数比 ( 9)"));

    // The context of each table: side and variant from the title, span from its line.
    struct Context {
        // Side 1 is the top slab in tension, 2 the bottom slab, and 0 means that no stress title
        // has come yet, as at the first condition table. Variant 1 is with camber, 2 without.
        int side = 0, variant = 0, span = 0;
    };
    std::vector<Context> contexts;
    Context now;
    for (const std::string& l : doc) {
        const std::string t = TextOf(l);
        // The dash keeps the summary headings out, so a summary table inherits the last context.
        // That does no harm, as the loop below passes over it by its shape.
        if (t.rfind("応力度－", 0) == 0) {
            now.side = t.find("頂版") != std::string::npos ? 1 : 2;
            now.variant = t.find("キャンバー無し") != std::string::npos ? 2 : 1;
        } else if (t.ends_with("スパン目")) {
            // stoi stops at the first character that is no digit, so only the leading indent has
            // to be cut off.
            now.span = std::stoi(t.substr(std::string("　　").size()));
        } else if (t.rfind("底版が引張り", 0) == 0) {
            // The caption of the second condition table; it comes before the stress titles and is
            // what tells the two condition tables apart.
            now.side = 2;
        } else if (l.rfind("@Chart_Begin;", 0) == 0) {
            // One entry for each table, in document order, so that index t here and table t of
            // Rows() are the same table.
            contexts.push_back(now);
        }
    }

    // Indexed by variant - 1, so the results with camber must stand first in both arrays.
    const TateResultData* normal[] = {g_TateResultNC, g_TateResultN};
    const TateResultData* quake[] = {g_TateResultEC, g_TateResultE};
    int details = 0, conditions = 0, failing = 0;
    for (std::size_t t = 0; t < contexts.size(); ++t) {
        const auto rows = Rows(doc, static_cast<int>(t));
        const Context& c = contexts[t];
        if (rows[0].size() == 11) { // condition table: the flange is the other slab, the web the tension slab's
            ++conditions;
            const KukeiSection& sec = g_Kukei.section[0];
            const int k = c.side == 0 ? 0 : 1;
            EXPECT_EQ(rows[2][5], FormatFixed((k == 0 ? sec.webWidth1 : sec.webWidth2) * 1000, 5, 0) + "@c/2");
            EXPECT_EQ(rows[2][6], FormatFixed((k == 0 ? sec.flangeThickness2 : sec.flangeThickness1) * 1000, 5, 0) + "@c/2");
            EXPECT_EQ(rows[2][4], FormatFixed(g_TateResultN[0].span[0].effDepth[k], 5, 0) + "@c/2");
            // Two heading rows, then two rows for each span with a section: 2 + 2 * 2 = 6.
            EXPECT_EQ(rows.size(), 2u + 2 * 2); // spans 1 and 3
            continue;
        }
        if (rows[0].size() != 10 || rows[0][1] != "項目")
            continue;
        ++details;
        ASSERT_GE(c.span, 1);
        const int k = c.side - 1;
        auto row = [&](const std::string& item) {
            // Finds a row by its label with the alignment mark. A missing label is reported and
            // answered with ten empty cells, so the reads up to cell 9 stay in range and the test
            // goes on.
            for (const auto& r : rows)
                if (r[1] == item + "@l")
                    return r;
            ADD_FAILURE() << item;
            return std::vector<std::string>(10);
        };
        // Cells 4 to 9 hold three normal and then three earthquake combinations. Column 5, for
        // example, gives comb 1 in the earthquake state and is read from cell 8.
        for (int col = 1; col <= 6; ++col) {
            const int comb = (col - 1) % 3;
            const bool isNormal = col <= 3;
            const TateSpanResult& e = (isNormal ? normal : quake)[c.variant - 1][comb].span[c.span - 1];
            // Without a check by the engine there would be nothing to compare the cell with, so
            // the test stops here.
            ASSERT_NE(e.checkState[k], 0) << col;
            const double f = isNormal ? g_TateLoad.factorN[comb] : g_TateLoad.factorE[comb];
            const double sca = CalcCommon::TruncateDigits(g_Kihon.allowConcComp * f, 1);
            const double ssa = CalcCommon::TruncateDigits(
                (isNormal ? g_Kihon.allowRebarNormal : g_Kihon.allowRebarSeismic) * f, 1);
            // Cut off, not rounded: 0.39 * 1.5 = 0.585 gives 0.58. The other two allowables keep
            // one decimal.
            const double tma = CalcCommon::TruncateDigits(g_Kihon.allowConcShear * f, 2);
            const std::string where = std::to_string(c.side) + "/" + std::to_string(c.variant) + " span " +
                                      std::to_string(c.span) + " col " + std::to_string(col);
            EXPECT_EQ(row("有効高")[3 + col], FormatFixed(e.effDepth[k], 5, 0)) << where;
            EXPECT_EQ(row("中立軸")[3 + col], FormatFixed(e.neutralAxis[k], 5, 1)) << where;
            // A stress with a ratio row: its decimals, or up to two more where the ratio needs them.
            const auto stress = [&](const std::string& cell, double value, int width, int decimals) {
                // The decimals are counted from the cell itself: "12.34" has 2, which is allowed
                // where 1 is the least. The engine's value is then formatted with the same number,
                // so a wrong digit still fails.
                const std::size_t dot = cell.find('.');
                const int d = dot == std::string::npos ? 0 : static_cast<int>(cell.size() - dot - 1);
                EXPECT_TRUE(d >= decimals && d <= decimals + 2) << cell;
                EXPECT_EQ(cell, FormatFixed(value, width, d)) << where;
            };
            stress(row("コンクリート圧縮応力度")[3 + col], e.sigmaC[k], 5, 1);
            stress(row("鉄筋引張応力度")[3 + col], e.sigmaS[k], 5, 1);
            stress(row("平均せん断応力度")[3 + col], e.tau[k], 4, 2);
            // The moment is printed without its sign, the axial force with it.
            EXPECT_EQ(row("モーメント")[3 + col], FormatFixed(std::fabs(e.moment[k]), 5, 3)) << where;
            EXPECT_EQ(row("軸力")[3 + col], FormatFixed(e.axial[k], 5, 3)) << where;
            const std::string rc = Ratio(e.sigmaC[k], sca);
            EXPECT_EQ(row(" σ@_{c} / σ@_{ca} ＜ 1.00")[3 + col], rc) << where;
            EXPECT_EQ(row(" σ@_{s} / σ@_{sa} ＜ 1.00")[3 + col], Ratio(e.sigmaS[k], ssa)) << where;
            EXPECT_EQ(row(" τ@_{m} / τ@_{ma} ＜ 1.00")[3 + col], Ratio(e.tau[k], tma)) << where;
            // A leading brace is the underline markup. The count, of concrete ratios only, makes
            // sure at the end that the small allowables really led to underlined cells.
            failing += rc.front() == '{';
        }
    }
    // Two sides, both variants, spans 1 and 3; two summaries.
    EXPECT_EQ(conditions, 2);
    EXPECT_EQ(details, 2 * 2 * 2);
    EXPECT_GT(failing, 0);
    EXPECT_TRUE(Has(doc, "応力度の集計"));
    EXPECT_TRUE(Has(doc, "応力度の集計（キャンバー無し）"));
}
