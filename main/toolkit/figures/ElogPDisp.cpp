/*
 * Plots one consolidation curve at a time against a logarithmic pressure axis. DrawFrame finds the
 * ranges, rounds the pressure range out to whole decades, sets originP and scaleX, and leaves
 * scaleY and originY to DrawValueAxis. DrawCurve reuses these together with the font, the
 * character size and the frame rectangle, so DrawFrame has to run first with a curve that has
 * points. While a curve is drawn it temporarily occupies its entry in the global table g_ElogP,
 * and the previous entry is put back afterwards.
 */
#include "main/toolkit/figures/ElogPDisp.h"

#include <QFontMetrics>
#include <QPolygon>

#include <algorithm>
#include <cmath>
#include <functional>

#include "main/model/ConsolidationCurves.h"
#include "main/model/Tolerance.h"
#include "platform/text/NumberFormat.h"

namespace {

// Decade searches stay within these exponents whatever the data.
constexpr int kTopSearchFrom = -5;
constexpr int kMaxExponent = 10;
constexpr int kMinExponent = -9;
// Bounds of the drawing loops for absurd ranges.
constexpr int kMaxValueLines = 500;
constexpr int kMaxSamples = 20000;
constexpr double kValueLimit = 1e6;

double Pow10(int k) { return std::pow(10.0, k); }

// Pressure step of the sampled curves: a hundredth of the decade below 10000 as fixed steps,
// above it a tenth of the current decade.
double SampleStep(double p)
{
    if (p < 0.01) return 0.0001;
    if (p < 0.1) return 0.001;
    if (p < 1.0) return 0.01;
    if (p < 10.0) return 0.1;
    if (p < 100.0) return 1.0;
    if (p < 1000.0) return 10.0;
    if (p < 10000.0) return 100.0;
    // At 25000 the floor of the logarithm is 4, so the step is 10^3 = 1000.
    return std::pow(10.0, std::floor(Log10(p)) - 1.0);
}

QString Format(const char* fmt, double v) { return QString::fromStdString(text::FormatC(fmt, v)); }

// Puts the graph's curve into its lookup slot for the life of the guard.
class SlotGuard {
public:
    // The destructor undoes the swap on each way out of the scope; copying is barred because a
    // second destructor would restore twice.
    explicit SlotGuard(std::function<void(bool)> swap) : m_swap(std::move(swap)) { m_swap(true); }
    ~SlotGuard() { m_swap(false); }
    SlotGuard(const SlotGuard&) = delete;
    SlotGuard& operator=(const SlotGuard&) = delete;

private:
    std::function<void(bool)> m_swap;
};

} // namespace

double Log10(double x) { return std::log(x) / std::log(10.0); }

int ElogPDisp::CountCurvePoints(const CurveData& c)
{
    int n = 0;
    // Both numbers must be zero to end the list, so a point with value 0 at a real pressure still
    // counts.
    while (n < kMaxCurvePoints && !(IsZeroTol(c.curveP[n]) && IsZeroTol(c.curveValue[n])))
        ++n;
    return n;
}

QString ElogPDisp::TrimNumberText(const QString& s)
{
    QString t = s;
    // Expects a decimal point in the text: "10.0000" becomes "10." and then "10", but a plain
    // "100" would shrink to "1".
    while (t.endsWith(QLatin1Char('0')))
        t.chop(1);
    if (t.endsWith(QLatin1Char('.')))
        t.chop(1);
    return t;
}

int ElogPDisp::DecadeExponent(double v)
{
    for (int k = -5; k <= 10; ++k)
        if (IsEqualTol(Pow10(k), v))
            return k;
    return 11;
}

std::optional<int> ElogPDisp::PressureX(double p) const
{
    if (!(p > 0.0) || !std::isfinite(p))
        return std::nullopt;
    // Each decade takes scaleX pixels: with originP 0.1 and scaleX 100, pressure 10 lies about 200
    // pixels right of the left edge.
    return plotRect.left + figure::Trunc((Log10(p) - Log10(originP)) * scaleX);
}

std::optional<int> ElogPDisp::ValueY(double v) const
{
    if (!std::isfinite(v))
        return std::nullopt;
    return plotRect.bottom - figure::Trunc((v - originY) * scaleY);
}

double ElogPDisp::LookupValue(double p) const { return GetElogPValue(curve.curveId, p); }

void ElogPDisp::SwapIntoSlot(bool in)
{
    if (in) {
        // A slot outside the table leaves swapped false, so the later call with false writes
        // nothing back.
        swapped = curveSlot >= 0 && curveSlot < kMaxCurves;
        if (!swapped)
            return;
        savedSlot = g_ElogP[curveSlot];
        g_ElogP[curveSlot] = curve;
        // Only the table's copy gets the changed interp; the curve member keeps its own, which is
        // why DrawCurve makes the same two-point choice again.
        if (CountCurvePoints(curve) == 2)
            g_ElogP[curveSlot].interp = 1;
        return;
    }
    if (swapped)
        g_ElogP[curveSlot] = savedSlot;
    swapped = false;
}

void ElogPDisp::DrawRightAligned(QPainter& p, int x, int y, const QString& text) const
{
    // Width is counted as characters times the width of a blank, which holds for a fixed-pitch
    // font.
    figure::DrawTextAt(p, x - static_cast<int>(text.size()) * charWidth, y, text);
}

void ElogPDisp::DrawFrame(QPainter& p, const QRect& rect)
{
    frame = rect;
    p.fillRect(rect, figure::kWhite);
    const int n = CountCurvePoints(curve);
    if (n == 0)
        return;
    plotRect = FigureRect::From(rect).Inset(PlotLeftMargin(), 20, 20, 30);
    font = figure::LabelFont(p.font(), 3, 4);
    p.save();
    p.setClipRect(rect, Qt::IntersectClip);
    const QPen textPen = figure::Pen(p.pen().color());
    const QPen gridPen = figure::Pen(QColor(192, 192, 192), Qt::DotLine);
    p.setFont(font);
    p.setPen(gridPen);
    // Measured after the font is set, since the label positions here and in DrawCurve are built
    // from these two sizes.
    const QSize blank = figure::BlankExtent(p);
    charWidth = blank.width();
    charHeight = blank.height();

    // Ranges over the points that a logarithmic pressure axis can show.
    double pMax = 0.0;
    double pMin = 1e7;
    double vMax = 0.0;
    double vMin = 1e7;
    for (int i = 0; i < n; ++i) {
        const double pr = curve.curveP[i];
        if (pr > 0.0 && std::isfinite(pr)) {
            pMax = std::max(pMax, pr);
            pMin = std::min(pMin, pr);
        }
        const double v = curve.curveValue[i];
        if (std::isfinite(v)) {
            vMax = std::max(vMax, v);
            vMin = std::min(vMin, v);
        }
    }
    if (std::isfinite(maxP))
        pMax = std::max(pMax, maxP);
    if (minP > 0.0 && std::isfinite(minP))
        pMin = std::min(pMin, minP);
    if (std::isfinite(maxValue))
        vMax = std::max(vMax, maxValue);
    if (std::isfinite(minValue))
        vMin = std::min(vMin, minValue);

    // Pressures from 0.5 to 800 give kTop 3 and kBottom -1: the axis runs from 0.1 to 1000 and
    // spreads four decades over the width. The downward search starts at kTop, so the origin
    // cannot exceed the top decade.
    int kTop = kMaxExponent;
    for (int k = kTopSearchFrom; k <= kMaxExponent; ++k)
        if (!IsLessTol(Pow10(k), pMax)) {
            kTop = k;
            break;
        }
    int kBottom = kMinExponent;
    for (int k = kTop; k >= kMinExponent; --k)
        if (!IsGreaterTol(Pow10(k), pMin)) {
            kBottom = k;
            break;
        }
    originP = Pow10(kBottom);
    scaleX = DivideSafe(plotRect.Width(), Log10(Pow10(kTop)) - Log10(originP));

    p.setPen(textPen);
    DrawRightAligned(p, plotRect.left, plotRect.bottom, TrimNumberText(Format("%.4lf", originP)));
    for (int q = kBottom; q < kTop; ++q) {
        int x = plotRect.left;
        p.setPen(gridPen);
        for (int j = 1; j <= 10; ++j) {
            // The argument is positive and finite, so the optional holds a value. The tenth line
            // coincides with the next decade's first and leaves x where the label belongs.
            x = *PressureX(j * Pow10(q));
            p.drawLine(x, plotRect.top, x, plotRect.bottom);
        }
        p.setPen(textPen);
        DrawRightAligned(p, x, plotRect.bottom, TrimNumberText(Format("%.4lf", Pow10(q + 1))));
    }
    DrawValueAxis(p, vMin, vMax, gridPen, textPen);
    p.restore();
}

void ElogPDisp::DrawValueAxis(QPainter& p, double vMin, double vMax, const QPen& gridPen, const QPen& textPen)
{
    vMax = std::clamp(vMax, -kValueLimit, kValueLimit);
    vMin = std::clamp(vMin, -kValueLimit, kValueLimit);
    // Whole numbers: the top the smallest not below vMax, the bottom the largest not above vMin.
    double top = 0.0;
    if (vMax > 0.0) {
        top = std::ceil(vMax);
        // A maximum a hair above 2 would round up to 3; if 2 equals it within the tolerance, the
        // axis stops at 2.
        if (top - 1.0 >= 0.0 && !IsLessTol(top - 1.0, vMax))
            top -= 1.0;
    }
    double bottom = std::floor(vMin);
    if (!IsGreaterTol(bottom + 1.0, vMin))
        bottom += 1.0;
    bottom = std::max(0.0, std::min(bottom, top));
    const double range = top - bottom;
    scaleY = DivideSafe(plotRect.Height(), range);
    originY = bottom;

    double step = range < 1.01 ? 0.2 : (range < 3.01 ? 0.5 : 1.0);
    // A range of 1200 would need 1201 lines, so the step becomes ceil(2.4) = 3 and 401 lines
    // remain.
    if (range / step > kMaxValueLines)
        step = std::ceil(range / kMaxValueLines);
    // The tolerant comparison keeps the top line although adding 0.2 repeatedly accumulates
    // rounding errors.
    for (double v = bottom; IsLessEqualTol(v, top); v += step) {
        const int y = *ValueY(v);
        p.setPen(gridPen);
        p.drawLine(plotRect.left, y, plotRect.right, y);
        p.setPen(textPen);
        DrawRightAligned(p, plotRect.left, y - charHeight, Format("%.1lf", v));
    }
    p.setPen(gridPen);
}

void ElogPDisp::DrawCurve(QPainter& p)
{
    const int n = CountCurvePoints(curve);
    if (n == 0)
        return;
    const SlotGuard guard([this](bool in) { SwapIntoSlot(in); });
    const int kind = n == 2 ? 1 : curve.interp;
    p.save();
    p.setClipRect(frame, Qt::IntersectClip);
    p.setFont(font);

    auto at = [&](double pr, double v) -> std::optional<QPoint> {
        const std::optional<int> x = PressureX(pr);
        const std::optional<int> y = ValueY(v);
        if (!x || !y)
            return std::nullopt;
        return QPoint(*x, *y);
    };
    const QString label = QString::fromStdString(text::FormatC("%d", static_cast<int>(curve.curveId)));
    const int labelWidth = static_cast<int>(label.size()) * charWidth;
    auto drawLabel = [&](const QPoint& pt) {
        figure::DrawTextAt(p, pt.x() - labelWidth * 3 / 2, pt.y() - charHeight / 2, label);
    };

    QPolygon line;
    if (n == 1) {
        if (const auto pt = at(curve.curveP[0], curve.curveValue[0])) {
            p.drawEllipse(QRect(pt->x() - 2, pt->y() - 2, 4, 4));
            drawLabel(*pt);
        }
    } else if (kind == 1) {
        for (int i = 0; i < n; ++i)
            if (const auto pt = at(curve.curveP[i], curve.curveValue[i]))
                line << *pt;
    } else {
        // From the first pressure that the axis can show up to the last point.
        int first = 0;
        while (first < n && !(curve.curveP[first] > 0.0))
            ++first;
        const double last = curve.curveP[n - 1];
        double pr = first < n ? curve.curveP[first] : last;
        // Samples the lookup at growing steps; the count limit ends the loop for extreme ranges.
        // The last point is added from its stored value, so the line finishes exactly there even
        // when the steps overshoot it.
        for (int k = 0; pr < last && k < kMaxSamples; ++k) {
            if (const auto pt = at(pr, LookupValue(pr)))
                line << *pt;
            pr += SampleStep(pr);
        }
        if (const auto pt = at(last, curve.curveValue[n - 1]))
            line << *pt;
    }
    if (!line.isEmpty()) {
        drawLabel(line.first());
        if (line.size() > 1)
            p.drawPolyline(line);
    }
    p.restore();
}
