// Projects computed by the engine, handed over through the exchange files and written by the report
// program: the section properties, k_v derivations, loads and pile springs print the values the
// calculation used, and the printed equations give their printed results again.
#include "main/app/ExchangeFiles.h"
#include "main/engine/CalcMain.h"
#include "main/engine/SpringConstants.h"
#include "main/engine/TateLoadAuto.h"
#include "main/model/CKd4App.h"
#include "main/model/CKd4Doc.h"
#include "main/model/DomainCodes.h"
#include "main/model/ZeroRecord.h"
#include "report/chapters/Out_input.h"
#include "report/chapters/Out_vertical.h"
#include "report/chapters/TateBasisSections.h"
#include "report/core/UnitKeta.h"
#include "tests/main/engine/SampleSections.h"
#include "tests/report/chapters/BasisSketch.h"
#include "tests/support/RecordGuard.h"
#include "tests/support/SampleProjects.h"
#include "tests/support/TempProgramFolder.h"

#include <cmath>
#include <cstdlib>
#include <regex>

namespace {

using basissketch::Sketch;
using UnitKeta::FormatFixed;
namespace fs = std::filesystem;

constexpr double kPi = 3.141592653589793;

// Four spans of two blocks on sections 1 to 8: one-cell box, two-cell box, pipe, encased pipe,
// open U with one and two cells, a box with its second moment of area entered and a box with its
// self weight entered; computed subgrade reaction, automatic loads with snow, and two piles.
void MakeBasisProject(int culvertType, double mortar)
{
    samples::TateProject(4);
    g_Kihon.inputTateVal = 0;
    g_Kihon.culvertType = culvertType;
    g_Kihon.alphaNormal = 1.0;
    g_Kihon.alphaSeismic = 2.0;
    g_Kihon.snowDepth = 0.5;
    g_Soil.layerCount = 3;
    const double depth[] = {1.2, 4.0, 12.0};
    const double e[] = {2800, 1400, 5600};
    for (int i = 0; i < 3; ++i) {
        g_Soil.depth[i] = depth[i];
        g_Soil.eTate[i] = e[i];
    }
    g_Soil.foundationDepth = 1.2;
    g_Soil.depthTate = 9.75;
    const KeijyoTateData axis = sectiontest::SampleAxis();
    g_KeijyoTate.innerWidth = axis.innerWidth;
    g_KeijyoTate.innerWidth2 = axis.innerWidth2;
    g_KeijyoTate.innerHeight = axis.innerHeight;
    g_KeijyoTate.outerDiameter = axis.outerDiameter;
    g_KeijyoTate.innerDiameter = axis.innerDiameter;
    g_KeijyoTate.mortarThickness = mortar;
    g_KeijyoTate.waterLevelNormal = 0.8;
    g_KeijyoTate.waterLevelSeismic = 0.5;
    g_KeijyoYoko = DefaultKeijyoYoko();
    const int codes[8] = {1, 2, 3, 4, 5, 6, 1, 1};
    for (int s = 0; s < 8; ++s) {
        for (int p = 0; p < 4; ++p) {
            g_KeijyoYoko.page[s][p] = sectiontest::SampleSection(codes[s], 0.5);
            g_KeijyoYoko.page[s][p].autoCalc = 1;
        }
        g_KeijyoYoko.page[s][3].waterLevel = codes[s] >= 5 ? 0.6 : 0.0;
    }
    g_KeijyoYoko.page[6][1].autoCalc = 0; // I entered
    g_KeijyoYoko.page[6][1].footingThickness = 0.75;
    g_KeijyoYoko.page[7][2].autoCalc = 0; // self weight entered
    g_KeijyoYoko.page[7][2].footingThickness = 88.5;
    for (int i = 0; i < 4; ++i)
        for (int b = 0; b < 2; ++b)
            g_KeijyoTate.blockSection[i][b] = 2 * i + b;
    MakeTateLoadAuto(g_Kihon, g_KeijyoTate, g_KeijyoYoko, g_TateLoad);

    g_Yaita.pileCount = 2;
    for (int p = 0; p < 2; ++p)
        g_YaitaInp.row[p] = {2.0 + 4 * p, 0.015, 2.0e8, 12.5 + p, 2, 0.002, 1.6, 3000, 6000, 40.0,
                             static_cast<unsigned char>(p == 0)};
    CalcYaitaKv(g_Yaita, g_YaitaInp, g_YaitaOut, 2);
}

class BasisEndToEnd : public ChapterTest {
protected:
    // The basis sections of the chapter of a computed project, as written by the report program.
    // withInput adds the input chapter; `in` is the folder of the report (work by default).
    std::vector<std::string> Report(bool withInput = false, const testsupport::TempFolder* in = nullptr)
    {
        const testsupport::TempFolder& work = in ? *in : this->work;
        EXPECT_EQ(CalcMain(3), 0);
        EXPECT_TRUE(WriteExchangeFiles(work.Path()));
        out1::tateState = 1;
        out1::workFolder = work.Path();
        const fs::path report = work.File("Kd4Tmp.out");
        out1::Chapters chapters;
        if (withInput) {
            out1::outInput = 1;
            out1::kihonState = 1;
            chapters.input = [](clsZVOut& z) { out1::WriteInputChapter(z); };
        }
        chapters.tate = [](clsZVOut& z) {
            Out_vertical::TateSections sections = Out_vertical::ReportSections();
            sections.force = nullptr; // the basis only
            sections.stress = nullptr;
            Out_vertical::WriteTateChapter(z, sections);
        };
        EXPECT_TRUE(WriteReport(report, work.File(kInputExchangeName), work.File(kResultExchangeName), chapters));
        return Document();
    }

    // The lines of the document from the heading `from` up to the next heading of `to` (or the end).
    static std::vector<std::string> Part(const std::vector<std::string>& sketch, const std::string& from,
                                         const std::string& to)
    {
        auto a = std::find(sketch.begin(), sketch.end(), "# " + from);
        auto b = a == sketch.end() ? a : std::find(a + 1, sketch.end(), "# " + to);
        return {a, b};
    }

    // Section properties and k_v: the golden fragment, and each equation recomputed from its printed numbers.
    void CheckSections(int culvertType, double mortar, const char* golden);

    testsupport::RecordGuard guard;
    testsupport::TempProgramFolder program;
    testsupport::TempFolder work{"Kd4 work "};
};

// The numbers of a printed text, in order.
std::vector<double> Numbers(const std::string& text)
{
    static const std::regex number(R"(-?\d+\.\d+)");
    std::vector<double> v;
    for (auto it = std::sregex_iterator(text.begin(), text.end(), number); it != std::sregex_iterator(); ++it)
        v.push_back(std::stod(it->str()));
    return v;
}

// |a - b| within the rounding of the printed inputs.
void ExpectNearly(double a, double b, double tolerance, const std::string& what)
{
    EXPECT_LE(std::fabs(a - b), tolerance) << what << ": " << a << " against " << b;
}

} // namespace

void BasisEndToEnd::CheckSections(int culvertType, double mortar, const char* golden)
{
    {
        MakeBasisProject(culvertType, mortar);
        const std::vector<std::string> sketch = Sketch(Report());
        EXPECT_EQ(rec.Count(), 0u);
        for (const auto& m : rec.Messages())
            ADD_FAILURE() << m.text;
        const std::vector<std::string> props = Part(sketch, "函体の諸元", "鉛直方向地盤反力係数");
        const std::vector<std::string> kv = Part(sketch, "鉛直方向地盤反力係数", "水平方向せん断地盤反力係数");
        ASSERT_FALSE(props.empty());
        std::vector<std::string> both = props;
        both.insert(both.end(), kv.begin(), kv.end());
        EXPECT_EQ(both, Golden(golden, both)) << golden;

        // Section properties: Y_G and I from the printed sums; the pipe's π/64 (D⁴ - d⁴).
        int checked = 0;
        for (std::size_t i = 0; i < props.size(); ++i) {
            const std::string& l = props[i];
            if (l.find("@frac{Σ(Ａ_{i}･Ｙ_{i})}{ΣＡ_{i}}") != std::string::npos) {
                const std::vector<double> sums = Numbers(l.substr(l.rfind("@frac{")));
                const double yg = Numbers(props[i + 1]).at(0);
                ExpectNearly(sums.at(0) / sums.at(1), yg, 5e-4 + 5e-4 * (1 + yg) / sums.at(1), "Y_G");
                const std::vector<double> terms = Numbers(props[i + 3]);
                const double I = Numbers(props[i + 4]).at(0);
                ExpectNearly(terms.at(0) + terms.at(1) - terms.at(2) * terms.at(3), I,
                     1.5e-4 + 5e-4 * (terms.at(2) + terms.at(3)), "I");
                ExpectNearly(yg * yg, terms.at(2), 5e-4 + 1e-3 * yg, "Y_G²");
                ++checked;
            } else if (l.find("@frac{π}{64}(") != std::string::npos) {
                const std::vector<double> dd = Numbers(l);
                const double D = dd.at(0), d = dd.at(1);
                EXPECT_EQ(d, culvertType == 5 ? 1.02 : 1.0);
                ExpectNearly(kPi / 64 * (std::pow(D, 4) - std::pow(d, 4)), Numbers(props[i + 1]).at(0), 1e-4, "pipe I");
                ++checked;
            }
        }
        EXPECT_EQ(checked, 7); // the entered I has no equation to recompute

        // k_v: k_vo, β, B_v and the final k_v from the printed numbers.
        int blocks = 0;
        for (std::size_t i = 0; i < kv.size(); ++i) {
            if (kv[i].rfind("= ｋ_{vo}", 0) != 0)
                continue;
            const std::vector<double> kvo = Numbers(kv[i]); // 0.3 twice, α, E_om, k_vo
            ASSERT_EQ(kvo.size(), 5u);
            ExpectNearly(kvo[2] * kvo[3] / 0.3, kvo[4], 0.0051 + kvo[2] * 5e-4 / 0.3, "k_vo");
            const std::vector<double> beta = Numbers(kv[i + 2]); // k_v, D, mantissa, I, β
            const double power = kv[i + 2].find("10^{8}") != std::string::npos ? 1e8 : 1e7;
            ExpectNearly(std::pow(beta.at(0) * beta.at(1) / (4 * beta.at(2) * power * beta.at(3)), 0.25), beta.at(4),
                 5e-4 + beta.at(4) * (0.005 / beta.at(2) + 5e-5 / beta.at(3)), "β");
            const std::vector<double> bl = Numbers(kv[i + 3]); // β, l, β·l
            ExpectNearly(bl.at(0) * bl.at(1), bl.at(2), 5e-4 + 5e-4 * bl.at(1), "β·l");
            const bool rigid = kv[i + 3].find("剛体") != std::string::npos;
            EXPECT_EQ(rigid, bl.at(2) <= 1.5);
            const std::vector<double> bv = Numbers(kv[i + 4]);
            const double width = rigid ? std::sqrt(bv.at(0) * bv.at(1)) : std::sqrt(bv.at(0) / bv.at(1));
            ExpectNearly(width, bv.at(2), 5e-4 + width * 5e-4 / bv.at(1), "B_v");
            const std::vector<double> k = Numbers(kv[i + 7]); // 0.3, k_vo, B_v, 0.3, k_v
            ASSERT_EQ(k.size(), 5u);
            // An operand may carry more digits than the line that printed it: the same value.
            EXPECT_EQ(UnitKeta::FormatFixed(k[1], 1, 2), UnitKeta::FormatFixed(kvo[4], 1, 2));
            EXPECT_EQ(UnitKeta::FormatFixed(beta.at(0), 1, 2),
                      UnitKeta::FormatFixed(k[4], 1, 2)); // the assumed k_v is the final one
            ExpectNearly(k[1] * std::pow(k[2] / 0.3, -0.75), k[4], 0.005 + k[4] * 5e-4 / k[2], "k_v");
            const std::vector<double> quake = Numbers(kv[i + 11]);
            ExpectNearly(quake.at(0) * quake.at(1), Numbers(kv[i + 12]).at(0), 0.005 * quake.at(1) + 0.0051, "earthquake k_v");
            ++blocks;
        }
        EXPECT_EQ(blocks, 8);
    }
}

TEST_F(BasisEndToEnd, BoxPipeAndOpenSectionsPrintTheCalculationAndRecomputeFromThePrintedNumbers)
{
    CheckSections(1, 0.0, "basis-sections-box.txt");
}

TEST_F(BasisEndToEnd, LinedDuctilePipeCountsTheLiningInItsInnerDiameter)
{
    CheckSections(5, 0.01, "basis-sections-ductile.txt");
}

// The cells of the table rows of a sketch part (border type first, alignment marks removed).
std::vector<std::vector<std::string>> SketchRows(const std::vector<std::string>& part, std::size_t from = 0)
{
    std::vector<std::vector<std::string>> rows;
    for (std::size_t i = from; i < part.size() && part[i].rfind("| ", 0) == 0; ++i) {
        std::vector<std::string> cells;
        std::string cell;
        for (char ch : part[i].substr(2)) {
            if (ch != ';') {
                cell += ch;
                continue;
            }
            for (const char* mark : {"@c", "@l"})
                if (cell.size() >= 2 && cell.compare(cell.size() - 2, 2, mark) == 0)
                    cell.resize(cell.size() - 2);
            cells.push_back(cell);
            cell.clear();
        }
        rows.push_back(cells);
    }
    return rows;
}

TEST_F(BasisEndToEnd, LoadsPileSpringsAndLoadCasesPrintWhatTheCalculationUsed)
{
    MakeBasisProject(1, 0.0);
    const std::vector<std::string> sketch = Sketch(Report());
    EXPECT_EQ(rec.Count(), 0u);
    const std::vector<std::string> load = Part(sketch, "荷重計算", "矢板(杭)バネ定数");
    const std::vector<std::string> piles = Part(sketch, "矢板(杭)バネ定数", "継手部バネ定数");
    const std::vector<std::string> cases = Part(sketch, "単体荷重ケース", "");
    ASSERT_FALSE(load.empty());
    ASSERT_FALSE(piles.empty());
    ASSERT_FALSE(cases.empty());
    std::vector<std::string> all = load;
    all.insert(all.end(), piles.begin(), piles.end());
    all.insert(all.end(), cases.begin(), cases.end());
    EXPECT_EQ(all, Golden("basis-loads.txt", all));

    // The weights printed per block are the intensities of the automatic loads of case 1.
    std::map<std::string, std::vector<double>> printed, used;
    for (const std::string& l : load) {
        if (l.rfind("= 　　＝", 0) == 0 || (l.rfind("= 　Ｗ＝", 0) == 0 && l.find("(") == std::string::npos))
            printed["自重"].push_back(Numbers(l).at(0));
        else if (l.rfind("  W = ", 0) == 0 || l.rfind("  W(常  時)", 0) == 0)
            printed["水重N"].push_back(Numbers(l).back());
        if (l.rfind("  W = ", 0) == 0 || l.rfind("  W(地震時)", 0) == 0)
            printed["水重E"].push_back(Numbers(l).back());
    }
    const auto snow = std::find(load.begin(), load.end(), "# 雪荷重");
    ASSERT_NE(snow, load.end());
    for (const auto& row : SketchRows(load, static_cast<std::size_t>(snow - load.begin()) + 3))
        if (row.size() == 4 && row[1].find("－") != std::string::npos)
            printed["雪"].push_back(std::stod(row[3]));
    bool quake = false;
    for (std::size_t i = 0; i < cases.size(); ++i) {
        if (cases[i].rfind("# ", 0) == 0)
            quake = cases[i].find("地震時－ケース 1") != std::string::npos;
        if (cases[i].rfind("# 常時－ケース 1", 0) != 0 && cases[i].rfind("# 地震時－ケース 1", 0) != 0)
            continue;
        for (const auto& row : SketchRows(cases, i + 1)) {
            if (row.size() != 10 || row[1].empty() || !std::isdigit(static_cast<unsigned char>(row[1][0])))
                continue;
            const std::string& name = row[2];
            EXPECT_EQ(row[5], row[6]) << name; // uniform
            const double q = std::stod(row[5]);
            if (name.rfind("水重", 0) == 0)
                used[quake ? "水重E" : "水重N"].push_back(q);
            else if (name.rfind("自重", 0) == 0 && !quake)
                used["自重"].push_back(q);
            else if (name.rfind("雪", 0) == 0 && !quake)
                used["雪"].push_back(q);
        }
    }
    for (auto& [kind, values] : printed) {
        values.erase(std::remove(values.begin(), values.end(), 0.0), values.end());
        std::sort(values.begin(), values.end());
        std::vector<double>& u = used[kind];
        std::sort(u.begin(), u.end());
        ASSERT_EQ(values.size(), u.size()) << kind;
        for (std::size_t k = 0; k < u.size(); ++k)
            ExpectNearly(values[k], u[k], 0.0015, kind);
    }
    EXPECT_EQ(printed["自重"].size(), 8u);
    EXPECT_EQ(printed["雪"].size(), 7u); // the block with an entered weight carries no snow

    // K_v of the earthquake state from the printed pile input and α (left by that pass).
    const auto input = SketchRows(piles, static_cast<std::size_t>(
                                             std::find_if(piles.begin(), piles.end(),
                                                          [](const std::string& l) { return l.rfind("| ", 0) == 0; }) -
                                             piles.begin()));
    ASSERT_EQ(input.size(), 4u);
    std::vector<std::vector<std::string>> coef, quakeSprings;
    for (std::size_t i = 1; i < piles.size(); ++i)
        if (piles[i].rfind("| 0;@c;α", 0) == 0)
            coef = SketchRows(piles, i);
        else if (piles[i - 1] == "　　地震時")
            quakeSprings = SketchRows(piles, i);
    ASSERT_EQ(coef.size(), 3u);
    ASSERT_EQ(quakeSprings.size(), 4u);
    for (int p = 0; p < 2; ++p) {
        const auto& in = input[2 + p];
        const double Ap = std::stod(in[2]), Ep = std::stod(in[3]) * 1e8, L = std::stod(in[4]), n = std::stod(in[5]);
        const double alpha = std::stod(coef[1 + p][2]);
        const double kv = std::stod(quakeSprings[2 + p][4]);
        ExpectNearly(alpha * Ap * Ep / L * n, kv, 0.05 + kv * 5e-6 / alpha, "pile K_v");
        EXPECT_EQ(kv, std::stod(FormatFixed(g_Yaita.seismic.pileKv[p], 1, 1)));
    }
}

// Saved, closed and opened in a program started afresh, then calculated again: the input chapter
// and the longitudinal basis print what they printed before, the pile springs and the helper's
// formula terms α, γ, λ among them (the terms are derived from the stored auxiliary input).
TEST_F(BasisEndToEnd, ReopenedProjectPrintsThePilesAsBefore)
{
    const testsupport::TempFolder again{"Kd4 work "}; // the report after reopening
    for (const int unitSI : {1, 0}) {
        SCOPED_TRACE(unitSI ? "SI" : "traditional units");
        MakeBasisProject(culvert::kSteelPipe, 0.0); // the concrete-encased pipe among its sections
        g_Kihon.unitSI = unitSI;
        // The calculation command's first step.
        const auto calculate = [this](const testsupport::TempFolder& folder) {
            RecalcSectionWeights(g_Kihon, g_KeijyoTate, g_KeijyoYoko);
            return Report(true, &folder);
        };
        const std::vector<std::string> before = calculate(work);
        const fs::path file = work.File("piles.kdd");
        ASSERT_TRUE(CKd4Doc().OnSaveDocument(file));

        theApp.ResetInputRecords();
        ZeroRecord(g_YaitaOut); // nothing of the session survives the program
        ASSERT_TRUE(CKd4Doc().OnOpenDocument(file));
        const std::vector<std::string> after = calculate(again);
        EXPECT_EQ(rec.Count(), 0u) << (rec.Count() ? rec.Last().text : "");
        EXPECT_EQ(after.size(), before.size());
        int differing = 0;
        for (std::size_t i = 0; i < std::min(after.size(), before.size()) && differing < 8; ++i)
            if (after[i] != before[i]) {
                ADD_FAILURE() << "line " << i << " before: " << before[i] << "\n after: " << after[i];
                ++differing;
            }

        // Not vacuous: both piles' α and λ are printed above zero.
        const std::vector<std::string> sketch = Sketch(after);
        const auto coef = std::find_if(sketch.begin(), sketch.end(),
                                       [](const std::string& l) { return l.rfind("| 0;@c;α", 0) == 0; });
        ASSERT_NE(coef, sketch.end());
        const auto rows = SketchRows(sketch, static_cast<std::size_t>(coef - sketch.begin()));
        ASSERT_GE(rows.size(), 3u);
        for (int p = 1; p <= 2; ++p) {
            EXPECT_GT(std::stod(rows[p].at(2)), 0.0) << "α of pile " << p;
            EXPECT_GT(std::stod(rows[p].at(4)), 0.0) << "λ of pile " << p;
        }
    }
}

// A vertical spring typed over the helper's result, in either state, is printed as entered: no
// derivation gives it. The earthquake one also leaves no α beside it; the pile whose spring is the
// helper's keeps its terms and prints plainly.
TEST_F(BasisEndToEnd, ATypedPileSpringPrintsAsEnteredWithoutADerivation)
{
    for (const bool seismic : {true, false}) {
        SCOPED_TRACE(seismic ? "地震時" : "常時");
        MakeBasisProject(culvert::kBox1, 0.0);
        (seismic ? g_Yaita.seismic : g_Yaita.normal).pileKv[0] = 9999.0;
        const std::vector<std::string> piles = Part(Sketch(Report()), "矢板(杭)バネ定数", "継手部バネ定数");
        std::vector<std::vector<std::string>> coef, normalSprings, quakeSprings;
        bool note = false;
        for (std::size_t i = 1; i < piles.size(); ++i) {
            if (piles[i].rfind("| 0;@c;α", 0) == 0)
                coef = SketchRows(piles, i);
            else if (piles[i - 1] == "　　地震時")
                quakeSprings = SketchRows(piles, i);
            else if (piles[i - 1] == "　　常時")
                normalSprings = SketchRows(piles, i);
            note = note || piles[i].find("＊：入力値") != std::string::npos;
        }
        ASSERT_EQ(coef.size(), 3u);
        ASSERT_EQ(quakeSprings.size(), 4u);
        ASSERT_EQ(normalSprings.size(), 4u);
        const auto holds = [](const std::string& cell, const char* text) { return cell.find(text) != std::string::npos; };
        const auto& typed = seismic ? quakeSprings : normalSprings;
        const auto& other = seismic ? normalSprings : quakeSprings;
        EXPECT_TRUE(holds(typed[2][4], "9999.0＊")) << typed[2][4];
        EXPECT_EQ(other[2][4].find("＊"), std::string::npos) << other[2][4];
        for (const auto* springs : {&normalSprings, &quakeSprings})
            EXPECT_EQ((*springs)[3][4].find("＊"), std::string::npos) << (*springs)[3][4];
        // The α printed is the earthquake pass's: only a typed earthquake spring leaves none.
        EXPECT_EQ(holds(coef[1][2], "－"), seismic) << coef[1][2];
        EXPECT_EQ(holds(coef[1][4], "－"), seismic) << coef[1][4];
        EXPECT_GT(std::stod(coef[2][2]), 0.0);
        EXPECT_TRUE(note);
    }
}
