#pragma once
// The cross-section of one block to be drawn to scale: outlines, circles and dimension lines in
// metres, x to the right and y downwards from the figure's bottom-left corner (so the figure lies
// at y <= 0). The painter scales and centres it.
#include <vector>

#include "main/model/CulvertRecords.h"

namespace shape {

struct Pt {
    double x = 0, y = 0;
    bool operator==(const Pt&) const = default;
};

struct Circle {
    Pt centre;
    double radius = 0;
};

// A dimension line: horizontal ones run from a to b along x at `level` margins below the figure's
// bottom; vertical ones from a to b along y at `level` margins right of its right edge. The text is
// the length in mm.
struct Dim {
    bool horizontal = true;
    double a = 0, b = 0;
    double level = 1.0;
};

struct Figure {
    double width = 0, height = 0;           // W and H
    std::vector<std::vector<Pt>> outlines;  // closed polylines
    std::vector<Circle> circles;
    std::vector<Dim> dims;
    bool Empty() const { return outlines.empty() && circles.empty(); }
};

// The figure of section definition `section` of the block, its page `page` (0 stiffness, 3 self
// weight): empty when that page's shape is not used (its setting is direct input), the type code
// has no drawing (7, 8, 0), or the index names no section.
Figure SectionFigure(const KeijyoYokoData& sections, int section, int page, const KeijyoTateData& axis);

} // namespace shape
