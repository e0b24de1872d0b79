/*
 * Checks the rows of the pile grid and inserts or deletes piles. The checks stop at the first bad
 * value and return a failure that carries the grid cell to go to, plus the tab where the normal
 * and seismic sides differ. Insertion and deletion run on a row table whose callbacks move a
 * pile's data in both sides, the inputs and the terms together, so one index means the same pile
 * everywhere.
 */
#include "main/dialogs/rules/PileRules.h"

#include <algorithm>

#include "main/dialogs/rules/RowOps.h"
#include "main/model/DomainCodes.h"
#include "main/model/Tolerance.h"
#include "platform/messages/MessageService.h"
#include "platform/text/NumberFormat.h"

namespace pile {

namespace {

// Tab 0 is the normal case and tab 1 the seismic one. The pile index counts from 0 and is shifted
// by kFirstRow to reach its grid row.
CheckFailure At(int tab, int col, int pileIndex, std::string message)
{
    CheckFailure f = FailAtCell(kGridId, col, kFirstRow + pileIndex, std::move(message));
    f.tab = tab;
    return f;
}

const char* StateTag(int tab) { return tab == 0 ? "[常時]" : "[地震時]"; }

// Span numbers count from 1, so the span must be checked before it indexes the lengths. With three
// spans, span 4 fails in column 1, while span 3 reads spanLength[2] and the position may run from
// 0 to that length, both ends included.
CheckResult CheckPosition(const YaitaSide& side, int tab, int i, int spanCount, const double* spanLength)
{
    const int span = side.pileSpan[i];
    // A span removed after the pile was placed has no length to test against.
    if (span < 1 || span > spanCount)
        return At(tab, 1, i, text::FormatC("%d 個目の矢板のスパン番号を範囲(1～%d)内で設定してください。%s", i + 1,
                                           spanCount, StateTag(tab)));
    const double l = spanLength[span - 1];
    if (!IsInRangeTol(0.0, side.pilePos[i], l))
        return At(tab, 2, i,
                  OutOfRangeMessage(text::FormatC("%d 個目の矢板位置", i + 1) + StateTag(tab), side.pilePos[i], 0.0, l, 3));
    return std::nullopt;
}

// The springs are tested in column order, 3 to 5, so the leftmost bad cell is reported first.
CheckResult CheckSprings(const YaitaSide& side, int tab, int i)
{
    const struct {
        const double* values;
        int col;
        const char* what;
    } springs[] = {{side.pileKv, 3, "鉛直"}, {side.pileKh, 4, "水平"}, {side.pileKr, 5, "曲げ"}};
    for (const auto& s : springs)
        if (!IsInRangeTol(0.0, s.values[i], kMaxSpring))
            return At(tab, s.col, i, text::FormatC("%d 個目の矢板の%sバネ定数を範囲内で設定してください。%s", i + 1,
                                                   s.what, StateTag(tab)));
    return std::nullopt;
}

// A per-pile array added to YaitaSide must be swapped here and reset in ClearSide, or its values
// would stay at the old index while the rest of the pile moves.
void SwapSide(YaitaSide& s, int a, int b)
{
    std::swap(s.pileSpan[a], s.pileSpan[b]);
    std::swap(s.pilePos[a], s.pilePos[b]);
    std::swap(s.pileKh[a], s.pileKh[b]);
    std::swap(s.pileKv[a], s.pileKv[b]);
    std::swap(s.pileKr[a], s.pileKr[b]);
}

void ClearSide(YaitaSide& s, int i)
{
    // Span 0 is outside the valid range, so CheckPosition rejects a cleared row until a span is
    // entered.
    s.pileSpan[i] = 0;
    s.pilePos[i] = s.pileKh[i] = s.pileKv[i] = s.pileKr[i] = 0.0;
}

// The callbacks hold a reference to the set, so the table must not outlive it. The count is a
// copy, which the caller has to write back.
rows::RowTable Table(PileSet& s)
{
    rows::RowTable t;
    t.count = Bounded(s.piles.pileCount, kMaxPiles);
    t.max = kMaxPiles;
    t.swap = [&s](int a, int b) {
        SwapSide(s.piles.normal, a, b);
        SwapSide(s.piles.seismic, a, b);
        std::swap(s.inputs.row[a], s.inputs.row[b]);
        std::swap(s.terms[a], s.terms[b]);
    };
    t.clear = [&s](int i) {
        ClearSide(s.piles.normal, i);
        ClearSide(s.piles.seismic, i);
        s.inputs.row[i] = YaitaInpRow{};
        s.terms[i] = YaitaOutData{};
    };
    return t;
}

} // namespace

// All tests of one pile come before the next pile. Within a pile both positions precede the
// springs, so a bad seismic position is reported ahead of a bad normal spring.
CheckResult CheckPiles(const YaitaData& y, int count, int spanCount, const double* spanLength)
{
    const int n = Bounded(count, kMaxPiles);
    spanCount = Bounded(spanCount, kMaxSpans);
    for (int i = 0; i < n; ++i) {
        if (auto f = CheckPosition(y.normal, 0, i, spanCount, spanLength))
            return f;
        if (auto f = CheckPosition(y.seismic, 1, i, spanCount, spanLength))
            return f;
        if (auto f = CheckSprings(y.normal, 0, i))
            return f;
        if (auto f = CheckSprings(y.seismic, 1, i))
            return f;
    }
    return std::nullopt;
}

CheckResult CheckPileInputs(const YaitaInpData& inp, int count)
{
    const int n = Bounded(count, kMaxPiles);
    for (int i = 0; i < n; ++i) {
        const YaitaInpRow& r = inp.row[i];
        // The piece count is widened to double so that one tolerance test serves every row of the
        // table. Column 2 has no entry here.
        const struct {
            double value, max;
            int col;
            const char* message;
        } checks[] = {
            {r.ap, 99.999, 1, "%d 個目の矢板の純断面積を範囲内で設定してください。"},
            {r.length, 99.999, 3, "%d 個目の矢板長さを範囲内で設定してください。"},
            {double(r.count), 99, 4, "%d 個目の枚数を範囲内で設定してください。"},
            {r.ai, 99.999, 5, "%d 個目の矢板先端面積を範囲内で設定してください。"},
            {r.perimeter, 99.999, 6, "%d 個目の矢板周長を範囲内で設定してください。"},
            {r.kvNormal, 99999999.99, 7, "%d 個目の鉛直方向地盤反力係数(常時)を範囲内で設定してください。"},
            {r.kvSeismic, 99999999.99, 8, "%d 個目の鉛直方向地盤反力係数(地震時)を範囲内で設定してください。"},
            {r.cs, 99999999.9, 9, "%d 個目のすべり係数を範囲内で設定してください。"},
        };
        for (const auto& c : checks)
            if (!IsInRangeTol(0.0, c.value, c.max))
                return FailAtCell(kGridId, c.col, kFirstRow + i, text::FormatC(c.message, i + 1));
    }
    return std::nullopt;
}

// A modulus of 200 becomes 200000 in SI and 2000 otherwise.
double DefaultPileModulus(double youngSteel, bool unitSI) { return youngSteel * (unitSI ? 1000.0 : 10.0); }

bool InsertPile(PileSet& s, int at)
{
    rows::RowTable t = Table(s);
    if (!rows::InsertRow(t, rows::ClampInsertIndex(at, t.count)))
        return false;
    // The row operation changed only the table's own count, so it is stored here; a refused
    // insertion returns earlier and leaves pileCount alone.
    s.piles.pileCount = t.count;
    return true;
}

// Works like InsertPile, but the index is clamped to an existing row.
bool DeletePile(PileSet& s, int at)
{
    rows::RowTable t = Table(s);
    if (!rows::DeleteRow(t, rows::ClampRowIndex(at, t.count)))
        return false;
    s.piles.pileCount = t.count;
    return true;
}

} // namespace pile
