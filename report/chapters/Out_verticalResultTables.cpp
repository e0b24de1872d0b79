// The tables of the results half: combinations, camber, the per-span result lists, the joint
// displacements and the section-force extremes of one result file.
#include "report/chapters/Out_verticalResult.h"

#include "platform/text/NumberFormat.h"
#include "report/chapters/TateBasisText.h"
#include "report/core/CommonHari.h"
#include "report/core/SharedLookups.h"
#include "report/core/UnitKeta.h"
#include "report/core/clsZVOut.h"
#include "report/core/out1.h"

#include <algorithm>

using C = clsConstZVOut;
using UnitKeta::FormatFixed;
using tatebasis::kNoValue;
using tatebasis::SpanCount;

namespace {

// One look for the tables in these functions; callers pass the column count and one width per
// column. The result is returned by value, so fields such as Paging and Header can still be set
// before CreateChart, as WriteSpanResultTables does.
ChartArgs TableArgs(int columns, ReportArg widths)
{
    return {.FontName = clsZVOut::FONT_MINCHO, .FontSize = 10, .ExtLeading = 6, .TableBorder = 0.4,
            .CellBorder = 0.4, .ColNum = columns, .ColWidth = std::move(widths), .Switch = 4};
}

ReportArg Aligns(std::size_t n, int align = C::ALIGN_H_CENTER)
{
    return ReportArg(std::vector<ReportArg>(n, ReportArg(align)));
}

// A row of centred cells with all borders.
void Row(clsZVOut& zv, std::vector<ReportArg> cells)
{
    // Counted before the cells are moved: the order in which the call's arguments are evaluated is
    // not fixed, so cells.size() in there could read an emptied vector.
    const std::size_t n = cells.size();
    zv.CreateRowData(C::BORDER_TYPE_ALL, false, {}, Aligns(n), ReportArg(std::move(cells)));
}

// A header row of centred cells with the listed borders and spans.
void SepaRow(clsZVOut& zv, ReportArg borders, ReportArg spans, std::vector<ReportArg> cells)
{
    const std::size_t n = cells.size();
    zv.CreateRowData(C::BORDER_TYPE_SEPA, std::move(borders), std::move(spans), Aligns(n),
                     ReportArg(std::move(cells)));
}

// Spans and files both count from 1, so index 0 is refused as well as one past the end. The
// pointer leads into the shared CommonHari::tateOut and must not outlive a change of that table.
const TateOutSpan* TableSpanOf(int s, int f)
{
    if (f < 1 || f > CommonHari::kFiles || s < 1 || static_cast<std::size_t>(s) >= CommonHari::tateOut.size())
        return nullptr;
    return &CommonHari::tateOut[s][f];
}

// Returns a copy, and a default-constructed record for an index out of range, so callers print
// from it without a test.
TateOutExtremes SpanExtremesOf(int s, int f)
{
    if (f < 1 || f > CommonHari::kFiles || s < 1 || static_cast<std::size_t>(s) >= CommonHari::spanExtremes.size())
        return {};
    return CommonHari::spanExtremes[s][f];
}

// Points are stored from index 1, so 20 points need an x of at least 21 entries. Only x is
// measured; the other columns are read with the same index and must be as long.
bool HasPoints(const TateOutSpan* s)
{
    return s && s->pointCount > 0 && s->x.size() > static_cast<std::size_t>(s->pointCount);
}

} // namespace

namespace Vertical_chart2 {

// Compares the unrounded value, so two rows that both print 12.3 are marked together only if both
// nearly equal an extreme. Ties mark several rows.
std::string FormatMarkedValue(double value, double minValue, double maxValue, int width, int decimals)
{
    const std::string text = FormatFixed(value, width, decimals);
    if (UnitKeta::IsNearEqual(value, minValue) || UnitKeta::IsNearEqual(value, maxValue))
        return "{@BColor=yellow;@Underline=single;" + text + "}";
    return text;
}

// A span without points still gets its heading, with a count of 0, and the header rows.
void WriteSpanResultTables(clsZVOut& zv, int fileIndex)
{
    // 相対 is the engine's difference of the displacements, each column rounded once.
    tatebasis::Line(zv, std::string("　　") + out1::kRoundedCellsNote, 3);
    for (int s = 1; s <= SpanCount(); ++s) {
        const TateOutSpan* span = TableSpanOf(s, fileIndex);
        // A count of 0 stops the row loop from running, which protects the reads through span when
        // it is null.
        const int n = HasPoints(span) ? span->pointCount : 0;
        const TateOutExtremes e = SpanExtremesOf(s, fileIndex);
        zv.TextWriteEx("　　" + std::to_string(s) + "スパン目（照査位置数 " + std::to_string(n) + "箇所）", {}, {}, {}, {},
                       9, {}, 2);
        ChartArgs args = TableArgs(12, {9, 8, 8, 8, 8, 8, 8, 8, 12, 14, 14, 12});
        args.Paging = 0;
        args.Header = 3;
        zv.CreateChart(args);
        // A number above 1 joins that many columns, and the zeros after it stand for the columns
        // covered: 1 + 2 + 5 + 4 × 1 makes 12. Covered cells still need an empty string in the
        // header rows.
        const ReportArg spans = {1, 2, 0, 5, 0, 0, 0, 0, 1, 1, 1, 1};
        SepaRow(zv, {1, 3, 4, 5, 7, 8, 9, 10, 11, 12, 13, 14, 15, 17, 19, 21, 23}, spans,
                {"Ｘ", "軸方向変位", "", "鉛直方向変位", "", "", "", "", "Ｎ", "Ｓ", "Ｍ", "Ｒ"});
        // The reaction is a force per metre of culvert.
        SepaRow(zv, {1, 4, 8, 10, 12, 14, 17, 19, 21, 23}, spans,
                {out1::unitM, out1::unitMm, "", out1::unitMm, "", "", "", "", out1::unitForce, out1::unitForce,
                 out1::unitMoment, out1::unitLineLoad});
        Row(zv, {"", "地盤", "函体", "地盤", "函体", "相対", "許容", "判定", "", "", "", ""});
        for (int k = 1; k <= n; ++k) {
            const double d = text::Difference(span->boxVertDisp[k], span->groundVertDisp[k]);
            const double r = text::ParseDouble(FormatFixed(d, 8, 1));
            // Judged on the printed values of both columns.
            const double allow =
                text::ParseDouble(FormatFixed(r >= 0 ? GetYieldDisp(s, span->x[k]) : -Inp01.relativeAllowMm, 4, 1));
            // The limit has the sign of r, so the comparison turns round for a negative r.
            // Equality passes: against 50.0, 50.0 is OK and 50.1 is OUT; against -50.0, -50.1 is
            // OUT. A small negative difference that prints as zero takes the positive branch.
            const bool out = r >= 0 ? allow < r : allow > r;
            Row(zv, {FormatFixed(span->x[k], 2, 3),
                     FormatMarkedValue(span->groundAxialDisp[k], e.groundAxialMin, e.groundAxialMax, 4, 1),
                     FormatFixed(span->boxAxialDisp[k], 4, 1),
                     FormatMarkedValue(span->groundVertDisp[k], e.groundVertMin, e.groundVertMax, 4, 1),
                     FormatMarkedValue(span->boxVertDisp[k], e.boxVertMin, e.boxVertMax, 4, 1), FormatFixed(r, 4, 1),
                     FormatFixed(allow, 4, 1), out ? "OUT" : "OK",
                     FormatMarkedValue(span->axialForce[k], e.axialForceMin, e.axialForceMax, 7, 2),
                     FormatMarkedValue(span->shearForce[k], e.shearForceMin, e.shearForceMax, 8, 2),
                     FormatMarkedValue(span->moment[k], e.momentMin, e.momentMax, 8, 2),
                     FormatMarkedValue(span->reaction[k], e.reactionMin, e.reactionMax, 7, 2)});
        }
        zv.WriteChart({.Leftmargin = 8, .sScale = 0.9, .Paging = 0, .Header = 3, .VSpace = 3, .Section = 1});
        zv.TextWriteEx(std::string("　　※ 下線部：") + (tatebasis::DivisionPointExtremes() ? "分割点の最大・最小値" : "最大・最小値") +
                           "　Ｎ：軸力　Ｓ：せん断力　Ｍ：曲げモーメント　Ｒ：反力",
                       {}, {}, {}, {}, 9, {}, 3);
        zv.LineSpaces(1);
    }
}

} // namespace Vertical_chart2

namespace Out_vertical {

// Lists the normal combinations, then the earthquake ones, leaving out mode 0. The three load
// columns are written out by hand, so a change of rpt::kCases also needs new headings, widths and
// marks here.
void WriteConbineTable(clsZVOut& report)
{
    report.CreateChart(TableArgs(6, {30, 24, 10, 10, 10, 10}));
    SepaRow(report, {1, 3, 6, 8, 11}, {1, 1, 3, 0, 0, 1}, {"組合せ", "名称", "単体荷重", "", "", "割増係数"});
    Row(report, {"ケース番号", "", "ケース 1", "ケース 2", "ケース 3", ""});
    const ReportArg align = {C::ALIGN_H_LEFT, C::ALIGN_H_LEFT, C::ALIGN_H_CENTER,
                             C::ALIGN_H_CENTER, C::ALIGN_H_CENTER, C::ALIGN_H_CENTER};
    auto mark = [](bool included) { return included ? "○" : "×"; };
    for (const bool normal : {true, false})
        for (int c = 1; c <= rpt::kCases; ++c) {
            const int mode = normal ? Inp08.caseModeN[c] : Inp08.caseModeE[c];
            if (mode == 0)
                continue;
            const std::string n = std::to_string(c);
            const bool(&use)[rpt::kCases + 1] = normal ? Inp08.caseUseN[c] : Inp08.caseUseE[c];
            std::string label, factor;
            if (normal) {
                // A normal combination in another non-zero mode is shown in parentheses and
                // without a factor, because it gets no stress check of its own.
                label = mode == 1 ? "常　時　ケース" + n : "(平常時　ケース" + n + ")";
                factor = mode == 1 ? FormatFixed(Inp08.caseFactorN[c], 2, 2) : "-----";
            } else {
                // Here the mode changes only the label. The factor is printed either way, since
                // the stress check applies it in both modes.
                label = mode == 1 ? "地震時　ケース" + n : "地震時重ね合わせ　ケース" + n;
                factor = FormatFixed(Inp08.caseFactorE[c], 2, 2);
            }
            report.CreateRowData(C::BORDER_TYPE_ALL, false, {}, align,
                                 {label, UnitKeta::CellText(normal ? Inp08.caseNameN[c] : Inp08.caseNameE[c]), mark(use[1]), mark(use[2]),
                                  mark(use[3]), factor});
        }
    report.WriteChart({.Header = 2, .Section = 3});
    report.LineSpaces(1);
}

void WriteCamberTable(clsZVOut& report)
{
    // Bounds the input count before it serves as an index. The loop prints at most 5 × 10 points,
    // so a kCamberPoints above 50 would need more blocks.
    const int count = std::clamp(mInp12.camberCount, 0, rpt::kCamberPoints);
    report.CreateChart(TableArgs(11, {18, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8}));
    // Each block is three rows for ten points. With 23 points the blocks cover 1 to 10, 11 to 20
    // and 21 to 30, and the cells for 24 to 30 stay blank to complete the grid.
    for (int b = 0; b < 5; ++b) {
        std::vector<ReportArg> no{"No"}, pos{"設定位置(m)"}, value{"キャンバー量(mm)"};
        for (int j = 1; j <= 10; ++j) {
            const int i = 10 * b + j;
            const bool filled = i <= count;
            no.emplace_back(filled ? std::to_string(i) : std::string());
            pos.emplace_back(filled ? FormatFixed(mInp12.camberPos[i], 3, 3) : std::string());
            value.emplace_back(filled ? FormatFixed(mInp12.camberValue[i] * 1000, 4, 1) : std::string());
        }
        Row(report, std::move(no));
        Row(report, std::move(pos));
        Row(report, std::move(value));
        // Tested after the rows, so a count of 0 still prints one empty block, while a count of 20
        // stops after the second block without a blank third.
        if (10 * b + 10 >= count)
            break;
    }
    report.WriteChart({.Leftmargin = 2, .Header = 2, .Section = 1});
    report.LineSpaces(1);
    report.TextWriteEx("※ 設定位置は函体左端を原点とする。", {}, clsZVOut::FONT_GOTHIC, {}, {}, 9, {}, 2);
}

double RadToDeg(double rad)
{
    return rad * 180 / 3.14159265358979;
}

// For n spans this prints the left end, the joints between neighbours and the right end. With 3
// spans the rows are start, 2-1, 3-2 and end.
void WriteJointDispTable(clsZVOut& report, int setIndex)
{
    const int n = SpanCount();
    report.CreateChart(TableArgs(8, {16, 25, 11, 25, 11, 11, 11, 11}));
    SepaRow(report, {1, 3, 5, 7, 9, 11, 14}, {1, 1, 1, 1, 1, 1, 2, 0},
            {"", "函軸変位量", "開口", "函体沈下量", "目違い", "初期折れ角", "折れ角", ""});
    Row(report, {"", "(mm)", "(mm)", "(mm)", "(mm)", "(°)", "(rad)", "(°)"});
    auto F = [](double v, int w, int d) { return FormatFixed(v, w, d); };
    // A value of the first or the last point of a span; "----" when the span has no points.
    auto first = [&](int s, bool axial) -> std::string {
        const TateOutSpan* span = TableSpanOf(s, setIndex);
        return HasPoints(span) ? F(axial ? span->boxAxialDisp[1] : span->boxVertDisp[1], 5, 3) : kNoValue;
    };
    auto last = [&](int s, bool axial) -> std::string {
        const TateOutSpan* span = TableSpanOf(s, setIndex);
        if (!HasPoints(span))
            return kNoValue;
        // Points start at index 1, so the right end of the span is at pointCount itself.
        const int k = span->pointCount;
        return F(axial ? span->boxAxialDisp[k] : span->boxVertDisp[k], 5, 3);
    };
    bool differences = false; // an opening or a step printed beside the ends it comes from
    for (int i = 0; i <= n; ++i) {
        if (i == 0 || i == n) {
            const bool start = i == 0;
            Row(report, {start ? "始点" : "終点", start ? first(1, true) : last(n, true), kNoValue,
                         start ? first(1, false) : last(n, false), kNoValue, kNoValue, kNoValue, kNoValue});
            continue;
        }
        // Joint i lies between spans i and i + 1; its opening, step and angle are read from the
        // record of the right-hand span.
        const TateOutSpan* right = TableSpanOf(i + 1, setIndex);
        const bool known = HasPoints(right) && HasPoints(TableSpanOf(i, setIndex));
        auto pair = [&](bool axial) -> std::string {
            // The parentheses keep a negative second value readable, as in 1.200-(-0.300). Both
            // spans must have points, or the cell shows dashes.
            return known ? first(i + 1, axial) + "-(" + last(i, axial) + ")" : std::string(kNoValue);
        };
        const bool joint = HasPoints(right);
        differences = differences || (known && joint);
        // The initial angle is input data from Inp11, so it is printed even when the spans have no
        // results. Radians and degrees are both formatted from the same unrounded angle.
        Row(report, {"スパン(" + std::to_string(i + 1) + "-" + std::to_string(i) + ")間", pair(true),
                     joint ? F(right->jointOpening, 3, 3) : kNoValue, pair(false),
                     joint ? F(right->jointStep, 3, 3) : kNoValue, F(Inp11.spring[i][4], 3, 3),
                     joint ? F(right->jointAngle, 2, 5) : kNoValue,
                     joint ? F(RadToDeg(right->jointAngle), 3, 3) : kNoValue});
    }
    report.WriteChart({.Leftmargin = 4, .sScale = 0.9, .Paging = 0, .Header = 2, .VSpace = 3, .Section = 1});
    // The opening and the step are the engine's, beside the printed ends they differ from.
    if (differences)
        tatebasis::Line(report, std::string("　") + out1::kRoundedCellsNote, 3);
    report.LineSpaces(1);
}

// A span without a record shows the values of a default-constructed TateOutExtremes, not dashes.
void WriteForceSummaryTable(clsZVOut& report, int setIndex)
{
    report.CreateChart(TableArgs(11, {11, 11, 11, 11, 11, 12, 12, 12, 12, 9, 9}));
    const ReportArg spans = {1, 2, 0, 2, 0, 2, 0, 2, 0, 2, 0};
    SepaRow(report, {1, 3, 4, 5, 7, 8, 9, 11, 12, 13, 15, 16, 17, 19, 20, 21}, spans,
            {"スパン", "軸力", "", "せん断力", "", "モーメント", "", "反力", "", "相対沈下量", ""});
    // The reaction is a force per metre of culvert.
    SepaRow(report, {1, 4, 8, 12, 16, 20}, spans,
            {"番号", out1::unitForce, "", out1::unitForce, "", out1::unitMoment, "", out1::unitLineLoad, "", "(mm)", ""});
    Row(report, {"", "MIN", "MAX", "MIN", "MAX", "MIN", "MAX", "MIN", "MAX", "MIN", "MAX"});
    auto cells = [](const std::string& label, const TateOutExtremes& e, bool underline) {
        auto u = [underline](std::string t) { return underline ? "{@Underline=single;" + t + "}" : t; };
        return std::vector<ReportArg>{label,
                                      u(FormatFixed(e.axialForceMin, 6, 2)),
                                      u(FormatFixed(e.axialForceMax, 6, 2)),
                                      u(FormatFixed(e.shearForceMin, 6, 2)),
                                      u(FormatFixed(e.shearForceMax, 6, 2)),
                                      u(FormatFixed(e.momentMin, 7, 2)),
                                      u(FormatFixed(e.momentMax, 7, 2)),
                                      u(FormatFixed(e.reactionMin, 7, 2)),
                                      u(FormatFixed(e.reactionMax, 7, 2)),
                                      u(FormatFixed(e.relVertMin, 4, 2)),
                                      u(FormatFixed(e.relVertMax, 4, 2))};
    };
    for (int s = 1; s <= SpanCount(); ++s)
        Row(report, cells("スパン" + std::to_string(s), SpanExtremesOf(s, setIndex), false));
    // The overall extremes are taken from fileExtremes, not derived from the rows above, so both
    // sources must be filled from the same results to agree.
    const TateOutExtremes whole =
        setIndex >= 1 && setIndex <= CommonHari::kFiles ? CommonHari::fileExtremes[setIndex] : TateOutExtremes{};
    Row(report, cells("全スパン", whole, true));
    report.WriteChart({.Leftmargin = 4, .sScale = 0.9, .Paging = 0, .Header = 3, .VSpace = 3, .Section = 1});
    // Tension is positive here, while the stress tables count compression as positive; the same
    // force changes sign between the two.
    report.TextWriteEx("軸力(＋)：引張り", 12, {}, {}, {}, {}, {}, 1);
    report.LineSpaces(1);
}

} // namespace Out_vertical
