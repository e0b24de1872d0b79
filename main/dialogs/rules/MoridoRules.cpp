/*
 * Checks embankment layers that are either shaped by a fixed type, whose later layers lean on the
 * first one, or drawn as free polygons. The type table gives each layer a shape code, which
 * decides the points a user enters, the heights borrowed from the first layer and the points
 * computed from both, before CheckFixedShape tests the outline. Free outlines go through
 * CheckFreeShape instead. CheckMorido judges the whole record and picks the type rules or the
 * overlap test by settingMode. After a change to the first layer, RederiveLayers carries it over
 * to the layers that depend on it.
 */
#include "main/dialogs/rules/MoridoRules.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "main/dialogs/rules/TextRules.h"
#include "main/model/Geometry.h"
#include "main/model/Tolerance.h"
#include "platform/text/Cp932.h"
#include "platform/text/NumberFormat.h"

namespace morido {

namespace {

// The index is the type number. Unused slots hold a null name and code 10, and a limit of 0 means
// the type has none. Type 5, for example, has three layers with codes 1, 4 and 3, so its left fill
// comes before the right one; the rules and RederiveLayers rely on that order.
const TypeInfo kTypes[kTypeCount] = {
    {"新設", 1, {"新設", nullptr, nullptr}, {1, 10, 10}, 0},
    {"新設＋盛土", 2, {"新設", "盛土", nullptr}, {1, 2, 10}, 0},
    {"旧堤＋拡幅盛土", 2, {"旧堤", "拡幅盛土", nullptr}, {1, 7, 10}, 18},
    {"旧堤＋右腹付け盛土", 2, {"旧堤", "腹付け盛土", nullptr}, {1, 3, 10}, 0},
    {"旧堤＋左腹付け盛土", 2, {"旧堤", "腹付け盛土", nullptr}, {1, 4, 10}, 0},
    {"旧堤＋左右腹付け盛土", 3, {"旧堤", "左腹付け盛土", "右腹付け盛土"}, {1, 4, 3}, 0},
    {"旧堤＋右嵩上げ盛土", 2, {"旧堤", "嵩上げ盛土", nullptr}, {1, 5, 10}, 19},
    {"旧堤＋左嵩上げ盛土", 2, {"旧堤", "嵩上げ盛土", nullptr}, {1, 6, 10}, 19},
    {"旧堤＋右嵩上げ＋左腹付け盛土", 3, {"旧堤", "嵩上げ盛土", "腹付け盛土"}, {1, 5, 4}, 19},
    {"旧堤＋左嵩上げ＋右腹付け盛土", 3, {"旧堤", "嵩上げ盛土", "腹付け盛土"}, {1, 6, 3}, 19},
};

CheckFailure FailLayer(int row, int col, std::string message)
{
    // Layer rows begin at grid row 2, so the first layer (row 0) is reported there.
    return FailAtCell(IDC_LAYER_GRID, col, row + 2, std::move(message));
}

// Compares point j with the start point; a free outline ends at the first later point for which
// this holds.
bool SamePoint(const MoridoLayer& l, int j)
{
    return IsEqualTol(l.x[j], l.x[0]) && IsEqualTol(l.y[j], l.y[0]);
}

// The embankment check's view of the first layer.
struct Base {
    // A reference, not a copy, so the record must outlive this object.
    const MoridoLayer& l0;
    bool OnCrest(double v) const { return IsInRangeTol(l0.x[1], v, l0.x[2]) != 0; }
    bool InsideBase(double v) const { return IsBetweenTol(l0.x[0], v, l0.x[3]) != 0; }
    // Compared without tolerance: a top exactly level with the first layer is not higher, so it
    // fails as a raising but passes as a side-fill.
    bool Higher(const MoridoLayer& l) const { return l.y[1] > l0.y[1]; }
};

const char* const kOrdinal[4] = {"１番目", "２番目", "３番目", "４番目"};

const char* kLimit18 = "このタイプは最大ブロック数 18 個までと成ります。";
const char* kLimit19 = "このタイプは最大ブロック数 19 個までと成ります。";

// A type rule names the layer it fails on: its shape button is made current.
CheckFailure FailShape(int layer, std::string message)
{
    return FailLayer(layer, 4, std::move(message));
}

// A raising on the right (type 6, and layer 2 of type 8).
CheckResult RightRaising(const Base& b, const MoridoLayer& l, int i)
{
    // The inner toe stands on the crest and the outer toe clears the base. With a crest from 4 to
    // 6 and a base from 0 to 10, toes at 5 and 12 pass, while an outer toe at 8 is refused.
    if (!b.OnCrest(l.x[0]))
        return FailShape(i, "右嵩上げ盛土位置が旧堤盛土の範囲外に設定されています。");
    if (b.InsideBase(l.x[3]))
        return FailShape(i, "右嵩上げ盛土幅が旧堤盛土の範囲外に設定されています。");
    if (!b.Higher(l))
        return FailShape(i, "右嵩上げ盛土頂部高さが旧堤盛土の範囲外に設定されています。");
    return std::nullopt;
}

// Mirror image of RightRaising: point 4 stands on the crest and point 1 is the outer toe.
CheckResult LeftRaising(const Base& b, const MoridoLayer& l, int i)
{
    if (!b.OnCrest(l.x[3]))
        return FailShape(i, "左嵩上げ盛土位置が旧堤盛土の範囲外に設定されています。");
    if (b.InsideBase(l.x[0]))
        return FailShape(i, "左嵩上げ盛土幅が旧堤盛土の範囲外に設定されています。");
    if (!b.Higher(l))
        return FailShape(i, "左嵩上げ盛土頂部高さが旧堤盛土の範囲外に設定されています。");
    return std::nullopt;
}

// A side-fill: its outer toe (point `toe`) lies outside the base, its top not above the crest.
CheckResult SideFill(const Base& b, const MoridoLayer& l, int i, int toe, const char* side)
{
    // Types with a single fill pass an empty side, which gives messages without left or right.
    const std::string s = side;
    if (b.InsideBase(l.x[toe]))
        return FailShape(i, s + "腹付け盛土幅が旧堤盛土の範囲外に設定されています。");
    if (b.Higher(l))
        return FailShape(i, (s.empty() ? "盛土" : s + "腹付け盛土") + "頂部高さが旧堤盛土の範囲外に設定されています。");
    return std::nullopt;
}

CheckResult Limit(const MoridoData& m)
{
    // The text is chosen by the value of the limit, so a new limit in the table also needs a
    // message of its own.
    const int limit = Type(m.moridoType).layerLimit;
    if (limit > 0 && m.layerCount >= limit)
        return FailAt(IDC_LAYER_COUNT, limit == 18 ? kLimit18 : kLimit19);
    return std::nullopt;
}

} // namespace

const TypeInfo& Type(int t)
{
    // An unknown type number falls back to entry 0, so the returned reference is valid for any t.
    return kTypes[t >= 0 && t < kTypeCount ? t : 0];
}

int GetTypeLayerCount(int type) { return Type(type).baseLayers; }

int ShapeCode(int type, int index)
{
    // Code 10 is also the filler of unused slots, so an index outside the table reads like a layer
    // the type does not shape.
    if (index < 0 || index > 2)
        return 10;
    return Type(type).codes[index];
}

// Shapes 3 and 4 are handled as three points; ComputeAutoPoints sets their fourth to a toe of the
// first layer.
int PointCount(int code) { return code == 3 || code == 4 ? 3 : 4; }

bool DependsOnFirst(int type, int index)
{
    // Type 1 gives its second layer code 2, which depends on the first; type 0 gives code 10
    // there, which does not.
    const int code = ShapeCode(type, index);
    return index > 0 && code != 10 && code != 1;
}

std::string BaseLayerMissing(int type)
{
    return type == 1 ? "先に新設のデータを入力してください。" : "先に旧堤のデータを入力してください。";
}

bool IsShapeSet(const MoridoLayer& l)
{
    // Only the first two points count, so an outline whose first two points both lie at the origin
    // is taken as not entered.
    return !(IsZeroTol(l.x[0]) && IsZeroTol(l.y[0]) && IsZeroTol(l.x[1]) && IsZeroTol(l.y[1]));
}

bool HasShapes(const MoridoData& m)
{
    // Compared with exact zero, so even a first point smaller than the tolerance counts as a
    // shape.
    if (m.layer[0].x[0] != 0.0 || m.layer[0].y[0] != 0.0)
        return true;
    return std::any_of(std::begin(m.layer), std::end(m.layer), [](const MoridoLayer& l) { return IsShapeSet(l); });
}

// Solves a*x + b*y + c = 0 for x. On the line from (6, 4) to (10, 0), y = 2 gives 8. The result is
// not limited to the segment, so y = 5 gives 5. A level line has no single answer, and 0.0 is
// returned instead of dividing by a value near zero.
double XAtHeightOnLine(double x1, double y1, double x2, double y2, double y)
{
    LineCoef line{};
    MakeLineFromPoints(x1, y1, x2, y2, line);
    if (std::abs(line.a) < 1e-9)
        return 0.0;
    return -(line.b * y + line.c) / line.a;
}

void RederiveLayers(MoridoData& m, int type)
{
    // A layer not shaped yet stays so: given heights alone, it would pass for shaped and never
    // be asked for. Its shape dialog takes the heights from the first layer when it opens.
    MoridoLayer unused{};
    const MoridoLayer& l0 = m.layer[0];
    MoridoLayer& l1 = IsShapeSet(m.layer[1]) ? m.layer[1] : unused;
    MoridoLayer& l2 = IsShapeSet(m.layer[2]) ? m.layer[2] : unused;
    auto right = [&](double y) { return XAtHeightOnLine(l0.x[2], l0.y[2], l0.x[3], l0.y[3], y); };
    auto left = [&](double y) { return XAtHeightOnLine(l0.x[0], l0.y[0], l0.x[1], l0.y[1], y); };
    // The top of a right fill begins where its own height y[1] meets the right slope, so x[0]
    // moves whenever that slope does. leftFill does the same on the left slope with x[2].
    auto rightFill = [&](MoridoLayer& l) {
        l.x[0] = right(l.y[1]);
        l.y[2] = l0.y[0];
    };
    auto leftFill = [&](MoridoLayer& l) {
        l.y[0] = l0.y[0];
        l.x[2] = left(l.y[1]);
    };
    // An end resting on the crest takes l0.y[1], an end on the ground l0.y[0]. These pairs match
    // what ApplyReferenceHeights sets for the shape codes of each type, so the two must be changed
    // together.
    switch (type) {
    case 1:
        l1.y[0] = l1.y[3] = l0.y[1];
        break;
    case 2:
        l1.y[0] = l1.y[3] = l0.y[0];
        break;
    case 3:
        rightFill(l1);
        break;
    case 4:
        leftFill(l1);
        break;
    case 5:
        leftFill(l1);
        rightFill(l2);
        break;
    case 6:
        l1.y[0] = l0.y[1];
        l1.y[3] = l0.y[0];
        break;
    case 7:
        l1.y[0] = l0.y[0];
        l1.y[3] = l0.y[1];
        break;
    case 8:
        l1.y[0] = l0.y[1];
        l1.y[3] = l0.y[0];
        leftFill(l2);
        break;
    case 9:
        l1.y[0] = l0.y[0];
        l1.y[3] = l0.y[1];
        rightFill(l2);
        break;
    default:
        break;
    }
}

void ResetFixedShapes(MoridoData& m, int type)
{
    // Outlines and loads are cleared in all layers, while unit weight and chinkaFlag are left as
    // they are.
    for (MoridoLayer& l : m.layer) {
        std::memset(l.x, 0, sizeof l.x);
        std::memset(l.y, 0, sizeof l.y);
        std::memset(l.surcharge, 0, sizeof l.surcharge);
    }
    const TypeInfo& t = Type(type);
    // Layers beyond those the type names keep the name they had.
    for (int i = 0; i < 3; ++i)
        if (t.names[i])
            text::SetText(m.layer[i].layerName, text::Cp932(t.names[i]));
    m.moridoType = type;
    m.layerCount = t.baseLayers;
}

void ResetFreeShapes(MoridoData& m)
{
    for (int i = 0; i < kMaxMoridoLayers; ++i) {
        // The copy is needed because the layer is blanked next. Layers within layerCount get
        // weight, flag and name back; those beyond stay blank, so no old values reappear when the
        // count grows.
        const MoridoLayer keep = m.layer[i];
        m.layer[i] = MoridoLayer{};
        if (i < m.layerCount) {
            m.layer[i].unitWeight = keep.unitWeight;
            m.layer[i].chinkaFlag = keep.chinkaFlag;
            std::memcpy(m.layer[i].layerName, keep.layerName, sizeof keep.layerName);
        }
    }
}

int FreePointCount(const MoridoLayer& l)
{
    // The count includes the closing point: a square whose start is repeated at index 4 gives 5.
    // The result is 0 when no later point returns to the start. A blank layer gives 2, since its
    // second point equals the first; CheckMorido has already refused such layers when it calls
    // CheckOverlap.
    for (int j = 1; j < kMaxMoridoPoints; ++j)
        if (SamePoint(l, j))
            return j + 1;
    return 0;
}

CheckResult CheckTypeRules(const MoridoData& m)
{
    const Base b{m.layer[0]};
    const MoridoLayer& l1 = m.layer[1];
    const MoridoLayer& l2 = m.layer[2];
    // Each case tests the added layers in order against the first one, and a type with a layer
    // limit looks at it only after the shapes pass. Type 0 has no added layer and ends in the
    // default.
    switch (m.moridoType) {
    case 1:
        if (!b.OnCrest(l1.x[0]) || !b.OnCrest(l1.x[3]))
            return FailShape(1, "盛土幅が新設盛土の範囲外に設定されています。");
        if (!b.Higher(l1))
            return FailShape(1, "盛土頂部高さが新設盛土の範囲外に設定されています。");
        return std::nullopt;
    case 2:
        // Unlike type 1, where both toes must stand on the crest, a widening may have neither toe
        // inside the base.
        if (b.InsideBase(l1.x[0]) || b.InsideBase(l1.x[3]))
            return FailShape(1, "拡幅盛土幅が旧堤盛土の範囲外に設定されています。");
        if (!b.Higher(l1))
            return FailShape(1, "盛土頂部高さが旧堤盛土の範囲外に設定されています。");
        return Limit(m);
    case 3:
        return SideFill(b, l1, 1, 2, "");
    case 4:
        return SideFill(b, l1, 1, 0, "");
    case 5:
        if (auto f = SideFill(b, l1, 1, 0, "左"))
            return f;
        return SideFill(b, l2, 2, 2, "右");
    case 6:
        if (auto f = RightRaising(b, l1, 1))
            return f;
        return Limit(m);
    case 7:
        if (auto f = LeftRaising(b, l1, 1))
            return f;
        return Limit(m);
    case 8:
        if (auto f = RightRaising(b, l1, 1))
            return f;
        if (auto f = SideFill(b, l2, 2, 0, "左"))
            return f;
        return Limit(m);
    case 9:
        if (auto f = LeftRaising(b, l1, 1))
            return f;
        if (auto f = SideFill(b, l2, 2, 2, "右"))
            return f;
        return Limit(m);
    default:
        return std::nullopt;
    }
}

CheckResult CheckOverlap(const MoridoData& m)
{
    const int count = std::clamp(int(m.layerCount), 0, kMaxMoridoLayers);
    for (int i = 0; i < count; ++i) {
        const int ni = FreePointCount(m.layer[i]);
        if (ni == 0)
            continue;
        // Every pair is tried both ways, since a corner of k inside i does not mean that a corner
        // of i lies inside k. A layer that never closes has no points to test and takes no part.
        for (int k = 0; k < count; ++k) {
            if (k == i)
                continue;
            const int nk = FreePointCount(m.layer[k]);
            for (int p = 0; p < nk; ++p)
                if (IsPointInShape(m.layer[i].x, m.layer[i].y, ni, m.layer[k].x[p], m.layer[k].y[p], 0))
                    return FailShape(k, text::FormatC("%d 番目と %d 番目の盛土が重なっています。", i + 1, k + 1));
        }
    }
    return std::nullopt;
}

CheckResult CheckMorido(const MoridoData& m)
{
    const int count = std::clamp(int(m.layerCount), 0, kMaxMoridoLayers);
    for (int i = 0; i < count; ++i) {
        const MoridoLayer& l = m.layer[i];
        if (!IsInRangeTol(0.01, l.unitWeight, 99.99))
            return FailLayer(i, 1, text::FormatC("%d 番目の 盛土の単位体積重量を範囲内で入力してください。", i + 1));
        if (!IsShapeSet(l)) {
            // Besides the grid cell, the failure carries the shape dialog and the layer it belongs
            // to.
            CheckFailure f = FailLayer(i, 4, text::FormatC("%d 番目の 盛土の形状を設定してください。", i + 1));
            f.subDialog = kShapeDialog;
            f.subRow = i;
            return f;
        }
    }
    // A time calculation needs at least one layer with chinkaFlag 1 to work on.
    if (m.timeCalc == 1) {
        bool any = false;
        for (int i = 0; i < count; ++i)
            any = any || m.layer[i].chinkaFlag == 1;
        if (!any)
            return FailAt(IDC_TIME_CALC, "圧密時間の計算を行う設定となりますが、圧密に考慮する盛土荷重がありません。");
    }
    // The loop above has made sure that the counted layers have shapes, which both checks build
    // on.
    if (auto f = m.settingMode == 1 ? CheckTypeRules(m) : CheckOverlap(m))
        return f;
    for (int i = 0; i < count; ++i)
        if (textrule::ContainsComma(text::BufferText(m.layer[i].layerName)))
            return FailLayer(i, 3, textrule::kCommaMessage);
    return std::nullopt;
}

// ---- one layer of a fixed type ----

Cell FixedCell(int code, int p, bool yRow)
{
    using enum Cell;
    // Points count from 0. The computed x belongs to the point on the slope of the first layer,
    // which is point 0 for a right fill (3) and point 2 for a left fill (4).
    if (!yRow) {
        if (code == 3)
            return p == 0 ? Auto : Edit;
        if (code == 4)
            return p == 2 ? Auto : Edit;
        return Edit;
    }
    // Ref marks heights that ApplyReferenceHeights writes and Auto those from ComputeAutoPoints,
    // so the three switches have to agree. For code 3, point 0 is Auto, point 1 is typed and point
    // 2 is Ref.
    switch (code) {
    case 1:
    case 10:
        return p < 2 ? Edit : Auto;
    case 2:
        return p == 1 ? Edit : p == 2 ? Auto : Ref;
    case 3:
        return p == 0 ? Auto : p == 1 ? Edit : Ref;
    case 4:
        return p == 0 ? Ref : p == 1 ? Edit : Auto;
    default: // 5, 6, 7
        return p == 1 ? Edit : p == 2 ? Auto : Ref;
    }
}

Levee LeveeOf(const MoridoLayer& first)
{
    // Copies the four points, so later edits of the layer do not reach the result.
    Levee r{};
    for (int p = 0; p < 4; ++p) {
        r.x[p] = first.x[p];
        r.y[p] = first.y[p];
    }
    return r;
}

void ApplyReferenceHeights(int code, MoridoLayer& l, const Levee& r)
{
    // The left toe gives the base height for both sides, and the left crest corner gives the
    // crest. Codes 1 and 10 borrow nothing.
    const double base = r.y[0];
    const double crest = r.y[1];
    switch (code) {
    case 2:
        l.y[0] = l.y[3] = crest;
        break;
    case 3:
        l.y[2] = base;
        break;
    case 4:
        l.y[0] = base;
        break;
    case 5:
        l.y[0] = crest;
        l.y[3] = base;
        break;
    case 6:
        l.y[0] = base;
        l.y[3] = crest;
        break;
    case 7:
        l.y[0] = l.y[3] = base;
        break;
    default:
        break;
    }
}

void ComputeAutoPoints(int code, MoridoLayer& l, const Levee& r)
{
    // y[1] must be set before this runs, because the other values follow from it. For a right fill
    // on a slope from (6, 4) to (10, 0), y[1] = 2 puts the first point at (8, 2) and the last at
    // the toe (10, 0), so the outline closes along the slope.
    switch (code) {
    case 1:
    case 10:
        l.y[2] = l.y[1];
        l.y[3] = l.y[0];
        break;
    case 3:
        l.x[3] = r.x[3];
        l.y[3] = r.y[3];
        l.x[0] = XAtHeightOnLine(r.x[2], r.y[2], r.x[3], r.y[3], l.y[1]);
        l.y[0] = l.y[1];
        break;
    case 4:
        l.x[3] = r.x[0];
        l.y[3] = r.y[0];
        l.x[2] = XAtHeightOnLine(r.x[0], r.y[0], r.x[1], r.y[1], l.y[1]);
        l.y[2] = l.y[1];
        break;
    default: // 2, 5, 6, 7
        l.y[2] = l.y[1];
        break;
    }
}

const char* LimitCaption(int code)
{
    // Shape 3 starts at its top and falls to the right, so its height condition is Y2 > Y3 where
    // the others need Y1 < Y2.
    if (code == 3)
        return "< 入力制限 > \n\nＸn ≦ Ｘn+1 \nＹ2 ＞ Ｙ3";
    if (code == 4)
        return "< 入力制限 > \n\nＸn ≦ Ｘn+1 \nＹ1 ＜ Ｙ2";
    return "< 入力制限 > \n\nＸn ≦ Ｘn+1 \nＹ1 ＜ Ｙ2\nＹ3 ＞ Ｙ4";
}

namespace {

// An order two coordinates must keep, with the values they hold ("X2≦X3 …\n\nX2 の値 5.000、X3 の値 4.000").
std::string OrderMessage(char axis, int a, const char* sign, int b, double va, double vb)
{
    // a and b are point numbers counted from 1 and serve the text only; the caller passes the
    // matching values.
    return text::FormatC("%c%d%s%c%d の関係を満たすように入力してください。\n\n%c%d の値 %.3lf、%c%d の値 %.3lf", axis, a, sign,
                         axis, b, axis, a, va, axis, b, vb);
}

} // namespace

CheckResult CheckFixedShape(int code, const MoridoLayer& l, const Levee& r)
{
    // For codes 3 and 4 the computed slope point is among the three compared, so ComputeAutoPoints
    // has to run first.
    const int n = PointCount(code);
    // Equal neighbours pass and give a vertical edge. The negated comparison also refuses NaN, and
    // the reported cell is that of the later point.
    for (int p = 1; p < n; ++p)
        if (!(l.x[p - 1] <= l.x[p]))
            return FailAtCell(IDC_POINT_GRID, p + 1, 1,
                              OrderMessage('X', p, "≦", p + 1, l.x[p - 1], l.x[p]));
    // Ordered x values may still be all equal, which would leave an outline without area.
    bool allEqual = true;
    for (int p = 1; p < n; ++p)
        allEqual = allEqual && IsEqualTol(l.x[p], l.x[0]);
    if (allEqual)
        return FailAtCell(IDC_POINT_GRID, 1, 1, "全てのｘ座標に対して同一座標を指定しています。");

    // Each position message points at the cell it speaks of: X of the point, or Y of point 2.
    auto crest = [&](int p) {
        return FailAtCell(IDC_POINT_GRID, p + 1, 1,
                          text::FormatC("新堤・旧堤の盛土頂版部幅(%.3lf～%.3lf)に対して %sのｘ座標が範囲外に設定されています。",
                                        r.x[1], r.x[2], kOrdinal[p]));
    };
    auto base = [&](int p) {
        return FailAtCell(IDC_POINT_GRID, p + 1, 1,
                          text::FormatC("新堤・旧堤の盛土底版部幅(%.3lf～%.3lf)に対して %sのｘ座標が範囲外に設定されています。",
                                        r.x[0], r.x[3], kOrdinal[p]));
    };
    auto height = [&]() {
        return FailAtCell(IDC_POINT_GRID, 2, 2,
                          text::FormatC("新堤・旧堤の盛土高さ(%.3lf～%.3lf)に対して ｙ座標が範囲外に設定されています。",
                                        r.y[0], r.y[1]));
    };
    // Shape 2 stays within the crest, while 5 and 6 have one end on it and the other at or beyond
    // the toe. Fills 3 and 4 may be level with the crest, but 5, 6 and 7 must rise above it.
    switch (code) {
    case 2:
        if (!(l.x[0] >= r.x[1]))
            return crest(0);
        if (!(l.x[3] <= r.x[2]))
            return crest(3);
        break;
    case 3:
        if (!(l.x[2] >= r.x[3]))
            return base(2);
        if (!(l.y[1] <= r.y[1]))
            return height();
        break;
    case 4:
        if (!(l.x[0] <= r.x[0]))
            return base(0);
        if (!(l.y[1] <= r.y[1]))
            return height();
        break;
    case 5:
        if (!IsInRangeTol(r.x[1], l.x[0], r.x[2]))
            return crest(0);
        if (!(l.x[3] >= r.x[3]))
            return base(3);
        if (!(l.y[1] > r.y[1]))
            return height();
        break;
    case 6:
        if (!(l.x[0] <= r.x[0]))
            return base(0);
        if (!IsInRangeTol(r.x[1], l.x[3], r.x[2]))
            return crest(3);
        if (!(l.y[1] > r.y[1]))
            return height();
        break;
    case 7:
        if (!(l.x[0] <= r.x[0]))
            return base(0);
        if (!(l.x[3] >= r.x[3]))
            return base(3);
        if (!(l.y[1] > r.y[1]))
            return height();
        break;
    default:
        break;
    }

    // Width of the top edge that the surcharges must fit on: between points 2 and 3, or between
    // points 1 and 2 for shape 3.
    double w = l.x[2] - l.x[1];
    if (code == 3) {
        w = l.x[1] - l.x[0];
        if (!(l.y[1] > l.y[2]))
            return FailAtCell(IDC_POINT_GRID, 2, 2, OrderMessage('Y', 2, "＞", 3, l.y[1], l.y[2]));
    } else if (!(l.y[0] < l.y[1])) {
        return FailAtCell(IDC_POINT_GRID, 2, 2, OrderMessage('Y', 1, "＜", 2, l.y[0], l.y[1]));
    }

    // A fixed shape needs only four points, so slots 4 to 8 hold the surcharges, with the start in
    // x, the width in y and the load in surcharge[k]. The first row with neither width nor load
    // ends the list.
    for (int k = 0; k < 5; ++k) {
        const double s = l.x[4 + k];
        const double b = l.y[4 + k];
        const double q = l.surcharge[k];
        if (IsZeroTol(b)) {
            if (IsZeroTol(q))
                break;
            return FailAtCell(IDC_SURCHARGE_GRID, 2, k + 2,
                              text::FormatC("%d 番目の上載荷重が設定されていますが、載荷幅が入力されていません。", k + 1));
        }
        // On a top 5.0 wide, a start of 3.0 with a width of 2.5 reaches 5.5 and is refused; a load
        // ending exactly at the edge passes.
        if (IsGreaterTol(s + b, w))
            return FailAtCell(IDC_SURCHARGE_GRID, 1, k + 2,
                              text::FormatC("%d 番目の上載荷重の載荷範囲が、盛土頂部幅(%.3lf)を超えて設定されています。\n\n"
                                            "開始位置は点②から測ります：開始位置 %.3lf ＋ 載荷幅 %.3lf ＝ %.3lf",
                                            k + 1, w, s, b, s + b));
        if (IsZeroTol(q))
            return FailAtCell(IDC_SURCHARGE_GRID, 3, k + 2,
                              text::FormatC("%d 番目の上載荷重が設定されていません。", k + 1));
    }
    return std::nullopt;
}

// ---- one free polygon ----

int FindCrossingSegments(const double* x, const double* y, int m, int& si, int& sj)
{
    // Segment i runs from index i-1 to i, so si and sj are also the numbers, counted from 1, of
    // the points where the two segments begin. The search stops at the first crossing pair.
    for (int i = 1; i < m; ++i) {
        LineCoef a{};
        MakeLineFromPoints(x[i - 1], y[i - 1], x[i], y[i], a);
        const double xlo = std::min(x[i - 1], x[i]);
        const double xhi = std::max(x[i - 1], x[i]);
        const double ylo = std::min(y[i - 1], y[i]);
        const double yhi = std::max(y[i - 1], y[i]);
        for (int j = i + 1; j < m; ++j) {
            LineCoef b{};
            MakeLineFromPoints(x[j - 1], y[j - 1], x[j], y[j], b);
            double X = 0.0;
            double Y = 0.0;
            IntersectLines(X, Y, a, b);
            bool cross = false;
            // The ends of segment j must lie strictly on either side of the vertical line, so a
            // neighbour that merely starts on it does not count as crossing. Level segments are
            // treated the same way in y.
            if (IsEqualTol(xlo, xhi)) {
                cross = ((x[j - 1] < xlo && x[j] > xlo) || (x[j - 1] > xlo && x[j] < xlo)) && IsBetweenTol(ylo, Y, yhi);
            } else if (IsEqualTol(ylo, yhi)) {
                cross = ((y[j - 1] < ylo && y[j] > ylo) || (y[j - 1] > ylo && y[j] < ylo)) && IsBetweenTol(xlo, X, xhi);
            } else {
                // The two values fall on either side of a.c when the ends of segment j lie on
                // opposite sides of line a. The intersection must also lie within the extent of
                // segment i. Parallel segments have both ends on one side, so their X and Y do not
                // matter.
                const double v1 = -(a.a * x[j - 1] + a.b * y[j - 1]);
                const double v2 = -(a.a * x[j] + a.b * y[j]);
                const bool straddles = (v1 > a.c && v2 < a.c) || (v1 < a.c && v2 > a.c);
                cross = IsBetweenTol(xlo, X, xhi) && IsBetweenTol(ylo, Y, yhi) && straddles;
            }
            if (cross) {
                si = i;
                sj = j;
                return 1;
            }
        }
    }
    return 0;
}

CheckResult CheckFreeShape(const MoridoLayer& l)
{
    // Points take every second grid row from row 4, and the row between two points belongs to
    // their segment: point index 1 is row 6, and the load between indices 0 and 1 is row 5.
    auto at = [](int p, int col, std::string msg) {
        return FailAtCell(IDC_SURCHARGE_GRID, col, 4 + 2 * p, std::move(msg));
    };
    // A point beyond its range is named as such, not by the shape it makes.
    for (int p = 0; p < kMaxMoridoPoints; ++p) {
        if (!IsInRangeTol(-kFreeCoordinate, l.x[p], kFreeCoordinate))
            return at(p, 1, OutOfRangeMessage(text::FormatC("No (%d) のＸ座標", p + 1), l.x[p], -kFreeCoordinate,
                                              kFreeCoordinate, 3));
        if (!IsInRangeTol(-kFreeCoordinate, l.y[p], kFreeCoordinate))
            return at(p, 2, OutOfRangeMessage(text::FormatC("No (%d) のＹ座標", p + 1), l.y[p], -kFreeCoordinate,
                                              kFreeCoordinate, 3));
    }
    int n = 0;
    // n becomes the index of the closing point, one less than FreePointCount gives. A triangle
    // closes at n = 3, the smallest outline accepted.
    for (int j = 1; j < kMaxMoridoPoints && n == 0; ++j)
        if (SamePoint(l, j))
            n = j;
    if (n == 0)
        return at(1, 1, "盛土座標の始点に対して終点を設定してください。");
    if (n < 3)
        return at(n, 1, "構成点は４点以上を設定してください。");
    // x may run to the right and then turn back once: 0, 2, 8, 10, 0 passes, while 0, 5, 3, 4
    // fails at the fourth point. As the outline must return to its start, the start also has to be
    // its leftmost point.
    bool falling = false;
    for (int p = 1; p <= n; ++p) {
        if (!falling) {
            falling = l.x[p] < l.x[p - 1];
        } else if (l.x[p] > l.x[p - 1]) {
            return at(p, 1, text::FormatC("No (%d) のｘ座標が No (%d) よりも大きく設定されています。\n\n"
                                          "一度Ｘ座標が減少するように設定した状態では\n\n"
                                          "再度ｘ座標を増加させる指定は出来ません。",
                                          p + 1, p));
        }
    }
    bool flat = true;
    for (int p = 1; p <= n; ++p)
        flat = flat && IsEqualTol(l.y[p], l.y[0]);
    if (flat)
        return at(0, 2, "ｙ座標が全て同じｙ座標で設定されています。");
    int i = 0;
    int j = 0;
    // Passing n + 1 points includes the segment that closes the outline.
    if (FindCrossingSegments(l.x, l.y, n + 1, i, j))
        return at(i, 1, text::FormatC("%d～%d と %d～%d の線が交差しています。", i, i + 1, j, j + 1));
    // surcharge[p - 1] lies on the segment ending at point p. Only a segment running to the right
    // can carry a load, so vertical and returning edges must have none.
    for (int p = 1; p <= n; ++p)
        if (!IsZeroTol(l.surcharge[p - 1]) && !(l.x[p] > l.x[p - 1])) {
            CheckFailure f = FailAtCell(IDC_SURCHARGE_GRID, 3, 4 + 2 * p - 1,
                                        text::FormatC("%d～%d間には上載荷重は設定できません。", p, p + 1));
            return f;
        }
    return std::nullopt;
}

void InsertFreePoint(MoridoLayer& l, int p)
{
    if (p < 0 || p >= kMaxMoridoPoints)
        return;
    // Runs from the end downwards so that no value is overwritten before it has been moved; the
    // last point drops out.
    for (int q = kMaxMoridoPoints - 1; q > p; --q) {
        l.x[q] = l.x[q - 1];
        l.y[q] = l.y[q - 1];
    }
    // The segment before p keeps its load and now ends at the new point, while the one starting
    // there begins with 0.
    for (int k = kMoridoSegments - 1; k > p; --k)
        l.surcharge[k] = l.surcharge[k - 1];
    l.x[p] = l.y[p] = 0.0;
    if (p < kMoridoSegments)
        l.surcharge[p] = 0.0;
}

void DeleteFreePoint(MoridoLayer& l, int p)
{
    if (p < 0 || p >= kMaxMoridoPoints)
        return;
    for (int q = p; q + 1 < kMaxMoridoPoints; ++q) {
        l.x[q] = l.x[q + 1];
        l.y[q] = l.y[q + 1];
    }
    // The load of the segment that began at the deleted point is dropped. The segment before it
    // keeps its own and now reaches the next point.
    for (int k = p; k + 1 < kMoridoSegments; ++k)
        l.surcharge[k] = l.surcharge[k + 1];
    l.x[kMaxMoridoPoints - 1] = l.y[kMaxMoridoPoints - 1] = 0.0;
    if (p != kMaxMoridoPoints - 1)
        l.surcharge[kMoridoSegments - 1] = 0.0;
}

namespace {

// A load period of 0 is valid and stands for instantaneous loading, as the label tells the user;
// the offset may be negative.
const NumField<MoridoData> kFields[] = {
    {.id = IDC_OFFSET, .field = &MoridoData::offset, .format = "%6.3lf", .min = -99.999, .max = 99.999,
     .unitId = IDC_OFFSET_UNIT, .unit = unit::kM, .name = "函体の基準位置"},
    {.id = IDC_LOAD_DAYS, .field = &MoridoData::loadDays, .format = "%3.0lf", .min = 0, .max = 999,
     .label = "瞬間載荷の場合は \"0\"日です。 漸増載荷計算用の載荷期間を",
     .name = "載荷期間"},
};

} // namespace

std::span<const NumField<MoridoData>> Fields() { return kFields; }

} // namespace morido
