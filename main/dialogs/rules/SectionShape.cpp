/*
 * Turns one page of a section definition into outlines, circles and dimension lines. SectionFigure
 * decides whether the page has a shape in use and hands it to Box, Open or Pipe according to the
 * type code. Each of these adds up the body width, takes the wider of body and footing as the
 * figure width, centres both with Layout and then places its parts. Heights are negative y values,
 * so the top edge lies at -H. Box and Pipe take the inner dimensions from the axis record, Open
 * takes them from the page itself.
 */
#include "main/dialogs/rules/SectionShape.h"

#include <algorithm>

namespace shape {

namespace {

struct Haunches {
    double topH = 0, topW = 0, bottomH = 0, bottomW = 0;
};

// The inner opening between xl and xr, from yb (bottom) to yt (top), chamfered by the haunches.
std::vector<Pt> Opening(double xl, double xr, double yb, double yt, const Haunches& h)
{
    // Because y is negative upwards, subtracting bottomH moves a corner up from the floor and
    // adding topH moves one down from the ceiling. With haunches of 0 the corner points coincide
    // in pairs and the opening is a plain rectangle.
    return {{xl, yb - h.bottomH}, {xl + h.bottomW, yb}, {xr - h.bottomW, yb}, {xr, yb - h.bottomH},
            {xr, yt + h.topH},    {xr - h.topW, yt},    {xl + h.topW, yt},    {xl, yt + h.topH}};
}

void Horizontal(Figure& f, double a, double b, double level)
{
    // A part of zero or negative width gets no dimension line.
    if (b - a > 0)
        f.dims.push_back({true, a, b, level});
}

void Vertical(Figure& f, double a, double b, double level)
{
    // Callers pass the lower edge first, which is the larger y; the ends are sorted so that a < b
    // holds in the stored line.
    if (a - b > 0 || b - a > 0)
        f.dims.push_back({false, std::min(a, b), std::max(a, b), level});
}

// The layout across the section: footing and body centred in the width W.
struct Across {
    double footL, footR, bodyL, bodyR;
};

Across Layout(double footing, double body, double W)
{
    // Footing 3.0 and body 2.6 in W = 3.0 put the footing at 0 … 3.0 and the body at 0.2 … 2.8.
    return {(W - footing) / 2, (W + footing) / 2, (W - body) / 2, (W + body) / 2};
}

// Bottom dimensions: the footing, then overhangs and the given parts from left to right.
void BottomDims(Figure& f, const Across& x, const std::vector<double>& parts)
{
    Horizontal(f, x.footL, x.footR, 1.5);
    if (x.bodyL > x.footL)
        Horizontal(f, x.footL, x.bodyL, 1.0);
    // The parts are laid end to end from the body's left edge, so they must add up to the body
    // width for the last one to end at bodyR.
    double at = x.bodyL;
    for (double w : parts) {
        Horizontal(f, at, at + w, 1.0);
        at += w;
    }
    if (x.footR > x.bodyR)
        Horizontal(f, x.bodyR, x.footR, 1.0);
}

// The overhang slab thickness, when it differs from the bottom slab and the footing is wider.
void OverhangDim(Figure& f, const SectionPage& p, const Across& x)
{
    if (x.footL < x.bodyL && p.footingThickness != p.bottomThickness)
        Vertical(f, 0, -p.footingThickness, 1.0);
}

// The outer outline of a box: footing with its overhang steps and the body above.
std::vector<Pt> BoxOutline(const Across& x, double to, double H)
{
    return {{x.footL, 0},   {x.footR, 0},   {x.footR, -to}, {x.bodyR, -to},
            {x.bodyR, -H},  {x.bodyL, -H},  {x.bodyL, -to}, {x.footL, -to}};
}

Figure Box(const SectionPage& p, const KeijyoTateData& a, bool twoCells, const Haunches& h)
{
    Figure f;
    // With one cell the middle wall and second width count as 0, whatever the records still hold.
    const double tw = p.wallThickness, mw = twoCells ? p.middleWallThickness : 0.0;
    const double w1 = a.innerWidth, w2 = twoCells ? a.innerWidth2 : 0.0;
    const double body = 2 * tw + w1 + (twoCells ? w2 + mw : 0.0);
    f.width = std::max(p.footingWidth, body);
    f.height = p.topThickness + p.bottomThickness + a.innerHeight;
    const Across x = Layout(p.footingWidth, body, f.width);
    f.outlines.push_back(BoxOutline(x, p.footingThickness, f.height));
    // Slabs of 0.3 (top) and 0.4 (bottom) around an inner height of 2.0 give H = 2.7, yb = -0.4
    // and yt = -2.4, which leaves the opening its 2.0.
    const double yb = -p.bottomThickness, yt = -f.height + p.topThickness;
    const double xl = x.bodyL + tw;
    f.outlines.push_back(Opening(xl, xl + w1, yb, yt, h));
    if (twoCells) {
        const double xl2 = xl + w1 + mw;
        f.outlines.push_back(Opening(xl2, xl2 + w2, yb, yt, h));
        BottomDims(f, x, {tw, w1, mw, w2, tw});
    } else {
        BottomDims(f, x, {tw, w1, tw});
    }
    Vertical(f, 0, -f.height, 2.0);
    Vertical(f, 0, yb, 1.5);
    Vertical(f, yb, yt, 1.5);
    Vertical(f, yt, -f.height, 1.5);
    OverhangDim(f, p, x);
    return f;
}

Figure Open(const SectionPage& p, bool twoCells)
{
    Figure f;
    const double tw = p.wallThickness, mw = twoCells ? p.middleWallThickness : 0.0;
    const double w1 = p.innerWidth1, w2 = twoCells ? p.innerWidth2 : 0.0;
    const double body = 2 * tw + w1 + (twoCells ? w2 + mw : 0.0);
    f.width = std::max(p.footingWidth, body);
    // The wall height already includes the bottom slab, so the slab is not added.
    f.height = p.wallHeight;
    const double H = f.height, tb = p.bottomThickness, to = p.footingThickness;
    const Across x = Layout(p.footingWidth, body, f.width);
    // An open section is a single outline, walked from the footing up the right wall and on to the
    // left. The points must be appended in this order, or the polyline would cross itself.
    std::vector<Pt> line{{x.footL, 0}, {x.footR, 0}, {x.footR, -to}, {x.bodyR, -to}, {x.bodyR, -H}, {x.bodyR - tw, -H},
                         {x.bodyR - tw, -tb}};
    const double c1L = x.bodyL + tw, c1R = c1L + w1;
    if (twoCells) {
        const double c2L = c1R + mw;
        // Goes up the right face of the middle wall, across its top and down the left face.
        line.insert(line.end(), {{c2L, -tb}, {c2L, -H}, {c1R, -H}, {c1R, -tb}});
    }
    line.insert(line.end(), {{c1L, -tb}, {c1L, -H}, {x.bodyL, -H}, {x.bodyL, -to}, {x.footL, -to}});
    f.outlines.push_back(line);
    if (twoCells)
        BottomDims(f, x, {tw, w1, mw, w2, tw});
    else
        BottomDims(f, x, {tw, w1, tw});
    Vertical(f, 0, -H, 2.0);
    Vertical(f, 0, -tb, 1.5);
    Vertical(f, -tb, -H, 1.5);
    OverhangDim(f, p, x);
    return f;
}

Figure Pipe(const SectionPage& p, const KeijyoTateData& a)
{
    Figure f;
    const double D = a.outerDiameter;
    // No wall means a bare pipe: the figure is the pipe itself, with outer and inner circle. With
    // an encasement only the outer circle is drawn.
    if (p.wallThickness == 0.0) {
        f.width = f.height = D;
        f.circles.push_back({{D / 2, -D / 2}, D / 2});
        f.circles.push_back({{D / 2, -D / 2}, a.innerDiameter / 2});
        Horizontal(f, 0, D, 1.5);
        Horizontal(f, (D - a.innerDiameter) / 2, (D + a.innerDiameter) / 2, 1.0);
        return f;
    }
    const double tw = p.wallThickness, tb = p.bottomThickness, to = p.footingThickness, hl = p.haunch;
    const double body = 2 * tw + D;
    f.width = std::max(p.footingWidth, body);
    f.height = p.topThickness + tb + D;
    const double H = f.height;
    const Across x = Layout(p.footingWidth, body, f.width);
    f.outlines.push_back({{x.footL, 0},
                          {x.footR, 0},
                          {x.footR, -to},
                          {x.bodyR, -to},
                          {x.bodyR, -H + hl},
                          {x.bodyR - hl, -H},
                          {x.bodyL + hl, -H},
                          {x.bodyL, -H + hl},
                          {x.bodyL, -to},
                          {x.footL, -to}});
    // The pipe rests on the bottom slab: tb = 0.2 and D = 1.0 put the centre at y = -0.7 and the
    // crown at -1.2, where the top cover begins.
    f.circles.push_back({{f.width / 2, -tb - D / 2}, D / 2});
    BottomDims(f, x, {tw, D, tw});
    if (hl > 0) {
        Horizontal(f, x.bodyL, x.bodyL + hl, 0.5);
        Horizontal(f, x.bodyR - hl, x.bodyR, 0.5);
    }
    Vertical(f, 0, -H, 2.0);
    Vertical(f, 0, -tb, 1.5);
    Vertical(f, -tb, -tb - D, 1.5);
    Vertical(f, -tb - D, -H, 1.5);
    OverhangDim(f, p, x);
    return f;
}

} // namespace

Figure SectionFigure(const KeijyoYokoData& sections, int section, int page, const KeijyoTateData& axis)
{
    // Must come before the page array is indexed. Pages 1 and 2 hold settings and coefficients,
    // not a shape.
    if (section < 0 || section >= kMaxSections || (page != 0 && page != 3))
        return {};
    const SectionPage(&pages)[kSectionPages] = sections.page[section];
    // The shape of a page is used only when its setting is the automatic calculation.
    if (pages[page == 0 ? 1 : 2].autoCalc != 1)
        return {};
    const SectionPage& p = pages[page];
    Haunches h;
    // Haunches belong to the self-weight shape only; the stiffness page keeps them at 0 and gets
    // square corners.
    if (page == 3 && p.autoCalc == 1)
        h = {axis.topHaunchHeight, axis.topHaunchWidth, axis.bottomHaunchHeight, axis.bottomHaunchWidth};
    // The type is taken from page 0 for the self-weight page too, so a different type code on page
    // 3 does not change the drawing.
    switch (pages[0].typeCode) {
    case 1: return Box(p, axis, false, h);
    case 2: return Box(p, axis, true, h);
    case 5: return Open(p, false);
    case 6: return Open(p, true);
    case 3:
    case 4: return Pipe(p, axis);
    default: return {};
    }
}

} // namespace shape
