#include "main/engine/ChinkaTime.h"

#include <algorithm>
#include <cmath>

#include "main/engine/Chinka.h"
#include "main/engine/EngineMath.h"
#include "main/model/ConsolidationCurves.h"
#include "main/model/Geometry.h"
#include "main/model/Tolerance.h"

const double TerzaghiTv[kDegreeSteps] = {0.008, 0.031, 0.071, 0.126, 0.197,
                                         0.287, 0.403, 0.567, 0.848, 1.129};

namespace {

constexpr double kGiveUpDays = 99999.9;
constexpr int kCoarseSamples = 30;
constexpr int kFineSamples = 50;
constexpr double kTailDays = 4000.0;
constexpr int kMaxDaySteps = 100000;

struct Sample {
    double t;
    double settle;
};

// The mode-0 curve of DegreeOfConsolidation: the times of 10 % .. 100 % with a tail.
PreparedSpline DegreeCurve(const double* times)
{
    double x[14] = {0.0};
    double y[14] = {0.0};
    for (int i = 0; i < kDegreeSteps; ++i) {
        x[i + 1] = times[i];
        y[i + 1] = 0.1 * (i + 1);
    }
    y[10] = 0.95;
    const double d = times[9] - times[8];
    x[11] = times[9] + 2.0 * d;
    y[11] = 0.969;
    x[12] = x[11] + 4.0 * d;
    y[12] = 0.99;
    x[13] = x[12] + 8.0 * d;
    y[13] = 0.999;
    return PrepareSpline(x, y, 14, x[0], x[13], 1.0);
}

// The curves of every group at one position, prepared once for the many readings of its days.
struct PositionCurves {
    int groups = 0;
    PreparedSpline curve[kMaxTimeGroups];
    double settle[kMaxTimeGroups] = {};

    PositionCurves(const ChinkaTimeResult& r, int s)
        : groups(std::clamp(static_cast<int>(r.groupCount), 0, kMaxTimeGroups))
    {
        for (int g = 0; g < groups; ++g) {
            curve[g] = DegreeCurve(r.curves[g].days[s]);
            settle[g] = r.curves[g].settle[s][kDegreeSteps - 1];
        }
    }

    double At(double t) const
    {
        double sum = 0.0;
        for (int g = 0; g < groups; ++g)
            sum += FiniteOrZero(SplineValue(curve[g], t)) * settle[g];
        return sum;
    }
};

// Samples from `from` in steps while below `to` and fewer than max; `to` itself is the last
// sample, in place of the max-th when the steps filled them all.
int SampleInterval(const PositionCurves& curves, double from, double to, double step, int max, Sample* out)
{
    int n = 0;
    double t = from;
    while (t < to && n < max) {
        out[n++] = {t, curves.At(t)};
        if (!(step > 0.0))
            break;
        t += step;
    }
    if (n == max)
        --n;
    out[n++] = {to, curves.At(to)};
    return n;
}

// Index of the first sample that reaches the target, or -1. A sample equal to the target reaches
// it: a curve that meets a level exactly on a sample has no interval strictly around it.
int FirstReaching(const Sample* samples, int n, double target)
{
    for (int i = 0; i < n; ++i) {
        if (samples[i].settle >= target)
            return i;
    }
    return -1;
}

// The day the summed curves reach the target, counted as the groups count theirs: under a loading
// period the groups' days are the first whole days that reach their levels, so the total's are too;
// loaded at once, the groups' days are the times themselves, so the total's is the time it reaches
// the level. Either way one group's total is that group, day for day.
double DayOfTotal(const PositionCurves& curves, const Sample* coarse, int nCoarse, double target, bool wholeDays)
{
    const int c = FirstReaching(coarse, nCoarse, target);
    if (c < 0)
        return 0.0;
    if (c == 0)
        return coarse[0].t; // reached on the first day searched
    const double a = coarse[c - 1].t, b = coarse[c].t;
    Sample fine[kFineSamples];
    const int nFine = SampleInterval(curves, a, b, DivideSafe(b - a, 49.0), kFineSamples, fine);
    // The fine samples repeat the interval's ends: the start stays below the target, the end reaches it.
    int f = FirstReaching(fine, nFine, target);
    if (f < 1)
        f = nFine - 1;
    if (!wholeDays) {
        double below = fine[f - 1].t, reached = fine[f].t;
        for (int step = 0; step < 60 && reached - below > 1e-9 * reached; ++step) {
            const double t = (below + reached) * 0.5;
            (curves.At(t) >= target ? reached : below) = t;
        }
        return reached;
    }
    const double end = fine[f].t + 1.0;
    // Whole days over the fine interval, but no further than the horizon of DaysToSettlement.
    double t = std::floor(fine[f - 1].t);
    for (int step = 0; t < end && step < kMaxDaySteps; ++step, t += 1.0) {
        if (IsGreaterEqualTol(curves.At(t), target))
            return t;
    }
    return 0.0;
}


// Gathers the clay sub-layers into groups of the same drainage.
void MakeGroups(const SoilData& soil, const CurveData (&logCv)[kMaxCurves], const KentouData& kentou,
                const ChinkaResult& chinka, ChinkaTimeResult& r)
{
    const int positions = PositionCount(kentou);
    const int subLayers = std::clamp(static_cast<int>(chinka.count), 0, kMaxSubLayers);
    bool open = false;
    int drainage = 0;
    for (int k = 0; k < subLayers; ++k) {
        const int j = SubLayerSoilIndex(soil, chinka, k);
        if (soil.soilKind[j] != 2 || soil.chinkaMethod[j] == 0) {
            open = false;
            continue;
        }
        if (!open || soil.drainage[j] != drainage) {
            if (r.groupCount >= kMaxTimeGroups)
                return;
            drainage = soil.drainage[j];
            r.drainage[r.groupCount] = drainage;
            ++r.groupCount;
            open = true;
        }
        ChinkaTimeGroup& g = r.groups[r.groupCount - 1];
        // (a layer of no thickness has no pressure to read its cv at, and no time)
        if (g.count >= kMaxSubLayers || !(chinka.thick[k] > 0.0))
            continue;
        const int m = g.count++;
        const ChinkaSubLayerBlock& blk = chinka.blocks[k];
        for (int s = 0; s < positions; ++s) {
            g.P[s][m] = blk.P[s];
            g.S[s][m] = blk.S[s];
            g.cv[s][m] = GetLogPCurveValue(logCv, soil.logCvNo[j], blk.P[s]);
            g.H[s][m] = chinka.thick[k];
        }
    }
}

// Times and levels of one group at position s; returns its final settlement.
double GroupTimes(const ChinkaTimeGroup& g, int drainage, int s, double t0, ChinkaTimeCurve& curve)
{
    const int n = std::clamp(static_cast<int>(g.count), 0, kMaxSubLayers);
    const double cvL = n > 0 ? g.cv[s][n - 1] : 0.0;
    double heq = 0.0, stot = 0.0;
    for (int m = 0; m < n; ++m) {
        heq += g.H[s][m] * FiniteOrZero(std::sqrt(DivideSafe(cvL, g.cv[s][m])));
        stot += g.S[s][m];
    }
    curve.Heq[s] = heq;
    // Without settlement no degree of consolidation is defined (U = St / Sc): no times.
    if (!(stot > 0.0)) {
        std::fill_n(curve.days[s], kDegreeSteps, 0.0);
        std::fill_n(curve.settle[s], kDegreeSteps, 0.0);
        return 0.0;
    }
    const double D = drainage == 1 ? heq / 2.0 : heq;
    for (int i = 0; i < kDegreeSteps; ++i) {
        curve.days[s][i] = FiniteOrZero(DivideSafe(D * TerzaghiTv[i] * D, cvL));
        curve.settle[s][i] = (i + 1) * stot * 0.1;
    }
    if (t0 > 0.0) {
        double terzaghi[kDegreeSteps];
        std::copy(curve.days[s], curve.days[s] + kDegreeSteps, terzaghi);
        double start = 1.0;
        for (int i = 0; i < kDegreeSteps; ++i)
            curve.days[s][i] = DaysToSettlement(terzaghi, curve.settle[s][i], stot, t0, start);
    }
    return stot;
}

} // namespace

void CalcTotalDays(ChinkaTimeResult& r, int s, double loadDays)
{
    if (s < 0 || s >= kMaxKentouPositions)
        return;
    std::fill_n(r.total.days[s], kDegreeSteps, 0.0);
    if (!(r.total.settle[s][kDegreeSteps - 1] > 0.0))
        return; // no settlement, no degree of consolidation
    const PositionCurves curves(r, s);
    double tmax = 0.0;
    for (int g = 0; g < curves.groups; ++g)
        tmax = std::max(tmax, r.curves[g].days[s][kDegreeSteps - 1]);
    tmax += kTailDays;
    Sample coarse[kCoarseSamples];
    const int nCoarse = SampleInterval(curves, 1.0, tmax, tmax / 29.0, kCoarseSamples, coarse);
    for (int i = 0; i < kDegreeSteps - 1; ++i)
        r.total.days[s][i] = DayOfTotal(curves, coarse, nCoarse, r.total.settle[s][i], loadDays > 0.0);
}

double DegreeOfConsolidation(const double* times, double t, int mode)
{
    if (mode == 0)
        return FiniteOrZero(SplineValue(DegreeCurve(times), t));
    double x[kDegreeSteps + 1] = {0.0};
    double y[kDegreeSteps + 1] = {0.0};
    for (int i = 0; i < kDegreeSteps; ++i) {
        x[i + 1] = times[i];
        y[i + 1] = 0.1 * (i + 1);
    }
    for (int i = 1; i <= kDegreeSteps; ++i) {
        if (t < x[i] + kGeomTol) {
            const double slope = DivideSafe(y[i] - y[i - 1], x[i] - x[i - 1]);
            return FiniteOrZero(slope * t + (y[i] - slope * x[i]));
        }
    }
    return 1.0;
}

double SettlementAtTime(const ChinkaTimeResult& result, int s, double t)
{
    return PositionCurves(result, s).At(t);
}

double DaysToSettlement(const double* times, double target, double total, double t0, double& start)
{
    double t = start;
    for (; t < kGiveUpDays; t += 1.0) {
        const double settled = t < t0
            ? DegreeOfConsolidation(times, t * 0.5, 1) * DivideSafe(t, t0) * total
            : DegreeOfConsolidation(times, t - t0 * 0.5, 1) * total;
        if (IsGreaterEqualTol(settled, target))
            break;
    }
    // Never back before day 0 (a group without settlement reaches every level at once).
    start = std::max(t - 1.0, 0.0);
    return t;
}

void CalcChinkaTime(const KihonData& kihon, const SoilData& soil, const MoridoData& morido,
                    const CurveData (&logCv)[kMaxCurves], const KentouData& kentou, const ChinkaResult& chinka,
                    ChinkaTimeResult& result)
{
    (void)kihon;
    if (morido.timeCalc == 0)
        return;
    ZeroRecord(result);
    MakeGroups(soil, logCv, kentou, chinka, result);
    const int positions = PositionCount(kentou);
    for (int s = 0; s < positions; ++s) {
        double total = 0.0;
        for (int g = 0; g < result.groupCount; ++g) {
            total += GroupTimes(result.groups[g], result.drainage[g], s, morido.loadDays,
                                result.curves[g]);
        }
        result.total.settle[s][kDegreeSteps - 1] = total;
        for (int i = 0; i < kDegreeSteps - 1; ++i)
            result.total.settle[s][i] = (i + 1) * total * 0.1;
        CalcTotalDays(result, s, morido.loadDays);
    }
}
