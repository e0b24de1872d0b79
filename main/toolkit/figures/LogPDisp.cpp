/*
 * Fits a curve onto a logarithmic value axis of whole decades. Drawing the axis sets the origin
 * and scale that map values to heights, so it must run before a value is placed. Lookups go
 * through a private copy of the shared table with the displayed curve put in its slot.
 */
#include "main/toolkit/figures/LogPDisp.h"

#include <algorithm>
#include <cmath>
#include <iterator>

#include "main/model/ConsolidationCurves.h"
#include "main/model/Tolerance.h"
#include "platform/text/NumberFormat.h"

namespace {

constexpr int kMvTopSearchFrom = -6;
constexpr int kMvBottomSearchFrom = 1;
constexpr int kMvMaxExponent = 10;
constexpr int kMvMinExponent = -9;

double MvPow10(int k) { return std::pow(10.0, k); }

} // namespace

void LogPDisp::SwapIntoSlot(bool in)
{
    if (!in)
        return;
    std::copy(std::begin(g_LogMv), std::end(g_LogMv), std::begin(table));
    if (curveSlot < 0 || curveSlot >= kMaxCurves)
        return;
    // The shared g_LogMv stays as it is; the copy also takes interp 1 when the curve has two
    // points.
    table[curveSlot] = curve;
    if (CountCurvePoints(curve) == 2)
        table[curveSlot].interp = 1;
}

double LogPDisp::LookupValue(double p) const { return GetLogPCurveValue(table, curve.curveId, p); }

std::optional<int> LogPDisp::ValueY(double v) const
{
    // The negated comparison turns NaN away together with zero and negative values.
    if (!(v > 0.0) || !std::isfinite(v))
        return std::nullopt;
    return plotRect.bottom - figure::Trunc((Log10(v) - originY) * scaleY);
}

void LogPDisp::DrawValueAxis(QPainter& p, double vMin, double vMax, const QPen& gridPen, const QPen& textPen)
{
    // Only positive values have a place on the axis.
    vMin = 1e7;
    vMax = 0.0;
    const int n = CountCurvePoints(curve);
    for (int i = 0; i < n; ++i) {
        const double v = curve.curveValue[i];
        if (v > 0.0 && std::isfinite(v)) {
            vMin = std::min(vMin, v);
            vMax = std::max(vMax, v);
        }
    }
    if (std::isfinite(maxValue))
        vMax = std::max(vMax, maxValue);
    if (minValue > 0.0 && std::isfinite(minValue))
        vMin = std::min(vMin, minValue);

    // Smallest power of ten above the range, then the largest one below it: values from 0.3 to 40
    // give the exponents 2 and -1, so a height of 300 is 100 units a decade.
    int eTop = kMvMaxExponent;
    for (int e = kMvTopSearchFrom; e <= kMvMaxExponent; ++e)
        if (IsGreaterTol(MvPow10(e), vMax)) {
            eTop = e;
            break;
        }
    int eBottom = kMvMinExponent;
    for (int e = kMvBottomSearchFrom; e >= kMvMinExponent; --e)
        if (IsLessTol(MvPow10(e), vMin)) {
            eBottom = e;
            break;
        }
    scaleY = DivideSafe(plotRect.Height(), eTop - eBottom);
    originY = eBottom;

    p.setPen(textPen);
    auto label = [&](int y, int e) {
        DrawRightAligned(p, plotRect.left, y - charHeight, QString::fromStdString(text::FormatC("%.6lf", MvPow10(e))));
    };
    label(plotRect.bottom, eBottom);
    for (int r = eBottom; r < eTop; ++r) {
        int y = plotRect.bottom;
        p.setPen(gridPen);
        for (int j = 1; j <= 10; ++j) {
            // The argument is above zero and finite, so the optional holds a value. The tenth line
            // is the start of the next decade, where the label below goes.
            y = *ValueY(j * MvPow10(r));
            p.drawLine(plotRect.left, y, plotRect.right, y);
        }
        p.setPen(textPen);
        label(y, r + 1);
    }
    p.setPen(gridPen);
}
