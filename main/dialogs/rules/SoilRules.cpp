/*
 * Checks the soil layers and the consolidation curves they refer to, and supplies defaults,
 * captions and limits for both. A layer's chinkaMethod decides, through the Uses… functions, which
 * curves and values CheckSoil demands; the influence depths come last because they are measured
 * against the deepest layer. In curverule the kind (1 e, 2 logMv, 3 logCv) selects texts, limits
 * and decimals. The list check looks only at a curve's number, name and first point, while
 * CheckCurvePoints goes through the points. A point whose pressure and value are both zero ends a
 * curve.
 */
#include "main/dialogs/rules/SoilRules.h"

#include <algorithm>
#include <utility>

#include "main/dialogs/rules/TextRules.h"
#include "main/model/Tolerance.h"
#include "platform/text/Cp932.h"
#include "platform/text/ExchangeFormat.h"
#include "platform/text/NumberFormat.h"

namespace soil {

namespace {

bool Outside(double lo, double x, double hi) { return !IsInRangeTol(lo, x, hi); }

constexpr const char* kNoElogP = "e-logP 線図の登録データがありません。";
constexpr const char* kNoLogMv = "logMv-logP 線図の登録データがありません。";
constexpr const char* kNoLogCv = "logCv-logP 線図の登録データがありません。";

} // namespace

// Kind 0 marks a free slot; NewLayer sets kind 1, after which the slot no longer counts as new.
bool IsNewSlot(const SoilData& s, int i) { return s.soilKind[i] == 0; }

void NewLayer(SoilData& s, int i, bool unitSI)
{
    s.soilKind[i] = 1;
    s.depth[i] = 0.0;
    s.unitWeightWet[i] = unitSI ? 19.0 : 1.9;
    s.unitWeightSat[i] = unitSI ? 18.0 : 1.8;
    // Method 1 is direct entry of the modulus. As the modulus starts at 0 and CheckSoil asks for
    // at least 0.1, a new layer does not pass until a value is entered or the method changed.
    s.eMethodSokuji[i] = s.eMethodTate[i] = 1;
    s.eSokuji[i] = s.eTate[i] = 0.0;
    s.nSokuji[i] = s.nTate[i] = 0;
    s.chinkaMethod[i] = 0;
    s.drainage[i] = 1;
    s.cc[i] = 0.0;
    s.qo[i] = 0.0;
    // -1 means no curve chosen; CheckSoil treats every number up to 0 that way.
    s.elogpNo[i] = s.logMvNo[i] = s.logCvNo[i] = -1;
}

// N = 10 gives 7000 in SI and 700 in traditional units; ETateFromN gives four times as much, 28000
// and 2800.
double ESokujiFromN(int n, bool unitSI) { return (unitSI ? 700.0 : 70.0) * n; }
double ETateFromN(int n, bool unitSI) { return (unitSI ? 2800.0 : 280.0) * n; }

// Method 3 needs the e-logP curve as well as Cc, method 2 only the logMv curve among these. A
// method outside 1 … 3 uses none of them, nor the time columns.
bool UsesElogP(int method) { return method == 1 || method == 3; }
bool UsesLogMv(int method) { return method == 2; }
bool UsesCc(int method) { return method == 3; }
bool UsesQo(int method) { return method >= 1 && method <= 3; }
bool UsesTimeColumns(int method, bool timeCalc) { return timeCalc && UsesQo(method); }

// The position of a line is the table index that CurveChoiceOf returns, so no slot may be skipped
// here.
std::string CurveChoices(const CurveData (&table)[kMaxCurves], int count)
{
    std::string out;
    for (int i = 0; i < std::clamp(count, 0, kMaxCurves); ++i) {
        if (i > 0)
            out += '\n';
        out += text::FormatC("曲線 %d", int(table[i].curveId));
    }
    return out;
}

int CurveChoiceOf(const CurveData (&table)[kMaxCurves], int count, int id)
{
    for (int i = 0; i < std::clamp(count, 0, kMaxCurves); ++i)
        if (table[i].curveId == id)
            return i;
    // An unknown number selects the first entry, which a caller cannot tell from a real match at
    // index 0.
    return 0;
}

std::optional<DepthOrderFault> FindDepthOrderFault(const SoilData& s)
{
    // The clamp keeps the search inside the arrays when the layer count itself has not been
    // checked yet.
    for (int i = 1; i < std::clamp(int(s.layerCount), 0, kMaxLayers); ++i)
        if (!(s.depth[i] > s.depth[i - 1]))
            return DepthOrderFault{i, text::FormatC("%d 層目 の深度 %s は %d 層目 の深度 %s より深くありません。\n\n"
                                                    "地層深さ順に並べて設定してください。",
                                                    i + 1, text::FormatFixed(s.depth[i], 3).c_str(), i,
                                                    text::FormatFixed(s.depth[i - 1], 3).c_str())};
    return std::nullopt;
}

CheckResult CheckSoil(const SoilData& s, CurveCounts counts, bool timeCalc)
{
    // Has to come first: the loop and the last-layer lookup further down rely on a count from 1 to
    // kMaxLayers.
    if (s.layerCount < 1 || s.layerCount > kMaxLayers)
        return FailAt(IDC_LAYER_COUNT, OutOfRangeMessage("地層数", s.layerCount, 1, kMaxLayers, 0));
    for (int i = 0; i < s.layerCount; ++i) {
        // A layer's failure brings its cell forward; a value outside its range names its layer.
        const auto failAt = [i, row = kFirstLayerRow + i](int col, const std::string& message) {
            // The layer prefix depends on the wording: only a message containing 範囲内 gets it. The
            // depth order message names its layers itself, and the missing-curve messages appear
            // without a layer. Keep that phrase when editing a range message.
            const bool range = message.find("範囲内") != std::string::npos;
            return CheckResult(FailAtCell(IDC_LAYER_GRID, col, row, range ? text::FormatC("%d 層目の", i + 1) + message : message));
        };
        if (Outside(0.0, s.depth[i], 99.999))
            return failAt(kColDepth, "深度を範囲内で入力してください。");
        if (Outside(0.01, s.unitWeightWet[i], 99.99))
            return failAt(kColWet, "湿潤単位体積重量を範囲内で入力してください。");
        if (Outside(0.01, s.unitWeightSat[i], 99.99))
            return failAt(kColSat, "飽和単位体積重量を範囲内で入力してください。");
        // The arrays run in parallel: index 0 is the Sokuji pair, index 1 the Tate pair. Method 1
        // requires the modulus, any other method an N value of 1 … 99.
        const int methods[] = {s.eMethodSokuji[i], s.eMethodTate[i]};
        const double moduli[] = {s.eSokuji[i], s.eTate[i]};
        const int ns[] = {s.nSokuji[i], s.nTate[i]};
        const int modulusCols[] = {kColES, kColET};
        const int nCols[] = {kColNS, kColNT};
        for (int k = 0; k < 2; ++k) {
            if (methods[k] == 1 && Outside(0.1, moduli[k], 999999.99))
                return failAt(modulusCols[k], "地盤の変形係数を範囲内で入力してください。");
            if (methods[k] != 1 && Outside(1, ns[k], 99))
                return failAt(nCols[k], "地盤のＮ値を範囲内で入力してください。");
        }
        // The search covers the whole table and returns its first fault, which is held back until
        // the loop reaches that layer. Failures of earlier layers and range failures of this one
        // therefore come first.
        if (const auto order = FindDepthOrderFault(s); order && order->layer == i)
            return failAt(kColDepth, order->message);
        const int method = s.chinkaMethod[i];
        // Fails both when no curve is registered at all and when the layer has not chosen one.
        if (UsesElogP(method) && (counts.elogp == 0 || s.elogpNo[i] <= 0))
            return failAt(kColElogP, kNoElogP);
        if (UsesLogMv(method) && (counts.logMv == 0 || s.logMvNo[i] <= 0))
            return failAt(kColLogMv, kNoLogMv);
        if (UsesCc(method) && Outside(0.0, s.cc[i], 9.9999))
            return failAt(kColCc, "圧縮指数Ｃｃを範囲内で入力してください。");
        // Checked whatever the method, so a value left in an unused column must still be in range;
        // 0 is accepted.
        if (Outside(0.0, s.qo[i], 9999.999))
            return failAt(kColQo, "圧密先行荷重を範囲内で入力してください。");
        if (UsesTimeColumns(method, timeCalc) && (counts.logCv == 0 || s.logCvNo[i] <= 0))
            return failAt(kColLogCv, kNoLogCv);
    }
    // A depth of influence reaches down to the deepest layer at most.
    const double last = s.depth[s.layerCount - 1];
    // The order must match that of names below, which is read with the same index.
    const std::pair<int, double> depths[] = {
        {IDC_DEPTH_SOKUJI, s.depthSokuji}, {IDC_DEPTH_CHINKA, s.depthChinka}, {IDC_DEPTH_TATE, s.depthTate}};
    const char* names[] = {"即時沈下用の影響深度", "圧密沈下用の影響深度", "縦方向算出用の影響深度"};
    for (int k = 0; k < 3; ++k)
        if (Outside(0.001, depths[k].second, last))
            return FailAt(depths[k].first,
                          OutOfRangeMessage(names[k], depths[k].second, 0.001, last, 3) + "\n\n影響深度は最下層の深さまでです。");
    return std::nullopt;
}

namespace {

const NumField<SoilData> kDepthFields[] = {
    {.id = IDC_DEPTH_SOKUJI, .field = &SoilData::depthSokuji, .format = "%6.3lf", .min = 0.001, .max = 99.999,
     .unit = unit::kM, .name = "即時沈下用 影響深さ"},
    {.id = IDC_DEPTH_CHINKA, .field = &SoilData::depthChinka, .format = "%6.3lf", .min = 0.001, .max = 99.999,
     .unit = unit::kM, .name = "圧密沈下用 影響深さ"},
    {.id = IDC_DEPTH_TATE, .field = &SoilData::depthTate, .format = "%6.3lf", .min = 0.001, .max = 99.999,
     .unit = unit::kM, .name = "縦方向算出用 影響深さ"},
    {.id = IDC_WATER_DEPTH, .field = &SoilData::waterDepth, .format = "%6.3lf", .min = 0, .max = 99.999,
     .unit = unit::kM, .label = "地下水位"},
};

} // namespace

// The span refers to a static table, so a caller may keep it.
std::span<const NumField<SoilData>> DepthFields() { return kDepthFields; }

} // namespace soil

namespace curverule {

namespace {

const char* KindName(int kind)
{
    switch (kind) {
    case 2: return "logMv";
    case 3: return "logCv";
    default: return "e";
    }
}

CheckResult FailAtRow(int gridId, int col, int row, std::string message)
{
    CheckFailure f = FailAtCell(gridId, col, row, std::move(message));
    return f;
}

} // namespace

std::string ListCaption(int kind) { return text::FormatC("%s - logP 線図 設定一覧", KindName(kind)); }

std::string PointCaption(int kind, int curveId)
{
    return text::FormatC("%s-logP線図 (曲線番号 %d)", KindName(kind), curveId);
}

std::string GraphCaption(int kind, bool all, int curveId)
{
    if (all)
        return text::FormatC("全 %s - logP 線図 ", KindName(kind));
    return text::FormatC("%s - logP 線図 曲線番号 %d", KindName(kind), curveId);
}

std::string NoCurveMessage(int kind) { return text::FormatC("%s-logP 線図の登録データがありません。", KindName(kind)); }

double MaxPressure(bool unitSI) { return unitSI ? 10000.0 : 1000.0; }

// Decimals and minimum belong together: three decimals with 0.001, four with 0.0001, so the
// smallest allowed pressure can still be shown. The same holds for CurveValueDecimals and the
// value limits, where only kind 1 accepts 0.
int PressureDecimals(int kind) { return kind == 1 ? 3 : 4; }

double MinPressure(int kind) { return kind == 1 ? 0.001 : 0.0001; }

double MinCurveValue(int kind) { return kind == 1 ? 0.0 : 0.000001; }

double MaxCurveValue(int kind) { return kind == 1 ? 99.999 : 9.999999; }

int CurveValueDecimals(int kind) { return kind == 1 ? 3 : 6; }

CheckResult CheckCurveList(const CurveData (&table)[kMaxCurves], int count, int gridId)
{
    for (int r = 0; r < std::clamp(count, 0, kMaxCurves); ++r) {
        const CurveData& c = table[r];
        // Shared by the two tests around the integer range check, so that 0 and a negative number
        // give the same message.
        const auto notAbove0 = [&] {
            return FailAtRow(gridId, 0, r,
                             "ゼロ以外の番号を設定してください。\n\n"
                                 + OutOfRangeMessage(text::FormatC("%d 行目の曲線番号", r + 1), c.curveId, kMinCurveId,
                                                     kMaxCurveId, 0));
        };
        if (c.curveId == 0)
            return notAbove0();
        if (!exchange::InIntRange(c.curveId))
            return FailAtRow(gridId, 0, r, "曲線番号を " + exchange::IntRangeText() + " の範囲で設定してください。");
        // A number below 1 would read back as an empty slot.
        if (c.curveId < 0)
            return notAbove0();
        // An empty first point means the curve has no points. The failure also carries the points
        // dialog and the row, which identify the curve whose points are missing.
        if (IsZeroTol(c.curveP[0]) && IsZeroTol(c.curveValue[0])) {
            CheckFailure f = FailAtCell(gridId, 3, r, "線図データを設定してください。");
            f.subDialog = kPointsDialog;
            f.subRow = r;
            return f;
        }
        if (textrule::ContainsComma(text::BufferText(c.curveName)))
            return FailAtRow(gridId, 1, r, textrule::kCommaMessage);
    }
    return std::nullopt;
}

CheckResult CheckCurvePoints(int kind, const double (&p)[kMaxPoints], const double (&v)[kMaxPoints], bool unitSI,
                             int gridId)
{
    const char* pressure = kind == 2 ? "平均圧密圧力" : "圧密圧力";
    const char* value = kind == 1 ? "間隙比" : kind == 2 ? "体積圧縮係数" : "圧密係数";
    const double max = MaxPressure(unitSI), min = MinPressure(kind);
    const int decimals = PressureDecimals(kind);
    // Declared outside the loop because its final value, the number of points, is needed
    // afterwards.
    int j = 0;
    for (; j < kMaxPoints; ++j) {
        // Entries after the first empty point are not looked at.
        if (IsZeroTol(p[j]) && IsZeroTol(v[j]))
            break;
        // A point's values are named with its number.
        const std::string point = text::FormatC("%d 点目の", j + 1);
        // A value without a pressure is refused instead of ending the curve. The reverse, a
        // pressure with value 0, goes on to the range check, where kind 1 accepts it.
        if (IsZeroTol(p[j]))
            return FailAtRow(gridId, 1, j,
                             text::FormatC("%sに値が入力されている場合は、%sをゼロと設定することはできません。\n\n", value,
                                           pressure)
                                 + OutOfRangeMessage(point + pressure, p[j], min, max, decimals));
        // Pressures must rise strictly: 10, 20, 20 fails at the third point. This comes before the
        // range check, so a pressure that breaks both rules is reported for its order.
        if (j > 0 && !(p[j] > p[j - 1]))
            return FailAtRow(gridId, 1, j, text::FormatC("%sは値の小さい順に並べて設定してください。", pressure));
        if (!IsInRangeTol(min, p[j], max))
            return FailAtRow(gridId, 1, j, OutOfRangeMessage(point + pressure, p[j], min, max, decimals));
        if (!IsInRangeTol(MinCurveValue(kind), v[j], MaxCurveValue(kind)))
            return FailAtRow(
                gridId, 2, j,
                OutOfRangeMessage(point + value, v[j], MinCurveValue(kind), MaxCurveValue(kind), CurveValueDecimals(kind)));
    }
    if (j == 0)
        return FailAtRow(gridId, 1, 0, "データを設定してください。");
    return std::nullopt;
}

GraphChoice ChooseGraph(int kind, const CurveData (&table)[kMaxCurves], int n)
{
    GraphChoice g;
    const int count = std::clamp(n, 0, kMaxCurves);
    // Only the points in use: rows after a curve's end may still hold old entries.
    auto points = [&](int i) {
        // Ends where CheckCurvePoints ends, and m may reach kMaxPoints when the curve fills the
        // array.
        int m = 0;
        while (m < kMaxPoints && !(IsZeroTol(table[i].curveP[m]) && IsZeroTol(table[i].curveValue[m])))
            ++m;
        return m;
    };
    for (int i = 0; i < count; ++i) {
        for (int j = 0; j < points(i); ++j) {
            const double p = table[i].curveP[j];
            const double v = table[i].curveValue[j];
            g.maxP = std::max(g.maxP, p);
            // Zeros stay out of the minima, so a void ratio of 0 does not become the lower limit
            // of the graph.
            if (!IsZeroTol(p))
                g.minP = std::min(g.minP, p);
            g.maxValue = std::max(g.maxValue, v);
            if (!IsZeroTol(v))
                g.minValue = std::min(g.minValue, v);
        }
    }
    // A second pass is needed because the maxima are final only after all curves have been read.
    // Exact comparison works here, as a maximum taken from the table is a copy of one of its
    // entries; the < 0 test keeps the first curve that reaches it.
    int ofValue = -1;
    int ofPressure = -1;
    for (int i = 0; i < count; ++i) {
        for (int j = 0; j < points(i); ++j) {
            if (ofValue < 0 && g.maxValue > 0.0 && table[i].curveValue[j] == g.maxValue)
                ofValue = i;
            if (ofPressure < 0 && g.maxP > 0.0 && table[i].curveP[j] == g.maxP)
                ofPressure = i;
        }
    }
    // Kind 1 goes by the value alone. Other kinds take the later of the two curves: largest value
    // in curve 1 and largest pressure in curve 3 give 3. Without points in use the result is -1.
    g.first = kind == 1 ? ofValue : std::max(ofValue, ofPressure);
    return g;
}

} // namespace curverule
