/*
 * Walks the global input records in a fixed order and returns the first gap found as an
 * InputVerdict, which carries the text and the command to open. Small gap functions each judge one
 * record. CheckCalcInput chains them, the ground part before the longitudinal part, and
 * IsInputIncomplete reuses three of them for single commands. Checks that compare positions come
 * after those that establish the spans, since they index the span lengths. The checks only read
 * the records; UseCulvertEndsAsCheckPositions is the one function here that writes, replacing the
 * check positions.
 */
#include "main/model/CalcInputChecks.h"

#include <algorithm>
#include <iterator>
#include <utility>

#include "main/model/CKd4App.h"
#include "main/model/CommandIds.h"
#include "main/model/DomainCodes.h"
#include "main/model/Tolerance.h"
#include "main/model/ZeroRecord.h"
#include "platform/text/Cp932.h"
#include "platform/text/NumberFormat.h"

namespace {

using Kind = InputVerdict::Kind;

InputVerdict Refusal(std::string text, int command) { return {Kind::kRefuse, std::move(text), command}; }

// Marks refusals that depend on two or more records agreeing, so the caller can name an
// out-of-range stored value first.
InputVerdict DerivedRefusal(std::string text, int command)
{
    InputVerdict v = Refusal(std::move(text), command);
    v.derived = true;
    return v;
}

// The question's own code travels in the verdict, so that the caller can hand it back to
// CheckCalcInput as answeredYes after a Yes.
InputVerdict Question(CalcQuestion question, std::string text, int commandOnNo)
{
    return {Kind::kAsk, std::move(text), commandOnNo, question};
}

bool IsGap(const InputVerdict& v) { return v.kind != Kind::kOk; }

// Only the first entry decides: a table whose first curveId is 0 counts as empty whatever the
// later entries hold.
bool IsCurveTableEmpty(const CurveData (&table)[kMaxCurves]) { return table[0].curveId == 0; }

int Spans() { return ModelSpans(g_TateModel); }

double CulvertLength()
{
    double length = 0.0;
    for (int i = 0; i < Spans(); ++i)
        length += g_TateModel.spanLength[i];
    return length;
}

// ---- Ground displacement (kinds 1 and 2) ----

// Each input the ground calculation cannot do without: the first gap of its records.
InputVerdict MoridoGap()
{
    // Either record is enough: a gap exists only when there are neither layers nor loads.
    if (g_Morido.layerCount == 0 && g_Load.loadCount == 0)
        return Refusal("盛土・埋戻土データを設定してください。", ID_MORIDO);
    return {};
}

InputVerdict SoilGap()
{
    if (g_Soil.layerCount < 2)
        return Refusal("函体床付け面を考慮した地層データを設定してください。", ID_SOIL);
    // The stored count is capped at the array size, so a larger value cannot drive the loop past
    // the layer arrays.
    const int layers = std::min<int>(g_Soil.layerCount, kMaxSoilLayers);
    for (int i = 0; i < layers; ++i) {
        if (g_Soil.soilKind[i] != 2)
            continue;
        // Only layers of soilKind 2 reach this point. Methods 1 and 3 need the e-logP table and
        // method 2 the logMv table; the logCv table is required for whichever method once timeCalc
        // is 1.
        const int method = g_Soil.chinkaMethod[i];
        if ((method == 1 || method == 3) && IsCurveTableEmpty(g_ElogP))
            return Refusal("e-logP 線図データを設定してください。", ID_SOIL);
        if (method == 2 && IsCurveTableEmpty(g_LogMv))
            return Refusal("logMv-logP 線図データを設定してください。", ID_SOIL);
        if (g_Morido.timeCalc == 1 && IsCurveTableEmpty(g_LogCv))
            return Refusal("logCv-logP 線図データを設定してください。", ID_SOIL);
    }
    return {};
}

InputVerdict KentouGap()
{
    if (g_Kentou.posCount == 0)
        return Refusal("沈下量検討位置を設定してください。", ID_KENTOU);
    return {};
}

InputVerdict CheckGroundRecords()
{
    // The order sets which message the user sees first: a project lacking both soil layers and
    // check positions is told about the soil.
    for (InputVerdict (*gap)() : {MoridoGap, SoilGap, KentouGap})
        if (InputVerdict v = gap(); IsGap(v))
            return v;
    return {};
}

// ---- Longitudinal analysis (kinds 1 and 3) ----

InputVerdict CheckInnerDimensions()
{
    const KeijyoTateData& a = g_KeijyoTate;
    auto refuse = [](const char* text) { return Refusal(text, ID_KEIJYO_TATE); };
    switch (g_Kihon.culvertType) {
    case culvert::kBox1:
        if (IsZeroTol(a.innerWidth))
            return refuse("内空幅を設定してください。");
        if (IsZeroTol(a.innerHeight))
            return refuse("内空高を設定してください。");
        break;
    case culvert::kBox2:
        if (IsZeroTol(a.innerWidth))
            return refuse("１連目内空幅を設定してください。");
        if (IsZeroTol(a.innerWidth2))
            return refuse("２連目内空幅を設定してください。");
        if (IsZeroTol(a.innerHeight))
            return refuse("内空高を設定してください。");
        break;
    case culvert::kConcretePipe:
    case culvert::kSteelPipe:
    case culvert::kDuctilePipe:
        if (IsZeroTol(a.outerDiameter))
            return refuse("外径を設定してください。");
        // For a concrete pipe the outer diameter alone suffices here; the other two pipe types
        // need the inner one as well.
        if (g_Kihon.culvertType != culvert::kConcretePipe && IsZeroTol(a.innerDiameter))
            return refuse("内径を設定してください。");
        break;
    default:
        break;
    }
    return {};
}

// The spans, and the sections of the blocks when the subgrade reaction is computed from them.
InputVerdict CheckSpansAndSections()
{
    if (Spans() == 0)
        return Refusal("函体のスパン数を設定してください。", 0);
    // With another inputTateVal, or no spans in the culvert shape record, neither sections nor
    // inner dimensions are looked at. The sections come first, so the dimensions are judged only
    // once they pass.
    if (g_Kihon.inputTateVal == 0 && g_KeijyoTate.spanCount > 0) {
        if (std::string failure = BlockSectionPagesFailure(g_KeijyoTate); !failure.empty())
            return DerivedRefusal(std::move(failure), ID_KEIJYO_YOKO);
        return CheckInnerDimensions();
    }
    return {};
}

// Compares with a tolerance, because the positions sought are computed from summed span lengths
// and need not match a typed value bit for bit.
bool HasPosition(double x)
{
    const int n = std::clamp<int>(g_Kentou.posCount, 0, kMaxKentouPositions);
    return std::any_of(g_Kentou.position, g_Kentou.position + n, [x](double p) { return IsEqualTol(p, x); });
}

// A pile lies within the culvert when its span exists and the pile is not beyond the span's end.
bool PileInSpan(const YaitaSide& side, int pile)
{
    // pileSpan counts from 1, hence the range test before span - 1 is used as an index. In a span
    // of length 10 a pile at 10 is still accepted, one at 12 is not.
    const int span = side.pileSpan[pile];
    if (span < 1 || span > Spans())
        return false;
    return !IsLessTol(g_TateModel.spanLength[span - 1], side.pilePos[pile]);
}

InputVerdict CheckPiles()
{
    const int piles = std::clamp<int>(g_Yaita.pileCount, 0, kMaxPiles);
    for (int i = 0; i < piles; ++i) {
        if (!PileInSpan(g_Yaita.normal, i))
            return DerivedRefusal(
                "矢板バネ[常時]"
                "の設定位置が函体以外の位置に設置されています。\n\n函体の各スパン内で矢板バネを設定してください。",
                ID_YAITA);
        if (!PileInSpan(g_Yaita.seismic, i))
            return DerivedRefusal(
                "矢板バネ[地震時]"
                "の設定位置が各スパンの範囲外に設置されています。\n\n函体の各スパン内で矢板バネを設定してください。",
                ID_YAITA);
    }
    return {};
}

// The first load of the span's list that lies beyond the span's end; -1 when none.
int LoadBeyondSpan(const TateLoadList& list, int span)
{
    const TateLoadSpan& loads = list.span[span];
    const int n = std::clamp<int>(list.loadCount[span], 0, kMaxSpanLoads);
    for (int j = 0; j < n; ++j) {
        // The row holding the position depends on the load type: row 4 for type 4, row 3 for the
        // others.
        const double pos = loads.loadType[j] == 4 ? loads.loadValue[4][j] : loads.loadValue[3][j];
        if (IsLessTol(g_TateModel.spanLength[span], pos))
            return j;
    }
    return -1;
}

InputVerdict CheckLoads()
{
    for (int c = 0; c < kLoadCases; ++c) {
        for (int s = 0; s < Spans(); ++s) {
            const std::string where = text::FormatC("ケース %d スパン %d\n\n", c + 1, s + 1);
            if (LoadBeyondSpan(g_TateLoad.listN[c], s) >= 0)
                return DerivedRefusal(
                    where + "荷重データ[常時]"
                            "の設定位置が各スパンの範囲外に設置されています。\n\n函体の各スパン内で荷重デー"
                            "タを設定してください。",
                    ID_TATE_LOAD);
            if (LoadBeyondSpan(g_TateLoad.listE[c], s) >= 0)
                return DerivedRefusal(
                    where + "荷重データ[地震時]"
                            "の設定位置が各スパンの範囲外に設置されています。\n\n函体の各スパン内で荷重デー"
                            "タを設定してください。",
                    ID_TATE_LOAD);
        }
    }
    return {};
}

bool AnyCombinationActive()
{
    return std::any_of(std::begin(g_TateLoad.caseModeN), std::end(g_TateLoad.caseModeN),
                       [](int m) { return m != 0; }) ||
           std::any_of(std::begin(g_TateLoad.caseModeE), std::end(g_TateLoad.caseModeE), [](int m) { return m != 0; });
}

// The longitudinal checks once there are check positions.
InputVerdict CheckTateRecords()
{
    const double length = CulvertLength();
    // Check positions are measured from an origin shifted by the offset. With a length of 30 and
    // an offset of 2, positions -2 and 28 must both be present.
    if (!HasPosition(-g_Morido.offset) || !HasPosition(length - g_Morido.offset))
        return DerivedRefusal("函体の始点と終点を必ず検討位置として設定してください。", ID_KENTOU);
    for (int i = 0; i < Spans(); ++i)
        if (g_TateVal.blockCount[i] == 0)
            return Refusal(
                "地盤反力係数を設定してください。\n\n[条件]-[縦方向データ自動作成] "
                "画面から自動作成可能です。\nあるいは、[条件]-[基本条件] 画面から地盤反力係数を直接入力に設定します。",
                0);
    const int camberPoints = std::clamp<int>(g_TateHeni.camberCount, 0, kMaxCamberPoints);
    // Only the last camber point is compared with the culvert length, which covers the earlier
    // ones as long as the positions ascend.
    if (g_Kihon.camber == 1 && camberPoints > 0 && IsGreaterTol(g_TateHeni.camberPos[camberPoints - 1], length))
        return DerivedRefusal(
            "キャンバー量の設定位置が函体以外の位置に設置されています。\n\n函体の全スパン内でキャンバー量を"
            "設定してください。",
            ID_TATE_HENI);
    if (InputVerdict v = CheckPiles(); IsGap(v))
        return v;
    if (InputVerdict v = CheckLoads(); IsGap(v))
        return v;
    // One nonzero mode in either the ordinary or the seismic list is enough to go on.
    if (!AnyCombinationActive())
        return Refusal("組合せケースの設定画面から、計算する組合せを１つ以上設定してください。", ID_CONBINE);
    return {};
}

} // namespace

// Meant to be called again after each Yes. For kind 1 without strip loads, the first call returns
// kNoStripLoads; the second, given that answer, skips the ground part and starts at the spans.
// Kind 2 ends after the ground part.
InputVerdict CheckCalcInput(int kind, CalcQuestion answeredYes)
{
    // Each question comes after the checks of its part; a Yes goes on right after it.
    if ((kind == 1 || kind == 2) && answeredYes == CalcQuestion::kNone) {
        if (InputVerdict v = CheckGroundRecords(); IsGap(v))
            return v;
        // A zero widthB alone stands for missing strip loads.
        if (IsZeroTol(g_Load.widthB))
            return Question(CalcQuestion::kNoStripLoads,
                            "即時沈下用荷重データが設定されていないため、即時沈下量・側方変位量の計算を行いません。よろ"
                            "しいですか？",
                            ID_LOAD);
    }
    if (kind != 1 && kind != 3)
        return {};
    // After a Yes to kNoCheckPositions the spans are not checked again. The caller has to run
    // UseCulvertEndsAsCheckPositions before this call, otherwise CheckTateRecords finds no start
    // or end position and refuses.
    if (answeredYes != CalcQuestion::kNoCheckPositions) {
        if (InputVerdict v = CheckSpansAndSections(); IsGap(v))
            return v;
        if (g_Kentou.posCount == 0)
            return Question(CalcQuestion::kNoCheckPositions,
                            "沈下量検討位置が設定されていないため、函体の始点と終点を\n "
                            "検討位置として沈下量ゼロの剛支持で検討されますが\nよろしいですか？",
                            ID_KENTOU);
    }
    return CheckTateRecords();
}

bool IsInputIncomplete(int command)
{
    switch (command) {
    // The culvert and the joint types, which its dialog asks to choose.
    case ID_KIHON: return g_Kihon.culvertType == 0 || g_Kihon.jointType == 0;
    case ID_MORIDO: return IsGap(MoridoGap());
    case ID_SOIL: return IsGap(SoilGap());
    case ID_KENTOU: return IsGap(KentouGap());
    default: return false;
    }
}

std::string BlockSectionPagesFailure(const KeijyoTateData& axis)
{
    // Clamped because the count bounds the writes into the fixed-size pages array below.
    const int used = std::clamp(theApp.m_danmenCount, 0, kMaxSections);
    for (int p = 0; p < kSectionPages; ++p) {
        SectionPage pages[kMaxSections] = {};
        // The records are stored by section, then page; this gathers one page across the used
        // sections, and the unused entries stay zeroed.
        for (int s = 0; s < used; ++s)
            pages[s] = g_KeijyoYoko.page[s][p];
        std::string failure =
            theApp.BlockSectionsFailure(axis, pages, std::string(PageName(p)) + " 断面に対して", p);
        if (!failure.empty())
            return failure;
    }
    return "";
}

void UseCulvertEndsAsCheckPositions()
{
    const double length = CulvertLength();
    // Clears the whole record first, so no earlier position or name survives beside the two ends.
    ZeroRecord(g_Kentou);
    g_Kentou.posCount = 2;
    // These are the same expressions CheckTateRecords looks for, so the positions set here satisfy
    // its test while the spans and the offset stay unchanged.
    g_Kentou.position[0] = -g_Morido.offset;
    g_Kentou.position[1] = length - g_Morido.offset;
    text::SetText(g_Kentou.posName[0], text::Cp932("函体始点"));
    text::SetText(g_Kentou.posName[1], text::Cp932("函体終点"));
}
