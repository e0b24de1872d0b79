// The generated project matrix computed by the engine, handed over through the result files and
// the exchange files and reported: every printed ground displacement, relative settlement and
// section force is the engine's value rounded once at its printed decimals, whatever file carried
// it between the programs; a check position's ground settlement prints alike in the settlement
// summary and in the point tables; a settling layer never prints 0 days. The ground displacement
// is recomputed here from the model the engine builds, so a value rounded on its way (in a work
// file of fewer digits) shows. A table whose sums or differences are of such cells (the settlement
// summary, the relative settlement of the point tables, the joints' openings) follows its printed
// cells within a unit and says once that it may not follow them exactly.
#include "main/engine/CalcMain.h"
#include "main/engine/TateModel.h"
#include "main/model/Geometry.h"
#include "platform/files/Folders.h"
#include "platform/text/NumberFormat.h"
#include "report/chapters/Out_chinka.h"
#include "report/chapters/Out_vertical.h"
#include "report/chapters/Out_input.h"
#include "report/chapters/Out_verticalResult.h"
#include "report/chapters/TateBasisSections.h"
#include "report/core/UnitKeta.h"
#include "report/core/out1.h"
#include "tests/main/engine/TateTestSupport.h"
#include "tests/report/chapters/HandedProject.h"
#include "tests/report/chapters/ResultWalk.h"
#include "tests/support/ProjectMatrix.h"

#include <map>
#include <memory>
#include <tuple>
#include <vector>


namespace {

using UnitKeta::FormatFixed;
namespace fs = std::filesystem;

class ReportNumbersEndToEnd : public handed::HandedProjectTest {
protected:
    // The consolidation part of the ground chapter and the force section of the longitudinal one,
    // from the calculation through the files.
    std::vector<std::string> Report(int n)
    {
        out1::Chapters chapters = Tate([](Out_vertical::TateSections& s) { s.force = Out_vertical::WriteForceSection; });
        chapters.chinka = [](clsZVOut& z) { Out_chinka::WriteChinkaChapter(z); };
        return HandedProjectTest::Report(chapters, "Kd4Tmp" + std::to_string(n) + ".out");
    }
};

// The ground vertical displacement the engine's model gives at X (m from the culvert's start), mm:
// the merged earthquake result of a superposition carries the normal state's ground. The model of
// each case of the project is made once, at its first point (the records stay as they are while
// its report is checked).
class EngineGround {
public:
    double At(int combination, bool normal, bool camber, double X)
    {
        auto [it, added] = m_ground.try_emplace({combination, normal, camber});
        Polyline& g = it->second;
        if (added) {
            const int mode = normal ? g_TateLoad.caseModeN[combination] : g_TateLoad.caseModeE[combination];
            auto model = std::make_unique<TateModelData>();
            MakeTateModel(*model, combination, normal || mode == 2, camber, normal ? mode : 1, g_Kihon);
            g.x.assign(model->vertDispX, model->vertDispX + model->vertDispCount);
            g.value.assign(model->vertDispValue, model->vertDispValue + model->vertDispCount);
        }
        if (g.x.empty())
            return 0.0;
        return PolylineYAt(X, g.x.data(), g.value.data(), static_cast<int>(g.x.size())) * 1000.0;
    }

private:
    struct Polyline {
        std::vector<double> x, value;
    };
    std::map<std::tuple<int, bool, bool>, Polyline> m_ground;
};

} // namespace

// Whether the printed result follows the printed operands within a unit of its last digit (a cell
// rounded once each); counts those beyond half a unit, which the table's note covers.
struct RoundedCells {
    int rows = 0, beyondHalf = 0;
    void Check(const std::string& what, double fromCells, const std::string& printed, int decimals)
    {
        ++rows;
        const double unit = std::pow(10.0, -decimals);
        const double gap = std::fabs(fromCells - text::ParseDouble(printed));
        EXPECT_LE(gap, unit * (1 + 1e-9)) << what << ": " << printed << " against " << fromCells;
        beyondHalf += gap > unit / 2 * (1 + 1e-9);
    }
};

bool IsRoundingNote(const std::string& text) { return text.find(out1::kRoundedCellsNote) != std::string::npos; }

TEST_F(ReportNumbersEndToEnd, EveryPrintedResultIsTheEngineValueRoundedOnce)
{
    int groundCells = 0, forceCells = 0, relativeCells = 0, dayCells = 0, firstDays = 0, sharedCells = 0;
    RoundedCells sums, relatives, openings;
    int summaryNotes = 0, caseNotes = 0, jointNotes = 0, jointTablesWithout = 0;
    const std::vector<matrix::Project> projects = matrix::Sample();
    for (std::size_t n = 0; n < projects.size(); ++n) {
        const matrix::Project& p = projects[n];
        SCOPED_TRACE(p.name);
        matrix::Build(p);
        g_TateOption.listOut = 1; // every point of every case
        g_TateOption.camberOutMode = 0;
        ASSERT_TRUE(matrix::Calculate());
        const int spans = g_TateModel.spanCount;
        const std::vector<std::string> doc = Report(static_cast<int>(n));
        EngineGround engine;
        for (const auto& message : rec.Messages())
            ADD_FAILURE() << message.text;
        rec.Clear();
        double offset[kMaxSpans + 1] = {};
        for (int s = 0; s < spans; ++s)
            offset[s + 1] = offset[s] + g_TateModel.spanLength[s];

        // The settlement summary's residual settlement of each check position inside the culvert,
        // by its place on the axis: the point tables without camber print the same ground there.
        std::vector<std::pair<double, std::string>> residual;
        for (int table = 0;; ++table) {
            const auto rows = Rows(doc, table);
            if (rows.empty())
                break;
            if (rows[0].size() < 7 || rows[0][6] != "残留沈下量")
                continue;
            ASSERT_EQ(rows.size(), 2u + g_Kentou.posCount);
            for (int k = 0; k < g_Kentou.posCount; ++k) {
                EXPECT_EQ(rows[2 + k][6],
                          FormatFixed((g_Kentou.sokujiChinka[k] + g_Kentou.chinka[k]) * 1000, 6, 1));
                residual.emplace_back(g_Morido.offset + g_Kentou.position[k], rows[2 + k][6]);
                sums.Check("residual settlement", text::ParseDouble(rows[2 + k][4]) + text::ParseDouble(rows[2 + k][5]),
                           rows[2 + k][6], 1);
            }
        }
        // The settlement summary says once that its sums are of rounded cells.
        for (std::size_t i = 0; i + 1 < doc.size(); ++i)
            if (doc[i] == "@Chart_End;" && IsRoundingNote(TextOf(doc[i + 1])) && i > 2 &&
                doc[i - 1].find("ＯＫ") + doc[i - 1].find("ＮＧ") != 2 * std::string::npos)
                ++summaryNotes;
        const auto trimmed = [](const std::string& cell) { return cell.substr(cell.find_first_not_of(' ')); };

        // Days of consolidation: a settling layer's days (and all layers' together) are the engine's
        // rounded once, and never 0.
        const ChinkaTimeResult& t = g_ChinkaTimeResult;
        for (int k = 0, table = 0; g_Morido.timeCalc && k < g_Kentou.posCount; ++table) {
            const auto rows = Rows(doc, table);
            ASSERT_FALSE(rows.empty()) << "days of position " << k;
            if (rows[0].size() < 3 || rows[0][2] != "圧密度(％)")
                continue;
            for (int g = 0; g <= t.groupCount; ++g) {
                const ChinkaTimeCurve& c = g < t.groupCount ? t.curves[g] : t.total;
                if (!(c.settle[k][kDegreeSteps - 1] > 0))
                    continue;
                for (int u = 0; u < 9; ++u) {
                    EXPECT_EQ(rows[1 + 2 * g][3 + u], FormatFixed(text::SettlingDays(c.days[k][u]), 5, 0)) << k << g << u;
                    EXPECT_NE(rows[1 + 2 * g][3 + u], FormatFixed(0, 5, 0));
                    ++dayCells;
                    firstDays += c.days[k][u] < 0.5;
                }
            }
            ++k;
        }

        std::vector<tatetest::OutSpan> out;
        resultwalk::Walk walk([&](const std::string& f) { return fs::exists(project.work.File(f)); }, resultwalk::PlainCells);
        const std::string& file = walk.file;
        const std::vector<std::vector<std::string>>& table = walk.table;
        int notesOfCase = 0;
        for (std::size_t i = 0; i < doc.size(); ++i) {
            const std::string& l = doc[i];
            const resultwalk::Walk::Step step = walk.Take(l, TextOf(l));
            notesOfCase += IsRoundingNote(TextOf(l));
            if (step == resultwalk::Walk::Step::kCase) {
                out = tatetest::ReadOut(project.work.File(file), spans);
                ASSERT_EQ(out.size(), static_cast<std::size_t>(spans)) << file;
                notesOfCase = 0;
                continue;
            }
            if (step != resultwalk::Walk::Step::kTable)
                continue;
            if (table[0].size() == 9 && table.size() > 2 && table[0][2] == "函軸変位量") { // the joints
                int pairs = 0;
                for (std::size_t r = 3; r + 1 < table.size(); ++r) {
                    const std::string& pair = table[r][2];
                    const std::size_t cut = pair.find("-(");
                    ASSERT_NE(cut, std::string::npos) << pair;
                    const double first = text::ParseDouble(trimmed(pair.substr(0, cut)));
                    const double last = text::ParseDouble(trimmed(pair.substr(cut + 2, pair.size() - cut - 3)));
                    openings.Check(file + " joint " + table[r][1], first - last, trimmed(table[r][3]), 3);
                    ++pairs;
                }
                // The note stands where an opening is printed beside its ends, and only there (a
                // culvert of one span has no joint).
                ASSERT_LT(i + 1, doc.size());
                EXPECT_EQ(IsRoundingNote(TextOf(doc[i + 1])), pairs > 0) << file << ": joints " << pairs;
                jointNotes += pairs > 0;
                jointTablesWithout += pairs == 0;
                continue;
            }
            if (table[0].size() == 13 && walk.span == 1) { // the first point table of a case: the note once before it
                EXPECT_EQ(notesOfCase, 1) << file;
                caseNotes += notesOfCase == 1;
            }
            const int span = walk.span;
            const int combination = walk.combination;
            const bool normal = walk.normal, camber = walk.camber;
            if (table[0].size() == 13 && span > 0) { // the points of one span
                const tatetest::OutSpan& s = out[span - 1];
                ASSERT_EQ(table.size(), 3u + s.rows.size()) << file << " span " << span;
                for (std::size_t k = 0; k < s.rows.size(); ++k) {
                    const auto& r = s.rows[k];
                    const auto& cells = table[3 + k];
                    const double ground = engine.At(combination, normal, camber, offset[span - 1] + r[0]);
                    EXPECT_EQ(cells[4], FormatFixed(ground, 4, 1)) << file << " span " << span << " x " << r[0];
                    EXPECT_EQ(cells[6], FormatFixed(r[4] - ground, 4, 1)) << file << " span " << span << " x " << r[0];
                    relatives.Check(file + " span " + std::to_string(span),
                                    text::ParseDouble(cells[5]) - text::ParseDouble(cells[4]), cells[6], 1);
                    for (int c = 0; c < 4; ++c)
                        EXPECT_EQ(cells[9 + c], FormatFixed(r[5 + c], c == 0 || c == 3 ? 7 : 8, 2));
                    groundCells += 2;
                    forceCells += 4;
                    for (const auto& [X, text] : residual) {
                        if (!camber && std::fabs(X - (offset[span - 1] + r[0])) < 1e-9) {
                            EXPECT_EQ(trimmed(cells[4]), trimmed(text)) << file << " at " << X;
                            ++sharedCells;
                        }
                    }
                }
                walk.span = 0;
            } else if (table[0].size() == 12) { // the extremes per span and of the whole culvert
                ASSERT_EQ(table.size(), 3u + spans + 1);
                for (int s = 0; s <= spans; ++s) {
                    double lo = 1e300, hi = -1e300;
                    for (int i = 0; i < spans; ++i) {
                        if (s < spans && i != s)
                            continue;
                        for (const auto& r : out[i].rows) {
                            const double d = r[4] - engine.At(combination, normal, camber, offset[i] + r[0]);
                            lo = std::min(lo, d), hi = std::max(hi, d);
                        }
                    }
                    EXPECT_EQ(table[3 + s][10], FormatFixed(lo, 4, 2)) << file << " " << s;
                    EXPECT_EQ(table[3 + s][11], FormatFixed(hi, 4, 2)) << file << " " << s;
                    relativeCells += 2;
                }
            }
        }
    }
    std::printf("sums %d (%d beyond half a unit), relative %d (%d), openings %d (%d)\n", sums.rows, sums.beyondHalf,
                relatives.rows, relatives.beyondHalf, openings.rows, openings.beyondHalf);
    EXPECT_EQ(summaryNotes, static_cast<int>(projects.size()));
    EXPECT_GT(caseNotes, 20);
    EXPECT_GT(jointNotes, 20);
    EXPECT_GT(jointTablesWithout, 0);
    EXPECT_GT(sums.beyondHalf + relatives.beyondHalf + openings.beyondHalf, 0); // what the notes are for
    EXPECT_GT(groundCells, 2000);
    EXPECT_GT(forceCells, 4000);
    EXPECT_GT(relativeCells, 300);
    EXPECT_GT(dayCells, 100);
    EXPECT_GT(sharedCells, 50);
    EXPECT_GT(firstDays, 0);
}

// Every table that prints a sum of printed cells (the consolidation settlement per check position
// and its time table, the layer tables of E_m and E_om, the section elements' 計, the totals of
// the strip loads' settlements and displacements) follows them within half a unit per cell and
// says so once, right under it, where two or more cells are summed; a sum of one cell, which
// cannot differ, has no note.
TEST_F(ReportNumbersEndToEnd, EveryTableOfSumsSaysOnceThatItsCellsAreRounded)
{
    // A sum of n cells rounded once each lies within n half units of the sum of the engine's values.
    struct Sums {
        int rows = 0, beyondHalf = 0;
        void Check(const std::string& what, double fromCells, const std::string& printed, int decimals, int cells)
        {
            ++rows;
            const double unit = std::pow(10.0, -decimals);
            const double gap = std::fabs(fromCells - text::ParseDouble(printed));
            EXPECT_LE(gap, std::max(1.0, cells / 2.0) * unit * (1 + 1e-9)) << what << ": " << printed << " against " << fromCells;
            beyondHalf += gap > unit / 2 * (1 + 1e-9);
        }
    };
    struct Kind {
        Sums sums;
        int noted = 0, plain = 0;
    };
    std::map<std::string, Kind> kinds;
    const std::vector<matrix::Project> projects = matrix::Projects();
    for (std::size_t n = 0; n < projects.size(); ++n) {
        const matrix::Project& p = projects[n];
        SCOPED_TRACE(p.name);
        matrix::Build(p);
        ASSERT_TRUE(matrix::Calculate());
        out1::Chapters chapters = Tate([](Out_vertical::TateSections& s) {
            s.hakotai = HakotaiS1::WriteSectionProperties;
            s.kvSection = EnchokuGoutai::WriteKvDerivation;
        });
        chapters.chinka = [](clsZVOut& z) { Out_chinka::WriteChinkaChapter(z); };
        const std::vector<std::string> doc = HandedProjectTest::Report(chapters, "Kd4Tmp" + std::to_string(n) + ".out");
        rec.Clear();
        std::vector<std::size_t> ends; // of each table
        for (std::size_t i = 0; i < doc.size(); ++i)
            if (doc[i] == "@Chart_End;")
                ends.push_back(i);
        const auto number = [](const std::string& cell) {
            const std::size_t at = cell.find_first_not_of(' ');
            return at == std::string::npos ? std::string() : cell.substr(at);
        };
        const auto decimals = [](const std::string& cell) {
            const std::size_t dot = cell.find('.');
            return dot == std::string::npos ? 0 : static_cast<int>(cell.size() - dot - 1);
        };
        // The strip loads' values per check position, summed into the totals table after them.
        std::map<std::string, std::vector<double>> strips;
        std::map<std::string, int> stripTables;
        for (std::size_t table = 0; table < ends.size(); ++table) {
            const auto rows = Rows(doc, static_cast<int>(table));
            if (rows.size() < 2)
                continue;
            std::string kind;
            int operands = 0;
            const std::string last = rows[0].back();
            if ((last == "即時沈下量" || last == "側方変位量") && rows[0].size() > 4 && rows[0][3] == "ｘ") {
                std::vector<double>& sum = strips[last];
                sum.resize(rows.size());
                for (std::size_t r = 2; r < rows.size(); ++r)
                    sum[r] += text::ParseDouble(number(rows[r].back()));
                ++stripTables[last];
                continue;
            }
            // A column summed into the last row: the rows from `first`, the cells of `column`.
            const auto sum = [&](std::size_t first, int column, const std::string& what) {
                double total = 0.0;
                for (std::size_t r = first; r + 1 < rows.size(); ++r)
                    total += text::ParseDouble(number(rows[r][column]));
                const std::string printed = number(rows.back()[column]);
                operands = static_cast<int>(rows.size() - 1 - first);
                kinds[kind].sums.Check(p.name + " " + what, total, printed, decimals(printed), operands);
            };
            if (rows[0].size() == 8 && rows[0][1] == "層 No" && rows[0][7] == "沈下量" && rows.back()[1] == "合計") {
                kind = "consolidation settlement";
                sum(3, 7, "settlement of table " + std::to_string(table));
            } else if (rows[0].size() == 5 && rows[0][1] == "層" && rows[0][2] == "層厚" && rows.back()[1] == "合計") {
                kind = "layer thicknesses";
                sum(2, 2, "thickness of table " + std::to_string(table));
                double depth = text::ParseDouble(number(rows[2][3])) - text::ParseDouble(number(rows[2][2]));
                for (std::size_t r = 2; r + 1 < rows.size(); ++r) {
                    depth += text::ParseDouble(number(rows[r][2]));
                    kinds[kind].sums.Check(p.name + " depth", depth, number(rows[r][3]), 3, static_cast<int>(r - 1));
                }
            } else if (rows[0].size() == 7 && rows[0][2] == "Ａ@_{i}" && rows.back()[1] == "計") {
                kind = "section elements";
                for (const int c : {2, 4, 5, 6})
                    sum(2, c, "column " + std::to_string(c) + " of table " + std::to_string(table));
            } else if (rows[0].size() == 5 && rows[0][1] == "着目点" && rows[0][2] == "名称" && strips.count(last)) {
                kind = "strip load totals";
                for (std::size_t r = 2; r < rows.size(); ++r)
                    kinds[kind].sums.Check(p.name + " " + last + " " + rows[r][1], strips[last].at(r),
                                           number(rows[r][4]), 1, stripTables[last]);
                operands = stripTables[last];
                strips.erase(last);
                stripTables.erase(last);
            } else if (rows[0].size() == 13 && rows[0][2] == "圧密度(％)") {
                kind = "consolidation time";
                // the final settlement of all groups (the last pair of rows) and of each group
                double groups = 0.0;
                const int count = static_cast<int>(rows.size() - 1) / 2;
                for (int g = 0; g + 1 < count; ++g)
                    groups += text::ParseDouble(number(rows[2 + 2 * g][12]));
                const std::string all = number(rows.back()[12]);
                kinds[kind].sums.Check(p.name + " final settlement", groups, all, decimals(all), count - 1);
                // the converted layers of the table before it
                const auto layers = Rows(doc, static_cast<int>(table) - 1);
                operands = static_cast<int>(layers.size()) - 3;
                for (int g = 0, r = 3; g + 1 < count; ++g) {
                    double group = 0.0;
                    int cells = 0;
                    do {
                        group += text::ParseDouble(number(layers[static_cast<std::size_t>(r++)][5]));
                        ++cells;
                    } while (r < static_cast<int>(layers.size()) && layers[static_cast<std::size_t>(r)][1].empty());
                    const std::string printed = number(rows[2 + 2 * g][12]);
                    kinds[kind].sums.Check(p.name + " group " + std::to_string(g + 1), group, printed, decimals(printed),
                                           cells);
                }
            } else {
                continue;
            }
            const std::size_t after = ends[table] + 1;
            const bool noted = after < doc.size() && IsRoundingNote(TextOf(doc[after]));
            EXPECT_EQ(noted, operands >= 2) << kind << ", table " << table << " of " << operands << " cells";
            (noted ? kinds[kind].noted : kinds[kind].plain) += 1;
        }
    }
    for (const auto& [name, k] : kinds)
        std::printf("%-26s %5d sums (%4d beyond half a unit), %4d tables noted, %3d of one cell\n", name.c_str(),
                    k.sums.rows, k.sums.beyondHalf, k.noted, k.plain);
    for (const char* name : {"consolidation settlement", "layer thicknesses", "section elements", "consolidation time",
                             "strip load totals"})
        EXPECT_GT(kinds[name].noted, 0) << name;
}

// The load tables print an axial force column: the input chapter and the longitudinal one each say
// once which way it acts.
TEST_F(ReportNumbersEndToEnd, EachChapterOfLoadTablesStatesTheAxialSignOnce)
{
    int chapters[2] = {};
    const std::vector<matrix::Project> projects = matrix::Sample();
    for (std::size_t n = 0; n < projects.size(); ++n) {
        const matrix::Project& p = projects[n];
        SCOPED_TRACE(p.name);
        matrix::Build(p);
        ASSERT_TRUE(matrix::Calculate());
        out1::Chapters report = Tate([](Out_vertical::TateSections& s) { s.loadCases = Out_vertical::WriteLoadCaseSection; });
        report.input = [](clsZVOut& z) { out1::WriteInputChapter(z); };
        out1::outInput = 1;
        const std::vector<std::string> doc = HandedProjectTest::Report(report, "Kd4Tmp" + std::to_string(n) + ".out");
        out1::outInput = 0;
        rec.Clear();
        // Per chapter (the input's, then the longitudinal one): its load tables and sign lines.
        int chapter = -1, tables[2] = {}, signs[2] = {};
        for (const std::string& l : doc) {
            const std::string text = TextOf(l);
            if (l.rfind("@Title;", 0) == 0 && (text == "入力データ" || text == "本体縦方向の検討"))
                chapter = text == "入力データ" ? 0 : 1;
            if (chapter < 0)
                continue;
            signs[chapter] += text.find(out1::kAxialLoadSign) != std::string::npos;
            tables[chapter] += l.find("@c;軸力@c;鉛直力@c;モーメント@c;") != std::string::npos;
        }
        for (int c = 0; c < 2; ++c) {
            EXPECT_EQ(signs[c], tables[c] > 0 ? 1 : 0) << (c == 0 ? "input" : "longitudinal") << " chapter, "
                                                       << tables[c] << " load tables";
            chapters[c] += tables[c] > 0;
        }
    }
    EXPECT_GT(chapters[0], 2);
    EXPECT_GT(chapters[1], 2);
}
