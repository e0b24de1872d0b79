// The load calculation of the longitudinal chapter: the self weight of every block from its
// self-weight shape (or as entered), the inner water weight and the snow load. The weights are
// multiplied out here from the areas and unit weights that the main program used.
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
#include <vector>

using namespace tatebasis;
using C = clsConstZVOut;
using UnitKeta::FormatFixed;
using UnitKeta::IsNearEqual;

namespace {

// Starting budget of the self-weight and water clauses, whose page already carries a title. Pages
// begun later count from the full PAGE_LINES.
constexpr int kFirstPageLines = 52;
// The blank line from Budget, the block caption and the no-value mark make three lines.
constexpr int kLoadNeutralLines = 3;
constexpr int kFigureEntryLines = 14;
constexpr double kPi = 3.14159265358979;

std::string F3(double v)
{
    return FormatFixed(v, 1, 3);
}

// An operand of a line whose result is printed with F3: its digits make the result follow.
std::string Operand(double v)
{
    // Areas get six decimals while results get three, so a reader who multiplies the printed areas
    // arrives at the printed weight.
    return FormatFixed(v, 1, 6);
}

void Text(clsZVOut& zv, const std::string& text)
{
    Line(zv, text, 3);
}

void Figure(clsZVOut& zv, const std::string& file)
{
    zv.WriteGrap(file, {}, {}, 10, {}, figure::kSectionFigureWidth);
}

void LoadNeutralLine(clsZVOut& zv)
{
    Text(zv, std::string("　") + kNoValue);
}

// Lines left on the page after an entry of `need` lines: a new page when it does not fit, else a
// blank line before it.
void Budget(clsZVOut& zv, int& left, int need, int restart)
{
    // With 52 lines and entries of 14 the budget runs 52, 38, 24, 10, and the fourth entry goes to
    // a new page. The restart value must already have that entry deducted, as both callers do by
    // passing PAGE_LINES - need.
    if (left - need < 0) {
        zv.NewPage();
        left = restart;
    } else {
        zv.LineSpaces(1);
        left -= need;
    }
}

// The zero defaults stand for a section without haunches, so an empty value can go straight to the
// figure calls.
struct Haunches {
    double topWidth = 0, topHeight = 0, bottomWidth = 0, bottomHeight = 0;
};

// The common inner haunches of the axis, when the self-weight shape counts them.
Haunches InnerHaunches(const SectionPageRecord& p4)
{
    if (!p4.autoCalc)
        return {};
    return {Inp05.topHaunchWidth, Inp05.topHaunchHeight, Inp05.bottomHaunchWidth, Inp05.bottomHaunchHeight};
}

// Unit weight of the pipe material.
double PipeUnitWeight()
{
    // Codes 4 and 5 pick steel and ductile iron; every other code falls back to reinforced
    // concrete.
    switch (Inp01.culvertType) {
    case 4: return Inp01.unitWeightSteel;
    case 5: return Inp01.unitWeightDuctile;
    default: return Inp01.unitWeightRC;
    }
}

// Outer diameter of the mortar lining of a lined ductile pipe.
double LiningDiameter()
{
    // The lining lies on the inside all round, so its thickness counts twice: an inner diameter of
    // 1.0 with 0.01 of mortar gives 1.02.
    return (Inp05.mortarThickness + Inp05.mortarThickness) + Inp05.innerDiameter;
}

// Weight per metre of a ring, the difference of the squared diameters times π/4 times the unit
// weight. With D = 1.2, d = 1.0 and 24.5 this is 0.44 × 0.7854 × 24.5 = 8.467. PipeFormula prints
// the same expression, so change both together.
double PipeWeight()
{
    const double D = Inp05.outerDiameter, d = Inp05.innerDiameter;
    if (!Out_Sekkei::IsLinedDuctile())
        return (D * D - d * d) * kPi * 0.25 * PipeUnitWeight();
    // A lined pipe is two rings that meet at Dl: pipe material from D to Dl, and mortar from Dl to
    // d, each with its own unit weight.
    const double Dl = LiningDiameter();
    return (D * D - Dl * Dl) * kPi * 0.25 * PipeUnitWeight() + (Dl * Dl - d * d) * kPi * 0.25 * Inp01.unitWeightMortar;
}

// A diameter (m) with the digits of its input, entered to 0.1 mm.
std::string Diameter(double v)
{
    return UnitKeta::FormatExact(v, 1, 3, 4);
}

std::string PipeFormula()
{
    // The text starts with the closing bracket of the group that each return below opens. Both
    // branches share it, so editing one side alone unbalances the printed formula.
    const std::string G = ")×" + F3(PipeUnitWeight());
    const std::string D = Diameter(Inp05.outerDiameter), d = Diameter(Inp05.innerDiameter);
    if (!Out_Sekkei::IsLinedDuctile())
        return "　Ｗ＝ (π×(" + D + "@^{2}－" + d + "@^{2})×0.25" + G;
    const std::string Dl = Diameter(LiningDiameter());
    return "　Ｗ＝ π×0.25×{(" + D + "@^{2}-" + Dl + "@^{2}" + G + " + (" + Dl + "@^{2} - " + d + "@^{2})×" +
           F3(Inp01.unitWeightMortar) + "}";
}

std::string SelfWeightFigure(int s, int b, const SectionPageRecord& p, const Haunches& h)
{
    const double D = Inp05.outerDiameter, d = Inp05.innerDiameter;
    // Codes 1 and 2 take the inner dimensions common to the axis, while 5 and 6 take them from the
    // section's own record. The zeros where WaterFigure passes water levels leave the water out of
    // this drawing.
    switch (p.typeCode) {
    case 1:
        return Jijyu::DrawSingleBoxFigure(s, b, p.footingWidth, Inp05.innerWidth, Inp05.innerHeight, h.topWidth,
                                          h.topHeight, h.bottomWidth, h.bottomHeight, p.topSlab, p.bottomSlab,
                                          p.sideWall, p.overhangSlab, 0, 0, 2);
    case 2:
        return dispDanmen::DrawDoubleBoxFigure(s, b, Inp05.innerWidth, Inp05.innerWidth2, Inp05.innerHeight,
                                               p.footingWidth, p.sideWall, p.midWall, p.topSlab, p.bottomSlab,
                                               p.overhangSlab, 0, 0, h.topWidth, h.topHeight, h.bottomWidth,
                                               h.bottomHeight, 2);
    case 3:
        return dispDanmen::DrawPipeFigure(s, b, D, d, 0, 0, 0, 0, 0, 0, 0, 0, Out_Sekkei::IsLinedDuctile() ? 5 : 2);
    case 4:
        return dispDanmen::DrawPipeFigure(s, b, D, d, p.footingWidth, p.sideWall, p.topSlab, p.bottomSlab,
                                          p.overhangSlab, p.haunch, 0, 0, 2);
    case 5:
        // The record holds the wall height measured from the underside of the slab, so the inner
        // height is the difference: 2.5 - 0.4 = 2.1. The top slab is passed as 0 because this
        // shape is open.
        return Jijyu::DrawSingleBoxFigure(s, b, p.footingWidth, p.innerWidth1, p.wallHeight - p.bottomSlab, 0, 0,
                                          h.bottomWidth, h.bottomHeight, 0, p.bottomSlab, p.sideWall, p.overhangSlab,
                                          0, 0, 2);
    case 6:
        return dispDanmen::DrawDoubleBoxFigure(s, b, p.innerWidth1, p.innerWidth2, p.wallHeight - p.bottomSlab,
                                               p.footingWidth, p.sideWall, p.midWall, 0, p.bottomSlab, p.overhangSlab,
                                               0, 0, 0, 0, 0, 0, 2);
    case 7:
        // The inner diameter is passed for both circles, so no pipe wall is drawn. This matches
        // the weight, which for code 7 has no pipe term; code 8 below passes the real outer
        // diameter and does add the pipe.
        return dispDanmen::DrawPipeFigure(s, b, d, d, p.footingWidth, p.sideWall, p.topSlab, p.bottomSlab,
                                          p.overhangSlab, p.haunch, 0, 0, 2);
    case 8:
        return dispDanmen::DrawPipeFigure(s, b, D, d, p.footingWidth, p.sideWall, p.topSlab, p.bottomSlab,
                                          p.overhangSlab, p.haunch, 0, 0, 6);
    default: return {};
    }
}

// The computed self weight of a block: figure, formula and W.
void ComputedSelfWeight(clsZVOut& zv, int s, int b, const SectionPageRecord& p)
{
    Figure(zv, SelfWeightFigure(s, b, p, InnerHaunches(p)));
    const double g = Inp01.unitWeightRC;
    // Shared tail of the area formulas. Ａ2 is subtracted for codes 4, 7 and 8 and added for the
    // others, which must agree with the symbols in the switch below. The opening bracket comes
    // from the heading text there.
    const std::string areas = Operand(p.area1) + (p.typeCode == 4 || p.typeCode >= 7 ? " - " : " + ") +
                              Operand(p.area2) + " + " + Operand(p.area3) + ")×" + F3(g);
    // The weight uses the stored total area rather than the sum of the three printed parts. Only
    // codes 3 and 8 change it below.
    double W = g * p.areaTotal;
    switch (p.typeCode) {
    case 1:
    case 2:
    case 5:
    case 6: Equation(zv, "　Ｗ＝ (Ａ1 + Ａ2 + Ａ3)･γ ＝ (" + areas); break;
    case 4:
    case 7: Equation(zv, "　Ｗ＝ (Ａ1 - Ａ2 + Ａ3)･γ ＝ (" + areas); break;
    case 8:
        // The pipe is a separate fourth term here, since its unit weight may differ from that of
        // the concrete around it.
        W += PipeWeight();
        Equation(zv, "　Ｗ＝ (Ａ1 - Ａ2 + Ａ3)･γ + Ｗ4 ＝ (" + areas + " + " + Operand(PipeWeight()));
        break;
    // Only code 3 arrives here, because WriteSelfWeight calls this function for codes 1 to 8 only.
    // The area-based weight is replaced, not added to.
    default: // a pipe
        W = PipeWeight();
        Text(zv, PipeFormula());
        break;
    }
    Equation(zv, "　　＝" + F3(W) + out1::unitLineLoad);
}

// A block of the water and snow clauses: its self weight is computed from its shape.
const SectionPageRecord* WeightShape(int s, int b)
{
    // The flag is read from page 3 and the shape from page 4 of the same section. Null covers both
    // a missing section and an entered weight, and the water and snow clauses leave such blocks
    // out.
    const int k = SectionOf(s, b);
    return k && Inp07.page[k][3].autoCalc ? &Inp07.page[k][4] : nullptr;
}

bool HasWaterResult(int s, int b)
{
    // The clauses loop over AxisSpans and AxisBlocks, while this test uses SpanCount and
    // BlockCount. A block outside the latter gets the no-value mark instead of being looked up in
    // the Out08 arrays.
    return s <= SpanCount() && b <= BlockCount(s);
}

std::string WaterFigure(int s, int b, const SectionPageRecord& p, const Haunches& h)
{
    const double D = Inp05.outerDiameter, d = Inp05.innerDiameter;
    // Closed shapes use the two water levels of the axis, one for each load case. The open shapes
    // 5 and 6 use the section's own innerWater for both cases.
    const double wn = Inp05.waterLevelNormal, we = Inp05.waterLevelSeismic, w = p.innerWater;
    switch (p.typeCode) {
    case 1:
        return Jijyu::DrawSingleBoxFigure(s, b, p.footingWidth, Inp05.innerWidth, Inp05.innerHeight, h.topWidth,
                                          h.topHeight, h.bottomWidth, h.bottomHeight, p.topSlab, p.bottomSlab,
                                          p.sideWall, p.overhangSlab, wn, we, 3);
    case 2:
        return dispDanmen::DrawDoubleBoxFigure(s, b, Inp05.innerWidth, Inp05.innerWidth2, Inp05.innerHeight,
                                               p.footingWidth, p.sideWall, p.midWall, p.topSlab, p.bottomSlab,
                                               p.overhangSlab, wn, we, h.topWidth, h.topHeight, h.bottomWidth,
                                               h.bottomHeight, 3);
    case 3: return dispDanmen::DrawPipeFigure(s, b, D, d, 0, 0, 0, 0, 0, 0, wn, we, 3);
    case 4:
        return dispDanmen::DrawPipeFigure(s, b, D, d, p.footingWidth, p.sideWall, p.topSlab, p.bottomSlab,
                                          p.overhangSlab, p.haunch, wn, we, 3);
    case 5:
        return Jijyu::DrawSingleBoxFigure(s, b, p.footingWidth, p.innerWidth1, p.wallHeight - p.bottomSlab, h.topWidth,
                                          h.topHeight, h.bottomWidth, h.bottomHeight, p.topSlab, p.bottomSlab,
                                          p.sideWall, p.overhangSlab, w, w, 3);
    case 6:
        return dispDanmen::DrawDoubleBoxFigure(s, b, p.innerWidth1, p.innerWidth2, p.wallHeight - p.bottomSlab,
                                               p.footingWidth, p.sideWall, p.midWall, 0, p.bottomSlab, p.overhangSlab,
                                               w, w, 0, 0, 0, 0, 3);
    case 7:
    case 8:
        // Both codes show the inner circle alone, because only the space inside the pipe matters
        // for the water.
        return dispDanmen::DrawPipeFigure(s, b, d, d, p.footingWidth, p.sideWall, p.topSlab, p.bottomSlab,
                                          p.overhangSlab, p.haunch, wn, we, 7);
    default: return {};
    }
}

} // namespace

namespace Out_vertical {

void WriteLoadSection(clsZVOut& report)
{
    // The page breaks between the clauses are needed for their line counts: the water clause
    // assumes that it starts at the top of a page. Snow gets a page only when a depth was entered.
    Out_vertical_load::WriteSelfWeight(report);
    report.NewPage();
    Out_vertical_load::WriteWaterWeight(report);
    if (!IsNearEqual(Inp01.snowDepth, 0)) {
        report.NewPage();
        Out_vertical_load::WriteSnowLoad(report);
    }
    Out_vertical_load::WriteEmpty(report);
}

} // namespace Out_vertical

namespace Out_vertical_load {

int WriteSelfWeight(clsZVOut& report)
{
    Title(report, "自重", 3);
    int left = kFirstPageLines;
    const int spans = AxisSpans();
    for (int s = 1; s <= spans; ++s) {
        const int blocks = AxisBlocks(s);
        for (int b = 1; b <= blocks; ++b) {
            const int k = SectionOf(s, b);
            const SectionPageRecord* p3 = k ? &Inp07.page[k][3] : nullptr;
            const SectionPageRecord* p4 = k ? &Inp07.page[k][4] : nullptr;
            // Codes outside 1 to 8 have neither a figure nor a formula, so they must not reach
            // ComputedSelfWeight.
            const bool known = p4 && p4->typeCode >= 1 && p4->typeCode <= 8;
            const bool computed = p3 && p3->autoCalc;
            // The height has to be settled before anything is written, since Budget may change the
            // page. It follows the same conditions as the branches below; a new branch needs its
            // height here too.
            const int need = computed && known ? kFigureEntryLines : kLoadNeutralLines;
            Budget(report, left, need, clsZVOut::PAGE_LINES - need);
            Text(report, Out_vertical_sub::GetSpanCaption(s, b));
            // Without a section, or with a computed weight of unknown shape, only the mark is
            // printed. An entered weight needs no known shape and goes to the last branch.
            if (!p3 || (computed && !known)) {
                LoadNeutralLine(report);
            } else if (computed) {
                ComputedSelfWeight(report, s, b, *p4);
            } else {
                // On page 3 the overhangSlab field carries the entered weight per metre, not a
                // slab dimension. The note below says that it includes the water, which fits with
                // WeightShape dropping these blocks from the water clause.
                Equation(report, "　Ｗ＝" + F3(p3->overhangSlab) + out1::unitLineLoad);
                Equation(report, "　　但し、水重を含む。");
            }
        }
    }
    return left;
}

void WriteWaterWeight(clsZVOut& report)
{
    Title(report, "水重", 3);
    const double gw = Inp01.unitWeightWater;
    // Begins with the bracket that closes the "( " opened in the line lambda below.
    const std::string factor = " )×" + F3(gw);
    int left = kFirstPageLines;
    for (int s = 1; s <= AxisSpans(); ++s)
        for (int b = 1; b <= AxisBlocks(s); ++b) {
            const SectionPageRecord* p4 = WeightShape(s, b);
            // Skipped before Budget and the caption, so the block leaves no trace and uses no
            // lines.
            if (!p4)
                continue;
            // An open section without water is left out entirely. Closed sections are listed even
            // when their water weight is zero.
            const bool open = p4->typeCode == 5 || p4->typeCode == 6;
            if (open && IsNearEqual(p4->innerWater, 0))
                continue;
            const bool known = p4->typeCode >= 1 && p4->typeCode <= 8;
            const bool neutral = !known || !HasWaterResult(s, b);
            const int need = neutral ? kLoadNeutralLines : kFigureEntryLines;
            Budget(report, left, need, clsZVOut::PAGE_LINES - need);
            Text(report, Out_vertical_sub::GetSpanCaption(s, b));
            if (neutral) {
                LoadNeutralLine(report);
                continue;
            }
            Figure(report, WaterFigure(s, b, *p4, InnerHaunches(*p4)));
            // The water area is the whole inner area less the part that stays dry, kept apart for
            // each load case.
            const double tn = Out08.normal.innerArea[s][b], rn = Out08.normal.dryArea[s][b];
            const double te = Out08.seismic.innerArea[s][b], re = Out08.seismic.dryArea[s][b];
            // With a whole area of 4.0, a dry area of 1.5 and a unit weight of 9.8 the water
            // weighs 2.5 × 9.8 = 24.5 per metre.
            const double wn = (tn - rn) * gw, we = (te - re) * gw;
            auto line = [&](const char* head, double total, double removed, double w) {
                Text(report, std::string(head) + "(全体面積 - 除去面積)×単位体積重量 = ( " + Operand(total) + " - " +
                                 Operand(removed) + factor + " = " + F3(w) + out1::unitLineLoad);
            };
            // Equal weights are merged into one line without a load case name, using the areas of
            // the normal case.
            if (IsNearEqual(wn, we)) {
                line("  W = ", tn, rn, wn);
            } else {
                line("  W(常  時) = ", tn, rn, wn);
                line("  W(地震時) = ", te, re, we);
            }
        }
}

double GetFootingWidth(int span, int block)
{
    // Gives 0 for a block without a section. The snow table has already dropped such blocks
    // through WeightShape before it asks.
    const int k = SectionOf(span, block);
    return k ? Inp07.page[k][4].footingWidth : 0.0;
}

void WriteSnowLoad(clsZVOut& report)
{
    // Load per square metre, the same for all blocks; each row multiplies it by its own width. A
    // depth of 1.0 at 3.5 gives 3.5, and a width of 4.0 then gives 14.0.
    const double q = Inp01.snowDepth * Inp01.unitWeightSnow;
    Title(report, "雪荷重", 3);
    Text(report, "　積雪深　　Ｈ@_{ } ： " + FormatFixed(Inp01.snowDepth, 2, 3) + " (m)");
    Text(report, "　雪の単重　γ@_{s} ： " + FormatFixed(Inp01.unitWeightSnow, 2, 3) + out1::unitWeight);
    // Three columns and three header rows are assumed here, so the widths, the alignment list and
    // the three heading rows below must change together.
    report.CreateChart({.FontName = clsZVOut::FONT_MINCHO, .FontSize = 10, .ExtLeading = 6, .TableBorder = 0.4,
                        .CellBorder = 0.4, .ColNum = 3, .ColWidth = ReportArg({15, 15, 15}), .Switch = 4,
                        .Paging = C::PAGE_SEPA, .Header = 3});
    const ReportArg centred(std::vector<ReportArg>(3, ReportArg(C::ALIGN_H_CENTER)));
    auto row = [&](int border, std::vector<ReportArg> cells) {
        report.CreateRowData(border, false, {}, centred, ReportArg(std::move(cells)));
    };
    row(C::BORDER_TYPE_VERT, {"スパン番号", "載荷幅", "荷重強度"});
    row(C::BORDER_TYPE_VERT, {"ブロック番号", "Ｂ", "γ@_{s}･Ｈ･Ｂ"});
    row(C::BORDER_TYPE_ALL, {"", "(m)", out1::unitLineLoad});
    for (int s = 1; s <= AxisSpans(); ++s)
        for (int b = 1; b <= AxisBlocks(s); ++b) {
            // Blocks with an entered weight get no snow row either, by the same rule as in the
            // water clause.
            if (!WeightShape(s, b))
                continue;
            // The load is formed from the unrounded width; rounding to three decimals happens only
            // in the printed cells.
            const double B = GetFootingWidth(s, b);
            row(C::BORDER_TYPE_ALL,
                {std::to_string(s) + "－" + std::to_string(b), FormatFixed(B, 3, 3), FormatFixed(B * q, 5, 3)});
        }
    report.WriteChart({.Leftmargin = 4, .Section = 2});
}

void WriteEmpty(clsZVOut&) {}

} // namespace Out_vertical_load
