/*
 * Keeps longitudinal loads at their place along the culvert when the span layout changes:
 * span-relative positions become distances from the left end of span 1 and are stored again under
 * the new spans. AfterAxisChange and AfterSpanSettingChange drive this on the global records,
 * build one notice and reset the force points. Both need the old layout as well as the new, so it
 * is copied out before anything overwrites it. RedistributeTateLoads moves one list, and loads it
 * cannot store come back as UnplacedLoad entries for the notice. AddBlockEndPoints works
 * separately, from block lengths to section-force positions.
 */
#include "main/engine/SpanChange.h"

#include <algorithm>
#include <cstring>

#include "main/model/CKd4App.h"
#include "main/model/ConditionRecords.h"
#include "main/model/DomainCodes.h"
#include "main/model/ResultRecords.h"
#include "main/model/Tolerance.h"
#include "platform/messages/MessageService.h"
#include "platform/text/Cp932.h"
#include "platform/text/NumberFormat.h"

namespace {

// Row indices into loadValue: 3 and 4 hold the start and end positions, 5 and 6 the intensities at
// those positions.
constexpr int kRowStart = 3;
constexpr int kRowEnd = 4;
constexpr int kRowStartValue = 5;
constexpr int kRowEndValue = 6;
constexpr int kTrapezoid = 4;
constexpr int kListedLoads = 20; // lines per group in the notice; the rest is counted

constexpr const char* kLoadsMoved = "★スパン長のデータが変更されましたので、荷重データを調整します。\n"
                                    "  ただし、端点部による荷重データの振り分けに関しては別途調整してください。";
constexpr const char* kDivisionReset = "\n\n★スパン長のデータが変更されましたので、計算に使用する計算分割数を初期化します。";
constexpr const char* kLostHeading = "\n\n★次の荷重は新しいスパンのどこにも入らないため削除しました。";
// The limit is written into the text, so a change of kMaxSpanLoads has to be made here too.
constexpr const char* kOverflowHeading = "\n\n★次の荷重は1スパンの荷重数 20 を超えるため削除しました。";

// Rows that move with a load as they are; rows 3 and 4 are positions.
constexpr int kCopiedRows[] = {0, 1, 2, 5, 6};

void CopyName(char (&to)[kRecordNameSize], const char (&from)[kRecordNameSize])
{
    std::memcpy(to, from, kRecordNameSize);
    // The copy takes the whole buffer, so a source that fills it has no terminator; forcing one
    // costs such a name its last byte.
    to[kRecordNameSize - 1] = '\0';
}

// A load lifted out of its list. stored becomes true as soon as a new span claims the load, even
// if that span is full, which keeps an overflowing load from being reported as lost too.
struct Gathered {
    TateLoadItem item;
    int oldSpan; // from 1
    bool stored = false;
};

// Walks the old spans with x as the running left end: with spans of 10 m, a load at 3 m in span 2
// becomes 13 m. A trapezoid already stored as pieces in several spans stays several items; the
// pieces are not joined again.
std::vector<Gathered> Gather(const TateLoadList& list, const SpanLayout& spans)
{
    std::vector<Gathered> items;
    double x = 0.0;
    for (int s = 0; s < spans.count; ++s) {
        const int loads = Bounded(list.loadCount[s], kMaxSpanLoads);
        for (int k = 0; k < loads; ++k) {
            Gathered g{};
            CopyTateLoadToAbs(g.item, list.span[s], k, x);
            g.oldSpan = s + 1;
            items.push_back(g);
        }
        x += spans.length[s];
    }
    return items;
}

bool BelongsToSpan(const TateLoadItem& item, double x, double e)
{
    const double start = item.loadValue[kRowStart];
    const double end = item.loadValue[kRowEnd];
    // The span is closed on the left and open on the right, so a load at 10 m on two 10 m spans
    // goes to span 2 only. A load starting at the right end of the last span belongs nowhere.
    if (!IsLessTol(start, x) && IsLessTol(start, e))
        return true;
    // A trapezoid lies in every span it overlaps: the middle spans of a long one, and a piece that
    // ends exactly at a span end.
    if (item.loadType == kTrapezoid && !IsZeroTol(end))
        return IsLessTol(start, e) && IsGreaterTol(end, x);
    return IsGreaterTol(end, x) && IsLessTol(end, e) && !IsZeroTol(end);
}

// The intensity of a trapezoid at position p (both in m from the culvert's left end).
double IntensityAt(const TateLoadItem& item, double p)
{
    const double start = item.loadValue[kRowStart], end = item.loadValue[kRowEnd];
    const double q1 = item.loadValue[kRowStartValue], q2 = item.loadValue[kRowEndValue];
    // A trapezoid without length would divide by zero below, so it takes its start intensity.
    if (!IsGreaterTol(end, start))
        return q1;
    return q1 + (q2 - q1) * (p - start) / (end - start);
}

// The position reported is the start of the whole load, even when only a later piece of a
// trapezoid found its span full.
UnplacedLoad Unplaced(const TateLoadItem& item, bool overflow, int span)
{
    UnplacedLoad u;
    u.overflow = overflow;
    u.span = span;
    u.nameCp932 = std::string(text::BufferText(item.loadName));
    u.start = item.loadValue[kRowStart];
    return u;
}

// ---- The notice ----

const char* ListLabel(int list)
{
    static const char* const labels[] = {"常時 ケース1", "常時 ケース2", "常時 ケース3",
                                         "地震時 ケース1", "地震時 ケース2", "地震時 ケース3"};
    return labels[list];
}

struct ListedLoad {
    int list;
    UnplacedLoad load;
};

std::string LoadLine(const ListedLoad& l)
{
    const std::string name = text::ToUtf8Lossy(l.load.nameCp932);
    // The span number counts in the new layout for an overflow and in the old one for a lost load,
    // so the text tells them apart.
    const std::string where = l.load.overflow ? text::FormatC("%d スパン目", l.load.span)
                                              : text::FormatC("変更前の %d スパン目", l.load.span);
    return text::FormatC("\n  %s 「%s」 位置 %.3f m (%s)", ListLabel(l.list), name.c_str(), l.load.start,
                         where.c_str());
}

// Formats one of the two groups out of the mixed list. With 23 matching loads it gives 20 lines
// and a count of 3; with none it gives an empty string, so no heading stands alone.
std::string LoadGroup(const std::vector<ListedLoad>& loads, bool overflow)
{
    std::string out;
    int listed = 0, rest = 0;
    for (const ListedLoad& l : loads) {
        if (l.load.overflow != overflow)
            continue;
        if (listed < kListedLoads) {
            out += LoadLine(l);
            ++listed;
        } else {
            ++rest;
        }
    }
    if (listed == 0)
        return {};
    if (rest > 0)
        out += text::FormatC("\n  ほか %d 件", rest);
    return (overflow ? kOverflowHeading : kLostHeading) + out;
}

// The index order, normal cases first, must match the labels in ListLabel.
TateLoadList& LoadList(int list)
{
    return list < kLoadCases ? g_TateLoad.listN[list] : g_TateLoad.listE[list - kLoadCases];
}

// Moves the loads of the six lists (normal cases, then earthquake cases) and gives the notice of
// the move, naming the loads that were dropped; none when there was no load to move.
std::string MoveAllLoads(const SpanLayout& oldSpans, const SpanLayout& newSpans)
{
    bool anyLoad = false;
    for (int list = 0; list < 2 * kLoadCases; ++list)
        for (int s = 0; s < oldSpans.count; ++s)
            anyLoad = anyLoad || Bounded(LoadList(list).loadCount[s], kMaxSpanLoads) > 0;
    if (!anyLoad)
        return {};
    std::vector<ListedLoad> dropped;
    for (int list = 0; list < 2 * kLoadCases; ++list) {
        // A fresh vector for each list lets its unplaced loads be tagged with the right list
        // index.
        std::vector<UnplacedLoad> unplaced;
        RedistributeTateLoads(LoadList(list), oldSpans, newSpans, unplaced);
        for (UnplacedLoad& u : unplaced)
            dropped.push_back({list, std::move(u)});
    }
    return kLoadsMoved + LoadGroup(dropped, false) + LoadGroup(dropped, true);
}

void ShowNotice(const std::string& message)
{
    // A notice of what follows a load notice alone starts without its blank lines.
    const std::size_t first = message.find_first_not_of('\n');
    // An empty message, as when nothing was adjusted, gives npos and no box appears.
    if (first != std::string::npos)
        msg::Show(message.substr(first), {}, msg::Buttons::Ok);
}

// Lengths are compared within tolerance, so rounding differences alone do not move loads. compared
// must not exceed kMaxSpans.
bool SameLayout(const SpanLayout& a, const SpanLayout& b, int compared)
{
    if (a.count != b.count)
        return false;
    for (int i = 0; i < compared; ++i)
        if (!IsEqualTol(a.length[i], b.length[i]))
            return false;
    return true;
}

bool LoadsFollowSpans() { return g_Kihon.loadPosMode == 0; }

// Adds the point to the first free slot unless it is there already.
void AddForcePoint(double (&slots)[kMaxForcePoints], double point)
{
    // Zero marks a free slot, so a point at 0 counts as already there and is not stored. If all
    // slots hold other values, the point is left out.
    for (double& slot : slots) {
        if (IsEqualTol(slot, point))
            return;
        if (IsZeroTol(slot)) {
            slot = point;
            return;
        }
    }
}

} // namespace

void CopyTateLoadToAbs(TateLoadItem& out, const TateLoadSpan& span, int index, double spanStart)
{
    out.loadType = span.loadType[index];
    for (int row : kCopiedRows)
        out.loadValue[row] = span.loadValue[row][index];
    CopyName(out.loadName, span.loadName[index]);
    out.autoFlag = span.loadAuto[index];
    out.loadValue[kRowStart] = spanStart + span.loadValue[kRowStart][index];
    out.loadValue[kRowEnd] = spanStart + span.loadValue[kRowEnd][index];
    // BelongsToSpan also looks at the end row, so a leftover end on another load type could place
    // the load in a second span.
    if (out.loadType != kTrapezoid) {
        out.loadValue[kRowEnd] = 0.0;
        out.loadValue[kRowEndValue] = 0.0;
    }
}

double CopyTateLoadToSpan(TateLoadSpan& span, int index, const TateLoadItem& item, double spanStart, double spanEnd)
{
    span.loadType[index] = item.loadType;
    for (int row : kCopiedRows)
        span.loadValue[row][index] = item.loadValue[row];
    CopyName(span.loadName[index], item.loadName);
    span.loadAuto[index] = item.autoFlag;
    double start = item.loadValue[kRowStart] - spanStart;
    // A piece continuing from an earlier span starts before this one. A trapezoid from 8 to 25 m
    // stored in the span from 10 to 20 m gets start 0 and end 10.
    if (IsLessTol(start, 0.0))
        start = 0.0;
    span.loadValue[kRowStart][index] = start;
    // Only a trapezoid has an end; the others keep 0 there.
    double end = 0.0;
    if (item.loadType == kTrapezoid)
        end = IsGreaterTol(item.loadValue[kRowEnd], spanEnd) ? spanEnd - spanStart : item.loadValue[kRowEnd] - spanStart;
    span.loadValue[kRowEnd][index] = end;
    return start;
}

SpanLayout SpansOf(const TateModelData& model)
{
    SpanLayout l;
    l.count = Bounded(model.spanCount, kMaxSpans);
    // Slots past count are copied as well, so readers must stop at count; the axis version below
    // leaves them 0.
    std::copy(std::begin(model.spanLength), std::end(model.spanLength), l.length);
    return l;
}

SpanLayout SpansOf(const KeijyoTateData& axis)
{
    SpanLayout l;
    l.count = Bounded(axis.spanCount, kMaxSpans);
    for (int s = 0; s < l.count; ++s) {
        const int blocks = Bounded(axis.blockCount[s], kMaxBlocks);
        for (int b = 0; b < blocks; ++b)
            l.length[s] += axis.blockLength[s][b];
    }
    return l;
}

void RedistributeTateLoads(TateLoadList& list, const SpanLayout& oldSpans, const SpanLayout& newSpans,
                           std::vector<UnplacedLoad>& unplaced)
{
    // All loads are copied out first, because the loop below writes into the same list.
    std::vector<Gathered> items = Gather(list, oldSpans);
    std::fill(std::begin(list.loadCount), std::end(list.loadCount), 0);
    for (Gathered& g : items) {
        // A trapezoid spread over three or more spans gets the intensities at its cuts.
        int pieces = 0;
        double at = 0.0;
        for (int s = 0; s < newSpans.count; ++s) {
            pieces += BelongsToSpan(g.item, at, at + newSpans.length[s]) ? 1 : 0;
            at += newSpans.length[s];
        }
        // With 10 m spans, a trapezoid from 8 to 25 m with intensities 10 and 27 makes three
        // pieces: 10 to 12, 12 to 22 and 22 to 27. One cut into only two pieces keeps both
        // original intensities in each.
        const bool interpolate = g.item.loadType == kTrapezoid && pieces >= 3;
        double x = 0.0;
        for (int s = 0; s < newSpans.count; ++s) {
            const double e = x + newSpans.length[s];
            if (BelongsToSpan(g.item, x, e)) {
                g.stored = true;
                std::int32_t& count = list.loadCount[s];
                if (count < kMaxSpanLoads) {
                    const int k = count++;
                    CopyTateLoadToSpan(list.span[s], k, g.item, x, e);
                    if (interpolate) {
                        TateLoadSpan& span = list.span[s];
                        // The position is rebuilt from the clipped row, while g.item keeps the
                        // uncut trapezoid, so neighbouring pieces agree at their cut.
                        span.loadValue[kRowStartValue][k] = IntensityAt(g.item, x + span.loadValue[kRowStart][k]);
                        span.loadValue[kRowEndValue][k] = IntensityAt(g.item, x + span.loadValue[kRowEnd][k]);
                    }
                } else {
                    unplaced.push_back(Unplaced(g.item, true, s + 1));
                }
            }
            x = e;
        }
        if (!g.stored)
            unplaced.push_back(Unplaced(g.item, false, g.oldSpan));
    }
}

void AfterAxisChange(const KeijyoTateData& before)
{
    // g_TateModel still holds the spans from before the change here; it is overwritten only after
    // this copy and the comparison.
    const SpanLayout oldSpans = SpansOf(g_TateModel);
    const SpanLayout newSpans = SpansOf(g_KeijyoTate);
    const bool changed = !SameLayout(oldSpans, newSpans, newSpans.count);

    g_TateModel.spanCount = newSpans.count;
    std::copy(std::begin(newSpans.length), std::end(newSpans.length), g_TateModel.spanLength);

    std::string message;
    if (changed && LoadsFollowSpans())
        message = MoveAllLoads(oldSpans, newSpans);
    // This decides only whether the notice mentions the division; the reset below runs regardless.
    // The comparison is bytewise, without tolerance, and an axis that had no spans before is not
    // reported.
    if (before.spanCount > 0
        && std::memcmp(before.blockLength, g_KeijyoTate.blockLength, sizeof before.blockLength) != 0)
        message += kDivisionReset;
    ShowNotice(message);
    theApp.ResetForcePoints();
}

void AfterSpanSettingChange(const TateModelData& before)
{
    // Unlike after an axis change, g_TateModel is already new here, so the old spans must come
    // from before.
    const SpanLayout oldSpans = SpansOf(before);
    const SpanLayout newSpans = SpansOf(g_TateModel);
    for (int i = 0; i < newSpans.count; ++i)
        if (!IsEqualTol(newSpans.length[i], oldSpans.length[i]))
            g_TateVal.blockCount[i] = 0;
    const bool changed = !SameLayout(oldSpans, newSpans, newSpans.count);

    std::string message;
    if (changed && LoadsFollowSpans())
        message = MoveAllLoads(oldSpans, newSpans);
    if (newSpans.count > 0) {
        // Added whenever spans exist, even if no length changed, so the notice then always
        // appears.
        message += kDivisionReset;
        ZeroRecord(g_Kukei);
    } else {
        g_Kihon.inputTateVal = 1;
    }
    ShowNotice(message);
    theApp.ResetForcePoints();
}

void AddBlockEndPoints(const KeijyoTateData& axis, TateOptionData& option)
{
    const int spans = AxisSpans(axis);
    for (int s = 0; s < spans; ++s) {
        const int blocks = Bounded(axis.blockCount[s], kMaxBlocks);
        double x = 0.0;
        // Starting at 1 leaves out the end of the last block. Blocks of 5, 5 and 4 m give 5,
        // 5.0001, 10 and 10.0001, measured from the span's own left end; the second of each pair
        // is stored only if IsEqualTol tells them apart.
        for (int b = 1; b < blocks; ++b) {
            x += axis.blockLength[s][b - 1];
            AddForcePoint(option.forcePoint[s], x);
            AddForcePoint(option.forcePoint[s], x + 0.0001);
        }
    }
}
