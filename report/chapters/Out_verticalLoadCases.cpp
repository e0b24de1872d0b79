// The pile springs and the single load cases of the longitudinal chapter.
#include "report/chapters/Out_vertical.h"
#include "report/chapters/TateBasisSections.h"
#include "report/chapters/TateBasisText.h"
#include "report/core/UnitKeta.h"
#include "report/core/out1.h"

#include <algorithm>
#include <cmath>
#include <vector>

using namespace tatebasis;
using C = clsConstZVOut;
using UnitKeta::FormatFixed;

namespace {

// Fills the cells of a load row for which the load's type has no value, so that they read as not
// applicable and not as zero.
constexpr const char* kNoLoad = "--------";

// Converts each text to a ReportArg through the vector's range constructor, since CreateRowData
// takes the cells as one list argument.
std::vector<ReportArg> Cells(std::vector<std::string> texts)
{
    return {texts.begin(), texts.end()};
}

// One centring entry per column, so the count passed must be the number of cells in the row.
ReportArg Centred(std::size_t columns)
{
    return ReportArg(std::vector<ReportArg>(columns, ReportArg(C::ALIGN_H_CENTER)));
}

void CentredRow(clsZVOut& zv, int borderType, std::vector<std::string> cells)
{
    // The count is taken before the call below: argument evaluation order is unspecified in C++,
    // so cells.size() beside std::move(cells) could read an already emptied vector.
    const std::size_t n = cells.size();
    zv.CreateRowData(borderType, false, {}, Centred(n), ReportArg(Cells(std::move(cells))));
}

// The number of piles the tables run over. A negative input counts as none and one above
// rpt::kPiles is cut to it, so the loops from 1 to PileCount() keep their indices within
// 1..kPiles.
int PileCount()
{
    return std::clamp(Inp10.pileCount, 0, rpt::kPiles);
}

// Common frame of the pile tables. The column count follows from the widths, so a table's rows
// need as many cells as it has widths; header is the number of heading rows the caller writes
// before its data rows.
ChartArgs PileChart(int fontSize, ReportArg widths, int header)
{
    // Read before widths is moved into the chart arguments below.
    const int columns = static_cast<int>(widths.Size());
    return {.FontName = clsZVOut::FONT_MINCHO, .FontSize = fontSize, .ExtLeading = 6, .TableBorder = 0.4,
            .CellBorder = 0.4, .ColNum = columns, .ColWidth = std::move(widths), .Switch = 4,
            .Paging = C::PAGE_SEPA, .Header = header};
}

// Number of loads stored for the span, held to 0..kSpanLoads; counting and printing both use it,
// so they agree on which loads exist.
int LoadCount(const TateLoadListRecord& list, int span)
{
    return std::clamp(list.loadCount[span], 0, rpt::kSpanLoads);
}

} // namespace

namespace Out_vertical {

// ---- Pile springs ----

void WriteYaitaSection(clsZVOut& report)
{
    // The derivation is shown only if the first pile has a sheet count; that one record decides
    // for all piles. WriteYaitaSpringTable tests the same field before marking a spring as
    // entered.
    if (PileCount() > 0 && YAITAINP[1].sheetCount != 0) {
        Title(report, "軸方向バネ定数の算出", 3);
        Equation(report, "Ｋ_{v} ＝ α･@frac{Ａ_{p}･Ｅ_{p}}{Ｌ}･ｎ");
        // The second form is the first with γ = 0: (λ･tanh(λ) / λ)･λ = λ･tanh(λ). It applies to
        // piles whose tip is not considered.
        Equation(report, "α_{ } ＝ @frac{λ･tanh(λ) + γ}{γ･tanh(λ) + λ}･λ あるいは α ＝ λ･tanh(λ)");
        Equation(report, "γ_{ } ＝ @frac{Ａ_{i}･ｋ_{v}･Ｌ}{Ａ_{p}･Ｅ_{p}}");
        Equation(report, "λ_{ } ＝ Ｌ･@sqrt{@frac{Ｃ_{s}･Ｕ}{Ａ_{p}･Ｅ_{p}}}");
        Line(report, "　　ここに、", 2);
        Line(report, "　　　　　 Ｋ@_{v} ：軸方向バネ定数 " + out1::unitLineLoad, 1);
        Line(report, " 　　　　　Ａ@_{p} ：矢板の純断面積 " + out1::unitM2, 1);
        Line(report, " 　　　　　Ｅ@_{p} ：矢板のヤング係数 " + out1::unitPressure, 1);
        Line(report, " 　　　　　Ｌ@_{ } ：矢板長 " + out1::unitM, 1);
        Line(report, " 　　　　　ｎ@_{ } ：バネを考慮する函軸横断方向の矢板枚数", 1);
        Line(report, " 　　　　　Ａ@_{i} ：矢板の先端面積 " + out1::unitM2, 1);
        Line(report, " 　　　　　Ｕ@_{ } ：矢板の周長 " + out1::unitM, 1);
        Line(report, " 　　　　　ｋ@_{v} ：矢板先端地盤の鉛直方向地盤反力係数 " + out1::unitWeight, 1);
        Line(report, " 　　　　　Ｃ@_{s} ：矢板と周面地盤のすべり係数 " + out1::unitWeight, 1);
        WriteYaitaInputTable(report);
        WriteYaitaCoefTable(report);
        report.NewPage();
    }
    // The spring tables follow in either case, with or without the derivation before them.
    Title(report, "バネ定数", 3);
    Line(report, "　　常時", 2);
    WriteYaitaSpringTable(report, Inp10.normal);
    if (clsZVOut::PAGE_LINES - (PileCount() + 6) < 0)
        report.NewPage();
    Line(report, "　　地震時", 2);
    WriteYaitaSpringTable(report, Inp10.seismic);
}

// Lists the terms of the equations above, one row per pile. The tip coefficient has a column for
// each state, while the other terms are shared by both; the last column tells whether the tip
// enters the formula through γ.
void WriteYaitaInputTable(clsZVOut& report)
{
    const bool si = Inp01.unitSI;
    ChartArgs chart = PileChart(8, ReportArg({7, 10, 10, 10, 10, 10, 10, 15, 15, 15, 10}), 2);
    chart.Leftmargin = 0;
    report.CreateChart(chart);
    CentredRow(report, C::BORDER_TYPE_VERT,
               {"", "Ａ@_{p}", si ? "Ｅ@_{p}×10@^{8}" : "Ｅ@_{p}×10@^{7}", "Ｌ", "ｎ", "Ａ@_{i}", "Ｕ", "ｋ@_{v 常時}",
                "ｋ@_{v 地震時}", "Ｃ@_{s}", "γ考慮"});
    CentredRow(report, C::BORDER_TYPE_ALL,
               {"", "(m@^{2})", out1::unitPressure, "(m)", "(枚)", "(m@^{2})", "(m)", out1::unitWeight, out1::unitWeight,
                out1::unitWeight, ""});
    // Must match the power of ten in the heading: in SI a modulus of 2.0e8 prints as 2.00 under
    // ×10^8, otherwise 2.1e7 prints as 2.10 under ×10^7.
    const double scale = si ? 1e-8 : 1e-7;
    for (int i = 1; i <= PileCount(); ++i) {
        const YaitaInpRecord& p = YAITAINP[i];
        CentredRow(report, C::BORDER_TYPE_ALL,
                   {std::to_string(i), FormatFixed(p.netArea, 3, 3), FormatFixed(p.youngModulus * scale, 4, 2),
                    FormatFixed(p.length, 3, 3), FormatFixed(p.sheetCount, 3, 0), FormatFixed(p.tipArea, 3, 3),
                    FormatFixed(p.perimeter, 3, 3), FormatFixed(p.kvNormal, 8, 2), FormatFixed(p.kvSeismic, 8, 2),
                    FormatFixed(p.coefCs, 8, 1), p.tipConsidered ? "する" : "しない"});
    }
    report.WriteChart({.Leftmargin = 2, .Section = 1});
    report.LineSpaces(1);
}

// The helper's α of pile i for the tip coefficient kv, from its auxiliary row as the main program
// derives it (the earthquake pass's α is the one printed).
static double HelperAlpha(const YaitaInpRecord& p, double kv)
{
    // The axial stiffness divides both terms below, so a pile without area or modulus gets α = 0
    // here.
    const double ae = p.netArea * p.youngModulus;
    if (ae == 0.0)
        return 0.0;
    // This is λ of the printed equations and e below is γ; with the tip not considered e is 0 and
    // α becomes c･tanh(c).
    const double c = std::sqrt(p.coefCs * p.perimeter / ae) * p.length;
    const double e = p.tipConsidered ? kv * p.tipArea * p.length / ae : 0.0;
    const double th = std::tanh(c);
    const double den = c + e * th;
    // With c = 1 and e = 0.5, tanh(c) is 0.7616 and α = 1.2616 / 1.3808 = 0.914. Without skin
    // friction c is 0 and the quotient would be 0/0; its limit for small c, e / (1 + e), is used
    // instead, giving 0.333 for e = 0.5.
    const double alpha = std::fabs(den) >= 1e-10 ? c * (c * th + e) / den : e / (1.0 + e);
    // A negative product under the root gives NaN, which ends as 0 and so never reaches the
    // comparison of springs.
    return std::isfinite(alpha) ? alpha : 0.0;
}

// The vertical spring of pile i in a state is not the one its terms give, K_v = α･A_p･E_p･n / L,
// at the 0.1 printed: it was typed over the helper's result.
static bool TypedOverHelper(int i, bool seismic)
{
    const YaitaInpRecord& p = YAITAINP[i];
    // Without a length nothing can be derived to compare with, so the spring is not reported as
    // typed over.
    if (p.length == 0)
        return false;
    // The stored α belongs to the earthquake pass, so the normal state's has to be worked out
    // again from its own tip coefficient.
    const double alpha = seismic ? YAITAOUT[i].springCoef : HelperAlpha(p, p.kvNormal);
    const double derived = alpha * p.netArea * p.youngModulus * p.sheetCount / p.length;
    const double printed = (seismic ? Inp10.seismic : Inp10.normal).kVertical[i];
    // Both sides are compared as whole tenths. Against a printed 1234.5, a derived 1234.54 rounds
    // to 12345 and agrees, while 1234.56 rounds to 12346 and counts as typed over.
    return std::llround(derived * 10.0) != std::llround(printed * 10.0);
}

// Prints the intermediate terms behind the earthquake springs. A pile whose spring was typed over
// keeps its numbered row, with dashes for the terms.
void WriteYaitaCoefTable(clsZVOut& report)
{
    ChartArgs chart = PileChart(8, ReportArg({6, 16, 16, 16}), 1);
    chart.Leftmargin = 0;
    report.CreateChart(chart);
    CentredRow(report, C::BORDER_TYPE_ALL, {"", "α", "γ", "λ"});
    for (int i = 1; i <= PileCount(); ++i) {
        const YaitaOutRecord& o = YAITAOUT[i];
        // The terms are the earthquake pass's: a spring typed over its result has none.
        if (TypedOverHelper(i, true))
            CentredRow(report, C::BORDER_TYPE_ALL, {std::to_string(i), "－", "－", "－"});
        else
            CentredRow(report, C::BORDER_TYPE_ALL,
                       {std::to_string(i), FormatFixed(o.springCoef, 6, 5), FormatFixed(o.gamma, 6, 5),
                        FormatFixed(o.betaL, 6, 5)});
    }
    report.WriteChart({.Leftmargin = 2, .Section = 1});
    report.LineSpaces(1);
}

// Prints the springs of one state. The state is recognised by the record's address, so callers
// must pass Inp10.normal or Inp10.seismic itself; a copy of the seismic record would be checked
// against the normal state's α.
void WriteYaitaSpringTable(clsZVOut& report, const YaitaPilesRecord& piles)
{
    report.CreateChart(PileChart(10, ReportArg({8, 15, 15, 15, 15, 15}), 2));
    CentredRow(report, C::BORDER_TYPE_VERT, {"", "スパン番号", "位置", "Ｋ@_{v}", "Ｋ@_{s}", "Ｋ@_{m}"});
    CentredRow(report, C::BORDER_TYPE_ALL,
               {"", "", "(m)", out1::unitLineLoad, out1::unitLineLoad, Inp01.unitSI ? "(kN･m/rad)" : "(tf･m/rad)"});
    // A vertical spring typed over the helper's result is marked as entered: no derivation gives it.
    const bool seismic = &piles == &Inp10.seismic;
    bool typed = false;
    for (int i = 1; i <= PileCount(); ++i) {
        // Without the derivation section there is no derived value to differ from, so nothing is
        // marked then.
        const bool entered = YAITAINP[1].sheetCount != 0 && TypedOverHelper(i, seismic);
        typed = typed || entered;
        CentredRow(report, C::BORDER_TYPE_ALL,
                   {std::to_string(i), "スパン " + std::to_string(piles.span[i]), FormatFixed(piles.pos[i], 5, 3),
                    FormatFixed(piles.kVertical[i], 8, 1) + (entered ? "＊" : ""), FormatFixed(piles.kHorizontal[i], 8, 1),
                    FormatFixed(piles.kBending[i], 8, 1)});
    }
    report.WriteChart({.Leftmargin = 2, .Section = 3});
    if (typed)
        Line(report, "　　＊：入力値（軸方向バネ定数の算出によらない値）", 1);
    report.LineSpaces(1);
}

// ---- Single load cases ----

int CountCaseLoads(int caseNo, int kind)
{
    // Cases are numbered from 1; a number outside the table counts as having no loads and is not
    // used as an index.
    if (caseNo < 1 || caseNo > rpt::kCases)
        return 0;
    const TateLoadListRecord& list = kind == 1 ? Inp08.loadN[caseNo] : Inp08.loadE[caseNo];
    int count = 0;
    for (int s = 1; s <= SpanCount(); ++s)
        count += LoadCount(list, s);
    return count;
}

// Prints a table for each case that has loads, normal state first, then earthquake. A state whose
// case modes are all zero is left out entirely; otherwise the loads alone decide, not the mode of
// the single case.
void WriteLoadCaseSection(clsZVOut& report)
{
    bool written = false;
    for (const bool normal : {true, false}) {
        const int* modes = normal ? Inp08.caseModeN : Inp08.caseModeE;
        // Element 0 is skipped, as the modes are held at 1..kCases.
        if (std::none_of(modes + 1, modes + rpt::kCases + 1, [](int m) { return m != 0; }))
            continue;
        for (int n = 1; n <= rpt::kCases; ++n) {
            if (CountCaseLoads(n, normal ? 1 : 2) <= 0)
                continue;
            report.NewPage();
            // The section title and the note on the axial load's sign appear once, on the page of
            // the first case printed in either state, and not at all if no case has loads.
            if (!written) {
                Title(report, "単体荷重ケース", 2);
                Line(report, std::string("　") + out1::kAxialLoadSign, 3);
            }
            written = true;
            Title(report, (normal ? "常時－ケース " : "地震時－ケース ") + std::to_string(n), 3);
            WriteCaseLoadTable(report, normal ? Inp08.loadN[n] : Inp08.loadE[n]);
        }
    }
}

void WriteCaseLoadTable(clsZVOut& report, const TateLoadListRecord& list)
{
    report.CreateChart({.FontName = clsZVOut::FONT_MINCHO, .FontSize = 10, .ExtLeading = 6, .TableBorder = 0.4,
                        .CellBorder = 0.4, .ColNum = 9, .ColWidth = ReportArg({10, 22, 10, 10, 10, 10, 10, 10, 10}),
                        .Switch = 4, .Paging = C::PAGE_SEPA, .Header = 3});
    // The third list gives the columns each heading covers: a 2 joins a cell with the next, whose
    // own entry is 0 and whose text is empty. The entries add up to the nine columns.
    report.CreateRowData(C::BORDER_TYPE_SEPA, ReportArg({1, 3, 6, 10, 13, 15, 17}), ReportArg({1, 1, 2, 0, 2, 0, 1, 1, 1}),
                         Centred(9),
                         ReportArg(Cells({"スパン番号", "名称", "載荷位置", "", "台形荷重", "", "軸力", "鉛直力", "モーメント"})));
    CentredRow(report, C::BORDER_TYPE_VERT, {"", "", "開始位置", "終了位置", "開始位置", "終了位置", "", "", ""});
    CentredRow(report, C::BORDER_TYPE_ALL,
               {"", "", "(m)", "(m)", out1::unitLineLoad, out1::unitLineLoad, out1::unitForce, out1::unitForce,
                out1::unitMoment});
    // All columns are centred but the load name, which is set left. The alignment is built once
    // and shared by the data rows.
    std::vector<ReportArg> align(9, ReportArg(C::ALIGN_H_CENTER));
    align[1] = C::ALIGN_H_LEFT;
    const ReportArg nameLeft(std::move(align));
    // Length of the spans before the current one, added to the load positions when loadPosMode is
    // 0. With a first span of 10 m, a load starting at 2.5 in span 2 is printed at 12.500. In
    // other modes it stays 0 and positions print as stored.
    double offset = 0;
    for (int s = 1; s <= SpanCount(); ++s) {
        const SpanLoadsRecord& loads = list.span[s];
        for (int l = 1; l <= LoadCount(list, s); ++l) {
            const double* v = loads.loadValue[l]; // 1 axial, 2 vertical, 3 moment, 4 start, 5 end, 6 and 7 intensities
            auto value = [](double x) { return FormatFixed(x, 5, 3); };
            std::vector<std::string> row = {std::to_string(s), UnitKeta::CellText(TrimRight(loads.loadName[l])),
                                            FormatFixed(offset + v[4], 4, 3), kNoLoad, kNoLoad, kNoLoad, kNoLoad,
                                            kNoLoad, kNoLoad};
            // A row starts with its start position and dashes; the type then fills only its own
            // columns. Types 1 to 3 set one value, type 4 the end position and both intensities,
            // and an unknown type leaves the dashes.
            switch (loads.loadType[l]) {
            case 1: row[6] = value(v[1]); break;
            case 2: row[7] = value(v[2]); break;
            case 3: row[8] = value(v[3]); break;
            case 4:
                row[3] = FormatFixed(offset + v[5], 4, 3);
                row[4] = value(v[6]);
                row[5] = value(v[7]);
                break;
            default: break;
            }
            report.CreateRowData(C::BORDER_TYPE_ALL, false, {}, nameLeft, ReportArg(Cells(std::move(row))));
        }
        // Advanced after the span's rows, and also for a span without loads, so that later spans
        // still start at the right place.
        if (Inp01.loadPosMode == 0)
            offset += elsInp.spanLength[s];
    }
    report.WriteChart({.Leftmargin = 0, .Section = 2});
    report.LineSpaces(1);
}

} // namespace Out_vertical
