// The generated project matrix reported: every extreme the longitudinal chapter prints (the marked
// values of the point tables and the section-force summary: displacements, relative settlement, N,
// S, M and the reaction) is the extreme of the solved span. The solver's rows are evaluated here on
// a fine grid over each span and on both sides of every jump (piles, point loads and moments, block
// ends); no printed extreme may fall short of that by its last digit, and the row of an extreme
// that only a side of a jump reaches stands at the jump's position.
#include "main/engine/CalcTate.h"
#include "main/engine/TateIn.h"
#include "main/engine/TateSectionCheck.h"
#include "main/engine/TateSolver.h"
#include "platform/files/Folders.h"
#include "platform/text/NumberFormat.h"
#include "report/chapters/Out_vertical.h"
#include "report/chapters/Out_verticalResult.h"
#include "report/chapters/Out_verticalStress.h"
#include "report/chapters/TateBasisSections.h"
#include "report/core/UnitKeta.h"
#include "report/core/out1.h"
#include "tests/report/chapters/BasisSketch.h"
#include "tests/report/chapters/HandedProject.h"
#include "tests/report/chapters/ResultWalk.h"
#include "tests/support/ProjectMatrix.h"

#include <array>
#include <cmath>
#include <functional>
#include <regex>
#include <string_view>

namespace printedextremes {

using UnitKeta::FormatFixed;
namespace fs = std::filesystem;

// The printed quantities: ground axial, ground vertical and body vertical displacement, the
// relative settlement, N, S, M, R.
constexpr int kQuantities = 8;
const char* const kNames[kQuantities] = {"ground axial", "ground vertical", "body vertical", "relative", "N", "S", "M", "R"};

double Quantity(const std::array<double, kTateOutColumns>& row, int q)
{
    static constexpr int kColumn[kQuantities] = {1, 3, 4, -1, 5, 6, 7, 8};
    return kColumn[q] < 0 ? text::Difference(row[4], row[3]) : row[kColumn[q]];
}

// The largest and smallest value of a quantity over a span, and where a side of a jump gives it.
struct Extreme {
    double value = 0.0;
    double gridValue = 0.0; // over the grid alone
    double jump = -1.0;     // the jump whose side gives value, or -1
    double x = 0.0;         // where
    int side = kTateAt;
};

struct SpanExtremes {
    Extreme max[kQuantities];
    Extreme min[kQuantities];
};

// The jumps of a span of the model: piles, point loads and moments, the ends of blocks.
std::vector<double> Jumps(const TateSolverModel& m, int span)
{
    std::vector<double> at;
    for (int p = 0; p < m.pileCount; ++p)
        if (m.pileSpan[p] == span + 1)
            at.push_back(m.pilePos[p]);
    for (int k = 0; k < m.loadCount[span]; ++k)
        if (m.loadType[span][k] >= 1 && m.loadType[span][k] <= 3)
            at.push_back(m.loadValue[span][3][k]);
    for (int b = 0; b < m.blockCount[span]; ++b) {
        at.push_back(m.blockStart[span][b]);
        at.push_back(m.blockEnd[span][b]);
    }
    return at;
}

// The solved case evaluated densely: 2,000 steps over each span, and each jump on both sides.
std::vector<SpanExtremes> Dense(const TateCase& solved)
{
    const TateSolverModel& m = solved.Model();
    std::vector<SpanExtremes> spans(static_cast<std::size_t>(m.spanCount));
    for (int s = 0; s < m.spanCount; ++s) {
        SpanExtremes& e = spans[static_cast<std::size_t>(s)];
        const double length = m.spanLength[s];
        bool first = true;
        const auto take = [&](double x, int side, bool jump) {
            const auto row = solved.Row(s, x, side);
            for (int q = 0; q < kQuantities; ++q) {
                const double v = Quantity(row, q);
                for (Extreme* x2 : {&e.max[q], &e.min[q]}) {
                    const bool better = x2 == &e.max[q] ? v > x2->value : v < x2->value;
                    if (first || better) {
                        x2->value = v;
                        x2->jump = jump ? x : -1.0;
                        x2->x = x;
                        x2->side = side;
                    }
                    if (!jump && (first || (x2 == &e.max[q] ? v > x2->gridValue : v < x2->gridValue)))
                        x2->gridValue = v;
                }
            }
            first = false;
        };
        constexpr int kSteps = 2000;
        for (int k = 0; k <= kSteps; ++k)
            take(length * k / kSteps, kTateAt, false);
        for (const double p : Jumps(m, s)) {
            if (!(p > 0.0 && p <= length))
                continue;
            take(p, kTateLeft, true);
            if (p < length)
                take(p, kTateRight, true);
        }
    }
    return spans;
}

double Printed(const std::string& cell) { return text::ParseDouble(cell.substr(cell.find_first_not_of(' '))); }

class Fixture : public handed::HandedProjectTest {
protected:
    // The longitudinal chapter (its section properties, subgrade reactions, loads and section
    // forces), from the calculation through the files.
    std::vector<std::string> Report(int n)
    {
        return HandedProjectTest::Report(Tate([](Out_vertical::TateSections& s) {
                                             s.hakotai = HakotaiS1::WriteSectionProperties;
                                             s.kvSection = EnchokuGoutai::WriteKvDerivation;
                                             s.load = Out_vertical::WriteLoadSection;
                                             s.force = Out_vertical::WriteForceSection;
                                         }),
                                         "Kd4Tmp" + std::to_string(n) + ".out");
    }

    // The joint springs, the section forces and the stress check of the longitudinal chapter.
    std::vector<std::string> StressReport(int n)
    {
        return HandedProjectTest::Report(Tate([](Out_vertical::TateSections& s) {
                                             s.force = Out_vertical::WriteForceSection;
                                             s.stress = Out_vertical::WriteStressSection;
                                         }),
                                         "Kd4Tmp" + std::to_string(n) + ".out");
    }
};

// One printed extreme against the dense one: short when the dense value, rounded at the printed
// decimals, lies beyond it.
struct Tally {
    int checked = 0;
    int shortCount = 0;
    int jumpRows = 0;
    void Check(const std::string& where, const std::string& cell, const Extreme& dense, int decimals, bool maximum)
    {
        Check(where + " (at " + FormatFixed(dense.x, 1, 5) + " side " + std::to_string(dense.side) + ")", cell,
              dense.value, decimals, maximum);
    }
    void Check(const std::string& where, const std::string& cell, double dense, int decimals, bool maximum)
    {
        ++checked;
        const double printed = Printed(cell);
        const double expected = Printed(FormatFixed(dense, 1, decimals));
        const double unit = std::pow(10.0, -decimals) / 2;
        if (maximum ? printed < expected - unit : printed > expected + unit) {
            if (++shortCount <= 40)
                ADD_FAILURE() << where << ": printed " << cell << ", the span reaches " << FormatFixed(dense, 1, 4);
        }
    }
};


// A form of arithmetic lines: the numbers as captured groups, and the longest run of plain
// characters the form holds, which a line must hold to match it (looked for before the slow regex).
struct Pattern {
    std::regex re;
    std::string needs;
};

// A line of arithmetic: its form and what its operands give.
struct Rule {
    const char* name;
    Pattern form;
    std::function<double(const std::vector<double>&)> value; // from the operands (all groups but the last)
};

const std::string kN = "(-?[0-9]+(?:\\.[0-9]+)?)";

Pattern Form(std::string pattern)
{
    // Runs of plain characters end at a number and at a character the regex gives a meaning; an
    // escaped one stands for itself; a character a quantifier follows may be missing; what stands
    // in a group, a class or a count is not taken, and an alternative takes nothing.
    std::string run, needs;
    int depth = 0;
    for (std::size_t i = 0; i <= pattern.size(); ++i) {
        const char c = i < pattern.size() ? pattern[i] : 'N';
        if (c == '\\' && i + 1 < pattern.size()) {
            run += pattern[++i];
            continue;
        }
        if (c == '*' || c == '+' || c == '?') {
            run.clear();
            continue;
        }
        if (c == '|') {
            needs.clear();
            break;
        }
        if (c == 'N' || std::string_view(".[](){}^$").find(c) != std::string_view::npos) {
            if (depth == 0 && run.size() > needs.size())
                needs = run;
            run.clear();
            if (c == '[' || c == '{') // to its end, escapes and all
                while (i + 1 < pattern.size() && pattern[i + 1] != (c == '[' ? ']' : '}'))
                    i += pattern[i + 1] == '\\' ? 2 : 1;
            depth += c == '(' ? 1 : c == ')' ? -1 : 0;
            continue;
        }
        run += c;
    }
    for (std::size_t at; (at = pattern.find('N')) != std::string::npos;)
        pattern.replace(at, 1, kN);
    return {std::regex(pattern), needs};
}

const std::vector<Rule>& Rules()
{
    static const std::vector<Rule> rules = {
        {"Y_G = Σ(A·Y) / ΣA", Form("@frac\\{N\\}\\{N\\}＝N"), [](auto& v) { return v[0] / v[1]; }},
        {"I = Σ(A·Y²) + ΣI0 - Y_G²·ΣA", Form("＝N＋N－N×N＝N"), [](auto& v) { return v[0] + v[1] - v[2] * v[3]; }},
        {"I of a pipe", Form("@frac\\{π\\}\\{64\\}\\(N\\^\\{4\\}－N\\^\\{4\\}\\)＝N"),
         [](auto& v) { return 3.141592653589793 / 64 * (std::pow(v[0], 4) - std::pow(v[1], 4)); }},
        {"kvo = α·E_om / 0.3", Form("＝@frac\\{1\\}\\{0.3\\}×N×N＝N"), [](auto& v) { return v[0] * v[1] / 0.3; }},
        {"β", Form("＝\\^\\{4\\}@sqrt\\{@frac\\{N×N\\}\\{4×N×10\\^\\{N\\}×N\\}\\}＝N"),
         [](auto& v) { return std::pow(v[0] * v[1] / (4 * v[2] * std::pow(10.0, v[3]) * v[4]), 0.25); }},
        {"β×ℓ", Form("β×ｌ＝N×N＝N"), [](auto& v) { return v[0] * v[1]; }},
        {"Bv = √(D·ℓ)", Form("@sqrt\\{N×N\\}＝N"), [](auto& v) { return std::sqrt(v[0] * v[1]); }},
        {"Bv = √(D/β)", Form("@sqrt\\{@frac\\{N\\}\\{N\\}\\}＝N"), [](auto& v) { return std::sqrt(v[0] / v[1]); }},
        {"kv = kvo·(Bv/0.3)^-3/4", Form("＝N×@\\(@frac\\{N\\}\\{0.3\\}@\\)\\^\\{－3/4\\}＝N"),
         [](auto& v) { return v[0] * std::pow(v[1] / 0.3, -0.75); }},
        {"kv of the earthquake", Form("ｋ_\\{v \\}＝N×N＝N"), [](auto& v) { return v[0] * v[1]; }},
        {"W = (A1 + A2 + A3)·γ", Form("＝ \\(N \\+ N \\+ N\\)×N＝N"), [](auto& v) { return (v[0] + v[1] + v[2]) * v[3]; }},
        {"W = (A1 - A2 + A3)·γ", Form("＝ \\(N - N \\+ N\\)×N＝N"), [](auto& v) { return (v[0] - v[1] + v[2]) * v[3]; }},
        {"W = (A1 - A2 + A3)·γ + W4", Form("＝ \\(N - N \\+ N\\)×N \\+ N＝N"),
         [](auto& v) { return (v[0] - v[1] + v[2]) * v[3] + v[4]; }},
        {"W of a pipe", Form("\\(π×\\(N@\\^\\{2\\}－N@\\^\\{2\\}\\)×0.25\\)×N＝N"),
         [](auto& v) { return 3.141592653589793 * (v[0] * v[0] - v[1] * v[1]) * 0.25 * v[2]; }},
        {"W of a lined pipe", Form("π×0.25×\\{\\(N@\\^\\{2\\}-N@\\^\\{2\\}\\)×N \\+ \\(N@\\^\\{2\\} - N@\\^\\{2\\}\\)×N\\}＝N"),
         [](auto& v) {
             return 3.141592653589793 * 0.25 * ((v[0] * v[0] - v[1] * v[1]) * v[2] + (v[3] * v[3] - v[4] * v[4]) * v[5]);
         }},
        {"water W", Form("\\( N - N \\)×N = N"), [](auto& v) { return (v[0] - v[1]) * v[2]; }},
    };
    return rules;
}

// The document's text and equation lines, a line that only continues the one before it ("＝…")
// joined to it.
std::vector<std::string> ArithmeticLines(const std::vector<std::string>& doc)
{
    std::vector<std::string> lines;
    for (std::string l : basissketch::Sketch(doc)) {
        if (l.rfind("= ", 0) == 0)
            l = l.substr(2);
        std::string rest = l;
        for (bool cut = true; cut;) {
            cut = false;
            for (const char* lead : {"　", " ", "_{ }", "_{  }"})
                if (rest.rfind(lead, 0) == 0) {
                    rest = rest.substr(std::string(lead).size());
                    cut = true;
                }
        }
        if (rest.rfind("＝", 0) == 0 && !lines.empty())
            lines.back() += rest;
        else
            lines.push_back(l);
    }
    return lines;
}

// How many decimals a printed number has.
int Decimals(const std::string& number)
{
    const std::size_t dot = number.find('.');
    return dot == std::string::npos ? 0 : static_cast<int>(number.size() - dot - 1);
}

// Counts the lines of arithmetic and those whose printed result is not what the printed operands
// give within `units` of its last digit: half a unit for an equation line, which rounds to what it
// prints; a unit for a table's ratio of rounded cells.
struct Arithmetic {
    double units = 0.5;
    std::map<std::string, std::pair<int, int>> lines; // rule: checked, off
    void Check(const std::string& name, const std::string& line, double fromOperands, const std::string& result)
    {
        auto& [checked, off] = lines[name];
        ++checked;
        const double unit = std::pow(10.0, -Decimals(result));
        const double gap = std::fabs(fromOperands - text::ParseDouble(result));
        if (units < 1 ? gap <= units * unit * (1 + 1e-9) : gap < units * unit * (1 - 1e-9))
            return;
        if (++off <= 10)
            ADD_FAILURE() << name << ": " << line << " (the operands give " << FormatFixed(fromOperands, 1, Decimals(result) + 3)
                          << ")";
    }
};

// A section's stresses by hand, from its printed values (N compression positive, M ≥ 0, N and mm).
// A compression within the core acts on the full section (a rectangle's without the other side's
// bars); beyond it, and under any tension, the concrete carries no tension and the neutral axis is
// where the stresses' moment about the load's point y0 vanishes, found by scanning from the
// compression face and halving. The load acts at y0 below the compression face: the centroid of a
// T's transformed section, of a rectangle the middle, plus e for a tension, less e for a compression.
// A tension within the bars' reach has no compression zone: the bars alone carry it with plane
// strains, over the bars of both sides (or with none at the compression face where the option
// leaves the other side out), and the most stressed bar is printed. A compression with no neutral axis inside the member acts on the full
// section too. Elsewhere a rectangle prints the tension bars' centroid stress, a T its first layer's.
struct HandStress {
    double x = 0.0, sigmaC = 0.0, sigmaS = 0.0;
};

struct HandLayer {
    double area, depth; // mm², mm from the compression face
};

struct HandSection {
    double B, H, t, bw, n;
    bool tee;
    std::vector<HandLayer> tension, other; // other empty: the option leaves the other side out
};

// Total area and centroid depth of layers.
std::pair<double, double> Centroid(const std::vector<HandLayer>& layers)
{
    double area = 0.0, moment = 0.0;
    for (const HandLayer& l : layers) {
        area += l.area;
        moment += l.area * l.depth;
    }
    return {area, area > 0 ? moment / area : 0.0};
}

HandStress StressByHand(const HandSection& c, double N, double M)
{
    HandStress r;
    // Plain names, not bindings: the lambdas below capture them, which clang 14 refuses for bindings.
    const std::pair<double, double> tension = Centroid(c.tension), other = Centroid(c.other);
    const double As = tension.first, d = tension.second;
    const double Asc = other.first, dc = other.second;
    const double d1 = c.tension[0].depth;
    const double A = c.bw * c.H + (c.B - c.bw) * c.t + c.n * As;
    const double yT = (c.bw * c.H * c.H / 2 + (c.B - c.bw) * c.t * c.t / 2 + c.n * As * d) / A;
    const double e = std::fabs(M / N);
    // the full section of a T (its bars' stress at the first layer) or of a rectangle (at their
    // centroid)
    const double IT = c.B * std::pow(yT, 3) / 3 - (c.B - c.bw) * std::pow(yT - c.t, 3) / 3 +
                      c.bw * std::pow(c.H - yT, 3) / 3 + c.n * As * (d - yT) * (d - yT);
    const auto full = [&] {
        double area = A, y = yT, I = IT;
        if (!c.tee) {
            area = c.B * c.H + c.n * (As + Asc);
            y = (c.B * c.H * c.H / 2 + c.n * (As * d + Asc * dc)) / area;
            I = c.B * (std::pow(y, 3) + std::pow(c.H - y, 3)) / 3 + c.n * As * (d - y) * (d - y) +
                c.n * Asc * (y - dc) * (y - dc);
        }
        r.sigmaC = N / area + M * y / I;
        const double bottom = N / area - M * (c.H - y) / I;
        r.sigmaS = c.n * ((r.sigmaC - bottom) * (c.tee ? d1 : d) / c.H - r.sigmaC);
        return r;
    };
    if (N > 0 && e <= (c.tee ? IT / ((c.H - yT) * A) : c.H / 6))
        return full();
    const double y0 = (c.tee ? yT : c.H / 2) + (N < 0 ? e : -e);
    const auto bars = [&] {
        // plane strains: stresses linear in depth with |N| their resultant at y0, over the bars of
        // both sides, or over the tension bars with none at the compression face
        std::vector<HandLayer> all = c.tension;
        all.insert(all.end(), c.other.begin(), c.other.end());
        const auto [area, centroid] = Centroid(all);
        double about = 0.0, aboutFace = 0.0;
        for (const HandLayer& l : all) {
            about += l.area * (l.depth - centroid) * (l.depth - centroid);
            aboutFace += l.area * l.depth * l.depth;
        }
        r.sigmaS = -HUGE_VAL;
        for (const HandLayer& l : all)
            r.sigmaS = std::max(r.sigmaS, Asc > 0 ? std::fabs(N) / area + std::fabs(N) * (y0 - centroid) * (l.depth - centroid) / about
                                                  : std::fabs(N) * y0 * l.depth / aboutFace);
        return r;
    };
    if (N < 0 && y0 * (As * d + Asc * dc) <= As * d * d + Asc * dc * dc)
        return bars();
    const double t = c.tee ? c.t : c.H, bw = c.tee ? c.bw : c.B;
    const auto concrete = [&](double x, double width, double depth) { // ∫(x - y)(y0 - y) over 0..depth
        return width * (x * y0 * depth - (x + y0) * depth * depth / 2 + depth * depth * depth / 3);
    };
    const auto g = [&](double x) {
        double v = x <= t ? concrete(x, c.B, x) : concrete(x, bw, x) + concrete(x, c.B - bw, t);
        return v + c.n * As * (x - d) * (y0 - d) + c.n * Asc * (x - dc) * (y0 - dc);
    };
    const auto first = [&](double x) {
        const double s = x <= t ? c.B * x * x / 2 : c.B * x * x / 2 - (c.B - bw) * (x - t) * (x - t) / 2;
        return s + c.n * As * (x - d) + c.n * Asc * (x - dc);
    };
    constexpr int kSteps = 20000;
    for (int i = 1; i <= kSteps; ++i) {
        double lo = c.H * (i - 1) / kSteps, hi = c.H * i / kSteps;
        if ((g(lo) < 0) == (g(hi) < 0))
            continue;
        for (int k = 0; k < 60; ++k) {
            const double mid = (lo + hi) / 2;
            if ((g(mid) < 0) == (g(lo) < 0))
                lo = mid;
            else
                hi = mid;
        }
        const double x = (lo + hi) / 2;
        if (!(N * first(x) > 0)) // the concrete in compression: N and the section's force alike
            continue;
        r.x = x;
        r.sigmaC = N * x / first(x);
        r.sigmaS = c.n * r.sigmaC * ((c.tee ? d1 : d) - x) / x;
        return r;
    }
    return N < 0 ? bars() : full(); // no neutral axis inside the member
}

} // namespace printedextremes

using PrintedExtremesMatrix = printedextremes::Fixture;

TEST_F(PrintedExtremesMatrix, EveryPrintedExtremeIsTheExtremeOfTheSolvedSpan)
{
    printedextremes::Tally tally;
    const std::vector<matrix::Project> projects = matrix::Projects();
    for (std::size_t n = 0; n < projects.size(); ++n) {
        const matrix::Project& p = projects[n];
        SCOPED_TRACE(p.name);
        matrix::Build(p);
        g_TateOption.listOut = 1; // every point of every case
        g_TateOption.camberOutMode = 0;
        ASSERT_TRUE(matrix::Calculate());
        const std::vector<std::string> doc = Report(static_cast<int>(n));
        rec.Clear();

        std::vector<printedextremes::SpanExtremes> dense;
        resultwalk::Walk walk([&](const std::string& f) { return std::filesystem::exists(project.work.File(f)); }, resultwalk::PlainCells);
        for (const std::string& l : doc) {
            const resultwalk::Walk::Step step = walk.Take(l, TextOf(l));
            if (step == resultwalk::Walk::Step::kCase) {
                const std::string in = "TateIn" + walk.file.substr(std::string("TateOut").size());
                const int mode = walk.normal ? g_TateLoad.caseModeN[walk.combination]
                                             : g_TateLoad.caseModeE[walk.combination];
                const std::string normalIn =
                    !walk.normal && mode == 2 ? TateWorkFileName("TateIn", walk.combination + 1, true, walk.camber) : "";
                TateCase solved;
                ASSERT_EQ(solved.Solve((files::WorkFolder() / in).string(),
                                       normalIn.empty() ? std::string() : (files::WorkFolder() / normalIn).string()),
                          0)
                    << in;
                dense = printedextremes::Dense(solved);
                continue;
            }
            if (step != resultwalk::Walk::Step::kTable)
                continue;
            const auto& table = walk.table;
            if (table[0].size() == 13 && walk.span > 0) { // the points of one span
                const int s = walk.span - 1;
                const printedextremes::SpanExtremes& e = dense.at(static_cast<std::size_t>(s));
                static constexpr int kCell[printedextremes::kQuantities] = {2, 4, 5, 6, 9, 10, 11, 12};
                for (int q = 0; q < printedextremes::kQuantities; ++q) {
                    const int decimals = q < 4 ? 1 : 2;
                    for (const bool maximum : {true, false}) {
                        // The printed extreme is the column's largest (smallest) printed value.
                        std::size_t at = 3;
                        for (std::size_t r = 3; r < table.size(); ++r) {
                            const double v = printedextremes::Printed(table[r][kCell[q]]);
                            const double best = printedextremes::Printed(table[at][kCell[q]]);
                            if (maximum ? v > best : v < best)
                                at = r;
                        }
                        const printedextremes::Extreme& x = maximum ? e.max[q] : e.min[q];
                        const std::string where = walk.file + " span " + std::to_string(s + 1) + " " + printedextremes::kNames[q] +
                                                  (maximum ? " max" : " min");
                        tally.Check(where, table[at][kCell[q]], x, decimals, maximum);
                        // An extreme that only a side of a jump reaches is printed at the jump.
                        const std::string value = UnitKeta::FormatFixed(x.value, 1, decimals);
                        if (x.jump >= 0 && value != UnitKeta::FormatFixed(x.gridValue, 1, decimals)) {
                            ++tally.jumpRows;
                            bool atJump = false;
                            for (std::size_t r = 3; r < table.size(); ++r)
                                atJump = atJump || (printedextremes::Printed(table[r][kCell[q]]) == printedextremes::Printed(value) &&
                                                    printedextremes::Printed(table[r][1]) == printedextremes::Printed(UnitKeta::FormatFixed(x.jump, 1, 3)));
                            EXPECT_TRUE(atJump) << where << ": " << value << " not printed at the jump at "
                                                << UnitKeta::FormatFixed(x.jump, 1, 3);
                        }
                    }
                }
                walk.span = 0;
            } else if (table[0].size() == 12) { // the section-force summary: per span and of all spans
                const int spans = static_cast<int>(dense.size());
                ASSERT_EQ(table.size(), 3u + spans + 1);
                static constexpr int kSummary[][2] = {{4, 2}, {5, 4}, {6, 6}, {7, 8}, {3, 10}}; // quantity, cell
                for (int s = 0; s <= spans; ++s) {
                    for (const auto& [q, cell] : kSummary) {
                        for (const bool maximum : {false, true}) {
                            double v = 0.0;
                            for (int i = 0; i < spans; ++i) {
                                if (s < spans && i != s)
                                    continue;
                                const double d = (maximum ? dense[i].max[q] : dense[i].min[q]).value;
                                v = (s == spans && i > 0) ? (maximum ? std::max(v, d) : std::min(v, d)) : d;
                            }
                            const std::string where = walk.file + " summary " +
                                                      (s < spans ? "span " + std::to_string(s + 1) : "all") + " " +
                                                      printedextremes::kNames[q] + (maximum ? " max" : " min");
                            tally.Check(where, table[3 + s][cell + (maximum ? 1 : 0)], v, 2, maximum);
                        }
                    }
                }
            }
        }
    }
    std::printf("printed extremes checked %d, short %d, of them printed at a jump %d\n", tally.checked,
                tally.shortCount, tally.jumpRows);
    EXPECT_EQ(tally.shortCount, 0);
    EXPECT_GT(tally.checked, 10000);
    EXPECT_GT(tally.jumpRows, 10);
}

TEST_F(PrintedExtremesMatrix, EveryEquationLineFollowsFromItsPrintedOperands)
{
    printedextremes::Arithmetic arithmetic;
    const std::vector<matrix::Project> projects = matrix::Projects();
    for (std::size_t n = 0; n < projects.size(); ++n) {
        const matrix::Project& p = projects[n];
        SCOPED_TRACE(p.name);
        matrix::Build(p);
        ASSERT_TRUE(matrix::Calculate());
        const std::vector<std::string> doc = Report(static_cast<int>(n));
        rec.Clear();
        for (const std::string& line : printedextremes::ArithmeticLines(doc)) {
            for (const printedextremes::Rule& rule : printedextremes::Rules()) {
                std::smatch m;
                if (line.find(rule.form.needs) == std::string::npos || !std::regex_search(line, m, rule.form.re))
                    continue;
                std::vector<double> operands;
                for (std::size_t g = 1; g + 1 < m.size(); ++g)
                    operands.push_back(text::ParseDouble(m[g].str()));
                arithmetic.Check(rule.name, line, rule.value(operands), m[m.size() - 1].str());
                break;
            }
        }
        // The subgrade reaction list: k·L from the printed k and L.
        for (int table = 0;; ++table) {
            const auto rows = Rows(doc, table);
            if (rows.empty())
                break;
            if (rows[0].size() < 8 || rows[0][6] != "ｋ@_{v}×Ｌ")
                continue;
            for (std::size_t r = 2; r < rows.size(); ++r) {
                const double L = text::ParseDouble(rows[r][3].substr(rows[r][3].find_first_not_of(' ')));
                for (int c = 4; c <= 5; ++c) {
                    const std::string k = rows[r][c].substr(rows[r][c].find_first_not_of(' '));
                    const std::string kl = rows[r][c + 2].substr(rows[r][c + 2].find_first_not_of(' '));
                    arithmetic.Check(c == 4 ? "kv×L" : "ks×L", rows[r][3] + " × " + k + " = " + kl,
                                     text::ParseDouble(k) * L, kl);
                }
            }
        }
    }
    int off = 0;
    for (const auto& [name, counts] : arithmetic.lines) {
        std::printf("%-36s %6d lines, %5d off\n", name.c_str(), counts.first, counts.second);
        off += counts.second;
        EXPECT_GT(counts.first, 0) << name;
    }
    EXPECT_EQ(off, 0);
}

namespace printedextremes {

using Table = std::vector<std::vector<std::string>>;
using ByItem = std::map<std::string, std::vector<std::string>>;

// A cell without its leading blanks and its marking (a yellow or underlined value).
std::string Trimmed(const std::string& cell)
{
    const std::size_t at = cell.find_first_not_of(' ');
    std::string t = at == std::string::npos ? "" : cell.substr(at);
    for (const char* head : {"{@BColor=yellow;@Underline=single;", "{@Underline=single;"})
        if (t.rfind(head, 0) == 0)
            t = t.substr(std::string(head).size(), t.size() - std::string(head).size() - 1);
    return t;
}

bool IsSpringTable(const Table& rows)
{
    return rows[0].size() == 6 && rows.size() > 1 && rows[1].size() == 6 && rows[1][2] == "Ｋ@_{F}";
}

// Each printed spring is the one the calculation took; returns how many were compared.
int CheckSprings(const Table& rows)
{
    int springs = 0;
    for (std::size_t r = 3; r < rows.size(); ++r) {
        const int j = std::stoi(rows[r][1]) - 1;
        for (int k = 0; k < 3; ++k) {
            const double used = g_Tugite.spring[k][j], printed = text::ParseDouble(Trimmed(rows[r][2 + k]));
            EXPECT_LE(std::fabs(printed - used), 0.005 * std::fabs(used) + 1e-9)
                << "joint " << j + 1 << " spring " << k << ": printed " << rows[r][2 + k] << ", used "
                << FormatFixed(used, 1, 6);
            ++springs;
        }
    }
    return springs;
}

struct ColumnCounts {
    int tensions = 0, whole = 0, tee = 0, compressions = 0, fullSection = 0, twoLayers = 0;
};

// The bars of a side as the table prints them ("D19×20本" and the cover of each layer in use), from
// a column that takes part.
std::vector<std::pair<int, int>> PrintedBars(const Table& rows, int column, std::vector<double>& covers)
{
    std::vector<std::pair<int, int>> bars;
    for (std::size_t r = 0; r + 1 < rows.size(); ++r) {
        const std::string text = Trimmed(rows[r][column]);
        if (rows[r][1].rfind("使用鉄筋", 0) != 0 || text == "----")
            continue;
        const std::size_t times = text.find("×");
        bars.emplace_back(std::stoi(text.substr(1)), std::stoi(text.substr(times + std::string("×").size())));
        covers.push_back(text::ParseDouble(Trimmed(rows[r + 1][column])));
    }
    return bars;
}

// Each column, rectangle or T, tension or compression (N compression positive here), follows by
// hand from its printed values: N, M, B, H, the printed bars of the tension side and their covers
// (of which the printed d and As follow) and the other side's bars of the section. No concrete
// stress is negative and a neutral axis lies inside its member.
void CheckStressColumns(const Table& rows, ByItem& byItem, ColumnCounts& counts)
{
    int live = 4;
    while (live < 9 && Trimmed(byItem["軸力"][live]) == "----")
        ++live;
    std::vector<double> covers;
    const std::vector<std::pair<int, int>> printed = PrintedBars(rows, live, covers);
    ASSERT_FALSE(printed.empty());
    // (every span of a generated project has the same section)
    const KukeiSection& sec = g_Kukei.section[0];
    const bool bottom = printed[0] == std::pair(sec.barBottom1.diameter, sec.barBottom1.count);
    ASSERT_NE(bottom, printed[0] == std::pair(sec.barTop1.diameter, sec.barTop1.count));
    const double t = (bottom ? sec.flangeThickness1 : sec.flangeThickness2) * 1000;
    const double bw = (bottom ? sec.webWidth2 : sec.webWidth1) * 1000;
    const double n = g_Kihon.youngRatio;
    const double stressUnit = g_Kihon.unitSI ? 1 : 100;
    for (int c = 4; c < 10; ++c) {
        const std::string nc = Trimmed(byItem["軸力"][c]);
        if (nc == "----")
            continue;
        auto number = [&](const char* item) { return text::ParseDouble(Trimmed(byItem[item][c])); };
        const double sigmaC = number("コンクリート圧縮応力度");
        EXPECT_GE(sigmaC, 0.0) << "σc of column " << c - 3;
        const double N = text::ParseDouble(nc), M = number("モーメント");
        if (N == 0) // a pure bending, or an axial force below the printed digits
            continue;
        const double B = number("部材幅"), H = number("部材高");
        HandSection base{B, H, t, bw, n, false, {}, {}};
        for (std::size_t k = 0; k < printed.size(); ++k)
            base.tension.push_back({RebarArea(printed[k].first, printed[k].second), H - covers[k]});
        const auto [As, d] = Centroid(base.tension);
        EXPECT_EQ(Trimmed(byItem["有効高"][c]), Trimmed(FormatFixed(d, 5, 0)));
        EXPECT_EQ(Trimmed(byItem["鉄筋量"][c]), Trimmed(FormatFixed(As, 5, 1)));
        base.tee = (B * t * t / 2 + n * As * d) / (B * t + n * As) > t;
        // The section's stresses for N (kN) and M (kN·m): the other side's bars count under a
        // tension and in a rectangle's cracked compression, unless the option leaves them out.
        const auto byHand = [&](double N, double M) {
            HandSection section = base;
            if (g_TateOption.tensionMode == 0 && (N < 0 || (!section.tee && std::fabs(M / N) * 1e3 > H / 6)))
                for (const KukeiBar* b : bottom ? std::array{&sec.barTop1, &sec.barTop2}
                                                : std::array{&sec.barBottom1, &sec.barBottom2})
                    if (b->count > 0)
                        section.other.push_back({RebarArea(b->diameter, b->count), b->cover});
            return StressByHand(section, N * 1000, std::max(M, 0.0) * 1e6);
        };
        const HandStress hand = byHand(N, M);
        (N < 0 ? counts.tensions : counts.compressions) += 1;
        counts.tee += base.tee;
        counts.twoLayers += printed.size() == 2;
        counts.whole += N < 0 && hand.x == 0;
        counts.fullSection += N > 0 && hand.x == 0;
        const std::string where = std::string(base.tee ? "T" : "rectangle") + " column " + std::to_string(c - 3) +
                                  ", N " + nc + ", M " + Trimmed(byItem["モーメント"][c]) + ", " +
                                  std::to_string(printed.size()) + " layer(s)";
        // N and M are printed to 0.001: the hand values of the section span what they may be; the
        // printed value lies within half a unit of that span.
        const auto near = [&](const char* what, double printed, double HandStress::*value, double unit) {
            double low = hand.*value * unit, high = low;
            for (const double dn : {-5e-4, 5e-4})
                for (const double dm : {-5e-4, 5e-4}) {
                    const double v = byHand(N + dn, M + dm).*value * unit;
                    low = std::min(low, v);
                    high = std::max(high, v);
                }
            const double half = 0.05 + 1e-9;
            EXPECT_TRUE(printed >= low - half && printed <= high + half)
                << what << " of the " << where << ": printed " << printed << ", by hand "
                << FormatFixed(hand.*value * unit, 1, 3) << " (" << FormatFixed(low, 1, 3) << " to "
                << FormatFixed(high, 1, 3) << ")";
        };
        const double x = number("中立軸");
        EXPECT_LE(x, H) << "neutral axis of the " << where;
        near("x", x, &HandStress::x, 1.0);
        near("σc", sigmaC, &HandStress::sigmaC, stressUnit);
        near("σs", number("鉄筋引張応力度"), &HandStress::sigmaS, stressUnit);
    }
}

// Each ratio row follows from the stress and the allowable printed above it.
void CheckRatioRows(ByItem& byItem, Arithmetic& arithmetic)
{
    const std::pair<const char*, const char*> pairs[] = {{"コンクリート圧縮応力度", "コンクリート許容圧縮応力度"},
                                                         {"鉄筋引張応力度", "鉄筋の許容引張応力度"},
                                                         {"平均せん断応力度", "許容平均せん断応力度"}};
    const char* ratios[] = {" σ@_{c} / σ@_{ca} ＜ 1.00", " σ@_{s} / σ@_{sa} ＜ 1.00", " τ@_{m} / τ@_{ma} ＜ 1.00"};
    for (int i = 0; i < 3; ++i) {
        if (!byItem.count(pairs[i].first) || !byItem.count(ratios[i]))
            continue;
        const auto &stress = byItem[pairs[i].first], &allowable = byItem[pairs[i].second], &ratio = byItem[ratios[i]];
        for (int c = 4; c < 10; ++c) {
            const std::string sc = Trimmed(stress[c]), ac = Trimmed(allowable[c]), rc = Trimmed(ratio[c]);
            if (sc == "----" || rc == "----" || text::ParseDouble(ac) == 0)
                continue;
            arithmetic.Check(ratios[i], sc + " / " + ac + " → " + rc, text::ParseDouble(sc) / text::ParseDouble(ac), rc);
        }
    }
}

// Each part of the stress tables says once that its ratios are of rounded cells, and the sign of N
// is said once; returns the parts.
int CheckStressNotes(const std::vector<std::string>& doc)
{
    const auto textOf = [](const std::string& l) { return ChapterTest::TextOf(l); };
    int parts = 0, signs = 0;
    for (std::size_t i = 0; i < doc.size(); ++i) {
        signs += textOf(doc[i]) == "　軸力(＋)：圧縮";
        if (textOf(doc[i]).rfind("応力度－", 0) != 0)
            continue;
        ++parts;
        int notes = 0;
        for (std::size_t j = i + 1; j < doc.size() && doc[j].rfind("@Chart_Begin;", 0) != 0; ++j)
            notes += textOf(doc[j]).find(out1::kRoundedCellsNote) != std::string::npos;
        EXPECT_EQ(notes, 1) << textOf(doc[i]);
    }
    EXPECT_EQ(signs, parts > 0 ? 1 : 0); // (a pipe has no stress check)
    return parts;
}

} // namespace printedextremes

// The stress check's detail tables: each ratio row follows from the stress and the allowable printed
// above it (τm 0.035 printed 0.04 against 0.39 read 0.10 beside the printed 0.09), and each part of
// these tables says once that its ratios are of rounded cells; the check's sign of N (compression
// positive, the section forces' tension) is said once. Every stress column, with one layer of bars
// a side or two, follows by hand from what the table prints. The joint springs'
// table prints each spring as the calculation takes it, to three significant digits at least (a
// bending spring of 0.0885 is no 0.1). With the extremes taken at the division points (every other
// project), the summaries say so, and only then.
TEST_F(PrintedExtremesMatrix, EveryRatioRowAndSpringFollowsFromWhatIsPrinted)
{
    using namespace printedextremes;
    Arithmetic arithmetic;
    arithmetic.units = 1;
    ColumnCounts columns;
    int springs = 0, notes = 0, stressParts = 0;
    const std::vector<matrix::Project> projects = matrix::Projects();
    for (std::size_t n = 0; n < projects.size(); ++n) {
        // A box is checked in both unit systems with both settings of the tension option, in every
        // other run with slabs thin enough that the sections act as T sections, and in every other
        // run with a second layer of bars on each side.
        const bool box = culvert::IsBox(projects[n].culvertType);
        for (int variant = 0; variant < (box ? 4 : 1); ++variant) {
            matrix::Project p = projects[n];
            if (box)
                p.unitSI = variant < 2;
            SCOPED_TRACE(p.name + " variant " + std::to_string(variant));
            matrix::Build(p);
            g_TateOption.maxMinMode = n % 2 == 0 ? 1 : 0;
            g_TateOption.tensionMode = box ? variant % 2 : n % 3 == 1 ? 1 : 0;
            if (box && (n + variant / 2) % 2 == 1)
                for (int i = 0; i < p.spans; ++i) {
                    g_Kukei.section[i].flangeThickness1 *= 0.4;
                    g_Kukei.section[i].flangeThickness2 *= 0.4;
                }
            if (box && (n + variant) % 2 == 0)
                for (int i = 0; i < p.spans; ++i) {
                    g_Kukei.section[i].barTop2 = {16, 10, 150.0};
                    g_Kukei.section[i].barBottom2 = {19, 10, 160.0};
                }
            ASSERT_TRUE(matrix::Calculate());
            const std::vector<std::string> doc = StressReport(static_cast<int>(n));
            rec.Clear();
            for (int table = 0;; ++table) {
                const Table rows = Rows(doc, table, true);
                if (rows.empty())
                    break;
                if (IsSpringTable(rows)) {
                    springs += CheckSprings(rows);
                    continue;
                }
                if (rows[0].size() != 10)
                    continue;
                // the detail table: item, symbol, unit, then six cases
                ByItem byItem;
                for (const auto& row : rows)
                    byItem[row[1].substr(0, row[1].rfind("@l"))] = row;
                if (byItem.count("軸力") && byItem.count("中立軸"))
                    CheckStressColumns(rows, byItem, columns);
                CheckRatioRows(byItem, arithmetic);
            }
            stressParts += CheckStressNotes(doc);
            const bool noted = std::any_of(doc.begin(), doc.end(), [](const std::string& l) {
                return l.find("分割点の値の最大・最小値です") != std::string::npos;
            });
            EXPECT_EQ(noted, g_TateOption.maxMinMode == 0);
            notes += noted;
        }
    }
    int off = 0;
    for (const auto& [name, counts] : arithmetic.lines) {
        std::printf("%-36s %6d cells, %5d off\n", name.c_str(), counts.first, counts.second);
        off += counts.second;
    }
    std::printf("columns: %d tensions (%d wholly), %d compressions (%d on the full section), %d of T sections, "
                "%d with two layers\n",
                columns.tensions, columns.whole, columns.compressions, columns.fullSection, columns.tee,
                columns.twoLayers);
    EXPECT_EQ(off, 0);
    EXPECT_EQ(arithmetic.lines.size(), 3u);
    EXPECT_GT(columns.whole, 10);
    EXPECT_GT(columns.fullSection, 10);
    EXPECT_GT(columns.tee, 10);
    EXPECT_GT(columns.twoLayers, 10);
    EXPECT_GT(stressParts, 10);
    EXPECT_GT(springs, 100);
    EXPECT_GT(notes, 0);
}
