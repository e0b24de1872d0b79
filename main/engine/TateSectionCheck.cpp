#include "main/engine/TateSectionCheck.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "main/engine/EngineMath.h"
#include "main/model/ConditionRecords.h"
#include "main/model/CulvertRecords.h"
#include "main/model/Tolerance.h"

namespace {

struct Centroids {
    double area = 0.0;
    double depth = 0.0;   // from the compression face
};

// Tension bars: total area and effective depth H - cover, area weighted.
Centroids TensionCentroid(const BarLayers& bars, double H)
{
    Centroids c;
    double moment = 0.0;
    for (int k = 0; k < bars.count; ++k) {
        c.area += bars.area[k];
        moment += bars.area[k] * (H - bars.cover[k]);
    }
    c.depth = DivideSafe(moment, c.area);
    return c;
}

// Compression bars: total area and mean cover from the compression face, area weighted.
Centroids CompressionCentroid(const BarLayers& bars)
{
    Centroids c;
    double moment = 0.0;
    for (int k = 0; k < bars.count; ++k) {
        c.area += bars.area[k];
        moment += bars.area[k] * bars.cover[k];
    }
    c.depth = DivideSafe(moment, c.area);
    return c;
}

// The first root with a positive real part and a negligible imaginary part, else 0. Where that
// root lies beyond the member's depth H, another real root inside (0, H] is taken if there is one;
// a root beyond H that remains means no neutral axis lies inside: the section is wholly in
// compression.
double FirstPositiveRoot(const double (&coef)[4], double H)
{
    std::complex<double> roots[3];
    if (PolynomialRoots(coef, 3, roots) < 0)
        return 0.0;
    double first = 0.0;
    for (const auto& z : roots) {
        if (z.real() > 0.0 && std::fabs(z.imag()) < 1e-6) {
            first = z.real();
            break;
        }
    }
    if (!(first > H))
        return first;
    for (const auto& z : roots) {
        if (z.real() > 0.0 && z.real() <= H && std::fabs(z.imag()) < 1e-6)
            return z.real();
    }
    return first;
}

// A section's concrete compression zone, a flange of width B and thickness t over a web of width bw
// (a rectangle where bw is B), and its bars, each layer an area at a depth from the compression face.
struct CrackedSection {
    double B = 0.0, t = 0.0, bw = 0.0, H = 0.0, n = 0.0;
    double area[2] = {};  // tension bars, compression bars
    double depth[2] = {};
};

// First moment about the neutral axis x of the transformed cracked section (concrete in
// compression and the bars), compression positive.
double CrackedFirstMoment(const CrackedSection& c, double x)
{
    double s = x <= c.t ? c.B * x * x / 2.0 : c.B * x * x / 2.0 - (c.B - c.bw) * (x - c.t) * (x - c.t) / 2.0;
    for (int k = 0; k < 2; ++k)
        s += c.n * c.area[k] * (x - c.depth[k]);
    return s;
}

// The neutral axis of a cracked section under a tension acting at depth y0: the stresses about x
// have their resultant at y0, so the first moment about y0 of the stresses vanishes. Below the
// flange and within it that moment is a cubic in x; its root is taken inside the member
// (0 < x <= H) where the concrete is in compression (net tension on the section), else 0. There is
// at most one: the moment is the first moment about x times (y0 - x) plus the second moment about
// x, so such a root lies above y0, where the moment is convex in x and negative at x = 0.
double TensionNeutralAxis(const CrackedSection& c, double y0)
{
    double best = 0.0;
    for (const bool web : {false, true}) {
        const double width = web ? c.bw : c.B;
        const double flange = web ? c.B - c.bw : 0.0;
        // ∫(x - y)(y0 - y) b(y) dy over the compression zone plus the bars' n·A·(x - y)(y0 - y).
        double coef[4] = {-width / 6.0, width * y0 / 2.0, flange * (y0 * c.t - c.t * c.t / 2.0),
                          flange * (-y0 * c.t * c.t / 2.0 + c.t * c.t * c.t / 3.0)};
        for (int k = 0; k < 2; ++k) {
            coef[2] += c.n * c.area[k] * (y0 - c.depth[k]);
            coef[3] -= c.n * c.area[k] * c.depth[k] * (y0 - c.depth[k]);
        }
        std::complex<double> roots[3];
        if (PolynomialRoots(coef, 3, roots) < 0)
            continue;
        const double low = web ? c.t : 0.0;
        const double high = web ? c.H : std::min(c.t, c.H);
        for (const auto& z : roots) {
            const double x = z.real();
            if (std::fabs(z.imag()) >= 1e-6 || !(x > low && x <= high) || !(CrackedFirstMoment(c, x) < 0.0))
                continue;
            if (best == 0.0 || x < best)
                best = x;
        }
    }
    return best;
}

// A section under a tension N (negative) acting at depth y0, the concrete carrying no tension.
// Where y0 lies within the bars' reach (up to the resultant of the bars' stresses when the neutral
// axis is at the compression face) the whole section is in tension and the bars alone carry N;
// beyond, a compression zone forms, its neutral axis inside the member. sigmaS is then the tension
// bars' stress at their centroid.
struct TensionResult {
    double x = 0.0, sigmaC = 0.0, sigmaS = 0.0;
    bool whole = false; // no compression zone: sigmaS is the most stressed bar's
};

// The stress of the most stressed bar of a section wholly in tension, each bar's at its own depth.
// The bars' strains are plane, so their stresses are linear in depth, with N their resultant at y0:
// over the bars of both sides, or, where the other side is not counted, over the tension bars with
// no strain at the compression face, which takes the rest of N (the lever rule about that face).
double MostStressedBar(const CrackedSection& c, double N, double y0, const BarLayers& tension,
                       const BarLayers& other)
{
    struct Bar {
        double area, depth;
    };
    Bar bars[4];
    int count = 0;
    for (int k = 0; k < tension.count && k < 2; ++k)
        bars[count++] = {tension.area[k], c.H - tension.cover[k]};
    const bool withOther = c.area[1] > 0.0;
    for (int k = 0; withOther && k < other.count && k < 2; ++k)
        bars[count++] = {other.area[k], other.cover[k]};
    double area = 0.0, first = 0.0, second = 0.0;
    for (int k = 0; k < count; ++k) {
        area += bars[k].area;
        first += bars[k].area * bars[k].depth;
        second += bars[k].area * bars[k].depth * bars[k].depth;
    }
    const double T = std::fabs(N);
    const double centroid = DivideSafe(first, area);
    const double inertia = second - area * centroid * centroid; // about the bars' centroid
    double most = -HUGE_VAL;
    for (int k = 0; k < count; ++k) {
        const double y = bars[k].depth;
        const double stress = withOther ? DivideSafe(T, area) + DivideSafe(T * (y0 - centroid) * (y - centroid), inertia)
                                        : DivideSafe(T * y0 * y, second);
        most = std::max(most, stress);
    }
    return most;
}

TensionResult SectionInTension(const CrackedSection& c, double N, double y0, const BarLayers& tension,
                               const BarLayers& other)
{
    TensionResult r;
    const double As = c.area[0], d = c.depth[0], Asc = c.area[1], dc = c.area[1] > 0.0 ? c.depth[1] : 0.0;
    // A section entered inconsistently (no finite depth, bars beyond it) has no stresses to find.
    if (As < 1e-10 || !std::isfinite(y0) || !std::isfinite(c.H) || !(d > dc) || !(c.H >= d))
        return r;
    const double ratio = Asc / As;
    // Where no neutral axis lies inside the member, the whole section is in tension.
    const double x = y0 <= DivideSafe(d * d + ratio * dc * dc, d + ratio * dc) ? 0.0 : TensionNeutralAxis(c, y0);
    if (x <= 1e-10) {
        r.whole = true;
        r.sigmaS = MostStressedBar(c, N, y0, tension, other);
        return r;
    }
    r.x = x;
    r.sigmaC = DivideSafe(N * x, CrackedFirstMoment(c, x));
    r.sigmaS = c.n * r.sigmaC * (d - x) / x;
    return r;
}

// Stresses of a cracked section from the neutral axis x and the first moment S0 of the transformed
// section about it.
void CrackedStresses(SectionStress& r, double N, double n, double x, double s0, double d)
{
    r.x = x;
    if (std::fabs(x) <= 1e-10)
        return;
    r.sigmaC = DivideSafe(N * x, s0);
    r.sigmaS = n * r.sigmaC * (d - x) / x;
}

// Rectangle of width B and depth H on its full section, the bars' stress at their centroid.
void RectangleFullSection(SectionStress& r, double M, double N, double B, double H, double n, const Centroids& comp,
                          const Centroids& tens)
{
    const double As = tens.area, d = tens.depth, Asc = comp.area, dc = comp.depth;
    const double A = B * H + n * (Asc + As);
    const double y = DivideSafe(B * H * H / 2.0 + n * (Asc * dc + As * d), A);
    const double I = B * (std::pow(y, 3) + std::pow(H - y, 3)) / 3.0 + n * Asc * (y - dc) * (y - dc) +
                     n * As * (d - y) * (d - y);
    r.x = 0.0;
    r.sigmaC = DivideSafe(N, A) + DivideSafe(M * y, I);
    const double sigmaB = DivideSafe(N, A) - DivideSafe(M * (H - y), I);
    r.sigmaS = As > 0.0 ? n * (DivideSafe(d * (r.sigmaC - sigmaB), H) - r.sigmaC) : 0.0;
}

void RectangleCracked(SectionStress& r, double M, double N, double B, double H, double n,
                      const BarLayers& compression, const BarLayers& tension)
{
    const Centroids tens = TensionCentroid(tension, H);
    const Centroids comp = CompressionCentroid(compression);
    const double As = tens.area;
    const double d = tens.depth;
    const double Asc = comp.area;
    const double dc = comp.depth;
    if (As < 1e-10)
        return;
    const double e = std::fabs(DivideSafe(M, N));
    if (N < 0.0) {
        const CrackedSection c{B, H, B, H, n, {As, Asc}, {d, dc}};
        const TensionResult t = SectionInTension(c, N, H / 2.0 + e, tension, compression);
        r.x = t.x;
        r.sigmaC = t.sigmaC;
        r.sigmaS = t.sigmaS;
        if (!std::isfinite(r.sigmaS))
            r.sigmaS = 0.0;
        return;
    }
    const double ep = e - H / 2.0;
    const double k = 6.0 * n / B;
    const double coef[4] = {1.0, 3.0 * ep, k * (Asc * (dc + ep) + As * (d + ep)),
                            -k * (As * d * (d + ep) + Asc * dc * (dc + ep))};
    const double x = FirstPositiveRoot(coef, H);
    if (x > H) { // no compression zone ends inside the member
        RectangleFullSection(r, M, N, B, H, n, comp, tens);
        return;
    }
    const double s0 = B * x * x / 2.0 + n * Asc * (x - dc) - n * As * (d - x);
    CrackedStresses(r, N, n, x, s0, d);
}

// Concrete first and second moment about the compression face of a T compression zone of depth x.
void TConcreteMoments(double x, double B, double t, double bw, double H, double& first, double& second)
{
    first = 0.0;
    second = 0.0;
    if (x <= t) {
        first = B * x * x / 2.0;
        second = B * x * x * x / 3.0;
    } else if (x <= H) {
        first = B * x * x / 2.0 - (B - bw) * (x - t) * (x - t) / 2.0;
        second = (B * x * x * x - (B - bw) * std::pow(x - t, 3)) / 3.0;
    }
}

// A compression too small to count as one: the neutral axis found by stepping down the section.
void TSectionTension(SectionStress& r, double M, double N, double B, double t, double bw, double H, double n,
                     double As, double d, double yT)
{
    if (std::fabs(M) < 1e-10)
        return;
    const double e = DivideSafe(M, N);
    // The count bounds the search whatever H holds (an infinite or huge height, a NaN).
    constexpr int kMaxSteps = 100000;
    int steps = 0;
    for (double x = 0.1; x <= H && steps < kMaxSteps; x += 0.1, ++steps) {
        double sc = 0.0;
        double ic = 0.0;
        TConcreteMoments(x, B, t, bw, H, sc, ic);
        const double s = sc - n * As * (d - x);
        const double i = ic + n * As * (d - x) * (d - x);
        if ((std::fabs(e) + yT) - (x - DivideSafe(i, s)) < 0.1) {
            r.x = x;
            r.sigmaC = DivideSafe(N * x, s);
            r.sigmaS = n * r.sigmaC * (d - x) / x;
            return;
        }
    }
}

} // namespace

double RebarArea(int diameter, int count)
{
    struct Entry {
        int diameter;
        double cm2;
    };
    static constexpr Entry kTable[] = {{6, 0.3167}, {10, 0.7133}, {13, 1.267}, {16, 1.986}, {19, 2.865},
                                       {22, 3.871}, {25, 5.067},  {29, 6.424}, {32, 7.942}, {35, 9.566},
                                       {38, 11.4},  {41, 13.4},   {51, 20.27}};
    for (const Entry& e : kTable) {
        if (e.diameter == diameter)
            return e.cm2 * count * 100.0;
    }
    return 0.0;
}

int PolynomialRoots(const double* coef, int degree, std::complex<double>* roots)
{
    if (degree < 1 || degree > 18 || std::fabs(coef[0]) < 1e-10)
        return -1;
    const int n = degree;
    std::complex<double> a[19];
    for (int k = 0; k <= n; ++k)
        a[k] = coef[k] / coef[0];
    double radius = 0.0;
    for (int q = 2; q <= n; ++q)
        radius = std::max(radius, std::pow(n * std::abs(a[q]), 1.0 / (q - 1)));
    std::complex<double> z[18];
    for (int j = 0; j < n; ++j) {
        const double angle = (j - 1) * 2.0 * std::numbers::pi / n + std::numbers::pi / (2.0 * n);
        z[j] = std::polar(radius, angle) - a[1] / static_cast<double>(n);
    }
    int status = 24;
    for (int round = 0; round < 100; ++round) {
        std::complex<double> delta[18];
        bool converged = true;
        for (int j = 0; j < n; ++j) {
            std::complex<double> p = a[0];
            for (int k = 1; k <= n; ++k)
                p = p * z[j] + a[k];
            std::complex<double> product = 1.0;
            for (int m = 0; m < n; ++m) {
                if (m != j)
                    product *= z[j] - z[m];
            }
            delta[j] = std::norm(product) <= 1e-10 ? 0.0 : p / product;
            converged = converged && std::abs(delta[j]) <= 1e-10;
        }
        for (int j = 0; j < n; ++j)
            z[j] -= delta[j];
        if (converged) {
            status = 0;
            break;
        }
    }
    std::copy(z, z + n, roots);
    return status;
}

SectionStress RectangleStress(double M, double N, double S, double B, double H, double n,
                              const BarLayers& compression, const BarLayers& tension)
{
    SectionStress r;
    M = std::fabs(M);
    const Centroids tens = TensionCentroid(tension, H);
    const Centroids comp = CompressionCentroid(compression);
    const double As = tens.area;
    const double d = tens.depth;
    const double Asc = comp.area;
    const double dc = comp.depth;
    r.d = d;
    if (std::fabs(N) >= 1e-10) {
        const double e = std::fabs(M / N);
        // The full section serves a compression only: the concrete carries no tension, so a
        // tension of any eccentricity is the cracked case's.
        if (N > 0.0 && e <= H / 6.0)
            RectangleFullSection(r, M, N, B, H, n, comp, tens);
        else
            RectangleCracked(r, M, N, B, H, n, compression, tension);
    } else if (M > 1e-10) {
        const double p = DivideSafe(n * (Asc + As), B);
        r.x = std::sqrt(p * p + DivideSafe(2.0 * n * (Asc * dc + As * d), B)) - p;
        const double x = r.x;
        const double I = B * x * x * x / 3.0 + n * Asc * (x - dc) * (x - dc) + n * As * (d - x) * (d - x);
        r.sigmaC = DivideSafe(M * x, I);
        r.sigmaS = DivideSafe(n * M * (d - x), I);
    }
    r.tau = compression.count > 0 ? DivideSafe(S, B * std::max(d, H - dc)) : DivideSafe(S, B * d);
    return r;
}

SectionStress TSectionStress(double M, double N, double S, double B, double t, double bw, double H, double n,
                             const BarLayers& tension, const BarLayers& compression)
{
    SectionStress r;
    M = std::fabs(M);
    const Centroids tens = TensionCentroid(tension, H);
    const Centroids comp = CompressionCentroid(compression);
    const double As = tens.area;
    const double d = tens.depth;
    r.d = d;
    const double AT = bw * H + (B - bw) * t + n * As;
    const double yT = DivideSafe(bw * H * H / 2.0 + (B - bw) * t * t / 2.0 + n * As * d, AT);
    const double IT = B * std::pow(yT, 3) / 3.0 - (B - bw) * std::pow(yT - t, 3) / 3.0 +
                      bw * std::pow(H - yT, 3) / 3.0 + n * As * (d - yT) * (d - yT);
    // σs is the outermost tension layer's, at depth d1: converted from the centroid's through the
    // neutral axis of a cracked section, taken at d1 itself where the section has none.
    const double d1 = H - tension.cover[0];
    bool atOwnDepth = false;
    // The full section: stresses linear from σc at the top to σb at the bottom.
    const auto fullSection = [&] {
        r.x = 0.0;
        r.sigmaC = DivideSafe(N, AT) + DivideSafe(M * yT, IT);
        const double sigmaB = DivideSafe(N, AT) - DivideSafe(M * (H - yT), IT);
        r.sigmaS = As > 0.0 ? n * (DivideSafe(d1 * (r.sigmaC - sigmaB), H) - r.sigmaC) : 0.0;
        atOwnDepth = true;
    };

    if (std::fabs(N) >= 1e-10) {
        const double e = std::fabs(M / N);
        if (N > 0.00001) {
            if (e > std::fabs(DivideSafe(IT, (H - yT) * AT))) {
                if (As >= 1e-10) {
                    const double ep = e - yT;
                    const double coef[4] = {bw, 3.0 * ep * bw,
                                            3.0 * (t * (B - bw) * (t + 2.0 * ep) + 2.0 * n * As * (d + ep)),
                                            -t * t * (B - bw) * (3.0 * ep + 2.0 * t) - 6.0 * n * As * d * (d + ep)};
                    const double x = FirstPositiveRoot(coef, H);
                    const double s0 = B * x * x / 2.0 - (B - bw) * (x - t) * (x - t) / 2.0 - n * As * (d - x);
                    if (x > H) // no compression zone ends inside the member
                        fullSection();
                    else
                        CrackedStresses(r, N, n, x, s0, d);
                }
            } else {
                fullSection();
            }
        } else if (N < 0.0) {
            // The concrete carries no tension: the bars carry it, with a compression zone where the
            // tension acts beyond their reach.
            if (As >= 1e-10) {
                const CrackedSection c{B, t, bw, H, n, {As, comp.area}, {d, comp.depth}};
                const TensionResult tr = SectionInTension(c, N, yT + e, tension, compression);
                r.x = tr.x;
                r.sigmaC = tr.sigmaC;
                r.sigmaS = tr.sigmaS;
                atOwnDepth = tr.whole;
            }
        } else {
            TSectionTension(r, M, N, B, t, bw, H, n, As, d, yT);
        }
    } else if (M > 1e-10) {
        const double q = t * (B - bw) + n * As;
        r.x = DivideSafe(std::sqrt(q * q + bw * (t * t * (B - bw) + 2.0 * n * As * d)) - q, bw);
        const double x = r.x;
        const double I = n * As * (d - x) * (d - x) + (B * x * x * x - (B - bw) * std::pow(x - t, 3)) / 3.0;
        r.sigmaC = DivideSafe(M * x, I);
        r.sigmaS = DivideSafe(n * M * (d - x), I);
    }
    if (!atOwnDepth)
        r.sigmaS = r.sigmaS * DivideSafe(d1 - r.x, d - r.x);
    r.tau = DivideSafe(S, d * bw);
    return r;
}

namespace {

BarLayers SideBars(const KukeiBar& first, const KukeiBar& second)
{
    BarLayers bars;
    bars.count = second.count > 0 ? 2 : 1;
    bars.area[0] = RebarArea(first.diameter, first.count);
    bars.cover[0] = first.cover;
    if (bars.count == 2) {
        bars.area[1] = RebarArea(second.diameter, second.count);
        bars.cover[1] = second.cover;
    }
    return bars;
}

} // namespace

void CheckTateSection(int span, TateSpanResult& entry, const TateOptionData& option, const KihonData& kihon)
{
    for (int k = 0; k < 2; ++k) {
        entry.checkState[k] = 0;
        entry.flangeTestX[k] = entry.effDepth[k] = entry.sigmaC[k] = entry.sigmaS[k] = 0.0;
        entry.neutralAxis[k] = entry.tau[k] = entry.steelArea[k] = 0.0;
    }
    if (span < 0 || span >= kMaxSpans)
        return;
    const KukeiSection& sec = g_Kukei.section[span];
    if (!(sec.memberWidth > 0.0))
        return;
    const double n = kihon.youngRatio;
    const double B = sec.memberWidth * 1000.0;
    const double H = sec.memberHeight * 1000.0;
    const BarLayers top = SideBars(sec.barTop1, sec.barTop2);
    const BarLayers bottom = SideBars(sec.barBottom1, sec.barBottom2);

    for (int k = 0; k < 2; ++k) {
        // Check 0: minimum moment, top bars in tension; check 1: maximum moment, bottom bars.
        const BarLayers& tension = k == 0 ? top : bottom;
        const BarLayers& compression = k == 0 ? bottom : top;
        const double t = (k == 0 ? sec.flangeThickness2 : sec.flangeThickness1) * 1000.0;
        const double bw = (k == 0 ? sec.webWidth1 : sec.webWidth2) * 1000.0;
        const double M = std::fabs(entry.moment[k]) * 1e6;
        const double N = entry.axial[k] * 1000.0;
        const double S = entry.shear[k] * 1000.0;
        const Centroids tens = TensionCentroid(tension, H);
        const bool teeDecides = option.axialMode == 2 || option.axialMode == 4;
        // Under a tension the other side's bars take their part, unless the option leaves them out.
        const bool tensionWithOther = N < 0.0 && option.tensionMode == 0;
        const SectionStress tee =
            TSectionStress(M, N, S, B, t, bw, H, n, tension, tensionWithOther ? compression : BarLayers{});
        const double testX = teeDecides ? tee.x
                                        : DivideSafe(B * t * t / 2.0 + n * tens.area * tens.depth, B * t + n * tens.area);
        SectionStress r;
        if (testX > t) {
            entry.checkState[k] = 2;
            r = tee;
        } else {
            entry.checkState[k] = 1;
            // The other side's bars count where the section cracks (a tension always), unless
            // the option leaves them out.
            const bool withCompression =
                !IsZeroTol(N) && (N < 0.0 || std::fabs(DivideSafe(M, N)) > H / 6.0) && option.tensionMode == 0;
            r = RectangleStress(M, N, S, B, H, n, withCompression ? compression : BarLayers{}, tension);
        }
        if (option.shearWidthMode == 1)
            r.tau = DivideSafe(S, r.d * bw);
        // A section entered inconsistently (covers beyond the depth) must not put NaN in the record.
        entry.flangeTestX[k] = FiniteOrZero(testX);
        entry.steelArea[k] = tens.area;
        entry.effDepth[k] = FiniteOrZero(r.d);
        entry.sigmaC[k] = FiniteOrZero(r.sigmaC);
        entry.sigmaS[k] = FiniteOrZero(r.sigmaS);
        entry.neutralAxis[k] = FiniteOrZero(r.x);
        entry.tau[k] = FiniteOrZero(r.tau);
    }
    if (kihon.unitSI == 0) {
        for (int k = 0; k < 2; ++k) {
            entry.sigmaC[k] *= 100.0;
            entry.sigmaS[k] *= 100.0;
            entry.tau[k] *= 100.0;
        }
    }
}
