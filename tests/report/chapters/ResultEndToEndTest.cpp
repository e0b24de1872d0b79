// A three-span project with joints, piles and camber, computed by the engine and reported: every
// printed result equals the work file the calculation wrote, at the printed decimals, and the
// marked values are the true extremes of their spans.
#include "main/engine/CalcMain.h"
#include "report/chapters/Out_vertical.h"
#include "report/chapters/Out_verticalResult.h"
#include "report/chapters/Out_verticalStress.h"
#include "report/chapters/StaticFigures.h"
#include "report/core/UnitKeta.h"
#include "tests/main/engine/TateTestSupport.h"
#include "tests/report/chapters/HandedProject.h"
#include "tests/report/chapters/ResultWalk.h"
#include "tests/support/SampleProjects.h"

#include <cstdlib>

namespace {

using UnitKeta::FormatFixed;
namespace fs = std::filesystem;

// A cell's text without its markup, and whether it was marked as an extreme.
std::pair<std::string, bool> Unmark(const std::string& cell)
{
    for (const char* head : {"{@BColor=yellow;@Underline=single;", "{@Underline=single;"})
        if (cell.rfind(head, 0) == 0)
            return {cell.substr(std::string(head).size(), cell.size() - std::string(head).size() - 1), true};
    return {cell, false};
}

using ResultEndToEnd = handed::HandedProjectTest;

} // namespace

TEST_F(ResultEndToEnd, PrintedResultsEqualTheWorkFiles)
{
    samples::TateProject(3);
    g_TateOption.listOut = 1;
    g_TateOption.maxMinValues = 1;
    g_TateOption.spanMaxDisp = 1;
    g_TateOption.camberOutMode = 0;
    ASSERT_EQ(CalcMain(3), 0);
    ASSERT_EQ(project.HandOver(), 12);

    ASSERT_TRUE(StaticFigures::WriteAll(project.work.Path()));
    ASSERT_TRUE(WriteChapters(Tate([](Out_vertical::TateSections& s) { s.force = Out_vertical::WriteForceSection; })));
    const std::vector<std::string> doc = Document();
    EXPECT_EQ(rec.Count(), 0u);

    // The work file of each reported case, by its heading or caption.
    auto rowsOf = [&](const std::string& file) { return tatetest::ReadOut(project.work.File(file), 3); };
    std::vector<tatetest::OutSpan> out;
    int spanTables = 0, jointTables = 0, forceTables = 0, marked = 0;
    std::vector<std::string> reported;
    resultwalk::Walk walk([&](const std::string& f) { return fs::exists(project.work.File(f)); }, resultwalk::Cells);
    const std::string& file = walk.file;
    const std::vector<std::vector<std::string>>& table = walk.table;
    for (const std::string& l : doc) {
        const resultwalk::Walk::Step step = walk.Take(l, TextOf(l));
        if (step == resultwalk::Walk::Step::kCase) {
            reported.push_back(file);
            out = rowsOf(file);
            ASSERT_EQ(out.size(), 3u) << file;
            continue;
        }
        if (step == resultwalk::Walk::Step::kSpan) {
            EXPECT_EQ(walk.spanPoints, out[walk.span - 1].count) << file;
            continue;
        }
        if (step != resultwalk::Walk::Step::kTable)
            continue;
        const int span = walk.span;
        const std::size_t columns = table[0].size();
        if (columns == 13 && span > 0) { // per-span list
            const tatetest::OutSpan& s = out[span - 1];
            ASSERT_EQ(table.size(), 3u + s.rows.size()) << file << " span " << span;
            const int printed[] = {0, 1, 2, 3, 4, -1, -1, -1, 5, 6, 7, 8};
            const int width[] = {2, 4, 4, 4, 4, 0, 0, 0, 7, 8, 8, 7};
            for (int c = 0; c < 12; ++c) {
                if (printed[c] < 0)
                    continue;
                double lo = 1e300, hi = -1e300;
                for (const auto& r : s.rows)
                    lo = std::min(lo, r[printed[c]]), hi = std::max(hi, r[printed[c]]);
                for (std::size_t k = 0; k < s.rows.size(); ++k) {
                    const double v = s.rows[k][printed[c]];
                    const auto [text, isMarked] = Unmark(table[3 + k][1 + c]);
                    EXPECT_EQ(text, FormatFixed(v, width[c], c == 0 ? 3 : c < 5 ? 1 : 2)) << file << " " << span << " " << k;
                    const bool markable = c == 1 || c == 3 || c == 4 || c >= 8;
                    EXPECT_EQ(isMarked, markable && (UnitKeta::IsNearEqual(v, lo) || UnitKeta::IsNearEqual(v, hi)))
                        << file << " " << span << " " << k << " " << c;
                    marked += isMarked;
                }
            }
            ++spanTables;
            walk.span = 0;
        } else if (columns == 9) { // joint displacements
            ASSERT_EQ(table.size(), 2u + 4u);
            EXPECT_EQ(table[2][2], FormatFixed(out[0].rows.front()[2], 5, 3));
            EXPECT_EQ(table[5][4], FormatFixed(out[2].rows.back()[4], 5, 3));
            for (int j = 1; j <= 2; ++j) {
                const auto& r = table[2 + j];
                EXPECT_EQ(r[2], FormatFixed(out[j].rows.front()[2], 5, 3) + "-(" +
                                    FormatFixed(out[j - 1].rows.back()[2], 5, 3) + ")");
                EXPECT_EQ(r[4], FormatFixed(out[j].rows.front()[4], 5, 3) + "-(" +
                                    FormatFixed(out[j - 1].rows.back()[4], 5, 3) + ")");
                EXPECT_EQ(r[3], FormatFixed(out[j].head[0], 3, 3)) << file;
                EXPECT_EQ(r[5], FormatFixed(out[j].head[1], 3, 3));
                EXPECT_EQ(r[6], FormatFixed(j == 2 ? 0.2 : 0.0, 3, 3));
                EXPECT_EQ(r[7], FormatFixed(out[j].head[2], 2, 5));
            }
            ++jointTables;
        } else if (columns == 12) { // section-force extremes per span and of the whole culvert
            ASSERT_EQ(table.size(), 3u + 4u);
            const int col[] = {5, 6, 7, 8, -1};
            const int width[] = {6, 6, 7, 7, 4};
            std::array<double, 5> wholeLo, wholeHi;
            wholeLo.fill(1e300);
            wholeHi.fill(-1e300);
            for (int s = 0; s <= 3; ++s)
                for (int q = 0; q < 5; ++q) {
                    double lo = 1e300, hi = -1e300;
                    for (int i = 0; i < 3; ++i) {
                        if (s < 3 && i != s)
                            continue;
                        for (const auto& r : out[i].rows) {
                            const double v = col[q] >= 0 ? r[col[q]] : r[4] - r[3];
                            lo = std::min(lo, v), hi = std::max(hi, v);
                        }
                    }
                    EXPECT_EQ(Unmark(table[3 + s][2 + 2 * q]).first, FormatFixed(lo, width[q], 2)) << file << s << q;
                    EXPECT_EQ(Unmark(table[3 + s][3 + 2 * q]).first, FormatFixed(hi, width[q], 2)) << file << s << q;
                    EXPECT_EQ(Unmark(table[3 + s][2 + 2 * q]).second, s == 3);
                }
            ++forceTables;
        }
    }
    // Flexible support with camber, both variants: combinations 1 to 3 in the normal state, 1 and
    // 3 ordinary and 2 superposed in the earthquake state, each with and without camber.
    EXPECT_EQ(spanTables, 12 * 3);
    EXPECT_EQ(jointTables, 12);
    EXPECT_EQ(forceTables, 12);
    EXPECT_GT(marked, 12 * 3 * 7);
    const std::vector<std::string> expected = {
        "TateOut1NC.dat", "TateOut2NC.dat", "TateOut3NC.dat", "TateOut1N.dat",  "TateOut2N.dat",  "TateOut3N.dat",
        "TateOut1EC.dat", "TateOut2EC.dat", "TateOut3EC.dat", "TateOut1E.dat",  "TateOut2E.dat",  "TateOut3E.dat",
        "TateOut1NC.dat", "TateOut2NC.dat", "TateOut3NC.dat", "TateOut1EC.dat", "TateOut2EC.dat", "TateOut3EC.dat",
        "TateOut1N.dat",  "TateOut2N.dat",  "TateOut3N.dat",  "TateOut1E.dat",  "TateOut2E.dat",  "TateOut3E.dat"};
    EXPECT_EQ(reported, expected);
    // Every figure the results placed was written.
    for (const std::string& l : doc) {
        if (l.rfind("@Grap=", 0) == 0) {
            EXPECT_TRUE(fs::exists(project.work.File(l.substr(6, l.find(';') - 6)))) << l;
        }
    }
}

namespace {

// A result file that ends early (a full disk, a killed calculation) is reported once, though both
// the force and the stress section print it; the document is written with what could be read, and
// the run counts as failed: the report is incomplete.
TEST_F(ResultEndToEnd, APartlyReadResultFileFailsTheRun)
{
    samples::TateProject(3);
    ASSERT_EQ(CalcMain(3), 0);
    ASSERT_EQ(project.HandOver(), 12);
    const std::string whole = testsupport::ReadFileText(project.work.File("TateOut2N.dat")).value_or("");
    ASSERT_GT(whole.size(), 400u);
    ASSERT_TRUE(testsupport::WriteFile(project.work.File("TateOut2N.dat"), whole.substr(0, whole.size() / 2)));

    EXPECT_FALSE(WriteChapters(Tate([](Out_vertical::TateSections& s) {
        s.force = Out_vertical::WriteForceSection;
        s.stress = Out_vertical::WriteStressSection;
    })));
    ASSERT_EQ(rec.Count(), 1u);
    EXPECT_NE(rec.Messages().front().text.find("計算結果ファイルを最後まで読めません。"), std::string::npos);
    EXPECT_NE(rec.Messages().front().text.find("TateOut2N.dat"), std::string::npos);
    const std::vector<std::string> doc = Document();
    EXPECT_TRUE(Has(doc, "断面力の集計")) << "what could be read is still written";
    EXPECT_TRUE(Has(doc, "応力度の集計"));
    // (The whole files make a complete run: PrintedResultsEqualTheWorkFiles.)
}

// A result file that is missing, cut or unreadable is said in the document where its case stands
// (no file at all: where the section-force calculation stands, its heading kept), and the run
// fails with a message naming it: a report folder without its result files lost the section
// without a word, and the report program ended as if whole.
TEST_F(ResultEndToEnd, AMissingCutOrUnreadableResultFileIsSaidWhereItStands)
{
    samples::TateProject(3);
    ASSERT_EQ(CalcMain(3), 0);
    struct Case {
        const char* name;
        void (*spoil)(const fs::path& folder);
        std::vector<std::string> said; // in the document
        const char* message;
    };
    const Case cases[] = {
        {"none",
         [](const fs::path& folder) {
             for (const auto& e : fs::directory_iterator(folder))
                 if (e.path().filename().string().rfind("TateOut", 0) == 0)
                     fs::remove(e.path());
         },
         {"縦方向の計算結果ファイルがないため、断面力の計算及び断面力の集計は出力しない。", "TateOut1N.dat",
          "TateOut3E.dat", "縦方向の計算結果ファイルがないため、応力度の計算結果は出力しない。"},
         "計算結果ファイルがありません。"},
        {"missing", [](const fs::path& folder) { fs::remove(folder / "TateOut2N.dat"); },
         {"計算結果ファイル TateOut2N.dat がない。", "この組合せケースの計算結果はありません。", "断面力の集計"},
         "計算結果ファイルがありません。"},
        {"cut",
         [](const fs::path& folder) {
             const std::string whole = testsupport::ReadFileText(folder / "TateOut2N.dat").value_or("");
             ASSERT_TRUE(testsupport::WriteFile(folder / "TateOut2N.dat", whole.substr(0, whole.size() / 2)));
         },
         {"計算結果ファイル TateOut2N.dat を最後まで読めないため、読めた範囲だけを出力する。", "断面力の集計"},
         "計算結果ファイルを最後まで読めません。"},
        {"unreadable", // (a folder where the file should be: unreadable even by root)
         [](const fs::path& folder) {
             fs::remove(folder / "TateOut2N.dat");
             fs::create_directory(folder / "TateOut2N.dat");
         },
         {"計算結果ファイル TateOut2N.dat を読めない。", "この組合せケースの計算結果はありません。"},
         "計算結果ファイルを最後まで読めません。"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        rec.Clear();
        for (const auto& e : fs::directory_iterator(project.work.Path()))
            if (e.path().filename().string().rfind("TateOut", 0) == 0)
                fs::remove_all(e.path());
        ASSERT_EQ(project.HandOver(), 12);
        c.spoil(project.work.Path());
        EXPECT_FALSE(WriteChapters(Tate([](Out_vertical::TateSections& s) {
            s.force = Out_vertical::WriteForceSection;
            s.stress = Out_vertical::WriteStressSection;
        })));
        EXPECT_EQ(rec.Count(), 1u);
        const std::string message = rec.Count() > 0 ? rec.Messages().front().text : std::string();
        EXPECT_NE(message.find(c.message), std::string::npos) << message;
        EXPECT_NE(message.find(c.name == std::string("none") ? "TateOut1NC.dat" : "TateOut2N.dat"), std::string::npos)
            << message;
        const std::vector<std::string> doc = Document();
        EXPECT_TRUE(Has(doc, "断面力の計算"));
        for (const std::string& text : c.said)
            EXPECT_TRUE(std::any_of(doc.begin(), doc.end(),
                                    [&](const std::string& l) { return TextOf(l).find(text) != std::string::npos; }))
                << text;
    }
}

} // namespace
