// The stress-check tables: the detail of one span and the summary of one camber variant, with the
// one rule for allowable stresses and ratios that both print.
#include "report/chapters/Out_verticalStress.h"

#include "platform/text/NumberFormat.h"
#include "report/chapters/TateBasisText.h"
#include "report/core/CalcCommon.h"
#include "report/core/UnitKeta.h"
#include "report/core/clsZVOut.h"
#include "report/core/out1.h"

#include <cmath>
#include <functional>
#include <vector>

using C = clsConstZVOut;
using CalcCommon::TruncateDigits;
using UnitKeta::FormatFixed;
using UnitKeta::IsNearEqual;
using tatebasis::kNoValue;
using tatebasis::SpanCount;

namespace Out_vertical {

namespace {

std::string Underlined(const std::string& text)
{
    return "{@Underline=single;" + text + "}";
}

} // namespace

// The range test comes first, so mInp13.span is not indexed outside 1 to kSpans. The function
// stands between the unnamed namespaces because Out_verticalStress.cpp calls it too.
bool HasSection(int s)
{
    return s >= 1 && s <= rpt::kSpans && !IsNearEqual(mInp13.span[s].width, 0);
}

namespace {

// The entry of case column k when the column takes part and the side was calculated.
const TateSpanRecord* CheckedEntry(int variant, int k, int span, int side, const StressCaseFlags& caseFlags)
{
    if (k < 1 || k > 6 || !caseFlags[k])
        return nullptr;
    const TateSpanRecord* entry = StressEntry(variant, k, span);
    // The side indexes method directly, so callers must pass 1 or 2; ValueOf, by contrast, reads
    // any side other than 1 as 2.
    return entry && entry->method[side] != 0 ? entry : nullptr;
}

// The two bar layers of one slab, covers in millimetres. BarsOf fills it by position, so a new
// member order must be repeated there; two swapped int members would still compile.
struct SideBars {
    int dia1, count1;
    double cover1;
    int dia2, count2;
    double cover2;
};

SideBars BarsOf(const KukeiSpanRecord& sec, int side)
{
    if (side == 1)
        return {sec.topBar1Dia, sec.topBar1Count, sec.topBar1Cover, sec.topBar2Dia, sec.topBar2Count, sec.topBar2Cover};
    return {sec.bottomBar1Dia, sec.bottomBar1Count, sec.bottomBar1Cover, sec.bottomBar2Dia, sec.bottomBar2Count,
            sec.bottomBar2Cover};
}

} // namespace

// Columns 1 to 3 take the normal rebar limit, the others the seismic one; for concrete the states
// differ only through the factor. With a factor of 1.5 and a rebar limit of 160, increaseMode 0
// gives 240 and any other mode leaves 160.
StressAllowables AllowableStresses(int k, double factor)
{
    const double rebar = k <= 3 ? Inp01.allowRebarNormal : Inp01.allowRebarSeismic;
    return {TruncateDigits(Inp01.allowConcComp * factor, 1),
            TruncateDigits(Inp01.increaseMode == 0 ? rebar * factor : rebar, 1),
            TruncateDigits(Inp01.allowConcShear * factor, 2)};
}

std::string StressRatio::Cell() const
{
    const std::string text = unbounded ? std::string(kNoValue) : FormatFixed(value, 2, 2);
    return Fails() ? Underlined(text) : text;
}

StressRatio RatioOf(double stress, double allowable)
{
    // A zero limit is settled before the division. Zero stress against it counts as ratio 0 and
    // passes.
    if (IsNearEqual(allowable, 0))
        return {0, !IsNearEqual(stress, 0)};
    return {CalcCommon::RoundHalfUp(UnitKeta::SafeDivide(stress, allowable), 2), false};
}

// Any variant other than 1 selects the records without camber. Columns 4 to 6 fold back to
// combinations 1 to 3: variant 1 with k = 5 reads result[kVariantEC][2]. The pointer leads into
// the shared Out06.
const TateSpanRecord* StressEntry(int variant, int k, int span)
{
    if (k < 1 || k > 6 || span < 1 || span > rpt::kSpans)
        return nullptr;
    const bool normal = k <= 3;
    const int v = normal ? (variant == 1 ? kVariantNC : kVariantN) : (variant == 1 ? kVariantEC : kVariantE);
    return &Out06.result[v][normal ? k : k - 3].span[span];
}

// The enumerator's number is the row in entry.value, from neutralAxisT = 1 to axial = 10.
// Reordering CheckValue would silently read other quantities.
double ValueOf(const TateSpanRecord& entry, CheckValue value, int side)
{
    return entry.value[static_cast<int>(value)][side == 1 ? 1 : 2];
}

std::string FormatBarText(int diameter, int count)
{
    if (count == 0)
        return kNoValue;
    return "D" + FormatFixed(diameter, 2, 0) + "×" + FormatFixed(count, 2, 0) + "本";
}

std::string FormatSectionMm(double metres)
{
    return FormatFixed(metres * 1000, 5, 0);
}

// State 0 is what an untouched Maximum of the summary holds, so a side without checked cases
// prints dashes.
std::string FormatCaseLabel(int state, int caseNo)
{
    if (state == 0)
        return kNoValue;
    return std::string(state == 1 ? "常時" : "地震時") + "ケース" + std::to_string(caseNo);
}

// ---- Summary ----

void WriteStressSummaryTable(clsZVOut& writer, int variant, const StressFactors& factors,
                             const StressCaseFlags& caseFlags)
{
    writer.CreateChart({.FontName = clsZVOut::FONT_MINCHO, .FontSize = 10, .ExtLeading = 6, .TableBorder = 0.4,
                        .CellBorder = 0.4, .ColNum = 9, .ColWidth = {12, 8, 10, 15, 10, 15, 10, 15, 6},
                        .Switch = 4, .Paging = C::PAGE_SEPA, .Header = 1});
    const ReportArg centred(std::vector<ReportArg>(9, ReportArg(C::ALIGN_H_CENTER)));
    writer.CreateRowData(C::BORDER_TYPE_ALL, {}, {}, centred,
                         {"スパン番号", "引張側", "σ@_{c}/σ@_{ca}", "抽出ケース", "σ@_{s}/σ@_{sa}", "抽出ケース",
                          "τ@_{m}/τ@_{ma}", "抽出ケース", "判定"});

    for (int s = 1; s <= SpanCount(); ++s) {
        if (!HasSection(s))
            continue;
        for (int side = 1; side <= 2; ++side) {
            // Largest ratio of σc, σs and τm with the state (1 normal, 2 earthquake) and combination.
            struct Maximum {
                // Starts far below real ratios, so the first checked case replaces it even with a
                // ratio of 0.
                StressRatio ratio{-9999999.9, false};
                int state = 0, combination = 0;
            } maxima[3];
            bool checked = false;
            // The visiting order decides ties, because only a greater ratio replaces the held one.
            // It runs normal 1, earthquake 1, normal 2 and so on, so 0.85 in both states of
            // combination 2 is reported as normal case 2.
            for (int c = 1; c <= rpt::kCases; ++c)
                for (int state = 1; state <= 2; ++state) {
                    const int k = state == 1 ? c : c + 3;
                    const TateSpanRecord* entry = CheckedEntry(variant, k, s, side, caseFlags);
                    if (!entry)
                        continue;
                    checked = true;
                    const StressAllowables a = AllowableStresses(k, factors[k]);
                    const StressRatio ratios[3] = {RatioOf(ValueOf(*entry, CheckValue::sigmaC, side), a.sigmaCa),
                                                   RatioOf(ValueOf(*entry, CheckValue::sigmaS, side), a.sigmaSa),
                                                   RatioOf(ValueOf(*entry, CheckValue::tauM, side), a.tauMa)};
                    for (int i = 0; i < 3; ++i) {
                        Maximum& m = maxima[i];
                        // An unbounded ratio carries the value 0, so comparing values alone would
                        // lose it. It outranks numbers and is not replaced once held: of two
                        // unbounded cases the first is named.
                        const bool greater =
                            !m.ratio.unbounded && (ratios[i].unbounded || ratios[i].value > m.ratio.value);
                        if (greater)
                            m = {ratios[i], state, c};
                    }
                }
            std::vector<ReportArg> cells{side == 1 ? "スパン" + std::to_string(s) : std::string(),
                                         side == 1 ? "頂版" : "底版"};
            bool fails = false;
            for (const Maximum& m : maxima) {
                // Without a checked case the ratio still holds its starting value, which must not
                // be printed.
                cells.emplace_back(checked ? m.ratio.Cell() : std::string(kNoValue));
                cells.emplace_back(FormatCaseLabel(m.state, m.combination));
                fails = fails || m.ratio.Fails();
            }
            // Nothing checked is no pass.
            cells.emplace_back(!checked ? kNoValue : fails ? "OUT" : "OK");
            // The two rows of a span form a pair: the top-slab row carries the span name, with a 2
            // for that column, and the bottom-slab row follows with the cell empty. Their order
            // must stay.
            if (side == 1)
                writer.ADDRowData(ReportArg(std::move(cells)), C::BORDER_TYPE_SEPA, false, {1, 1}, {}, centred,
                                  {2, 0, 0, 0, 0, 0, 0, 0, ""});
            else
                writer.CreateRowData(C::BORDER_TYPE_ALL, {}, {}, centred, ReportArg(std::move(cells)));
        }
    }
    writer.WriteChart({.Leftmargin = 0, .Section = 2});
}

// ---- Detail ----

namespace {

// An allowable stress of the detail table: the digits it has (0.585 of 0.39 × 1.5), so that the
// ratio row follows from it.
std::string AllowableCell(double allowable, int width, int decimals)
{
    return UnitKeta::FormatExact(allowable, width, decimals, decimals + 2);
}

// A stress of the detail table: `decimals`, or more where the ratio row would not follow from the
// printed stress and allowable (τm 0.035 against 0.39 printed as 0.04 gives 0.10, not 0.09).
std::string StressCell(double stress, double allowable, int width, int decimals)
{
    const StressRatio ratio = RatioOf(stress, allowable);
    // The limit is read back from its own cell text, so the test below uses the figures a reader
    // would divide.
    const double shown = text::ParseDouble(AllowableCell(allowable, 1, decimals));
    // The loop needs no end condition: at the third try d equals decimals + 2 and the test
    // returns.
    for (int d = decimals;; ++d) {
        const std::string cell = FormatFixed(stress, width, d);
        const double printed = text::ParseDouble(FormatFixed(stress, 1, d));
        // The zero test must precede the division. For 0.035 against 0.39 the ratio is 0.09: two
        // decimals give 0.04 / 0.39 = 0.103, off by 0.013, so a third is added, and 0.035 / 0.39 =
        // 0.0897 is accepted. The factor just under 1 makes a gap of a full 0.01 too large.
        if (ratio.unbounded || IsNearEqual(shown, 0) || d == decimals + 2 ||
            std::fabs(printed / shown - ratio.value) < 0.01 * (1 - 1e-9))
            return cell;
    }
}

} // namespace

// The local lambda row builds the table: it asks CheckedEntry for each of the six columns and
// hands the entry to a cell function, which the helpers after it make. Whether the span has a
// section is left to the caller.
void WriteStressDetailTable(clsZVOut& report, int side, int variant, int span, const StressFactors& factors,
                            const StressCaseFlags& caseFlags)
{
    if (span < 1 || span > rpt::kSpans)
        return;
    side = side == 1 ? 1 : 2;
    const KukeiSpanRecord& sec = mInp13.span[span];
    const SideBars bars = BarsOf(sec, side);

    report.CreateChart({.FontName = clsZVOut::FONT_MINCHO, .FontSize = 8, .ExtLeading = 6, .TableBorder = 0.4,
                        .CellBorder = 0.4, .ColNum = 9, .ColWidth = {28, 8, 10, 12, 12, 12, 12, 12, 12},
                        .Switch = 4, .Paging = C::PAGE_SEPA, .Header = 2});
    const ReportArg centred(std::vector<ReportArg>(9, ReportArg(C::ALIGN_H_CENTER)));
    std::vector<ReportArg> body(9, ReportArg(C::ALIGN_H_CENTER));
    body[0] = C::ALIGN_H_LEFT;
    const ReportArg bodyAlign(std::move(body));

    report.CreateRowData(C::BORDER_TYPE_SEPA, {1, 3, 5, 8, 10, 14, 16}, {}, centred,
                         {"項目", "記号", "単位", "", "常時", "", "", "地震時", ""});
    report.CreateRowData(C::BORDER_TYPE_ALL, false, {}, bodyAlign,
                         {"", "", "", "ケース1", "ケース2", "ケース3", "ケース1", "ケース2", "ケース3"});

    // One data row: its six case cells from `value` of the column's entry, "----" where the column
    // takes no part.
    using CellOf = std::function<std::string(int k, const TateSpanRecord& entry)>;
    // The cell function is called only with an existing entry, so it needs no null test. Constant
    // texts such as the member width also become dashes in an unchecked column.
    auto row = [&](const std::string& item, const std::string& symbol, const std::string& unit, const CellOf& value,
                   int borderType = C::BORDER_TYPE_ALL) {
        std::vector<ReportArg> cells{item, symbol, unit};
        for (int k = 1; k <= 6; ++k) {
            const TateSpanRecord* entry = CheckedEntry(variant, k, span, side, caseFlags);
            cells.emplace_back(entry ? value(k, *entry) : std::string(kNoValue));
        }
        if (borderType == C::BORDER_TYPE_SEPA)
            report.CreateRowData(borderType, {2, 4}, {}, bodyAlign, ReportArg(std::move(cells)));
        else
            report.CreateRowData(borderType, false, {}, bodyAlign, ReportArg(std::move(cells)));
    };
    // The inner lambda copies the parameters, since they are gone once the outer one returns. The
    // helpers below do the same.
    auto value = [side](CheckValue v, int width, int decimals) {
        return [=](int, const TateSpanRecord& e) { return FormatFixed(ValueOf(e, v, side), width, decimals); };
    };
    auto fixed = [](std::string text) { return [text](int, const TateSpanRecord&) { return text; }; };
    auto cover = [](double mm) {
        return [mm](int, const TateSpanRecord&) {
            return IsNearEqual(mm, 0) ? std::string(kNoValue) : FormatFixed(mm, 5, 0);
        };
    };
    // The pointer to member picks the limit, so one helper serves the three ratios. It uses the
    // same functions as the summary, which keeps both tables in agreement.
    auto ratio = [&](CheckValue stress, double StressAllowables::*allowable) {
        return [=](int k, const TateSpanRecord& e) {
            return RatioOf(ValueOf(e, stress, side), AllowableStresses(k, factors[k]).*allowable).Cell();
        };
    };
    auto allowed = [&](double StressAllowables::*allowable, int width, int decimals) {
        return [=](int k, const TateSpanRecord&) {
            return AllowableCell(AllowableStresses(k, factors[k]).*allowable, width, decimals);
        };
    };
    // A stress that has a ratio row: printed so that the row follows from it.
    auto stress = [&](CheckValue v, double StressAllowables::*allowable, int width, int decimals) {
        return [=](int k, const TateSpanRecord& e) {
            return StressCell(ValueOf(e, v, side), AllowableStresses(k, factors[k]).*allowable, width, decimals);
        };
    };

    const int axialMode = OPTTATE.axialMode;
    if (axialMode == 2 || axialMode == 4)
        row("計算方法", "", "", [side](int, const TateSpanRecord& e) {
            return std::string(e.method[side] == 1 ? "矩形断面" : "Ｔ形断面");
        });
    // Moment and shear are printed as magnitudes; the axial force below keeps its sign.
    row("モーメント", "Ｍ", out1::unitMoment, [side](int, const TateSpanRecord& e) {
        return FormatFixed(std::fabs(ValueOf(e, CheckValue::moment, side)), 5, 3);
    });
    row("せん断力", "Ｓ", out1::unitForce, [side](int, const TateSpanRecord& e) {
        return FormatFixed(std::fabs(ValueOf(e, CheckValue::shear, side)), 5, 3);
    });
    if (axialMode != 0)
        row("軸力", "Ｎ", out1::unitForce, value(CheckValue::axial, 5, 3));
    row("部材幅", "Ｂ", out1::unitMm, fixed(FormatFixed(sec.width * 1000, 5, 0)));
    row("部材高", "Ｈ", out1::unitMm, fixed(FormatFixed(sec.height * 1000, 5, 0)));
    row("有効高", "ｄ", out1::unitMm, value(CheckValue::effDepth, 5, 0));
    // Each layer takes two rows, the bars and then their cover. Zero bars or a zero cover print as
    // dashes.
    row("使用鉄筋", "", "", fixed(FormatBarText(bars.dia1, bars.count1)), C::BORDER_TYPE_VERT);
    row("１段目", "ｄ'", out1::unitMm, cover(bars.cover1));
    row("使用鉄筋", "", "", fixed(FormatBarText(bars.dia2, bars.count2)), C::BORDER_TYPE_VERT);
    row("２段目", "ｄ'", out1::unitMm, cover(bars.cover2));
    row("鉄筋量", "Ａ@_{s}", out1::unitMm2, value(CheckValue::steelArea, 5, 1));
    // This is neutralAxis, a different entry from the neutralAxisT of the conditions table, so the
    // two figures need not agree.
    row("中立軸", "ｘ", out1::unitMm, value(CheckValue::neutralAxis, 5, 1));
    // The decimals of the three stress rows, 1, 1 and 2, must equal those of the matching limit
    // rows below, because StressCell rebuilds the printed limit from them to choose its digits.
    row("コンクリート圧縮応力度", "σ@_{c}", out1::unitStress, stress(CheckValue::sigmaC, &StressAllowables::sigmaCa, 5, 1));
    row("鉄筋引張応力度", "σ@_{s}", out1::unitStress, stress(CheckValue::sigmaS, &StressAllowables::sigmaSa, 5, 1));
    row("平均せん断応力度", "τ@_{m}", out1::unitStress, stress(CheckValue::tauM, &StressAllowables::tauMa, 4, 2));
    row("コンクリート許容圧縮応力度", "σ@_{ca}", out1::unitStress, allowed(&StressAllowables::sigmaCa, 5, 1));
    row("鉄筋の許容引張応力度", "σ@_{sa}", out1::unitStress, allowed(&StressAllowables::sigmaSa, 5, 1));
    row("許容平均せん断応力度", "τ@_{ma}", out1::unitStress, allowed(&StressAllowables::tauMa, 4, 2));
    // Each stress must be paired with its own limit by hand; a mismatch would compile, since the
    // three limits have the same type.
    row(" σ@_{c} / σ@_{ca} ＜ 1.00", "", "", ratio(CheckValue::sigmaC, &StressAllowables::sigmaCa),
        C::BORDER_TYPE_SEPA);
    row(" σ@_{s} / σ@_{sa} ＜ 1.00", "", "", ratio(CheckValue::sigmaS, &StressAllowables::sigmaSa),
        C::BORDER_TYPE_SEPA);
    row(" τ@_{m} / τ@_{ma} ＜ 1.00", "", "", ratio(CheckValue::tauM, &StressAllowables::tauMa), C::BORDER_TYPE_SEPA);
    report.WriteChart({.Leftmargin = 0, .Section = 2});
}

} // namespace Out_vertical
