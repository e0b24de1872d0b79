#pragma once
// The longitudinal section through the embankment that the ground figures share: the extents of
// its content widened to the 2 m grid, the grid, and (for the load and settlement figures) the
// section part above their rows or graph.
#include "platform/dxf/DxfDrawing.h"

namespace figure {

struct Extremes {
    double minX = 0, maxX = 0, minY = 0, maxY = 0;
    void TakeX(double x);
    void TakeY(double y);
    // Points 1 to 4 (typed shapes) or 1 to 21 of every embankment layer that has a shape.
    void TakeEmbankment();
    // The culvert from -offset to its length - offset, when spans are set.
    void TakeCulvert();
    // Widened to multiples of 2 m, always at least one step beyond each value.
    void WidenToGrid();
};

// Calls f(v) for v = from, from + 2, ... while v < to + 0.1; at most 500 times (1 km).
template <typename F>
void ForGridSteps(double from, double to, F f)
{
    int steps = 0;
    for (double v = from; v < to + 0.1 && steps < 500; v += 2, ++steps)
        f(v);
}

// The tick marks and labels of the grid steps of e: x labels below the axis at level oy, y labels
// right of the axis at x 0; s the scale, ox the drawn x of 0. Each axis's labels stay readable
// when the steps lie close (smaller, a second row of x labels, or every n-th).
// Returns the lowest level the x labels reach. Labels hung below the culvert hang `lane` lower
// (room under the culvert for what names a band it hides).
double DrawGridTicks(DxfDrawing& d, const Extremes& e, double ox, double oy, double s, double lane = 0);

// The section part above a figure's rows or graph: s the scale, (ox, oy) the drawn reference
// point at level 0, yb 4 units below the lowest level.
struct SectionPart {
    Extremes e;
    double s = 0, ox = 0, oy = 0, yb = 0;
};

// Extents (embankment, culvert, check positions, all strip loads when withLoads, the formation
// level) and the section drawn: axes, scales, embankment, check positions, culvert.
// bottomMargin is what the rows or graph below take of the height.
SectionPart DrawSectionPart(DxfDrawing& d, double height, double width, double bottomMargin, bool withLoads);

} // namespace figure
