/*
 * Gathers how far the embankment, culvert, check positions and loads reach, rounds those extents
 * out to an even grid, and derives from them the scale and origin at which the section fits the
 * sheet. DrawSectionPart runs the whole sequence: it takes every value first, widens once, then
 * draws. The drawing order matters, because later steps measure or test what earlier ones left in
 * the drawing. Input is read from the global records, and the resulting geometry goes back in
 * SectionPart, so that a caller can continue below yb.
 */
#include "report/figures/EmbankmentSection.h"

#include "report/core/CalcCommon.h"
#include "report/core/ExchangeRecords.h"
#include "report/core/SharedLookups.h"
#include "report/core/UnitKeta.h"
#include "report/figures/Danmenzu.h"
#include "report/figures/Jijyu.h"
#include "report/figures/LabelFit.h"
#include "report/figures/TextClearance.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace figure {

// The limits start at 0, so level and position 0 stay inside the range whatever comes in. A NaN
// fails both comparisons and changes nothing.
void Extremes::TakeX(double x)
{
    if (x < minX)
        minX = x;
    if (x > maxX)
        maxX = x;
}

void Extremes::TakeY(double y)
{
    if (y < minY)
        minY = y;
    if (y > maxY)
        maxY = y;
}

void Extremes::TakeEmbankment()
{
    const int points = Inp06.settingMode ? 4 : rpt::kMoridoPoints;
    // With the count clamped, a value beyond the table cannot read past it, and a negative one
    // takes nothing.
    for (int r = 1; r <= std::clamp(Inp06.layerCount, 0, rpt::kMoridoLayers); ++r) {
        if (!Danmenzu::IsMoridoLayerSet(r))
            continue;
        for (int j = 1; j <= points; ++j) {
            TakeX(Inp06.layer[r].x[j]);
            TakeY(Inp06.layer[r].y[j]);
        }
    }
}

void Extremes::TakeCulvert()
{
    if (elsInp.spanCount <= 0)
        return;
    TakeX(-Inp06.offset);
    TakeX(out1::GetTotalLength() - Inp06.offset);
}

// A value already on the grid still moves out a full step: 5 gives 6 but 6 gives 8, and -3 gives
// -4 but -4 gives -6. As the limits start at 0, both ranges end up at least 4 wide, which keeps
// the divisors of the scale above zero.
void Extremes::WidenToGrid()
{
    // The stepping of the grid from 0 in steps of 2, in closed form.
    minX = 2 * (std::ceil(minX / 2) - 1);
    minY = 2 * (std::ceil(minY / 2) - 1);
    maxX = 2 * (std::floor(maxX / 2) + 1);
    maxY = 2 * (std::floor(maxY / 2) + 1);
}

double DrawGridTicks(DxfDrawing& d, const Extremes& e, double ox, double oy, double s, double lane)
{
    const double h = d.TextHeight();
    std::vector<double> xs, ys;
    ForGridSteps(e.minX, e.maxX, [&](double x) { xs.push_back(x); });
    ForGridSteps(e.minY, e.maxY, [&](double y) { ys.push_back(y); });
    // Labels as DrawTextAligned places them: x labels start half their count of heights left of
    // the tick, y labels are centred on theirs.
    std::vector<Label> labels;
    for (const double x : xs) {
        const std::string t = Jijyu::FormatDecimals(x, 0);
        // The edges are in multiples of the text height, so they hold for whatever height the fit
        // picks: a text of 3 characters starts 1.5 heights left of its tick.
        const double half = static_cast<double>(UnitKeta::CharCount(t)) / 2;
        labels.push_back({ox + x * s, -half, -half + DxfTextWidth(t, 1.0)});
    }
    const LabelFit xFit = FitLabels(labels, h, 0.4, LabelRoom::alternate, LeastTextHeight(d));
    // A culvert drawn small lies among the labels under the axis: they hang below it instead.
    double labelsFrom = oy;
    double cx1 = 0, cx2 = 0, lowest = 0, highest = 0;
    if (!xs.empty() && Danmenzu::HakotaiBand(ox, oy, s, cx1, cx2, lowest, highest)) {
        // A row takes 4/3 of the text height. At height 3 one row reaches 4 down and two reach 8,
        // with a gap of 1 added.
        const double rowsDown = xFit.height * (xFit.alternate ? 8.0 / 3 : 4.0 / 3) + xFit.height / 3;
        const double left = ox + xs.front() * s - h * 4, right = ox + xs.back() * s + h * 4;
        // The labels move only if the culvert meets their band both in height and sideways; four
        // text heights at either end allow for labels overhanging the outer ticks.
        if (lowest < oy && highest > oy - rowsDown && cx2 > left && cx1 < right)
            labelsFrom = lowest - lane;
    }
    for (std::size_t i = 0; i < xs.size(); ++i) {
        const double X = ox + xs[i] * s;
        d.DrawLine(X, oy, X, oy + 1);
        if (xFit.Shown(i))
            Jijyu::DrawTextAligned(d, X, xFit.SecondRow(i) ? labelsFrom - xFit.height * 4 / 3 : labelsFrom,
                                   Jijyu::FormatDecimals(xs[i], 0), xFit.height, 2, 6);
    }
    labels.clear();
    for (const double y : ys)
        labels.push_back({oy + y * s, -0.5, 0.5});
    const LabelFit yFit = FitLabels(labels, h, 0.2, LabelRoom::thin, LeastTextHeight(d));
    for (std::size_t i = 0; i < ys.size(); ++i) {
        const double Y = oy + ys[i] * s;
        d.DrawLine(0, Y, 1, Y);
        if (yFit.Shown(i))
            Jijyu::DrawTextAligned(d, 1, Y, Jijyu::FormatDecimals(ys[i], 0), yFit.height, 3, 4);
    }
    // Measured from labelsFrom, so labels moved under the culvert are counted at their new level.
    return labelsFrom - xFit.height * (xFit.alternate ? 8.0 / 3 : 4.0 / 3);
}

SectionPart DrawSectionPart(DxfDrawing& d, double height, double width, double bottomMargin, bool withLoads)
{
    SectionPart p;
    Extremes& e = p.e;
    e.TakeEmbankment();
    e.TakeCulvert();
    const int positions = std::clamp(Inp03.posCount, 0, rpt::kPositions);
    for (int k = 1; k <= positions; ++k)
        e.TakeX(Inp03.position[k]);
    if (withLoads) {
        for (int i = 1; i <= std::clamp(Inp04.loadCount, 0, rpt::kStripLoads); ++i) {
            e.TakeX(Inp04.loadStart[i]);
            e.TakeX(Inp04.loadEnd[i]);
        }
    }
    // minY is at most 0 here, so its absolute value is a depth. With minY -1 and a foundation
    // depth of 3 it becomes -3, which the widening below turns into -4.
    if (Inp02.layerCount > 0 && std::fabs(e.minY) < Inp02.foundationDepth)
        e.minY = -Inp02.foundationDepth;
    e.WidenToGrid();
    const double xr = std::fabs(e.minX) + e.maxX;
    const double yr = std::fabs(e.minY) + e.maxY;
    // One scale serves both directions, so shapes keep their proportions; the tighter direction
    // decides it.
    p.s = CalcCommon::GetMin(UnitKeta::SafeDivide(width - 10 - 10, xr),
                             UnitKeta::SafeDivide(height - 10 - bottomMargin, yr));
    // Centres the range on the sheet: for width 200, minX -4, maxX 16 and s 9, ox is 100 - 90 + 36
    // = 46, and the range runs from 10 to 190.
    p.ox = width * 0.5 - xr * p.s * 0.5 + std::fabs(e.minX) * p.s;
    p.oy = height - 10 - std::fabs(e.maxY) * p.s;
    p.yb = p.oy + e.minY * p.s - 4;

    auto text = [&](double x, double y, const std::string& t, int vAlign, int hAlign) {
        const double h = d.TextHeight();
        Jijyu::DrawTextAligned(d, x, y, t, h, vAlign, hAlign);
    };
    const std::size_t axis = d.Entities().size(); // what the part draws after its height axis
    d.DrawLine(0, p.yb, 0, height);
    text(0, height, "（ｍ）", 2, 4);
    text(width, p.oy, "（ｍ）", 2, 5);
    // Comes before the culvert, because DrawHakotai is handed the level the labels reach.
    const double labelsDownTo = DrawGridTicks(d, e, p.ox, p.oy, p.s);
    DrawLineClearOfTexts(d, 0, p.oy, width, p.oy); // the ground line, clear of the height axis's "0"
    Danmenzu::DrawMorido(d, p.ox, p.oy, p.s, p.s, false);
    d.SetColor(1);
    for (int k = 1; k <= positions; ++k)
        Danmenzu::DrawTriangleMark(d, p.ox + Inp03.position[k] * p.s, p.oy);
    if (withLoads)
        d.SetColor(7);
    Danmenzu::DrawHakotai(d, p.ox, p.oy, p.s, p.s, labelsDownTo);
    // The rows below stand under all the part drew: axis labels hanging under a culvert drawn
    // small, the culvert's length dimension.
    double lowest = p.yb + 4;
    // Starts after the height axis itself: its lower end lies at yb and would otherwise push yb
    // down by 4 on every call.
    for (std::size_t i = axis + 1; i < d.Entities().size(); ++i)
        for (const DxfPoint& at : d.Entities()[i].points)
            lowest = std::min(lowest, at.y);
    if (lowest - 4 < p.yb) { // the height axis down to there
        d.DrawLine(0, lowest - 4, 0, p.yb);
        p.yb = lowest - 4;
    }
    // The position numbers over their marks; where the culvert or the embankment runs through one
    // there, it stands higher up, clear of them.
    d.SetColor(1);
    const double h = d.TextHeight();
    for (int k = 1; k <= positions; ++k) {
        const double X = p.ox + Inp03.position[k] * p.s;
        const std::string number = Jijyu::FormatDecimals(k, 0);
        double y = p.oy + 1.5;
        // Tries climb by half a text height and also see the numbers already placed. If none is
        // clear below the top of the sheet, the number stays 1.5 above the ground line.
        for (double up = y; up < height - h; up += h / 2)
            if (IsClear(d, AlignedTextBox(X, up, number, h, 1, 6))) {
                y = up;
                break;
            }
        text(X, y, number, 1, 6);
    }
    d.SetColor(7);
    return p;
}

} // namespace figure
