/*
 * Translates between section types, list positions and grid columns, and checks the sections in
 * use. CheckSections takes each section through the stiffness, coefficient and weight checks and
 * stops at the first failure; names are compared only after every section has passed. The pages of
 * a section depend on each other: the setting on page 1 decides whether the shape on page 0
 * counts, the one on page 2 does the same for page 3. Under direct input, footingThickness of page
 * 1 holds the second moment of area and that of page 2 the self weight.
 */
#include "main/dialogs/rules/SectionRules.h"

#include <algorithm>
#include <cstring>
#include <optional>

#include "main/dialogs/rules/TextRules.h"
#include "main/model/Tolerance.h"
#include "platform/text/NumberFormat.h"

namespace section {

// The codes run parallel to the lines of TypeListText, so an entry added here needs its line at
// the same position there.
std::vector<int> TypeCodes(int culvertType, int tab)
{
    switch (culvertType) {
    case 1: return {1, 5};
    case 2: return {2, 5, 6};
    case 3: return {4, 5};
    default: return tab == kWeight ? std::vector<int>{3, 4, 7, 8, 5} : std::vector<int>{3, 4, 5};
    }
}

std::string TypeListText(int culvertType, int tab)
{
    switch (culvertType) {
    case 1: return "矩形\n逆T(U)";
    case 2: return "矩形\n逆T(U)1連\n逆T(U)2連";
    case 3: return "巻立管\n逆T(U)";
    default:
        return tab == kWeight ? "円管\n巻立管(外径)\n巻立管(内径)\n巻立管(外径+管)\n逆T(U)" : "円管\n巻立管\n逆T(U)";
    }
}

int CodeAt(const std::vector<int>& codes, int index)
{
    if (codes.empty())
        return 0;
    // A negative index also gives the last code. The empty list is handled first because back()
    // needs an element.
    return index >= 0 && index < int(codes.size()) ? codes[index] : codes.back();
}

int IndexOf(const std::vector<int>& codes, int code)
{
    if (code == 0 || codes.empty())
        return 0;
    const auto it = std::find(codes.begin(), codes.end(), code);
    // With codes {3, 4, 5}, code 7 gives index 2, which CodeAt turns into 5: a code the list lacks
    // does not survive the round trip.
    return it == codes.end() ? int(codes.size()) - 1 : int(it - codes.begin());
}

int FirstType(int culvertType)
{
    // Entry 0 is a filler, so that the culvert type can be used as the index directly.
    static const int first[] = {1, 1, 2, 4, 3, 3};
    return culvertType >= 1 && culvertType <= 5 ? first[culvertType] : 1;
}

double SectionPage::*DimField(int col)
{
    static double SectionPage::*const fields[] = {
        &SectionPage::topThickness,        &SectionPage::bottomThickness, &SectionPage::footingThickness,
        &SectionPage::wallThickness,       &SectionPage::innerWidth1,     &SectionPage::innerWidth2,
        &SectionPage::middleWallThickness, &SectionPage::wallHeight,      &SectionPage::waterLevel,
        &SectionPage::haunch};
    // Column 6 is entry 0 and column 15 entry 9. Columns outside go to the nearer end, so column 3
    // would yield topThickness.
    return fields[std::clamp(col, 6, 15) - 6];
}

// Types 5 and 6 leave out column 6, as an open section has no top slab; type 6 adds the second
// cell and the middle wall (11, 12). A type not listed takes no dimensions.
std::vector<int> EditableColumns(int type)
{
    switch (type) {
    case 1: return {6, 7, 8, 9};
    case 2: return {6, 7, 8, 9, 12};
    case 4:
    case 7:
    case 8: return {6, 7, 8, 9, 15};
    case 5: return {7, 8, 9, 10, 13, 14};
    case 6: return {7, 8, 9, 10, 11, 12, 13, 14};
    default: return {};
    }
}

// These limits are repeated as literals in the checks below. Change both together, or the grid and
// the check will disagree about a value.
ColRange ColumnRange(int tab, int col, int culvertType)
{
    if (tab == kCoefficient) {
        // A pipe's foundation level may lie at its bottom: its base slab may be 0.
        const bool box = culvertType == 1 || culvertType == 2;
        const ColRange ranges[] = {{0.001, 99.999, 3}, {0, 99.999, 3}, {box ? 0.001 : 0.0, 9.999, 3}, {0.001, 99.999, 3}};
        return ranges[std::clamp(col, 3, 6) - 3];
    }
    if (col == 4)
        return tab == kStiffness ? ColRange{0.0001, 99.9999, 4} : ColRange{0.001, 9999.999, 3};
    if (col == 5)
        return {0.001, 99.999, 3};
    // Water level and haunch may be 0, meaning none; the other dimensions must be positive.
    return {col == 14 || col == 15 ? 0.0 : 0.001, 9.999, 3};
}

void ResetSection(SectionPage (&pages)[kSectionPages])
{
    for (int p = 0; p < kSectionPages; ++p) {
        pages[p] = SectionPage{};
        // On page 3 the 1 selects no calculation: SectionFigure reads it as the request to draw
        // the haunches of the opening.
        pages[p].autoCalc = p == 0 ? 0 : 1;
    }
}

void ClearUnused(KeijyoYokoData& d, int count)
{
    // A negative count clears every section, a count of kMaxSections or more clears none.
    for (int s = std::max(count, 0); s < kMaxSections; ++s)
        ResetSection(d.page[s]);
}

namespace {

// Takes the value first, whereas IsInRangeTol wants it between the bounds.
bool Outside(double x, double lo, double hi) { return !IsInRangeTol(lo, x, hi); }

// The box group includes the open types 5 and 6, so they share its slab and wall rules; OpenType
// then singles them out for the height, width and water rules.
bool BoxGroup(int t) { return t == 1 || t == 2 || t == 5 || t == 6; }
bool EncasedGroup(int t) { return t == 4 || t == 7 || t == 8; }
bool OpenType(int t) { return t == 5 || t == 6; }

constexpr const char* kFooting = "基礎幅を範囲内で入力してください。";
constexpr const char* kTop = "頂版厚を範囲内で入力してください。";
constexpr const char* kBottom = "底版厚を範囲内で入力してください。";
constexpr const char* kOverhang = "張出部底版厚を範囲内で入力してください。";
constexpr const char* kWall = "側壁厚を範囲内で入力してください。";
constexpr const char* kHaunch = "ハンチ長を範囲内で入力してください。";
constexpr const char* kWallSum = "側壁厚の合計が既に基礎幅を超えています。\n\n内空幅も考慮して側壁厚と基礎幅を設定してください。";
constexpr const char* kWallHeight = "竪壁高を範囲内で入力してください。";
constexpr const char* kWidth1 = "内空幅１連目を範囲内で入力してください。";
constexpr const char* kWater = "内水位を範囲内で入力してください。";
constexpr const char* kWidth2 = "内空幅２連目を範囲内で入力してください。";
constexpr const char* kMidWall = "中壁厚を範囲内で入力してください。";
constexpr const char* kCellSum = "側壁厚+内空の合計が既に基礎幅を超えています。\n\n内空幅も考慮して側壁厚と基礎幅を設定してください。";
constexpr const char* kWaterHeight = "内水位が竪壁高を超えています。\n\n竪壁高を考慮して底版厚と内水位を設定してください。";

// The grid columns of tabs 剛性評価 and 自重算出 where the failing value is entered.
enum Col : int {
    // Counts on from 4, which makes kColTop 6 and kColHaunch 15. The order from kColTop on must
    // stay that of DimField, so that a failure points at the cell of the field that caused it.
    kColDirect = 4, kColFooting, kColTop, kColBottom, kColOverhang, kColWall, kColWidth1, kColWidth2, kColMid,
    kColWallHeight, kColWater, kColHaunch
};

struct Dimension {
    const char* text;
    int col;
};

// The dimension rules of one section page of type t (the stiffness or the self-weight section);
// empty when it passes.
std::optional<Dimension> DimensionFailure(const SectionPage& p, int t)
{
    const bool box = BoxGroup(t), encased = EncasedGroup(t);
    // Types in neither group, such as 3 or 0, have no dimension rules and pass.
    if (!box && !encased)
        return std::nullopt;
    if ((t == 1 || t == 2 || encased) && Outside(p.topThickness, 0.001, 9.999))
        return Dimension{kTop, kColTop};
    if (Outside(p.bottomThickness, 0.001, 9.999))
        return Dimension{kBottom, kColBottom};
    if (Outside(p.footingThickness, 0.001, 9.999))
        return Dimension{kOverhang, kColOverhang};
    if (Outside(p.wallThickness, 0.001, 9.999))
        return Dimension{kWall, kColWall};
    if (encased && Outside(p.haunch, 0.0, 9.999))
        return Dimension{kHaunch, kColHaunch};
    // Single values are in range from here on, so the sums are meaningful. A box may have walls
    // that just fill the footing: 2 × 0.5 against 1.0 passes this rule.
    if (box && IsGreaterTol(2.0 * p.wallThickness, p.footingWidth))
        return Dimension{kWallSum, kColWall};
    // An encased pipe must leave something between its walls, so the same 2 × 0.5 against 1.0
    // fails here.
    if (encased && !(2.0 * p.wallThickness < p.footingWidth))
        return Dimension{kWallSum, kColWall};
    if (!OpenType(t))
        return std::nullopt;
    if (Outside(p.wallHeight, 0.001, 9.999))
        return Dimension{kWallHeight, kColWallHeight};
    if (Outside(p.innerWidth1, 0.001, 9.999))
        return Dimension{kWidth1, kColWidth1};
    if (Outside(p.waterLevel, 0.0, 9.999))
        return Dimension{kWater, kColWater};
    if (t == 6 && Outside(p.innerWidth2, 0.001, 9.999))
        return Dimension{kWidth2, kColWidth2};
    if (t == 6 && Outside(p.middleWallThickness, 0.001, 9.999))
        return Dimension{kMidWall, kColMid};
    // Walls of 0.3 and a cell of 2.0 make 2.6; a second cell of 2.0 with a middle wall of 0.3
    // makes 4.9. The footing must be at least that wide, and a failure is shown at the wall
    // column.
    double cells = 2.0 * p.wallThickness + p.innerWidth1;
    if (t == 6)
        cells += p.innerWidth2 + p.middleWallThickness;
    if (IsGreaterTol(cells, p.footingWidth))
        return Dimension{kCellSum, kColWall};
    // The wall height is counted from the underside of the slab, so slab and water share it: 0.5 +
    // 2.0 fails against a wall height of 2.4.
    if (IsGreaterTol(p.bottomThickness + p.waterLevel, p.wallHeight))
        return Dimension{kWaterHeight, kColWater};
    return std::nullopt;
}

CheckFailure OnTab(int tab, int s, const char* text, int col)
{
    CheckFailure f;
    // The text counts sections from 1 while row stays 0-based: s = 2 is announced as number 3.
    f.message = std::string(kTabNames[tab]) + text::FormatC("の %d 番目の", s + 1) + text;
    f.tab = tab;
    f.col = col;
    f.row = s;
    return f;
}

CheckResult CheckStiffness(const SectionPage (&pg)[kSectionPages], int s)
{
    const SectionPage& p = pg[0];
    if (Outside(p.footingWidth, 0.001, 99.999))
        return OnTab(kStiffness, s, kFooting, kColFooting);
    // Only the input in use is checked. Dimensions left over on page 0 do not block a section with
    // a directly entered second moment of area.
    if (pg[1].autoCalc == 1) {
        if (const auto f = DimensionFailure(p, p.typeCode))
            return OnTab(kStiffness, s, f->text, f->col);
    } else if (Outside(pg[1].footingThickness, 0.0001, 99.9999)) {
        return OnTab(kStiffness, s, "断面二次モーメントを範囲内で入力してください。", kColDirect);
    }
    return std::nullopt;
}

// Columns 3 to 6 of this tab draw on two pages: the three Eom values come from page 1, the width
// for k from page 2.
CheckResult CheckCoefficients(const SectionPage (&pg)[kSectionPages], int s, int culvertType)
{
    const bool box = culvertType == 1 || culvertType == 2;
    if (Outside(pg[1].footingWidth, 0.001, 99.999))
        return OnTab(kCoefficient, s, "Eom 算出用 基礎幅を範囲内で入力してください。", 3);
    if (Outside(pg[1].spanLength, 0.0, 99.999))
        return OnTab(kCoefficient, s, "Eom 算出用 スパン長を範囲内で入力してください。", 4);
    if (Outside(pg[1].bottomThickness, box ? 0.001 : 0.0, 9.999))
        return OnTab(kCoefficient, s, "Eom 算出用 底版厚を範囲内で入力してください。", 5);
    if (Outside(pg[2].footingWidth, 0.001, 99.999))
        return OnTab(kCoefficient, s, "k 算出用 基礎幅を範囲内で入力してください。", 6);
    return std::nullopt;
}

CheckResult CheckWeight(const SectionPage (&pg)[kSectionPages], int s)
{
    const SectionPage& p = pg[3];
    if (pg[2].autoCalc != 1) {
        if (Outside(pg[2].footingThickness, 0.001, 9999.999))
            return OnTab(kWeight, s, "自重を範囲内で入力してください。", kColDirect);
        return std::nullopt;
    }
    // The groups follow the stiffness section's type; the self-weight page may hold an encased
    // variant beside a 4.
    const int group = pg[0].typeCode;
    // A section outside both groups skips the footing width as well, not just the dimension rules.
    if (!BoxGroup(group) && !EncasedGroup(group))
        return std::nullopt;
    if (Outside(p.footingWidth, 0.001, 99.999))
        return OnTab(kWeight, s, kFooting, kColFooting);
    if (const auto f = DimensionFailure(p, p.typeCode))
        return OnTab(kWeight, s, f->text, f->col);
    return std::nullopt;
}

// strnlen stops at the end of the buffer, so a name that fills it without a terminator is still
// read correctly.
std::string NameOf(const SectionPage& p) { return std::string(p.name, strnlen(p.name, sizeof p.name)); }

} // namespace

CheckResult CheckSections(const KeijyoYokoData& d, int count, int culvertType)
{
    const int n = std::clamp(count, 0, kMaxSections);
    for (int s = 0; s < n; ++s) {
        if (auto f = CheckStiffness(d.page[s], s))
            return f;
        if (auto f = CheckCoefficients(d.page[s], s, culvertType))
            return f;
        if (auto f = CheckWeight(d.page[s], s))
            return f;
    }
    for (int s = 0; s < n; ++s) {
        const std::string name = NameOf(d.page[s][0]);
        if (textrule::ContainsComma(name))
            return CheckFailure{.message = textrule::kCommaMessage, .col = kColName, .row = s};
        // Unnamed sections may repeat. Of two equal names the later is reported: A, B, A fails at
        // row 2.
        for (int t = s + 1; t < n && !name.empty(); ++t)
            if (NameOf(d.page[t][0]) == name)
                return CheckFailure{.message = "重複した断面名称が設定されています。", .col = kColName, .row = t};
    }
    return std::nullopt;
}

} // namespace section
