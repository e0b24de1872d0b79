/*
 * Checks the input of the ground-displacement dialogs and prepares the texts and values they show.
 * The strip loads are checked by themselves; the check positions are compared with the culvert's
 * two ends, which CulvertEnds derives from an offset and a length such as the sum from
 * CulvertLength. For displacements, the input flags in KihonData decide whether a column was
 * entered directly, and so is checked here, or was computed, and so can show that earlier results
 * are kept. The checks stop at the first failure and return the grid cell or control to focus.
 */
#include "main/dialogs/rules/GroundRules.h"

#include <algorithm>

#include "main/dialogs/rules/TextRules.h"
#include "main/model/Tolerance.h"
#include "platform/text/Cp932.h"
#include "platform/text/NumberFormat.h"

namespace ground {

namespace {

using F = NumField<LoadData>;

// Gives the three load dimensions one shared format, unit and range, so that they differ only in
// control ids, member and name.
F Dim(int id, int unitId, double LoadData::*field, const char* name)
{
    F f;
    f.id = id;
    f.name = name;
    f.field = field;
    f.format = "%6.3lf";
    f.min = 0.001;
    f.max = 99.999;
    f.unitId = unitId;
    f.unit = unit::kM;
    return f;
}

const F kLoadFields[] = {
    Dim(IDC_WIDTH_B, IDC_WIDTH_B_UNIT, &LoadData::widthB, "載荷幅 Ｂ"),
    Dim(IDC_DEPTH_L, IDC_DEPTH_L_UNIT, &LoadData::depthL, "載荷奥行き Ｌ"),
    Dim(IDC_DEPTH_2B, IDC_DEPTH_2B_UNIT, &LoadData::depth2b, "載荷奥行き 2ｂ"),
};

} // namespace

std::span<const NumField<LoadData>> LoadFields() { return kLoadFields; }

CheckResult CheckLoads(const LoadData& d)
{
    if (auto f = CheckRanges(LoadFields(), d, true))
        return f;
    // The count has to pass before the loop, which uses it to index the load arrays.
    if (d.loadCount < 0 || d.loadCount > kMaxStripLoads)
        return FailAt(IDC_LOAD_COUNT, "計算用荷重数を範囲内で設定してください。");
    for (int i = 0; i < d.loadCount; ++i) {
        const std::string p = text::FormatC(" (荷重No %d)", i + 1);
        // Load i stands in grid row i + 2 but is numbered from 1 in the message: i = 0 gives row 2
        // and "荷重No 1".
        auto at = [&](int col, const char* msg) { return FailAtCell(IDC_LOAD_GRID, col, i + 2, p + msg); };
        if (!IsBetweenTol(-999.999, d.loadStart[i], 999.999))
            return at(1, "開始位置を範囲内で設定して下さい。");
        if (!IsBetweenTol(-999.999, d.loadEnd[i], 999.999))
            return at(2, "終了位置を範囲内で設定して下さい。");
        // Equal ends are refused too, so a load always has some width.
        if (d.loadStart[i] >= d.loadEnd[i])
            return at(1, "開始位置が終了位置を越えて設定されています。");
        if (!IsBetweenTol(0.001, d.loadIntensity[i], 999.999))
            return at(3, "載荷荷重データを範囲内で設定して下さい。");
        if (textrule::ContainsComma(text::BufferText(d.loadName[i])))
            return FailAtCell(IDC_LOAD_GRID, 4, i + 2, textrule::kCommaMessage);
    }
    return std::nullopt;
}

double CulvertLength(const TateModelData& model)
{
    double sum = 0.0;
    // The clamp keeps a count outside 0 to kMaxSpans from reading past the span array.
    const int n = std::clamp(int(model.spanCount), 0, kMaxSpans);
    for (int i = 0; i < n; ++i)
        sum += model.spanLength[i];
    return sum;
}

// The offset is the distance from the culvert's start to the reference point: offset 2.5 and
// length 10 give -2.5 to 7.5.
CulvertRange CulvertEnds(double offset, double length)
{
    // 0 - offset, not -offset: a culvert starting at the reference shows 0.000, not -0.000.
    return {0.0 - offset, length - offset};
}

std::string PositionNote(const CulvertRange& r)
{
    std::string note = " 検討位置は Xn+1＞Xnで入力してください。\n"
                       " 函体の始点と終点に必ず検討位置を設定してください。\n";
    note += text::FormatC(" 函体始点(%.3lf) ～ 函体終点(%.3lf)", r.start, r.end);
    return note;
}

CheckResult CheckPositions(const KentouData& k, int spanCount, const CulvertRange& r)
{
    if (k.posCount < 1 || k.posCount > kMaxKentouPositions - 1)
        return FailAt(IDC_POS_COUNT, "検討位置数を範囲内で設定してください。");
    // Starts at 1 because each position is compared with the one before it; two equal positions
    // fail as well.
    for (int i = 1; i < k.posCount; ++i)
        if (!(k.position[i] > k.position[i - 1]))
            return FailAtCell(IDC_POS_GRID, 1, i + 2, "検討位置を小さい値から順に並べて入力してください。");
    for (int i = 0; i < k.posCount; ++i)
        if (textrule::ContainsComma(text::BufferText(k.posName[i])))
            return FailAtCell(IDC_POS_GRID, 2, i + 2, textrule::kCommaMessage);
    // Without spans there are no culvert ends to match, so this test is left out.
    if (spanCount > 0) {
        int n = 0;
        for (int i = 0; i < k.posCount; ++i)
            if (IsEqualTol(k.position[i], r.start) || IsEqualTol(k.position[i], r.end))
                ++n;
        // A list that holds the start but not the end counts 1 and is refused; the comparison
        // allows a tolerance, so typed decimals need not match the computed end exactly.
        if (n != 2)
            return FailAtCell(IDC_POS_GRID, 1, 2, "函体の始点と終点を必ず検討位置として設定してください。");
    }
    return std::nullopt;
}

// For example, 0.01234 m becomes 12.34 mm and is shown as 12.3.
double ShownMm(double metres) { return RoundDecimal(metres * 1000.0, 1); }

std::string VerdictText(double rigidResidualMm, bool flexible)
{
    return text::FormatC(" 残留沈下量が 剛体と見なす %.0lfmm に対して", rigidResidualMm) +
           (flexible ? "\n 許容範囲をこえるデータが存在するため 柔支持基礎とする。"
                     : "\n 許容範囲内のため 剛支持基礎とする。");
}

CheckResult CheckDisplacements(const KentouData& k, const KihonData& kihon)
{
    // The count is limited here because this check may run on a record whose count CheckPositions
    // has not passed.
    const int n = std::clamp(int(k.posCount), 0, kMaxKentouPositions - 1);
    for (int i = 0; i < n; ++i) {
        // A flag of 1 marks a column entered directly; other columns are skipped. Both settlements
        // start at 0, while the lateral displacement below may also be negative. Position i stands
        // in grid row i + 3.
        if (kihon.inputSokuji == 1 && !IsInRangeTol(0.0, k.sokujiChinka[i], 9.9999))
            return FailAtCell(IDC_HENI_GRID, 2, i + 3,
                              text::FormatC("検討位置 %d の", i + 1) + "即時沈下量を範囲内で設定してください。");
        if (kihon.inputChinka == 1 && !IsInRangeTol(0.0, k.chinka[i], 9.9999))
            return FailAtCell(IDC_HENI_GRID, 3, i + 3,
                              text::FormatC("検討位置 %d の", i + 1) + "圧密沈下量を範囲内で設定してください。");
        if (kihon.inputSokuhou == 1 && !IsInRangeTol(-9.9999, k.sokuhouHeni[i], 9.9999))
            return FailAtCell(IDC_HENI_GRID, 5, i + 3,
                              text::FormatC("検討位置 %d の", i + 1) + "側方変位量を範囲内で設定してください。");
    }
    return std::nullopt;
}

// Looks at the columns CheckDisplacements skips, those whose flag is not 1. Results that are all
// exactly 0 can't be told from no results, so they give false.
bool AnyComputedValue(const KentouData& k, const KihonData& kihon)
{
    const int n = std::clamp(int(k.posCount), 0, kMaxKentouPositions - 1);
    for (int i = 0; i < n; ++i)
        if ((kihon.inputSokuji != 1 && k.sokujiChinka[i] != 0.0) || (kihon.inputChinka != 1 && k.chinka[i] != 0.0)
            || (kihon.inputSokuhou != 1 && k.sokuhouHeni[i] != 0.0))
            return true;
    return false;
}

bool DisplacementsComputed(const KentouData& k, const KihonData& kihon, bool groundCalculated, bool inputStands)
{
    // Kept values count only while their input stands; after a fresh calculation the values are
    // not looked at, so results of 0 are accepted.
    return groundCalculated || (inputStands && AnyComputedValue(k, kihon));
}

bool ResidualKnown(const KihonData& kihon, bool computed)
{
    // Without a calculation, both settlements must be entered directly; one alone is not enough.
    // The lateral displacement plays no part.
    return computed || (kihon.inputSokuji == 1 && kihon.inputChinka == 1);
}

} // namespace ground
