// The design-model figures of one state: ground settlement and lateral displacement along the
// culvert, the loads of each single load case in use, the joints with the pile springs, and the
// subgrade reaction blocks. Lines and symbols only, scaled to fit.
#include "report/chapters/Out_verticalResult.h"

#include "report/chapters/TateBasisText.h"
#include "report/core/CalcCommon.h"
#include "report/core/CommonHari.h"
#include "report/core/SharedLookups.h"
#include "report/core/UnitKeta.h"
#include "report/core/clsZVOut.h"
#include "report/core/out1.h"
#include "report/figures/Danmenzu.h"
#include "report/figures/FigureFrame.h"
#include "report/figures/LabelFit.h"
#include "report/figures/zukei.h"

#include <algorithm>
#include <cmath>
#include <memory>

using UnitKeta::IsNearEqual;
using UnitKeta::SafeDivide;

namespace {

// The same height and width go to the drawing and to WriteGrap, so a figure is placed at the size
// it is drawn. The step of 36 between figures in WriteDesignModelSection is a number of its own
// and does not follow a change here.
constexpr double kFigureHeight = 29.0;
constexpr double kFigureWidth = 160.0;
// Blank strip left and right of the axis. Lengths are scaled to the width less both strips: 160 -
// 2 * 4 = 152, so a culvert of 76 m gets 2 units per metre.
constexpr double kMargin = 4.0;

// The count comes from the input records, and the clamp keeps the 1-based loops over a span's
// loads within kSpanLoads.
int LoadCount(const TateLoadListRecord& list, int s)
{
    return std::clamp(list.loadCount[s], 0, rpt::kSpanLoads);
}

// State 1 selects the loadN records, any other state the loadE ones. A case number out of range
// yields a record without loads, so callers can loop over the result without a check of their own.
const TateLoadListRecord& LoadList(int loadCase, int state)
{
    static TateLoadListRecord empty; // static storage: zero counts
    if (loadCase < 1 || loadCase > rpt::kCases)
        return empty;
    return state == 1 ? Inp08.loadN[loadCase] : Inp08.loadE[loadCase];
}

// Takes the height first, while the drawing's own calls take the width first; keep the order in
// mind when adding a figure.
std::unique_ptr<DxfDrawing> NewFigure(double H, double W)
{
    auto drawing = dxf::NewDrawing();
    drawing->SetExtent(0, 0);
    drawing->SetExtent(W, H);
    drawing->PrintBox(W, H);
    return drawing;
}

// One trapezoidal load in metres from the culvert's left end, start before end.
struct Trapezoid {
    // qs and qe are the signed intensities at xs and xe.
    double xs, xe, qs, qe;
};

// The first result file whose first span has points; 0 when none has.
int FirstFileWithData()
{
    // Index 0 of tateOut is unused, so a size below 2 means that there is no first span to look
    // at.
    if (CommonHari::tateOut.size() < 2)
        return 0;
    for (int f = 1; f <= CommonHari::kFiles; ++f)
        if (CommonHari::tateOut[1][f].pointCount != 0)
            return f;
    return 0;
}

// The ground profile (settlement or lateral displacement) of the first file with data.
std::string DrawGroundFigure(bool lateral, int kind, double H, double W)
{
    // With n = 0 the point loop below is skipped, and the figure holds just the axis and, for the
    // lateral one, its labels.
    const int n = FirstFileWithData();
    const TateOutExtremes& e = CommonHari::fileExtremes[n];
    // Zero takes part in both extremes so that the axis lies within the drawn range even when the
    // values all have one sign.
    const double top = CalcCommon::GetMax(0, lateral ? e.groundAxialMax : e.groundVertMax);
    const double bottom = CalcCommon::GetMin(0, lateral ? e.groundAxialMin : e.groundVertMin);
    const double L = out1::GetTotalLength();
    const double sx = SafeDivide(W - 2 * kMargin, L);
    const double sy = SafeDivide(H - 13, top - bottom);
    // Values are drawn downward from the axis, so the largest one decides how high the axis stands
    // above the bottom. With H = 29, top = 0.03 and bottom = -0.01, sy is 16 / 0.04 = 400 and y0
    // is 15: the largest value ends at 15 - 12 = 3, the smallest at 15 + 4 = 19.
    const double y0 = std::fabs(top) * sy + 3;
    auto drawing = NewFigure(H, W);
    DxfDrawing& d = *drawing;
    const double right = kMargin + L * sx;
    d.DrawLine(kMargin, y0, right, y0);
    // The x values of a span count from its own left end; offset carries the drawing position of
    // that end from span to span.
    double offset = kMargin;
    // Cleared once for the whole culvert and not per span, so the curve also joins the last point
    // of one span to the first of the next.
    bool firstPoint = true;
    double prevX = 0, prevY = 0;
    for (int s = 1; s <= tatebasis::SpanCount() && n > 0; ++s) {
        const TateOutSpan& span = CommonHari::tateOut[s][n];
        const std::vector<double>& v = lateral ? span.groundAxialDisp : span.groundVertDisp;
        // The arrays are 1-based with an unused entry 0, hence size - 1. The reader may lower
        // pointCount below the array size when a file is cut, so the smaller of the two counts; an
        // empty array gives -1 and no pass of the loop.
        const int points = std::min<int>(span.pointCount, static_cast<int>(span.x.size()) - 1);
        for (int k = 1; k <= points; ++k) {
            const double x = offset + sx * span.x[k];
            const double y = y0 - sy * v[k];
            Danmenzu::DrawArrowV(d, x, y, y0);
            if (!firstPoint)
                d.DrawLine(x, y, prevX, prevY);
            firstPoint = false;
            prevX = x;
            prevY = y;
        }
        // Advances for spans without points too, or the spans after them would move left.
        offset += sx * elsInp.spanLength[s];
    }
    if (lateral) {
        // Positive values lie below the axis under "左向き方向", the others over it under
        // "右向き方向". The left label stands away from the first point; where the displacements
        // run through a label at its end, the labels change ends, else the one in the way stands
        // further from the axis, over (or under) the displacements there, else slides along the
        // axis toward its middle too.
        const TateOutSpan* first = n > 0 && CommonHari::tateOut[1][n].groundAxialDisp.size() > 1
                                       ? &CommonHari::tateOut[1][n]
                                       : nullptr;
        // A negative first value is drawn over the axis, so the left label starts under it. Zero,
        // or no first point, puts the label over the axis.
        const bool leftUnderFirst = first && first->groundAxialDisp[1] < 0;
        const double h = 2.0, gap = h / 10, w = DxfTextWidth("右向き方向", h);
        // A label is placed by its lower edge: the one under the axis goes down by its own height
        // as well as the gap, to y0 - 2.2, the one over it to y0 + 0.2.
        const double over = y0 + gap, under = y0 - (gap + h);
        // A label's start from (x, y) on: `inward` (1 from the left end, -1 from the right) as far
        // as the axis's middle where it may slide, away from the axis inside the figure where it
        // may; none where it finds no clear place.
        struct Place {
            double x, y;
            bool found;
        };
        // Pass 0 tests the given place alone, pass 1 also steps away from the axis by h / 4, and
        // pass 2 repeats those steps at positions h / 2 further inward each time. The test sees
        // what is drawn so far, which does not include the other label; the two cannot meet
        // because they stand on opposite sides of the axis.
        auto clearAt = [&](double x, double y, int inward, int pass) {
            const double away = y > y0 ? h / 4 : -h / 4;
            for (double s = 0; s <= (pass == 2 ? (right - kMargin) / 2 - w : 0); s += h / 2)
                for (double at = y; at >= 0 && at + h <= H && (pass > 0 || at == y); at += away)
                    if (figure::IsClear(d, {x + inward * s, at, x + inward * s + w, at + h}))
                        return Place{x + inward * s, at, true};
            return Place{x, y, false};
        };
        // These starting places remain in use when no pass finds room for both labels, so the
        // labels are written even if they cross a line.
        Place left{kMargin + gap, leftUnderFirst ? under : over, false},
            rightPlace{right - (5 * h + gap), leftUnderFirst ? over : under, false};
        bool leftUnder = leftUnderFirst;
        // Called on the spot, so that the return inside leaves both loops at once.
        [&] {
            // The sides vary fastest: changing ends is tried before a label moves further out, and
            // moving out before sliding along the axis.
            for (const int pass : {0, 1, 2})
                for (const bool leftBelow : {leftUnderFirst, !leftUnderFirst}) {
                    // Both labels must find a place in the same pass with the same choice of
                    // sides; a single match is dropped.
                    const Place l = clearAt(kMargin + gap, leftBelow ? under : over, 1, pass),
                                r = clearAt(right - (5 * h + gap), leftBelow ? over : under, -1, pass);
                    if (l.found && r.found) {
                        leftUnder = leftBelow;
                        left = l;
                        rightPlace = r;
                        return;
                    }
                }
        }();
        // The wording follows the side of the axis, not the end of the culvert, so it stays right
        // after the labels change ends.
        d.DrawText(left.x, left.y, leftUnder ? "左向き方向" : "右向き方向", h);
        d.DrawText(rightPlace.x, rightPlace.y, leftUnder ? "右向き方向" : "左向き方向", h);
    }
    // The file number is part of the name: kind 1 drawn from file 2 gives LoadDispV-1-2.dxf, and 0
    // stands there when no file has data.
    const std::string name =
        std::string(lateral ? "LoadDispH-" : "LoadDispV-") + std::to_string(kind) + "-" + std::to_string(n) + ".dxf";
    return figure::Save(d, name);
}

} // namespace

namespace Vertical_Chart {

// Adds up the lengths of the spans before this one. With spans of 10 and 12 m, span 2 starts at
// 10; a number outside the spans, 0 included, gives the total length.
double GetSpanStart(int span)
{
    const int n = tatebasis::SpanCount();
    if (span < 1 || span > n)
        return out1::GetTotalLength();
    double start = 0;
    for (int s = 1; s < span; ++s)
        start += elsInp.spanLength[s];
    return start;
}

// Divides the height into ten parts: two straight, six of zigzag, two straight. The ends may come
// in either order, and the zigzag is 1 unit to each side whatever the height.
void DrawSpringMark(DxfDrawing& drawing, double x, double y1, double y2)
{
    const double top = std::max(y1, y2);
    const double d = std::fabs(y1 - y2) / 10;
    drawing.DrawLine(x, top, x, top - 2 * d);
    const double zigzag[][2] = {{x, top - 2 * d},     {x - 1, top - 3 * d}, {x + 1, top - 4 * d}, {x - 1, top - 5 * d},
                                {x + 1, top - 6 * d}, {x - 1, top - 7 * d}, {x, top - 8 * d}};
    for (int i = 1; i < 7; ++i)
        drawing.DrawLine(zigzag[i - 1][0], zigzag[i - 1][1], zigzag[i][0], zigzag[i][1]);
    drawing.DrawLine(x, top - 8 * d, x, top - 10 * d);
}

void SortAscending(std::vector<double>& values)
{
    std::sort(values.begin(), values.end());
}

// Needs ascending input, since each value is compared only with the last one kept. The first of a
// group of near values stays.
void MergeNearValues(std::vector<double>& values)
{
    std::vector<double> kept;
    for (double v : values)
        if (kept.empty() || !IsNearEqual(v, kept.back()))
            kept.push_back(v);
    values = std::move(kept);
}

// Sums overlapping loads piece by piece and draws the sum, the largest value taking the height hh.
// Each call finds its own largest value, so heights drawn for the positive and the negative loads
// do not share a scale.
void DrawDistributedLoads(DxfDrawing& drawing, double sx, double hh, double x0, double yAxis,
                          const TateLoadListRecord& list, bool positive)
{
    std::vector<Trapezoid> loads;
    std::vector<double> breaks;
    for (int s = 1; s <= tatebasis::SpanCount(); ++s) {
        const double start = GetSpanStart(s);
        const SpanLoadsRecord& span = list.span[s];
        for (int k = 1; k <= LoadCount(list, s); ++k) {
            if (span.loadType[k] != 4)
                continue;
            const double* v = span.loadValue[k];
            const bool selected = positive ? v[6] > 0 || v[7] > 0 : v[6] < 0 || v[7] < 0;
            if (!selected)
                continue;
            // v[4] and v[5] are distances from the span's start, v[6] and v[7] the intensities
            // there.
            Trapezoid t{start + v[4], start + v[5], v[6], v[7]};
            // A load from 8 to 3 with 10 and 20 becomes 3 to 8 with 20 and 10. Without the swap no
            // piece's middle would pass the test below and the load would vanish.
            if (t.xe < t.xs) // entered from its end: the same load
                t = {t.xe, t.xs, t.qe, t.qs};
            loads.push_back(t);
            breaks.push_back(t.xs);
            breaks.push_back(t.xe);
        }
    }
    if (loads.empty())
        return;
    SortAscending(breaks);
    MergeNearValues(breaks);
    const std::size_t m = breaks.size();
    // Loads without length leave a single break and thus no piece to draw.
    if (m < 2)
        return;
    // Each piece keeps a value for both its ends because the sum may jump at a break. A load of 5
    // over 0 to 10 and one of 3 over 4 to 10 give 5 on the piece 0 to 4 and 8 on the piece 4 to
    // 10.
    std::vector<double> qL(m - 1, 0.0), qR(m - 1, 0.0);
    for (const Trapezoid& t : loads) {
        const double u = SafeDivide(t.qs - t.qe, t.xs - t.xe);
        auto q = [&](double x) { return t.qs + u * (x - t.xs); };
        // Every load's ends are breaks, so a piece between two breaks lies wholly on a load or off
        // it; its middle tells which. A load ending where the next starts (their positions summed
        // from different span starts may differ in the last digit) adds nothing to the next piece.
        for (std::size_t l = 0; l + 1 < m; ++l) {
            const double middle = (breaks[l] + breaks[l + 1]) * 0.5;
            if (middle > t.xs && middle < t.xe) {
                qL[l] += q(breaks[l]);
                qR[l] += q(breaks[l + 1]);
            }
        }
    }
    double qmax = 0;
    for (std::size_t l = 0; l + 1 < m; ++l)
        qmax = std::max({qmax, std::fabs(qL[l]), std::fabs(qR[l])});
    // For hh = 11.5 and a largest sum of 23 the scale is 0.5. The absolute value is used for the
    // size only; negative sums keep their sign and go below the axis.
    const double scale = SafeDivide(hh, qmax);
    for (std::size_t l = 0; l + 1 < m; ++l) {
        const double x1 = breaks[l] * sx + x0;
        const double x2 = breaks[l + 1] * sx + x0;
        Danmenzu::DrawLoadArrows(drawing, x1, yAxis, x1, yAxis + scale * qL[l], x2, yAxis, x2, yAxis + scale * qR[l]);
    }
}

// Draws load types 1 to 3 as symbols at v[4] from the span's start. Their size comes from hh or is
// fixed, so only the sign of the value shows, not its amount. Type 4 belongs to
// DrawDistributedLoads.
void DrawPointLoads(DxfDrawing& drawing, double sx, double hh, double x0, double yAxis,
                    const TateLoadListRecord& list)
{
    for (int s = 1; s <= tatebasis::SpanCount(); ++s) {
        const double start = GetSpanStart(s);
        const SpanLoadsRecord& span = list.span[s];
        for (int k = 1; k <= LoadCount(list, s); ++k) {
            const double* v = span.loadValue[k];
            const double x = (start + v[4]) * sx + x0;
            switch (span.loadType[k]) {
            case 1:
                // The two signs stand on opposite sides of the axis, 1 unit off it, so opposite
                // forces at one position stay apart.
                if (v[1] >= 0)
                    Danmenzu::DrawArrowH(drawing, yAxis + 1, x, x - 3.6);
                else
                    Danmenzu::DrawArrowH(drawing, yAxis - 1, x, x + 3.6);
                break;
            case 2:
                Danmenzu::DrawArrowV(drawing, x, yAxis, v[2] >= 0 ? yAxis + hh / 2 : yAxis - hh / 2);
                break;
            case 3: {
                const double r = hh / 4;
                drawing.DrawArc(x, yAxis, r, 315, 225);
                // The arc is open at the bottom, from 225° to 315°, and its ends lie r / √2 beside
                // and below the centre. With hh = 11.5, r is 2.875 and c about 2.03.
                const double c = SafeDivide(r, std::pow(2.0, 0.5));
                const double side = v[3] >= 0 ? 1 : -1; // clockwise: head at the 315° end
                drawing.DrawLine(x + side * c, yAxis - c, x + side * (c + 1.5), yAxis - c);
                drawing.DrawLine(x + side * c, yAxis - c, x + side * c, yAxis - c + 1.5);
                break;
            }
            default: break;
            }
        }
    }
}

std::string DrawCaseLoadFigure(int loadCase, int state, double height, double width)
{
    const double H = height, W = width;
    auto drawing = NewFigure(H, W);
    DxfDrawing& d = *drawing;
    const double sx = SafeDivide(W - 2 * kMargin, out1::GetTotalLength());
    const double yAxis = H * 0.5;
    // Leaves 3 units at the top and bottom: with H = 29 the axis is at 14.5 and the loads reach 26
    // and 3.
    const double hh = (H - 6) * 0.5;
    const TateLoadListRecord& list = LoadList(loadCase, state);
    d.SetColor(1);
    d.DrawLine(kMargin, yAxis, W - kMargin, yAxis);
    DrawDistributedLoads(d, sx, hh, kMargin, yAxis, list, true);
    DrawDistributedLoads(d, sx, hh, kMargin, yAxis, list, false);
    DrawPointLoads(d, sx, hh, kMargin, yAxis, list);
    d.SetColor(7);
    return figure::Save(d, "LoadUnitLoadDisp-" + std::to_string(loadCase) + "-" + std::to_string(state) + ".dxf");
}

std::string DrawJointFigure(int state, double height, double width)
{
    const double H = height, W = width;
    auto drawing = NewFigure(H, W);
    DxfDrawing& d = *drawing;
    const double sx = SafeDivide(W - 2 * kMargin, out1::GetTotalLength());
    const double y = H * 0.5;
    d.SetColor(1);
    // Every span line below stops 0.5 short at both ends to make room for a joint symbol. The
    // culvert's outer ends have no joint, so these two stubs fill the gaps there.
    d.DrawLine(kMargin, y, kMargin + 0.5, y);
    d.DrawLine(W - kMargin - 0.5, y, W - kMargin, y);
    const int spans = tatebasis::SpanCount();
    double x = kMargin;
    for (int s = 1; s <= spans; ++s) {
        d.DrawLine(x + 0.5, y, x + sx * elsInp.spanLength[s] - 0.5, y);
        x += sx * elsInp.spanLength[s];
        if (s == spans)
            break;
        // One joint type holds for the whole culvert. An unlisted type closes the gap with a plain
        // line.
        switch (Inp01.jointType) {
        case 1:
        case 2:
        case 5:
        case 6:
            d.DrawLine(x - 0.5, y, x - 0.3, y - 1);
            d.DrawLine(x - 0.3, y - 1, x + 0.3, y + 1);
            d.DrawLine(x + 0.3, y + 1, x + 0.5, y);
            break;
        case 3:
            d.DrawLine(x - 1, y - 1, x + 1, y - 1);
            d.DrawLine(x - 1, y + 1, x + 1, y + 1);
            break;
        case 4:
            d.DrawLine(x - 0.5, y + 1, x - 0.5, y - 1);
            d.DrawLine(x + 0.5, y - 1, x + 0.5, y + 1);
            break;
        default: d.DrawLine(x - 0.5, y, x + 0.5, y); break;
        }
    }
    const YaitaPilesRecord& piles = state == 1 ? Inp10.normal : Inp10.seismic;
    for (int i = 1; i <= std::clamp(Inp10.pileCount, 0, rpt::kPiles); ++i) {
        const double xp = (GetSpanStart(piles.span[i]) + piles.pos[i]) * sx + kMargin;
        // One mark stands for all three springs of a pile, and a pile whose springs are all zero
        // gets none. With H = 29 the mark runs from the axis at 14.5 down to 5.75.
        if (piles.kHorizontal[i] + piles.kVertical[i] + piles.kBending[i] > 0)
            DrawSpringMark(d, xp, y, (H * 0.5 - 3) * 0.5);
    }
    d.SetColor(7);
    return figure::Save(d, "LoadTugiteDisp-" + std::to_string(state) + ".dxf");
}

std::string DrawSettlementFigure(int kind, double height, double width)
{
    return DrawGroundFigure(false, kind, height, width);
}

std::string DrawLateralFigure(int kind, double height, double width)
{
    return DrawGroundFigure(true, kind, height, width);
}

// Draws the two sides and the bottom only; the top edge is the axis that DrawSubgradeFigure has
// already drawn. The corners may come in any order.
void DrawSubgradeBlock(DxfDrawing& drawing, double xA, double yA, double xB, double yB)
{
    const double left = std::min(xA, xB), right = std::max(xA, xB);
    const double upper = std::max(yA, yB), lower = std::min(yA, yB);
    const double w = std::fabs(xA - xB);
    drawing.DrawLine(left, upper, left, lower);
    drawing.DrawLine(right, upper, right, lower);
    drawing.DrawLine(left, lower, right, lower);
    // Negating the comparison also refuses a width that is not a number. The test must come before
    // the conversion to int, which is undefined for a value too large for it.
    if (!(w <= 1e5)) // no block of a figure: its spring marks would never end
        return;
    const int n = static_cast<int>(w / 5);
    // Centres marks 5 apart. A width of 23 gives o = 1.5 and marks at 1.5, 6.5, 11.5, 16.5 and
    // 21.5; a width of 20 would put the outer marks on the sides, so o becomes 5 and the marks are
    // at 5, 10 and 15.
    double o = (w - 5 * n) * 0.5;
    if (o < 1)
        o += 5;
    // The extra 1 keeps the last mark when rounding puts it slightly past right - o; being less
    // than the spacing, it lets no further mark in.
    for (double x = left + o; x < right - o + 1; x += 5)
        DrawSpringMark(drawing, x, upper, lower);
}

std::string DrawSubgradeFigure(int state, double height, double width)
{
    const double H = height, W = width;
    const int spans = tatebasis::SpanCount();
    const TateValSpanRecord* blocks = state == 1 ? Inp09.normal : Inp09.seismic;
    // Taken over all spans before drawing, so that block depths compare along the whole culvert:
    // with H = 29 the largest coefficient reaches 11.5 down, one half as large 5.75.
    double kmax = 0;
    for (int s = 1; s <= spans; ++s)
        for (int b = 1; b <= tatebasis::BlockCount(s); ++b)
            kmax = std::max(kmax, blocks[s].kVertical[b]);
    const double sx = SafeDivide(W - 2 * kMargin, out1::GetTotalLength());
    const double sy = SafeDivide((H - 6) * 0.5, kmax);
    const double yTop = H - 3;
    auto drawing = NewFigure(H, W);
    DxfDrawing& d = *drawing;
    d.SetColor(1);
    d.DrawLine(kMargin, yTop, W - kMargin, yTop);
    for (int s = 1; s <= spans; ++s)
        for (int b = 1; b <= tatebasis::BlockCount(s); ++b) {
            const double start = GetSpanStart(s);
            DrawSubgradeBlock(d, (start + blocks[s].blockStart[b]) * sx + kMargin, yTop,
                              (start + blocks[s].blockEnd[b]) * sx + kMargin, yTop - sy * blocks[s].kVertical[b]);
        }
    d.SetColor(7);
    return figure::Save(d, "LoadJibanReacDisp-" + std::to_string(state) + ".dxf");
}

} // namespace Vertical_Chart

namespace Out_vertical {

// A case counts as used when it has at least one load in some span and is also switched on in at
// least one row of the use table. The load case is the second index there; both indexes run to
// kCases, so a swap would go unnoticed.
bool IsCaseUsed(int loadCase, int state)
{
    if (loadCase < 1 || loadCase > rpt::kCases)
        return false;
    const TateLoadListRecord& list = LoadList(loadCase, state);
    int loads = 0;
    for (int s = 1; s <= tatebasis::SpanCount(); ++s)
        loads += LoadCount(list, s);
    if (loads <= 0)
        return false;
    for (int c = 1; c <= rpt::kCases; ++c)
        if (state == 1 ? Inp08.caseUseN[c][loadCase] : Inp08.caseUseE[c][loadCase])
            return true;
    return false;
}

// Writes headings and figures in a fixed order. The displacement figures take their points from
// CommonHari::tateOut, so the result files must have been read before this call.
void WriteDesignModelSection(clsZVOut& report, int state)
{
    auto heading = [&](const std::string& text) {
        report.TextWriteEx(text, {}, clsZVOut::FONT_GOTHIC, {}, {}, {}, {}, 2);
    };
    int t = 8;
    // The position t and the blank lines advance together and only when a figure is placed, so a
    // skipped case leaves no hole. The last figure passes false because nothing follows it in this
    // section.
    auto place = [&](const std::string& name, bool spaces) {
        report.WriteGrap(name, t, 10, {}, kFigureHeight, kFigureWidth);
        if (spaces) {
            report.LineSpaces(8);
            t += 36;
        }
    };
    heading(state == 1 ? "常時－設計モデル図" : "地震時－設計モデル図");
    if (!out1::isRigidSupport) {
        heading("地盤変位（沈下）");
        place(Vertical_Chart::DrawSettlementFigure(1, kFigureHeight, kFigureWidth), true);
        heading("地盤変位（側方変位）");
        place(Vertical_Chart::DrawLateralFigure(1, kFigureHeight, kFigureWidth), true);
    }
    // Entry 0 is blank because cases count from 1; the table needs an entry for each case up to
    // kCases.
    static const char* const kCaseHeadings[] = {"", "単体荷重ケース１", "単体荷重ケース２", "単体荷重ケース３"};
    for (int c = 1; c <= rpt::kCases; ++c)
        if (IsCaseUsed(c, state)) {
            heading(kCaseHeadings[c]);
            place(Vertical_Chart::DrawCaseLoadFigure(c, state, kFigureHeight, kFigureWidth), true);
        }
    heading("継手形式");
    place(Vertical_Chart::DrawJointFigure(state, kFigureHeight, kFigureWidth), true);
    heading("地盤反力係数");
    place(Vertical_Chart::DrawSubgradeFigure(state, kFigureHeight, kFigureWidth), false);
}

} // namespace Out_vertical
