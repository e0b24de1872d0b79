/*
 * Draws the cross-section of a one-cell box into a DXF drawing and saves it under a name made from
 * the figure mode, span and block. DrawSingleBoxFigure hands over to WriteSingleBoxDxf, which sets
 * the drawing's extents before DrawSingleBoxSection draws into it. The section is worked out in
 * metres from the footing's lower left corner; a SectionFrame carries its points into drawing
 * units, in which the dimension offsets are already given. Colour, line type and dimension offsets
 * live in the drawing, so what one step sets holds for the steps after it. The text and dimension
 * helpers at the top stand on their own.
 */
#include "report/figures/Jijyu.h"

#include "platform/text/NumberFormat.h"
#include "report/core/CalcCommon.h"
#include "report/core/ReportArg.h"
#include "report/core/UnitKeta.h"
#include "report/figures/FigureFrame.h"
#include "report/figures/SectionFrame.h"

#include <cmath>

namespace Jijyu {

using figure::SectionFrame;
using figure::UV;

void DrawTextAligned(DxfDrawing& drawing, double x, double y, std::string_view text, double height, int vAlign,
                     int hAlign)
{
    // A character counts as one height wide. Four characters at height 3 take 12 with a gap of 1,
    // so hAlign 5 starts the text at x - 13 and hAlign 6 at x - 6.
    const double n = static_cast<double>(UnitKeta::CharCount(text));
    const double gap = height / 3;
    double X = x;
    double Y = y;
    switch (hAlign) {
    case 4: X = x + gap; break;
    case 5: X = x - (n * height + gap); break;
    case 6: X = x - n * height / 2; break;
    default: break;
    }
    switch (vAlign) {
    case 1: Y = y + gap; break;
    case 2: Y = y - (height + gap); break;
    case 3: Y = y - height / 2; break;
    default: break;
    }
    drawing.DrawText(X, Y, text, height);
}

void DrawDimension(DxfDrawing& drawing, double x1, double y1, double x2, double y2, double offset,
                   std::string_view text, int dimMode)
{
    // Checked before the offsets are touched, so a call with another mode leaves the drawing's
    // settings as they were.
    if (dimMode < 1 || dimMode > 4)
        return;
    // The offsets may still carry the sign of an earlier call. Taking their size first keeps a
    // mode 2 call from turning the result of a following mode 1 call round.
    const double a = std::fabs(drawing.DimOffsetA());
    const double b = std::fabs(drawing.DimOffsetB());
    // With the line turned by 90 degrees a positive offset lies to the left, so left (4) shares
    // its sign with above (1), and right (3) with below (2).
    const double sign = (dimMode == 1 || dimMode == 4) ? 1 : -1;
    drawing.DimOffsetA(sign * a);
    drawing.DimOffsetB(sign * b);
    drawing.DrawDimension(x1, y1, x2, y2, sign * offset, text, dimMode <= 2 ? 0 : 90);
}

std::string FormatDecimals(double value, int decimals)
{
    return text::FormatRounded(value, decimals);
}

std::string DrawSingleBoxFigure(int span, int block, double footingWidth, double innerWidth, double innerHeight,
                                double topHaunchWidth, double topHaunchHeight, double bottomHaunchWidth,
                                double bottomHaunchHeight, double topSlab, double bottomSlab, double sideWall,
                                double projectionThickness, double waterLevelNormal, double waterLevelSeismic,
                                int figureMode)
{
    return WriteSingleBoxDxf(span, block, footingWidth, innerWidth, innerHeight, topHaunchWidth, topHaunchHeight,
                             bottomHaunchWidth, bottomHaunchHeight, topSlab, bottomSlab, sideWall,
                             projectionThickness, waterLevelNormal, waterLevelSeismic, figureMode);
}

std::string WriteSingleBoxDxf(double span, double block, double footingWidth, double innerWidth, double innerHeight,
                              double topHaunchWidth, double topHaunchHeight, double bottomHaunchWidth,
                              double bottomHaunchHeight, double topSlab, double bottomSlab, double sideWall,
                              double projectionThickness, double waterLevelNormal, double waterLevelSeismic,
                              int figureMode)
{
    const char* stem = figureMode == 1 ? "\\danmenSeinou" : figureMode == 2 ? "\\jijyu" : figureMode == 3 ? "\\suijyu" : "";
    // The stem differs between the three modes, so their figures for the same span and block get
    // different names.
    const std::string name = figure::SectionFigureName(stem, span, block);
    auto drawing = dxf::NewDrawing();
    drawing->SetExtent(0, 0);
    drawing->SetExtent(120, 70);
    drawing->PrintBox(figure::kSectionFigureWidth * figure::kFigureWidthUnitMm, 0);
    DrawSingleBoxSection(*drawing, footingWidth, innerWidth, innerHeight, topHaunchWidth, topHaunchHeight,
                         bottomHaunchWidth, bottomHaunchHeight, topSlab, bottomSlab, sideWall, projectionThickness,
                         waterLevelNormal, waterLevelSeismic, figureMode);
    return figure::Save(*drawing, name);
}

void DrawSingleBoxSection(DxfDrawing& d, double footingWidth, double innerWidth, double innerHeight,
                          double topHaunchWidth, double topHaunchHeight, double bottomHaunchWidth,
                          double bottomHaunchHeight, double topSlab, double bottomSlab, double sideWall,
                          double projectionThickness, double waterLevelNormal, double waterLevelSeismic,
                          int figureMode)
{
    using UnitKeta::IsNearEqual;
    // Lengths are passed in millimetres or drawing units, not metres, so the tolerance of
    // IsNearEqual applies at that size.
    auto zero = [](double v) { return IsNearEqual(v, 0); };
    auto mm = [](double v) { return FormatDecimals(v * 1000, 0); };

    const double boxWidth = 2 * sideWall + innerWidth;
    // What the footing sticks out on either side of the box. Walls of 0.4 and a cell of 3.0 make a
    // box of 3.8; on a footing of 4.4 that leaves 0.3 per side, so uL is 0.7 and uR 3.7.
    const double projection = (footingWidth - boxWidth) * 0.5;
    const double H = topSlab + innerHeight + bottomSlab;
    const double f = bottomSlab;
    const double c = bottomSlab + innerHeight;
    const double uL = projection + sideWall;
    const double uR = uL + innerWidth;
    const double fw = footingWidth;
    // Drawing units per metre: the section fits into 90 by 40, and the tighter direction decides.
    // At 4.4 wide and 3.3 high the ratios are 20.5 and 12.1, so 12.1 is taken and the section
    // becomes about 53 by 40. The rest of the 120 by 70 extents is left for dimensions.
    const SectionFrame F{CalcCommon::GetMin(
        UnitKeta::SafeDivide(90.0 * 1000, CalcCommon::GetMax(boxWidth, footingWidth) * 1000),
        UnitKeta::SafeDivide(40.0 * 1000, H * 1000))};

    // Outer corners counterclockwise from the lower left. Without a projection O3 falls on O4 and
    // O7 on O8.
    const UV O1{0, 0}, O2{fw, 0}, O3{fw, projectionThickness}, O4{fw - projection, projectionThickness},
        O5{fw - projection, H}, O6{projection, H}, O7{projection, projectionThickness}, O8{0, projectionThickness};
    // Cell corners counterclockwise from the top left, two per haunch. A haunch of zero size
    // brings its two points together in the plain corner.
    const UV I1{uL + topHaunchWidth, c}, I2{uL, c - topHaunchHeight}, I3{uL, f + bottomHaunchHeight},
        I4{uL + bottomHaunchWidth, f}, I5{uR - bottomHaunchWidth, f}, I6{uR, f + bottomHaunchHeight},
        I7{uR, c - topHaunchHeight}, I8{uR - topHaunchWidth, c};
    // Label points in the middle of the parts. The bottom and wall points go by
    // projectionThickness, not bottomSlab, so they shift when the two differ.
    const UV T{fw / 2, (H + c) / 2}, B{fw / 2, projectionThickness / 2};
    const UV L{(projection + uL) / 2, (projectionThickness + c) / 2};
    const UV R{(uR + fw - projection) / 2, (projectionThickness + c) / 2};
    const UV P1{projection / 2, projectionThickness / 2}, P2{fw - projection / 2, projectionThickness / 2};

    const bool closed = !zero(topSlab * 1000);
    // Judged at drawn size: a projection too small to show counts as none, and its labels and
    // dimensions are left out.
    const bool hasProjection = !zero(projection * F.scale);
    auto line = [&](UV a, UV b) { figure::SectionLine(d, F, a, b); };
    auto dim = [&](UV a, UV b, double offset, const std::string& text, int mode) {
        figure::SectionDimension(d, F, a, b, offset, text, mode);
    };
    auto label = [&](UV at, std::string_view text) { figure::SectionLabel(d, F, at, text); };

    // Outline and cell.
    d.SetColor(1);
    line(O1, O2);
    line(O2, O3);
    line(O3, O4);
    line(O4, O5);
    if (closed) {
        line(O5, O6);
    } else {
        // Without a top slab H equals c, so these two level lines close the wall tops from the
        // outer corner to the haunch. The line I8 to I1 is left out below, which keeps the cell
        // open at the top.
        line(O5, I8);
        line(O6, I1);
    }
    line(O6, O7);
    line(O7, O8);
    line(O8, O1);
    line(I1, I2);
    line(I2, I3);
    line(I3, I4);
    line(I4, I5);
    line(I5, I6);
    line(I6, I7);
    line(I7, I8);
    if (closed)
        line(I8, I1);

    d.SetColor(7);
    figure::CopySettings(d, 1.5);

    // Dimensions.
    const bool levelsEqual = IsNearEqual(waterLevelNormal * F.scale, waterLevelSeismic * F.scale);
    // Levels are measured from the cell floor at f and compared at drawn size, so two levels that
    // would fall together on paper count as one.
    const bool normalZero = zero(waterLevelNormal * F.scale);
    const bool seismicZero = zero(waterLevelSeismic * F.scale);
    // The water figure keeps the inner width and the levels and drops the dimensions of the
    // members.
    const bool shapes = figureMode != 3;
    dim({uL, 0}, {uR, 0}, 8, mm(innerWidth), 2);
    auto level = [&](double value, double offset, const std::string& text) {
        figure::LevelDimension(d, F, {fw, f}, {fw, f + value}, offset, text);
    };
    // Equal levels share one dimension without a suffix. Different ones are told apart by suffix
    // and stand at 15 and 22, so their lines do not coincide. A level of zero has no length to
    // dimension.
    if (levelsEqual && !normalZero)
        level(waterLevelNormal, 15, mm(waterLevelNormal));
    if (!levelsEqual && !normalZero)
        level(waterLevelNormal, 15, mm(waterLevelNormal) + "(常)");
    if (!levelsEqual && !seismicZero)
        level(waterLevelSeismic, 22, mm(waterLevelSeismic) + "(地震)");
    if (shapes) {
        dim({projection, 0}, {uL, 0}, 8, mm(sideWall), 2);
        dim({uR, 0}, {fw - projection, 0}, 8, mm(sideWall), 2);
    }
    if (shapes && hasProjection) {
        figure::EdgeDimension(d, F, {0, 0}, {projection, 0}, 8, mm(projection));
        figure::EdgeDimension(d, F, {fw, 0}, {fw - projection, 0}, 8, mm(projection));
        // Needed just with a projection; otherwise the footing width below already gives the same
        // figure.
        dim(O5, O6, 8, mm(boxWidth), 1);
        // When both thicknesses agree to the tolerance, the bottom slab's dimension already states
        // the number.
        if (!IsNearEqual(projectionThickness * 1000, bottomSlab * 1000))
            dim(O2, O3, 8, mm(projectionThickness), 3);
    }
    if (shapes) {
        dim(O2, {fw, f}, 15, mm(bottomSlab), 3);
        dim({fw, c}, {fw, f}, 15, mm(innerHeight), 3);
        // This dimension starts at the wall, not at the footing's edge. Adding the drawn
        // projection brings its line level with the others at 15: 0.3 m at 12.1 per metre gives
        // 3.6 + 15 = 18.6 from the wall.
        if (closed)
            dim(O5, {fw - projection, c}, projection * F.scale + 15, mm(topSlab), 3);
        dim(O1, O2, 15, mm(footingWidth), 2);
        dim(O2, O5, 22, mm(H), 3);
    }

    // Mode part.
    if (figureMode == 1) {
        // Line type 16 marks the borders between parts and is set back to 0 before the labels.
        d.SetLineType(16);
        if (closed)
            line({projection, c}, {fw - projection, c});
        line({projection, f}, {fw - projection, f});
        line(O7, {projection, 0});
        line(O4, {fw - projection, 0});
        d.SetLineType(0);
        // Numbers run over the parts present: top slab, bottom slab, walls, projections when
        // closed. Without a top slab the walls take ① and the projections move up to ③. Equal
        // parts left and right share a number.
        if (closed) {
            label(T, "①");
            label(B, "②");
            label(L, "③");
            label(R, "③");
            if (hasProjection) {
                label(P1, "④");
                label(P2, "④");
            }
        } else {
            label(B, "②");
            label(L, "①");
            label(R, "①");
            if (hasProjection) {
                label(P1, "③");
                label(P2, "③");
            }
        }
        return; // no haunch dimensions in the section-part figure
    }
    if (figureMode == 2) {
        d.SetLineType(16);
        if (closed) {
            // The cell's rectangle without haunches. Together with the outline it sets the haunch
            // triangles apart as areas of their own.
            line({uL, c}, {uL, f});
            line({uR, f}, {uL, f});
            line({uR, f}, {uR, c});
            line({uL, c}, {uR, c});
            label(B, "A1");
            const bool topHaunch = !zero(topHaunchWidth * 1000);
            // One haunch stands for all: the top left corner gets the label when there is a top
            // haunch, else the bottom left one.
            if (topHaunch || !zero(bottomHaunchWidth * 1000))
                figure::CornerLabel(d, F, topHaunch ? UV{uL, c} : UV{uL, f}, topHaunch, "A2");
        } else {
            line({projection, f}, {fw - projection, f});
            label(L, "A1");
            label(R, "A1");
            label(B, "A2");
        }
        if (hasProjection) {
            line(O7, {projection, 0});
            line(O4, {fw - projection, 0});
            figure::PartLabel(d, F, P1, projection, -1, "A3");
            figure::PartLabel(d, F, P2, projection, 1, "A3");
        }
        // Set back here because the haunch dimensions below are still to be drawn.
        d.SetLineType(0);
    } else if (figureMode == 3) {
        const double xL = F.X(uL), xR = F.X(uR);
        d.DrawWaterMark((xL + xR) * 0.5, F.Y(f + waterLevelNormal), 5, 5);
        line({uL, f + waterLevelNormal}, {uR, f + waterLevelNormal});
        if (!levelsEqual) {
            // Set to the right of the first mark so that close levels do not put one mark on the
            // other: with the walls at 20 and 80 the marks stand at 50 and 60.
            d.DrawWaterMark((xL + xR) * 0.6, F.Y(f + waterLevelSeismic), 5, 5);
            line({uL, f + waterLevelSeismic}, {uR, f + waterLevelSeismic});
        }
    }

    // Haunch dimensions, measured in the drawing.
    auto inner = [&](UV a, UV b, double offset, const std::string& text, int mode) {
        figure::InnerDimension(d, F, a, b, offset, text, mode);
    };
    if (!zero(topHaunchWidth * 1000)) {
        // The offset is three tenths of the drawn free height between the haunches, which keeps
        // the line inside the cell at any scale. With 1.9 m free at 12.1 per metre it is about
        // 6.9.
        inner(I2, I1, std::fabs(F.Y(I2.v) - F.Y(I3.v)) * 0.3, mm(topHaunchWidth), 2);
        inner(I1, I2, std::fabs(F.X(I8.u) - F.X(I1.u)) * 0.3, mm(topHaunchHeight), 3);
    }
    if (!zero(bottomHaunchWidth * 1000)) {
        // The bottom haunch is dimensioned in the right corner and the top one in the left, so
        // their dimensions keep apart. The section is symmetric, so either side gives the same
        // values.
        inner(I6, I5, std::fabs(F.Y(I7.v) - F.Y(I6.v)) * 0.3, mm(bottomHaunchWidth), 1);
        inner(I5, I6, std::fabs(F.X(I5.u) - F.X(I4.u)) * 0.3, mm(bottomHaunchHeight), 4);
    }
}

} // namespace Jijyu
