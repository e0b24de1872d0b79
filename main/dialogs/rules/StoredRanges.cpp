/*
 * Walks the stored project data in the order of its dialogs and returns the first value that lies
 * outside the range its dialog accepts. FindStoredRangeFault picks the groups of checks for the
 * kind of calculation; each check names its dialog to one shared RangeWalk and then feeds it
 * values. RangeWalk keeps the first fault, so the order of the checks decides which one is
 * reported. The data comes from the global records, and the ranges mostly from the rule headers
 * the dialogs use. Flags in g_Kihon decide whether a 0 counts as a missing value or as one never
 * entered.
 */
#include "main/dialogs/rules/StoredRanges.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <span>
#include <tuple>

#include "main/dialogs/rules/AxisRules.h"
#include "main/dialogs/rules/CheckFailure.h"
#include "main/dialogs/rules/GroundRules.h"
#include "main/dialogs/rules/JointRules.h"
#include "main/dialogs/rules/KihonRules.h"
#include "main/dialogs/rules/KukeiRules.h"
#include "main/dialogs/rules/MoridoRules.h"
#include "main/dialogs/rules/NumField.h"
#include "main/dialogs/rules/SectionRules.h"
#include "main/dialogs/rules/SoilRules.h"
#include "main/dialogs/rules/SubgradeRules.h"
#include "main/dialogs/rules/TateLoadRules.h"
#include "main/dialogs/rules/TateOptionRules.h"
#include "main/model/CKd4App.h"
#include "main/model/CommandIds.h"
#include "main/model/CurveLibrary.h"
#include "main/model/DomainCodes.h"
#include "platform/text/NumberFormat.h"

namespace {

// Decimals of a printf or cell format: the digits after its point.
int FormatDecimals(const char* format)
{
    // The digits are read up to the first other character: "%.3f" gives atoi("3f") = 3. A format
    // without a point, such as "%d", gives 0.
    const char* dot = std::strchr(format, '.');
    return dot ? std::atoi(dot + 1) : 0;
}

// The values of one dialog after another, up to the first outside its range.
class RangeWalk {
public:
    // Sets the caption and command for the values that follow, so it has to come before the first
    // Value of a check. A fault already found keeps the command it was made with.
    void Dialog(const char* caption, int command)
    {
        dialog = caption;
        cmd = command;
    }
    // A value as its dialog shows it (at `decimals`) against its closed range; `what` names it.
    // `used`: the project's calculation takes the value. Only there does a 0 outside the range
    // count: elsewhere a 0 is a value never entered.
    void Value(const std::string& what, double shown, double min, double max, int decimals, bool used = true)
    {
        // Once a fault is set the rest of the walk changes nothing, so the checks need no early
        // exit. Only an exact 0 is let through when unused; any other unused value is still held
        // to its range.
        if (fault || (!used && shown == 0.0))
            return;
        // The dialog compares the value it shows, rounded to its decimals.
        const double v = text::ParseDouble(text::FormatFixed(shown, decimals));
        // The tolerance absorbs the binary error of limits and parsed decimals. With a range up to
        // 99.99 at 2 decimals, 99.994 shows as 99.99 and passes, while 99.996 shows as 100.00 and
        // fails. A v that is not finite is a fault whatever the range.
        constexpr double kTol = 1e-10;
        if (std::isfinite(v) && min - kTol <= v && v <= max + kTol)
            return;
        // The message takes the value before rounding, together with the decimals, and the caption
        // of the dialog set last.
        fault = StoredRangeFault{OutOfRangeMessage(dialog + "：" + what, shown, min, max, decimals), cmd};
    }
    // Checks a dialog's table of fields against one record. The predicate `used` is asked per
    // field and only softens the treatment of a 0; it does not take the field out of the check.
    template <class Rec, class Used>
    void Fields(std::span<const NumField<Rec>> fields, const Rec& r, bool unitSI, Used used)
    {
        for (const NumField<Rec>& f : fields) {
            std::string label = f.name ? f.name : f.label;
            // Leading blanks of a label are dropped. For a label that is empty or all blanks the
            // search gives npos, erase empties the string, and the next line falls back on a
            // general word.
            label.erase(0, label.find_first_not_of(' '));
            Value(label.empty() ? "数値" : label, f.Get(r, unitSI), f.min, f.max, f.IsInt() ? 0 : FormatDecimals(f.format),
                  used(f));
        }
    }
    template <class Rec>
    void Fields(std::span<const NumField<Rec>> fields, const Rec& r, bool unitSI)
    {
        // Without a predicate every field counts as used, so a 0 below a field's minimum is a
        // fault.
        Fields(fields, r, unitSI, [](const NumField<Rec>&) { return true; });
    }
    // Empty as long as every value so far was in range; set once, by Value.
    std::optional<StoredRangeFault> fault;

private:
    std::string dialog;
    int cmd = 0;
};

// The number is shown as given, so callers with a 0-based index pass i + 1: index 2 of 位置 becomes
// 位置［3］.
std::string RowName(const char* what, int n) { return text::FormatC("%s［%d］", what, n); }

bool UnitSI() { return g_Kihon.unitSI == 1; }

// Whether the calculation of the project takes a field of the basic conditions: the pipe
// materials only for their pipe, the snow's weight only under snow.
bool KihonFieldUsed(const NumField<KihonData>& f)
{
    // Fields are recognised by their member pointer. In a project without a steel pipe, a steel
    // constant of 0 passes, but one that is set and out of range is still reported.
    const int type = g_Kihon.culvertType;
    using K = KihonData;
    if (f.field == &K::youngSteel || f.field == &K::poissonSteel || f.field == &K::unitWeightSteel)
        return type == culvert::kSteelPipe;
    if (f.field == &K::youngDuctile || f.field == &K::poissonDuctile || f.field == &K::unitWeightDuctile)
        return type == culvert::kDuctilePipe;
    // The mortar's weight belongs to both metal pipes, so either type makes it count.
    if (f.field == &K::unitWeightMortar)
        return type == culvert::kSteelPipe || type == culvert::kDuctilePipe;
    if (f.field == &K::unitWeightSnow)
        return g_Kihon.snowDepth > 0.0;
    return true;
}

void KihonRanges(RangeWalk& r)
{
    r.Dialog("基本条件", ID_KIHON);
    r.Fields(kihon::Fields(), g_Kihon, UnitSI(), KihonFieldUsed);
}

void MoridoRanges(RangeWalk& r)
{
    r.Dialog("盛土・埋戻土", ID_MORIDO);
    r.Fields(morido::Fields(), g_Morido, UnitSI());
    // The count is checked as stored, before the loop runs over its bounded value. A count that is
    // too large is therefore reported itself, ahead of anything in the layers.
    r.Value("土ブロック数", g_Morido.layerCount, 0, kMaxMoridoLayers, 0);
    for (int i = 0; i < Bounded(g_Morido.layerCount, kMaxMoridoLayers); ++i) {
        const MoridoLayer& l = g_Morido.layer[i];
        r.Value(RowName("単位重量", i + 1), l.unitWeight, 0.01, 99.99, 2);
        // Block and point are 0-based in the loops and 1-based in the message: i = 0, n = 2 reads
        // 土ブロック 1 点 3.
        const auto at = [i](const char* what, int n) {
            return text::FormatC("%s［土ブロック %d 点 %d］", what, i + 1, n + 1);
        };
        // With free coordinates all point slots of the block are checked, filled or not. An
        // unfilled slot of 0 passes because the coordinate range is symmetric about 0.
        if (g_Morido.settingMode != 1) {
            for (int p = 0; p < kMaxMoridoPoints; ++p) {
                r.Value(at("Ｘ", p), l.x[p], -morido::kFreeCoordinate, morido::kFreeCoordinate, 3);
                r.Value(at("Ｙ", p), l.y[p], -morido::kFreeCoordinate, morido::kFreeCoordinate, 3);
            }
            for (int k = 0; k < kMoridoSegments; ++k)
                r.Value(at("上載荷重", k), l.surcharge[k], 0, 99.999, 3);
            continue;
        }
        // A fixed shape: its corner points, then up to five surcharges by start and width.
        const int code = morido::ShapeCode(g_Morido.moridoType, i);
        for (int p = 0; p < morido::PointCount(code); ++p) {
            // The last argument of FixedCell chooses the coordinate, false for X and true for Y.
            // Only cells that can be edited are checked; the others hold nothing the user could
            // correct in the dialog.
            if (morido::FixedCell(code, p, false) == morido::Cell::Edit)
                r.Value(at("Ｘ", p), l.x[p], -999.999, 999.999, 3);
            if (morido::FixedCell(code, p, true) == morido::Cell::Edit)
                r.Value(at("Ｙ", p), l.y[p], -999.999, 999.999, 3);
        }
        // In this mode the coordinate arrays are shared: slots 4 to 8 of x hold the surcharges'
        // starts and the same slots of y their widths. The surcharge with k = 2 is thus x[6], y[6]
        // and surcharge[2].
        for (int k = 0; k < 5; ++k) {
            r.Value(at("上載荷重 開始位置", k), l.x[4 + k], 0, 99.999, 3);
            r.Value(at("上載荷重 載荷幅", k), l.y[4 + k], 0, 99.999, 3);
            r.Value(at("上載荷重", k), l.surcharge[k], 0, 999.999, 3);
        }
    }
}

// The immediate settlement or the lateral displacement is computed (a loading width switches it on).
bool ImmediateComputed()
{
    // An input flag of 0 means computed and 1 means entered by hand. One computed result of the
    // two is enough, but without a loading width neither flag matters.
    return g_Load.widthB > 0.0 && (g_Kihon.inputSokuji == 0 || g_Kihon.inputSokuhou == 0);
}

// The subgrade reaction is computed from the soil, the axis and the sections (an axis without
// spans leaves the calculation with the reactions last made).
bool SubgradeComputed() { return g_Kihon.inputTateVal == 0; }

void SoilRanges(RangeWalk& r)
{
    r.Dialog("地層データ", ID_SOIL);
    // Each depth of influence counts where its settlement is computed.
    const bool clay = std::any_of(g_Soil.soilKind, g_Soil.soilKind + Bounded(g_Soil.layerCount, soil::kMaxLayers),
                                  [](auto kind) { return kind == 2; });
    // The consolidation depth needs both a computed consolidation and a clay layer (kind 2) among
    // the layers in use. A field not named here, such as the ground-water depth, counts in every
    // project.
    r.Fields(soil::DepthFields(), g_Soil, UnitSI(), [clay](const NumField<SoilData>& f) {
        if (f.field == &SoilData::depthSokuji)
            return ImmediateComputed();
        if (f.field == &SoilData::depthChinka)
            return g_Kihon.inputChinka == 0 && clay;
        if (f.field == &SoilData::depthTate)
            return SubgradeComputed();
        return true;
    });
    // At least one layer is required, so a count of 0 is a fault here even though the loop below
    // would simply not run.
    r.Value("地層数", g_Soil.layerCount, 1, soil::kMaxLayers, 0);
    const SoilData& s = g_Soil;
    for (int i = 0; i < Bounded(s.layerCount, soil::kMaxLayers); ++i) {
        const auto value = [&](int col, const char* what, double v) {
            // The limits come from the table of the layer grid. RangeOf falls back on the table's
            // first row, the depth, for a column it does not list, so a new column checked here
            // needs its own entry there.
            const soil::ColRange& c = soil::RangeOf(col);
            // Each column of moduli counts where its calculation runs.
            const bool used = col == soil::kColNS || col == soil::kColES   ? ImmediateComputed()
                              : col == soil::kColNT || col == soil::kColET ? SubgradeComputed()
                                                                            : true;
            r.Value(text::FormatC("%s［%d 層目］", what, i + 1), v, c.min, c.max, c.decimals, used);
        };
        value(soil::kColDepth, "深度", s.depth[i]);
        value(soil::kColWet, "湿潤単重", s.unitWeightWet[i]);
        value(soil::kColSat, "飽和単重", s.unitWeightSat[i]);
        // Method 2 takes the modulus from N, so N is checked and the modulus is left out; with any
        // other method the modulus is the entered value. The longitudinal pair below follows the
        // same rule.
        if (s.eMethodSokuji[i] == 2)
            value(soil::kColNS, "Ｎ値 (即時沈下・側方変位)", s.nSokuji[i]);
        else
            value(soil::kColES, "変形係数 (即時沈下・側方変位)", s.eSokuji[i]);
        if (s.eMethodTate[i] == 2)
            value(soil::kColNT, "Ｎ値 (縦断方向)", s.nTate[i]);
        else
            value(soil::kColET, "変形係数 (縦断方向)", s.eTate[i]);
        // What follows is consolidation data, which only clay has; leftovers in another kind of
        // layer are not checked.
        if (s.soilKind[i] != 2)
            continue;
        // A stored method outside 0 to 3 is taken as the nearest one, so 7 is treated as 3 and -1
        // as 0.
        const int method = std::clamp(int(s.chinkaMethod[i]), 0, 3);
        if (soil::UsesCc(method))
            value(soil::kColCc, "圧縮指数", s.cc[i]);
        if (soil::UsesQo(method))
            value(soil::kColQo, "圧密先行荷重", s.qo[i]);
    }
}

// The curves of the consolidation calculation: their numbers and points.
void CurveRanges(RangeWalk& r)
{
    r.Dialog("地層データ", ID_SOIL);
    const double maxP = curverule::MaxPressure(UnitSI());
    for (const int kind : {curvelib::kElogP, curvelib::kLogMv, curvelib::kLogCv}) {
        const char* name = kind == curvelib::kElogP ? "e-logP" : kind == curvelib::kLogMv ? "logMv-logP" : "logCv-logP";
        // (the values named as the curve's points dialog names its column)
        const char* value = kind == curvelib::kElogP   ? "間隙比"
                            : kind == curvelib::kLogMv ? "体積圧縮係数"
                                                       : "圧密係数";
        // All slots of the table are visited, since no count is consulted. A slot without a
        // positive number is taken as empty, and its points are skipped with it.
        for (const CurveData& c : curvelib::Table(kind)) {
            if (c.curveId <= 0)
                continue;
            r.Value(text::FormatC("%s 曲線番号", name), c.curveId, 1, 99, 0);
            // The loop does not stop at the point that ends the curve, so a value left behind it
            // is still checked.
            for (int j = 0; j < kMaxCurvePoints; ++j) {
                // The curve's own number goes into the text, not its place in the table, so the
                // user can find it in the list of curves.
                const auto at = [&](const char* what) {
                    return text::FormatC("%s［%s 曲線 %d 点 %d］", what, name, c.curveId, j + 1);
                };
                // A point without pressure and value ends the curve.
                r.Value(at("Ｐ"), c.curveP[j], curverule::MinPressure(kind), maxP, curverule::PressureDecimals(kind),
                        c.curveValue[j] != 0.0);
                // Each half of a point counts when the other half is set. A pressure of 0 beside a
                // value of 0.85 is a fault, because MinPressure lies above 0; a pressure and value
                // both 0 pass.
                r.Value(at(value), c.curveValue[j], curverule::MinCurveValue(kind), curverule::MaxCurveValue(kind),
                        curverule::CurveValueDecimals(kind), c.curveP[j] != 0.0);
            }
        }
    }
}

void KentouRanges(RangeWalk& r)
{
    r.Dialog("沈下量検討位置", ID_KENTOU);
    // The highest count is one below the array size, so the last slot is not accepted as a
    // position.
    r.Value("検討位置数", g_Kentou.posCount, 1, kMaxKentouPositions - 1, 0);
    for (int i = 0; i < PositionCount(g_Kentou); ++i)
        r.Value(RowName("位置", i + 1), g_Kentou.position[i], -999.999, 999.999, 3);
}

void LoadRanges(RangeWalk& r)
{
    r.Dialog("即時変位計算用データの設定", ID_LOAD);
    // A loading width of 0 is no strip-load data (the calculation asks before it goes on without
    // the immediate settlement); under a width the depths give that settlement's modulus and the
    // lateral displacement.
    r.Fields(ground::LoadFields(), g_Load, UnitSI(),
             [](const NumField<LoadData>& f) { return f.field != &LoadData::widthB && ImmediateComputed(); });
    r.Value("計算用荷重数", g_Load.loadCount, 0, kMaxStripLoads, 0);
    for (int i = 0; i < Bounded(g_Load.loadCount, kMaxStripLoads); ++i) {
        r.Value(RowName("開始位置", i + 1), g_Load.loadStart[i], -999.999, 999.999, 3);
        r.Value(RowName("終了位置", i + 1), g_Load.loadEnd[i], -999.999, 999.999, 3);
        // The intensity starts at 0.001, so a row within the count that was left at 0 is reported,
        // while both of its positions may be 0.
        r.Value(RowName("荷重強度", i + 1), g_Load.loadIntensity[i], 0.001, 999.999, 3);
    }
}

void JibanHeniRanges(RangeWalk& r)
{
    r.Dialog("地盤変位量", ID_JIBAN_HENI);
    const int n = std::min(PositionCount(g_Kentou), kMaxKentouPositions - 1);
    // Only amounts entered by hand (flag 1) are checked; computed ones are results. The factor
    // 1000 turns the stored amount into the millimetres shown, so 0.0125 is checked as 12.5.
    for (int i = 0; i < n; ++i) {
        // Entered in mm.
        if (g_Kihon.inputSokuji == 1)
            r.Value(RowName("即時沈下量", i + 1), g_Kentou.sokujiChinka[i] * 1000.0, 0, 9999.9, 1);
        if (g_Kihon.inputChinka == 1)
            r.Value(RowName("圧密沈下量", i + 1), g_Kentou.chinka[i] * 1000.0, 0, 9999.9, 1);
        // The lateral displacement has a direction, hence the range to both sides of 0, unlike the
        // two settlements.
        if (g_Kihon.inputSokuhou == 1)
            r.Value(RowName("側方変位量", i + 1), g_Kentou.sokuhouHeni[i] * 1000.0, -9999.9, 9999.9, 1);
    }
}

void KeijyoTateRanges(RangeWalk& r)
{
    r.Dialog("函軸方向定義", ID_KEIJYO_TATE);
    const KeijyoTateData& a = g_KeijyoTate;
    // Where the subgrade reactions are entered, an axis without spans is not used.
    if (AxisSpans(a) == 0 && !SubgradeComputed())
        return;
    // An axis without spans gets this far only when the subgrade reaction is computed from it, and
    // then the minimum of 1 reports it.
    r.Value("検討スパン数", a.spanCount, 1, kMaxSpans, 0);
    // The box's or pipe's dimensions count where the subgrade reaction is computed from them.
    const auto dimensions = [](const NumField<KeijyoTateData>&) { return SubgradeComputed(); };
    r.Fields(axis::WaterFields(g_Kihon.culvertType), a, true, dimensions);
    // The page's fields go in one at a time, each as a span of length 1, so that a single one can
    // be left out without a second table.
    for (const NumField<KeijyoTateData>& f : axis::PageFields(g_Kihon.culvertType))
        // A concrete pipe's inner diameter follows from its outer one.
        if (!(g_Kihon.culvertType == culvert::kConcretePipe && f.field == &KeijyoTateData::innerDiameter))
            r.Fields(std::span<const NumField<KeijyoTateData>>(&f, 1), a, true, dimensions);
    for (int s = 0; s < AxisSpans(a); ++s) {
        r.Value(RowName("ブロック数", s + 1), a.blockCount[s], axis::kMinBlocks, kMaxBlocks, 0);
        for (int b = 0; b < Bounded(a.blockCount[s], kMaxBlocks); ++b)
            r.Value(text::FormatC("ブロック長［スパン %d ブロック %d］", s + 1, b + 1), a.blockLength[s][b], 0.001,
                    99.999, 3);
    }
}

void TugiteRanges(RangeWalk& r)
{
    r.Dialog("継手部補助入力", ID_TUGITE);
    // The joint count comes from the span model, so a change in the number of spans also changes
    // how many joint values are checked.
    const int joints = joints::JointCount(g_TateModel);
    // The joints' values count where their springs are computed from them (not where the
    // ductile-iron table gives the springs, whose dialog has none of these fields).
    const bool used = ModelSpans(g_TateModel) > 1 &&
                      joint::AuxInputUsed(g_Kihon.jointType, g_Kihon.inputTugite == 1, g_Kihon.dakuInputMode);
    for (const joints::AuxField& f : joints::AuxFields(g_Tugite.jointType))
        for (int j = 0; j < joints; ++j) {
            // A column title of two lines names the value on one.
            std::string title = f.title.For(UnitSI());
            // The title depends on the unit system and may contain a line break, which would split
            // the message.
            std::replace(title.begin(), title.end(), '\n', ' ');
            r.Value(title + "［" + joints::JointLabel(j) + "］", joints::AuxValue(f, g_Tugite, j), f.colMin, f.colMax,
                    FormatDecimals(f.format), used);
        }
}

void KeijyoPointRanges(RangeWalk& r)
{
    // Spans that follow the axis are the axis definition's (スパン設定 is not offered then): its OK
    // takes them again.
    if (axis::SpansFollowAxis(g_Kihon, g_KeijyoTate))
        r.Dialog("函軸方向定義", ID_KEIJYO_TATE);
    else
        r.Dialog("縦方向スパン設定", ID_KEIJYO_POINT);
    // The span count has its minimum of 1 under either caption, so a model without spans is
    // reported here before the checks that loop over spans.
    r.Value("スパン数", g_TateModel.spanCount, 1, kMaxSpans, 0);
    for (int s = 0; s < ModelSpans(g_TateModel); ++s)
        r.Value(RowName("スパン長", s + 1), g_TateModel.spanLength[s], axis::kMinSpanLength, axis::kMaxSpanLength, 3);
}

void TateValRanges(RangeWalk& r)
{
    // Coefficients the user cannot edit are skipped altogether, even when nonzero, because the
    // dialog gives no way to correct them.
    if (!subgrade::Editable(g_Kihon, g_KeijyoTate))
        return;
    r.Dialog("地盤反力係数", ID_TATE_VAL);
    for (int s = 0; s < ModelSpans(g_TateModel); ++s) {
        r.Value(RowName("ブロック数", s + 1), g_TateVal.blockCount[s], subgrade::kMinBlocks, kMaxBlocks, 0);
        // Normal and seismic states have separate values but share one block count per span, which
        // is why the count is checked once, outside this loop.
        for (const auto& [side, name] : {std::pair{&g_TateVal.normal[s], "常時"}, {&g_TateVal.seismic[s], "地震時"}})
            for (int b = 0; b < Bounded(g_TateVal.blockCount[s], kMaxBlocks); ++b) {
                // The binding is copied into `state`, since not every compiler lets a lambda
                // capture a structured binding directly.
                const auto at = [&, state = name](const char* what) {
                    return text::FormatC("%s［%s スパン %d ブロック %d］", what, state, s + 1, b + 1);
                };
                r.Value(at("開始位置"), side->blockStart[b], 0, 99.999, 3);
                // An end of 0 is a fault while a start of 0 is not. Whether the end lies beyond
                // the start is not compared here.
                r.Value(at("終了位置"), side->blockEnd[b], 0.001, 99.999, 3);
                r.Value(at("軸方向地盤反力係数"), side->axial[b], 0, subgrade::kCoefficientMax, 2);
                r.Value(at("鉛直方向地盤反力係数"), side->vertical[b], 0, subgrade::kCoefficientMax, 2);
            }
    }
}

double AxisLength()
{
    double length = 0;
    for (int s = 0; s < ModelSpans(g_TateModel); ++s)
        length += g_TateModel.spanLength[s];
    return length;
}

void TateHeniRanges(RangeWalk& r)
{
    // Camber data left from an earlier setting is ignored entirely when the project has no camber.
    if (g_Kihon.camber != 1)
        return;
    r.Dialog("キャンバー量", ID_TATE_HENI);
    r.Value("設定数", g_TateHeni.camberCount, 0, kMaxCamberPoints, 0);
    for (int i = 0; i < Bounded(g_TateHeni.camberCount, kMaxCamberPoints); ++i) {
        r.Value(RowName("位置", i + 1), g_TateHeni.camberPos[i], 0, AxisLength(), 3);
        // Stored in metres and shown in millimetres, as the displacements are: 0.025 is checked as
        // 25.0.
        r.Value(RowName("キャンバー量", i + 1), g_TateHeni.camberValue[i] * 1000.0, 0, 9999.9, 1);
    }
}

void ConnectRanges(RangeWalk& r)
{
    r.Dialog("継手部バネ定数", ID_CONNECT);
    // The names are indexed by the row of g_Tugite.spring, so their order must stay that of the
    // rows, with the angle at joints::kBendAngle.
    const char* names[kSpringRows] = {"軸方向バネ定数", "せん断バネ定数", "曲げバネ定数", "初期折れ角"};
    for (int row = 0; row < kSpringRows; ++row) {
        // A row that is not entered is skipped as a whole, so even a nonzero value left in it is
        // not reported.
        if (!joints::SpringEntered(row, g_Tugite.jointType, g_Kihon.inputTugite == 1, g_Kihon.dakuInputMode))
            continue;
        // The angle row differs from the springs in sign and decimals: it runs to both sides of 0
        // with 3 decimals, the springs from 0 with 1.
        const bool angle = row == joints::kBendAngle;
        for (int j = 0; j < joints::JointCount(g_TateModel); ++j)
            r.Value(std::string(names[row]) + "［" + joints::JointLabel(j) + "］", g_Tugite.spring[row][j],
                    angle ? -joints::kBendAngleLimit : 0, angle ? joints::kBendAngleLimit : joints::kSpringMax,
                    angle ? 3 : 1);
    }
}

void YaitaRanges(RangeWalk& r)
{
    r.Dialog("矢板(杭)バネ定数", ID_YAITA);
    r.Value("設定数", g_Yaita.pileCount, 0, kMaxPiles, 0);
    for (const auto& [side, name] : {std::pair{&g_Yaita.normal, "常時"}, {&g_Yaita.seismic, "地震時"}})
        for (int i = 0; i < Bounded(g_Yaita.pileCount, kMaxPiles); ++i) {
            const auto at = [&, state = name](const char* what) {
                return text::FormatC("%s［%s %d］", what, state, i + 1);
            };
            r.Value(at("位置"), side->pilePos[i], 0, 99.999, 3);
            r.Value(at("鉛直バネ定数"), side->pileKv[i], 0, 9999999.9, 1);
            r.Value(at("水平バネ定数"), side->pileKh[i], 0, 9999999.9, 1);
            r.Value(at("曲げバネ定数"), side->pileKr[i], 0, 9999999.9, 1);
        }
    // The terms of the helper that derived the vertical springs (Ep entered in 10^8 or 10^7).
    const double epUnit = UnitSI() ? 1e8 : 1e7;
    // The helper's rows run parallel to the piles and use the same count. Every minimum is 0, so a
    // row whose helper was not used passes.
    for (int i = 0; i < Bounded(g_Yaita.pileCount, kMaxPiles); ++i) {
        const YaitaInpRow& p = g_YaitaInp.row[i];
        const auto at = [i](const char* what) { return text::FormatC("%s［鉛直バネ定数算出 %d］", what, i + 1); };
        r.Value(at("Ap"), p.ap, 0, 99.999, 3);
        // Ep is divided back to the figure the helper shows: with SI units a stored 2.0e8 is
        // checked as 2.00, otherwise 2.1e7 as 2.10.
        r.Value(at("Ep"), p.ep / epUnit, 0, 99.99, 2);
        r.Value(at("L"), p.length, 0, 99.999, 3);
        r.Value(at("n"), p.count, 0, 99, 0);
        r.Value(at("Ai"), p.ai, 0, 99.999, 3);
        r.Value(at("U"), p.perimeter, 0, 99.999, 3);
        r.Value(at("kv (常時)"), p.kvNormal, 0, 99999999.99, 2);
        r.Value(at("kv (地震時)"), p.kvSeismic, 0, 99999999.99, 2);
        r.Value(at("Cs"), p.cs, 0, 99999999.9, 1);
    }
}

void SectionRanges(RangeWalk& r)
{
    r.Dialog("函体断面定義", ID_KEIJYO_YOKO);
    // The calculation takes the sections through the subgrade reaction computed from them (and the
    // automatic loads, made only then).
    const bool used = SubgradeComputed();
    // With entered subgrade reactions `used` is false for the whole dialog, so sections never
    // filled in pass with their zeros, but a nonzero value out of range is still a fault.
    r.Value("断面定義数", theApp.m_danmenCount, 1, kMaxSections, 0, used);
    const int culvert = g_Kihon.culvertType;
    for (int s = 0; s < Bounded(theApp.m_danmenCount, kMaxSections); ++s) {
        const auto& sec = g_KeijyoYoko.page[s];
        const auto value = [&](int tab, int col, const char* what, double v) {
            // The limits depend on the culvert type as well as on tab and column, so they are
            // looked up for each value.
            const section::ColRange c = section::ColumnRange(tab, col, culvert);
            r.Value(text::FormatC("%s［%s 断面 %d］", what, section::kTabNames[tab], s + 1), v, c.min, c.max,
                    c.decimals, used);
        };
        value(section::kCoefficient, 3, "基礎幅", sec[1].footingWidth);
        value(section::kCoefficient, 4, "スパン長", sec[1].spanLength);
        value(section::kCoefficient, 5, "底版厚", sec[1].bottomThickness);
        value(section::kCoefficient, 6, "基礎幅 (ｋ算出用)", sec[2].footingWidth);
        // The stiffness and weight tabs: a value entered directly, or the dimensions of the type.
        for (const auto& [tab, page, setting] : {std::tuple{section::kStiffness, &sec[0], &sec[1]},
                                                 {section::kWeight, &sec[3], &sec[2]}}) {
            // Each of the two tabs draws on two pages: `page` holds the type and its dimensions,
            // `setting` the automatic switch and the directly entered value.
            value(tab, 5, "基礎幅", page->footingWidth);
            if (setting->autoCalc != 1) {
                // The direct value is kept in the setting page's footingThickness, whatever that
                // name suggests: the moment of inertia for the stiffness tab, the weight for the
                // other. The dimensions are then not checked.
                value(tab, 4, tab == section::kStiffness ? "断面二次モーメント" : "自重+水重", setting->footingThickness);
                continue;
            }
            // The dimension columns (6 to 15) by their titles.
            static constexpr const char* kDims[] = {"頂版厚", "底版厚",   "張出部底版厚", "側壁厚", "内空幅 １連目",
                                                    "内空幅 ２連目", "中壁厚", "竪壁高", "内水位", "ハンチ"};
            // A type code of 0 means none was chosen, and the first type of the culvert stands in,
            // since the type decides which columns are examined.
            const int type = page->typeCode == 0 ? section::FirstType(culvert) : page->typeCode;
            // Columns start at 6 and the titles at 0, so column 8 takes title 2, 張出部底版厚. The clamp
            // keeps the title index inside the ten entries for any column.
            for (int col : section::EditableColumns(type))
                value(tab, col, kDims[std::clamp(col, 6, 15) - 6], page->*section::DimField(col));
        }
    }
}

void TateLoadRanges(RangeWalk& r)
{
    using namespace tateload;
    r.Dialog("荷重データの設定", ID_TATE_LOAD);
    const int spans = ModelSpans(g_TateModel);
    double offsets[kMaxSpans];
    SpanOffsets(g_TateModel, g_Kihon.loadPosMode, offsets);
    // Case 1 made by the automatic creation is shown, not edited.
    const bool automatic = IsCaseOneAutomatic(g_TateLoad, g_Kihon);
    // The tabs run through the normal cases first and then the seismic ones, so tab kLoadCases is
    // seismic case 1. That is why the automatic case 1 skips exactly tab 0 and tab kLoadCases.
    for (int tab = 0; tab < kTabCount; ++tab) {
        if (automatic && (tab == 0 || tab == kLoadCases))
            continue;
        const TateLoadList& list = ListOfTab(g_TateLoad, tab);
        for (int s = 0; s < spans; ++s) {
            const PositionRange range = SpanPositions(offsets[s], g_TateModel.spanLength[s]);
            const TateLoadSpan& loads = list.span[s];
            r.Value(text::FormatC("荷重数［%s ケース %d スパン %d］", tab < kLoadCases ? "常時" : "地震時", tab % kLoadCases + 1,
                                  s + 1),
                    list.loadCount[s], 0, kMaxSpanLoads, 0);
            for (int j = 0; j < Bounded(list.loadCount[s], kMaxSpanLoads); ++j) {
                const auto at = [&](const char* what) {
                    return text::FormatC("%s［%s ケース %d スパン %d 荷重 %d］", what, tab < kLoadCases ? "常時" : "地震時",
                                         tab % kLoadCases + 1, s + 1, j + 1);
                };
                // Positions are stored without the span's offset, while the range is made with it.
                // A stored 2.5 in a span with offset 10 is therefore checked and reported as 12.5.
                r.Value(at("開始位置"), loads.loadValue[3][j] + offsets[s], range.min, range.max, 3);
                // A trapezoid uses slots 3 to 6 of loadValue. Any other load has its position in
                // slot 3 and its amount in the slot of its kind, so an end position is checked for
                // trapezoids only.
                if (loads.loadType[j] == kTrapezoid) {
                    r.Value(at("終了位置"), loads.loadValue[4][j] + offsets[s], range.min, range.max, 3);
                    r.Value(at("台形荷重 開始位置"), loads.loadValue[5][j], -99999.999, 99999.999, 3);
                    r.Value(at("台形荷重 終了位置"), loads.loadValue[6][j], -99999.999, 99999.999, 3);
                } else {
                    // The kind serves as an index, and the clamp keeps a stored type outside the
                    // known ones from reading another slot: anything below kAxial is read as
                    // axial, anything above as a moment.
                    const int kind = std::clamp<int>(loads.loadType[j], kAxial, kMoment);
                    r.Value(at("荷重値"), loads.loadValue[kind - 1][j], -99999.999, 99999.999, 3);
                }
            }
        }
    }
}

void ConbineRanges(RangeWalk& r)
{
    r.Dialog("荷重組合せケース", ID_CONBINE);
    // All cases are checked, including those without loads. The minimum of 0.1 makes a factor of 0
    // a fault.
    for (int c = 0; c < kLoadCases; ++c) {
        r.Value(text::FormatC("割増係数［常時 %d］", c + 1), g_TateLoad.factorN[c], 0.1, 9.99, 2);
        r.Value(text::FormatC("割増係数［地震時 %d］", c + 1), g_TateLoad.factorE[c], 0.1, 9.99, 2);
    }
}

void KukeiRanges(RangeWalk& r)
{
    r.Dialog("応力度照査用矩形断面定義", ID_KUKEI);
    for (int s = 0; s < ModelSpans(g_TateModel); ++s) {
        const KukeiSection& c = g_Kukei.section[s];
        const auto at = [&](const char* what) { return text::FormatC("%s［スパン %d］", what, s + 1); };
        // The width is the switch for the span's stress check, so it alone may be 0 without
        // condition.
        r.Value(at("部材幅"), c.memberWidth, 0, kukei::kSizeMax, 3);
        // A span of width 0 has no stress check; a checked one takes every size and its first
        // layers of bars, and a second layer once it has bars or a cover.
        const bool checked = c.memberWidth != 0.0;
        // For an unchecked span the lower limit drops to 0, so small leftover sizes pass, but one
        // above kSizeMax is still reported.
        const double least = checked ? kukei::kSizeMin : 0;
        r.Value(at("部材高"), c.memberHeight, least, kukei::kSizeMax, 3, checked);
        r.Value(at("ウェブ幅"), c.webWidth1, least, kukei::kSizeMax, 3, checked);
        r.Value(at("部材厚 頂版側"), c.flangeThickness1, least, kukei::kSizeMax, 3, checked);
        r.Value(at("部材厚 底版側"), c.flangeThickness2, least, kukei::kSizeMax, 3, checked);
        for (const auto& [b, name, first] :
             {std::tuple{&c.barTop1, "頂版側 １段目", true}, {&c.barTop2, "頂版側 ２段目", false},
              {&c.barBottom1, "底版側 １段目", true}, {&c.barBottom2, "底版側 ２段目", false}}) {
            // Either entry of a second layer makes both count: a cover of 40 with 0 bars holds the
            // bar count to kCountMin. The covers are shown without decimals, so 0.9 separates a
            // real cover from an empty one.
            const bool layer = checked && (first || b->count > 0 || b->cover > 0.9);
            const auto bar = [&, layerName = name](const char* what) {
                return text::FormatC("%s［スパン %d %s］", what, s + 1, layerName);
            };
            r.Value(bar("鉄筋本数"), b->count, layer ? kukei::kCountMin : 0, kukei::kCountMax, 0, layer);
            r.Value(bar("かぶり"), b->cover, layer ? kukei::kCoverMin : 0, kukei::kCoverMax, 0, layer);
        }
    }
}

void TateOptionRanges(RangeWalk& r)
{
    r.Dialog("計算オプション", ID_TATE_OPTION);
    const TateOptionData& o = g_TateOption;
    // In division mode 1 each span needs at least one division; in the other modes the count may
    // stay 0.
    const int least = o.divisionMode == 1 ? 1 : 0;
    for (int s = 0; s < ModelSpans(g_TateModel); ++s) {
        r.Value(RowName("間隔", s + 1), o.divisionInterval[s], 0, 9999, 0);
        r.Value(RowName("分割数", s + 1), o.divisionCount[s], least, tateoption::kMaxDivisions, 0);
        const int points = tateoption::ForcePointCount(o.forcePoint[s]);
        // The positions are limited by the length of their own span, not of the whole axis, and
        // are compared at 4 decimals instead of 3.
        for (int i = 0; i < points; ++i)
            r.Value(text::FormatC("任意断面照査位置［スパン %d 位置 %d］", s + 1, i + 1), o.forcePoint[s][i], 0,
                    g_TateModel.spanLength[s], 4);
    }
}

} // namespace

// Kind 2 checks the ground data only, kind 3 the longitudinal data only, and any other kind both.
// The basic conditions come first in each case, because their flags steer the later checks.
std::optional<StoredRangeFault> FindStoredRangeFault(int kind)
{
    using Check = void (*)(RangeWalk&);
    // The order within the two lists is the order in which faults are reported, one per call: the
    // user sees the next one only after correcting the first.
    const Check ground[] = {MoridoRanges, SoilRanges, CurveRanges, KentouRanges, LoadRanges, JibanHeniRanges};
    const Check longitudinal[] = {SectionRanges, KeijyoTateRanges, TugiteRanges, KeijyoPointRanges, TateValRanges,
                                  TateHeniRanges,   ConnectRanges, YaitaRanges,      TateLoadRanges,
                                  ConbineRanges,    KukeiRanges,   TateOptionRanges};
    RangeWalk r;
    KihonRanges(r);
    if (kind != 3)
        for (Check c : ground)
            c(r);
    if (kind != 2)
        for (Check c : longitudinal)
            c(r);
    // Empty when every value was accepted; otherwise it carries the message and the command of the
    // dialog in which the value can be corrected.
    return r.fault;
}
