/*
 * Describes the auxiliary input of the joints between neighbouring spans as tables and checks the
 * entered values. AuxFields picks the table of a joint type, and each entry carries the accessor
 * through which AuxValue and SetAuxValue reach the value inside TugiteData, so a grid column and
 * its check share one description. CheckAuxInput walks that table joint by joint, and CheckSprings
 * does the same over the spring rows with limits of its own. Joint j, counted from 0, lies between
 * spans j+1 and j+2, and both checks stop at the first failure.
 */
#include "main/dialogs/rules/JointRules.h"

#include <algorithm>
#include <cstdio>

#include "main/model/DomainCodes.h"
#include "main/model/Tolerance.h"

namespace joints {

namespace {

// The lambdas capture nothing, so they convert to the plain function pointers AuxField holds. The
// address they return serves for reading and for writing.
#define JOINT_REAL(array, member) [](TugiteData& t, int j) -> double* { return &t.array[j].member; }
#define JOINT_INT(array, member) [](TugiteData& t, int j) -> std::int32_t* { return &t.array[j].member; }

// For titles that read the same in both unit systems.
constexpr UnitText Same(const char* s) { return {s, s}; }

// The index of an entry is what CheckAuxInput returns as the failing column, so moving an entry
// moves both the grid column and the reported cell. The number of convolutions is a whole number
// and therefore uses the integer accessor.
const AuxField kSteelBellows[] = {
    {.title = Same("平均径\n(m)"), .width = 10, .format = "+5.3f", .colMin = 0.001, .colMax = 9.999, .min = 0.001,
     .max = 9.999, .message = "平均径を範囲内で入力してください。", .real = JOINT_REAL(bellows, meanDiameter)},
    {.title = Same("板厚\n(m)"), .width = 10, .format = "+5.3f", .colMin = 0.001, .colMax = 9.999, .min = 0.001,
     .max = 9.999, .message = "板厚を範囲内で入力してください。", .real = JOINT_REAL(bellows, plateThickness)},
    {.title = Same("山の数\n(個)"), .width = 8, .format = "+2d", .colMin = 1, .colMax = 99, .min = 1, .max = 99,
     .message = "山の数を範囲内で入力してください。", .integer = JOINT_INT(bellows, convolutions)},
    {.title = Same("山のピッチ\n(m)"), .width = 10, .format = "+5.3f", .colMin = 0.001, .colMax = 9.999, .min = 0.001,
     .max = 9.999, .message = "山のピッチを範囲内で入力してください。", .real = JOINT_REAL(bellows, pitch)},
    {.title = Same("山の高さ\n(m)"), .width = 10, .format = "+5.3f", .colMin = 0.001, .colMax = 9.999, .min = 0.001,
     .max = 9.999, .message = "山の高さを範囲内で入力してください。", .real = JOINT_REAL(bellows, height)},
    {.title = Same("有効長さ\n(m)"), .width = 10, .format = "+5.3f", .colMin = 0.001, .colMax = 9.999, .min = 0.001,
     .max = 9.999, .message = "有効長さを範囲内で入力してください。", .real = JOINT_REAL(bellows, effectiveLength)},
};

// An entry sets either real or integer. AuxValue calls real whenever integer is null, so an entry
// with neither would call through a null pointer.
const AuxField kRubberBellows[] = {
    {.title = Same("呼び径\n(m)"), .width = 12, .format = "+5.3f", .colMin = 0.001, .colMax = 9.999, .min = 0.001,
     .max = 9.999, .message = "呼び径を範囲内で入力してください。", .real = JOINT_REAL(rubber, nominalDiameter)},
    {.title = Same("山の数\n(個)"), .width = 12, .format = "+2d", .colMin = 1, .colMax = 99, .min = 1, .max = 99,
     .message = "山の数を範囲内で入力してください。", .integer = JOINT_INT(rubber, convolutions)},
};

// The two moduli change their header with the unit system, but the table holds one range, 0.001 to
// 9999.999, for both units.
const AuxField kPrestrained[] = {
    {.title = Same("a (m)"), .width = 10, .format = "+5.3f", .colMin = 0.001, .colMax = 9.999, .min = 0.001,
     .max = 9.999, .message = "寸法 a を範囲内で入力してください。", .real = JOINT_REAL(prestrained, a),
     .grouped = true},
    {.title = Same("ao (m)"), .width = 10, .format = "+5.3f", .colMin = 0.001, .colMax = 9.999, .min = 0.001,
     .max = 9.999, .message = "寸法 ao を範囲内で入力してください。", .real = JOINT_REAL(prestrained, ao),
     .grouped = true},
    {.title = Same("b (m)"), .width = 10, .format = "+5.3f", .colMin = 0.001, .colMax = 9.999, .min = 0.001,
     .max = 9.999, .message = "寸法 b を範囲内で入力してください。", .real = JOINT_REAL(prestrained, b),
     .grouped = true},
    {.title = Same("bo (m)"), .width = 10, .format = "+5.3f", .colMin = 0.001, .colMax = 9.999, .min = 0.001,
     .max = 9.999, .message = "寸法 bo を範囲内で入力してください。", .real = JOINT_REAL(prestrained, bo),
     .grouped = true},
    {.title = {"変形係数\n(kN/m^2)", "変形係数\n(tf/m^2)"}, .width = 10, .format = "+8.3f", .colMin = 0.001,
     .colMax = 9999.999, .min = 0.001, .max = 9999.999, .message = "変形係数を範囲内で入力してください。",
     .real = JOINT_REAL(prestrained, modulus)},
    {.title = {"せん断弾性\n係数(kN/m^2)", "せん断弾性\n係数(tf/m^2)"}, .width = 12, .format = "+8.3f", .colMin = 0.001,
     .colMax = 9999.999, .min = 0.001, .max = 9999.999, .message = "せん断弾性係数を範囲内で入力してください。",
     .real = JOINT_REAL(prestrained, shearModulus)},
    // The check ranges of the last two are wider than their columns; the columns hold typed values.
    {.title = Same("支圧面積\n(m^2)"), .width = 10, .format = "+6.3f", .colMin = 0.001, .colMax = 99.999, .min = 0.001,
     .max = 9999.999, .message = "支圧面積を範囲内で入力してください。", .real = JOINT_REAL(prestrained, bearingArea)},
    {.title = Same("厚さ\n(m)"), .width = 10, .format = "+5.3f", .colMin = 0.001, .colMax = 9.999, .min = 0.001,
     .max = 99.999, .message = "厚さを範囲内で入力してください。", .real = JOINT_REAL(prestrained, thickness)},
};

const AuxField kDuctile[] = {
    {.title = Same("呼び径\n(m)"), .width = 12, .format = "+5.3f", .colMin = 0.001, .colMax = 9.999, .min = 0.001,
     .max = 9.999, .message = "呼び径を範囲内で入力してください。", .real = JOINT_REAL(ductile, nominalDiameter)},
    {.title = Same("Ｘの寸法\n(m)"), .width = 12, .format = "+5.3f", .colMin = 0.001, .colMax = 9.999, .min = 0.001,
     .max = 9.999, .message = "Ｘの寸法を範囲内で入力してください。", .real = JOINT_REAL(ductile, xDimension)},
    {.title = Same("受口管厚＋\n挿口管厚(m)"), .width = 12, .format = "+5.3f", .colMin = 0.001, .colMax = 9.999,
     .min = 0.001, .max = 9.999, .message = "受口管厚＋\n挿口管厚を範囲内で入力してください。",
     .real = JOINT_REAL(ductile, wallThickness)},
};

#undef JOINT_REAL
#undef JOINT_INT

} // namespace

// Four spans give 3 joints; no spans give -1, which the clamp turns into 0.
int JointCount(const TateModelData& model) { return std::clamp(ModelSpans(model) - 1, 0, kMaxJoints); }

std::string JointLabel(int j)
{
    char buf[32];
    std::snprintf(buf, sizeof buf, "%d～%d", j + 1, j + 2);
    return buf;
}

// The result views a static table, so it stays valid after the call. An empty span makes
// CheckAuxInput pass without reading a value.
std::span<const AuxField> AuxFields(int jointType)
{
    switch (jointType) {
    case joint::kSteelBellows:
        return kSteelBellows;
    case joint::kRubberBellows:
        return kRubberBellows;
    case joint::kPrestrainedRubber:
        return kPrestrained;
    case joint::kDuctile:
        return kDuctile;
    default:
        return {};
    }
}

const char* AuxCaption(int jointType)
{
    switch (jointType) {
    case joint::kSteelBellows:
        return "継手部補助入力 (スチールベローズ)";
    case joint::kRubberBellows:
        return "継手部補助入力 (ゴムベローズ)";
    case joint::kPrestrainedRubber:
        return "継手部補助入力 (プレストレインドゴム)";
    case joint::kDuctile:
        return "継手部補助入力 (ダクタイル鋳鉄管)";
    default:
        return nullptr;
    }
}

double AuxValue(const AuxField& f, const TugiteData& t, int j)
{
    // The accessors take a non-const record because SetAuxValue writes through them; here the
    // pointer is only read, so the cast changes nothing in t.
    auto& rec = const_cast<TugiteData&>(t);
    return f.integer ? double(*f.integer(rec, j)) : *f.real(rec, j);
}

void SetAuxValue(const AuxField& f, TugiteData& t, int j, double v)
{
    // Limiting comes before the conversion, since converting a double outside the int32 range is
    // undefined behaviour. 12.9 is stored as 12 and -5e9 as -2147483648.
    if (f.integer)
        *f.integer(t, j) = std::int32_t(std::clamp(v, -2147483648.0, 2147483647.0)); // counts truncate
    else
        *f.real(t, j) = v;
}

CheckResult CheckAuxInput(const TugiteData& t, int joints)
{
    const std::span<const AuxField> fields = AuxFields(t.jointType);
    // A count beyond the joint arrays is cut to their size, and a negative one checks nothing.
    const int n = std::clamp(joints, 0, kMaxJoints);
    for (int j = 0; j < n; ++j)
        for (std::size_t k = 0; k < fields.size(); ++k) {
            if (IsInRangeTol(fields[k].min, AuxValue(fields[k], t, j), fields[k].max))
                continue;
            char buf[256];
            std::snprintf(buf, sizeof buf, "%d ～ %d 間継手部の%s", j + 1, j + 2, fields[k].message);
            CheckFailure f;
            f.message = buf;
            // The third field between spans 2 and 3 gives row 1 and col 2, while the message shows
            // the spans counted from 1.
            f.row = j;
            f.col = int(k);
            return f;
        }
    return std::nullopt;
}

CheckResult CheckSprings(const TugiteData& t, int joints)
{
    // Indexed by spring row, so the texts must follow the order of the SpringRow values. Each one
    // is used as a format string and needs exactly the two %d for the span numbers.
    static const char* const kMessages[kSpringRows] = {
        "%d～%d 継手部の軸方向バネ定数を入力範囲で設定してください。",
        "%d～%d 継手部のせん断バネ定数を入力範囲で設定してください。",
        "%d～%d 継手部の曲げバネ定数を入力範囲で設定してください。",
        "%d～%d 継手部の初期折れ角を入力範囲で設定してください。",
    };
    const int n = std::clamp(joints, 0, kMaxJoints);
    for (int j = 0; j < n; ++j)
        for (int row = 0; row < kSpringRows; ++row) {
            // The bend angle may be negative, from -30 to 30; the other rows run from 0 to
            // kSpringMax, and 0 itself passes.
            const double lo = row == kBendAngle ? -kBendAngleLimit : 0.0;
            const double hi = row == kBendAngle ? kBendAngleLimit : kSpringMax;
            if (IsInRangeTol(lo, t.spring[row][j], hi))
                continue;
            char buf[256];
            std::snprintf(buf, sizeof buf, kMessages[row], j + 1, j + 2);
            CheckFailure f;
            f.message = buf;
            f.row = j;
            f.col = row;
            return f;
        }
    return std::nullopt;
}

} // namespace joints
