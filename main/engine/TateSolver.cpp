#include "main/engine/TateSolver.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <numeric>
#include <vector>

#include "main/engine/MatrixRoutines.h"
#include "main/engine/TateIn.h"
#include "main/engine/TateOut.h"
#include "main/engine/WorkFileText.h"
#include "main/model/Geometry.h"
#include "main/model/Tolerance.h"
#include "main/model/ValueArrays.h"
#include "platform/text/NumberFormat.h"

namespace {

enum Axis { kAxial = 0, kVertical = 1, kRotation = 2 };

using Mat3 = double[3][3];

// Axial force, shear force and moment (or the matching load terms).
struct Forces {
    double n = 0.0;
    double s = 0.0;
    double m = 0.0;
};

// Displacements of every span: axial u, vertical v at the span's start, rotation theta.
struct Solution {
    double u[kMaxSpans] = {};
    double v[kMaxSpans] = {};
    double theta[kMaxSpans] = {};
};

constexpr int kMaxIntegrationPoints = kMaxDispPoints + kMaxBlocks + 1;

double SpanOffset(const TateSolverModel& m, int span)
{
    double offset = 0.0;
    for (int i = 0; i < span; ++i)
        offset += m.spanLength[i];
    return offset;
}

double JointPosition(const TateSolverModel& m, int joint)
{
    return SpanOffset(m, joint + 1);
}

double JointSine(const TateSolverModel& m, int joint)
{
    return std::sin(m.jointAngle[joint] * kDegToRad);
}

// Moment about a cut of a load varying linearly from w1 to w2 over length h, whose w2 end lies
// `lever` before the cut. Exact also when w1 = -w2 (a couple without resultant).
double LinearLoadMoment(double w1, double w2, double h, double lever)
{
    return h * (w1 * (lever / 2.0 + h / 3.0) + w2 * (lever / 2.0 + h / 6.0));
}

// Subgrade and pile springs of the part [0, x] of a span, about the cut x.
void SpanMatrix(const TateSolverModel& m, int span, double x, Mat3& k)
{
    for (auto& row : k)
        std::fill(std::begin(row), std::end(row), 0.0);
    for (int b = 0; b < m.blockCount[span]; ++b) {
        const double a = m.blockStart[span][b];
        if (a > x)
            break;
        const double e = std::min(m.blockEnd[span][b], x);
        const double d = e - a;
        const double kh = m.blockKh[span][b];
        const double kv = m.blockKv[span][b];
        const double firstMoment = kv * (e * e - a * a) / 2.0;
        const double lever = e - DivideSafe((e - a) * (e + 2.0 * a), 3.0 * (a + e));
        k[kAxial][kAxial] += kh * d;
        k[kVertical][kVertical] += kv * d;
        k[kVertical][kRotation] += firstMoment;
        k[kRotation][kVertical] += kv * d * (x - (a + e) / 2.0);
        k[kRotation][kRotation] += firstMoment * (x - lever);
    }
    for (int p = 0; p < m.pileCount; ++p) {
        const double pos = m.pilePos[p];
        if (m.pileSpan[p] != span + 1 || x + 0.0001 < pos)
            continue;
        k[kAxial][kAxial] += m.pileKh[p];
        k[kVertical][kVertical] += m.pileKv[p];
        k[kVertical][kRotation] += pos * m.pileKv[p];
        k[kRotation][kVertical] += (x - pos) * m.pileKv[p];
        k[kRotation][kRotation] += (x - pos) * m.pileKv[p] * pos - m.pileKr[p];
    }
}

// Force and moment about x of the subgrade springs pushed by the ground displacement over [0, x]:
// the trapezoid rule between the profile points and the block starts, each segment with the
// coefficient of the block it lies in (0 before the first block).
double ProfileAt(double x, int count, const double* xs, const double* ys, bool ascending)
{
    return ascending ? PolylineYAtAscending(x, xs, ys, count) : PolylineYAt(x, xs, ys, count);
}

void GroundTerms(const TateSolverModel& m, int span, double x, bool vertical, double& force, double& moment)
{
    const int count = vertical ? m.vertDispCount : m.axialDispCount;
    const bool ascending = vertical ? m.vertDispAscending : m.axialDispAscending;
    const double* px = vertical ? m.vertDispX : m.axialDispX;
    const double* pv = vertical ? m.vertDispValue : m.axialDispValue;
    const double offset = SpanOffset(m, span);

    double bounds[kMaxBlocks + 1];
    double coef[kMaxBlocks + 1];
    int boundCount = 0;
    for (int b = 0; b < m.blockCount[span]; ++b) {
        if (!IsWithinRange(0.0, x, m.blockStart[span][b]))
            continue;
        bounds[boundCount] = m.blockStart[span][b];
        coef[boundCount++] = vertical ? m.blockKv[span][b] : m.blockKh[span][b];
    }
    bounds[boundCount] = x;
    coef[boundCount++] = 0.0;

    double s[kMaxIntegrationPoints];
    double w[kMaxIntegrationPoints];
    int n = 0;
    if (x - 0.001 >= 0.001) {
        for (int k = 0; k < count; ++k) {
            const double local = px[k] - offset;
            if (IsWithinRange(0.001, x - 0.001, local)) {
                s[n] = local;
                w[n++] = pv[k];
            }
        }
    }
    for (int b = 0; b < boundCount; ++b) {
        if (ContainsNear(s, n, bounds[b], 0.0001))
            continue;
        s[n] = bounds[b];
        w[n++] = ProfileAt(offset + bounds[b], count, px, pv, ascending);
    }
    int order[kMaxIntegrationPoints];
    std::iota(order, order + n, 0);
    SortIndexByValues(s, order, n, 1);
    ReorderByIndex(order, s, n);
    ReorderByIndex(order, w, n);

    for (int q = 0; q + 1 < n; ++q) {
        const int above = FindFirstAbove(bounds, boundCount, s[q + 1]);
        const double c = above > 0 ? coef[above - 1] : 0.0;
        const double h = s[q + 1] - s[q];
        force += c * (w[q] + w[q + 1]) / 2.0 * h;
        moment += c * LinearLoadMoment(w[q], w[q + 1], h, x - s[q + 1]);
    }
}

// Which forces a caller reads: the axial force alone, shear and moment alone, or all three. The
// ground terms of the others are skipped; every force read is the same.
enum class Parts { kAll, kAxial, kBending };

// Applied forces on the free body [0, x] of a span: ground terms and the span's loads.
Forces LoadVector(const TateSolverModel& m, int span, double x, Parts parts = Parts::kAll)
{
    Forces f;
    double unused = 0.0;
    if (parts != Parts::kBending)
        GroundTerms(m, span, x, false, f.n, unused);
    if (parts != Parts::kAxial)
        GroundTerms(m, span, x, true, f.s, f.m);
    for (int k = 0; k < m.loadCount[span]; ++k) {
        const auto value = [&](int v) { return m.loadValue[span][v][k]; };
        const double pos = value(3);
        switch (m.loadType[span][k]) {
        case 1:
            if (pos < x + 1e-10)
                f.n += value(0);
            break;
        case 2:
            if (pos < x + 1e-10) {
                f.s += value(1);
                f.m += (x - pos) * value(1);
            }
            break;
        case 3:
            if (pos < x + 1e-10)
                f.m += value(2);
            break;
        case 4: {
            const double start = value(3);
            const double end = value(4);
            const double q1 = value(5);
            const double q2 = value(6);
            if (start > x)
                break;
            if (end < x) {
                f.s += (q1 + q2) / 2.0 * (end - start);
                f.m += LinearLoadMoment(q1, q2, end - start, x - end);
            } else {
                const double qx = InterpolateOnSegment(start, q1, end, q2, x, 0, 1e-10);
                f.s += (q1 + qx) / 2.0 * (x - start);
                f.m += LinearLoadMoment(q1, qx, x - start, 0.0);
            }
            break;
        }
        default:
            break;
        }
    }
    return f;
}

// Section forces of the free body [0, x] of a span without the forces carried from earlier spans;
// the loads are taken at loadX.
Forces LocalForces(const TateSolverModel& m, const Solution& sol, int span, double x, double loadX,
                   Parts parts = Parts::kAll)
{
    Mat3 k;
    SpanMatrix(m, span, x, k);
    const Forces f = LoadVector(m, span, loadX, parts);
    const double u = sol.u[span];
    const double v = sol.v[span];
    const double t = sol.theta[span];
    Forces r;
    r.n = k[kAxial][kAxial] * u - f.n;
    r.s = k[kVertical][kVertical] * v + k[kVertical][kRotation] * t - f.s;
    r.m = k[kRotation][kVertical] * v + k[kRotation][kRotation] * t - f.m;
    return r;
}

Forces WithCarry(const Forces& local, const Forces& carry, double x)
{
    return {local.n + carry.n, local.s + carry.s, local.m + carry.m + carry.s * x};
}

// Forces at a span's end carried into the next span.
void AdvanceCarry(const TateSolverModel& m, const Solution& sol, int span, double x, Forces& carry)
{
    if (std::fabs(x - m.spanLength[span]) >= 0.00001)
        return;
    const Forces local = LocalForces(m, sol, span, x, x);
    carry.n += local.n;
    carry.m += local.m + carry.s * x;
    carry.s += local.s;
}

double Reaction(const TateSolverModel& m, const Solution& sol, int span, double x)
{
    const double X = SpanOffset(m, span) + x;
    const double ground = ProfileAt(X, m.vertDispCount, m.vertDispX, m.vertDispValue, m.vertDispAscending);
    int block = 0;
    for (int b = 0; b < m.blockCount[span]; ++b) {
        if (m.blockEnd[span][b] > x - 1e-10) {
            block = b;
            break;
        }
    }
    return (sol.v[span] + sol.theta[span] * x - ground) * m.blockKv[span][block];
}

// A joint bend angle tilts everything behind it: the ground seen by later spans is lowered.
void ApplyJointAngles(TateSolverModel& m)
{
    for (int j = 0; j + 1 < m.spanCount; ++j) {
        const double sine = JointSine(m, j);
        if (std::fabs(sine) <= 0.00001)
            continue;
        const double p = JointPosition(m, j);
        for (int k = 0; k < m.vertDispCount; ++k) {
            if (m.vertDispX[k] - 0.00001 > p)
                m.vertDispValue[k] -= (m.vertDispX[k] - p) * sine;
        }
    }
}

double AngleTerm(const TateSolverModel& m, int span, double X)
{
    double term = 0.0;
    for (int j = 0; j < span; ++j) {
        const double sine = JointSine(m, j);
        const double p = JointPosition(m, j);
        if (std::fabs(sine) > 0.00001 && X - 0.00001 > p)
            term += (X - p) * sine;
    }
    return term;
}

// Both systems: the axial one (u of every span) and the bending one (v, theta of every span, the
// second row of a span being its moment equilibrium about its end).
int SolveSystems(const TateSolverModel& m, Solution& sol)
{
    const int n = m.spanCount;
    if (n == 0)
        return 0;
    const int nb = 2 * n;
    std::vector<double> axial(static_cast<std::size_t>(n * n), 0.0);
    std::vector<double> axialRhs(static_cast<std::size_t>(n), 0.0);
    std::vector<double> bend(static_cast<std::size_t>(nb * nb), 0.0);
    std::vector<double> bendRhs(static_cast<std::size_t>(nb), 0.0);
    const auto A = [&](int r, int c) -> double& { return axial[static_cast<std::size_t>(r * n + c)]; };
    const auto B = [&](int r, int c) -> double& { return bend[static_cast<std::size_t>(r * nb + c)]; };

    for (int i = 0; i < n; ++i) {
        const double length = m.spanLength[i];
        Mat3 k;
        SpanMatrix(m, i, length, k);
        if (i > 0) {
            const int j = i - 1;
            k[kAxial][kAxial] += m.jointAxial[j];
            k[kVertical][kVertical] += m.jointShear[j];
            k[kRotation][kVertical] += m.jointShear[j] * length;
            k[kRotation][kRotation] -= m.jointBend[j];
            A(i, i - 1) = -m.jointAxial[j];
            B(2 * i, 2 * i - 2) = -m.jointShear[j];
            B(2 * i, 2 * i - 1) = -m.jointShear[j] * m.spanLength[j];
            B(2 * i + 1, 2 * i - 2) = -m.jointShear[j] * length;
            B(2 * i + 1, 2 * i - 1) = m.jointBend[j] - m.jointShear[j] * length * m.spanLength[j];
        }
        if (i + 1 < n) {
            k[kAxial][kAxial] += m.jointAxial[i];
            k[kVertical][kVertical] += m.jointShear[i];
            k[kVertical][kRotation] += m.jointShear[i] * length;
            k[kRotation][kRotation] -= m.jointBend[i];
            A(i, i + 1) = -m.jointAxial[i];
            B(2 * i, 2 * i + 2) = -m.jointShear[i];
            B(2 * i + 1, 2 * i + 3) = m.jointBend[i];
        }
        A(i, i) = k[kAxial][kAxial];
        B(2 * i, 2 * i) = k[kVertical][kVertical];
        B(2 * i, 2 * i + 1) = k[kVertical][kRotation];
        B(2 * i + 1, 2 * i) = k[kRotation][kVertical];
        B(2 * i + 1, 2 * i + 1) = k[kRotation][kRotation];
        const Forces f = LoadVector(m, i, length);
        axialRhs[i] = f.n;
        bendRhs[2 * i] = f.s;
        bendRhs[2 * i + 1] = f.m;
    }
    if (const int status = SolveLinearSystem(axial.data(), axialRhs.data(), n, n))
        return status;
    if (const int status = SolveLinearSystem(bend.data(), bendRhs.data(), nb, nb))
        return status;
    for (int i = 0; i < n; ++i) {
        sol.u[i] = axialRhs[i];
        sol.v[i] = bendRhs[2 * i];
        sol.theta[i] = bendRhs[2 * i + 1];
    }
    return 0;
}

// Total N, S, M and reaction (quantity 0 .. 3) at x with the forces carried into the span.
double Quantity(const TateSolverModel& m, const Solution& sol, int span, double x, double loadX,
                const Forces& carry, int quantity)
{
    if (quantity == 3)
        return Reaction(m, sol, span, x);
    const Forces f =
        WithCarry(LocalForces(m, sol, span, x, loadX, quantity == 0 ? Parts::kAxial : Parts::kBending), carry, x);
    return quantity == 0 ? f.n : quantity == 1 ? f.s : f.m;
}

bool Better(double candidate, double best, bool maximum)
{
    const double c = RoundDecimal(candidate, 2);
    const double b = RoundDecimal(best, 2);
    return maximum ? c > b : c < b;
}

// Both sides of every jump of the span's forces: at a pile or a point load the forces change at
// once, and a point at the position itself shows the side after the jump. The side before it is
// taken 1 mm earlier, where neither the pile nor the load acts yet.
std::vector<double> JumpSides(const TateSolverModel& m, int span)
{
    constexpr double kBefore = 0.001;
    const double length = m.spanLength[span];
    std::vector<double> sides;
    const auto add = [&](double at) {
        if (!(at > kBefore && at <= length + 1e-9))
            return;
        sides.push_back(at - kBefore);
        if (at < length - 1e-6) // the end point takes its loads just before the end
            sides.push_back(at);
    };
    for (int p = 0; p < std::min(m.pileCount, kMaxPiles); ++p) {
        if (m.pileSpan[p] == span + 1)
            add(m.pilePos[p]);
    }
    for (int k = 0; k < std::min(m.loadCount[span], kMaxModelLoads); ++k) {
        if (m.loadType[span][k] >= 1 && m.loadType[span][k] <= 3)
            add(m.loadValue[span][3][k]);
    }
    return sides;
}

// Searches the neighbourhood of one extreme of the span's point values and adds the position of
// the best value found as an output point. A side of a jump outside that neighbourhood that is
// better still is the extreme: the neighbourhood of the best point value can miss it.
void SearchExtreme(TateSolverModel& m, const Solution& sol, int span, const Forces& carry,
                   const std::vector<double>& values, int count, int quantity, bool maximum,
                   const std::vector<double>& jumpSides)
{
    const int c = maximum ? ArgMax(values.data(), count) : ArgMin(values.data(), count);
    if (c < 0)
        return;
    double* points = m.point[span];
    const int last = count - 1;
    const int lo = c == 0 ? 0 : c - 1;
    const int hi = c == 0 ? 1 : c == last ? c : c + 1;
    const int steps = (c == 0 || c == last) ? 50 : 100;
    const double step = std::max(RoundDecimal((points[hi] - points[lo]) / steps, 3), 0.01);

    double best = values[lo];
    double bestPos = points[lo];
    if (c != lo && c != hi && Better(values[c], best, maximum)) {
        best = values[c];
        bestPos = points[c];
    }
    if (Better(values[hi], best, maximum)) {
        best = values[hi];
        bestPos = points[hi];
    }
    // At most about `steps` samples; the count also ends the loop when the positions are so large
    // that adding the step no longer moves pos.
    const int maxSamples = 2 * steps + 2;
    int samples = 0;
    for (double pos = points[lo]; pos < points[hi] && samples < maxSamples; pos += step, ++samples) {
        const double value = Quantity(m, sol, span, pos, pos, carry, quantity);
        if (Better(value, best, maximum)) {
            best = value;
            bestPos = pos;
        }
    }
    for (const double pos : jumpSides) {
        if (pos >= points[lo] && pos <= points[hi])
            continue;
        const double value = Quantity(m, sol, span, pos, pos, carry, quantity);
        if (Better(value, best, maximum)) {
            best = value;
            bestPos = pos;
        }
    }
    for (int r = 0; r < m.pointCount[span]; ++r) {
        if (IsEqualTol(RoundDecimal(points[r], 3), RoundDecimal(bestPos, 3)))
            return;
    }
    points[m.pointCount[span]++] = bestPos;
}

void AddExtremePoints(TateSolverModel& m, const Solution& sol)
{
    Forces carry;
    for (int i = 0; i < m.spanCount; ++i) {
        const int count = m.pointCount[i];
        const double length = m.spanLength[i];
        // The carries of the next span come from this span's last regular point, taken before
        // the found points are sorted in among them.
        Forces next = carry;
        if (count > 0)
            AdvanceCarry(m, sol, i, m.point[i][count - 1], next);
        if (count > 1) {
            std::vector<double> values[4];
            for (auto& v : values)
                v.resize(static_cast<std::size_t>(count));
            for (int r = 0; r < count; ++r) {
                const double x = m.point[i][r];
                const double loadX = IsEqualTol(x, length) ? x - 0.00001 : x;
                // N, S and M of one point from one computation of its forces.
                const Forces f = WithCarry(LocalForces(m, sol, i, x, loadX), carry, x);
                values[0][r] = f.n;
                values[1][r] = f.s;
                values[2][r] = f.m;
                values[3][r] = Reaction(m, sol, i, x);
            }
            const std::vector<double> jumpSides = JumpSides(m, i);
            for (const bool maximum : {true, false}) {
                for (int q = 0; q < 4; ++q)
                    SearchExtreme(m, sol, i, carry, values[q], count, q, maximum, jumpSides);
            }
            SortValues(m.point[i], m.pointCount[i], 1);
        }
        carry = next;
    }
}

std::string OutputText(const TateSolverModel& m, const Solution& sol)
{
    std::string out;
    Forces carry;
    for (int i = 0; i < m.spanCount; ++i) {
        double du = 0.0;
        double dv = 0.0;
        double dt = 0.0;
        if (i > 0) {
            const int j = i - 1;
            du = (sol.u[i] - sol.u[j]) * 1000.0;
            dv = (sol.v[i] - (sol.v[j] + sol.theta[j] * m.spanLength[j])) * 1000.0;
            dt = sol.theta[i] - sol.theta[j] + m.jointAngle[j] * kDegToRad;
        }
        out += TateOutHead(m.pointCount[i], du, dv, dt);
        const double offset = SpanOffset(m, i);
        for (int r = 0; r < m.pointCount[i]; ++r) {
            const double x = m.point[i][r];
            const bool last = r + 1 == m.pointCount[i];
            const double X = offset + x;
            const Forces f = WithCarry(LocalForces(m, sol, i, x, last ? x - 0.00001 : x), carry, x);
            const double groundAxial =
                ProfileAt(X, m.axialDispCount, m.axialDispX, m.axialDispValue, m.axialDispAscending);
            const double groundShown = ProfileAt(X, m.vertDispCount, m.vertDispX, m.vertDispOrig, m.vertDispAscending);
            const double body = sol.v[i] + sol.theta[i] * x + AngleTerm(m, i, X);
            const double columns[kTateOutColumns] = {x,        groundAxial * 1000.0, sol.u[i] * 1000.0,
                                                     groundShown * 1000.0, body * 1000.0, f.n,
                                                     f.s,      f.m,                  Reaction(m, sol, i, x)};
            out += TateOutRow(columns);
            if (last)
                AdvanceCarry(m, sol, i, x, carry);
        }
    }
    out += "fin\n";
    return out;
}

} // namespace

int SolveTate(const std::string& inputPath, const std::string& outputPath, int maxMinMode, int* writeError)
{
    auto model = std::make_unique<TateSolverModel>();
    TateSolverModel& m = *model;
    if (const int status = ReadTateIn(inputPath, m))
        return status;
    std::copy(std::begin(m.vertDispValue), std::end(m.vertDispValue), std::begin(m.vertDispOrig));
    ApplyJointAngles(m);
    m.axialDispAscending = IsAscending(m.axialDispX, m.axialDispCount);
    m.vertDispAscending = IsAscending(m.vertDispX, m.vertDispCount);

    Solution sol;
    if (const int status = SolveSystems(m, sol))
        return status;
    if (maxMinMode == 1)
        AddExtremePoints(m, sol);
    return workfile::WriteText(outputPath, OutputText(m, sol), writeError) ? 0 : kTateOutWriteFailed;
}
