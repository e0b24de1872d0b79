// Figures of the consolidation part of the ground-displacement chapter: the consolidation curves
// on logarithmic pressure axes and the settlement–time figure of a check position; and the curve
// interpolation they sample.
#include "report/chapters/Out_chinka.h"

#include "platform/dxf/DxfDrawing.h"
#include "report/core/UnitKeta.h"
#include "report/core/out1.h"
#include "report/figures/FigureFrame.h"
#include "report/figures/Jijyu.h"
#include "report/figures/LabelFit.h"
#include "report/figures/zukei.h"

#include <algorithm>
#include <cmath>

namespace FuncELogP {

double Log10(double x)
{
    // Only positive values have a logarithm; the figures leave other points out before asking.
    if (!(x > 0))
        return 0;
    return UnitKeta::SafeDivide(std::log(x), std::log(10.0));
}

void BuildSpline(const double* X, const double* Y, double* m, double* c, double* d, int n)
{
    const int N = n - 1;
    double h[rpt::kCurvePoints + 1] = {}, s[rpt::kCurvePoints + 1] = {}, q[rpt::kCurvePoints + 1] = {};
    using UnitKeta::SafeDivide;
    for (int i = 1; i <= N; ++i) {
        h[i] = X[i + 1] - X[i];
        s[i] = SafeDivide(Y[i + 1] - Y[i], h[i]);
    }
    for (int i = 2; i <= N; ++i) {
        m[i] = 3 * (s[i - 1] * h[i] + s[i] * h[i - 1]);
        q[i] = 2 * (h[i] + h[i - 1]);
    }
    m[2] = m[2] - 1.5 * s[1] * h[2];
    m[N] = m[N] - 1.5 * s[N] * h[N - 1];
    q[2] = q[2] - 0.5 * h[1];
    q[N] = q[N] - 0.5 * h[N - 1];
    for (int i = 3; i <= N; ++i) {
        const double w = SafeDivide(h[i], q[i - 1]);
        q[i] = q[i] - w * h[i - 1];
        m[i] = m[i] - w * m[i - 1];
    }
    m[N] = SafeDivide(m[N], q[N]);
    for (int i = N - 1; i >= 2; --i)
        m[i] = SafeDivide(m[i] - h[i - 1] * m[i + 1], q[i]);
    m[1] = (3 * s[1] - m[2]) * 0.5;
    m[n] = (3 * s[N] - m[N]) * 0.5;
    c[1] = 0;
    d[1] = SafeDivide(m[2] - s[1], 2 * h[1] * h[1]);
    for (int i = 2; i <= N; ++i) {
        const double t = m[i] + m[i + 1] - 2 * s[i];
        c[i] = SafeDivide(s[i] - m[i] - t, h[i]);
        d[i] = SafeDivide(t, h[i] * h[i]);
    }
}

double EvalSpline(const double* P, const double* V, int n, double x)
{
    if (n < 2 || n > rpt::kCurvePoints || !(x > 0))
        return 0;
    if (x < P[1] - 1e-10 || x > P[n] + 1e-10)
        return 0;
    double X[rpt::kCurvePoints + 1] = {};
    for (int i = 1; i <= n; ++i) {
        if (!(P[i] > 0))
            return 0; // no logarithm of the pressure
        X[i] = Log10(P[i]);
    }
    const double lx = Log10(x);
    if (n == 2) // too few points for the spline: a straight line in log p
        return V[1] + UnitKeta::SafeDivide(V[2] - V[1], X[2] - X[1]) * (lx - X[1]);
    double m[rpt::kCurvePoints + 2] = {}, c[rpt::kCurvePoints + 2] = {}, d[rpt::kCurvePoints + 2] = {};
    BuildSpline(X, V, m, c, d, n);
    int k = n;
    for (int i = 1; i <= n; ++i)
        if (lx < X[i]) {
            k = i - 1;
            break;
        }
    const double t = lx - X[k];
    const double v = ((d[k] * t + c[k]) * t + m[k]) * t + V[k];
    return std::isfinite(v) ? v : 0;
}

namespace {

double TableValue(const CurveRecord* table, int curveId, double p)
{
    for (int row = 1; row <= rpt::kCurves; ++row) {
        const CurveRecord& c = table[row];
        if (c.curveId != curveId || c.interp != 2)
            continue;
        int n = rpt::kCurvePoints;
        for (int a = 1; a <= rpt::kCurvePoints; ++a)
            if (std::fabs(c.curveP[a]) < 1e-9) {
                n = a - 1;
                break;
            }
        return EvalSpline(c.curveP, c.curveValue, n, p);
    }
    return 0;
}

} // namespace

double ElogPSplineValue(const CurveRecord& curve, double p)
{
    return TableValue(ELOGP, curve.curveId, p);
}

double LogPSplineValue(const CurveRecord* table, int curveId, double p)
{
    return TableValue(table, curveId, p);
}

} // namespace FuncELogP

namespace Out_chinka {
namespace {

using FuncELogP::Log10;

constexpr double kLeft = 20, kRight = 135, kBottom = 15, kTop = 75;
constexpr double kTextHeight = 2;
constexpr int kMaxGridLines = 10000; // a grid of absurd ranges stops here

void Text(DxfDrawing& d, double x, double y, const std::string& s, int h, int v)
{
    zukei::DrawTextAnchored(d, x, y, s, kTextHeight, h, v);
}

// Points of a curve: those before the first pressure that is 0.
int PointCount(const CurveRecord& c)
{
    for (int j = 1; j <= rpt::kCurvePoints; ++j)
        if (UnitKeta::IsNearEqual(c.curveP[j], 0))
            return j - 1;
    return rpt::kCurvePoints;
}

struct Ranges {
    double pMax = 0, pMin = 1e7, yMax = 0, yMin = 1e7;
};

Ranges FindRanges(const bool* used, int count, const CurveRecord* table)
{
    Ranges r;
    for (int k = 1; k <= std::min(count, rpt::kCurves); ++k) {
        if (!used[k])
            continue;
        for (int j = 1; j <= rpt::kCurvePoints; ++j) {
            const double p = table[k].curveP[j], v = table[k].curveValue[j];
            r.pMax = std::max(r.pMax, p);
            if (p > 0)
                r.pMin = std::min(r.pMin, p);
            r.yMax = std::max(r.yMax, v);
            if (v > 0)
                r.yMin = std::min(r.yMin, v);
        }
    }
    return r;
}

// Line type and colour of grid line j (1 .. 10) of a decade.
void GridPen(DxfDrawing& d, int j, bool lastDecade)
{
    if (j == 1 || j == 10) {
        d.SetLineType(j == 10 && !lastDecade ? 16 : 0);
        d.SetColor(1);
    } else {
        d.SetLineType(16);
        d.SetColor(7);
    }
}

struct PressureAxis {
    double pLo = 1, scaleX = 0;
};

// Whole decades around the pressures, the vertical grid and its numbers; broken lines selected
// after the first number when asked.
PressureAxis DrawPressureAxis(DxfDrawing& d, const Ranges& r, bool broken = false)
{
    int N = -5;
    while (std::pow(10.0, N) < r.pMax && N < 308)
        ++N;
    const double pHi = std::pow(10.0, N);
    int M = N;
    if (r.pMin < pHi)
        while (std::pow(10.0, M) > r.pMin && M > -320)
            --M;
    PressureAxis a;
    a.pLo = std::pow(10.0, M);
    a.scaleX = UnitKeta::SafeDivide(115, Log10(pHi) - Log10(a.pLo));
    const int a1 = GetDecadeExponent(a.pLo), a2 = GetDecadeExponent(pHi);
    Text(d, kLeft, kBottom - 1, FormatAxisValue(a.pLo), 1, 2);
    if (broken)
        d.SetLineType(16);
    int lines = 0;
    for (int i = a1; i <= a2 - 1 && lines < kMaxGridLines; ++i) {
        double x = kLeft;
        for (int j = 1; j <= 10; ++j, ++lines) {
            x = kLeft + (i - a1 + Log10(j)) * a.scaleX;
            GridPen(d, j, i == a2 - 1);
            d.DrawLine(x, kBottom, x, kTop);
        }
        Text(d, x, kBottom - 1, FormatAxisValue(std::pow(10.0, i + 1)), 1, 2);
    }
    return a;
}

void FrameLines(DxfDrawing& d)
{
    d.SetColor(1);
    d.DrawLine(kLeft, kTop, kRight, kTop);
    d.DrawLine(kLeft, kBottom, kRight, kBottom);
}

constexpr int kMaxCurveSamples = 100000;

// The sampling step at pressure p: a hundredth of the decade p lies in.
double SampleStep(double p)
{
    if (p < 0.001)
        return 0.00001;
    double limit = 0.01, step = 0.0001;
    while (p >= limit) {
        limit *= 10;
        step *= 10;
    }
    return step;
}

// One curve: points joined, or sampled through the interpolation. `at` maps (p, value) to the
// figure, false when the point has no place (no logarithm); `value` samples the curve.
template <class At, class Value>
void DrawCurve(DxfDrawing& d, const CurveRecord& c, bool sampledColour, At at, Value value,
               figure::PointLabel* kept = nullptr)
{
    const int n = PointCount(c);
    if (n < 1)
        return;
    const std::string label = Jijyu::FormatDecimals(c.curveId, 0);
    auto Text = [&](DxfDrawing& to, double x, double y, const std::string& t, int h, int v) {
        if (kept)
            *kept = {{x, y}, t, to.Color()};
        else
            Out_chinka::Text(to, x, y, t, h, v);
    };
    DxfPoint first;
    if (n == 1) {
        if (at(c.curveP[1], c.curveValue[1], first)) {
            d.DrawCircle(first.x, first.y, 0.5);
            Text(d, first.x, first.y, label, 0, 1);
        }
        return;
    }
    if (c.interp == 1) {
        bool labelled = false;
        DxfPoint prev;
        bool hasPrev = false;
        for (int j = 1; j <= n; ++j) {
            DxfPoint pt;
            const bool ok = at(c.curveP[j], c.curveValue[j], pt);
            if (ok && !labelled) {
                Text(d, pt.x, pt.y, label, 0, 1);
                labelled = true;
            }
            if (ok && hasPrev)
                d.DrawLine(pt.x, pt.y, prev.x, prev.y);
            prev = pt;
            hasPrev = ok;
        }
        return;
    }
    if (sampledColour)
        d.SetColor(1);
    DxfPoint prev{-1, -1};
    bool labelled = false;
    const double last = c.curveP[n];
    // Sampled only where the pressure axis has a place (p >= 0), in a bounded number of steps
    // whatever the pressures read (a hundred per decade over every decade of a double is less).
    int samples = 0;
    for (double p = std::max(c.curveP[1], 0.0); p < last && std::isfinite(p) && samples < kMaxCurveSamples;
         p += SampleStep(p), ++samples) {
        DxfPoint pt;
        if (!at(p, value(p), pt)) {
            prev = {-1, -1}; // a gap in the curve
            continue;
        }
        if (prev.x > 0)
            d.DrawLine(prev.x, prev.y, pt.x, pt.y);
        else if (!labelled)
            Text(d, pt.x, pt.y, label, 0, 1);
        labelled = true;
        prev = pt;
    }
    DxfPoint end;
    if (prev.x > 0 && at(last, c.curveValue[n], end))
        d.DrawLine(prev.x, prev.y, end.x, end.y);
    d.SetColor(7);
}

// A figure drawn `width` by `height`, printed in a box of its own size or, placed by width, at
// printWidth millimetres.
std::unique_ptr<DxfDrawing> NewFigure(double width, double height, double printWidth = 0)
{
    std::unique_ptr<DxfDrawing> d = dxf::NewDrawing();
    d->SetExtent(0, 0);
    d->SetExtent(width, height);
    if (printWidth > 0)
        d->PrintBox(printWidth, 0);
    else
        d->PrintBox(width, height);
    return d;
}

} // namespace

int GetDecadeExponent(double value)
{
    int a = -5;
    while (std::pow(10.0, a) + 1e-7 < value && a < 308)
        ++a;
    return a;
}

std::string FormatAxisValue(double value)
{
    std::string s = Jijyu::FormatDecimals(value, 5);
    while (!s.empty() && s.back() == '0')
        s.pop_back();
    if (!s.empty() && s.back() == '.')
        s.pop_back();
    return s;
}

void DrawElogPCurve(DxfDrawing& drawing, int k, double x0, double y0, double scaleX, double scaleY, double pLo,
                    double eLo, figure::PointLabel* label)
{
    const CurveRecord& c = ELOGP[k];
    auto at = [&](double p, double e, DxfPoint& pt) {
        if (!(p > 0))
            return false;
        pt = {x0 + (Log10(p) - Log10(pLo)) * scaleX, y0 + (e - eLo) * scaleY};
        return true;
    };
    DrawCurve(drawing, c, true, at, [&](double p) { return FuncELogP::ElogPSplineValue(c, p); }, label);
}

void DrawLogLogCurve(DxfDrawing& drawing, const CurveRecord* table, int k, double x0, double y0, double scaleX,
                     double scaleY, double pLo, double yLogBottom, figure::PointLabel* label)
{
    const CurveRecord& c = table[k];
    drawing.SetColor(1);
    auto at = [&](double p, double v, DxfPoint& pt) {
        if (!(p > 0) || !(v > 0))
            return false;
        pt = {x0 + (Log10(p) - Log10(pLo)) * scaleX, y0 + (Log10(v) - yLogBottom) * scaleY};
        return true;
    };
    DrawCurve(drawing, c, false, at, [&](double p) { return FuncELogP::LogPSplineValue(table, c.curveId, p); },
              label);
}

void DrawElogPFigure(const bool* used, int count)
{
    const std::unique_ptr<DxfDrawing> d = NewFigure(150, 90, figure::kCurveFigureWidth * figure::kFigureWidthUnitMm);
    const Ranges r = FindRanges(used, count, ELOGP);
    int eHi = 0;
    while (eHi < r.yMax && eHi < 1000000)
        ++eHi;
    int eLo = eHi;
    if (r.yMin < eHi)
        while (eLo > r.yMin && eLo > 0) // below 0 is cut anyway
            --eLo;
    eLo = std::max(eLo, 0);
    const double scaleY = UnitKeta::SafeDivide(60, eHi - eLo);
    const PressureAxis a = DrawPressureAxis(*d, r);
    d->SetLineType(0);
    d->SetColor(7);
    const double step = eHi - eLo < 1.01 ? 0.2 : eHi - eLo < 3.01 ? 0.5 : 1;
    int lines = 0;
    for (double e = eLo; e <= eHi && lines < kMaxGridLines; e += step, ++lines) {
        const double y = kBottom + (e - eLo) * scaleY;
        d->DrawLine(kLeft, y, kRight, y);
        Text(*d, kLeft, y, Jijyu::FormatDecimals(e, 1), 0, 1);
    }
    FrameLines(*d);
    d->SetColor(3);
    std::vector<figure::PointLabel> numbers;
    for (int k = 1; k <= std::min(count, rpt::kCurves); ++k)
        if (used[k]) {
            figure::PointLabel number;
            DrawElogPCurve(*d, k, kLeft, kBottom, a.scaleX, scaleY, a.pLo, eLo, &number);
            if (!number.text.empty())
                numbers.push_back(number);
        }
    // Curves that start together share one number text ("2,3").
    figure::DrawPointLabels(*d, numbers, kTextHeight, false, 0, 90);
    d->SetColor(7);
    figure::Save(*d, "elogp.dxf");
}

void DrawLogLogFigure(const bool* used, int count, const CurveRecord* table, const std::string& name)
{
    const std::unique_ptr<DxfDrawing> d = NewFigure(150, 90, figure::kCurveFigureWidth * figure::kFigureWidthUnitMm);
    const Ranges r = FindRanges(used, count, table);
    int C = -6;
    while (!(std::pow(10.0, C) > r.yMax) && C < 308)
        ++C;
    int B = 1;
    while (!(std::pow(10.0, B) < r.yMin) && B > -320)
        --B;
    const double scaleY = UnitKeta::SafeDivide(60, Log10(std::pow(10.0, C - B)));
    const PressureAxis a = DrawPressureAxis(*d, r, true);
    Text(*d, kLeft, kBottom, Jijyu::FormatDecimals(std::pow(10.0, B), 6), 0, 1);
    int lines = 0;
    for (int m = B; m <= C - 1 && lines < kMaxGridLines; ++m) {
        double y = kBottom;
        for (int j = 1; j <= 10; ++j, ++lines) {
            y = kBottom + (m - B + Log10(j)) * scaleY;
            GridPen(*d, j, m == C - 1);
            d->DrawLine(kLeft, y, kRight, y);
        }
        Text(*d, kLeft, y, Jijyu::FormatDecimals(std::pow(10.0, m + 1), 6), 0, 1);
    }
    d->SetLineType(0);
    FrameLines(*d);
    d->SetColor(3);
    std::vector<figure::PointLabel> numbers;
    for (int k = 1; k <= std::min(count, rpt::kCurves); ++k)
        if (used[k]) {
            figure::PointLabel number;
            DrawLogLogCurve(*d, table, k, kLeft, kBottom, a.scaleX, scaleY, a.pLo, B, &number);
            if (!number.text.empty())
                numbers.push_back(number);
        }
    figure::DrawPointLabels(*d, numbers, kTextHeight, false, 0, 90);
    d->SetColor(7);
    figure::Save(*d, name);
}

// ---- Settlement–time figure ----

void DrawTriangleMark(DxfDrawing& d, double x, double y, double size)
{
    d.DrawLine(x - size * 0.5, y - size * 0.3333, x + size * 0.5, y - size * 0.3333);
    d.DrawLine(x + size * 0.5, y - size * 0.3333, x, y + size * 0.6666);
    d.DrawLine(x - size * 0.5, y - size * 0.3333, x, y + size * 0.6666);
}

void DrawSquareMark(DxfDrawing& d, double x, double y, double size)
{
    const double h = size * 0.5;
    d.DrawLine(x - h, y - h, x + h, y - h);
    d.DrawLine(x + h, y - h, x + h, y + h);
    d.DrawLine(x - h, y + h, x + h, y + h);
    d.DrawLine(x - h, y + h, x - h, y - h);
}

double InterpolateLinear(double x1, double y1, double x2, double y2, double x)
{
    const double slope = UnitKeta::SafeDivide(y2 - y1, x2 - x1);
    return slope * x + (y1 - slope * x1);
}

namespace {

// The scales of a check position's settlement–time figure: days across from x = 20 to 15 short of
// the width, settlements down from the time axis at y = 50.
struct TimeScale {
    int k = 0;      // the check position
    int groups = 0; // the consolidating groups
    double maxSettle = 0, maxDays = 0, scaleX = 0, scaleY = 0;
    double right = 0; // the time axis's end

    double X(double days) const { return 20 + days * scaleX; }
    double Y(double mm) const { return 50 - mm * scaleY; }
    // Where a group's curve ends on the axis's end: on the line from its 90 % point toward its
    // final settlement.
    double EndY(const ChinkaTimeStepsRecord& s) const
    {
        return Y(InterpolateLinear(s.days[k][9], s.settlement[k][9], s.days[k][9] + maxDays * 0.5, s.settlement[k][10],
                                   maxDays) *
                 1000);
    }
};

TimeScale TimeFigureScale(int pos, double width)
{
    TimeScale a;
    a.k = std::clamp(pos, 0, rpt::kPositions);
    a.groups = std::clamp(Out07.groupCount, 0, rpt::kTimeGroups);
    const int k = a.k;
    for (int i = 1; i <= a.groups; ++i)
        a.maxSettle = std::max(a.maxSettle, Out07.groupSteps[i].settlement[k][10] * 1000);
    a.maxSettle = std::max(a.maxSettle, Out07.totalSteps.settlement[k][10] * 1000);
    for (int i = 1; i <= a.groups; ++i)
        a.maxDays = std::max(a.maxDays, Out07.groupSteps[i].days[k][9]);
    // The embankment line reaches its height within the axis.
    a.maxDays = std::max(a.maxDays, Inp06.loadDays);
    // Without settlement the scale keeps its first step, so its labels stay apart.
    a.maxSettle = a.maxSettle > 0 ? 50 * std::ceil(a.maxSettle / 50) : 50;
    // The axis reaches at least one step beyond the slowest 90 % point.
    const double step = a.maxDays >= 100 ? 50 : 10;
    a.maxDays = step * std::ceil((a.maxDays + step) / step);
    a.right = width - 15;
    a.scaleX = UnitKeta::SafeDivide(width - 20 - 15, a.maxDays);
    a.scaleY = UnitKeta::SafeDivide(40, a.maxSettle);
    return a;
}

// The title, both axes and the settlement axis's numbers.
void DrawSettlementAxis(DxfDrawing& d, const TimeScale& a, double height)
{
    zukei::DrawTextAnchored(d, 5, height - 5, "圧密沈下－時間", 2, 2, 2);
    d.DrawLine(20, 10, 20, height - 10);
    d.DrawLine(20, 50, a.right, 50);
    for (int j = 0; j <= 5; ++j) {
        const double v = a.maxSettle * 0.2 * j;
        zukei::DrawTextAnchored(d, 20, a.Y(v), UnitKeta::FormatFixed(v, 1, 0), 2, 0, 1);
        d.DrawLine(20, a.Y(v), 22, a.Y(v));
    }
    zukei::DrawTextAnchored(d, 20, 10, "(mm)", 2, 2, 2);
}

// The time axis's unit "(日)" right of the axis's end; where a curve ends near the axis, above the
// axis, clear of it. Returns the bottom of the unit's text.
double DrawDaysUnit(DxfDrawing& d, const TimeScale& a)
{
    const int k = a.k;
    bool nearAxis = HasTimeSettlement(Out07.totalSteps, k) && a.Y(Out07.totalSteps.settlement[k][10] * 1000) + 0.2 > 46.2;
    for (int i = 1; i <= a.groups; ++i)
        nearAxis = nearAxis || (HasTimeSettlement(Out07.groupSteps[i], k) && a.EndY(Out07.groupSteps[i]) > 46.2);
    const double unitBottom = nearAxis ? 50 + 0.6 * kTextHeight + 0.1 * kTextHeight : 50 - 0.1 * kTextHeight - kTextHeight;
    // Above the axis it stands right of the last time number, which DrawTextAnchored centres by a
    // whole height per character.
    const std::string lastDays = UnitKeta::FormatFixed(a.maxDays, 1, 0);
    const double afterNumber = -static_cast<double>(UnitKeta::CharCount(lastDays)) * kTextHeight / 2 +
                               DxfTextWidth(lastDays, kTextHeight) + 0.2 * kTextHeight;
    zukei::DrawTextAnchored(d, a.right + (nearAxis ? std::max(0.0, afterNumber) : 0),
                            nearAxis ? 50 + 0.6 * kTextHeight : 50, "(日)", 2, 2, nearAxis ? 0 : 2);
    return unitBottom;
}

// The time axis's numbers, each raised over the marks of the degree points under it (those of a
// curve that settles little reach over the axis). Returns the bottom of the last number.
double DrawDayNumbers(DxfDrawing& d, const TimeScale& a)
{
    const int k = a.k;
    std::vector<figure::Box> marks;
    for (int i = 1; i <= a.groups; ++i)
        for (int u = 1; HasTimeSettlement(Out07.groupSteps[i], k) && u <= 9; ++u) {
            const double x = a.X(Out07.groupSteps[i].days[k][u]), y = a.Y(Out07.groupSteps[i].settlement[k][u] * 1000);
            marks.push_back({x - 0.5, y - 1.0 / 3, x + 0.5, y + 2.0 / 3});
        }
    for (int u = 1; HasTimeSettlement(Out07.totalSteps, k) && u <= 9; ++u) {
        const double x = a.X(Out07.totalSteps.days[k][u]), y = a.Y(Out07.totalSteps.settlement[k][u] * 1000);
        marks.push_back({x - 0.5, y - 0.5, x + 0.5, y + 0.5});
    }
    double lastNumberBottom = 50 + 0.1 * kTextHeight;
    for (int j = 1; j <= 5; ++j) {
        const double v = a.maxDays * 0.2 * j;
        const std::string number = UnitKeta::FormatFixed(v, 1, 0);
        const double left = a.X(v) - static_cast<double>(UnitKeta::CharCount(number)) * kTextHeight / 2,
                     right = left + DxfTextWidth(number, kTextHeight);
        double base = 50;
        for (const figure::Box& m : marks)
            if (m.left < right && m.right > left && m.top > base + 0.1 * kTextHeight)
                base = m.top;
        zukei::DrawTextAnchored(d, a.X(v), base, number, 2, 1, 0);
        d.DrawLine(a.X(v), 50, a.X(v), 48);
        lastNumberBottom = base + 0.1 * kTextHeight;
    }
    return lastNumberBottom;
}

// The embankment's height over time: rising over the loading days, then level.
void DrawEmbankmentLine(DxfDrawing& d, const TimeScale& a)
{
    const double xr = a.X(Inp06.loadDays);
    d.DrawLine(20, 50, xr, 65);
    zukei::DrawTextAnchored(d, xr, 65, "盛土", 2, 2, 0);
    d.DrawLine(xr, 65, a.right, 65);
}

// Each group's curve through its degree points (triangles), dashed, on to the axis's end; its
// letter to stand at its end.
void DrawGroupCurves(DxfDrawing& d, const TimeScale& a, std::vector<figure::PointLabel>& letters)
{
    const int k = a.k;
    d.SetLineType(16);
    for (int i = 1; i <= a.groups; ++i) {
        const ChinkaTimeStepsRecord& s = Out07.groupSteps[i];
        // A layer without settlement has no degree points: its line lies on the time axis.
        const int points = HasTimeSettlement(s, k) ? 9 : 0;
        double px = 20, py = 50;
        for (int u = 1; u <= points; ++u) {
            const double x = a.X(s.days[k][u]), y = a.Y(s.settlement[k][u] * 1000);
            d.DrawLine(px, py, x, y);
            DrawTriangleMark(d, x, y, 1);
            px = x;
            py = y;
        }
        const double xe = a.X(a.maxDays), ye = a.EndY(s);
        d.DrawLine(px, py, xe, ye);
        if (points > 0)
            letters.push_back({{xe, ye}, GetLayerLetter(i), d.Color()});
    }
}

// The curve of all groups through its degree points (squares), solid, on to the axis's end at its
// final settlement, which it returns (mm); its letter "全" to stand at its end.
double DrawTotalCurve(DxfDrawing& d, const TimeScale& a, std::vector<figure::PointLabel>& letters)
{
    const int k = a.k;
    d.SetColor(1);
    d.SetLineType(0);
    const ChinkaTimeStepsRecord& t = Out07.totalSteps;
    const int points = HasTimeSettlement(t, k) ? 9 : 0;
    double px = 20, py = 50;
    for (int u = 1; u <= points; ++u) {
        const double x = a.X(t.days[k][u]), y = a.Y(t.settlement[k][u] * 1000);
        d.DrawLine(px, py, x, y);
        DrawSquareMark(d, x, y, 1);
        px = x;
        py = y;
    }
    const double final = t.settlement[k][10] * 1000;
    const double ex = a.X(a.maxDays), ey = a.Y(final) + 0.2;
    d.DrawLine(px, py, ex, ey);
    if (points > 0)
        letters.push_back({{ex, ey}, "全"});
    return final;
}

// The final settlement's dashed line across, and its value under the line at the axis's end, else
// above it, else further left, where no curve runs through it.
void DrawFinalSettlement(DxfDrawing& d, const TimeScale& a, double final)
{
    d.SetColor(7);
    d.SetLineType(16);
    const double end = a.right;
    d.DrawLine(20, a.Y(final), end, a.Y(final));
    const std::string finalText = UnitKeta::FormatFixed(final, 1, 1) + "(mm)";
    // DrawTextAnchored sets the text's start a whole height per character left of its end.
    const double w = DxfTextWidth(finalText, kTextHeight),
                 back = static_cast<double>(UnitKeta::CharCount(finalText)) * kTextHeight;
    double fx = end;
    int fv = 2;
    for (int step = 0; step < 60; ++step) {
        const double x = end - step * kTextHeight, left = x - 0.1 * kTextHeight - back;
        const double under = a.Y(final) - 1.1 * kTextHeight, over = a.Y(final) + 0.1 * kTextHeight;
        if (figure::IsClear(d, {left, under, left + w, under + kTextHeight})) {
            fx = x;
            break;
        }
        if (figure::IsClear(d, {left, over, left + w, over + kTextHeight})) {
            fx = x;
            fv = 0;
            break;
        }
    }
    zukei::DrawTextAnchored(d, fx, a.Y(final), finalText, 2, 0, fv);
    d.SetLineType(0);
}

} // namespace

std::string DrawChinkaTimeFigure(clsZVOut& report, int pos, double height, double width)
{
    (void)report;
    const TimeScale a = TimeFigureScale(pos, width);
    const std::unique_ptr<DxfDrawing> d = NewFigure(width, height);
    DrawSettlementAxis(*d, a, height);
    const double unitBottom = DrawDaysUnit(*d, a);
    const double lastNumberBottom = DrawDayNumbers(*d, a);
    DrawEmbankmentLine(*d, a);
    // Each curve's letter stands right of its end; where letters would meet or reach the axis
    // label "(日)", they stand in a column beside the ends, in the ends' order, with leaders.
    std::vector<figure::PointLabel> letters;
    DrawGroupCurves(*d, a, letters);
    const double final = DrawTotalCurve(*d, a, letters);
    // Each letter in its curve's colour and line type; the column's order is the ends' order. The
    // last time number reaches past the axis's end, over the column's top.
    d->SetLineType(0);
    figure::DrawPointLabels(*d, letters, kTextHeight, true, 0.2, std::min(unitBottom - 0.3 * kTextHeight, lastNumberBottom));
    DrawFinalSettlement(*d, a, final);
    return figure::Save(*d, "atumitu" + std::to_string(pos) + ".dxf");
}

} // namespace Out_chinka
