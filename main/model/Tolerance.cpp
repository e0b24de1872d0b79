#include "main/model/Tolerance.h"

#include <cmath>

double g_Tolerance = kDefaultTolerance;

void SetTolerance(double t) { g_Tolerance = t; }

int IsZeroTol(double x) { return (x + g_Tolerance >= 0.0 && x - g_Tolerance <= 0.0) ? 1 : 0; }

int IsEqualTol(double a, double b)
{
    const double d = a - b;
    return IsZeroTol(d);
}

int IsGreaterTol(double a, double b) { return (a - b > g_Tolerance) ? 1 : 0; }

int IsLessTol(double a, double b) { return (a - b < -g_Tolerance) ? 1 : 0; }

int IsGreaterEqualTol(double a, double b) { return (IsGreaterTol(a, b) || IsEqualTol(a, b)) ? 1 : 0; }

int IsLessEqualTol(double a, double b) { return (IsLessTol(a, b) || IsEqualTol(a, b)) ? 1 : 0; }

int IsBetweenTol(double lo, double x, double hi) { return (IsGreaterTol(x, lo) && IsLessTol(x, hi)) ? 1 : 0; }

int IsInRangeTol(double lo, double x, double hi)
{
    return (IsGreaterEqualTol(x, lo) && IsLessEqualTol(x, hi)) ? 1 : 0;
}

double DivideSafe(double a, double b)
{
    if (std::fabs(b) < 1e-10) return 0.0;
    return a / b;
}

namespace {

// pow(10, d) and pow(0.1, d) of the usual digit counts, from the same library calls as any other
// count (the exponent is read through a volatile so that no call is folded at compile time).
struct DecimalScales {
    static constexpr int kCount = 16;
    double up[kCount];
    double down[kCount];
    DecimalScales()
    {
        for (int d = 0; d < kCount; ++d) {
            volatile int opaque = d;
            const int e = opaque;
            up[d] = std::pow(10.0, e);
            down[d] = std::pow(0.1, e);
        }
    }
};

const DecimalScales& Scales()
{
    static const DecimalScales scales;
    return scales;
}

} // namespace

double RoundDecimal(double x, int digits)
{
    const bool known = digits >= 0 && digits < DecimalScales::kCount;
    const double s = (x >= 0.0) ? 1.0 : -1.0;
    const double v = (known ? Scales().up[digits] : std::pow(10.0, digits)) * (x * s);
    double f = std::floor(v);
    if (v - f >= 0.4999999999) f += 1.0;
    // Scaling back by a power of 0.1 (not dividing) keeps results identical to stored values.
    return (known ? Scales().down[digits] : std::pow(0.1, digits)) * (f * s);
}

double RoundToPower(double x, int power, int mode)
{
    const double b = std::pow(10.0, power);
    const double y = x / b;
    double r;
    if (mode == 0) {
        r = std::ceil(y);
    } else if (mode == 1) {
        r = std::floor(y);
    } else {
        r = std::floor(y + 0.500000001);
    }
    return b * r;
}
