/*
 * Refuses block tables that leave a span partly uncovered and camber points that miss an end of
 * the culvert, and derives coefficients and settlements from values already entered. CheckTateVal
 * goes span by span and stops at the first failure; its order matters, because the coverage test
 * and GapAt count on blocks already known to be ordered and free of overlap. CopyState changes the
 * record in place and checks nothing. BuildReference and CheckCamber read no model: the length is
 * passed in, and CulvertLength is the function here that sums it.
 */
#include "main/dialogs/rules/SubgradeRules.h"

#include <algorithm>
#include <cstdio>
#include <string>

#include "main/model/DomainCodes.h"
#include "main/model/Geometry.h"
#include "main/model/Tolerance.h"

namespace subgrade {

namespace {

// Indexed by State, so the order must stay normal, then earthquake.
const char* const kStateTag[2] = {"[常時]", "[地震時]"};

// The state goes into `tab` unchanged because State numbers the tabs and the states alike.
CheckFailure Fail(int block, int state, int col, const std::string& message)
{
    CheckFailure f;
    f.message = message;
    f.tab = state;
    f.row = block;
    f.col = col;
    return f;
}

// The cell where a span's blocks leave a gap (they lie in order without overlap): the start of
// the first block after it, or the end of the last block.
CheckFailure GapAt(const TateValSpan& st, int n, int state, const std::string& message)
{
    // `reached` is the end of the stretch covered so far. With blocks 0-4 and 5-10 on a 10 m span,
    // block 1 starts at 5 instead of 4, so its start cell is named; with 0-4 and 4-9 every start
    // fits and the end cell of block 1 is named.
    double reached = 0;
    for (int b = 0; b < n; ++b) {
        if (!IsEqualTol(st.blockStart[b], reached))
            return Fail(b, state, kStartCol, message);
        reached = st.blockEnd[b];
    }
    return Fail(n - 1, state, kEndCol, message);
}

// Both indexes count from 0 and are shown from 1: span 0, block 1 reads as 1 and 2.
std::string Prefix(int span, int block)
{
    char buf[64];
    std::snprintf(buf, sizeof buf, "スパン %d の %d ブロック目の", span + 1, block + 1);
    return buf;
}

} // namespace

bool Editable(const KihonData& k, const KeijyoTateData& axis) { return k.inputTateVal == 1 || axis.spanCount == 0; }

CheckResult CheckTateVal(const TateValData& v, const TateModelData& model, int* span)
{
    *span = -1;
    const int spans = ModelSpans(model);
    char buf[128];
    for (int s = 0; s < spans; ++s) {
        const double L = model.spanLength[s];
        const int n = v.blockCount[s];
        *span = s;
        // A count of 0 gets a prompt to enter the coefficients ahead of the range message; the
        // next test takes the other counts out of range, negative ones included. Both come before
        // the block loops, which index the arrays up to n.
        if (n == 0) {
            std::snprintf(buf, sizeof buf, "スパン %d の地盤反力係数を設定して下さい。\n\n", s + 1);
            return FailAt(0, buf + OutOfRangeMessage(text::FormatC("スパン %d のブロック数", s + 1), n, kMinBlocks, kMaxBlocks, 0));
        }
        if (n < kMinBlocks || n > kMaxBlocks) {
            return FailAt(0, OutOfRangeMessage(text::FormatC("スパン %d のブロック数", s + 1), n, kMinBlocks, kMaxBlocks, 0));
        }
        // One block count serves both states, so the normal and the earthquake table are checked
        // over the same n rows.
        const TateValSpan* state[2] = {&v.normal[s], &v.seismic[s]};
        for (int b = 0; b < n; ++b) {
            // The bounds of this test are themselves excluded: -0.001 lets a start of 0 pass,
            // while a start at L is refused.
            for (int t : {kNormal, kSeismic})
                if (!IsBetweenTol(-0.001, state[t]->blockStart[b], L)) {
                    // A start at the span's end lies within the range, and begins no block.
                    const bool outside = !IsInRangeTol(0.0, state[t]->blockStart[b], L);
                    // Two wordings: a start of 12 on a 10 m span is reported with the range 0 to
                    // L, whereas a start of exactly 10 lies in that range and gets the other text.
                    return Fail(b, t, kStartCol,
                                outside ? OutOfRangeMessage(Prefix(s, b) + "開始位置" + kStateTag[t], state[t]->blockStart[b],
                                                            0.0, L, 3)
                                        : Prefix(s, b) + "開始位置を スパン長以内で入力を行ってください。" + kStateTag[t]);
                }
            for (int t : {kNormal, kSeismic})
                if (!IsInRangeTol(0.001, state[t]->blockEnd[b], L))
                    return Fail(b, t, kEndCol,
                                OutOfRangeMessage(Prefix(s, b) + "終了位置" + kStateTag[t], state[t]->blockEnd[b], 0.001, L, 3));
            // Compared without tolerance, so equal start and end are refused and each block has a
            // positive length.
            for (int t : {kNormal, kSeismic})
                if (state[t]->blockStart[b] >= state[t]->blockEnd[b])
                    return Fail(b, t, kStartCol,
                                Prefix(s, b) + "設定位置を \"開始位置 ＜ 終了位置\" を満たす入力を行ってください。" +
                                    kStateTag[t]);
            // Each block is held against all later ones, not just its neighbour, which forces the
            // rows into ascending order. Touching is allowed: 0-4 followed by 4-10 passes, while
            // 0-4 followed by 3-10 fails at the start of the later row.
            for (int k = b + 1; k < n; ++k)
                for (int t : {kNormal, kSeismic})
                    if (state[t]->blockEnd[b] > state[t]->blockStart[k])
                        return Fail(k, t, kStartCol,
                                    Prefix(s, k) + "範囲を他の部分と重ねて設定することは出来ません。" + kStateTag[t]);
            // Zero is an accepted coefficient, here and for the vertical one below.
            for (int t : {kNormal, kSeismic})
                if (!IsInRangeTol(0, state[t]->axial[b], kCoefficientMax))
                    return Fail(b, t, kAxialCol,
                                Prefix(s, b) + " 軸方向地盤反力係数を入力範囲内で入力を行ってください。" + kStateTag[t]);
            for (int t : {kNormal, kSeismic})
                if (!IsInRangeTol(0, state[t]->vertical[b], kCoefficientMax))
                    return Fail(b, t, kVerticalCol,
                                Prefix(s, b) + " 鉛直方向地盤反力係数を入力範囲内で入力を行ってください。" +
                                    kStateTag[t]);
        }
        // Only after the loop above can lengths simply be added: with no overlap, a sum short of L
        // means a gap. Blocks 0-4 and 5-10 give 9 on a span of 10. In tables with overlaps, a
        // doubled stretch could hide a gap.
        for (int t : {kNormal, kSeismic}) {
            double covered = 0;
            for (int b = 0; b < n; ++b)
                covered += state[t]->blockEnd[b] - state[t]->blockStart[b];
            if (!IsEqualTol(covered, L)) {
                std::snprintf(buf, sizeof buf, "スパン %d の ", s + 1);
                return GapAt(*state[t], n, t,
                             std::string(buf) + "地盤反力係数の設定区間で係数を設置しない区間が存在します。" +
                                 kStateTag[t]);
            }
        }
    }
    *span = -1;
    // On success the caller gets -1 in `span`; a failure returns earlier and leaves the index of
    // the span being checked.
    return std::nullopt;
}

// Overwrites the target state. The block counts stay as they are, since both states share them.
void CopyState(TateValData& v, int spans, int from, double alphaNormal, double alphaSeismic)
{
    const bool toSeismic = from == kNormal;
    // With factors 1 (normal) and 2 (earthquake), copying towards the earthquake state multiplies
    // by 2 and copying back by 0.5.
    const double factor = toSeismic ? DivideSafe(alphaSeismic, alphaNormal) : DivideSafe(alphaNormal, alphaSeismic);
    for (int s = 0; s < std::clamp(spans, 0, kMaxSpans); ++s) {
        TateValSpan& to = toSeismic ? v.seismic[s] : v.normal[s];
        // The whole span is assigned first, positions included; the scaling then works on the
        // copy, so the source state keeps its values.
        to = toSeismic ? v.normal[s] : v.seismic[s];
        for (int b = 0; b < Bounded(v.blockCount[s], kMaxBlocks); ++b) {
            to.axial[b] *= factor;
            to.vertical[b] *= factor;
        }
    }
}

} // namespace subgrade

namespace camber {

double CulvertLength(const TateModelData& model)
{
    double length = 0;
    for (int s = 0; s < ModelSpans(model); ++s)
        length += model.spanLength[s];
    return length;
}

namespace {

// Solves a·x + b·y + c = 0 for y. The points (0, 2) and (4, 4) give 3 at x = 2. Points sharing one
// x make b zero, hence DivideSafe.
double ValueAt(double x1, double y1, double x2, double y2, double x)
{
    LineCoef line{};
    MakeLineFromPoints(x1, y1, x2, y2, line);
    return DivideSafe(-(line.a * x + line.c), line.b);
}

} // namespace

// Expects ascending positions. With offset -5, length 12, positions 0, 10, 20 and settlements
// 0.01, 0.03, 0.05, the shifted positions are -5, 5 and 15; the entries become 0.02 at 0, 0.03 at
// 5 and 0.044 at 12.
Reference BuildReference(const KentouData& k, double offset, double length)
{
    Reference r;
    const int n = Bounded(k.posCount, kMaxKentouPositions);
    bool before = false;
    // Entries beyond the arrays' capacity are dropped.
    auto add = [&r](double pos, double value) {
        if (r.count < kMaxCamberPoints + 1) {
            r.pos[r.count] = pos;
            r.value[r.count] = value;
            ++r.count;
        }
    };
    for (int i = 0; i < n; ++i) {
        const double x = offset + k.position[i];
        const double s = k.sokujiChinka[i];
        // Only remembered, not listed: the value at 0 needs the next position as its second point.
        if (x < 0) {
            before = true;
            continue;
        }
        if (x > length) {
            // The end is listed once: a position exactly at it (the end of a shortened culvert)
            // already stands for it.
            if (r.count > 0 && IsEqualTol(r.pos[r.count - 1], length))
                break;
            // A first position beyond the end has no neighbour before it: its own value stands.
            const double atEnd = i == 0 ? s : ValueAt(offset + k.position[i - 1], k.sokujiChinka[i - 1], x, s, length);
            add(length, atEnd);
            break;
        }
        if (before) {
            // `before` was set in an earlier pass, so i is at least 1 and position i - 1 lies left
            // of the culvert.
            add(0, ValueAt(offset + k.position[i - 1], k.sokujiChinka[i - 1], x, s, 0));
            before = false;
            // The position itself is a measured value too, unless it is the start.
            if (IsZeroTol(x))
                continue;
        }
        add(x, s);
    }
    return r;
}

// A count of 0 passes: the loop does not run and the test of the ends is skipped.
CheckResult CheckCamber(const TateHeniData& h, double length)
{
    char buf[256];
    if (h.camberCount < 0 || h.camberCount > kMaxCamberPoints) {
        std::snprintf(buf, sizeof buf, "キャンバー数を 0 ～ %d の範囲で設定して下さい。", kMaxCamberPoints);
        return FailAt(0, buf);
    }
    const int n = h.camberCount;
    for (int i = 0; i < n; ++i) {
        if (!IsInRangeTol(0, h.camberPos[i], length)) {
            std::snprintf(buf, sizeof buf, "%d のキャンバー設置位置を 函体の範囲内で入力して下さい。", i + 1);
            return FailAtCell(0, 1, i, buf);
        }
        // Equal neighbours fail as well as descending ones. The message numbers both points from
        // 1, and the row named is that of the later point.
        if (i > 0 && !IsLessTol(h.camberPos[i - 1], h.camberPos[i])) {
            std::snprintf(buf, sizeof buf,
                          "%d ～ %d の位置指定を \"X(%d) ＜ X(%d)\" を満たすように設定した下さい。", i, i + 1, i,
                          i + 1);
            return FailAtCell(0, 1, i, buf);
        }
        if (!IsInRangeTol(0, h.camberValue[i], 9.9999)) {
            std::snprintf(buf, sizeof buf, "%d のキャンバー量を 入力範囲内で設定して下さい。", i + 1);
            return FailAtCell(0, 2, i, buf);
        }
    }
    // With the positions known to ascend, looking at the first and the last point is enough to
    // tell whether 0 and the end are reached.
    if (n > 0 && (!IsEqualTol(h.camberPos[0], 0) || !IsEqualTol(h.camberPos[n - 1], length))) {
        std::snprintf(buf, sizeof buf,
                      "函体の始点(0.0)から終点(%.3lf)までのキャンバー量を 入力範囲内で設定して下さい。", length);
        return FailAt(0, buf);
    }
    return std::nullopt;
}

} // namespace camber
