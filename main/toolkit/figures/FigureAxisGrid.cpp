/*
 * Converts data to bounded integer pixels and provides the pens, fonts, arrows and background grid
 * for the figures. The scale and origin helpers both measure the extent as the distance from zero
 * to its two ends, so they belong together. Arrow positions are thinned to the visible range and
 * grid lines are limited in number, which keeps the drawing loops short for extreme data.
 * AxisGrid::Draw depends on the frame values given through SetFrame.
 */
#include "main/toolkit/figures/FigureAxisGrid.h"

#include <QFontInfo>
#include <QFontMetrics>
#include <QPaintDevice>
#include <QStringList>

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "main/model/Geometry.h"
#include "main/model/Tolerance.h"
#include "platform/text/NumberFormat.h"

namespace {

constexpr int kMaxGridLines = 400;

} // namespace

namespace figure {

namespace {

constexpr double kCoordLimit = 16777216.0; // 2^24: well inside the raster engine's fixed point

} // namespace

int Trunc(double v)
{
    // NaN would pass through the clamp, and casting it to int is undefined. Infinities are caught
    // by the limits.
    if (std::isnan(v))
        return 0;
    return static_cast<int>(std::clamp(v, -kCoordLimit, kCoordLimit));
}

double ClampExtent(double v) { return std::clamp(v, -kExtentLimit, kExtentLimit); }

double SafeStep(double step)
{
    if (!std::isfinite(step) || step < 1.0)
        return 1.0;
    return std::min(step, kExtentLimit);
}

double GridBelow(double v, double step)
{
    v = ClampExtent(v); // a huge value would not move by one step
    if (v > 0.0)
        return 0.0;
    // The result lies strictly below v: with step 2, -3 gives -4, while -4 sits on a line and
    // moves on to -6.
    double m = std::floor(v / step) * step;
    if (m >= v)
        m -= step;
    return m;
}

double GridAbove(double v, double step)
{
    v = ClampExtent(v);
    if (v < 0.0)
        return 0.0;
    double m = std::floor(v / step) * step;
    if (m <= v)
        m += step;
    // A second step is needed when rounding in the division left the floor one line too low.
    if (m <= v)
        m += step;
    return m;
}

double FitScale(int length, double lo, double hi) { return DivideSafe(length, std::fabs(lo) + hi); }

QPoint FigureOrigin(const FigureRect& area, double minX, double maxX, double below, double xScale, double yScale)
{
    const double w = std::fabs(minX) + maxX;
    // Centres the extent: centre 200, range -10 to 30 and scale 10 give x = 200 - 200 + 100 = 100,
    // so the data runs from pixel 0 to 400.
    return QPoint(area.CenterX() - Trunc(w * xScale * 0.5) + Trunc(std::fabs(minX) * xScale),
                  area.bottom - Trunc(below * yScale));
}

QPen Pen(const QColor& color, Qt::PenStyle style)
{
    QPen pen(color, 1, style);
    pen.setCosmetic(true);
    return pen;
}

QFont LabelFont(const QFont& current, int num, int den)
{
    QFont f(current);
    // QFontInfo reports pixels even when the font was sized in points, where QFont::pixelSize
    // gives -1.
    const int px = QFontInfo(current).pixelSize();
    f.setPixelSize(std::max(1, px * num / den));
    f.setFamilies(QStringList{QStringLiteral("ＭＳ ゴシック"), QStringLiteral("IPAGothic")});
    return f;
}

void DrawTextAt(QPainter& p, int x, int y, const QString& text)
{
    const QFontMetrics fm(p.font(), p.device());
    p.drawText(QPoint(x, y + fm.ascent()), text);
}

QSize BlankExtent(const QPainter& p)
{
    const QFontMetrics fm(p.font(), p.device());
    return QSize(fm.horizontalAdvance(QLatin1Char(' ')), fm.height());
}

std::vector<int> SpacedPositions(int left, int right, int spacing, int visibleLeft, int visibleRight)
{
    std::vector<int> out;
    // Width 100 with spacing 15 leaves a remainder of 10, halved to 5: seven positions run from
    // left + 5 to left + 95. Without a remainder the ends are left out, so width 90 gives five,
    // from left + 15 to left + 75.
    const long long w = std::llabs(static_cast<long long>(right) - left);
    const long long n = w / spacing;
    const long long r = (w % spacing) / 2;
    const long long first = r != 0 ? left + r : static_cast<long long>(left) + spacing;
    const long long count = r != 0 ? n + 1 : n - 1;
    if (count <= 0)
        return out;
    // Only the indices whose position falls in the visible range.
    long long k0 = 0;
    if (visibleLeft > first)
        k0 = (visibleLeft - first + spacing - 1) / spacing;
    long long k1 = count - 1;
    if (visibleRight < first + k1 * spacing)
        k1 = visibleRight >= first ? (visibleRight - first) / spacing : -1;
    for (long long k = k0; k <= k1; ++k)
        out.push_back(static_cast<int>(first + k * spacing));
    return out;
}

void VisibleXRange(const QPainter& p, int& lo, int& hi)
{
    const QRect r = p.hasClipping() ? p.clipBoundingRect().toAlignedRect() : p.window();
    lo = r.left() - 1;
    hi = r.right() + 1;
}

void DrawLoadArrow(QPainter& p, int x, int yBase, int yTip)
{
    p.drawLine(x, yBase, x, yTip);
    // The head sits at yBase and opens toward yTip: from 100 to 40, h is 6 and its wings end at y
    // 88.
    const int h = std::max(2, std::abs(yBase - yTip) / 10);
    const int d = yBase < yTip ? 1 : -1;
    const QPoint head[3] = {{x - h, yBase + 2 * h * d}, {x, yBase}, {x + h, yBase + 2 * h * d}};
    p.drawPolyline(head, 3);
}

void DrawLoadTrapezoid(QPainter& p, int left, int right, int yLeft, int yRight, int yBase, int spacing)
{
    const QPoint outline[5] = {{left, yBase}, {left, yLeft}, {right, yRight}, {right, yBase}, {left, yBase}};
    p.drawPolyline(outline, 5);
    LineCoef line{};
    MakeLineFromPoints(left, yLeft, right, yRight, line);
    int lo = 0;
    int hi = 0;
    VisibleXRange(p, lo, hi);
    // Each arrow reaches the sloping edge, found by solving a*x + b*y + c = 0 for y.
    for (int x : SpacedPositions(left, right, spacing, lo, hi))
        DrawLoadArrow(p, x, yBase, Trunc(DivideSafe(-(line.a * x + line.c), line.b)));
}

} // namespace figure

void AxisGrid::SetFrame(double xScale_, double yScale_, int originX, int originY, int maxX_, int maxY_,
                        int minX_, int minY_)
{
    xScale = xScale_;
    yScale = yScale_;
    origin = QPoint(originX, originY);
    maxX = maxX_;
    maxY = maxY_;
    minX = minX_;
    minY = minY_;
}

std::vector<long long> AxisGrid::LineValues(int min, int max, int step)
{
    std::vector<long long> out;
    const long long s = std::max(1, step);
    const long long lo = min;
    const long long hi = max;
    if (hi < lo)
        return out;
    const long long count = (hi - lo) / s;
    if (count <= kMaxGridLines) {
        for (long long v = lo; v <= hi; v += s)
            out.push_back(v);
        return out;
    }
    // Rounds the coarsening up: 0 to 1000 with step 1 gives big 3, so 0, 3 and so on to 999, then
    // 1000. Both ends are added explicitly because Draw looks for minX and maxX among the values.
    const long long big = s * ((count + kMaxGridLines - 1) / kMaxGridLines);
    out.push_back(lo);
    // Multiples of big keep zero on the grid; integer division rounds toward zero, so a positive
    // lo needs one step more.
    long long v = (lo / big) * big;
    if (v <= lo)
        v += big;
    for (; v < hi; v += big)
        out.push_back(v);
    out.push_back(hi);
    return out;
}

void AxisGrid::Draw(QPainter& p, int left, int top, int right, int bottom) const
{
    if (right <= left || bottom <= top)
        return;
    const QColor red(255, 0, 0);
    const QColor grey(192, 192, 192);
    const QPen axisPen = figure::Pen(red, Qt::DotLine);
    const QPen gridPen = figure::Pen(grey, Qt::DotLine);

    p.save();
    p.setFont(figure::LabelFont(p.font(), 3, 4));
    const QSize blank = figure::BlankExtent(p);
    const int sw = blank.width();
    const int sh = blank.height();

    // Labels take the text colour through the pen; the lines keep the grid pen.
    auto label = [&](int x, int y, long long v) {
        const QString t = QString::fromStdString(text::FormatC("%lld", v));
        p.setPen(figure::Pen(v == 0 ? red : grey));
        figure::DrawTextAt(p, x, y, t);
        p.setPen(gridPen);
    };
    auto labelWidth = [&](long long v) { return static_cast<int>(text::FormatC("%lld", v).size()) * sw; };

    p.setPen(gridPen);
    // Horizontal lines later run between these, so the vertical loop has to go first: it moves
    // them to the minX and maxX lines when those are visible.
    int xFirst = left;
    int xLast = right;
    for (long long v : LineValues(minX, maxX, xStep)) {
        const int X = origin.x() + figure::Trunc(static_cast<double>(v) * xScale);
        const bool inside = left <= X && X <= right;
        // Zero is left to the red axes drawn at the end.
        if (v != 0 && inside)
            p.drawLine(X, top, X, bottom);
        if (inside && v == minX)
            xFirst = X;
        if (inside && v == maxX)
            xLast = X;
        if (xLabels && inside)
            label(X - labelWidth(v) / 2, bottom + 2, v);
    }
    for (long long v : LineValues(minY, maxY, yStep)) {
        const int Y = origin.y() - figure::Trunc(static_cast<double>(v) * yScale);
        const bool inside = top <= Y && Y <= bottom;
        if (v != 0 && inside)
            p.drawLine(xFirst, Y, xLast, Y);
        if (yLabels && inside)
            label(xFirst - labelWidth(v) - 2, Y - sh / 2, v);
    }
    p.setPen(axisPen);
    p.drawLine(xFirst, origin.y(), xLast, origin.y());
    p.drawLine(origin.x(), top, origin.x(), bottom);
    p.restore();
}
