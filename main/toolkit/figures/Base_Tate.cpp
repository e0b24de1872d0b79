/*
 * Lays the spans end to end along a horizontal axis and paints them as a row of outlines, with
 * helpers for springs and load arrows. CalcExtent derives the data range from startSpan and the
 * span lengths, and CalcScale turns it into xScale, yScale and origin. The drawing methods map
 * through those three members, so both steps have to come before Draw.
 */
#include "main/toolkit/figures/Base_Tate.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace {

constexpr int kArrowSpacing = 15;

} // namespace

int Base_Tate::SpansInUse() const { return std::clamp(spanCount, 0, kMaxSpans); }

double Base_Tate::SpanStart(int i) const
{
    // A negative index gives 0, and one past the array sums the stored spans. With lengths 5, 7
    // and 6, index 2 gives 12.
    double sum = 0.0;
    for (int k = 0; k < std::min(i, kMaxSpans); ++k)
        sum += spanLength[k];
    return sum;
}

void Base_Tate::DrawFigure(QPainter& p, const QRect& rect) { figure::DrawFramedFigure(*this, p, rect); }

bool Base_Tate::CalcExtent()
{
    const int n = SpansInUse();
    if (n == 0)
        return false;
    // Spans before the start lie left of zero: lengths 10, 8 and 6 with startSpan 1 give minX -10
    // and maxX 14.
    const int first = std::clamp(startSpan, 0, n);
    minX = -SpanStart(first);
    maxX = 0.0;
    for (int i = first; i < n; ++i)
        maxX += spanLength[i];
    minY = 0.0;
    maxY = 1.0;
    return true;
}

void Base_Tate::CalcScale()
{
    xScale = figure::FitScale(frameRect.Width(), minX, maxX);
    yScale = figure::FitScale(frameRect.Height(), minY, maxY);
    origin = figure::FigureOrigin(frameRect, minX, maxX, std::fabs(minY), xScale, yScale);
}

void Base_Tate::Draw(QPainter& p) { DrawSpanBand(p, -SpanStart(startSpan), 1.0); }

void Base_Tate::DrawSpanOutline(QPainter& p, double x0, double length, double bandHeight) const
{
    const int l = MapX(x0);
    const int r = MapX(x0 + length);
    const int top = Above(bandHeight);
    const QPoint pts[5] = {{l, origin.y()}, {l, top}, {r, top}, {r, origin.y()}, {l, origin.y()}};
    p.drawPolyline(pts, 5);
}

void Base_Tate::DrawSpanBand(QPainter& p, double x0, double bandHeight) const
{
    for (int i = 0; i < SpansInUse(); ++i) {
        DrawSpanOutline(p, x0, spanLength[i], bandHeight);
        x0 += spanLength[i];
    }
}

void Base_Tate::DrawSpring(QPainter& p, int x, int a, int b) const
{
    // Ten parts while each is at least 2 pixels, else five with fewer zigzags. The last point is b
    // itself, which takes up the division remainder: a 100 and b 145 give u 4, the zigzag ends at
    // 132 and a straight piece runs to 145.
    int u = std::abs(a - b) / 10;
    if (u >= 2) {
        const QPoint pts[9] = {{x, a},         {x, a + 2 * u},     {x - u, a + 3 * u},
                               {x + u, a + 4 * u}, {x - u, a + 5 * u}, {x + u, a + 6 * u},
                               {x - u, a + 7 * u}, {x, a + 8 * u},     {x, b}};
        p.drawPolyline(pts, 9);
        return;
    }
    u = std::abs(a - b) / 5;
    const QPoint pts[6] = {{x, a}, {x, a + u}, {x - u, a + 2 * u}, {x + u, a + 3 * u}, {x, a + 4 * u}, {x, b}};
    p.drawPolyline(pts, 6);
}

void Base_Tate::DrawSpringBox(QPainter& p, int left, int right, int top, int bottom) const
{
    const QPoint pts[5] = {{left, top}, {left, bottom}, {right, bottom}, {right, top}, {left, top}};
    p.drawPolyline(pts, 5);
    int lo = 0;
    int hi = 0;
    figure::VisibleXRange(p, lo, hi);
    for (int x : figure::SpacedPositions(left, right, kArrowSpacing, lo, hi))
        DrawSpring(p, x, top, bottom);
}

void Base_Tate::DrawLoadArrow(QPainter& p, int x, int yBase, int yTip) const
{
    figure::DrawLoadArrow(p, x, yBase, yTip);
}

void Base_Tate::DrawLoadTrapezoid(QPainter& p, int left, int right, int yLeft, int yRight, int yBase) const
{
    figure::DrawLoadTrapezoid(p, left, right, yLeft, yRight, yBase, kArrowSpacing);
}
