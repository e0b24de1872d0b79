/*
 * Holds the numeric fields of the basic conditions as one table and checks a whole record against
 * it. An entry ties a dialog control to a member of KihonData with its format, range and unit. The
 * table is copied once at start-up with the message names filled in, and Fields hands out that
 * copy, not the raw table. CheckKihon runs the ranges first and looks at the title only when they
 * pass.
 */
#include "main/dialogs/rules/KihonRules.h"

#include <algorithm>
#include <array>
#include <iterator>
#include <utility>

#include "main/dialogs/rules/TextRules.h"
#include "platform/text/Cp932.h"

namespace kihon {

namespace {

using F = NumField<KihonData>;
using K = KihonData;

// Dimensionless fields leave out the last two arguments, so their unitId stays 0 and their unit
// text empty.
F Real(int id, double K::*field, const char* format, double min, double max, int unitId = 0,
       UnitText unit = {})
{
    F f;
    f.id = id;
    f.field = field;
    f.format = format;
    f.min = min;
    f.max = max;
    f.unitId = unitId;
    f.unit = unit;
    return f;
}

// A modulus shown as a multiple of 10^power with its multiplier caption.
F Modulus(int id, double K::*field, Power power, int powerId, UnitText powerText, int unitId)
{
    // The moduli share one format, range and unit, so the table entries differ only in member,
    // power and control ids.
    F f = Real(id, field, "%5.2lf", 0.01, 99.99, unitId, unit::kStress);
    f.power = power;
    f.powerId = powerId;
    f.powerText = powerText;
    return f;
}

// The first bad field in this order is the one reported. Limits follow what the format can show:
// %5.2lf goes with 99.99 at most, %6.3lf with 99.999. Snow depth and the two relative settlements
// start at 0 and may be left zero; the other fields must be above zero.
const F kFields[] = {
    Real(IDC_UNIT_WEIGHT_RC, &K::unitWeightRC, "%5.2lf", 0.01, 99.99, 1021, unit::kUnitWeight),
    Real(IDC_UNIT_WEIGHT_WATER, &K::unitWeightWater, "%5.2lf", 0.01, 99.99, 1022, unit::kUnitWeight),
    Real(IDC_UNIT_WEIGHT_SNOW, &K::unitWeightSnow, "%5.2lf", 0.01, 99.99, 1023, unit::kUnitWeight),
    Real(IDC_SNOW_DEPTH, &K::snowDepth, "%6.3lf", 0, 99.999, 1024, unit::kM),
    Real(IDC_RIGID_RESIDUAL, &K::rigidResidual, "%5.1lf", 0.1, 999.9, 1047, unit::kMm),
    Modulus(IDC_YOUNG_CONCRETE, &K::youngConcrete, {4, 5}, 1027, unit::kTimes4, 1028),
    Modulus(IDC_YOUNG_STEEL, &K::youngSteel, {5, 6}, 1033, unit::kTimes5, 1034),
    Modulus(IDC_YOUNG_DUCTILE, &K::youngDuctile, {5, 6}, 1035, unit::kTimes5, 1036),
    Real(IDC_POISSON_SOIL, &K::poissonSoil, "%4.2lf", 0.01, 9.99),
    Real(IDC_POISSON_STEEL, &K::poissonSteel, "%4.2lf", 0.01, 9.99),
    Real(IDC_POISSON_DUCTILE, &K::poissonDuctile, "%4.2lf", 0.01, 9.99),
    Real(IDC_ALPHA_NORMAL, &K::alphaNormal, "%3.1lf", 0.1, 9.9),
    Real(IDC_ALPHA_SEISMIC, &K::alphaSeismic, "%3.1lf", 0.1, 9.9),
    Real(IDC_RATIO_HV, &K::ratioHV, "%5.3lf", 0.001, 9.999),
    Real(IDC_RESIDUAL_ALLOW, &K::residualAllow, "%5.1lf", 0.1, 999.9, 1039, unit::kMm),
    Real(IDC_RELATIVE_PCT, &K::relativeAllowPct, "%3.1lf", 0, 9.9),
    Real(IDC_RELATIVE_MM, &K::relativeAllowMm, "%5.1lf", 0, 999.9, 1041, unit::kMm),
    Real(IDC_UNIT_WEIGHT_STEEL, &K::unitWeightSteel, "%5.2lf", 0.01, 99.99, 1045, unit::kUnitWeight),
    Real(IDC_UNIT_WEIGHT_DUCTILE, &K::unitWeightDuctile, "%5.2lf", 0.01, 99.99, 1046, unit::kUnitWeight),
    Real(IDC_ALLOW_CONC_COMP, &K::allowConcComp, "%5.1lf", 0.1, 999.9, 1061, unit::kStress),
    Real(IDC_ALLOW_CONC_SHEAR, &K::allowConcShear, "%6.2lf", 0.01, 999.99, 1064, unit::kStress),
    Real(IDC_ALLOW_REBAR_NORMAL, &K::allowRebarNormal, "%6.1lf", 0.1, 9999.9, 1067, unit::kStress),
    Real(IDC_YOUNG_RATIO, &K::youngRatio, "%2.0lf", 1, 99),
    Real(IDC_ALLOW_REBAR_SEISMIC, &K::allowRebarSeismic, "%6.1lf", 0.1, 9999.9, 1069, unit::kStress),
    Real(IDC_UNIT_WEIGHT_MORTAR, &K::unitWeightMortar, "%5.2lf", 0.01, 99.99, 1051, unit::kUnitWeight),
};

// How a message names each field: its group and its label in the dialog.
constexpr std::pair<int, const char*> kNames[] = {
    {IDC_UNIT_WEIGHT_RC, "単位体積重量 鉄筋コンクリート"},
    {IDC_UNIT_WEIGHT_WATER, "単位体積重量 水"},
    {IDC_UNIT_WEIGHT_SNOW, "単位体積重量 雪"},
    {IDC_SNOW_DEPTH, "積雪深"},
    {IDC_RIGID_RESIDUAL, "剛支持と見なす残留沈下量"},
    {IDC_YOUNG_CONCRETE, "弾性係数 コンクリート"},
    {IDC_YOUNG_STEEL, "弾性係数 鋼"},
    {IDC_YOUNG_DUCTILE, "弾性係数 ダクタイル"},
    {IDC_POISSON_SOIL, "地盤のポアソン比"},
    {IDC_POISSON_STEEL, "鋼のポアソン比"},
    {IDC_POISSON_DUCTILE, "ダクタイルのポアソン比"},
    {IDC_ALPHA_NORMAL, "地盤反力係数のα（常時）"},
    {IDC_ALPHA_SEISMIC, "地盤反力係数のα（地震時）"},
    {IDC_RATIO_HV, "地盤反力係数 鉛直方向に対する水平方向の比"},
    {IDC_RESIDUAL_ALLOW, "残留沈下量"},
    {IDC_RELATIVE_PCT, "相対沈下量 底版幅 ％"},
    {IDC_RELATIVE_MM, "相対沈下量 ±"},
    {IDC_UNIT_WEIGHT_STEEL, "単位体積重量 鋼"},
    {IDC_UNIT_WEIGHT_DUCTILE, "単位体積重量 ダクタイル"},
    {IDC_ALLOW_CONC_COMP, "コンクリート許容圧縮応力度"},
    {IDC_ALLOW_CONC_SHEAR, "コンクリート許容せん断応力度"},
    {IDC_ALLOW_REBAR_NORMAL, "鉄筋許容曲げ引張応力度 常時"},
    {IDC_YOUNG_RATIO, "ヤング係数比"},
    {IDC_ALLOW_REBAR_SEISMIC, "鉄筋許容曲げ引張応力度 地震時"},
    {IDC_UNIT_WEIGHT_MORTAR, "単位体積重量 モルタル"},
};

// Filled during static initialisation from kFields, which stands above it in the same source file
// and is therefore ready first. A static object of another source file must not rely on Fields in
// its constructor, because the order between source files is not fixed.
const auto kNamedFields = [] {
    std::array<F, std::size(kFields)> named;
    std::copy(std::begin(kFields), std::end(kFields), named.begin());
    // Names are matched by control id and not by position, so the two tables may be ordered
    // differently. An id without an entry in kNames keeps the default name of NumField.
    for (F& f : named)
        for (const auto& [id, name] : kNames)
            if (f.id == id)
                f.name = name;
    return named;
}();

} // namespace

// The view refers to a static array and stays valid after the call.
std::span<const NumField<KihonData>> Fields() { return kNamedFields; }

CheckResult CheckKihon(const KihonData& k, bool unitSI)
{
    // A range failure returns at once, so a comma in the title shows up only after the numbers are
    // in order.
    if (auto f = CheckRanges(Fields(), k, unitSI))
        return f;
    return textrule::CheckNoComma(text::BufferText(k.title));
}

} // namespace kihon
