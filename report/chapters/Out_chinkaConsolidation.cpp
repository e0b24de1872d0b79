// The consolidation part of the ground-displacement chapter: the formulas with the U–Tv table, the
// soil-layer table, the curve list, the stress and parameter tables per check position and the
// consolidation-time results.
#include "report/chapters/Out_chinka.h"

#include "platform/text/NumberFormat.h"
#include "report/chapters/ChinkaText.h"
#include "report/core/SharedLookups.h"
#include "report/core/out1.h"
#include "report/figures/FigureFrame.h"

using namespace chinkatext;

namespace {

// Marks a cell that does not apply to the layer; a curve number missing from its table prints the
// longer "----" of CurveText instead.
constexpr const char* kNone = "---";

// Headings and text lines of the consolidation results.
void Heading(clsZVOut& zv, const std::string& text)
{
    Title(zv, text, 3);
}

// The stored count is clamped because it bounds loops that index the per-layer arrays from 1; a
// negative count gives 0 and so empty tables, one beyond kSubLayers is cut to it.
int CalcLayers()
{
    return std::clamp(Out03.layerCount, 0, rpt::kSubLayers);
}

// Clamped like CalcLayers, so that loops from 1 stay inside the group arrays whatever count was
// stored.
int TimeGroups()
{
    return std::clamp(Out07.groupCount, 0, rpt::kTimeGroups);
}

// Rows of converted layer g at check position k (the file gives the count per position).
int GroupRows(int g, int k)
{
    // g and k are used as indexes unchecked: callers take g from 1 .. TimeGroups() and k from the
    // check position being written.
    return std::clamp(Out07.groupLayers[g].layerCount[k], 0, rpt::kSubLayers);
}

// A number outside 1 .. 3 means no consolidation method and returns the caller's own text: "無し" in
// the soil layer table, "---" in the stress table.
std::string MethodText(int method, const char* other)
{
    switch (method) {
    case 1: return "Δｅ法";
    case 2: return "Ｍｖ法";
    case 3: return "Ｃｃ法";
    default: return other;
    }
}

// "曲線 n" when the table has a curve of that number, "----" for a layer without one.
std::string CurveText(const CurveRecord* table, int n)
{
    // Number 0 stands for "no curve", so it is refused even when a table row carries curveId 0.
    for (int k = 1; k <= rpt::kCurves; ++k)
        if (n != 0 && table[k].curveId == n)
            return "曲線 " + std::to_string(n);
    return "----";
}

void PositionLines(clsZVOut& zv, int k)
{
    Line(zv, "　計算地点　" + UnitKeta::PadToWidth(Number(k), 2) + "：" + UnitKeta::CellText(TrimRight(Inp03.posName[k])), 3);
    Line(zv, "　計算位置　　：" + FF(Inp03.position[k], 1, 3) + " (m)", 3);
}

// Three header rows (two of border type 2, then 0), every cell centred.
void HeaderRows(clsZVOut& zv, const std::vector<std::vector<ReportArg>>& rows)
{
    for (std::size_t r = 0; r < rows.size(); ++r)
        Row(zv, r + 1 < rows.size() ? C::BORDER_TYPE_VERT : C::BORDER_TYPE_ALL, rows[r]);
}

// header is the number of heading rows the caller writes first, 2 for the soil layers and 3 for
// the stress and parameter tables; it has to follow when a heading row is added there. Left out,
// it stays empty.
ChartArgs SeparateCells(int columns, std::vector<ReportArg> widths, ReportArg header = {})
{
    ChartArgs a = Table(columns, std::move(widths));
    a.Switch = C::CHART_TYPE_SEPA_CELL_EX;
    a.Paging = C::PAGE_SEPA;
    a.Header = header;
    return a;
}

} // namespace

namespace Out_chinka {

// ---- Formulas ----

void WriteUTvTable(clsZVOut& report)
{
    // The time factors are fixed text, not read from the calculation. At 100 % the factor is
    // infinite, which is why WriteChinkaTimeTable gives no day in its 100 % column.
    report.CreateChart(SeparateCells(11, {12, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8}));
    Row(report, C::BORDER_TYPE_ALL, {"Ｕ(％)", "10", "20", "30", "40", "50", "60", "70", "80", "90", "100"});
    Row(report, C::BORDER_TYPE_ALL,
        {"Ｔ@_{v}", "0.008", "0.031", "0.071", "0.126", "0.197", "0.287", "0.403", "0.567", "0.848", "∞"});
    report.WriteChart({.Leftmargin = 3, .Section = 2});
    report.LineSpaces(1);
}

void WriteChinkaFormulas(clsZVOut& report)
{
    auto equation = [&](const std::string& text) { report.WriteEqua(text, {}, {}, {}, 9, {}, 3); };
    // Decides both the numbering and the length: without the time calculation the settlement
    // formulas carry no "1)" and the method returns before part 2, leaving the page open for the
    // ground conditions that WriteChinkaResults writes next.
    const bool time = IsChinkaTimeOn();
    const std::string& p = out1::unitPressure;
    Title(report, "圧密沈下量の計算", 2);
    if (time)
        Line(report, "　1) 圧密沈下量の算出式", 1);
    Line(report, "　　粘性土層の圧密沈下量は、盛土等による地盤内の鉛直応力の増分に対して求める。", 1);
    Line(report, "　　Δｅ法", 1);
    equation("Ｓ ＝ @frac{ｅ_{o}－ｅ_{1}}{1＋ｅ_{o}}×Ｈ");
    Line(report, "　　Ｃｃ法", 1);
    // Ｐo＋ｑo in the denominator makes only the stress beyond ｑo count: with ΔＰ equal to ｑo the
    // fraction is 1 and its logarithm 0, in line with the Ｍｖ form below.
    equation("Ｓ ＝ @frac{Ｃ_{c}}{1＋ｅ_{o}}×log_{10}@frac{Ｐ_{o}＋ΔＰ}{Ｐ_{o}＋ｑ_{o}}×Ｈ");
    Line(report, "　　Ｍｖ法", 1);
    // The form the calculation uses: only the part of ΔP above q_o consolidates.
    equation("Ｓ ＝ ｍ_{v}×（ΔＰ－ｑ_{o}）×Ｈ");
    Line(report, "　　ここに、", 1);
    Line(report, "　　Ｓ@_{ }　：圧密沈下量 (m)", 3);
    // The method number decides at which pressures ｅo and ｅ1 are read from the curve. With Ｐo 30,
    // ｑo 50 and ΔＰ 80, method 1 reads them at 80 and 110, method 2 at 50 and 130, method 3 at 50
    // and 110. For another number neither symbol is explained.
    switch (Inp02.ePMethod) {
    case 1:
        Line(report, "　　ｅ@_{o}　：粘性土の初期間隙比（有効土かぶり圧Ｐ@_{o}＋ｑ@_{o}に対する間隙比）", 3);
        Line(report, "　　ｅ@_{1}　：粘性土の圧密後の間隙比（Ｐ@_{o}＋ΔＰに対する間隙比）", 3);
        break;
    case 2:
        Line(report, "　　ｅ@_{o}　：粘性土の初期間隙比（ MAX{Ｐ@_{o}, ｑ@_{o}}に対する間隙比）", 3);
        Line(report, "　　ｅ@_{1}　：粘性土の圧密後の間隙比（ MAX{Ｐ@_{o}, ｑ@_{o}}＋ΔＰに対する間隙比）", 3);
        break;
    case 3:
        Line(report, "　　ｅ@_{o}　：粘性土の初期間隙比（ MAX{Ｐ@_{o}, ｑ@_{o}}に対する間隙比）", 3);
        Line(report, "　　ｅ@_{1}　：粘性土の圧密後の間隙比（Ｐ@_{o}＋ΔＰに対する間隙比）", 3);
        break;
    default:
        break;
    }
    Line(report, "　　Ｃ@_{c}　：粘性土層の圧縮指数", 3);
    Line(report, "　　Ｈ@_{ }　：粘性土層の層厚 (m)", 3);
    Line(report, "　　Ｐ@_{o}　：盛土前の有効土かぶり圧" + p, 3);
    Line(report, "　　ｑ@_{o}　：圧密先行荷重による鉛直応力の増加量" + p, 3);
    Line(report, "　　ΔＰ@_{ }：盛土荷重による鉛直増加応力" + p, 3);
    Line(report, std::string("　　ｍ@_{v}　：粘性土層の平均体積圧縮係数") + (Inp01.unitSI ? " (m@^{2}/kN)" : " (m@^{2}/tf)"), 3);
    // Method 1 is the geometric mean of the pressures before and after loading, otherwise their
    // midpoint is printed. With Ｐo 40, ｑo 0 and ΔＰ 120 the ends are 40 and 160, giving 80 by the
    // first and 100 by the second.
    equation(Inp02.mvCvPMethod == 1 ? "　　平均圧密圧力ｐ　@sqrt{(Ｐ_{o}＋ｑ_{o})×(Ｐ_{o}＋ΔＰ)}"
                                    : "　　平均圧密圧力ｐ　Ｐ_{o}＋ｑ_{o}＋@frac{1}{2}×(ΔＰ－ｑ_{o})");
    report.LineSpaces(1);
    if (!time)
        return;
    Line(report, "　2) 圧密沈下時間の算出式", 1);
    Line(report, "　　圧密沈下時間の計算は、次式を用いて算定することができる。", 1);
    equation("ｔ ＝ @frac{Ｔ_{v}×ｄ^{2}}{Ｃ_{v}}");
    Line(report, "　　ここに、", 1);
    Line(report, "　　ｔ@_{ }　：圧密度Ｕに達するに要する時間 (日)", 3);
    Line(report, "　　Ｔ@_{v}　：次表に示す圧密度Ｕに対する時間係数", 3);
    WriteUTvTable(report);
    for (const char* l : {"　　Ｃ@_{v}　：圧密係数 (m@^{2}/日)",
                          "　　ｄ@_{ }　：最大排水距離 (m) ・両面排水のときｄ＝Ｈ/2、・片面排水のとき：ｄ＝Ｈ",
                          "　　Ｈ@_{ }　：層厚 (m) （Ｈ'：換算層厚）", "　　Ｕ@_{ }　：圧密度 (％) Ｕ＝Ｓ@_{t}/Ｓ@_{c}",
                          "　　Ｓ@_{t}　：求めようとする時間での沈下量 (m)", "　　Ｓ@_{c}　：最終沈下量 (m)"})
        Line(report, l, 3);
    Line(report, "　  a) 圧密層が2層以上の場合", 1);
    Line(report, "　　圧密層が2層以上ある場合には、次式によって、ある一定の圧密係数を有する単層に換算して計算する。", 1);
    // The two literals join in the middle of an "@frac" command, so nothing, not even a space, may
    // be added at the break. As an example of the formula, a 4 m layer with Ｃv 0.04 converted to
    // Ｃvo 0.01 counts as 4 × √0.25 = 2 m.
    equation("Ｈ' ＝ Ｈ_{1}@sqrt{@frac{Ｃ_{vo}}{Ｃ_{v1}}}＋Ｈ_{2}@sqrt{@frac{Ｃ_{vo}}{Ｃ_{v2}}}＋･････････＋Ｈ_{n}@sqrt{@"
             "frac{Ｃ_{vo}}{Ｃ_{vn}}}");
    Line(report, "　　ここに、", 1);
    Line(report, "　　Ｈ @_{i }　：i番目の層厚 (m)", 3);
    Line(report, "　　Ｃ @_{vi}　：i番目の層の圧密係数 (m@^{2}/日)", 3);
    Line(report, "　　Ｃ @_{vo}　：任意の層の圧密係数 (m@^{2}/日)", 3);
    // Reached only with the time formulas, so the ground conditions then start on a fresh page.
    report.NewPage();
}

// ---- Soil layers and curves ----

void WriteSoilLayerTable(clsZVOut& report)
{
    ChartArgs chart = SeparateCells(13, {7, 8, 8, 10, 10, 12, 9, 9, 12, 10, 13, 9, 12}, 2);
    chart.sScale = 0.9;
    report.CreateChart(chart);
    const std::string& w = out1::unitWeight;
    const std::string& p = out1::unitPressure;
    Row(report, C::BORDER_TYPE_VERT,
        {"層 No", "種類", "深度", "湿潤単重", "飽和単重", "変形係数", "計算法", "e-logP", "logMv-logP", "圧縮指数",
         "圧密先行荷重", "排水条件", "logCv-logP"});
    Row(report, C::BORDER_TYPE_ALL, {"", "", "(m)", w, w, p, "", "番号", "番号", "", p, "", "番号"});
    const bool time = IsChinkaTimeOn();
    for (int i = 1; i <= SoilLayers(); ++i) {
        // Kind 1 is sand; any other kind is printed as clay and goes through the method columns.
        const bool sand = Inp02.soilKind[i] == 1;
        std::vector<ReportArg> cells = {Number(i),
                                        sand ? "砂質土" : "粘性土",
                                        FF(Inp02.depth[i], 3, 3),
                                        FF(Inp02.unitWeightWet[i], 3, 2),
                                        FF(Inp02.unitWeightSat[i], 3, 2),
                                        FF(Inp02.eSokuji[i], 6, 2)};
        if (sand) {
            // Fills the seven columns from the method to the logCv-logP number; with the six cells
            // above this makes the 13 the chart was created with. The clay branch must likewise
            // push exactly seven.
            cells.insert(cells.end(), 7, kNone);
        } else {
            // Methods 1 and 3 both start from the initial void ratio and so show an e-logP curve;
            // method 2 shows the logMv-logP curve and only method 3 the compression index. The
            // preconsolidation load is printed whatever the method.
            const int method = Inp02.chinkaMethod[i];
            cells.push_back(MethodText(method, "無し"));
            cells.push_back(method == 1 || method == 3 ? CurveText(ELOGP, Inp02.elogpNo[i]) : kNone);
            cells.push_back(method == 2 ? CurveText(LOGMVLOGP, Inp02.logMvNo[i]) : kNone);
            cells.push_back(method == 3 ? FF(Inp02.cc[i], 1, 4) : kNone);
            cells.push_back(FF(Inp02.qo[i], 4, 3));
            const int drainage = Inp02.drainage[i];
            // Drainage and the Ｃv curve serve only the consolidation time, so both columns are
            // blanked when it is not calculated, even if the input holds values for them.
            cells.push_back(!time ? kNone : drainage == 1 ? "両面" : drainage == 2 ? "片面" : kNone);
            cells.push_back(time ? CurveText(LOGCVLOGP, Inp02.logCvNo[i]) : kNone);
        }
        Row(report, C::BORDER_TYPE_ALL, std::move(cells));
    }
    report.WriteChart({.Leftmargin = 0, .Section = 2});
}

void WriteCurveList(clsZVOut& report)
{
    // One element longer than the curve count, since curve rows are numbered from 1; the drawing
    // functions read the flags with the same numbering.
    bool usedE[rpt::kCurves + 1] = {}, usedMv[rpt::kCurves + 1] = {}, usedCv[rpt::kCurves + 1] = {};
    bool anyE = false, anyMv = false, anyCv = false;
    // Marks the first curve of the table with that number not marked yet: a curve is drawn once
    // however many layers use it.
    auto mark = [](const CurveRecord* table, bool* used, bool& any, int n) {
        // A marked row is passed over and the search goes on. With a single row numbered 5, a
        // second layer using 5 changes nothing; with two such rows it marks the second one. When
        // no row matches, `any` stays as it was, so a table without a match gets no heading and no
        // figure.
        for (int k = 1; k <= rpt::kCurves; ++k)
            if (table[k].curveId == n && n != 0 && !used[k]) {
                used[k] = any = true;
                return;
            }
    };
    const bool time = IsChinkaTimeOn();
    for (int i = 1; i <= SoilLayers(); ++i) {
        // Only clay layers refer to curves; numbers left in the input of a sand layer must not
        // bring a figure into the list.
        if (Inp02.soilKind[i] != 2)
            continue;
        const int method = Inp02.chinkaMethod[i];
        if (method == 1 || method == 3)
            mark(ELOGP, usedE, anyE, Inp02.elogpNo[i]);
        else if (method == 2)
            mark(LOGMVLOGP, usedMv, anyMv, Inp02.logMvNo[i]);
        // Independent of the settlement method, just as the soil layer table prints the Ｃv curve
        // number for a clay layer of any method.
        if (time)
            mark(LOGCVLOGP, usedCv, anyCv, Inp02.logCvNo[i]);
    }
    if (anyE) {
        Line(report, "　e-logP 線図", 3);
        // The drawing has to be saved before WriteGrap places it by its file name; the same order
        // holds for the two figures below.
        DrawElogPFigure(usedE, rpt::kCurves);
        report.WriteGrap("elogp.dxf", {}, {}, {}, {}, figure::kCurveFigureWidth);
    }
    if (anyMv) {
        Line(report, "　logMv-logP 線図", 3);
        DrawLogLogFigure(usedMv, rpt::kCurves, LOGMVLOGP, "logmvlogp.dxf");
        report.WriteGrap("logmvlogp.dxf", {}, {}, {}, {}, figure::kCurveFigureWidth);
    }
    if (anyCv) {
        // Keeps at most two curve figures on a page: the third moves on only when both others were
        // drawn.
        if (anyE && anyMv)
            report.NewPage();
        Line(report, "　logCv-logP 線図", 3);
        DrawLogLogFigure(usedCv, rpt::kCurves, LOGCVLOGP, "logcvlogp.dxf");
        report.WriteGrap("logcvlogp.dxf", {}, {}, {}, {}, figure::kCurveFigureWidth);
    }
}

// ---- Stress and parameter tables ----

int GetLayerAtDepth(double depth)
{
    // `top` is the bottom of the layer before. With bottoms at 5, 8 and 12, depth 5 gives layer 1
    // by the near-equality test, 5.5 gives 2 and 20 falls through to 1, so a result of 1 does not
    // prove that the depth lies in layer 1. The tolerance keeps a calculated bottom with a
    // rounding error in the layer above.
    double top = 0;
    for (int i = 1; i <= SoilLayers(); ++i) {
        if (UnitKeta::IsNearEqual(Inp02.depth[i], depth) || (Inp02.depth[i] > depth && depth > top))
            return i;
        top = Inp02.depth[i];
    }
    return 1;
}

// The rows are calculation layers, which are not the input's soil layers: i indexes Out03, while
// the method comes from the soil layer that holds the row's bottom. Pressures are shown only for a
// layer with a method; the settlement is printed regardless.
void WriteChinkaStressTable(clsZVOut& report, int k)
{
    report.CreateChart(SeparateCells(7, {8, 10, 10, 16, 16, 12, 12}, 3));
    const std::string& p = out1::unitPressure;
    HeaderRows(report, {{"層 No", "計算方法", "層厚", "有効土かぶり圧", "圧密先行荷重", "増加応力", "沈下量"},
                        {"", "", "", "Ｐ@_{o}", "ｑ@_{o}", "ΔＰ", ""},
                        {"", "", "(m)", p, p, p, "(mm)"}});
    for (int i = 1; i <= CalcLayers(); ++i) {
        const int method = Inp02.chinkaMethod[GetLayerAtDepth(Out03.layerBottom[i])];
        const bool known = method >= 1 && method <= 3;
        const ChinkaLayerRecord& l = Out03.layer[i];
        Row(report, C::BORDER_TYPE_ALL,
            {Number(i), MethodText(method, kNone), FF(Out03.layerThickness[i], 3, 3),
             known ? FF(l.po[k], 5, 3) : kNone, known ? FF(Out03.qo[i], 5, 3) : kNone,
             known ? FF(l.deltaP[k], 5, 3) : kNone, FF(out1::ToMm(l.settlement[k]), 5, 2)});
    }
    // Printed from the position's stored total, not added up from the cells: two layers of 1.004
    // mm show 1.00 each, while their sum 2.008 shows 2.01.
    Row(report, C::BORDER_TYPE_ALL, {"合計", "", "", "", "", "", FF(out1::ToMm(Inp03.chinka[k]), 5, 2)});
    report.WriteChart({.Leftmargin = 3, .Section = 2});
    // 合計 is the engine's sum, beside layers each rounded once.
    if (CalcLayers() >= 2)
        Line(report, std::string("　") + out1::kRoundedCellsNote, 3);
}

void WriteChinkaParamTable(clsZVOut& report, int k)
{
    report.CreateChart(SeparateCells(5, {8, 14, 14, 14, 14}, 3));
    HeaderRows(report, {{"層 No", "初期間隙比", "圧密後間隙比", "体積圧縮係数", "圧縮指数"},
                        {"", "ｅ@_{o}", "ｅ@_{1}", "Ｍ@_{v}", "Ｃ@_{c}"},
                        {"", "", "", Inp01.unitSI ? "(m@^{2}/kN)" : "(m@^{2}/tf)", ""}});
    for (int i = 1; i <= CalcLayers(); ++i) {
        // Two numberings meet here: L is the soil layer, for the input's method and compression
        // index, and i the calculation layer, for the results in Out03. Exchanging them would
        // print another layer's values.
        const int L = GetLayerAtDepth(Out03.layerBottom[i]);
        const int method = Inp02.chinkaMethod[L];
        const ChinkaLayerRecord& l = Out03.layer[i];
        // Each method shows just the values its formula uses: Δｅ both void ratios, Ｃｃ the initial
        // one with the index, Ｍｖ the coefficient alone.
        Row(report, C::BORDER_TYPE_ALL,
            {Number(i), method == 1 || method == 3 ? FF(l.e0[k], 2, 3) : kNone, method == 1 ? FF(l.e1[k], 2, 3) : kNone,
             method == 2 ? FF(l.mv[k], 2, 6) : kNone, method == 3 ? FF(Inp02.cc[L], 1, 4) : kNone});
    }
    report.WriteChart({.Leftmargin = 3, .Section = 2});
}

// ---- Driver of the consolidation results ----

void WriteChinkaResults(clsZVOut& report)
{
    WriteChinkaFormulas(report);
    Heading(report, "地層条件");
    Line(report, "　地下水位　" + FF(Inp02.waterDepth, 1, 3) + " (m)", 3);
    WriteSoilLayerTable(report);
    if (HasChinkaLayer()) {
        report.NewPage();
        Heading(report, "線図一覧");
        WriteCurveList(report);
    }
    report.NewPage();
    Heading(report, "圧密沈下量の計算結果");
    // Line budget of the page just opened, less one line for the heading.
    int remaining = clsZVOut::PAGE_LINES - 1;
    // Lines one check position takes: two tables with a row per layer, plus 11 for the blank line
    // before each table, two position lines, three heading rows in each table and the total row,
    // plus the rounding note from two layers up. Four layers need 8 + 11 + 1 = 20. It must be kept
    // in step with the rows PositionLines and the two tables write.
    const int block = 2 * CalcLayers() + 11 + (CalcLayers() >= 2 ? 1 : 0);
    for (int k = 1; k <= Positions(); ++k) {
        // A position's two tables are moved to a new page together when they do not fit. If one
        // block exceeds a whole page, the budget goes negative and the next position again starts
        // a new page.
        if (remaining - block < 0) {
            report.NewPage();
            remaining = clsZVOut::PAGE_LINES - block;
        } else {
            remaining -= block;
        }
        report.LineSpaces(1);
        PositionLines(report, k);
        WriteChinkaStressTable(report, k);
        report.LineSpaces(1);
        WriteChinkaParamTable(report, k);
    }
    if (IsChinkaTimeOn()) {
        report.NewPage();
        WriteChinkaTimeResults(report);
    }
}

// ---- Consolidation time ----

std::string GetLayerLetter(int n)
{
    return n >= 1 && n <= 26 ? std::string(1, static_cast<char>('A' + n - 1)) : std::string();
}

bool HasTimeSettlement(const ChinkaTimeStepsRecord& steps, int pos)
{
    // The range is tested first, so a position outside the array is never read. The last degree
    // step holds the final settlement, the divisor in Ｕ＝Ｓt/Ｓc; at zero there is no degree to
    // reach.
    return pos >= 0 && pos <= rpt::kPositions && steps.settlement[pos][rpt::kDegreeSteps] > 0;
}

void WriteConvLayerTable(clsZVOut& report, int pos)
{
    report.CreateChart(SeparateCells(6, {14, 14, 14, 14, 14, 14}));
    HeaderRows(report, {{"換算層No", "層厚", "圧密圧力", "圧密係数", "沈下量", "排水条件/"},
                        {"", "Ｈ", "ｐ", "Ｃ@_{v}", "", "換算層厚"},
                        {"", "(m)", Inp01.unitSI ? "(kN/m@^{2})" : "(tf/m@^{2}）", "(m@^{2}/日)", "(mm)", "Ｈ'(m)"}});
    const int groups = TimeGroups();
    for (int i = 1; i <= groups; ++i) {
        // A converted layer takes one row per original layer. Its letter and drainage stand in the
        // first row and the converted thickness, in brackets, in the last: three rows end in "両面",
        // blank and "(Ｈ')". A converted layer of a single row shows the drainage only.
        const ChinkaTimeLayersRecord& m = Out07.groupLayers[i];
        const int rows = GroupRows(i, pos);
        for (int j = 1; j <= rows; ++j) {
            std::vector<ReportArg> cells = {j == 1 ? GetLayerLetter(i) : "", FF(m.thickness[pos][j], 3, 3),
                                            FF(m.pressureP[pos][j], 6, 3), FF(m.cv[pos][j], 2, 6),
                                            FF(m.settlement[pos][j] * 1000, 5, 1)};
            ReportArg border = C::BORDER_TYPE_ALL;
            ReportArg borderNum = false;
            if (j == 1) {
                cells.push_back(Out07.groupDrainage[i] == 1 ? "両面" : "片面");
                // The separated border is used where a further row of the same converted layer
                // follows, except in the last converted layer, which keeps the full border.
                if (i != groups && j != rows) {
                    border = C::BORDER_TYPE_SEPA;
                    borderNum = ReportArg{1, 11};
                }
            } else {
                cells.push_back(j == rows ? "(" + FF(Out07.groupSteps[i].convertedThickness[pos], 3, 3) + ")" : "");
            }
            report.CreateRowData(border, borderNum, {}, ReportArg(std::vector<ReportArg>(6, C::ALIGN_H_CENTER)),
                                 ReportArg(std::move(cells)));
        }
    }
    report.WriteChart({.Leftmargin = 3, .Section = 2});
    report.LineSpaces(1);
}

void WriteChinkaTimeTable(clsZVOut& report, int pos)
{
    report.CreateChart(SeparateCells(12, {6, 12, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8}));
    const ReportArg centred(std::vector<ReportArg>(12, C::ALIGN_H_CENTER));
    Row(report, C::BORDER_TYPE_ALL, {"層No", "圧密度(％)", "10", "20", "30", "40", "50", "60", "70", "80", "90", "100"});
    // Writes two rows per converted layer, days and then settlements in millimetres, the label
    // only in the first. Without a final settlement the nine day cells hold "－", while the
    // settlement row is still printed.
    auto rows = [&](const std::string& label, const ChinkaTimeStepsRecord& s) {
        std::vector<ReportArg> days = {label, "日数　(日)"}, settle = {"", "沈下量(mm)"};
        const bool settles = HasTimeSettlement(s, pos);
        for (int u = 1; u <= 9; ++u)
            days.push_back(settles ? FF(text::SettlingDays(s.days[pos][u]), 5, 0) : "－");
        // No day for 100 %: the time factor there is infinite.
        days.push_back("----");
        for (int u = 1; u <= 10; ++u)
            settle.push_back(FF(s.settlement[pos][u] * 1000, 5, 1));
        report.CreateRowData(C::BORDER_TYPE_SEPA, ReportArg{1, ReportArg::Empty()}, {}, centred, ReportArg(days));
        report.CreateRowData(C::BORDER_TYPE_ALL, false, {}, centred, ReportArg(settle));
    };
    for (int i = 1; i <= TimeGroups(); ++i)
        rows(GetLayerLetter(i), Out07.groupSteps[i]);
    rows("全", Out07.totalSteps);
    report.WriteChart({.Leftmargin = 0, .Section = 2});
    // The final settlements are sums: of the groups (全) and of each group's converted layers.
    int layers = 0;
    // Counts the original layers behind this table: a single one has nothing summed, so the
    // rounding note is left out.
    for (int i = 1; i <= TimeGroups(); ++i)
        layers += GroupRows(i, pos);
    if (layers >= 2)
        Line(report, std::string("　") + out1::kRoundedCellsNote, 3);
    report.LineSpaces(1);
}

void WriteChinkaTimeResults(clsZVOut& report)
{
    // One page per check position. WriteChinkaResults has already opened the page for the first,
    // so a break is made only from the second on.
    for (int k = 1; k <= Positions(); ++k) {
        if (k == 1)
            Heading(report, "圧密沈下時間の計算結果");
        else
            report.NewPage();
        PositionLines(report, k);
        Line(report, "　1) 換算後の層データ", 3);
        WriteConvLayerTable(report, k);
        // A loading period of practically zero days is reported as instantaneous loading,
        // otherwise the period is printed in whole days.
        const std::string loading = UnitKeta::IsNearEqual(Inp06.loadDays, 0)
                                        ? "（瞬間載荷）"
                                        : "（漸増載荷 載荷期間 " + FF(Inp06.loadDays, 3, 0) + " 日）";
        Line(report, "　2) 計算結果" + loading, 3);
        WriteChinkaTimeTable(report, k);
        // Returns the name of the saved drawing, different for each position, so the figures do
        // not overwrite each other. Height 80 and width 160 are repeated in WriteGrap; change both
        // calls together, or the figure is no longer placed at the size it was drawn.
        const std::string name = DrawChinkaTimeFigure(report, k, 80, 160);
        report.WriteGrap(name, {}, {}, {}, 80, 160);
    }
}

} // namespace Out_chinka
