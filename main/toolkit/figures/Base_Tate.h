#pragma once
// Side view of the culvert along its axis, the frame of the longitudinal preview figures: the span
// layout, the data extents and scales, the background grid and the order of drawing. The dialog
// fills the members, calls DrawFigure once with its painter and the frame control's rectangle, and
// drops the figure. Subclasses draw their values over the span band by overriding Draw.
#include <QPainter>
#include <QPoint>
#include <QRect>

#include "main/model/CulvertRecords.h"
#include "main/toolkit/figures/FigureAxisGrid.h"

class Base_Tate {
public:
    Base_Tate() = default;
    virtual ~Base_Tate() = default;

    int startSpan = 0;                  // span whose left end lies at x = 0
    int spanCount = 0;
    double spanLength[kMaxSpans] = {};  // m
    double minX = 0.0;
    double minY = 0.0;
    double maxX = 0.0;
    double maxY = 0.0;
    double xScale = 0.0;
    double yScale = 0.0;
    double xStep = 2.0;
    double yStep = 2.0;
    FigureRect frameRect;
    QPoint origin;
    bool xLabels = true;
    bool yLabels = false;

    void DrawFigure(QPainter& p, const QRect& rect);

    virtual bool CalcExtent();
    virtual void CalcScale();
    virtual void Draw(QPainter& p);

    void DrawSpring(QPainter& p, int x, int yFrom, int yTo) const;
    void DrawSpringBox(QPainter& p, int left, int right, int top, int bottom) const;
    void DrawLoadArrow(QPainter& p, int x, int yBase, int yTip) const;
    void DrawLoadTrapezoid(QPainter& p, int left, int right, int yLeft, int yRight, int yBase) const;

protected:
    int SpansInUse() const;
    // Sum of the span lengths before span index i (0-based), over the stored spans.
    double SpanStart(int i) const;
    int MapX(double x) const { return figure::Trunc(x * xScale) + origin.x(); }
    int Above(double h) const { return origin.y() - figure::Trunc(h * yScale); }
    int Below(double h) const { return origin.y() + figure::Trunc(h * yScale); }
    // Outline of span i from x0 (data) with the band height B.
    void DrawSpanOutline(QPainter& p, double x0, double length, double bandHeight) const;
    // All spans from x0 on.
    void DrawSpanBand(QPainter& p, double x0, double bandHeight) const;
};
