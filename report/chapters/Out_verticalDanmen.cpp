// The section properties of the culvert blocks ("函体の諸元") and the derivation of each block's
// vertical subgrade reaction coefficient. Both print the main program's results of Out05; the
// section figures are drawn by the report figures.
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
#include <optional>
#include <vector>

using namespace tatebasis;
using C = clsConstZVOut;
using UnitKeta::FormatFixed;

namespace {

constexpr int kNeutralLines = 3;

enum Column { kArea = 1, kHeight = 2, kFirstMoment = 3, kSecondMoment = 4, kOwnInertia = 5 };

// The result file carries a block's Out05 entry only for the spans and blocks of the subgrade
// reaction list; any other block has no computed properties.
bool HasResult(int s, int b)
{
    return s <= SpanCount() && b <= BlockCount(s);
}

const KvDetailRecord& Detail(int s, int b)
{
    return Out05.detail[s][b];
}

// Elements of a stiffness shape (the sums follow in the next entry) and the lines of its entry.
struct Shape {
    int elements;
    int lines;
};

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
    return Out_Sekkei::IsLinedDuctile() ? Inp05.innerDiameter + 2 * Inp05.mortarThickness : Inp05.innerDiameter;
}

std::string DrawStiffnessFigure(int s, int b, const SectionPageRecord& p1)
{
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
    case 4:
        return dispDanmen::DrawPipeFigure(s, b, Inp05.outerDiameter, Inp05.innerDiameter, p1.footingWidth, p1.sideWall,
                                          p1.topSlab, p1.bottomSlab, p1.overhangSlab, p1.haunch, 0, 0, 1);
    default: return {};
    }
}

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
    for (int i = 1; i <= n && i <= rpt::kDetailRows; ++i) {
        if (UnitKeta::IsNearEqual(d.column[kArea][i], 0))
            continue;
        row(C::BORDER_TYPE_ALL,
            {i == n ? std::string("計") : out1::circledDigits[i], FormatFixed(d.column[kArea][i], 3, 3),
             FormatFixed(d.column[kHeight][i], 3, 3), FormatFixed(d.column[kFirstMoment][i], 3, 3),
             FormatFixed(d.column[kSecondMoment][i], 3, 4), FormatFixed(d.column[kOwnInertia][i], 3, 4)});
    }
    zv.WriteChart({.Leftmargin = 9, .Paging = C::PAGE_ALL, .Header = 2, .VSpace = 3, .Section = 1});
}

void NeutralLine(clsZVOut& zv)
{
    Line(zv, std::string("　　　") + kNoValue, 3);
}

} // namespace

namespace HakotaiS1 {

void WriteInertiaEquations(clsZVOut& report, int span, int block, int n)
{
    if (span < 1 || span > rpt::kSpans || block < 1 || block > rpt::kBlocks || n < 1 || n > rpt::kDetailRows)
        return;
    const KvDetailRecord& d = Detail(span, block);
    const double yg = d.centroid;
    Equation(report,
             "　　　 Ｙ_{G}＝@frac{Σ(Ａ_{i}･Ｙ_{i})}{ΣＡ_{i}}＝@frac{" + FormatFixed(d.column[kFirstMoment][n], 1, 3) +
                 "}{" + FormatFixed(d.column[kArea][n], 1, 3) + "}",
             2);
    Equation(report, "　　　   _{ }＝" + FormatFixed(yg, 1, 3) + out1::unitM, 2);
    Equation(report, "　　　 Ｉ_{ }＝Σ(Ａ_{i}･Ｙ_{i}^{2})+ΣＩ_{oi}－Ｙ_{G}^{2}・ΣＡ_{i}", 2);
    // The operands carry the digits that make the printed I follow from them.
    Equation(report,
             "　　　   _{ }＝" + FormatFixed(d.column[kSecondMoment][n], 1, 6) + "＋" +
                 FormatFixed(d.column[kOwnInertia][n], 1, 6) + "－" + FormatFixed(yg * yg, 1, 6) + "×" +
                 FormatFixed(d.column[kArea][n], 1, 6),
             2);
    Equation(report, "　　　   _{ }＝" + FormatFixed(d.inertia, 1, 4) + out1::unitM4Eq, 2);
}

void WriteInertiaDoubleBox(clsZVOut& report, int span, int block, int n)
{
    WriteInertiaEquations(report, span, block, n);
}

void WriteInertiaEncased(clsZVOut& report, int span, int block, int n)
{
    WriteInertiaEquations(report, span, block, n);
}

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

void WriteSectionProperties(clsZVOut& report)
{
    Title(report, "函体の諸元", 3);
    Line(report, "　地盤反力係数の算定時に必要となる函体の諸元を算出する。", 3);
    int left = 53;
    for (int s = 1; s <= AxisSpans(); ++s)
        for (int b = 1; b <= AxisBlocks(s); ++b) {
            const int k = SectionOf(s, b);
            const SectionPageRecord* p1 = k ? &Inp07.page[k][1] : nullptr;
            const SectionPageRecord* p2 = k ? &Inp07.page[k][2] : nullptr;
            const bool computed = p2 && p2->autoCalc;
            const std::optional<Shape> shape = p1 ? StiffnessShape(p1->typeCode) : std::nullopt;
            // Blocks without a section, a known shape or a result get their caption and "----".
            const bool neutral = !p2 || (computed && (!shape || !HasResult(s, b)));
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
                Equation(report, "　　　 Ｉ_{ }＝" + FormatFixed(p2->overhangSlab, 1, 4) + out1::unitM4Eq, 2);
                continue;
            }
            report.WriteGrap(DrawStiffnessFigure(s, b, *p1), {}, {}, 10, {}, figure::kSectionFigureWidth);
            const int n = shape->elements + 1;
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
// steel or ductile culvert, concrete for everything else (as the calculation takes it).
std::string ModulusText(int typeCode)
{
    const double f = Inp01.unitSI ? 1e-5 : 1e-6;
    double mantissa = Inp01.youngConcrete * f * 10;
    const std::string* power = &out1::powE7;
    if (typeCode == 3 && Inp01.culvertType == 4) {
        mantissa = Inp01.youngSteel * f;
        power = &out1::powE8;
    } else if (typeCode == 3 && Inp01.culvertType == 5) {
        mantissa = Inp01.youngDuctile * f;
        power = &out1::powE8;
    }
    return FormatFixed(mantissa, 1, 2) + "×" + *power;
}

// l of β·l as the calculation took it: the block, or with the span option the span's blocks together.
double KvLength(int s, int b)
{
    if (OPTTATE.kvSpanMode == 0)
        return Inp05.blockLength[s][b];
    double sum = 0;
    for (int j = 1; j <= AxisBlocks(s); ++j)
        sum += Inp05.blockLength[s][j];
    return sum;
}

} // namespace

void WriteKvDerivation(clsZVOut& report)
{
    const std::string unitK = " " + out1::unitWeightEq;
    const std::string factor = FormatFixed(UnitKeta::SafeDivide(Inp01.alphaSeismic, Inp01.alphaNormal), 1, 2);
    int counter = clsZVOut::PAGE_LINES;
    for (int s = 1; s <= AxisSpans(); ++s)
        for (int b = 1; b <= AxisBlocks(s); ++b) {
            const int k = SectionOf(s, b);
            const bool neutral = !k || !HasResult(s, b);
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
            const std::string D = UnitKeta::FormatExact(Inp07.page[k][1].footingWidth, 1, 3, 4);
            const std::string l = FormatFixed(KvLength(s, b), 1, 3);
            const std::string kv = FormatFixed(Out05.coefNormal[s][b][1], 1, 2);
            const std::string kvo = FormatFixed(d.kv0, 1, 2);
            // β, and B_v where k_v follows from it, carry the digits that make the printed
            // results of the lines that use them follow.
            const std::string beta = FormatFixed(d.beta, 1, 5);
            const std::string bv = FormatFixed(d.widthBv, 1, 3);
            const std::string bvOperand = FormatFixed(d.widthBv, 1, 6);
            Line(report, "常時", 2);
            Equation(report, "ｋ_{vo}＝@frac{1}{0.3}×α×Ｅ_{om}＝@frac{1}{0.3}×" + FormatFixed(Inp01.alphaNormal, 1, 1) +
                                 "×" + FormatFixed(Out05.modulusEom[s][b], 1, 3) + "＝" + kvo + unitK);
            Equation(report, "ｋ_{v }＝" + kv + unitK + "と仮定する");
            Equation(report, "β＝^{4}@sqrt{@frac{ｋ_{v}×Ｄ}{4×Ｅ×Ｉ}}＝^{4}@sqrt{@frac{" + kv + "×" + D + "}{4×" +
                                 ModulusText(Inp07.page[k][1].typeCode) + "×" + FormatFixed(d.inertia, 1, 6) + "}}＝" +
                                 beta + " " + out1::unitPerMEq);
            const std::string product = "β×ｌ＝" + beta + "×" + l + "＝" + FormatFixed(d.betaL, 1, 3);
            if (d.rigidBody) {
                Equation(report, product + " ≦1.5よって剛体である");
                Equation(report, "Ｂ_{v }＝@sqrt{Ａ_{v}}＝@sqrt{Ｄ×ｌ}＝@sqrt{" + D + "×" + l + "}＝" + bv + " " + out1::unitM);
            } else {
                Equation(report, product + " ＞1.5よって弾性体である");
                Equation(report, "Ｂ_{v }＝@sqrt{Ａ_{v}}＝@sqrt{@frac{Ｄ}{β}}＝@sqrt{@frac{" + D + "}{" + beta + "}}＝" + bv +
                                     " " + out1::unitM);
            }
            Line(report, "従って", 3);
            report.LineSpaces(1);
            Equation(report, "ｋ_{v }＝ｋ_{vo}×@(@frac{Ｂ_{v}}{0.3}@)^{－3/4}＝" + kvo + "×@(@frac{" + bvOperand +
                                 "}{0.3}@)^{－3/4}＝" + kv + unitK);
            Line(report, "となり、仮定は正しい", 3);
            report.LineSpaces(1);
            Line(report, "地震時は、常時の" + factor + "倍とする", 2);
            Equation(report, "ｋ_{v }＝" + FormatFixed(Out05.coefNormal[s][b][1], 1, 4) + "×" + factor);
            Equation(report, "  _{  }＝" + FormatFixed(Out05.coefSeismic[s][b][1], 1, 2) + unitK);
        }
}

} // namespace EnchokuGoutai
