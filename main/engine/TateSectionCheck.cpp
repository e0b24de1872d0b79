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

// The first root with a positive real part and a negligible imaginary part, else 0.
double FirstPositiveRoot(const double (&coef)[4])
{
    std::complex<double> roots[3];
    if (PolynomialRoots(coef, 3, roots) < 0)
        return 0.0;
    for (const auto& z : roots) {
        if (z.real() > 0.0 && std::fabs(z.imag()) < 1e-6)
            return z.real();
    }
    return 0.0;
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

void RectangleCracked(SectionStress& r, double M, double N, double B, double H, double n, const Centroids& comp,
                      const Centroids& tens)
{
    const double As = tens.area;
    const double d = tens.depth;
    const double Asc = comp.area;
    const double dc = comp.depth;
    if (As < 1e-10)
        return;
    const double e = std::fabs(DivideSafe(M, N));
    double ep = e - H / 2.0;
    if (N < 0.0) {
        ep = -(H / 2.0 + e);
        const double ratio = Asc / As;
        if (H / 2.0 + e <= DivideSafe(d * d + ratio * dc * dc, d + ratio * dc)) {
            // The whole section is in tension: the bars carry it alone.
            r.sigmaS = std::fabs(N) * (H / 2.0 + e - dc) / (As * (d - dc));
            if (!std::isfinite(r.sigmaS))
                r.sigmaS = 0.0;
            return;
        }
    }
    const double k = 6.0 * n / B;
    const double coef[4] = {1.0, 3.0 * ep, k * (Asc * (dc + ep) + As * (d + ep)),
                            -k * (As * d * (d + ep) + Asc * dc * (dc + ep))};
    const double x = FirstPositiveRoot(coef);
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

// Tension or a small compression: the neutral axis found by stepping down the section.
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
        if (N > 0.0 && e <= H / 6.0) {
            const double A = B * H + n * (Asc + As);
            const double y = DivideSafe(B * H * H / 2.0 + n * (Asc * dc + As * d), A);
            const double I = B * (std::pow(y, 3) + std::pow(H - y, 3)) / 3.0 + n * Asc * (y - dc) * (y - dc) +
                             n * As * (d - y) * (d - y);
            r.sigmaC = DivideSafe(N, A) + DivideSafe(M * y, I);
            const double sigmaB = DivideSafe(N, A) - DivideSafe(M * (H - y), I);
            if (As > 0.0)
                r.sigmaS = n * (DivideSafe(d * (r.sigmaC - sigmaB), H) - r.sigmaC);
        } else {
            RectangleCracked(r, M, N, B, H, n, comp, tens);
        }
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
                             const BarLayers& tension)
{
    SectionStress r;
    M = std::fabs(M);
    const Centroids tens = TensionCentroid(tension, H);
    const double As = tens.area;
    const double d = tens.depth;
    r.d = d;
    const double AT = bw * H + (B - bw) * t + n * As;
    const double yT = DivideSafe(bw * H * H / 2.0 + (B - bw) * t * t / 2.0 + n * As * d, AT);
    const double IT = B * std::pow(yT, 3) / 3.0 - (B - bw) * std::pow(yT - t, 3) / 3.0 +
                      bw * std::pow(H - yT, 3) / 3.0 + n * As * (d - yT) * (d - yT);

    if (std::fabs(N) >= 1e-10) {
        const double e = std::fabs(M / N);
        if (N > 0.00001) {
            if (e > std::fabs(DivideSafe(IT, (H - yT) * AT))) {
                if (As >= 1e-10) {
                    const double ep = e - yT;
                    const double coef[4] = {bw, 3.0 * ep * bw,
                                            3.0 * (t * (B - bw) * (t + 2.0 * ep) + 2.0 * n * As * (d + ep)),
                                            -t * t * (B - bw) * (3.0 * ep + 2.0 * t) - 6.0 * n * As * d * (d + ep)};
                    const double x = FirstPositiveRoot(coef);
                    const double s0 = B * x * x / 2.0 - (B - bw) * (x - t) * (x - t) / 2.0 - n * As * (d - x);
                    CrackedStresses(r, N, n, x, s0, d);
                }
            } else {
                r.sigmaC = DivideSafe(N, AT) + DivideSafe(M * yT, IT);
                const double sigmaB = DivideSafe(N, AT) - DivideSafe(M * (H - yT), IT);
                if (As > 0.0)
                    r.sigmaS = n * (DivideSafe(d * (r.sigmaC - sigmaB), H) - r.sigmaC);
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
    // Stress of the outermost tension layer.
    const double d1 = H - tension.cover[0];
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

void CheckTateSection(int span, TateSpanResult& entry, const TateOptionData& option)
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
    const double n = g_Kihon.youngRatio;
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
        const SectionStress tee = TSectionStress(M, N, S, B, t, bw, H, n, tension);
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
    if (g_Kihon.unitSI == 0) {
        for (int k = 0; k < 2; ++k) {
            entry.sigmaC[k] *= 100.0;
            entry.sigmaS[k] *= 100.0;
            entry.tau[k] *= 100.0;
        }
    }
}
