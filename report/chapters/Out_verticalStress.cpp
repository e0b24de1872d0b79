// The stress-check section of the longitudinal chapter: the theory, the calculation conditions of
// both tension sides, the detail tables per side, variant and span, and the summaries.
#include "report/chapters/Out_verticalStress.h"

#include "report/chapters/Out_verticalResult.h"
#include "report/chapters/TateBasisText.h"
#include "report/core/CommonHari.h"
#include "report/core/UnitKeta.h"
#include "report/core/clsZVOut.h"
#include "report/core/out1.h"

#include <vector>

using C = clsConstZVOut;
using UnitKeta::FormatFixed;
using UnitKeta::IsNearEqual;
using tatebasis::kNoValue;
using tatebasis::Line;
using tatebasis::SpanCount;
using tatebasis::Title;

namespace Out_vertical {

namespace {

bool TeeDecidesPerCase()
{
    return OPTTATE.axialMode == 2 || OPTTATE.axialMode == 4;
}

// The results the condition table shows: combination 1 without camber, normal state unless it was
// not calculated there, else the first combination calculated in some state. Null when none was.
const TateResultRecord* ConditionSource()
{
    for (int c = 1; c <= rpt::kCases; ++c) {
        if (Inp08.caseModeN[c] != 0)
            return &Out06.result[kVariantN][c];
        if (Inp08.caseModeE[c] != 0)
            return &Out06.result[kVariantE][c];
    }
    return nullptr;
}

} // namespace

void WriteStressConditions(clsZVOut& writer, int firstVariant, int side)
{
    side = side == 1 ? 1 : 2;
    const bool perCase = firstVariant == 1 && TeeDecidesPerCase();
    Line(writer, side == 1 ? "頂版が引張りの場合の計算条件" : "底版が引張りの場合の計算条件");
    const TateResultRecord* source = ConditionSource();

    writer.CreateChart({.FontName = clsZVOut::FONT_MINCHO, .FontSize = 10, .ExtLeading = 6, .TableBorder = 0.4,
                        .CellBorder = 0.4, .ColNum = 10, .ColWidth = {14, 8, 8, 8, 8, 8, 13, 10, 12, 10},
                        .Switch = 4, .Paging = C::PAGE_SEPA, .Header = 2});
    const ReportArg centred(std::vector<ReportArg>(10, ReportArg(C::ALIGN_H_CENTER)));
    const std::string& mm = out1::unitMm;
    writer.CreateRowData(C::BORDER_TYPE_VERT, false, {}, centred,
                         {"スパン番号", "Ｂ", "Ｈ", "ｄ", "ｂ@_{o}", "ｔ", "使用鉄筋", "Ａ@_{s}", "ｘ", "計算方法"});
    writer.CreateRowData(C::BORDER_TYPE_ALL, false, {}, centred,
                         {"", mm, mm, mm, mm, mm, "径×本数", out1::unitMm2, mm, ""});

    for (int s = 1; s <= SpanCount(); ++s) {
        if (!HasSection(s))
            continue;
        const KukeiSpanRecord& sec = mInp13.span[s];
        // The compression flange is the other slab; the web width is the one the check paired with
        // it (the tension slab's).
        const double t = side == 1 ? sec.bottomThick : sec.topThick;
        const double bo = side == 1 ? sec.topWidth : sec.bottomWidth;
        const std::string bars1 = side == 1 ? FormatBarText(sec.topBar1Dia, sec.topBar1Count)
                                            : FormatBarText(sec.bottomBar1Dia, sec.bottomBar1Count);
        const std::string bars2 = side == 1 ? FormatBarText(sec.topBar2Dia, sec.topBar2Count)
                                            : FormatBarText(sec.bottomBar2Dia, sec.bottomBar2Count);
        // A span the check did not calculate has no result to show.
        const TateSpanRecord* r = source && source->span[s].method[side] != 0 ? &source->span[s] : nullptr;
        auto result = [&](CheckValue v, int decimals) {
            return r ? FormatFixed(ValueOf(*r, v, side), 5, decimals) : std::string(kNoValue);
        };
        std::string axis = "ケース毎", method = "ケース毎";
        if (!perCase) {
            axis = result(CheckValue::neutralAxisT, 1);
            if (axis == "    0.0")
                axis = "全断面圧縮";
            method = !r ? kNoValue : r->method[side] == 1 ? "矩形断面" : "Ｔ形断面";
        }
        writer.ADDRowData({"スパン" + std::to_string(s), FormatSectionMm(sec.width), FormatSectionMm(sec.height),
                           result(CheckValue::effDepth, 0), FormatSectionMm(bo), FormatSectionMm(t), bars1,
                           result(CheckValue::steelArea, 1), axis, method},
                          C::BORDER_TYPE_VERT, false, {}, {}, centred, {2, 2, 2, 2, 2, 2, 0, 2, 2, 2});
        writer.CreateRowData(C::BORDER_TYPE_ALL, {}, {}, centred, {"", "", "", "", "", "", bars2, "", "", ""});
    }
    writer.WriteChart({.Leftmargin = 2, .Section = 1});
}

void WriteStressSection(clsZVOut& writer, Vertical_chart2::TateOutFiles& files)
{
    if (!out1::hasKukeiSection)
        return;
    writer.NewPage();
    WriteStressTheory(writer);

    // Variant 1 with camber, 2 without; with camber in use the second may be left out.
    const bool camber = !out1::isRigidSupport && Inp01.camber && mInp12.camberCount > 0;
    const int first = camber ? 1 : 2;
    const int last = first == 1 && OPTTATE.camberOutMode == 1 ? 1 : 2;

    writer.NewPage();
    WriteStressConditions(writer, first, 1);
    if (elsInp.spanCount > 8)
        writer.NewPage();
    else
        writer.LineSpaces(1);
    WriteStressConditions(writer, first, 2);

    // A normal combination set to 2 is only the base of its earthquake superposition.
    StressCaseFlags caseFlags{};
    StressFactors factors{};
    for (int c = 1; c <= rpt::kCases; ++c) {
        bool normalLoads = false, quakeLoads = false;
        for (int k = 1; k <= rpt::kCases; ++k) {
            normalLoads = normalLoads || Inp08.caseUseN[c][k];
            quakeLoads = quakeLoads || Inp08.caseUseE[c][k];
        }
        caseFlags[c] = Inp08.caseModeN[c] == 1 && normalLoads;
        caseFlags[c + 3] = Inp08.caseModeE[c] != 0 && quakeLoads;
        factors[c] = Inp08.caseFactorN[c];
        factors[c + 3] = Inp08.caseFactorE[c];
    }

    if (!files.Found()) { // (said where the tables stand, as the section-force calculation says it)
        writer.LineSpaces(1);
        Line(writer, "　　　縦方向の計算結果ファイルがないため、応力度の計算結果は出力しない。");
        return;
    }

    // A case whose result file is missing has no result, whatever the records still hold.
    auto flagsOf = [&caseFlags](int v) {
        StressCaseFlags flags = caseFlags;
        for (int k = 1; k <= 6; ++k) {
            const int set = (k <= 3 ? 0 : 6) + (v == 1 ? 0 : 3) + (k <= 3 ? k : k - 3);
            flags[k] = flags[k] && CommonHari::hasResult[set];
        }
        return flags;
    };
    auto suffix = [first](int v) { return first == 1 && v == 2 ? "（キャンバー無し）" : ""; };
    // The check takes N compression positive, the section forces tension positive: said once.
    bool signSaid = OPTTATE.axialMode == 0;
    for (int side = 1; side <= 2; ++side)
        for (int v = first; v <= last; ++v) {
            writer.NewPage();
            Title(writer, std::string(side == 1 ? "応力度－頂版引張り" : "応力度－底版引張り") + suffix(v), 3);
            if (!signSaid)
                Line(writer, "　軸力(＋)：圧縮", 3);
            signSaid = true;
            Line(writer, std::string("　") + out1::kRoundedCellsNote, 3);
            // Two span tables under the title, three on every later page.
            int counter = 1;
            for (int s = 1; s <= SpanCount(); ++s) {
                if (!HasSection(s))
                    continue;
                if (counter == 3) {
                    writer.NewPage();
                    counter = 0;
                }
                Line(writer, "　　" + std::to_string(s) + "スパン目");
                WriteStressDetailTable(writer, side, v, s, factors, flagsOf(v));
                ++counter;
            }
        }
    for (int v = first; v <= last; ++v) {
        writer.NewPage();
        Title(writer, std::string("応力度の集計") + suffix(v), 3);
        tatebasis::DivisionPointExtremesNote(writer);
        WriteStressSummaryTable(writer, v, factors, flagsOf(v));
    }
}

void WriteStressTheory(clsZVOut& report)
{
    const bool tee = TeeDecidesPerCase();
    Title(report, "応力度の計算", 2);
    Line(report, "函体縦方向の設計は、Ｔ形断面として設計する。");
    if (OPTTATE.shearWidthMode == 1)
        Line(report, "但し、せん断応力度の計算については腹部のみで計算する。");
    report.WriteGrap("perm.dxf", {}, 10, {}, 100, 150);
    report.LineSpaces(20);
    Line(report, std::string(34, ' ') + "矩形函体のモデル化");
    Title(report, "中立軸の計算", 3);
    Line(report, "仮定した主鉄筋量に対して、Ｔ形断面としての中立軸を求める。", 3);
    if (tee) {
        Line(report, "曲げモーメントと軸力を考慮した、Ｔ形断面の", 3);
    } else {
        Line(report, "単鉄筋として計算する場合の中立軸は以式で求める。", 3);
        report.WriteEqua("　ｘ ＝ @frac{ｎ･Ａ_{s}･ｄ＋Ｂ･ｔ^{2}／2}{ｎ･Ａ_{s}＋Ｂ･ｔ}", {}, {}, {}, 9, {}, 3);
        Line(report, "　　　ここに、");
        Line(report, "　　　　　　 ｘ@_{ }　：中立軸の位置 (mm)");
        Line(report, "　　　　　　 ｎ@_{ }　：鉄筋コンクリートの弾性係数比 (" + FormatFixed(Inp01.youngRatio, 2, 0) + ")");
        Line(report, "　　　　　　 Ａ@_{s}　：引張鉄筋量 " + out1::unitMm2);
        Line(report, "　　　　　　 ｄ@_{ }　：梁の有効高さ (mm)");
        Line(report, "　　　　　　 Ｂ@_{ }　：突縁（フランジ）幅 (mm)");
        Line(report, "　　　　　　 ｔ@_{ }　：突縁（フランジ）厚さ (mm)");
        report.LineSpaces(1);
    }
    Line(report, "中立軸の位置により、応力度計算上の断面は次のように計算する。", 3);
    Line(report, " i）中立軸が壁(ウェブ)内にあるときは、Ｔ形断面とする。", 3);
    Line(report, "ii）中立軸が頂版または底版内にあるときは、矩形断面とする。", 3);
    if (tee)
        Line(report, "※ Ｔ形断面で中立軸を計算した際に、全断面圧縮及び計算不可となった場合は、無条件に矩形断面とする。", 3);
    report.WriteGrap("permMid.dxf", {}, 30, {}, 50, 90);
    report.LineSpaces(10);
    Line(report, std::string(26, ' ') + "鉄筋コンクリート函体の断面の計算方法");
}

} // namespace Out_vertical
