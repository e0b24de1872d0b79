// Input data: the basic conditions and the embankment and backfill layers.
#include "report/chapters/InputText.h"
#include "report/chapters/Out_input.h"
#include "report/core/ExchangeRecords.h"
#include "report/core/SharedLookups.h"
#include "report/core/UnitKeta.h"
#include "report/core/out1.h"

#include <algorithm>

using namespace inputtext;
using C = clsConstZVOut;
using UnitKeta::FormatFixed;

namespace {

// The label filled out with full-width blanks to `length` characters.
std::string Label(std::string text, std::size_t length)
{
    // Counts characters rather than bytes, since Japanese text takes several bytes per character.
    // "継手形式" has 4 characters, so a length of 15 adds 11 blanks; a label that is already long
    // enough is returned unchanged.
    for (std::size_t n = UnitKeta::CharCount(text); n < length; ++n)
        text += "　";
    return text;
}

// A label, a symbol piece and a value, each line of the constants.
struct ValueLine {
    int level;
    const char* label;
    // Zero marks a heading: WriteValueLine then prints the label alone and ignores the symbol,
    // value, decimals and trailing text.
    std::size_t length;
    const char* symbol;
    double value;
    int decimals;
    // A string rather than a pointer, because some units are joined at run time and the line has
    // to own the result.
    std::string after;
};

void WriteValueLine(clsZVOut& zv, const ValueLine& v)
{
    if (v.length == 0) {
        Line(zv, v.label, v.level);
        return;
    }
    Line(zv, Label(v.label, v.length) + v.symbol + FormatFixed(v.value, 0, v.decimals) + v.after, v.level);
}

void WriteUnitWeightTable(clsZVOut& zv)
{
    // Not a paged table: the two rows that follow serve as its caption, names first and the unit
    // below them.
    zv.CreateChart(Table(10, {25, 30}));
    Row(zv, C::BORDER_TYPE_VERT, {"材料名", "単位体積重量"});
    Row(zv, C::BORDER_TYPE_ALL, {"", out1::unitWeight});
    // The order here is the printed order, and a further material needs just one more pair.
    const std::pair<const char*, double> materials[] = {
        {"鉄筋コンクリート", Inp01.unitWeightRC}, {"鋼", Inp01.unitWeightSteel},
        {"ダクタイル", Inp01.unitWeightDuctile},   {"モルタル", Inp01.unitWeightMortar},
        {"水", Inp01.unitWeightWater},             {"雪", Inp01.unitWeightSnow},
    };
    for (const auto& [name, value] : materials)
        Row(zv, C::BORDER_TYPE_ALL, {name, FormatFixed(value, 3, 2)}, {C::ALIGN_H_LEFT, C::ALIGN_H_CENTER});
    zv.WriteChart({.Leftmargin = 3, .Section = 2});
    zv.LineSpaces(1);
}

int LayerCount()
{
    // Keeps the 1-based layer loop inside Inp06.layer; with zero layers the section still prints
    // its title and the offset line.
    return std::clamp(Inp06.layerCount, 0, rpt::kMoridoLayers);
}

// The embankment's point tables: font 10, paged with one header row.
void StartPointTable(clsZVOut& zv, std::vector<ReportArg> widths)
{
    // Each caller writes one header row first and closes the table with EndPointTable, which
    // outputs it.
    zv.CreateChart(PagedTable(10, std::move(widths), 1));
}

void EndPointTable(clsZVOut& zv)
{
    zv.WriteChart({.Leftmargin = 3, .Section = 2});
    zv.LineSpaces(1);
}

std::string Coord(double v)
{
    return FormatFixed(v, 2, 3);
}

} // namespace

namespace out1 {

void WriteKihonConditions(clsZVOut& report)
{
    Title(report, "条件", 2);
    Title(report, "基本条件", 3);
    report.TextWriteEx("　" + UnitKeta::CellText(TrimRight(Inp01.title)), {}, {}, {}, {}, 9);
    Line(report, "形式設定", 2);
    Line(report, Label("断面構造形式", 15) + Out_Sekkei::GetKeijyoName(Inp01.culvertType), 3);
    Line(report, Label("継手形式", 15) + Out_Sekkei::GetTugiteName(Inp01.jointType), 3);
    Line(report, "単位体積重量", 2);
    WriteUnitWeightTable(report);

    // Moduli are printed as mantissas of the powers of ten that the unit texts carry.
    const double s = Inp01.unitSI ? 1e-5 : 1e-6;
    const std::string stress = " " + unitStress;
    // The array order is the printed order. In SI a concrete modulus stored as 25000 gives 25000 ×
    // 1e-5 × 10 = 2.50, and steel stored as 200000 gives 200000 × 1e-5 = 2.00. Without SI, s is
    // ten times smaller, so 250000 for concrete also prints 2.50. The factor and the power of ten
    // in the unit text have to change together.
    const ValueLine lines[] = {
        {2, "弾性係数", 0, "", 0, 0, ""},
        {3, "ヤング係数比", 15, "　n@_{  } ＝ ", Inp01.youngRatio, 0, ""},
        {3, "コンクリートの弾性係数", 15, "　E@_{k } ＝ ", Inp01.youngConcrete * s * 10, 2, "×" + unitModulusE4},
        {3, "鋼の弾性係数", 15, "　E@_{s } ＝ ", Inp01.youngSteel * s, 2, "×" + unitModulusE5},
        {3, "ダクタイルの弾性係数", 15, "　E@_{d } ＝ ", Inp01.youngDuctile * s, 2, "×" + unitModulusE5},
        {2, "ポアソン比", 0, "", 0, 0, ""},
        {3, "地盤のポアソン比", 15, " ν@_{  } ＝ ", Inp01.poissonSoil, 2, ""},
        {3, "鋼のポアソン比", 15, " ν@_{s } ＝ ", Inp01.poissonSteel, 2, ""},
        {3, "ダクタイルのポアソン比", 15, " ν@_{d } ＝ ", Inp01.poissonDuctile, 2, ""},
        {2, "地盤反力係数", 0, "", 0, 0, ""},
        {3, "地盤反力係数（常時）", 15, " α@_{  } ＝ ", Inp01.alphaNormal, 1, ""},
        {3, "地盤反力係数（地震時）", 15, " α@_{s } ＝ ", Inp01.alphaSeismic, 1, ""},
        {3, "鉛直方向に対する水平方向の比", 15, " λ@_{  } ＝ ", Inp01.ratioHV, 3, ""},
        {2, "許容応力度", 0, "", 0, 0, ""},
        {3, "コンクリート許容圧縮応力度", 15, " σ@_{ca} ＝ ", Inp01.allowConcComp, 1, stress},
        {3, "コンクリート許容せん断応力度", 15, " τ@_{ma} ＝ ", Inp01.allowConcShear, 2, stress},
        {3, "鉄筋許容曲げ引張応力度（常時）", 15, " σ@_{sa} ＝ ", Inp01.allowRebarNormal, 1, stress},
        {3, "　　　　　　　　　　（地震時）", 15, " σ@_{sa} ＝ ", Inp01.allowRebarSeismic, 1, stress},
        {2, "沈下量の許容値", 0, "", 0, 0, ""},
        {3, "残留沈下量", 13, "", Inp01.residualAllow, 1, " （mm）"},
        {3, "剛支持と見なす残留沈下量", 13, "", Inp01.rigidResidual, 1, " （mm）"},
        {3, "相対沈下量　　　　底版幅", 13, "", Inp01.relativeAllowPct, 1, " （％）"},
        {3, "　　　　　　　　及び　±", 13, "", Inp01.relativeAllowMm, 1, " （mm）"},
        {2, "積雪深", 14, "", Inp01.snowDepth, 3, " （m）"},
    };
    for (const ValueLine& v : lines)
        WriteValueLine(report, v);

    Line(report, "入力オプション", 2);
    // Kept apart from the list below because its flag means considered or not, while the others
    // mean entered or calculated.
    const std::pair<const char*, bool> considered = {"キャンバー盛土", Inp01.camber};
    Line(report, Label(considered.first, 14) + (considered.second ? "考慮する" : "考慮しない"), 3);
    // A true flag means that the user supplied the values. WriteJibanHeniTable prints the first
    // three quantities under the same flags, and WriteSpanSettingSection depends on inputTateVal.
    const std::pair<const char*, bool> entered[] = {
        {"即時沈下量", Inp01.inputSokuji},       {"側方変位量", Inp01.inputSokuhou},
        {"圧密沈下量", Inp01.inputChinka},       {"地盤反力係数", Inp01.inputTateVal},
        {"継手部バネ定数", Inp01.inputTugite},
    };
    for (const auto& [label, on] : entered)
        Line(report, Label(label, 14) + (on ? "入力する" : "計算する"), 3);
    report.NewPage();
}

void WriteMoridoShape(clsZVOut& report)
{
    Title(report, "盛土・埋戻土形状", 3);
    const int layers = LayerCount();
    for (int i = 1; i <= layers; ++i) {
        const MoridoLayerRecord& l = Inp06.layer[i];
        Line(report,
             "盛土" + Num(i) + (l.chinkaFlag ? "（圧密考慮する）" : "（圧密考慮しない）") + "：" + UnitKeta::CellText(TrimRight(l.layerName)),
             2);
        Line(report, "単位体積重量 γ ＝ " + FormatFixed(l.unitWeight, 0, 2) + unitWeight, 3);
        // The mode decides how the point arrays are read. When it is set, points 1 to 4 are the
        // outline and the later ones describe surcharges; otherwise the points run on as one free
        // outline with a load beside them.
        if (Inp06.settingMode) {
            Line(report, "盛土形状", 3);
            WriteMoridoFixedShapeTable(report, i);
            // The surcharge table stops at the first zero intensity, so a zero in the first slot
            // means an empty list; testing it here avoids a heading above a table without data.
            if (!UnitKeta::IsNearEqual(l.surcharge[1], 0)) {
                Line(report, "上載荷重", 3);
                WriteMoridoSurchargeTable(report, i);
            }
        } else {
            WriteMoridoFreeShapeTable(report, i);
        }
    }
    // One offset applies to the whole embankment, so it follows the layer loop instead of being
    // repeated in it.
    Line(report, "盛土基準から見た函体の基準位置 ＝ " + FormatFixed(Inp06.offset, 0, 3) + unitM, 2);
    report.NewPage();
}

void WriteMoridoFixedShapeTable(clsZVOut& report, int layer)
{
    // An out-of-range number is moved to the nearest layer, so 0 reads layer 1; the other two
    // point tables do the same.
    const MoridoLayerRecord& l = Inp06.layer[std::clamp(layer, 1, rpt::kMoridoLayers)];
    StartPointTable(report, {10, 12, 12, 12, 12});
    Row(report, C::BORDER_TYPE_ALL, {"", "1", "2", "3", "4"});
    Row(report, C::BORDER_TYPE_ALL, {"X（m）", Coord(l.x[1]), Coord(l.x[2]), Coord(l.x[3]), Coord(l.x[4])});
    Row(report, C::BORDER_TYPE_ALL, {"Y（m）", Coord(l.y[1]), Coord(l.y[2]), Coord(l.y[3]), Coord(l.y[4])});
    EndPointTable(report);
}

void WriteMoridoSurchargeTable(clsZVOut& report, int layer)
{
    // Surcharges share the x and y arrays with the outline: surcharge 1 reads x[5], y[5] and
    // surcharge[1], and surcharge 5 reads x[9], y[9] and surcharge[5]. In those slots y is a
    // width, not a height.
    const MoridoLayerRecord& l = Inp06.layer[std::clamp(layer, 1, rpt::kMoridoLayers)];
    StartPointTable(report, {10, 16, 16, 16});
    Row(report, C::BORDER_TYPE_ALL, {"", "開始位置" + unitM, "載荷幅" + unitM, "W" + unitPressure});
    // Surcharge k starts at point k + 4 with its width in y; the first zero intensity ends the list.
    for (int k = 1; k <= 5 && !UnitKeta::IsNearEqual(l.surcharge[k], 0); ++k)
        Row(report, C::BORDER_TYPE_ALL, {Num(k), Coord(l.x[k + 4]), Coord(l.y[k + 4]), Coord(l.surcharge[k])});
    EndPointTable(report);
}

void WriteMoridoFreeShapeTable(clsZVOut& report, int layer)
{
    const MoridoLayerRecord& l = Inp06.layer[std::clamp(layer, 1, rpt::kMoridoLayers)];
    StartPointTable(report, {10, 12, 12, 12});
    Row(report, C::BORDER_TYPE_ALL, {"", "X" + unitM, "Y" + unitM, "W" + unitPressure});
    // The outline closes with the first point that returns to point 1; it is printed too.
    for (int i = 1; i <= rpt::kMoridoPoints; ++i) {
        // The load belongs to a segment, and the index limit for segments is separate from that
        // for points; a point beyond it gets a blank cell instead of a read past the loads.
        const std::string w = i <= rpt::kMoridoSegments ? Coord(l.surcharge[i]) : "";
        Row(report, C::BORDER_TYPE_ALL, {Num(i), Coord(l.x[i]), Coord(l.y[i]), w});
        // Tested after the row is written, so the closing point is shown. Without i > 1 the first
        // point would match itself and end the table at once. A four-cornered outline closes at
        // point 5 and prints five rows; one that does not return to its start runs through to
        // kMoridoPoints.
        if (i > 1 && UnitKeta::IsNearEqual(l.x[1], l.x[i]) && UnitKeta::IsNearEqual(l.y[1], l.y[i]))
            break;
    }
    EndPointTable(report);
}

} // namespace out1
