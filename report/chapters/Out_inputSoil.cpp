// Input data: the soil layers with their consolidation curves, and the ground-displacement inputs
// (check positions, strip loads of the immediate displacement, displacements entered directly).
#include "report/chapters/InputText.h"
#include "report/chapters/Out_chinka.h"
#include "report/chapters/Out_input.h"
#include "report/chapters/TateBasisSections.h"
#include "report/core/ExchangeRecords.h"
#include "report/core/SharedLookups.h"
#include "report/core/UnitKeta.h"
#include "report/core/out1.h"

#include <algorithm>

using namespace inputtext;
using C = clsConstZVOut;
using UnitKeta::FormatFixed;

namespace {

std::string CurveNo(int id)
{
    return "曲線" + Num(id);
}

// Column 9 to 13 of a soil layer: curve number, compression index, preconsolidation load,
// drainage and consolidation-coefficient curve.
std::vector<ReportArg> ConsolidationCells(int i)
{
    // The method decides which of the five cells apply, but five are returned in each case,
    // because WriteSoilLayerTable appends them to its own eight.
    const int method = Inp02.chinkaMethod[i];
    if (method == 0)
        return {kNoValue, kNoValue, kNoValue, kNoValue, kNoValue};
    std::vector<ReportArg> cells;
    // Method 2 refers to an Mv curve; the other methods that reach this line, Δｅ and Ｃｃ among
    // them, show the number of their e-logP curve.
    cells.emplace_back(CurveNo(method == 2 ? Inp02.logMvNo[i] : Inp02.elogpNo[i]));
    cells.emplace_back(method == 3 ? FormatFixed(Inp02.cc[i], 1, 4) : kNoValue);
    cells.emplace_back(FormatFixed(Inp02.qo[i], 4, 3));
    // Drainage and the Cv curve matter just for consolidation over time, and sand (kind 1) is left
    // out of it. A clay layer also gets two dashes while the time calculation is off.
    if (Out_chinka::IsChinkaTimeOn() && Inp02.soilKind[i] != 1) {
        cells.emplace_back(Inp02.drainage[i] == 1 ? "両面" : "片面");
        cells.emplace_back(CurveNo(Inp02.logCvNo[i]));
    } else {
        cells.emplace_back(kNoValue);
        cells.emplace_back(kNoValue);
    }
    return cells;
}

const char* MethodName(int method)
{
    // Method 0 is written out as a word here, although its detail cells are dashes. An unknown
    // code leaves the cell blank.
    switch (method) {
    case 0: return "無し";
    case 1: return "Δｅ";
    case 2: return "Ｍｖ法";
    case 3: return "Ｃｃ法";
    default: return "";
    }
}

struct CurveTableForm {
    const char* title;
    const char* pressureCaption;
    const char* valueCaption;
    std::string valueUnit;
    // Passed to FormatFixed for the value row. The pressure row has a fixed format, so a form
    // chooses the precision of its values alone.
    int valueWidth, valueDecimals;
};

// One table per curve from slot 1 up to the first empty slot.
void WriteCurveTable(clsZVOut& zv, const CurveRecord (&curves)[rpt::kCurves + 1], const CurveTableForm& form)
{
    Line(zv, form.title, 2);
    // An empty slot ends the list even if later ones are filled: with slots 1 and 3 in use and 2
    // empty, curve 1 alone is printed. Slot 0 of the array is not read.
    for (int i = 1; i <= rpt::kCurves && curves[i].curveId != 0; ++i) {
        const CurveRecord& c = curves[i];
        // As the calculation reads it: 2 a spline, every other kind straight lines.
        Line(zv,
             CurveNo(c.curveId) + "（" + (c.interp == 2 ? "曲線補間" : "直線補間") + "）" + "：" + UnitKeta::CellText(TrimRight(c.curveName)),
             2);
        // Twelve widths: item, unit and ten points. The rows get 2 + rpt::kCurvePoints cells, so a
        // change to that constant has to be matched here.
        zv.CreateChart(PagedTable(8, {14, 8, 10, 10, 10, 10, 10, 10, 10, 10, 10, 10}, 1));
        std::vector<ReportArg> head = {"項目", "単位"};
        std::vector<ReportArg> pressure = {form.pressureCaption, out1::unitPressure};
        std::vector<ReportArg> value = {form.valueCaption, form.valueUnit};
        // Fills the three rows side by side so that a column holds one point's number, pressure
        // and value. No point is skipped, whether or not it is zero.
        for (int k = 1; k <= rpt::kCurvePoints; ++k) {
            head.emplace_back(Num(k));
            pressure.emplace_back(FormatFixed(c.curveP[k], 5, 3));
            value.emplace_back(FormatFixed(c.curveValue[k], form.valueWidth, form.valueDecimals));
        }
        Row(zv, C::BORDER_TYPE_ALL, std::move(head));
        Row(zv, C::BORDER_TYPE_ALL, std::move(pressure));
        Row(zv, C::BORDER_TYPE_ALL, std::move(value));
        zv.WriteChart({.Section = 2});
        zv.LineSpaces(1);
    }
}

// A settlement (m) in millimetres with one decimal, six wide.
std::string SettlementMm(double metres)
{
    // For example, 0.0123 m is printed as 12.3.
    return FormatFixed(out1::ToMm(metres), 6, 1);
}

} // namespace

namespace out1 {

void WriteSoilData(clsZVOut& report)
{
    Title(report, "地層データ", 3);
    Line(report, "影響を調べなければならない深度", 2);
    Line(report, "即時沈下量換算係数算出：" + FormatFixed(Inp02.depthSokuji, 0, 3) + unitM, 3);
    Line(report, "圧密沈下量算出　　　　：" + FormatFixed(Inp02.depthChinka, 0, 3) + unitM, 3);
    Line(report, "縦方向換算係数算出　　：" + FormatFixed(Inp02.depthTate, 0, 3) + unitM, 3);
    WriteSoilLayerTable(report);
    Line(report, "地下水位：" + FormatFixed(Inp02.waterDepth, 0, 3) + unitM, 2);
    Line(report, "圧密圧力p 算出法", 2);
    // Both formulas give a mean of Ｐo＋ｑo and Ｐo＋ΔＰ, geometric for method 1 and arithmetic
    // otherwise. With Ｐo = 100, ｑo = 20 and ΔＰ = 60 the first gives √(120 × 160) ≈ 138.6 and the
    // second 120 + 40 / 2 = 140. The formula alone is printed here, without numbers.
    report.WriteEqua(Inp02.mvCvPMethod == 1 ? "@sqrt{(Ｐ_{o}＋ｑ_{o})×(Ｐ_{o}＋ΔＰ)}"
                                            : "Ｐ_{o}＋ｑ_{o}＋@frac{1}{2}×(ΔＰ－ｑ_{o})",
                     {}, {}, {}, {}, {}, 3);
    report.LineSpaces(1);
    // Curves are stored from slot 1, so an empty first slot means there is nothing to list and the
    // heading is left out as well.
    if (ELOGP[1].curveId > 0)
        WriteElogPTable(report);
    if (LOGMVLOGP[1].curveId > 0)
        WriteLogMvTable(report);
    // The same time switch that ConsolidationCells uses: when it is off the layer table refers to
    // no Cv curve, so the curves are not listed either.
    if (Out_chinka::IsChinkaTimeOn() && LOGCVLOGP[1].curveId > 0)
        WriteLogCvTable(report);
    report.NewPage();
}

void WriteSoilLayerTable(clsZVOut& report)
{
    // Thirteen columns: eight filled here and five by ConsolidationCells. A column added to either
    // has to be added to the widths and to the three header rows.
    ChartArgs args = PagedTable(9, {5, 8, 8, 10, 10, 12, 12, 8, 10, 10, 10, 8, 10}, 3);
    args.sScale = 0.9;
    report.CreateChart(args);
    Row(report, C::BORDER_TYPE_VERT,
        {"", "", "", "湿潤", "飽和", "即時沈下", "縦方向", "圧密", "", "", "圧密", "排水", "圧密係数"});
    Row(report, C::BORDER_TYPE_VERT,
        {"No", "種類", "深度", "単位重量", "単位重量", "変形係数", "変形係数", "計算法", "曲線番号", "圧密指数", "先行荷重",
         "条件", "曲線番号"});
    Row(report, C::BORDER_TYPE_ALL,
        {"", "", unitM, unitWeight, unitWeight, unitPressure, unitPressure, "", "", "", unitPressure, "", ""});
    const int layers = std::clamp(Inp02.layerCount, 0, rpt::kSoilLayers);
    for (int i = 1; i <= layers; ++i) {
        std::vector<ReportArg> cells = {Num(i),
                                        Inp02.soilKind[i] == 1 ? "砂質土" : "粘性土",
                                        FormatFixed(Inp02.depth[i], 2, 3),
                                        FormatFixed(Inp02.unitWeightWet[i], 3, 2),
                                        FormatFixed(Inp02.unitWeightSat[i], 3, 2),
                                        FormatFixed(Inp02.eSokuji[i], 6, 2),
                                        FormatFixed(Inp02.eTate[i], 6, 2),
                                        MethodName(Inp02.chinkaMethod[i])};
        // The returned vector lives until the loop ends, so its cells can be moved out instead of
        // copied.
        for (ReportArg& c : ConsolidationCells(i))
            cells.push_back(std::move(c));
        Row(report, C::BORDER_TYPE_ALL, std::move(cells));
    }
    report.WriteChart({.Leftmargin = 0, .Section = 2});
    report.LineSpaces(1);
}

void WriteElogPTable(clsZVOut& report)
{
    // The void ratio has no dimension, hence the empty unit.
    WriteCurveTable(report, ELOGP, {"e-logP線図データ", "圧密圧力", "間隙比", "", 2, 3});
}

void WriteLogMvTable(clsZVOut& report)
{
    // m_v is strain per pressure (m²/kN); its typical values need six decimals to be seen.
    WriteCurveTable(report, LOGMVLOGP,
                    {"logMv-logP線図データ", "平均圧密圧力", "体積圧縮係数",
                     Inp01.unitSI ? "(m@^{2}/kN)" : "(m@^{2}/tf)", 1, 6});
}

void WriteLogCvTable(clsZVOut& report)
{
    // Unlike Mv, this unit is an area per day and contains no force, so it does not depend on
    // unitSI.
    WriteCurveTable(report, LOGCVLOGP, {"logCv-logP線図データ", "圧密圧力", "圧密係数", "(m@^{2}/日)", 1, 6});
}

void WriteKentouPositions(clsZVOut& report, const InputBorrowedTables& tables)
{
    // This title also heads the load and displacement sections that follow, so it is printed
    // before the check on the borrowed writer. The check is needed because calling an empty
    // std::function throws.
    Title(report, "地盤変位", 2);
    if (!tables.kentouTable)
        return;
    Title(report, "沈下量検討位置", 3);
    tables.kentouTable(report);
}

void WriteSokujiLoadData(clsZVOut& report)
{
    Title(report, "即時変位計算用データ", 3);
    Line(report, "換算変形係数算定条件", 2);
    Line(report, "載荷幅　　　：" + FormatFixed(Inp04.widthB, 2, 3) + unitM, 3);
    Line(report, "載荷奥行き　：" + FormatFixed(Inp04.depthL, 2, 3) + unitM, 3);
    Line(report, "側方変位量算定条件", 2);
    Line(report, "載荷奥行き　：" + FormatFixed(Inp04.depth2b, 2, 3) + unitM, 3);
    Line(report, "即時変位用荷重データ", 2);
    report.CreateChart(PagedTable(10, {8, 12, 12, 12, 30}, 2));
    Row(report, C::BORDER_TYPE_VERT, {"No", "開始位置", "終了位置", "荷重強度", "備考"});
    Row(report, C::BORDER_TYPE_ALL, {"", unitM, unitM, unitPressure, ""});
    // One entry per column; the remark is free text and is set to the left, the numbers are
    // centred.
    const std::vector<ReportArg> align = {C::ALIGN_H_CENTER, C::ALIGN_H_CENTER, C::ALIGN_H_CENTER, C::ALIGN_H_CENTER,
                                          C::ALIGN_H_LEFT};
    // Limits the loop to the capacity of the load arrays, which are read from index 1.
    const int loads = std::clamp(Inp04.loadCount, 0, rpt::kStripLoads);
    for (int i = 1; i <= loads; ++i)
        Row(report, C::BORDER_TYPE_ALL,
            {Num(i), FormatFixed(Inp04.loadStart[i], 3, 3), FormatFixed(Inp04.loadEnd[i], 3, 3),
             FormatFixed(Inp04.loadIntensity[i], 3, 3), UnitKeta::CellText(TrimRight(Inp04.loadName[i]))},
            align);
    report.WriteChart({.Leftmargin = 2, .Section = 3});
    report.LineSpaces(1);
}

void WriteJibanHeniTable(clsZVOut& report)
{
    // One entered quantity is enough to print the table. Each column then checks its own flag:
    // with just the consolidation settlement entered, the immediate and lateral columns show
    // dashes.
    if (Inp01.inputSokuji || Inp01.inputChinka || Inp01.inputSokuhou) {
        Title(report, "地盤変位量", 3);
        report.CreateChart(PagedTable(10, {8, 12, 20, 20, 20}, 2));
        Row(report, C::BORDER_TYPE_VERT, {"No", "検討位置", "即時沈下量", "圧密沈下量", "側方変位量"});
        Row(report, C::BORDER_TYPE_ALL, {"", unitM, unitMm, unitMm, unitMm});
        const int positions = std::clamp(Inp03.posCount, 0, rpt::kPositions);
        for (int i = 1; i <= positions; ++i)
            Row(report, C::BORDER_TYPE_ALL,
                {Num(i), FormatFixed(Inp03.position[i], 3, 3),
                 Inp01.inputSokuji ? SettlementMm(Inp03.sokujiChinka[i]) : kNoValue,
                 Inp01.inputChinka ? SettlementMm(Inp03.chinka[i]) : kNoValue,
                 Inp01.inputSokuhou ? SettlementMm(Inp03.sokuhouHeni[i]) : kNoValue});
        report.WriteChart({.Leftmargin = 2, .Section = 3});
    }
    // Outside the condition, so the ground-displacement part ends its page even when no
    // displacement was entered.
    report.NewPage();
}

} // namespace out1
