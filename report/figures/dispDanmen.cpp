/*
 * Draws the cross-section of a two-cell box or of a pipe and saves it under a name built from the
 * figure mode, the span and the block. Points are set out in section metres, u to the right and v
 * up from the underside, and a SectionFrame whose scale is fitted to the section turns them into
 * drawing units. The outline comes first, then the dimensions, then the parts, labels or water the
 * figure mode asks for. Colour and line type are state of the drawing, so each stage sets them
 * before its own lines.
 */
#include "report/figures/dispDanmen.h"

#include "report/core/CalcCommon.h"
#include "report/core/ExchangeRecords.h"
#include "report/core/UnitKeta.h"
#include "report/figures/FigureFrame.h"
#include "report/figures/Jijyu.h"
#include "report/figures/SectionFrame.h"

#include <algorithm>
#include <array>
#include <memory>
#include <utility>
#include <cmath>

namespace dispDanmen {

using figure::SectionFrame;
using figure::UV;
using UnitKeta::IsNearEqual;

namespace {

// Near-equality rather than ==, so a thickness or level that is only rounding noise counts as
// absent and its part or dimension is left out.
bool Zero(double v) { return IsNearEqual(v, 0); }

// A dimension's text: the length (m) in whole millimetres.
std::string DimensionText(double metres) { return FormatMm(metres, 0); }

// Every drawing call goes through the section frame.
struct Pen {
    // Both members are references: a pen must not outlive the drawing and the frame it was made
    // from, and it follows later changes of the frame's scale.
    DxfDrawing& d;
    const SectionFrame& f;
    void Line(UV a, UV b) const { figure::SectionLine(d, f, a, b); }
    void Dim(UV a, UV b, double offset, const std::string& text, int mode) const
    {
        figure::SectionDimension(d, f, a, b, offset, text, mode);
    }
    void Inner(UV a, UV b, double offset, const std::string& text, int mode) const
    {
        figure::InnerDimension(d, f, a, b, offset, text, mode);
    }
    void Level(UV a, UV b, double offset, const std::string& text) const { figure::LevelDimension(d, f, a, b, offset, text); }
    void Label(UV at, std::string_view text) const { figure::SectionLabel(d, f, at, text); }
    // Only the position goes through the frame. The two 5s are passed as they are, so they do not
    // grow or shrink with the section's scale.
    void WaterMark(UV at) const { d.DrawWaterMark(f.X(at.u), f.Y(at.v), 5, 5); }
};

std::unique_ptr<DxfDrawing> NewSectionDrawing()
{
    auto drawing = dxf::NewDrawing();
    figure::CopySettings(*drawing, 1.5);
    drawing->SetExtent(0, 0);
    drawing->SetExtent(120, 70);
    // The print scale in TextClearance.h is 0 for a drawing without a print box, so this call is
    // what lets a least text height be worked out for the figure.
    drawing->PrintBox(figure::kSectionFigureWidth * figure::kFigureWidthUnitMm, 0);
    return drawing;
}

} // namespace

std::string FormatMm(double value, int decimals) { return Jijyu::FormatDecimals(value * 1000, decimals); }

// Sets out the outer corners O1 to O8 and the two cells C and D once, and takes the lines,
// dimensions and labels from them. Dimension texts come from the arguments and not from the drawn
// points, so a change to the geometry has to be made in both.
std::string DrawDoubleBoxFigure(int span, int block, double innerWidth1, double innerWidth2, double innerHeight,
                                double footingWidth, double sideWall, double middleWall, double topSlab,
                                double bottomSlab, double projectionThickness, double waterLevelNormal,
                                double waterLevelSeismic, double topHaunchWidth, double topHaunchHeight,
                                double bottomHaunchWidth, double bottomHaunchHeight, int figureMode)
{
    const char* stem = figureMode == 1 ? "\\danmenSeinou" : figureMode == 2 ? "\\jijyu" : figureMode == 3 ? "\\suijyu" : "";
    const std::string name = figure::SectionFigureName(stem, span, block);
    auto drawing = NewSectionDrawing();
    DxfDrawing& d = *drawing;

    const double fw = footingWidth;
    const double boxWidth = 2 * sideWall + middleWall + innerWidth1 + innerWidth2;
    // The footing sticks out equally on both sides. Walls of 0.3, a middle wall of 0.2 and two
    // cells of 2.0 give a box 4.8 wide, so a 5.4 footing projects 0.3 at each side.
    const double projection = (fw - boxWidth) * 0.5;
    const double H = bottomSlab + innerHeight + topSlab;
    const double f = bottomSlab;
    const double c = bottomSlab + innerHeight;
    // Leaves 120 by 40 drawing units for the section and takes the smaller ratio, so that it fits
    // both ways. A section 5.4 wide and 2.6 high gets min(22.2, 15.4) = 15.4 units per metre.
    const SectionFrame F{CalcCommon::GetMin(UnitKeta::SafeDivide(150 - 10 - 20, fw),
                                            UnitKeta::SafeDivide(70 - 10 - 20, innerHeight + topSlab + bottomSlab))};
    // Left and right inner faces of the first cell, then of the second. In the example above they
    // lie at 0.6, 2.6, 2.8 and 4.8, which leaves 0.3 of wall and 0.3 of projection up to 5.4.
    const double uL = projection + sideWall, uR = uL + innerWidth1;
    const double vL = projection + sideWall + innerWidth1 + middleWall, vR = vL + innerWidth2;
    const double thw = topHaunchWidth, thh = topHaunchHeight, bhw = bottomHaunchWidth, bhh = bottomHaunchHeight;

    // Counterclockwise from the lower left of the footing. Without a projection O3 falls on O4 and
    // O7 on O8, and the lines between them shrink to points.
    const UV O1{0, 0}, O2{fw, 0}, O3{fw, projectionThickness}, O4{fw - projection, projectionThickness},
        O5{fw - projection, H}, O6{projection, H}, O7{projection, projectionThickness}, O8{0, projectionThickness};
    auto cell = [&](double l, double r) {
        // Index 0 is a filler so that the corners count from 1. They run counterclockwise from the
        // foot of the left wall above its haunch: 2 and 3 end the floor, 4 and 5 the right wall, 6
        // and 7 the ceiling, and 8 is the top of the left wall. A haunch of zero size makes two
        // neighbours coincide.
        return std::array<UV, 9>{UV{}, UV{l, f + bhh}, UV{l + bhw, f}, UV{r - bhw, f}, UV{r, f + bhh},
                                 UV{r, c - thh}, UV{r - thw, c}, UV{l + thw, c}, UV{l, c - thh}};
    };
    const auto C = cell(uL, uR);
    const auto D = cell(vL, vR);
    const bool closed = !Zero(topSlab);
    const bool footingWider = !IsNearEqual(fw, boxWidth);
    const Pen pen{d, F};

    d.SetColor(1);
    pen.Line(O1, O2);
    pen.Line(O2, O3);
    pen.Line(O3, O4);
    pen.Line(O4, O5);
    if (closed) {
        pen.Line(O5, O6);
    } else {
        // With no top slab H equals c, and the upper edge breaks into three wall tops: right,
        // middle and left. Without top haunches all three lie level at H.
        pen.Line(O5, D[6]);
        pen.Line(C[6], D[8]);
        pen.Line(O6, C[8]);
    }
    pen.Line(O6, O7);
    pen.Line(O7, O8);
    pen.Line(O8, O1);
    for (const auto* P : {&C, &D}) {
        for (int k = 1; k <= 8; ++k) {
            if (k == 6 && !closed)
                continue; // an open channel has no ceiling
            // The remainder closes the ring: after corner 8 comes 8 % 8 + 1 = 1.
            pen.Line((*P)[k], (*P)[k % 8 + 1]);
        }
    }

    d.SetColor(7);
    const bool levelsEqual = IsNearEqual(waterLevelNormal, waterLevelSeismic);
    const bool shapes = figureMode != 3;
    // Dimensions stand in rows 8, 15 and 22 drawing units out, parts nearest and totals farther,
    // so that the rows do not run into each other. The inner widths are drawn in every mode, the
    // other sizes only where shapes is true.
    pen.Dim({uL, 0}, {uR, 0}, 8, DimensionText(innerWidth1), 2);
    pen.Dim({vL, 0}, {vR, 0}, 8, DimensionText(innerWidth2), 2);
    if (levelsEqual && !Zero(waterLevelNormal))
        pen.Level({fw, f + waterLevelNormal}, {fw, f}, 15, DimensionText(waterLevelNormal));
    if (!levelsEqual && !Zero(waterLevelNormal))
        pen.Level({fw, f + waterLevelNormal}, {fw, f}, 15, DimensionText(waterLevelNormal) + "(常)");
    // Two different levels each carry their case in the text, and the second stands one row
    // farther out. Equal levels give a single dimension without a case, and a zero level gives
    // none.
    if (!levelsEqual && !Zero(waterLevelSeismic))
        pen.Level({fw, f + waterLevelSeismic}, {fw, f}, 22, DimensionText(waterLevelSeismic) + "(地震)");
    if (shapes) {
        pen.Dim({projection, 0}, {uL, 0}, 8, DimensionText(sideWall), 2);
        pen.Dim({uR, 0}, {vL, 0}, 8, DimensionText(middleWall), 2);
        pen.Dim({vR, 0}, {fw - projection, 0}, 8, DimensionText(sideWall), 2);
        // Half a difference of sums can leave a tiny remainder, which must not be dimensioned.
        // Without a projection the box width is left out too, since the footing width below
        // already gives it.
        if (projection > 1e-9) {
            figure::EdgeDimension(d, F, {0, 0}, {projection, 0}, 8, DimensionText(projection));
            figure::EdgeDimension(d, F, {fw, 0}, {fw - projection, 0}, 8, DimensionText(projection));
            pen.Dim(O5, O6, 8, DimensionText(boxWidth), 1);
        }
        // A projection as thick as the bottom slab gets no dimension of its own, because the
        // slab's dimension shows the same length.
        if (footingWider && !IsNearEqual(projectionThickness, bottomSlab))
            pen.Dim(O2, O3, 8, DimensionText(projectionThickness), 3);
        pen.Dim(O2, {fw, f}, 15, DimensionText(bottomSlab), 3);
        pen.Dim({fw, c}, {fw, f}, 15, DimensionText(innerHeight), 3);
        if (closed)
            pen.Dim(O5, {fw - projection, c}, projection * F.scale + 15, DimensionText(topSlab), 3);
        // This dimension starts from the box side, not the footing edge, so the projection is
        // added in drawing units to bring it to the row at 15: 0.3 m at scale 15.4 gives 4.6 + 15
        // = 19.6.
        pen.Dim(O1, O2, 15, DimensionText(fw), 2);
        pen.Dim(O2, O5, 22, DimensionText(H), 3);
    }

    // Middle of the straight part of the walls, between the haunches. Both cells share the same
    // heights, so the first one serves for all three walls.
    const double wallV = (C[1].v + C[8].v) / 2;
    const UV T{fw / 2, (H + c) / 2}, B{fw / 2, f / 2};
    const UV L{(projection + uL) / 2, wallV}, R{(fw - projection + vR) / 2, wallV}, M{(uR + vL) / 2, wallV};
    const UV P1{projection / 2, projectionThickness / 2}, P2{fw - projection / 2, projectionThickness / 2};
    if (figureMode == 1) {
        // This line type stays in force until it is set back to 0. Without the reset the haunch
        // dimensions at the end would be drawn in it as well.
        d.SetLineType(16);
        if (closed)
            pen.Line({projection, c}, {fw - projection, c});
        pen.Line({projection, f}, {fw - projection, f});
        pen.Line(O4, {O4.u, 0});
        pen.Line(O7, {O7.u, 0});
        d.SetLineType(0);
        // The part numbers depend on the form: closed they run top slab, bottom slab, side walls,
        // middle wall, projections; open they run side walls, middle wall, bottom slab,
        // projections.
        if (closed) {
            pen.Label(T, "①");
            pen.Label(B, "②");
            pen.Label(L, "③");
            pen.Label(R, "③");
            pen.Label(M, "④");
        } else {
            pen.Label(B, "③");
            pen.Label(L, "①");
            pen.Label(R, "①");
            pen.Label(M, "②");
        }
        if (footingWider) {
            pen.Label(P1, closed ? "⑤" : "④");
            pen.Label(P2, closed ? "⑤" : "④");
        }
    } else if (figureMode == 2) {
        d.SetLineType(16);
        if (closed) {
            // Draws each cell as a plain rectangle, which parts the haunch triangles from the
            // slabs and walls around them.
            for (const auto& [l, r] : {std::pair{uL, uR}, std::pair{vL, vR}}) {
                pen.Line({l, f}, {r, f});
                pen.Line({r, f}, {r, c});
                pen.Line({l, c}, {r, c});
                pen.Line({l, f}, {l, c});
            }
            pen.Label(B, "A1");
            if (!Zero(thh) || !Zero(bhh)) {
                // One corner per cell is labelled, at the ceiling if the top haunch has a height
                // and otherwise at the floor.
                const double v = !Zero(thh) ? c : f;
                figure::CornerLabel(d, F, {uL, v}, !Zero(thh), "A2");
                figure::CornerLabel(d, F, {vL, v}, !Zero(thh), "A2");
            }
        } else {
            pen.Line({projection, f}, {fw - projection, f});
            pen.Label(B, "A2");
            pen.Label(L, "A1");
            pen.Label(R, "A1");
            // a middle wall thinner than its label has it beside its left face, in the first cell
            figure::PartLabel(d, F, M, middleWall, -1, "A1");
        }
        if (footingWider) {
            pen.Line(O4, {O4.u, 0});
            pen.Line(O7, {O7.u, 0});
            figure::PartLabel(d, F, P1, projection, -1, "A3");
            figure::PartLabel(d, F, P2, projection, 1, "A3");
        }
        d.SetLineType(0);
    } else if (figureMode == 3) {
        // Levels count from the cell floor, so f is added. Both cells get the same surface, and
        // equal levels are drawn once so that the second does not print over the first.
        auto surface = [&](double level) {
            pen.WaterMark({(uL + uR) / 2, f + level});
            pen.WaterMark({(vL + vR) / 2, f + level});
            pen.Line({uL, f + level}, {uR, f + level});
            pen.Line({vL, f + level}, {vR, f + level});
        };
        surface(waterLevelNormal);
        if (!levelsEqual)
            surface(waterLevelSeismic);
    }

    // Haunch dimensions, measured in the drawing.
    if (!Zero(thw)) {
        // The offset is 0.3 of the straight wall or ceiling as drawn, which keeps the dimension
        // inside the cell at any scale: 1.7 m of wall at 15.4 gives about 7.8. The top haunch is
        // dimensioned in the first cell and the bottom one in the second, so the two do not crowd
        // each other.
        pen.Inner(C[8], C[7], std::fabs(F.Y(C[8].v) - F.Y(C[1].v)) * 0.3, DimensionText(thw), 2);
        pen.Inner(C[7], C[8], std::fabs(F.X(C[7].u) - F.X(C[6].u)) * 0.3, DimensionText(thh), 3);
    }
    if (!Zero(bhw)) {
        pen.Inner(D[4], D[3], std::fabs(F.Y(D[5].v) - F.Y(D[4].v)) * 0.3, DimensionText(bhw), 1);
        pen.Inner(D[3], D[4], std::fabs(F.X(D[3].u) - F.X(D[2].u)) * 0.3, DimensionText(bhh), 4);
    }
    return figure::Save(d, name);
}

// Each branch draws its own section and then hands the water part a common description: the
// circle's diameter w, its lowest point (uB, vB), the levels above that point, and the pipe's left
// and right sides pl and pr.
std::string DrawPipeFigure(int span, int block, double outerDiameter, double innerDiameter, double footingWidth,
                           double sideWall, double topSlab, double bottomSlab, double projectionThickness,
                           double cornerHaunch, double waterLevelNormal, double waterLevelSeismic, int figureMode)
{
    const char* stem = "";
    if (figureMode == 1 || figureMode == 4)
        stem = "\\danmenSeinou";
    else if (figureMode == 2 || figureMode == 5 || figureMode == 6)
        stem = "\\jijyu";
    else if (figureMode == 3 || figureMode == 7)
        stem = "\\suijyu";
    const std::string name = figure::SectionFigureName(stem, span, block);
    auto drawing = NewSectionDrawing();
    DxfDrawing& d = *drawing;
    const bool water = figureMode == 3 || figureMode == 7;
    const double D = outerDiameter;
    const double fw = footingWidth;

    // The water circle and what the water levels are measured from.
    double w = 0, uB = 0, vB = 0, N = waterLevelNormal, S = waterLevelSeismic, pr = 0, pl = 0;
    // The scale depends on the branch, so each one sets it before its first drawing call.
    SectionFrame F;
    if (sideWall < 1e-6) {
        const double dIn = innerDiameter;
        const double wall = (D - dIn) * 0.5;
        F.scale = CalcCommon::GetMin(UnitKeta::SafeDivide(150 - 10 - 20, D), UnitKeta::SafeDivide(70 - 10 - 20, D));
        const Pen pen{d, F};
        d.SetColor(1);
        d.DrawCircle(F.X(D / 2), F.Y(D / 2), D * 0.5 * F.scale);
        d.DrawCircle(F.X(D / 2), F.Y(D / 2), dIn * 0.5 * F.scale);
        d.SetColor(7);
        pen.Dim({wall, 0}, {D - wall, 0}, 8, DimensionText(dIn), 2);
        if (!water)
            pen.Dim({0, 0}, {D, 0}, 15, DimensionText(D), 2);
        if (figureMode == 4 || figureMode == 5) {
            const double height = d.TextHeight();
            // The lining thickness comes from the global Inp05 and not from an argument, so that
            // record must be filled before the call. It is held in metres, as FormatMm multiplies
            // by 1000.
            Jijyu::DrawTextAligned(d, F.X(D), F.Y(0), "モルタル厚:" + FormatMm(Inp05.mortarThickness, 1) + "(mm)",
                                   height, 3, 4);
        }
        w = dIn;
        uB = D / 2;
        vB = wall;
        // The levels are given from the outside underside of the bare pipe, while the water circle
        // starts at its inner face. With diameters of 1.0 and 0.8 the wall is 0.1, and a level of
        // 0.5 becomes 0.4, the centre.
        N -= wall;
        S -= wall;
        pl = 0;
        pr = D;
    } else {
        const double k = cornerHaunch;
        const double encasementWidth = 2 * sideWall + D;
        const double projection = (fw - encasementWidth) * 0.5;
        const double H = bottomSlab + D + topSlab;
        F.scale = CalcCommon::GetMin(
            UnitKeta::SafeDivide(150 - 10 - 20, CalcCommon::GetMax(fw, D)),
            UnitKeta::SafeDivide(70 - 10 - 20, CalcCommon::GetMax(D + topSlab + bottomSlab, D)));
        const Pen pen{d, F};
        // Counterclockwise from the lower left, with a filler at 0 as in the box. k cuts the two
        // upper corners, and with k = 0 points 5 and 6 coincide, as do 7 and 8.
        const UV E[] = {{},
                        {0, 0},
                        {fw, 0},
                        {fw, projectionThickness},
                        {fw - projection, projectionThickness},
                        {fw - projection, H - k},
                        {fw - projection - k, H},
                        {projection + k, H},
                        {projection, H - k},
                        {projection, projectionThickness},
                        {0, projectionThickness}};
        pl = projection + sideWall;
        pr = pl + D;
        const double pb = bottomSlab, pt = bottomSlab + D;
        const UV centre{(pl + pr) / 2, (pb + pt) / 2};

        d.SetColor(1);
        for (int i = 1; i <= 10; ++i)
            pen.Line(E[i], E[i % 10 + 1]);
        d.DrawCircle(F.X(centre.u), F.Y(centre.v), D * 0.5 * F.scale);
        d.SetColor(7);
        // A quarter of the diameter in drawing units, which is half the radius, so the dimension
        // stays within the circle at any scale.
        pen.Dim({pl, centre.v}, {pr, centre.v}, D * 0.25 * F.scale, "φ" + DimensionText(D), 2);
        const bool footingWider = !IsNearEqual(encasementWidth, fw);
        if (!water) {
            pen.Dim({pl, 0}, {pr, 0}, 8, DimensionText(D), 2);
            pen.Dim({fw, pb}, {fw, pt}, 15, DimensionText(D), 3);
            pen.Dim({projection, 0}, {pl, 0}, 8, DimensionText(sideWall), 2);
            pen.Dim({pr, 0}, {fw - projection, 0}, 8, DimensionText(sideWall), 2);
            if (projection > 1e-9) {
                figure::EdgeDimension(d, F, E[1], {projection, 0}, 8, DimensionText(projection));
                figure::EdgeDimension(d, F, E[2], {fw - projection, 0}, 8, DimensionText(projection));
                pen.Dim({projection, H}, {fw - projection, H}, 8, DimensionText(encasementWidth), 1);
            }
            if (footingWider && !IsNearEqual(projectionThickness, bottomSlab))
                pen.Dim(E[2], E[3], 8, DimensionText(projectionThickness), 3);
            pen.Dim(E[2], {fw, pb}, 15, DimensionText(bottomSlab), 3);
            pen.Dim({fw - projection, H}, {fw - projection, pt}, projection * F.scale + 15, DimensionText(topSlab), 3);
            pen.Dim(E[1], E[2], 15, DimensionText(fw), 2);
            pen.Dim(E[2], E[6], 22, DimensionText(H), 3);
            if (!Zero(k))
                pen.Dim(E[8], E[7], 8, DimensionText(k), 4);
        }
        if (figureMode == 1) {
            d.SetLineType(16);
            // The line joins the lower ends of the two corner cuts and parts off the cap above
            // them, labelled at half its height. Without cuts there is no cap, so both line and
            // label are left out.
            if (k > 0)
                pen.Line(E[8], E[5]);
            pen.Label({fw / 2, projectionThickness / 2}, "②");
            pen.Label(centre, "③");
            if (k > 0)
                pen.Label({fw / 2, H - k / 2}, "①");
            if (footingWider) {
                pen.Line(E[9], {projection, 0});
                pen.Line(E[4], {fw - projection, 0});
                figure::PartLabel(d, F, {projection / 2, projectionThickness / 2}, projection, -1, "④");
                figure::PartLabel(d, F, {fw - projection / 2, projectionThickness / 2}, projection, 1, "④");
            }
            d.SetLineType(0);
        } else if (figureMode == 2 || figureMode == 5 || figureMode == 6) {
            d.SetLineType(16);
            // Parts the base from the concrete above it at the height of the projections. A1 then
            // sits midway between the pipe's top and the upper face.
            pen.Line(E[9], E[4]);
            pen.Label({fw / 2, (pt + H) / 2}, "A1");
            pen.Label(centre, figureMode == 6 ? "A2,W4" : "A2");
            pen.Label({fw / 2, projectionThickness / 2}, "A3");
            d.SetLineType(0);
        }
        // In the encasement the water fills the circle of the outer diameter, the only one drawn
        // there, and the levels already count from its lowest point.
        w = D;
        uB = centre.u;
        vB = pb;
    }

    if (water) {
        const Pen pen{d, F};
        const double r = w * 0.5;
        // Keeps a level within the circle: above it counts as full, below it as empty. The
        // dimension texts further down show the level after this step.
        auto clampLevel = [w](double level) { return level > w ? w : level < 0 ? 0 : level; };
        N = clampLevel(N);
        S = clampLevel(S);
        // Half the width of the surface by Pythagoras: with r = 0.4 a level of 0.2 gives sqrt(0.16
        // - 0.04) = 0.35. The lower bound of 0 keeps rounding from putting a negative number under
        // the root, which would give NaN.
        auto halfChord = [r](double level) { return std::sqrt(std::max(0.0, r * r - (r - level) * (r - level))); };
        const double hN = halfChord(N), hS = halfChord(S);
        // Compared after clamping, so two different levels that both lie above the pipe are drawn
        // as one surface.
        if (IsNearEqual(N, S)) {
            pen.WaterMark({uB, vB + N});
            pen.Line({uB - hN, vB + N}, {uB + hN, vB + N});
            // A full or an empty pipe gets its surface mark but no level dimension.
            if (!IsNearEqual(N, w) && !Zero(N))
                pen.Level({pr, vB}, {pr, vB + N}, 15, DimensionText(N));
        } else {
            // Half this sum is the pipe's middle, so 0.45 and 0.55 set the two marks to either
            // side of it and they do not overlap when the levels are close. Sides at 10 and 50
            // give marks at 27 and 33.
            const double xSum = F.X(pl) + F.X(pr);
            d.DrawWaterMark(0.45 * xSum, F.Y(vB + N), 5, 5);
            d.DrawWaterMark(0.55 * xSum, F.Y(vB + S), 5, 5);
            pen.Line({uB - hN, vB + N}, {uB + hN, vB + N});
            pen.Line({uB - hS, vB + S}, {uB + hS, vB + S});
            if (!Zero(N))
                pen.Level({pr, vB}, {pr, vB + N}, 15, DimensionText(N) + "(常時)");
            if (!Zero(S))
                pen.Level({pr, vB}, {pr, vB + S}, 22, DimensionText(S) + "(地震時)");
        }
    }
    return figure::Save(d, name);
}

} // namespace dispDanmen
