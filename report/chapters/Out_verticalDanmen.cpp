// The section properties of the culvert blocks ("函体の諸元") and the derivation of each block's
// vertical subgrade reaction coefficient. Both print the main program's results of Out05; the
// section figures are drawn by the report figures.
#include "platform/text/NumberFormat.h"
#include "report/chapters/Out_vertical.h"
#include "report/chapters/TateBasisSections.h"
#include "report/chapters/TateBasisText.h"
#include "report/core/SharedLookups.h"
#include "report/core/UnitKeta.h"
#include "report/core/out1.h"
#include "report/figures/FigureFrame.h"
#include "report/figures/Jijyu.h"
#include "report/figures/dispDanmen.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <vector>

using namespace tatebasis;
using C = clsConstZVOut;
using UnitKeta::FormatFixed;

namespace {

// Lines reserved for a block that prints a blank line, its caption and a single line, be that
// "----" or an entered I.
constexpr int kNeutralLines = 3;

// First index into KvDetailRecord::column, counted from 1 and in the order of the printed columns:
// A, Y, A･Y, A･Y² and the element's own inertia.
enum Column { kArea = 1, kHeight = 2, kFirstMoment = 3, kSecondMoment = 4, kOwnInertia = 5 };

// The result file carries a block's Out05 entry only for the spans and blocks of the subgrade
// reaction list; any other block has no computed properties.
bool HasResult(int s, int b)
{
    // Checks upper bounds only; the callers count spans and blocks from 1.
    return s <= SpanCount() && b <= BlockCount(s);
}

// Does no range check of its own. Callers go through HasResult or test the limits first.
const KvDetailRecord& Detail(int s, int b)
{
    return Out05.detail[s][b];
}

// Elements of a stiffness shape (the sums follow in the next entry) and the lines of its entry.
struct Shape {
    // The number of element rows; row elements + 1 holds the sums. The pipe has -1, which makes
    // that row 0, because its inertia comes from a closed formula and no table is printed.
    int elements;
    // Height of the whole entry, figure included, used for page breaks. It must grow with anything
    // added to the entry.
    int lines;
};

// Returns nullopt for a code outside 1 to 6, which the section properties then print as "----". A
// new code needs an entry here and a case in DrawStiffnessFigure.
std::optional<Shape> StiffnessShape(int typeCode)
{
    switch (typeCode) {
    case 1: return Shape{4, 24};
    case 2: return Shape{5, 24};
    case 3: return Shape{-1, 13};
    case 4: return Shape{4, 24};
    case 5: return Shape{3, 23};
    case 6: return Shape{4, 23};
    default: return std::nullopt;
    }
}

// Inner diameter of a pipe as the stiffness takes it: a lined ductile pipe counts to the lining's outside.
double PipeInnerDiameter()
{
    // The lining thickness counts on both sides: an inner diameter of 1.00 with 0.01 of mortar
    // gives 1.02. The figure and the inertia formula both use this function, so they show the same
    // pipe.
    return Out_Sekkei::IsLinedDuctile() ? Inp05.innerDiameter + 2 * Inp05.mortarThickness : Inp05.innerDiameter;
}

std::string DrawStiffnessFigure(int s, int b, const SectionPageRecord& p1)
{
    // Codes 1 and 5 share one figure, as do 2 and 6. Codes 5 and 6 pass 0 for the top slab, take
    // their widths from the section page instead of Inp05, and use the wall height less the bottom
    // slab as inner height. The arguments are positional, so the zeros must keep their places.
    switch (p1.typeCode) {
    case 1:
        return Jijyu::DrawSingleBoxFigure(s, b, p1.footingWidth, Inp05.innerWidth, Inp05.innerHeight, 0, 0, 0, 0,
                                          p1.topSlab, p1.bottomSlab, p1.sideWall, p1.overhangSlab, 0, 0, 1);
    case 5:
        return Jijyu::DrawSingleBoxFigure(s, b, p1.footingWidth, p1.innerWidth1, p1.wallHeight - p1.bottomSlab, 0, 0,
                                          0, 0, 0, p1.bottomSlab, p1.sideWall, p1.overhangSlab, 0, 0, 1);
    case 2:
        return dispDanmen::DrawDoubleBoxFigure(s, b, Inp05.innerWidth, Inp05.innerWidth2, Inp05.innerHeight,
                                               p1.footingWidth, p1.sideWall, p1.midWall, p1.topSlab, p1.bottomSlab,
                                               p1.overhangSlab, 0, 0, 0, 0, 0, 0, 1);
    case 6:
        return dispDanmen::DrawDoubleBoxFigure(s, b, p1.innerWidth1, p1.innerWidth2, p1.wallHeight - p1.bottomSlab,
                                               p1.footingWidth, p1.sideWall, p1.midWall, 0, p1.bottomSlab,
                                               p1.overhangSlab, 0, 0, 0, 0, 0, 0, 1);
    case 3:
        return dispDanmen::DrawPipeFigure(s, b, Inp05.outerDiameter, PipeInnerDiameter(), 0, 0, 0, 0, 0, 0, 0, 0,
                                          Out_Sekkei::IsLinedDuctile() ? 4 : 1);
    // Takes the entered inner diameter as it stands, without the lining correction used for code
    // 3.
    case 4:
        return dispDanmen::DrawPipeFigure(s, b, Inp05.outerDiameter, Inp05.innerDiameter, p1.footingWidth, p1.sideWall,
                                          p1.topSlab, p1.bottomSlab, p1.overhangSlab, p1.haunch, 0, 0, 1);
    default: return {};
    }
}

// Prints rows 1 to n of the stored element table, where row n holds the sums and is labelled 計.
// Nothing is added up here.
void ElementTable(clsZVOut& zv, const KvDetailRecord& d, int n)
{
    zv.CreateChart({.FontName = clsZVOut::FONT_MINCHO, .FontSize = 10, .ExtLeading = 6, .TableBorder = 0.4,
                    .CellBorder = 0.4, .ColNum = 6, .ColWidth = ReportArg({10, 15, 15, 15, 17, 17}), .Switch = 4,
                    .Section = 1});
    const ReportArg centred(std::vector<ReportArg>(6, ReportArg(C::ALIGN_H_CENTER)));
    auto row = [&](int border, std::vector<ReportArg> cells) {
        zv.CreateRowData(border, false, {}, centred, ReportArg(std::move(cells)));
    };
    row(C::BORDER_TYPE_VERT,
        {"", "Ａ@_{i}", "Ｙ@_{i}", "Ａ@_{i}･Ｙ@_{i}", std::string("Ａ@_{i}･") + "Ｙ@_{i}@^{2}", "Ｉ@_{oi}"});
    row(C::BORDER_TYPE_ALL, {"", out1::unitM2, out1::unitM, out1::unitM3, out1::unitM4, out1::unitM4});
    int elements = 0;
    for (int i = 1; i <= n && i <= rpt::kDetailRows; ++i) {
        // An element without area is left out, yet the others keep their circled numbers: if
        // element 2 is absent the table shows ① and then ③.
        if (UnitKeta::IsNearEqual(d.column[kArea][i], 0))
            continue;
        // Adds 1 for an element and 0 for the sum row. From two elements on, a note about rounding
        // follows the table: at three decimals, two areas of 0.1234 print as 0.123 each, but their
        // sum 0.2468 as 0.247.
        elements += i < n;
        row(C::BORDER_TYPE_ALL,
            {i == n ? std::string("計") : out1::circledDigits[i], FormatFixed(d.column[kArea][i], 3, 3),
             FormatFixed(d.column[kHeight][i], 3, 3), FormatFixed(d.column[kFirstMoment][i], 3, 3),
             FormatFixed(d.column[kSecondMoment][i], 3, 4), FormatFixed(d.column[kOwnInertia][i], 3, 4)});
    }
    zv.WriteChart({.Leftmargin = 9, .Paging = C::PAGE_ALL, .Header = 2, .VSpace = 3, .Section = 1});
    // 計 and the products are the engine's, beside cells each rounded once.
    if (elements >= 2)
        Line(zv, std::string("　　　") + out1::kRoundedCellsNote, 3);
}

void NeutralLine(clsZVOut& zv)
{
    Line(zv, std::string("　　　") + kNoValue, 3);
}

} // namespace

namespace HakotaiS1 {

// Prints the centroid and the moment of inertia about it from the sums in row n. The results are
// the stored centroid and inertia; the formulas in the lambdas serve to choose how many digits the
// operands show. Indices outside the record arrays make it return without output.
void WriteInertiaEquations(clsZVOut& report, int span, int block, int n)
{
    if (span < 1 || span > rpt::kSpans || block < 1 || block > rpt::kBlocks || n < 1 || n > rpt::kDetailRows)
        return;
    const KvDetailRecord& d = Detail(span, block);
    const double yg = d.centroid;
    // The operands carry the digits that make the printed Y_G and I follow from them.
    const std::string ygText = FormatFixed(yg, 1, 3);
    // Y_G is ΣA･Y over ΣA, so sums of 3.0 and 2.0 give 1.5.
    const std::vector<std::string> sums =
        UnitKeta::FollowingOperands({{d.column[kFirstMoment][n], 3, 6}, {d.column[kArea][n], 3, 6}}, ygText,
                                    [](const std::vector<double>& v) { return UnitKeta::SafeDivide(v[0], v[1]); });
    Equation(report, "　　　 Ｙ_{G}＝@frac{Σ(Ａ_{i}･Ｙ_{i})}{ΣＡ_{i}}＝@frac{" + sums[0] + "}{" + sums[1] + "}", 2);
    Equation(report, "　　　   _{ }＝" + ygText + out1::unitM, 2);
    Equation(report, "　　　 Ｉ_{ }＝Σ(Ａ_{i}･Ｙ_{i}^{2})+ΣＩ_{oi}－Ｙ_{G}^{2}・ΣＡ_{i}", 2);
    const std::string inertia = FormatFixed(d.inertia, 1, 4);
    const std::vector<std::string> terms =
        UnitKeta::FollowingOperands({{d.column[kSecondMoment][n], 6, 6},
                                     {d.column[kOwnInertia][n], 6, 6},
                                     {yg * yg, 6, 6},
                                     {d.column[kArea][n], 6, 6}},
                                    inertia, [](const std::vector<double>& v) { return v[0] + v[1] - v[2] * v[3]; });
    Equation(report, "　　　   _{ }＝" + terms[0] + "＋" + terms[1] + "－" + terms[2] + "×" + terms[3], 2);
    Equation(report, "　　　   _{ }＝" + inertia + out1::unitM4Eq, 2);
}

// The equations depend only on the sums, not on the shape, so this and the encased form below
// share them.
void WriteInertiaDoubleBox(clsZVOut& report, int span, int block, int n)
{
    WriteInertiaEquations(report, span, block, n);
}

void WriteInertiaEncased(clsZVOut& report, int span, int block, int n)
{
    WriteInertiaEquations(report, span, block, n);
}

// d is the inner diameter the caller wants deducted, lining already taken into account. An outer
// diameter of 1.0 and d of 0.8 give π/64 × (1 - 0.4096), about 0.029. The figure printed is the
// stored inertia, not this product.
void WritePipeInertia(clsZVOut& report, int span, int block, double d)
{
    if (span < 1 || span > rpt::kSpans || block < 1 || block > rpt::kBlocks)
        return;
    Equation(report,
             "　　　 Ｉ_{ }＝@frac{π}{64}(" + UnitKeta::FormatExact(Inp05.outerDiameter, 1, 3, 4) + "^{4}－" +
                 UnitKeta::FormatExact(d, 1, 3, 4) + "^{4})",
             2);
    Equation(report, "　　　   _{ }＝" + FormatFixed(Detail(span, block).inertia, 1, 4) + out1::unitM4Eq, 2);
}

// Goes through the blocks in order and gives each a caption followed by "----", an entered
// inertia, or a figure with its derivation. The space is reserved before anything is written, so
// an entry moves to the next page as a whole.
void WriteSectionProperties(clsZVOut& report)
{
    Title(report, "函体の諸元", 3);
    Line(report, "　地盤反力係数の算定時に必要となる函体の諸元を算出する。", 3);
    // Lines left on the first page; later pages start from PAGE_LINES. Two entries of 24 lines
    // take it from 53 to 29 to 5, and a third would go below zero and so opens a new page.
    int left = 53;
    for (int s = 1; s <= AxisSpans(); ++s)
        for (int b = 1; b <= AxisBlocks(s); ++b) {
            // SectionOf gives 0 for a block without a section. Both page pointers are then null,
            // and the neutral branch must be taken before either is followed.
            const int k = SectionOf(s, b);
            const SectionPageRecord* p1 = k ? &Inp07.page[k][1] : nullptr;
            const SectionPageRecord* p2 = k ? &Inp07.page[k][2] : nullptr;
            // autoCalc on page 2 separates a calculated inertia from an entered one. An entered
            // value needs neither a known shape nor a result, so those two are checked for
            // calculated blocks alone.
            const bool computed = p2 && p2->autoCalc;
            const std::optional<Shape> shape = p1 ? StiffnessShape(p1->typeCode) : std::nullopt;
            // Blocks without a section, a known shape or a result get their caption and "----".
            const bool neutral = !p2 || (computed && (!shape || !HasResult(s, b)));
            // The shape is read only when the block is calculated and not neutral, which
            // guarantees that the optional holds a value.
            const int need = neutral || !computed ? kNeutralLines : shape->lines;
            if (left - need < 0) {
                report.NewPage();
                left = clsZVOut::PAGE_LINES - need;
            } else {
                left -= need;
            }
            report.LineSpaces(1);
            Line(report, Out_vertical_sub::GetSpanCaption(s, b), 3);
            if (neutral) {
                NeutralLine(report);
                continue;
            }
            if (!computed) {
                // For an entered inertia, the page 2 field overhangSlab is what gets printed as I.
                Equation(report, "　　　 Ｉ_{ }＝" + FormatFixed(p2->overhangSlab, 1, 4) + out1::unitM4Eq, 2);
                continue;
            }
            report.WriteGrap(DrawStiffnessFigure(s, b, *p1), {}, {}, 10, {}, figure::kSectionFigureWidth);
            // Row of the sums: a shape with 4 elements has them in row 5.
            const int n = shape->elements + 1;
            // The pipe must leave here, since its n is 0 and there are no element rows to print.
            if (p1->typeCode == 3) {
                WritePipeInertia(report, s, b, PipeInnerDiameter());
                continue;
            }
            ElementTable(report, Detail(s, b), n);
            report.LineSpaces(1);
            if (p1->typeCode == 2 || p1->typeCode == 6)
                WriteInertiaDoubleBox(report, s, b, n);
            else if (p1->typeCode == 4)
                WriteInertiaEncased(report, s, b, n);
            else
                WriteInertiaEquations(report, s, b, n);
        }
}

} // namespace HakotaiS1

namespace EnchokuGoutai {

namespace {

// E of the block's stiffness shape as "mantissa×10^{n}": steel or ductile iron for the pipe of a
// steel or ductile culvert, concrete for everything else (as the calculation takes it); with the
// value the printed text stands for.
struct ModulusTerms {
    std::string text;
    double printed;
};

// Scales the stored modulus to a mantissa for a fixed power of ten. In SI a concrete value of
// 23500 becomes 23500 × 1e-5 × 10 = 2.35, printed with powE7; steel or ductile iron skips the
// factor 10 and uses powE8. Outside SI both the scale and the exponent are one power lower.
ModulusTerms ModulusOf(int typeCode)
{
    const double f = Inp01.unitSI ? 1e-5 : 1e-6;
    double mantissa = Inp01.youngConcrete * f * 10;
    const std::string* power = &out1::powE7;
    int exponent = 7;
    // The pipe shape alone isn't enough: only culvert types 4 and 5 take a metal modulus, 4 steel
    // and 5 ductile iron. Other pipes stay with concrete.
    if (typeCode == 3 && (Inp01.culvertType == 4 || Inp01.culvertType == 5)) {
        mantissa = (Inp01.culvertType == 4 ? Inp01.youngSteel : Inp01.youngDuctile) * f;
        power = &out1::powE8;
        exponent = 8;
    }
    if (!Inp01.unitSI)
        --exponent;
    const std::string text = FormatFixed(mantissa, 1, 2);
    // The number is read back from the rounded text, so the β line is checked against the modulus
    // the reader sees, not the unrounded one.
    return {text + "×" + *power, text::ParseDouble(text) * std::pow(10.0, exponent)};
}

// l of β·l as the calculation took it: the block, or with the span option the span's blocks together.
double KvLength(int s, int b)
{
    // Mode 0 uses the block's own length. Otherwise all blocks of the span get the same sum:
    // lengths of 10 and 5 give 15 for both.
    if (OPTTATE.kvSpanMode == 0)
        return Inp05.blockLength[s][b];
    double sum = 0;
    for (int j = 1; j <= AxisBlocks(s); ++j)
        sum += Inp05.blockLength[s][j];
    return sum;
}

} // namespace

// Writes for each block the chain k_vo, assumed k_v, β, β･l, B_v, k_v and the earthquake k_v.
// Nothing is iterated here: the results come from Out05, and the formulas in the lambdas only
// settle how many digits the operands need.
void WriteKvDerivation(clsZVOut& report)
{
    const std::string unitK = " " + out1::unitWeightEq;
    const double ratio = UnitKeta::SafeDivide(Inp01.alphaSeismic, Inp01.alphaNormal);
    // Assumes a fresh page, which the chapter driver opens just before this section.
    int counter = clsZVOut::PAGE_LINES;
    for (int s = 1; s <= AxisSpans(); ++s)
        for (int b = 1; b <= AxisBlocks(s); ++b) {
            const int k = SectionOf(s, b);
            const bool neutral = !k || !HasResult(s, b);
            // 19 is the line allowance for a full derivation; a line added below has to be added
            // here too.
            const int need = neutral ? kNeutralLines : 19;
            if (counter - need < 0) {
                report.NewPage();
                counter = clsZVOut::PAGE_LINES - need;
            } else {
                counter -= need;
            }
            report.LineSpaces(1);
            Line(report, Out_vertical_sub::GetSpanCaption(s, b), 2);
            if (neutral) {
                NeutralLine(report);
                continue;
            }
            const KvDetailRecord& d = Detail(s, b);
            // A pipe's width is its diameter, entered to 0.1 mm.
            const double width = Inp07.page[k][1].footingWidth;
            const UnitKeta::Operand D = UnitKeta::Operand::Exact(width, 3, 4);
            const UnitKeta::Operand l = UnitKeta::Operand::Exact(KvLength(s, b), 3, 6);
            // The stored ordinary coefficient serves as both the assumed k_v and the final one,
            // which is why the closing sentence can say that the assumption holds.
            const double kvValue = Out05.coefNormal[s][b][1];
            const std::string kv = FormatFixed(kvValue, 1, 2);
            const std::string beta = FormatFixed(d.beta, 1, 5);
            const std::string betaL = FormatFixed(d.betaL, 1, 3);
            const std::string bv = FormatFixed(d.widthBv, 1, 3);
            const std::string kvo = FormatFixed(d.kv0, 1, 2);
            const std::string seismic = FormatFixed(Out05.coefSeismic[s][b][1], 1, 2);
            // Each line's operands carry the digits that make its printed result follow from them.
            using Values = const std::vector<double>&;
            const double alpha = Inp01.alphaNormal;
            // k_vo is α･E_om / 0.3: α = 4 and E_om = 2800 give about 37333.
            const std::vector<std::string> kvoLine = UnitKeta::FollowingOperands(
                {{alpha, 1, 6}, {Out05.modulusEom[s][b], 3, 6}}, kvo, [](Values v) { return v[0] * v[1] / 0.3; });
            const ModulusTerms modulus = ModulusOf(Inp07.page[k][1].typeCode);
            const std::vector<std::string> betaLine =
                UnitKeta::FollowingOperands({{kvValue, 2, 6}, D, {d.inertia, 6, 8}}, beta, [&](Values v) {
                    // Uses the modulus as printed, so the β shown follows from the mantissa and
                    // power in the same equation.
                    return std::pow(UnitKeta::SafeDivide(v[0] * v[1], 4 * modulus.printed * v[2]), 0.25);
                });
            const std::vector<std::string> productLine =
                UnitKeta::FollowingOperands({{d.beta, 5, 6}, l}, betaL, [](Values v) { return v[0] * v[1]; });
            Line(report, "常時", 2);
            Equation(report, "ｋ_{vo}＝@frac{1}{0.3}×α×Ｅ_{om}＝@frac{1}{0.3}×" + kvoLine[0] + "×" + kvoLine[1] + "＝" +
                                 kvo + unitK);
            // The assumed k_v as the β line takes it.
            Equation(report, "ｋ_{v }＝" + betaLine[0] + unitK + "と仮定する");
            Equation(report, "β＝^{4}@sqrt{@frac{ｋ_{v}×Ｄ}{4×Ｅ×Ｉ}}＝^{4}@sqrt{@frac{" + betaLine[0] + "×" +
                                 betaLine[1] + "}{4×" + modulus.text + "×" + betaLine[2] + "}}＝" + beta + " " +
                                 out1::unitPerMEq);
            const std::string product = "β×ｌ＝" + productLine[0] + "×" + productLine[1] + "＝" + betaL;
            // The stored flag picks the branch; the 1.5 appears only in the text and isn't
            // compared here. With D = 3 and β = 0.2, a length of 4 gives β･l = 0.8, a rigid body,
            // and B_v = √(3×4) = 3.464. A length of 10 gives 2.0, an elastic body, and B_v =
            // √(3/0.2) = 3.873, where the length no longer matters.
            if (d.rigidBody) {
                const std::vector<std::string> root =
                    UnitKeta::FollowingOperands({D, l}, bv, [](Values v) { return std::sqrt(v[0] * v[1]); });
                Equation(report, product + " ≦1.5よって剛体である");
                Equation(report, "Ｂ_{v }＝@sqrt{Ａ_{v}}＝@sqrt{Ｄ×ｌ}＝@sqrt{" + root[0] + "×" + root[1] + "}＝" + bv +
                                     " " + out1::unitM);
            } else {
                const std::vector<std::string> root = UnitKeta::FollowingOperands(
                    {D, {d.beta, 5, 6}}, bv, [](Values v) { return std::sqrt(UnitKeta::SafeDivide(v[0], v[1])); });
                Equation(report, product + " ＞1.5よって弾性体である");
                Equation(report, "Ｂ_{v }＝@sqrt{Ａ_{v}}＝@sqrt{@frac{Ｄ}{β}}＝@sqrt{@frac{" + root[0] + "}{" +
                                     root[1] + "}}＝" + bv + " " + out1::unitM);
            }
            Line(report, "従って", 3);
            report.LineSpaces(1);
            // B_v at 6 decimals at least: the k_v that follows from it is the assumed one.
            const std::vector<std::string> kvLine = UnitKeta::FollowingOperands(
                {{d.kv0, 2, 6}, {d.widthBv, 6, 6}}, kv, [](Values v) { return v[0] * std::pow(v[1] / 0.3, -0.75); });
            // The wider the loaded width, the smaller the coefficient: k_vo = 37333 with B_v = 3.0
            // gives 37333 × 10^(-3/4), about 6639.
            Equation(report, "ｋ_{v }＝ｋ_{vo}×@(@frac{Ｂ_{v}}{0.3}@)^{－3/4}＝" + kvLine[0] + "×@(@frac{" + kvLine[1] +
                                 "}{0.3}@)^{－3/4}＝" + kv + unitK);
            Line(report, "となり、仮定は正しい", 3);
            report.LineSpaces(1);
            // The earthquake value is the ordinary one times the ratio of the two α: 8 over 4
            // doubles it. The sentence and the equation below both take the factor from this list,
            // so they show the same digits.
            const std::vector<std::string> seismicLine = UnitKeta::FollowingOperands(
                {{kvValue, 2, 6}, {ratio, 2, 6}}, seismic, [](Values v) { return v[0] * v[1]; });
            Line(report, "地震時は、常時の" + seismicLine[1] + "倍とする", 2);
            Equation(report, "ｋ_{v }＝" + seismicLine[0] + "×" + seismicLine[1]);
            Equation(report, "  _{  }＝" + seismic + unitK);
        }
}

} // namespace EnchokuGoutai
