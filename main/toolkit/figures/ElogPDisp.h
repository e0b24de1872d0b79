#pragma once
// Graph of consolidation curves on a logarithmic pressure axis: ElogPDisp with a linear void-ratio
// axis (e-logP); LogPDisp (its own file) shares the frame and the sampling and makes the value axis
// logarithmic too (logMv-logP, logCv-logP). DrawFrame draws the axes for the current curve and the
// caller's ranges; DrawCurve then draws the current curve, and may be called again after the caller
// replaced curveSlot and curve. Values between the points come from the curve lookups of the
// calculation, so the graph shows what the settlement calculation uses.
#include <QFont>
#include <QPainter>
#include <QPoint>
#include <QRect>
#include <QString>

#include <optional>

#include "main/model/ConditionRecords.h"
#include "main/toolkit/figures/FigureAxisGrid.h"

class ElogPDisp {
public:
    ElogPDisp() = default;
    virtual ~ElogPDisp() = default;

    int curveSlot = 0;           // slot of the curve in its lookup table (0 .. 29)
    double maxP = 0.0;
    double minP = 1e5;
    double maxValue = 0.0;
    double minValue = 1e5;
    double scaleX = 0.0;         // pixels per decade of pressure
    double scaleY = 0.0;         // pixels per unit of e, or per decade of value
    CurveData curve = {};
    FigureRect plotRect;
    QFont font;
    double originP = 0.0;        // pressure at the left edge
    double originY = 0.0;        // value (or decade exponent) at the bottom edge

    void DrawFrame(QPainter& p, const QRect& rect);
    void DrawCurve(QPainter& p);

    // Points in use: those before the first point whose pressure and value are both zero.
    static int CountCurvePoints(const CurveData& c);
    // Trailing "0"s and then one trailing "." removed.
    static QString TrimNumberText(const QString& s);
    // The k in -5 .. 10 with 10^k equal to v, else 11.
    static int DecadeExponent(double v);

protected:
    virtual int PlotLeftMargin() const { return 45; }
    // Value axis over the plot; sets scaleY and originY.
    virtual void DrawValueAxis(QPainter& p, double vMin, double vMax, const QPen& gridPen, const QPen& textPen);
    // Pixel y of a value; none when the value cannot be shown on the axis.
    virtual std::optional<int> ValueY(double v) const;
    // The curve's value at p, with the curve in its slot of the lookup table.
    virtual double LookupValue(double p) const;
    // Puts `curve` into its slot of the lookup table for one drawing and restores it afterwards.
    virtual void SwapIntoSlot(bool in);

    std::optional<int> PressureX(double p) const;
    // Label text drawn with its right end at x and its top at y.
    void DrawRightAligned(QPainter& p, int x, int y, const QString& text) const;
    int charWidth = 0;
    int charHeight = 0;

private:
    QRect frame;  // the rectangle of the last DrawFrame: curves stay inside it
    CurveData savedSlot = {};
    bool swapped = false;
};

double Log10(double x);
