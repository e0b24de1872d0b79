#include "report/figures/SectionFrame.h"

#include "report/core/UnitKeta.h"
#include "report/figures/Jijyu.h"
#include "report/figures/LabelFit.h"
#include "report/figures/TextClearance.h"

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
    const double x1 = f.X(from.u), x2 = f.X(to.u), h = d.TextHeight(), length = std::fabs(x2 - x1);
    // A level dimension too short for its text (a middle wall) stands it upright between its
    // extension lines, over the middle of its line, where it is as legible as any.
    const bool level = dimMode == 1 || dimMode == 2, upright = DxfTextWidth(text, h) + 2 * kDimensionTextGap > length;
    if (!level || !upright || length < 1.1 * h) {
        Jijyu::DrawDimension(d, x1, f.Y(from.v), x2, f.Y(to.v), offset, text, dimMode);
        return;
    }
    Jijyu::DrawDimension(d, x1, f.Y(from.v), x2, f.Y(to.v), offset, "", dimMode);
    const double y1 = f.Y(from.v), y2 = f.Y(to.v);
    const double line = dimMode == 1 ? std::max(y1, y2) + std::fabs(offset) : std::min(y1, y2) - std::fabs(offset);
    const double w = DxfTextWidth(text, h), middle = (x1 + x2) / 2;
    d.DrawUprightText(middle + h / 2, line + std::fabs(d.DimSizeB()) + w / 2, text, h);
    d.AnchorLastText({x1, line}, {x2, line});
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
    const double fitted = FitDimensionText(lo, hi, text, height, LeastTextHeight(d)).height;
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

void InnerDimension(DxfDrawing& d, const SectionFrame& f, UV from, UV to, double offset, const std::string& text,
                    int dimMode)
{
    const bool vertical = dimMode == 3 || dimMode == 4;
    const double a = vertical ? f.Y(from.v) : f.X(from.u), b = vertical ? f.Y(to.v) : f.X(to.u);
    const double h = d.TextHeight();
    const double width = DxfTextWidth(text, h);
    if (width + 2 * kDimensionTextGap <= std::fabs(b - a) + 1e-9) {
        SectionDimension(d, f, from, to, offset, text, dimMode);
        return;
    }
    SectionDimension(d, f, from, to, offset, "", dimMode);
    // Where the drawing puts the dimension line: the side each mode takes (above, right: +1).
    const double side = dimMode == 1 || dimMode == 3 ? 1 : -1;
    const double line = vertical ? (side > 0 ? std::max(f.X(from.u), f.X(to.u)) : std::min(f.X(from.u), f.X(to.u)))
                                 : (side > 0 ? std::max(f.Y(from.v), f.Y(to.v)) : std::min(f.Y(from.v), f.Y(to.v)));
    const double at = line + side * std::fabs(offset);
    const double gap = h / 3, textGap = std::fabs(d.DimSizeB());
    // The text beyond the inner end, then beyond the other; on the line's side away from the
    // points first, then on theirs: the first place no line or text drawn so far runs into.
    struct Place {
        bool beyondTo, far;
    };
    auto along = [&](const Place& p) { return p.beyondTo ? (b > a ? 1 : -1) : (a > b ? 1 : -1); };
    auto box = [&](const Place& p) {
        const double end = p.beyondTo ? b : a;
        const double start = along(p) > 0 ? end + gap : end - gap - width;
        const double lo = (p.far ? side : -side) > 0 ? at + textGap : at - textGap - h;
        return vertical ? Box{lo, start, lo + h, start + width} : Box{start, lo, start + width, lo + h};
    };
    const Place places[] = {{true, true}, {true, false}, {false, true}, {false, false}};
    Place chosen = places[0];
    for (const Place& p : places) {
        if (IsClear(d, box(p))) {
            chosen = p;
            break;
        }
    }
    // The dimension line runs on from its end under the text.
    const Box t = box(chosen);
    const double end = chosen.beyondTo ? b : a;
    const int lineType = d.LineType();
    d.SetLineType(0);
    if (vertical) {
        d.DrawLine(at, end, at, along(chosen) > 0 ? t.top : t.bottom);
        d.DrawUprightText(t.right, (t.bottom + t.top) / 2, text, h);
    } else {
        d.DrawLine(end, at, along(chosen) > 0 ? t.right : t.left, at);
        d.DrawText(t.left, t.bottom, text, h);
    }
    d.SetLineType(static_cast<std::uint8_t>(lineType));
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

void PartLabel(DxfDrawing& d, const SectionFrame& f, UV at, double width, int outward, std::string_view label)
{
    const double height = d.TextHeight();
    if (DxfTextWidth(label, height) + 2 * height / 3 <= width * f.scale) {
        SectionLabel(d, f, at, label);
        return;
    }
    const double side = f.X(at.u + outward * width / 2);
    Jijyu::DrawTextAligned(d, side, f.Y(at.v), label, height, 3, outward < 0 ? 5 : 4);
}

void CornerLabel(DxfDrawing& d, const SectionFrame& f, UV at, bool up, std::string_view label)
{
    // Smaller, down to the floor of fitted texts, where the wall is thinner than the label.
    const double full = d.TextHeight();
    const double x = f.X(at.u), y = f.Y(at.v);
    double height = full;
    for (; height > full * kLabelFloorRatio; height -= full * 0.05)
        if (IsClear(d, AlignedTextBox(x, y, label, height, up ? 1 : 2, 5)))
            break;
    Jijyu::DrawTextAligned(d, x, y, label, std::max(height, full * kLabelFloorRatio), up ? 1 : 2, 5);
}

} // namespace figure
