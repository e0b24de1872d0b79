#include "report/figures/SectionFrame.h"

#include "report/core/UnitKeta.h"
#include "report/figures/Jijyu.h"
#include "report/figures/LabelFit.h"

#include <algorithm>
#include <cmath>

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

void EdgeDimension(DxfDrawing& d, const SectionFrame& f, UV outer, UV inner, double offset, std::string_view text)
{
    const double h = d.TextHeight();
    const double width = 0.6 * h * static_cast<double>(UnitKeta::CharCount(text)); // digits: 0.6 of the height
    const double xOuter = f.X(outer.u), xInner = f.X(inner.u);
    if (width <= std::fabs(xInner - xOuter)) {
        SectionDimension(d, f, outer, inner, offset, text, 2);
        return;
    }
    SectionDimension(d, f, outer, inner, offset, "", 2);
    // On the dimension text's baseline: the dimension line lies offset below the lower point.
    const double baseline = std::min(f.Y(outer.v), f.Y(inner.v)) - std::fabs(offset) + std::fabs(Jijyu::dimSizeB);
    const double gap = h / 3;
    d.DrawText(xOuter < xInner ? xOuter - gap - width : xOuter + gap, baseline, text, h);
}

void LevelDimension(DxfDrawing& d, const SectionFrame& f, UV from, UV to, double offset, const std::string& text)
{
    const double lo = std::min(f.Y(from.v), f.Y(to.v)), hi = std::max(f.Y(from.v), f.Y(to.v));
    const double height = d.TextHeight();
    const double fitted = FitDimensionText(lo, hi, text, height).height;
    if (DxfTextWidth(text, fitted) + 2 * kDimensionTextGap <= hi - lo + 1e-9) {
        if (fitted < height)
            d.TextHeight(fitted);
        SectionDimension(d, f, from, to, offset, text, 3);
        d.TextHeight(height);
        return;
    }
    // Too short even for the smallest text: the text at full height under the lower end, where the
    // level dimensions have the room to themselves.
    SectionDimension(d, f, from, to, offset, "", 3);
    const double x = std::max(f.X(from.u), f.X(to.u)) + std::fabs(offset) - std::fabs(Jijyu::dimSizeB);
    d.DrawUprightText(x, lo - height / 3 - DxfTextWidth(text, height) / 2, text, height);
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
