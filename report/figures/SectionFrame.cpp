#include "report/figures/SectionFrame.h"

#include "report/figures/Jijyu.h"

namespace figure {

std::string SectionFigureName(std::string_view stem, double span, double block)
{
    return std::string(stem) + Jijyu::FormatDecimals(span, 0) + Jijyu::FormatDecimals(block, 0) + ".dxf";
}

void SectionDimension(DxfDrawing& d, const SectionFrame& f, UV from, UV to, double offset, std::string_view text,
                      int dimMode)
{
    Jijyu::DrawDimension(d, f.X(from.u), f.Y(from.v), f.X(to.u), f.Y(to.v), offset, text, dimMode);
}

void SectionLine(DxfDrawing& d, const SectionFrame& f, UV a, UV b)
{
    d.DrawLine(f.X(a.u), f.Y(a.v), f.X(b.u), f.Y(b.v));
}

void SectionLabel(DxfDrawing& d, const SectionFrame& f, UV at, std::string_view label)
{
    const double height = d.TextHeight();
    Jijyu::DrawTextAligned(d, f.X(at.u), f.Y(at.v), label, height, 3, 6);
}

} // namespace figure
