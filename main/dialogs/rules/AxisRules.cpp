/*
 * Checks the dimensions, water levels, spans and blocks of a culvert axis and supplies the field
 * tables its input pages use. CheckAxis goes through the spans first and then branches by culvert
 * type to the box or the pipe checks; the first failure found is returned with its message and the
 * place the dialog should go to. Box and pipe dimensions are held in metres, and the pipe's fields
 * and water level messages turn them into millimetres. The edit ids used by the checks must agree
 * with those in the tables, or a failure leads to the wrong edit.
 */
#include "main/dialogs/rules/AxisRules.h"

#include <algorithm>
#include <cstring>

#include "main/dialogs/rules/TextRules.h"
#include "main/model/DomainCodes.h"
#include "main/model/Tolerance.h"
#include "platform/text/Cp932.h"
#include "platform/text/NumberFormat.h"

namespace axis {

namespace {

CheckFailure Fail(std::string message) { return CheckFailure{.message = std::move(message)}; }

// A failure on an edit of the inner-dimension page (its id), focused by the dialog.
CheckFailure OnPage(int id, std::string message)
{
    // subRow carries the edit's control id here, not a row; kPageField as the sub-dialog tells the
    // two uses apart.
    return CheckFailure{.message = std::move(message), .subDialog = kPageField, .subRow = id};
}

// Edit ids of the inner-dimension pages; the two-cell page has the second width beside the first.
struct BoxIds {
    int width, width2, height, topWidth, topHeight, bottomWidth, bottomHeight;
};
// The one-cell page has no second width, hence the 0; CheckBox uses width2 for type 2 only.
constexpr BoxIds kBox1Ids{1011, 0, 1012, 1013, 1014, 1015, 1016};
// The haunch ids are two higher than on the one-cell page, and 1014 is not used. They must match
// kBox2 below.
constexpr BoxIds kBox2Ids{1011, 1012, 1013, 1015, 1016, 1017, 1018};
constexpr int kInnerDiameterId = 1011, kOuterDiameterId = 1012, kMortarId = 1013;

// The limits themselves pass, as the comparison allows a tolerance. The helper takes the value
// between its two limits.
bool Outside(double x, double lo, double hi) { return !IsInRangeTol(lo, x, hi); }

// Either end of a box's inner width and height (m).
constexpr double kInnerMin = 0.001, kInnerMax = 9.999;

// A water level outside the inside: the range it takes runs up to the inside's top.
std::string WaterLevelMessage(const char* state, double level, const char* top, double topValue, int decimals)
{
    return OutOfRangeMessage(std::string(state) + "の内水位", level, 0.0, topValue, decimals) + "\n\n内水位は" + top
        + "までです。";
}

// Checks one pair of haunch dimensions, which must be given together. Height 0.2 with width 0 has
// a sum above 0, passes the height check and fails on the width.
CheckResult CheckHaunches(double height, double width, int heightId, int widthId, const char* heightMsg,
                          const char* widthMsg)
{
    // Both at 0 means there is no haunch, which is allowed.
    if (!(height + width > 0.0))
        return std::nullopt;
    if (Outside(height, 0.001, 9.999))
        return OnPage(heightId, heightMsg);
    if (Outside(width, 0.001, 9.999))
        return OnPage(widthId, widthMsg);
    return std::nullopt;
}

// Checks a box culvert in an order where later checks rest on earlier ones: the inner dimensions
// are in range before they serve as limits for the water levels and haunches. Type 2 has two
// cells, so its second width is checked too and the haunches must fit into both.
CheckResult CheckBox(const KeijyoTateData& a, int type)
{
    const BoxIds& id = type == 2 ? kBox2Ids : kBox1Ids;
    const auto inner = [](int page, double v, const char* what) -> CheckResult {
        if (Outside(v, kInnerMin, kInnerMax))
            return OnPage(page, OutOfRangeMessage(what, v, kInnerMin, kInnerMax, 3));
        return std::nullopt;
    };
    if (type == 2) {
        if (auto f = inner(id.width, a.innerWidth, "一連目内空幅"))
            return f;
        if (auto f = inner(id.width2, a.innerWidth2, "二連目内空幅"))
            return f;
    } else if (auto f = inner(id.width, a.innerWidth, "内空幅")) {
        return f;
    }
    if (auto f = inner(id.height, a.innerHeight, "内空高"))
        return f;
    // The upper limit is the inner height just checked: with a height of 2.500 a level of 2.600 is
    // refused.
    if (Outside(a.waterLevelNormal, 0.0, a.innerHeight))
        return FailAt(kWaterNormalId, WaterLevelMessage("常時", a.waterLevelNormal, "内空高", a.innerHeight, 3));
    if (Outside(a.waterLevelSeismic, 0.0, a.innerHeight))
        return FailAt(kWaterSeismicId, WaterLevelMessage("地震時", a.waterLevelSeismic, "内空高", a.innerHeight, 3));
    if (auto f = CheckHaunches(a.topHaunchHeight, a.topHaunchWidth, id.topHeight, id.topWidth,
                               "頂版部ハンチ高を範囲内で設定してください。", "頂版部ハンチ幅を範囲内で設定してください。"))
        return f;
    if (auto f = CheckHaunches(a.bottomHaunchHeight, a.bottomHaunchWidth, id.bottomHeight, id.bottomWidth,
                               "底版部ハンチ高を範囲内で設定してください。", "底版部ハンチ幅を範囲内で設定してください。"))
        return f;
    // A cell has a haunch on its left and right, so twice the width must stay below the inner
    // width: 0.500 in a width of 1.000 leaves nothing between them and is refused. Written as a
    // negated "less than", the test also refuses a NaN.
    if (type == 2) {
        if (!(2.0 * a.topHaunchWidth < a.innerWidth))
            return OnPage(id.topWidth, "頂版部のハンチ幅が一連目内空幅に収まりません。");
        if (!(2.0 * a.topHaunchWidth < a.innerWidth2))
            return OnPage(id.topWidth, "頂版部のハンチ幅が二連目内空幅に収まりません。");
        if (!(2.0 * a.bottomHaunchWidth < a.innerWidth))
            return OnPage(id.bottomWidth, "底版部のハンチ幅が一連目内空幅に収まりません。");
        if (!(2.0 * a.bottomHaunchWidth < a.innerWidth2))
            return OnPage(id.bottomWidth, "底版部のハンチ幅が二連目内空幅に収まりません。");
    } else {
        if (!(2.0 * a.topHaunchWidth < a.innerWidth))
            return OnPage(id.topWidth, "頂版部のハンチ幅が内空幅に収まりません。");
        if (!(2.0 * a.bottomHaunchWidth < a.innerWidth))
            return OnPage(id.bottomWidth, "底版部のハンチ幅が内空幅に収まりません。");
    }
    // One top and one bottom haunch share the height. The failure leads to the top height
    // whichever of the two is too large.
    if (!(a.topHaunchHeight + a.bottomHaunchHeight < a.innerHeight))
        return OnPage(id.topHeight, "内空高に対して頂版部と底版部のハンチ高さが収まりません。");
    return std::nullopt;
}

// Checks a pipe. The limits 0.0001 to 99.9999 are metres and correspond to the 0.1 to 99999.9 mm
// of the kPipe table.
CheckResult CheckPipe(const KeijyoTateData& a, int type)
{
    if (Outside(a.outerDiameter, 0.0001, 99.9999))
        return OnPage(kOuterDiameterId, "外径を範囲内で設定してください。");
    // The inner diameter is checked, and compared with the outer one, for these two types only.
    if (type == 4 || type == 5) {
        if (Outside(a.innerDiameter, 0.0001, 99.9999))
            return OnPage(kInnerDiameterId, "内径を範囲内で設定してください。");
        if (!(a.outerDiameter > a.innerDiameter))
            return OnPage(kOuterDiameterId, "外径 ＞ 内径 を満たすように設定してください。");
    }
    // The pipe's fields show millimetres.
    if (Outside(a.waterLevelNormal, 0.0, a.outerDiameter))
        return FailAt(kWaterNormalId,
                      WaterLevelMessage("常時", a.waterLevelNormal * 1000, "外径", a.outerDiameter * 1000, 1));
    // The comparison is made in metres; only the numbers in the message are scaled, so 1.2 is
    // named as 1200.0.
    if (Outside(a.waterLevelSeismic, 0.0, a.outerDiameter))
        return FailAt(kWaterSeismicId,
                      WaterLevelMessage("地震時", a.waterLevelSeismic * 1000, "外径", a.outerDiameter * 1000, 1));
    // The difference of the diameters is twice the wall thickness, so it is compared with twice
    // the mortar. Outer 0.560 and inner 0.500 give a wall of 0.030: mortar of 0.030 is refused,
    // 0.010 passes.
    if (type == 5 && IsLessEqualTol(a.outerDiameter - a.innerDiameter, 2.0 * a.mortarThickness))
        return OnPage(kMortarId, "モルタル厚が管厚を超えて設定されています。");
    return std::nullopt;
}

} // namespace

std::string BlockCountRange()
{
    return text::FormatC("ブロック数を %d～%d の範囲で設定してください。", kMinBlocks, kMaxBlocks);
}

bool SpansFollowAxis(const KihonData& kihon, const KeijyoTateData& a)
{
    // An axis without spans has no lengths to pass on, so nothing follows it whatever the input
    // mode is.
    return kihon.inputTateVal != 1 && a.spanCount != 0;
}

bool ModelHoldsAxisSpans(const TateModelData& model, const KeijyoTateData& a)
{
    // The counts are compared first, so the loop below compares spans that both records have in
    // use.
    if (model.spanCount != a.spanCount)
        return false;
    for (int s = 0; s < AxisSpans(a); ++s)
        if (!IsEqualTol(model.spanLength[s], SpanLength(a, s)))
            return false;
    return true;
}

// Adds up the blocks in use of one span (span from 0): three blocks of 2.0, 2.0 and 1.5 give 5.5.
// Lengths stored beyond the block count are left out, and a span outside the record gives 0.
double SpanLength(const KeijyoTateData& a, int span)
{
    if (span < 0 || span >= kMaxSpans)
        return 0.0;
    // The count comes from the record and may not have been checked yet; the clamp keeps the loop
    // inside the array.
    const int blocks = std::clamp<int>(a.blockCount[span], 0, kMaxBlocks);
    double sum = 0.0;
    for (int j = 0; j < blocks; ++j)
        sum += a.blockLength[span][j];
    return sum;
}

// Checks the whole axis record. The span count comes first because it bounds the loops over the
// fixed arrays; the cross-section is checked last, as a box for types 1 and 2 and as a pipe for
// any other type.
CheckResult CheckAxis(const KeijyoTateData& a, int culvertType)
{
    if (a.spanCount < 1 || a.spanCount > kMaxSpans)
        return Fail(OutOfRangeMessage("スパン数", a.spanCount, 1, kMaxSpans, 0));
    for (int i = 0; i < a.spanCount; ++i) {
        // Built ahead because two failures use it: a count of 0 gets a line saying it is not set
        // in front, another bad count gets the range text alone.
        const std::string count =
            OutOfRangeMessage(text::FormatC("%d スパン目のブロック数", i + 1), a.blockCount[i], kMinBlocks, kMaxBlocks, 0);
        if (a.blockCount[i] == 0)
            return FailAtCell(kSpanGridId, 1, i + 1, "ブロック数で未設定があります。\n\n" + count);
        // Grid row 0 is the header, so span i stands in row i + 1.
        if (a.blockCount[i] < kMinBlocks || a.blockCount[i] > kMaxBlocks)
            return FailAtCell(kSpanGridId, 1, i + 1, count);
        // A name may fill its buffer without a terminating zero, so its length is bounded by the
        // buffer size.
        if (textrule::ContainsComma(std::string_view(a.spanName[i], strnlen(a.spanName[i], kRecordNameSize))))
            return FailAtCell(kSpanGridId, 3, i + 1, textrule::kCommaMessage);
    }
    // A second pass, so that the counts and names of all spans have passed before a failure sends
    // the user into the block dialog.
    for (int i = 0; i < a.spanCount; ++i) {
        // Only the first block is looked at: without a length there, the span's blocks count as
        // not set. CheckBlocks tests each block in use.
        if (IsZeroTol(a.blockLength[i][0])) {
            CheckFailure f = Fail(text::FormatC("%d スパン目の スパン長（ブロック長設定）を設定してください。", i + 1));
            f.subDialog = kBlockDialog;
            // The span's index from 0, while the message counts from 1.
            f.subRow = i;
            return f;
        }
    }
    if (culvertType == 1 || culvertType == 2)
        return CheckBox(a, culvertType);
    return CheckPipe(a, culvertType);
}

std::string SectionListEntry(const SectionPage& page0, int i)
{
    std::string name = text::ToUtf8Lossy(text::BufferText(page0.name));
    // A name of blanks only has no such position; it is cleared and so treated like an empty one.
    const auto first = name.find_first_not_of(" \t");
    if (first == std::string::npos)
        name.clear();
    else
        name = name.substr(first, name.find_last_not_of(" \t") - first + 1);
    if (!name.empty())
        return name;
    static const char* const digits[] = {"０", "１", "２", "３", "４", "５", "６", "７", "８", "９"};
    std::string number;
    // Each ASCII digit picks its full-width form. i must count from 0 up, since a minus sign would
    // index outside the table.
    for (const char c : std::to_string(i + 1))
        number += digits[c - '0'];
    return "定義断面" + number;
}

CheckResult CheckBlocks(int span, int blockCount, const int (&sections)[kMaxBlocks],
                        const double (&lengths)[kMaxBlocks], int danmenCount)
{
    // Only blocks in use are checked, and the clamp keeps a count outside the range from reading
    // past the arrays.
    const int n = std::clamp(blockCount, 0, kMaxBlocks);
    for (int j = 0; j < n; ++j) {
        // An index below 0 (no entry chosen) names no section either.
        if (sections[j] < 0 || sections[j] >= danmenCount)
            return CheckFailure{.message = "定義済みの断面を設定してください。", .col = 1, .row = j};
        // An untouched length is 0, so it is reported with the range it should lie in.
        if (IsZeroTol(lengths[j]))
            // (named as the calculation's check of the stored lengths names it)
            return CheckFailure{
                .message = OutOfRangeMessage(text::FormatC("ブロック長［スパン %d ブロック %d］", span + 1, j + 1),
                                             lengths[j], kMinSpanLength, kMaxSpanLength, 3),
                .col = 2,
                .row = j};
    }
    return std::nullopt;
}

// Checks the span lengths entered directly in the model, as opposed to those summed from blocks.
// It stops at the first failure.
CheckResult CheckSpanSetting(const TateModelData& m)
{
    // Must pass before the loop, which indexes spanLength up to this count.
    if (m.spanCount < 1 || m.spanCount > kMaxSpans)
        return FailAt(kSpanCountId, "スパン数を範囲内で設定してください。");
    for (int i = 0; i < m.spanCount; ++i) {
        const double v = m.spanLength[i];
        const std::string what = text::FormatC("%d スパン目のスパン長", i + 1);
        // Zero is tested ahead of the range so that a length not entered gets its own message. The
        // grid has two rows above the first span, so span i is in row 2 + i.
        if (IsZeroTol(v))
            return FailAtCell(kSpanGridId, 1, 2 + i,
                              "未入力のスパン長があります。\n\n" + what + "を " + text::FormatFixed(kMinSpanLength, 3)
                                  + "～" + text::FormatFixed(kMaxSpanLength, 3) + " の範囲で設定してください。");
        if (!IsInRangeTol(kMinSpanLength, v, kMaxSpanLength))
            return FailAtCell(kSpanGridId, 1, 2 + i, OutOfRangeMessage(what, v, kMinSpanLength, kMaxSpanLength, 3));
    }
    return std::nullopt;
}

namespace {

using F = NumField<KeijyoTateData>;
// Shown is stored divided by 10^power, so a power of -3 turns 1.2 m into 1200 mm, in both unit
// systems.
constexpr Power kMm{-3, -3};

// The haunch ranges start at 0 because a box may have none; CheckHaunches asks for 0.001 or more
// once either of a pair is given. The ids must match kBox1Ids.
const F kBox1[] = {
    {.id = 1011, .field = &KeijyoTateData::innerWidth, .format = "%6.3lf", .min = kInnerMin, .max = kInnerMax, .unitId = 1061, .unit = unit::kM, .label = "内空幅"},
    {.id = 1012, .field = &KeijyoTateData::innerHeight, .format = "%6.3lf", .min = kInnerMin, .max = kInnerMax, .unitId = 1062, .unit = unit::kM, .label = "内空高"},
    {.id = 1013, .field = &KeijyoTateData::topHaunchWidth, .format = "%5.3lf", .min = 0, .max = 9.999, .unitId = 1063, .unit = unit::kM, .label = "頂版ハンチ幅"},
    {.id = 1014, .field = &KeijyoTateData::topHaunchHeight, .format = "%5.3lf", .min = 0, .max = 9.999, .unitId = 1064, .unit = unit::kM, .label = "頂版ハンチ高"},
    {.id = 1015, .field = &KeijyoTateData::bottomHaunchWidth, .format = "%5.3lf", .min = 0, .max = 9.999, .unitId = 1065, .unit = unit::kM, .label = "底版ハンチ幅"},
    {.id = 1016, .field = &KeijyoTateData::bottomHaunchHeight, .format = "%5.3lf", .min = 0, .max = 9.999, .unitId = 1066, .unit = unit::kM, .label = "底版ハンチ高"},
};
// Follows kBox2Ids, with the second width directly after the first. Each unit caption's id is the
// edit's id plus 50, as in the other page tables.
const F kBox2[] = {
    {.id = 1011, .field = &KeijyoTateData::innerWidth, .format = "%6.3lf", .min = kInnerMin, .max = kInnerMax, .unitId = 1061, .unit = unit::kM, .label = "一連目内空幅"},
    {.id = 1012, .field = &KeijyoTateData::innerWidth2, .format = "%6.3lf", .min = kInnerMin, .max = kInnerMax, .unitId = 1062, .unit = unit::kM, .label = "二連目内空幅"},
    {.id = 1013, .field = &KeijyoTateData::innerHeight, .format = "%6.3lf", .min = kInnerMin, .max = kInnerMax, .unitId = 1063, .unit = unit::kM, .label = "内空高"},
    {.id = 1015, .field = &KeijyoTateData::topHaunchWidth, .format = "%5.3lf", .min = 0, .max = 9.999, .unitId = 1065, .unit = unit::kM, .label = "頂版ハンチ幅"},
    {.id = 1016, .field = &KeijyoTateData::topHaunchHeight, .format = "%5.3lf", .min = 0, .max = 9.999, .unitId = 1066, .unit = unit::kM, .label = "頂版ハンチ高"},
    {.id = 1017, .field = &KeijyoTateData::bottomHaunchWidth, .format = "%5.3lf", .min = 0, .max = 9.999, .unitId = 1067, .unit = unit::kM, .label = "底版ハンチ幅"},
    {.id = 1018, .field = &KeijyoTateData::bottomHaunchHeight, .format = "%5.3lf", .min = 0, .max = 9.999, .unitId = 1068, .unit = unit::kM, .label = "底版ハンチ高"},
};
// The mortar must stay last: PageFields cuts the table to its first two entries for pipes without
// it.
const F kPipe[] = {
    {.id = 1011, .field = &KeijyoTateData::innerDiameter, .format = "%7.1lf", .min = 0.1, .max = 99999.9, .unitId = 1061, .unit = {"mm", "mm"}, .power = kMm, .label = "内径"},
    {.id = 1012, .field = &KeijyoTateData::outerDiameter, .format = "%7.1lf", .min = 0.1, .max = 99999.9, .unitId = 1062, .unit = {"mm", "mm"}, .power = kMm, .label = "外径"},
    {.id = 1013, .field = &KeijyoTateData::mortarThickness, .format = "%4.1lf", .min = 0, .max = 99.9, .unitId = 1063, .unit = {"mm", "mm"}, .power = kMm, .label = "モルタル厚"},
};
// The ranges here are only what the edits take; the limit that counts is the inside's height,
// which CheckBox applies.
const F kWaterM[] = {
    {.id = 1097, .field = &KeijyoTateData::waterLevelNormal, .format = "%6.3lf", .min = 0, .max = 99.999, .label = "常時", .name = "内水位 常時"},
    {.id = 1098, .field = &KeijyoTateData::waterLevelSeismic, .format = "%6.3lf", .min = 0, .max = 99.999, .label = "地震時", .name = "内水位 地震時"},
};
// The same two edits and record fields as kWaterM, shown in millimetres, so a dialog loads one
// table or the other.
const F kWaterMm[] = {
    {.id = 1097, .field = &KeijyoTateData::waterLevelNormal, .format = "%7.1lf", .min = 0, .max = 99999.9, .power = kMm, .label = "常時", .name = "内水位 常時"},
    {.id = 1098, .field = &KeijyoTateData::waterLevelSeismic, .format = "%7.1lf", .min = 0, .max = 99999.9, .power = kMm, .label = "地震時", .name = "内水位 地震時"},
};

} // namespace

// Gives the fields of the inner-dimension page. A type other than 1 and 2 is taken as a pipe, the
// same split as in CheckAxis.
std::span<const NumField<KeijyoTateData>> PageFields(int culvertType)
{
    if (culvertType == 1)
        return kBox1;
    if (culvertType == 2)
        return kBox2;
    // The mortar lining belongs to the ductile cast-iron pipe only.
    return culvertType == 5 ? std::span<const F>(kPipe) : std::span<const F>(kPipe, 2);
}

std::span<const NumField<KeijyoTateData>> WaterFields(int culvertType)
{
    // The unit chosen here must agree with the checks: CheckBox names levels in metres, CheckPipe
    // in millimetres.
    const bool box = culvertType == 1 || culvertType == 2;
    return box ? std::span<const F>(kWaterM) : std::span<const F>(kWaterMm);
}

} // namespace axis
