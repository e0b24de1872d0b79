/*
 * Cuts a closed embankment outline into horizontal bands, each a triangle or quadrilateral load
 * shape. CheckMoridoShape is the entry: it may mirror the points, lets FindOutlineSplit part off a
 * hump or refuse the outline, has DecomposeOutline cut what remains level by level, and mirrors
 * the shapes back. The steps share the MoridoOutline form, whose point 0 is the leftmost of the
 * lowest points and is repeated at the end. SetOutline restores that form after a removal or a
 * split and may renumber the points, so indices taken before such a call must not be used after
 * it.
 */
#include "main/engine/MoridoShape.h"

#include <algorithm>
#include <cmath>

#include "main/model/Geometry.h"
#include "platform/messages/MessageService.h"

namespace {

constexpr double kCutLift = 1e-8;   // band cuts search the crossing just above the level
// Ends the recursion, at a depth of 200, when a cut fails to make the outlines smaller.
constexpr int kMaxDecomposeDepth = 2 * kMaxOutlinePoints;

bool SamePoint(const MoridoOutline& o, int i, int j)
{
    return Near(o.x[i], o.x[j]) && Near(o.y[i], o.y[j]);
}

// Points first..last (inclusive) of src appended to the scratch lists.
void AppendRange(const MoridoOutline& src, int first, int last, double* xs, double* ys, int& n)
{
    // A split repeats its cut points, so pieces of a full outline can exceed kMaxOutlinePoints;
    // the surplus is dropped instead of overrunning the scratch arrays.
    for (int k = first; k <= last && n < kMaxOutlinePoints; ++k) {
        xs[n] = src.x[k];
        ys[n] = src.y[k];
        ++n;
    }
}

void AppendPoint(const MoridoOutline& src, int k, double* xs, double* ys, int& n)
{
    AppendRange(src, k, k, xs, ys, n);
}

bool ValidSplit(const MoridoOutline& o, int i, int j)
{
    return 0 <= i && i <= j && j < o.count;
}

// The x of the outline points first..last at height y (the polyline read with y as abscissa), with
// the absolute index of the segment found, or -1.
double CrossingAt(const MoridoOutline& o, int first, int last, double y, int& index)
{
    index = -1;
    if (first < 0 || last >= o.count || last - first < 1)
        return 0.0;
    // x and y are passed swapped, so the helper interpolates x at a given height; the index it
    // returns counts from first and is made absolute below.
    const double x = PolylineYAtIndex(y, o.y + first, o.x + first, last - first + 1, index);
    if (index >= 0)
        index += first;
    return x;
}

int DecomposeAt(MoridoOutline& outline, std::vector<LoadShape>& shapes, int depth);

} // namespace

void ClearLoadShape(LoadShape& shape)
{
    shape.kind = 0;
    // Entries a kind does not use keep this filler, such as point 3 of a triangle.
    std::fill(std::begin(shape.x), std::end(shape.x), 9999.9);
    std::fill(std::begin(shape.y), std::end(shape.y), 9999.9);
}

void SetLoadShape(LoadShape& shape, int kind, const double* xs, const double* ys)
{
    shape.kind = kind;
    if (kind == 2) {
        std::copy(xs, xs + 4, shape.x);
        std::copy(ys, ys + 4, shape.y);
        return;
    }
    if (kind != 1)
        return;
    // Puts the level edge between points 2 and 0, with the apex as point 1. An inverted triangle
    // (3,0), (0,2), (5,2) is stored as (0,2), (3,0), (5,2), so its first point is then not the
    // lowest.
    int order[3] = {0, 1, 2};
    if (!Near(ys[0], ys[1])) {
        if (Near(ys[1], ys[2]))
            order[0] = 1, order[1] = 0;
    } else {
        order[1] = 2, order[2] = 1;
    }
    for (int k = 0; k < 3; ++k) {
        shape.x[k] = xs[order[k]];
        shape.y[k] = ys[order[k]];
    }
}

void SetOutline(MoridoOutline& outline, const double* xs, const double* ys, int n)
{
    n = std::clamp(n, 0, kMaxOutlinePoints);
    double sx[kMaxOutlinePoints];
    double sy[kMaxOutlinePoints];
    std::copy(xs, xs + n, sx); // the source may be the outline itself
    std::copy(ys, ys + n, sy);

    if (n <= 1) {
        outline.count = n;
        std::copy(sx, sx + n, outline.x);
        std::copy(sy, sy + n, outline.y);
        return;
    }
    // The closing point is left out of the search, since it repeats point 0 and could otherwise be
    // chosen as the start.
    const double ymin = *std::min_element(sy, sy + n - 1);
    int start = -1;
    for (int i = 0; i < n - 1; ++i) {
        if (Near(sy[i], ymin) && (start < 0 || sx[i] < sx[start]))
            start = i;
    }
    if (start < 0)
        start = 0; // coordinates that compare with nothing (not numbers)
    // Rotates the list to begin at start. With n = 5 and start = 2 the order is 2, 3, 4, 1, 2:
    // point 0 is skipped because point 4 repeats it. With start = 0 the list is full after the
    // first loop and the last take does nothing.
    int m = 0;
    auto take = [&](int k) {
        if (m < n) {
            outline.x[m] = sx[k];
            outline.y[m] = sy[k];
            ++m;
        }
    };
    for (int k = start; k <= n - 1; ++k)
        take(k);
    for (int k = 1; k <= start - 1; ++k)
        take(k);
    take(start);
    outline.count = n;

    // The two ends are equal by design, so just the points between them are tested. Removal calls
    // SetOutline again with one point fewer, so this mutual recursion ends and has already dealt
    // with the other duplicates on return.
    for (int i = 1; i <= outline.count - 2; ++i) {
        for (int j = 0; j < outline.count; ++j) {
            if (j != i && SamePoint(outline, i, j)) {
                RemoveOutlinePoint(outline, i); // renormalises and removes further duplicates
                return;
            }
        }
    }
}

void RemoveOutlinePoint(MoridoOutline& outline, int i)
{
    if (i < 0 || i >= outline.count)
        return;
    double xs[kMaxOutlinePoints];
    double ys[kMaxOutlinePoints];
    int n = 0;
    // Both ends are the same corner, so both go and the outline is closed again on the former
    // point 1.
    if (i == 0 || i == outline.count - 1) {
        AppendRange(outline, 1, outline.count - 2, xs, ys, n);
        if (n > 0) {
            xs[n] = xs[0];
            ys[n] = ys[0];
            ++n;
        }
    } else {
        AppendRange(outline, 0, i - 1, xs, ys, n);
        AppendRange(outline, i + 1, outline.count - 1, xs, ys, n);
    }
    SetOutline(outline, xs, ys, n);
}

void InsertOutlinePoint(MoridoOutline& outline, int i, double x, double y)
{
    if (i < 0 || i >= outline.count || outline.count >= kMaxOutlinePoints)
        return;
    // A refused insertion leaves count unchanged, which is how FindOutlineSplit tells whether its
    // indices have to move.
    for (int k = 0; k < outline.count; ++k) {
        if (Near(outline.x[k], x) && Near(outline.y[k], y))
            return;
    }
    for (int k = outline.count; k > i + 1; --k) {
        outline.x[k] = outline.x[k - 1];
        outline.y[k] = outline.y[k - 1];
    }
    outline.x[i + 1] = x;
    outline.y[i + 1] = y;
    ++outline.count;
}

void SplitOutlineKeepOuter(MoridoOutline& outline, MoridoOutline& second, int i, int j)
{
    if (!ValidSplit(outline, i, j)) {
        second.count = 0;
        return;
    }
    double ox[kMaxOutlinePoints], oy[kMaxOutlinePoints];
    double sx[kMaxOutlinePoints], sy[kMaxOutlinePoints];
    int on = 0, sn = 0;
    // The cut from i to j becomes an edge of both parts. The outer part keeps the original closing
    // point, while the inner one is closed by appending i again.
    AppendRange(outline, 0, i, ox, oy, on);
    AppendRange(outline, j, outline.count - 1, ox, oy, on);
    AppendRange(outline, i, j, sx, sy, sn);
    AppendPoint(outline, i, sx, sy, sn);
    SetOutline(outline, ox, oy, on);
    SetOutline(second, sx, sy, sn);
}

void SplitOutlineKeepInner(MoridoOutline& outline, MoridoOutline& second, int i, int j)
{
    if (!ValidSplit(outline, i, j)) {
        second.count = 0;
        return;
    }
    // Splits a copy and exchanges the parts. The order test above must come first: after a failed
    // split the exchange would leave outline empty.
    MoridoOutline whole = outline;
    SplitOutlineKeepOuter(whole, second, i, j);
    std::swap(whole, second);
    outline = whole;
}

void RemoveCollinearPoints(MoridoOutline& outline)
{
    bool removed = true;
    while (removed) {
        removed = false;
        // Tests the middle of three successive points. The scan restarts after a removal because
        // SetOutline may have renumbered the points.
        for (int i = 0; i + 2 < outline.count; ++i) {
            LineCoef next, afterNext;
            MakeLineFromPoints(outline.x[i], outline.y[i], outline.x[i + 1], outline.y[i + 1], next);
            MakeLineFromPoints(outline.x[i], outline.y[i], outline.x[i + 2], outline.y[i + 2],
                               afterNext);
            if (IsSameLine(next, afterNext)) {
                RemoveOutlinePoint(outline, i + 1);
                removed = true;
                break;
            }
        }
    }
}

// Walks the edges from the lowest left point: first the outgoing run over the top, then the
// returning run along the underside. The climbs and descents noted on each run decide whether a
// horizontal cut is needed, and from which point.
int FindOutlineSplit(MoridoOutline& outline, MoridoOutline& second)
{
    bool returning = false;
    bool ascended = false, descended = false, returnAscends = false, returnDescends = false;
    int valleys = 0, descents = 0;
    int valley = -1, afterValley = -1, turning = -1;

    for (int i = 1; i < outline.count; ++i) {
        const double dx = outline.x[i] - outline.x[i - 1];
        const double dy = outline.y[i] - outline.y[i - 1];
        // Once an edge runs left the walk stays in the returning run, even if a later edge runs
        // right again.
        if (!returning && dx + kGeomTol <= 0.0)
            returning = true;
        if (!returning) {
            if (dy < 0.0) {
                if (i == 1)
                    return -2;
                // Successive falling edges count as one descent, because a new one is counted only
                // after the previous descent has been closed by a rise.
                if (valleys == descents)
                    ++descents;
                descended = true;
            } else if (dy > 0.0) {
                if (descended && valleys == descents - 1) {
                    valley = i - 1;
                    afterValley = i;
                    ++valleys;
                }
                ascended = true;
            }
            continue;
        }
        if (!(dx < 0.0))
            continue;
        if (turning < 0 && afterValley < 0)
            turning = i - 1;
        if (dy < 0.0) {
            if (i == 1)
                return -3;
            returnDescends = true;
            // On the returning run this is the point where the underside first starts to fall; a
            // valley found on the top is not overwritten.
            if (valley < 0)
                valley = i - 1;
        } else if (dy > 0.0) {
            returnAscends = true;
        }
    }

    // True when the top both rises and falls and the underside does so too.
    const bool raisedBase = ascended && descended && returnAscends && returnDescends;
    if (valleys >= 2 || (valleys == 1 && raisedBase))
        return -1;

    if (raisedBase) {
        if (valley < 0 || turning < 0)
            return 0;
        const double h = outline.y[valley];
        int k = -1;
        // Looks for the level of the underside point on the outgoing run; the new point gets the
        // exact height h, so the search for j can match it.
        const double x = CrossingAt(outline, 0, turning, h + kCutLift, k);
        if (k < 0)
            return 0;
        const int before = outline.count;
        InsertOutlinePoint(outline, k, x, h);
        if (outline.count > before) {
            if (k <= valley)
                ++valley;
            if (k < turning)
                ++turning;
        }
        // If no point at height h is found, j stays 0, the split refuses it because i is at least
        // 1, and second ends up empty.
        int j = 0;
        for (int p = turning; p < outline.count; ++p) {
            if (Near(outline.y[p], h)) {
                j = p;
                break;
            }
        }
        SplitOutlineKeepInner(outline, second, k + 1, j);
    } else if (ascended && descended && valleys == 1) {
        const double h = outline.y[valley];
        int k = -1;
        // For (0,0), (1,4), (3,2), (5,4), (6,0) the valley is point 2 at height 2. The right flank
        // is crossed at x = 5.5, so outline becomes the hump (3,2), (5,4), (5.5,2) and second the
        // rest, with the top (1,4), (3,2), (5.5,2).
        const double x = CrossingAt(outline, afterValley, outline.count - 2, h + kCutLift, k);
        if (k < 0)
            return 0;
        InsertOutlinePoint(outline, k, x, h);
        int j = 0;
        for (int p = afterValley + 1; p < outline.count; ++p) {
            if (Near(outline.y[p], h)) {
                j = p;
                break;
            }
        }
        SplitOutlineKeepInner(outline, second, valley, j);
    } else {
        return 0;
    }
    RemoveCollinearPoints(outline);
    RemoveCollinearPoints(second);
    return 1;
}

int DecomposeOutline(MoridoOutline& outline, std::vector<LoadShape>& shapes)
{
    return DecomposeAt(outline, shapes, 0);
}

namespace {

int DecomposeAt(MoridoOutline& outline, std::vector<LoadShape>& shapes, int depth)
{
    // A closed outline needs three corners and its closing point to enclose anything.
    if (outline.count < 4 || depth > kMaxDecomposeDepth)
        return 0;
    const int n = outline.count;
    const double yMin = *std::min_element(outline.y, outline.y + n);
    const double yMax = *std::max_element(outline.y, outline.y + n);
    int nMin = 0, nMax = 0;
    for (int i = 0; i < n; ++i) {
        nMin += Near(outline.y[i], yMin) ? 1 : 0;
        nMax += Near(outline.y[i], yMax) ? 1 : 0;
    }
    // q becomes the lowest level above the base and s the first point on it. If q is also the top
    // there is no corner level in between, and the outline is a single band.
    double q = yMax;
    int s = 0;
    for (int i = 0; i < n; ++i) {
        if (std::fabs(outline.y[i] - yMin) >= kGeomTol && outline.y[i] < q) {
            q = outline.y[i];
            s = i;
        }
    }

    if (Near(q, yMax)) {
        LoadShape shape;
        ClearLoadShape(shape);
        // The closing point is counted too, so nMin == 2 means a single lowest corner (inverted
        // triangle), while nMax == 1 means a single peak.
        const int kind = (nMax == 1 || nMin == 2) ? 1 : 2;
        // SetLoadShape copies the first points as they stand, so points lying along a straight
        // side have to go first.
        RemoveCollinearPoints(outline);
        if (outline.count < 4)
            return 0;
        SetLoadShape(shape, kind, outline.x, outline.y);
        shapes.push_back(shape);
        return 1;
    }

    // Cuts at q from s to the opposite side. For (0,0), (2,4), (6,4), (7,1), (9,0), q is 1 at s =
    // 3 and the left side is crossed at x = 0.5. The lower band is (0,0), (0.5,1), (7,1), (9,0),
    // the upper one (0.5,1), (2,4), (6,4), (7,1).
    int a = -1, b = -1;
    const double A = CrossingAt(outline, 0, s - 1, q + kCutLift, a);
    const double B = CrossingAt(outline, s + 1, n - 1, q + kCutLift, b);
    if (a < 0 && b < 0)
        return 0;

    MoridoOutline upper;
    int result = 0;
    if (a < 0) {
        InsertOutlinePoint(outline, b, B, q);
        SplitOutlineKeepOuter(outline, upper, s, b + 1);
        result += DecomposeAt(outline, shapes, depth + 1);
        // Drops leading points while the first edge of the upper part is level, so that it starts
        // at the foot of a sloping or upright side.
        while (upper.count >= 2 && Near(upper.y[0], upper.y[1])) {
            const int before = upper.count;
            RemoveOutlinePoint(upper, 0);
            if (upper.count >= before)
                break;
        }
    } else {
        InsertOutlinePoint(outline, a, A, q);
        // The insertion before s moved it up by one, hence s + 1; in the other branch the new
        // point lies behind s, which keeps its index.
        SplitOutlineKeepOuter(outline, upper, a + 1, s + 1);
        result += DecomposeAt(outline, shapes, depth + 1);
    }
    result += DecomposeAt(upper, shapes, depth + 1);
    return result;
}

const char* RefusalText(int code)
{
    switch (code) {
    case -1:
        return "盛土データの情報で、山あるいは谷となる情報が２箇所以上含まれているため、\n"
               "自動計算が不可となります。\n盛土データを分割して登録して下さい。";
    case -2:
        return "盛土データの情報で、No1-No2間の設定でｙ座標がマイナス方向に入力されています。\n"
               "自動計算が不可となります。\n盛土データを分割して登録して下さい。";
    default:
        return "盛土データの情報で、No1-No2間の設定でｘ座標がマイナス方向に入力されています。\n"
               "自動計算が不可となります。\n盛土データを分割して登録して下さい。";
    }
}

void MirrorShape(LoadShape& shape)
{
    // Negating x alone would reverse the direction of travel; reversing the order as well restores
    // it. (-5,0), (-5,3), (0,3), (-2,0) becomes (2,0), (0,3), (5,3), (5,0).
    const int n = shape.kind == 1 ? 3 : shape.kind == 2 ? 4 : 0;
    for (int k = 0; k < n; ++k)
        shape.x[k] = -shape.x[k];
    std::reverse(shape.x, shape.x + n);
    std::reverse(shape.y, shape.y + n);
}

} // namespace

int CheckMoridoShape(const double* xs, const double* ys, int n, std::vector<LoadShape>& shapes)
{
    shapes.clear();
    n = std::clamp(n, 0, kMaxOutlinePoints);
    if (n < 2)
        return 0;

    const double yLow = *std::min_element(ys, ys + n - 1);
    const double xLeft = *std::min_element(xs, xs + n - 1);
    int iR = -1, iL = -1;
    for (int i = 0; i < n - 1; ++i) {
        if (Near(ys[i], yLow) && (iR < 0 || xs[i] > xs[iR]))
            iR = i;
        if (Near(xs[i], xLeft) && (iL < 0 || ys[i] < ys[iL]))
            iL = i;
    }
    // True when the leftmost point stands above the base, as in (2,0), (0,3), (5,3), (5,0).
    // Mirrored, that outline starts at (-5,0) with an upright side instead of one leaning out to
    // the left.
    const bool mirrored = iR >= 0 && iL >= 0 && ys[iR] + 0.00001 <= ys[iL];
    double cx[kMaxOutlinePoints], cy[kMaxOutlinePoints];
    for (int i = 0; i < n; ++i) {
        const int from = mirrored ? n - 1 - i : i;
        cx[i] = mirrored ? -xs[from] : xs[from];
        cy[i] = ys[from];
    }

    MoridoOutline outline, second;
    SetOutline(outline, cx, cy, n);
    const int split = FindOutlineSplit(outline, second);
    if (split < 0) {
        msg::Show(RefusalText(split), {}, msg::Buttons::Ok);
        return 0;
    }
    DecomposeOutline(outline, shapes);
    // The part split off is decomposed on its own, and its bands follow those of outline in the
    // list.
    if (split == 1)
        DecomposeOutline(second, shapes);
    if (mirrored) {
        for (LoadShape& shape : shapes)
            MirrorShape(shape);
    }
    return static_cast<int>(shapes.size());
}
