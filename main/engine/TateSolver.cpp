#include "main/engine/TateSolver.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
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

// The ground profiles a row reads.
enum ProfileKind { kAxialProfile = 0, kVerticalProfile = 1, kShownProfile = 2 };

// A ground profile's points as the ground terms of one span take them, in span coordinates: from
// the first at or past 0.001 on, with the profile at each block's start. Held only where the
// positions are finite and ascend, so that the points taken for any x are a run of these.
struct SpanGround {
    bool usable = false;
    int count = 0;
    double local[kMaxDispPoints] = {};
    double value[kMaxDispPoints] = {};
    double atBlockStart[kMaxBlocks] = {};
};

// A case's model with what its rows read at every position worked out once: the rows of the
// extreme search are many. Plain evaluates the profiles and the ground terms afresh each time, as
// a check that both give the same bits.
struct CaseModel {
    const TateSolverModel* model = nullptr;
    bool plain = false;
    double offset[kMaxSpans + 1] = {};
    double jointSine[kMaxJoints] = {};
    Polyline profile[3];
    bool samePositions = false; // the axial and vertical profiles
    SpanGround ground[kMaxSpans][2]; // [span][vertical]
    int pileCount[kMaxSpans] = {};
    int piles[kMaxSpans][kMaxPiles] = {}; // the piles of each span in their order
};

// Moment about a cut of a load varying linearly from w1 to w2 over length h, whose w2 end lies
// `lever` before the cut. Exact also when w1 = -w2 (a couple without resultant).
double LinearLoadMoment(double w1, double w2, double h, double lever)
{
    return h * (w1 * (lever / 2.0 + h / 3.0) + w2 * (lever / 2.0 + h / 6.0));
}

// Whether a pile or a point load at pos acts on the free body [0, x]: from its own position on.
// The left side of x is the limit from before it, without what stands at x itself.
bool Acts(double pos, double x, int side)
{
    constexpr double kAt = 1e-10;
    return side < 0 ? pos < x - kAt : pos < x + kAt;
}

// Subgrade and pile springs of the part [0, x] of a span, about the cut x.
void SpanMatrix(const CaseModel& c, int span, double x, Mat3& k, int side = 0)
{
    const TateSolverModel& m = *c.model;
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
    for (int i = 0; i < c.pileCount[span]; ++i) {
        const int p = c.piles[span][i];
        const double pos = m.pilePos[p];
        if (!Acts(pos, x, side))
            continue;
        k[kAxial][kAxial] += m.pileKh[p];
        k[kVertical][kVertical] += m.pileKv[p];
        k[kVertical][kRotation] += pos * m.pileKv[p];
        k[kRotation][kVertical] += (x - pos) * m.pileKv[p];
        k[kRotation][kRotation] += (x - pos) * m.pileKv[p] * pos - m.pileKr[p];
    }
}

double ProfileAt(double x, int count, const double* xs, const double* ys, bool ascending)
{
    return ascending ? PolylineYAtAscending(x, xs, ys, count) : PolylineYAt(x, xs, ys, count);
}

double ProfileAt(const CaseModel& c, ProfileKind kind, double x)
{
    if (!c.plain)
        return c.profile[kind].YAt(x);
    const TateSolverModel& m = *c.model;
    switch (kind) {
    case kAxialProfile:
        return ProfileAt(x, m.axialDispCount, m.axialDispX, m.axialDispValue, m.axialDispAscending);
    case kVerticalProfile:
        return ProfileAt(x, m.vertDispCount, m.vertDispX, m.vertDispValue, m.vertDispAscending);
    default:
        return ProfileAt(x, m.vertDispCount, m.vertDispX, m.vertDispOrig, m.vertDispAscending);
    }
}

// The three profiles at X of the culvert: one search serves them all where they share their
// positions.
struct GroundAt {
    double value[3];
};

GroundAt ReadGround(const CaseModel& c, double X)
{
    GroundAt g{};
    if (c.plain) {
        for (const ProfileKind kind : {kAxialProfile, kVerticalProfile, kShownProfile})
            g.value[kind] = ProfileAt(c, kind, X);
        return g;
    }
    const int vertical = c.profile[kVerticalProfile].Segment(X);
    const int axial = c.samePositions ? vertical : c.profile[kAxialProfile].Segment(X);
    g.value[kAxialProfile] = c.profile[kAxialProfile].YOnSegment(axial, X);
    g.value[kVerticalProfile] = c.profile[kVerticalProfile].YOnSegment(vertical, X);
    g.value[kShownProfile] = c.profile[kShownProfile].YOnSegment(vertical, X);
    return g;
}

// The block starts in [0, x] and x, each with its block (-1 for x).
int GroundBounds(const TateSolverModel& m, int span, double x, double* bounds, int* block)
{
    int count = 0;
    for (int b = 0; b < m.blockCount[span]; ++b) {
        if (!IsWithinRange(0.0, x, m.blockStart[span][b]))
            continue;
        bounds[count] = m.blockStart[span][b];
        block[count++] = b;
    }
    bounds[count] = x;
    block[count++] = -1;
    return count;
}

// The subgrade coefficient a segment takes from the bound its block starts at (none past x).
double BoundCoef(const TateSolverModel& m, int span, int block, bool vertical)
{
    return block < 0 ? 0.0 : vertical ? m.blockKv[span][block] : m.blockKh[span][block];
}

// The trapezoid rule over the sorted points s/w, segment q with the coefficient coef[q].
void Trapezoids(const double* s, const double* w, const double* coef, int n, double x, double& force, double& moment)
{
    for (int q = 0; q + 1 < n; ++q) {
        const double h = s[q + 1] - s[q];
        force += coef[q] * (w[q] + w[q + 1]) / 2.0 * h;
        moment += coef[q] * LinearLoadMoment(w[q], w[q + 1], h, x - s[q + 1]);
    }
}

// The bound whose block segment q (ending at end) lies in, -1 before the first block.
int SegmentBound(const double* bounds, int boundCount, double end)
{
    return FindFirstAbove(bounds, boundCount, end) - 1;
}

// Force and moment about x of the subgrade springs pushed by the ground displacement over [0, x]:
// the trapezoid rule between the profile points and the block starts, each segment with the
// coefficient of the block it lies in (0 before the first block). A block start or x within 0.0001
// of a point taken before it adds no point.
void GroundTermsPlain(const CaseModel& c, int span, double x, bool vertical, double& force, double& moment)
{
    const TateSolverModel& m = *c.model;
    const int count = vertical ? m.vertDispCount : m.axialDispCount;
    const double* px = vertical ? m.vertDispX : m.axialDispX;
    const double* pv = vertical ? m.vertDispValue : m.axialDispValue;
    const double offset = c.offset[span];

    double bounds[kMaxBlocks + 1];
    int block[kMaxBlocks + 1];
    const int boundCount = GroundBounds(m, span, x, bounds, block);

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
        w[n++] = ProfileAt(c, vertical ? kVerticalProfile : kAxialProfile, offset + bounds[b]);
    }
    int order[kMaxIntegrationPoints];
    std::iota(order, order + n, 0);
    SortIndexByValues(s, order, n, 1);
    ReorderByIndex(order, s, n);
    ReorderByIndex(order, w, n);
    double coef[kMaxIntegrationPoints];
    for (int q = 0; q + 1 < n; ++q) {
        const int b = SegmentBound(bounds, boundCount, s[q + 1]);
        coef[q] = b < 0 ? 0.0 : BoundCoef(m, span, block[b], vertical);
    }
    Trapezoids(s, w, coef, n, x, force, moment);
}

// Where the ground terms of a span at x take their points, as GroundTermsPlain orders them: each
// a point of the span's run of profile points or a bound, and the bound each segment's block
// starts at. Two profiles on the same positions share it.
struct GroundPlan {
    int boundCount = 0;
    double bounds[kMaxBlocks + 1];
    int block[kMaxBlocks + 1];
    int n = 0;
    double s[kMaxIntegrationPoints];
    int point[kMaxIntegrationPoints];        // the run's index, or -1 - the bound's
    int segmentBound[kMaxIntegrationPoints]; // -1 before the first block
};

// Whether a point of the ascending run v[0 .. n) lies within 0.0001 of x: the nearest on either
// side of x are the ones to ask.
bool NearRun(const double* v, int n, double x)
{
    const int i = static_cast<int>(std::lower_bound(v, v + n, x) - v);
    return (i < n && std::fabs(v[i] - x) < 0.0001) || (i > 0 && std::fabs(v[i - 1] - x) < 0.0001);
}

// GroundTermsPlain's points and order without its search and sort: the profile points taken are a
// run of the span's, already in order, and the few bounds that join them are merged in.
void PlanGround(const TateSolverModel& m, const SpanGround& g, int span, double x, GroundPlan& p)
{
    p.boundCount = GroundBounds(m, span, x, p.bounds, p.block);
    int taken = 0;
    if (x - 0.001 >= 0.001)
        while (taken < g.count && IsWithinRange(0.001, x - 0.001, g.local[taken]))
            ++taken;
    // The bounds that join, in order of position (no two of them, and none and a point, coincide).
    int joined[kMaxBlocks + 1];
    int joinedCount = 0;
    for (int b = 0; b < p.boundCount; ++b) {
        const double at = p.bounds[b];
        if (NearRun(g.local, taken, at) ||
            std::any_of(joined, joined + joinedCount, [&](int j) { return std::fabs(p.bounds[j] - at) < 0.0001; }))
            continue;
        int k = joinedCount++;
        for (; k > 0 && p.bounds[joined[k - 1]] > at; --k)
            joined[k] = joined[k - 1];
        joined[k] = b;
    }
    p.n = 0;
    for (int i = 0, j = 0; i < taken || j < joinedCount; ++p.n) {
        if (j == joinedCount || (i < taken && g.local[i] <= p.bounds[joined[j]])) {
            p.s[p.n] = g.local[i];
            p.point[p.n] = i++;
        } else {
            p.s[p.n] = p.bounds[joined[j]];
            p.point[p.n] = -1 - joined[j++];
        }
    }
    for (int q = 0; q + 1 < p.n; ++q)
        p.segmentBound[q] = SegmentBound(p.bounds, p.boundCount, p.s[q + 1]);
}

// The ground terms of one profile by the plan; the profiles at x of the span are atX when given.
void ApplyGround(const CaseModel& c, const GroundPlan& p, int span, double x, bool vertical, const GroundAt* atX,
                 double& force, double& moment)
{
    const ProfileKind kind = vertical ? kVerticalProfile : kAxialProfile;
    const TateSolverModel& m = *c.model;
    const SpanGround& g = c.ground[span][vertical ? 1 : 0];
    double w[kMaxIntegrationPoints];
    for (int q = 0; q < p.n; ++q) {
        const int point = p.point[q];
        const int block = point < 0 ? p.block[-1 - point] : 0;
        w[q] = point >= 0   ? g.value[point]
               : block >= 0 ? g.atBlockStart[block]
               : atX        ? atX->value[kind]
                            : ProfileAt(c, kind, c.offset[span] + x);
    }
    double coef[kMaxIntegrationPoints];
    for (int q = 0; q + 1 < p.n; ++q)
        coef[q] = p.segmentBound[q] < 0 ? 0.0 : BoundCoef(m, span, p.block[p.segmentBound[q]], vertical);
    Trapezoids(p.s, w, coef, p.n, x, force, moment);
}

// The ground terms of the profiles asked for into f (the axial one's force into n, the vertical
// one's into s and m).
void GroundTerms(const CaseModel& c, int span, double x, bool axial, bool vertical, const GroundAt* atX, Forces& f)
{
    const SpanGround& ga = c.ground[span][0];
    const SpanGround& gv = c.ground[span][1];
    const bool fast = !c.plain && std::isfinite(x);
    GroundPlan plan;
    bool planned = false;
    if (axial) {
        double unused = 0.0;
        if (fast && ga.usable) {
            PlanGround(*c.model, ga, span, x, plan);
            planned = true;
            ApplyGround(c, plan, span, x, false, atX, f.n, unused);
        } else {
            GroundTermsPlain(c, span, x, false, f.n, unused);
        }
    }
    if (vertical) {
        if (fast && gv.usable) {
            if (!(planned && c.samePositions))
                PlanGround(*c.model, gv, span, x, plan);
            ApplyGround(c, plan, span, x, true, atX, f.s, f.m);
        } else {
            GroundTermsPlain(c, span, x, true, f.s, f.m);
        }
    }
}

// Which forces a caller reads: the axial force alone, shear and moment alone, or all three. The
// ground terms of the others are skipped; every force read is the same.
enum class Parts { kAll, kAxial, kBending };

// Applied forces on the free body [0, x] of a span: ground terms and the span's loads. atX: the
// profiles at x when read already.
Forces LoadVector(const CaseModel& c, int span, double x, Parts parts = Parts::kAll, int side = 0,
                  const GroundAt* atX = nullptr)
{
    const TateSolverModel& m = *c.model;
    Forces f;
    GroundTerms(c, span, x, parts != Parts::kBending, parts != Parts::kAxial, atX, f);
    for (int k = 0; k < m.loadCount[span]; ++k) {
        const auto value = [&](int v) { return m.loadValue[span][v][k]; };
        const double pos = value(3);
        switch (m.loadType[span][k]) {
        case 1:
            if (Acts(pos, x, side))
                f.n += value(0);
            break;
        case 2:
            if (Acts(pos, x, side)) {
                f.s += value(1);
                f.m += (x - pos) * value(1);
            }
            break;
        case 3:
            if (Acts(pos, x, side))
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
Forces LocalForces(const CaseModel& c, const Solution& sol, int span, double x, double loadX,
                   Parts parts = Parts::kAll, int side = 0, const GroundAt* atLoadX = nullptr)
{
    Mat3 k;
    SpanMatrix(c, span, x, k, side);
    const Forces f = LoadVector(c, span, loadX, parts, side, atLoadX);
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
void AdvanceCarry(const CaseModel& c, const Solution& sol, int span, double x, Forces& carry)
{
    if (std::fabs(x - c.model->spanLength[span]) >= 0.00001)
        return;
    const Forces local = LocalForces(c, sol, span, x, x);
    carry.n += local.n;
    carry.m += local.m + carry.s * x;
    carry.s += local.s;
}

// The reaction at x over the ground (the vertical profile there): at a block's end that of the
// block ending there, on the right side of it that of the next block.
double Reaction(const CaseModel& c, const Solution& sol, int span, double x, double ground, int side)
{
    const TateSolverModel& m = *c.model;
    const int blocks = m.blockCount[span];
    int block = 0;
    for (int b = 0; b < blocks; ++b) {
        if (m.blockEnd[span][b] > x - 1e-10) {
            block = b;
            break;
        }
    }
    if (side > 0 && block + 1 < blocks && m.blockEnd[span][block] < x + 1e-10)
        ++block;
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

double AngleTerm(const CaseModel& c, int span, double X)
{
    double term = 0.0;
    for (int j = 0; j < span; ++j) {
        const double sine = c.jointSine[j];
        const double p = c.offset[j + 1];
        if (std::fabs(sine) > 0.00001 && X - 0.00001 > p)
            term += (X - p) * sine;
    }
    return term;
}

// Both systems: the axial one (u of every span) and the bending one (v, theta of every span, the
// second row of a span being its moment equilibrium about its end).
int SolveSystems(const CaseModel& c, Solution& sol)
{
    const TateSolverModel& m = *c.model;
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
        SpanMatrix(c, i, length, k);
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
        const Forces f = LoadVector(c, i, length);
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

using Row = std::array<double, kTateOutColumns>;

// One solved case: its model, the displacements of its spans and the forces carried into each
// span's start (from the last regular point of the span before).
struct SolvedCase {
    std::unique_ptr<TateSolverModel> model = std::make_unique<TateSolverModel>();
    std::unique_ptr<CaseModel> prepared = std::make_unique<CaseModel>();
    Solution sol;
    Forces carry[kMaxSpans];
    double lastPoint[kMaxSpans] = {};
};

// Works out what the rows read at every position: the span offsets, the joint sines, each
// profile's segment lines, each span's profile points and piles.
void Prepare(const TateSolverModel& m, CaseModel& c)
{
    c.model = &m;
    for (int i = 0; i <= m.spanCount; ++i)
        c.offset[i] = SpanOffset(m, i);
    for (int j = 0; j + 1 < m.spanCount; ++j)
        c.jointSine[j] = JointSine(m, j);
    c.profile[kAxialProfile].Assign(m.axialDispX, m.axialDispValue, m.axialDispCount);
    c.profile[kVerticalProfile].Assign(m.vertDispX, m.vertDispValue, m.vertDispCount);
    c.profile[kShownProfile].Assign(m.vertDispX, m.vertDispOrig, m.vertDispCount);
    c.samePositions = m.axialDispCount == m.vertDispCount &&
                      std::memcmp(m.axialDispX, m.vertDispX, sizeof(double) * static_cast<std::size_t>(m.vertDispCount)) == 0;
    for (int i = 0; i < m.spanCount; ++i) {
        for (const bool vertical : {false, true}) {
            SpanGround& g = c.ground[i][vertical ? 1 : 0];
            const int count = vertical ? m.vertDispCount : m.axialDispCount;
            const double* px = vertical ? m.vertDispX : m.axialDispX;
            const double* pv = vertical ? m.vertDispValue : m.axialDispValue;
            g.usable = std::isfinite(c.offset[i]) && c.profile[vertical ? kVerticalProfile : kAxialProfile].Ascending() &&
                       std::all_of(px, px + count, [](double x) { return std::isfinite(x); });
            g.count = 0;
            for (int k = 0; g.usable && k < count; ++k) {
                const double local = px[k] - c.offset[i];
                if (local < 0.001)
                    continue;
                g.local[g.count] = local;
                g.value[g.count++] = pv[k];
            }
            for (int b = 0; g.usable && b < m.blockCount[i]; ++b)
                g.atBlockStart[b] =
                    ProfileAt(c, vertical ? kVerticalProfile : kAxialProfile, c.offset[i] + m.blockStart[i][b]);
        }
        c.pileCount[i] = 0;
        for (int p = 0; p < m.pileCount; ++p)
            if (m.pileSpan[p] == i + 1)
                c.piles[i][c.pileCount[i]++] = p;
    }
}

int SolveCase(SolvedCase& c, const std::string& path)
{
    TateSolverModel& m = *c.model;
    if (const int status = ReadTateIn(path, m))
        return status;
    std::copy(std::begin(m.vertDispValue), std::end(m.vertDispValue), std::begin(m.vertDispOrig));
    ApplyJointAngles(m);
    m.axialDispAscending = IsAscending(m.axialDispX, m.axialDispCount);
    m.vertDispAscending = IsAscending(m.vertDispX, m.vertDispCount);
    Prepare(m, *c.prepared);
    if (const int status = SolveSystems(*c.prepared, c.sol))
        return status;
    Forces carry;
    for (int i = 0; i < m.spanCount; ++i) {
        c.carry[i] = carry;
        const int count = m.pointCount[i];
        if (count == 0)
            continue;
        c.lastPoint[i] = m.point[i][count - 1];
        AdvanceCarry(*c.prepared, c.sol, i, c.lastPoint[i], carry);
    }
    return 0;
}

// The row of one case at x of a span. The loads of the span's last point are taken just before
// it: a point load at the span's end is carried into the next span, not shown at its end.
Row CaseRow(const SolvedCase& c, int span, double x, int side)
{
    const CaseModel& model = *c.prepared;
    const Solution& sol = c.sol;
    const double X = model.offset[span] + x;
    const bool last = x >= c.lastPoint[span] - 1e-9;
    const GroundAt ground = ReadGround(model, X);
    const Forces f = WithCarry(
        LocalForces(model, sol, span, x, last ? x - 0.00001 : x, Parts::kAll, side, last ? nullptr : &ground),
        c.carry[span], x);
    const double body = sol.v[span] + sol.theta[span] * x + AngleTerm(model, span, X);
    return {x,
            ground.value[kAxialProfile] * 1000.0,
            sol.u[span] * 1000.0,
            ground.value[kShownProfile] * 1000.0,
            body * 1000.0,
            f.n,
            f.s,
            f.m,
            Reaction(model, sol, span, x, ground.value[kVerticalProfile], side)};
}

// The row of the cases together: a superposition is the sum of the normal case and the increment.
Row SumRow(const std::vector<SolvedCase>& cases, int span, double x, int side)
{
    Row row = CaseRow(cases[0], span, x, side);
    for (std::size_t k = 1; k < cases.size(); ++k) {
        const Row other = CaseRow(cases[k], span, x, side);
        for (int c = 1; c < kTateOutColumns; ++c)
            row[c] = other[c] + row[c];
    }
    return row;
}

// A printed row: its position and its side (TateSide).
struct Point {
    double x;
    int side;
};

// The quantities whose extremes are printed: ground axial, ground and body vertical displacement,
// their difference, N, S, M and the reaction.
constexpr int kQuantities = 8;
double QuantityOf(const Row& r, int q)
{
    static constexpr int kColumn[kQuantities] = {1, 3, 4, -1, 5, 6, 7, 8};
    return kColumn[q] < 0 ? r[4] - r[3] : r[kColumn[q]];
}

// Positions in [from, to] where a row's values change their course or jump: piles, point loads,
// the ends of distributed loads and blocks, the points of the ground profiles; with from and to.
std::vector<double> BreakPoints(const std::vector<SolvedCase>& cases, int span, double from, double to)
{
    std::vector<double> at{from, to};
    for (const SolvedCase& c : cases) {
        const TateSolverModel& m = *c.model;
        for (int p = 0; p < std::min(m.pileCount, kMaxPiles); ++p)
            if (m.pileSpan[p] == span + 1)
                at.push_back(m.pilePos[p]);
        for (int k = 0; k < std::min(m.loadCount[span], kMaxModelLoads); ++k) {
            at.push_back(m.loadValue[span][3][k]);
            if (m.loadType[span][k] == 4)
                at.push_back(m.loadValue[span][4][k]);
        }
        for (int b = 0; b < std::min(m.blockCount[span], kMaxBlocks); ++b) {
            at.push_back(m.blockStart[span][b]);
            at.push_back(m.blockEnd[span][b]);
        }
        const double offset = SpanOffset(m, span);
        for (int k = 0; k < std::min(m.axialDispCount, kMaxDispPoints); ++k)
            at.push_back(m.axialDispX[k] - offset);
        for (int k = 0; k < std::min(m.vertDispCount, kMaxDispPoints); ++k)
            at.push_back(m.vertDispX[k] - offset);
    }
    std::vector<double> inside;
    for (const double x : at)
        if (std::isfinite(x) && x >= from && x <= to)
            inside.push_back(x);
    std::sort(inside.begin(), inside.end());
    inside.erase(std::unique(inside.begin(), inside.end(), [](double a, double b) { return b - a < 1e-9; }),
                 inside.end());
    return inside;
}

struct SpanSample {
    Point at;
    Row row;
};

// Searches the largest (or smallest) value of quantity q of the span's samples for their true
// extreme: each sample of a piece that is a local extreme there (an end of the piece too: the
// extreme may lie between it and the next sample), and could still beat the best sample by as much
// as it rises over its lower neighbour, is refined by golden section between its neighbours.
SpanSample Extreme(const std::vector<SolvedCase>& cases, int span, const std::vector<std::vector<SpanSample>>& pieces, int q,
               bool maximum)
{
    const auto value = [&](const SpanSample& s) { return maximum ? QuantityOf(s.row, q) : -QuantityOf(s.row, q); };
    const SpanSample* best = nullptr;
    for (const auto& piece : pieces)
        for (const SpanSample& s : piece)
            if (!best || value(s) > value(*best))
                best = &s;
    SpanSample result = *best;
    const double bestSampled = value(*best);
    for (const auto& piece : pieces) {
        if (piece.size() < 2)
            continue;
        for (std::size_t k = 0; k < piece.size(); ++k) {
            const double v = value(piece[k]);
            const std::size_t before = k > 0 ? k - 1 : k;
            const std::size_t after = k + 1 < piece.size() ? k + 1 : k;
            const double lower = std::min(value(piece[before]), value(piece[after]));
            if (v < value(piece[before]) || v < value(piece[after]) || v + (v - lower) < bestSampled)
                continue;
            double lo = piece[before].at.x;
            double hi = piece[after].at.x;
            constexpr double kRatio = 0.6180339887498949;
            const auto at = [&](double x) { return SpanSample{{x, kTateAt}, SumRow(cases, span, x, kTateAt)}; };
            SpanSample s1 = at(hi - kRatio * (hi - lo));
            SpanSample s2 = at(lo + kRatio * (hi - lo));
            for (int it = 0; it < 30; ++it) {
                if (value(s1) >= value(s2)) {
                    hi = s2.at.x;
                    s2 = s1;
                    s1 = at(hi - kRatio * (hi - lo));
                } else {
                    lo = s1.at.x;
                    s1 = s2;
                    s2 = at(lo + kRatio * (hi - lo));
                }
            }
            for (const SpanSample* s : {&s1, &s2})
                if (value(*s) > value(result))
                    result = *s;
        }
    }
    return result;
}

// The samples of a span between its first and last regular point, piece by piece between the
// break points: each piece from the right side of its start to the left side of its end, with
// points between them at most 1/64 of the span apart and 8 at least. A break point's own row
// stands alone between the pieces.
std::vector<std::vector<SpanSample>> SpanSamples(const std::vector<SolvedCase>& cases, int span, double from, double to)
{
    const std::vector<double> breaks = BreakPoints(cases, span, from, to);
    std::vector<std::vector<SpanSample>> pieces;
    const auto sample = [&](double x, int side) { return SpanSample{{x, side}, SumRow(cases, span, x, side)}; };
    for (std::size_t b = 0; b < breaks.size(); ++b) {
        pieces.push_back({sample(breaks[b], kTateAt)});
        if (b + 1 == breaks.size())
            break;
        const double a = breaks[b];
        const double e = breaks[b + 1];
        const int n = std::max(8, static_cast<int>(std::ceil(64.0 * (e - a) / std::max(to - from, 1e-9))));
        std::vector<SpanSample> piece{sample(a, kTateRight)};
        for (int k = 1; k < n; ++k)
            piece.push_back(sample(a + (e - a) * k / n, kTateAt));
        piece.push_back(sample(e, kTateLeft));
        pieces.push_back(std::move(piece));
    }
    return pieces;
}

// Adds the positions of every printed quantity's largest and smallest value over the span, at
// most 2 × kQuantities points. A side of a jump is its own row at the jump's position. A point adds
// nothing where a row at the same printed position (3 decimals) prints the same value.
void AddExtremePoints(const std::vector<SolvedCase>& cases, int span, std::vector<Point>& points)
{
    if (points.size() < 2)
        return;
    const double from = points.front().x;
    const double to = points.back().x;
    const std::vector<std::vector<SpanSample>> pieces = SpanSamples(cases, span, from, to);
    for (const bool maximum : {true, false}) {
        for (int q = 0; q < kQuantities; ++q) {
            const SpanSample best = Extreme(cases, span, pieces, q, maximum);
            const double shown = RoundDecimal(QuantityOf(best.row, q), 2);
            const bool present = std::any_of(points.begin(), points.end(), [&](const Point& p) {
                if (std::fabs(p.x - best.at.x) < 1e-9 && p.side == best.at.side)
                    return true;
                return IsEqualTol(RoundDecimal(p.x, 3), RoundDecimal(best.at.x, 3)) &&
                       RoundDecimal(QuantityOf(SumRow(cases, span, p.x, p.side), q), 2) == shown;
            });
            if (!present)
                points.push_back(best.at);
        }
    }
    std::sort(points.begin(), points.end(),
              [](const Point& a, const Point& b) { return a.x != b.x ? a.x < b.x : a.side < b.side; });
}

void OutputText(const std::vector<SolvedCase>& cases, const std::vector<std::vector<Point>>& points, std::string& out)
{
    out.clear();
    const TateSolverModel& first = *cases[0].model;
    for (int i = 0; i < first.spanCount; ++i) {
        double head[3] = {};
        for (const SolvedCase& c : cases) {
            if (i == 0)
                break;
            const TateSolverModel& m = *c.model;
            const Solution& sol = c.sol;
            const int j = i - 1;
            head[0] += (sol.u[i] - sol.u[j]) * 1000.0;
            head[1] += (sol.v[i] - (sol.v[j] + sol.theta[j] * m.spanLength[j])) * 1000.0;
            head[2] += sol.theta[i] - sol.theta[j] + m.jointAngle[j] * kDegToRad;
        }
        const std::vector<Point>& span = points[static_cast<std::size_t>(i)];
        out += TateOutHead(static_cast<int>(span.size()), head[0], head[1], head[2]);
        for (const Point& p : span) {
            const Row row = SumRow(cases, i, p.x, p.side);
            double columns[kTateOutColumns];
            std::copy(row.begin(), row.end(), columns);
            out += TateOutRow(columns);
        }
    }
    out += "fin\n";
}

} // namespace

struct TateCase::Cases {
    std::vector<SolvedCase> cases;
};

TateCase::TateCase() : m_cases(std::make_unique<Cases>()) {}
TateCase::~TateCase() = default;

int TateCase::Solve(const std::string& inputPath, const std::string& normalInputPath)
{
    std::vector<SolvedCase>& cases = m_cases->cases;
    // The cases of the last solve are solved again in place (the model read afresh over its
    // predecessor): a case's model and terms are large, and fresh memory for every case cost more
    // than solving a small one.
    cases.resize(normalInputPath.empty() ? 1 : 2);
    for (std::size_t k = 0; k < cases.size(); ++k) {
        SolvedCase& c = cases[k];
        *c.prepared = CaseModel{};
        c.sol = Solution{};
        std::fill(std::begin(c.carry), std::end(c.carry), Forces{});
        std::fill(std::begin(c.lastPoint), std::end(c.lastPoint), 0.0);
        if (const int status = SolveCase(c, k == 0 ? inputPath : normalInputPath))
            return status;
    }
    if (cases.size() > 1 && cases[1].model->spanCount != cases[0].model->spanCount)
        return kTateInMalformed;
    return 0;
}

const TateSolverModel& TateCase::Model() const { return *m_cases->cases.at(0).model; }

std::array<double, kTateOutColumns> TateCase::Row(int span, double x, int side) const
{
    return SumRow(m_cases->cases, span, x, side);
}

void TateCase::SetPlainEvaluation(bool plain)
{
    for (SolvedCase& c : m_cases->cases)
        c.prepared->plain = plain;
}

std::string TateCase::Output(int maxMinMode) const
{
    std::string out;
    Output(maxMinMode, out);
    return out;
}

void TateCase::Output(int maxMinMode, std::string& out) const
{
    const std::vector<SolvedCase>& cases = m_cases->cases;
    const TateSolverModel& m = *cases.at(0).model;
    std::vector<std::vector<Point>> points(static_cast<std::size_t>(m.spanCount));
    for (int i = 0; i < m.spanCount; ++i) {
        std::vector<Point>& span = points[static_cast<std::size_t>(i)];
        for (int r = 0; r < m.pointCount[i]; ++r)
            span.push_back({m.point[i][r], kTateAt});
        if (maxMinMode == 1)
            AddExtremePoints(cases, i, span);
    }
    OutputText(cases, points, out);
}

int SolveTate(const std::string& inputPath, const std::string& outputPath, int maxMinMode, int* writeError,
              const std::string& normalInputPath)
{
    // One case and one output kept for each thread that solves, with their memory: a calculation
    // solves a few dozen cases one after another.
    thread_local TateCase solved;
    thread_local std::string output;
    if (const int status = solved.Solve(inputPath, normalInputPath))
        return status;
    solved.Output(maxMinMode, output);
    return workfile::WriteText(outputPath, output, writeError) ? 0 : kTateOutWriteFailed;
}
